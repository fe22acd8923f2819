#pragma once

#include <QColor>
#include <QLabel>

// One 25 × 25 swatch of the colour dialog's palettes; a white frame marks it under the mouse.
class BasicColorItem : public QLabel
{
    Q_OBJECT
public:
    static constexpr int Side = 25;

    explicit BasicColorItem(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool isHovered() const { return m_hovered; }

signals:
    void itemClickedSignal(const QColor &color);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_hovered = false;
};
