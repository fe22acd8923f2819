/*
 * Teardown for RenderPage: the destructor runs deleteTexts, then deleteMedia, then releases the
 * background picture.
 */
#include "scheme/renderpage.h"

#include <QPixmap>

RenderPage::~RenderPage()
{
    deleteTexts();
    deleteMedia();
    delete backgroundPixmap;
}

void RenderPage::deleteTexts()
{
    qDeleteAll(texts);
    texts.clear();
}

void RenderPage::deleteMedia()
{
    qDeleteAll(media);
    media.clear();
}
