#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

// A free-placed text box. The font's point size is at canvas scale.
struct PageText
{
    int id = 0;
    QRect geometry;
    int reserved = 0;
    QColor color;
    QFont font;
    QString text;
};
