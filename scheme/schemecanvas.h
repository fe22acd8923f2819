#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// The design resolution and the default background of every page.
// Held by AppearScheme; change it through the document's operations so
// that the revision counter follows.
struct SchemeCanvas
{
    QSize size{-1, -1};
    QSize ratio{-1, -1};
    QColor backgroundColor;
    QString backgroundImage;     // file name inside the project folder
    QString backgroundImageHash; // MD5 of that file
    QPixmap backgroundPixmap;    // run time only; null when none
    int revision = 0;            // run time only
};
