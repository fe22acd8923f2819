#ifndef SCHEME_RENDERPAGE_H
#define SCHEME_RENDERPAGE_H

#include "scheme/controlbuttoninfo.h"
#include "scheme/pagemedia.h"
#include "scheme/pagetext.h"

#include <QColor>
#include <QList>
#include <QString>

class QPixmap;

// One page of the presentation. The page owns its texts, its medium and its
// own background picture; deleting a page (after AppearScheme::removePage
// handed it over) releases them all.
struct RenderPage
{
    RenderPage() = default;
    ~RenderPage();
    RenderPage(const RenderPage &) = delete;
    RenderPage &operator=(const RenderPage &) = delete;

    // Destroys all text records.
    void deleteTexts();
    // Destroys all medium records with their pictures.
    void deleteMedia();

    int kind = 0;
    QString id; // 32 lower-case hex digits, kept across save and load
    QString name;
    QColor backgroundColor;
    bool useCanvasBackground = true;
    QString backgroundImage;
    QString backgroundImageHash;
    QPixmap *backgroundPixmap = nullptr; // owned; only while !useCanvasBackground
    QList<PageText *> texts;             // owned, in creation order
    QList<PageMedia *> media;            // owned, zero or one record
    bool hasDubbing = false;
    QString dubbingFile;
    QString dubbingHash;
    ControlButtonInfo button;
    int revision = 0; // run time only
};

#endif
