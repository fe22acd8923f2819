#ifndef SCHEME_SCHEMECANVAS_H
#define SCHEME_SCHEMECANVAS_H

#include <QColor>
#include <QSize>
#include <QString>

class QPixmap;

// The design resolution and the default background of every page.
// Owned by AppearScheme; change it through the document's operations so
// that the revision counter follows.
struct SchemeCanvas
{
    SchemeCanvas() = default;
    ~SchemeCanvas();
    SchemeCanvas(const SchemeCanvas &) = delete;
    SchemeCanvas &operator=(const SchemeCanvas &) = delete;

    QSize size{-1, -1};
    QSize ratio{-1, -1};
    QColor backgroundColor;
    QString backgroundImage;             // file name inside the project folder
    QString backgroundImageHash;         // MD5 of that file
    QPixmap *backgroundPixmap = nullptr; // owned, run time only
    int revision = 0;                    // run time only
};

#endif
