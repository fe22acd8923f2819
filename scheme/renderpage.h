#pragma once

#include "scheme/controlbuttoninfo.h"
#include "scheme/pagemedia.h"
#include "scheme/pagetext.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QVector>

// One page of the presentation, holding its texts, medium and pictures by
// value. The document keeps pages behind stable pointers, so a RenderPage *
// stays valid while the page is in the document; pointers into texts or
// media do not survive a change of those lists.
struct RenderPage
{
    int kind = 0;
    QString id; // 32 lower-case hex digits, kept across save and load
    QString name;
    QColor backgroundColor;
    bool useCanvasBackground = true;
    QString backgroundImage;
    QString backgroundImageHash;
    QPixmap backgroundPixmap; // only while !useCanvasBackground; null when none
    QVector<PageText> texts;  // in creation order
    QVector<PageMedia> media; // zero or one record
    bool hasDubbing = false;
    QString dubbingFile;
    QString dubbingHash;
    ControlButtonInfo button;
    int revision = 0; // run time only
};
