#include "pages/scaledpicturelabel.h"

#include <QPainter>

ScaledPictureLabel::ScaledPictureLabel(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
}

void ScaledPictureLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = pixmap(Qt::ReturnByValue); // shares the label's, no copy
    if (!hasScaledContents() || picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // The frame and the style sheet's background, then the picture over the contents.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(contentsRect(), picture);
}
