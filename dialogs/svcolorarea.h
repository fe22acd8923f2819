#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The saturation/value square of one hue: saturation grows to the right, value upwards.
class SVColorArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Side = 256;

    explicit SVColorArea(QWidget *parent = nullptr);

    int hue() const { return m_hue; }
    int saturation() const { return m_saturation; }
    int value() const { return m_value; }

    // These four only move the marker or change the hue layer; they do not emit.
    void setHue(int hue);
    void setSaturation(int saturation);
    void setValue(int value);
    void setHsv(int hue, int saturation, int value);
    // Takes the colour's hue, saturation and value and emits svChangedSignal.
    void setColor(const QColor &color);

signals:
    void svChangedSignal(int hue, int saturation, int value);

public slots:
    void hueChangedSlot(int hue);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawHueLayer();
    void pickAt(const QPointF &pos);

    QImage m_hueLayer;
    QImage m_darkLayer;
    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;
};
