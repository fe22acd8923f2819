/*
 * Paints two halves, the stored colour on the left and the picked one on the right, and takes HSV
 * picks as the new colour while passing them on.
 */
#include "dialogs/previewcolorarea.h"

#include "dialogs/colormath.h"

#include <QPainter>

PreviewColorArea::PreviewColorArea(QWidget *parent) : QWidget(parent) {}

void PreviewColorArea::setCurrentColor(const QColor &color)
{
    m_currentColor = color;
    update();
}

void PreviewColorArea::setNewColor(const QColor &color)
{
    m_newColor = color;
    update();
}

void PreviewColorArea::svChangedSlot(int hue, int saturation, int value)
{
    setNewColor(colorFromHsv(hue, saturation, value));
    emit svChangedSignal(hue, saturation, value);
}

void PreviewColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect all = rect();
    const int half = all.width() / 2;
    painter.fillRect(QRect(0, 0, half, all.height()), m_currentColor);
    // The right half takes the odd pixel: width 61 gives halves of 30 and 31.
    painter.fillRect(QRect(half, 0, all.width() - half, all.height()), m_newColor);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one so that the 1-pixel outline falls inside the widget.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
}
