/*
 * A placeholder label that paints a fixed resource picture at its natural size, centred.
 */
#include "media/videostyle.h"

#include <QPainter>

VideoStyle::VideoStyle(QWidget *parent)
    : QLabel(parent), m_pixmap(QStringLiteral(":/res/video.png"))
{
}

VideoStyle::~VideoStyle() = default;

QPoint VideoStyle::pictureOrigin(const QSize &area, const QSize &picture)
{
    // Negative when the picture is larger than the area, which crops it evenly: area 100, picture
    // 120 gives -10.
    return QPoint((area.width() - picture.width()) / 2, (area.height() - picture.height()) / 2);
}

void VideoStyle::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.drawPixmap(pictureOrigin(size(), m_pixmap.size()), m_pixmap);
}
