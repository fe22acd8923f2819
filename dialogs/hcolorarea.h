#pragma once

#include <QImage>
#include <QWidget>

// The hue strip: 360 at the top down to 0 at the bottom, with a white pointer on its right.
class HColorArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int StripWidth = 25;
    static constexpr int StripHeight = 256;
    static constexpr int TopMargin = 7;

    explicit HColorArea(QWidget *parent = nullptr);

    int hue() const { return m_hue; }
    qreal position() const { return m_position; }
    // Moves the pointer without a signal; hue −1 (a grey) puts it at the bottom.
    void setHue(int hue);

signals:
    void hueChangedSignal(int hue);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pickAt(qreal y);

    QImage m_strip;
    int m_hue = 0;
    qreal m_position = 0;
};
