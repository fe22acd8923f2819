/*
 * Holds the destructor of SchemeCanvas, releasing its run-time background picture.
 */
#include "scheme/schemecanvas.h"

#include <QPixmap>

SchemeCanvas::~SchemeCanvas()
{
    delete backgroundPixmap;
}
