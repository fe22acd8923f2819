#pragma once

#include <QLabel>
#include <QPixmap>

// The still placeholder the designer shows where a video sits while nothing plays: the
// video picture at its natural size, centred; the label's own text or pixmap is not drawn.
class VideoStyle : public QLabel
{
    Q_OBJECT

public:
    explicit VideoStyle(QWidget *parent = nullptr);
    ~VideoStyle() override;

    // Top-left corner of a picture of size picture centred in area (integer division).
    static QPoint pictureOrigin(const QSize &area, const QSize &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};
