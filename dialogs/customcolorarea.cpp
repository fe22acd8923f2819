/*
 * Keeps the custom colour slots as the swatch items built by buildSwatchGrid and forwards each
 * item's click as colorItemSelcSignal.
 */
#include "dialogs/customcolorarea.h"

#include "dialogs/basiccoloritem.h"
#include "dialogs/swatchgrid.h"

CustomColorArea::CustomColorArea(QWidget *parent) : QWidget(parent)
{
    m_items = buildSwatchGrid(this, QVector<QColor>(SlotCount, QColor(Qt::white)));
    for (BasicColorItem *item : m_items)
        connect(item, &BasicColorItem::itemClickedSignal, this,
                &CustomColorArea::colorItemSelcSignal);
}

void CustomColorArea::addColor(const QColor &color)
{
    setColor(m_addCount % SlotCount, color);
    // Reducing the counter here keeps it in 0 to 15 however many colours are added.
    m_addCount = (m_addCount + 1) % SlotCount;
}

void CustomColorArea::setColor(int index, const QColor &color)
{
    // The check runs against the items actually built, not against SlotCount.
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index]->setColor(color);
}

QColor CustomColorArea::colorAt(int index) const
{
    if (index < 0 || index >= m_items.size())
        return QColor();
    return m_items[index]->color();
}
