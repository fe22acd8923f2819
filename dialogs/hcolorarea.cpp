/*
 * Paints a vertical hue strip once into an image and maps a press or drag height to a hue,
 * emitting hueChangedSignal; setHue moves the pointer without a signal. m_position, 0 at the
 * bottom to 1 at the top, drives both the pointer and the hue.
 */
#include "dialogs/hcolorarea.h"

#include "dialogs/colormath.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

HColorArea::HColorArea(QWidget *parent) : QWidget(parent)
{
    setFixedSize(34, 270);
    m_strip = QImage(34, 270, QImage::Format_ARGB32_Premultiplied);
    m_strip.fill(Qt::transparent);
    // The gradient runs over the strip itself, below the top margin, so that the colour drawn
    // at a height is the hue a press there picks.
    QLinearGradient gradient(0, TopMargin + StripHeight, 0, TopMargin);
    // Seven stops 60 degrees apart, from hue 0 at the strip's bottom to 360 at its top.
    for (int i = 0; i <= 6; ++i)
        gradient.setColorAt(i / 6.0, colorFromHsv(i * 60, 255, 255));
    QPainter painter(&m_strip);
    painter.fillRect(QRect(0, TopMargin, StripWidth, StripHeight), gradient);
}

void HColorArea::setHue(int hue)
{
    m_hue = hue;
    m_position = qBound(0.0, hue / 360.0, 1.0);
    update();
}

void HColorArea::pickAt(qreal y)
{
    // y 7 gives position 1 and hue 360, y 263 gives 0, y 135 gives 0.5 and hue 180; points outside
    // the strip are clamped.
    m_position = qBound(0.0, 1.0 - (qRound(y) - TopMargin) / qreal(StripHeight), 1.0);
    update();
    m_hue = int(m_position * 360);
    emit hueChangedSignal(m_hue);
}

void HColorArea::mousePressEvent(QMouseEvent *event)
{
    pickAt(event->localPos().y());
}

void HColorArea::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        pickAt(event->localPos().y());
}

void HColorArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_strip);
    // Distance from the strip top: position 0.5 gives 128.
    const int a = StripHeight - int(StripHeight * m_position);
    const QPolygonF pointer(
        {QPointF(StripWidth, a + TopMargin), QPointF(width(), a), QPointF(width(), a + 13)});
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(pointer);
}
