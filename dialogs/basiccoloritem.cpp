/*
 * Shows one colour as a label pixmap and reports left clicks with that colour. Entering and
 * leaving set the hover flag and ask for a repaint; paintEvent draws the pixmap first and then,
 * while hovered, a white frame over it.
 */
#include "dialogs/basiccoloritem.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

BasicColorItem::BasicColorItem(const QColor &color, QWidget *parent) : QLabel(parent)
{
    setFixedSize(Side, Side);
    setColor(color);
}

void BasicColorItem::setColor(const QColor &color)
{
    m_color = color;
    // RGB32 has no alpha channel, so a translucent colour shows as opaque.
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(color);
    setPixmap(QPixmap::fromImage(image));
}

void BasicColorItem::enterEvent(QEvent *event)
{
    m_hovered = true;
    update();
    QLabel::enterEvent(event);
}

void BasicColorItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QLabel::leaveEvent(event);
}

void BasicColorItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit itemClickedSignal(m_color);
    // The base handler still runs after the signal, for every button.
    QLabel::mousePressEvent(event);
}

void BasicColorItem::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!m_hovered)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::white, 3));
    // Corners at 1, 1 and 22, 22 with a 3-pixel pen keep the frame within the 25-pixel square.
    painter.drawRect(QRect(QPoint(1, 1), QPoint(22, 22)));
}
