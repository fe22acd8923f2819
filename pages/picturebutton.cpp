/*
 * A push button that paints a stretched pixmap under the text the style draws, switching to the
 * hover pixmap while the mouse is over it. setPictures stores both pixmaps and repaints. Enter and
 * leave events also repaint, so the face follows the mouse.
 */
#include "pages/picturebutton.h"

#include <QPainter>

PictureButton::PictureButton(QWidget *parent) : QPushButton(parent)
{
    // The face is the picture; the style draws only the text over it.
    setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;outline:none;}"));
}

void PictureButton::setPictures(const QPixmap &normal, const QPixmap &hover)
{
    m_normal = normal;
    m_hover = hover;
    update();
}

void PictureButton::paintEvent(QPaintEvent *event)
{
    // A null hover picture falls back to the normal one.
    const QPixmap &face = (underMouse() && !m_hover.isNull()) ? m_hover : m_normal;
    if (!face.isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), face);
    }
    // The base paint runs last, so the text lands on top of the picture.
    QPushButton::paintEvent(event);
}

void PictureButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    update();
}

void PictureButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    update();
}
