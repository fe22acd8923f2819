/*
 * Holds the destructor of PageMedia, the main-medium record of a page.
 */
#include "scheme/pagemedia.h"

#include <QPixmap>

PageMedia::~PageMedia()
{
    delete pixmap;
}
