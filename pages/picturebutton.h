#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button that draws a picture stretched over its whole face (another under the mouse)
// below its text. Pictures come as pixmaps, never as style-sheet text: a file name a project
// chose must not be able to restyle the window.
class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent = nullptr);

    void setPictures(const QPixmap &normal, const QPixmap &hover);
    QPixmap normalPicture() const { return m_normal; }
    QPixmap hoverPicture() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPixmap m_normal;
    QPixmap m_hover;
};
