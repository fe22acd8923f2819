/*
 * Fills the widget with a grid of swatches of the basic colours from buildSwatchGrid, and passes
 * any swatch's click on as colorItemSelcSignal with that swatch's colour.
 */
#include "dialogs/basiccolorarea.h"

#include "dialogs/basiccoloritem.h"
#include "dialogs/colormath.h"
#include "dialogs/swatchgrid.h"

BasicColorArea::BasicColorArea(QWidget *parent) : QWidget(parent)
{
    m_items = buildSwatchGrid(this, basicColors());
    for (BasicColorItem *item : m_items)
        connect(item, &BasicColorItem::itemClickedSignal, this,
                &BasicColorArea::colorItemSelcSignal);
}
