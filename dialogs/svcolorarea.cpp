/*
 * A saturation/value square for one hue: a white-to-hue layer across, covered by a
 * transparent-to-black layer down, with a ring at the picked point. Presses and drags take
 * saturation from x and value from y. Those picks, setColor and hueChangedSlot emit
 * svChangedSignal, while the plain setters only repaint.
 */
#include "dialogs/svcolorarea.h"

#include "dialogs/colormath.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

SVColorArea::SVColorArea(QWidget *parent) : QWidget(parent)
{
    setFixedSize(Side, Side);
    m_darkLayer = QImage(Side, Side, QImage::Format_ARGB32_Premultiplied);
    m_darkLayer.fill(Qt::transparent);
    QLinearGradient dark(0, 0, 0, Side);
    dark.setColorAt(0, QColor(0, 0, 0, 0));
    dark.setColorAt(1, QColor(0, 0, 0, 255));
    QPainter(&m_darkLayer).fillRect(m_darkLayer.rect(), dark);
    drawHueLayer();
}

void SVColorArea::drawHueLayer()
{
    // Allocated once; later hue changes paint over the same image.
    if (m_hueLayer.isNull())
        m_hueLayer = QImage(Side, Side, QImage::Format_ARGB32_Premultiplied);
    // The gradient runs over the square's pixel centres, so the first and last columns carry
    // the pure end colours.
    QLinearGradient across(0.5, 0, Side - 0.5, 0);
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, colorFromHsv(m_hue, 255, 255));
    QPainter(&m_hueLayer).fillRect(m_hueLayer.rect(), across);
}

void SVColorArea::setHue(int hue)
{
    m_hue = hue;
    drawHueLayer();
    update();
}

void SVColorArea::setSaturation(int saturation)
{
    m_saturation = qBound(0, saturation, 255);
    update();
}

void SVColorArea::setValue(int value)
{
    m_value = qBound(0, value, 255);
    update();
}

void SVColorArea::setHsv(int hue, int saturation, int value)
{
    // Saturation and value are stored first, so the repaint that setHue schedules shows all three.
    m_saturation = qBound(0, saturation, 255);
    m_value = qBound(0, value, 255);
    setHue(hue);
}

void SVColorArea::setColor(const QColor &color)
{
    const Hsv hsv = hsvOf(color);
    setHsv(hsv.hue, hsv.saturation, hsv.value);
    emit svChangedSignal(m_hue, m_saturation, m_value);
}

void SVColorArea::hueChangedSlot(int hue)
{
    setHue(hue);
    // Re-emits with the kept saturation and value so listeners follow the new hue.
    emit svChangedSignal(m_hue, m_saturation, m_value);
}

void SVColorArea::pickAt(const QPointF &pos)
{
    // Pixel coordinates map straight to 0–255: a press at (64, 200) gives saturation 64 and value
    // 55.
    m_saturation = qBound(0, qRound(pos.x()), 255);
    m_value = qBound(0, 255 - qRound(pos.y()), 255);
    emit svChangedSignal(m_hue, m_saturation, m_value);
    update();
}

void SVColorArea::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->localPos());
}

void SVColorArea::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->localPos());
}

void SVColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, m_hueLayer);
    painter.drawImage(0, 0, m_darkLayer);
    // White on the darker lower half and black on the lighter upper half keep the ring visible.
    painter.setPen(QPen(m_value <= 128 ? Qt::white : Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(m_saturation, 255 - m_value), 6, 6);
}
