#pragma once

#include <QColor>
#include <QWidget>

// Old beside new: the colour last accepted on the left, the one being picked on the right.
class PreviewColorArea : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewColorArea(QWidget *parent = nullptr);

    QColor currentColor() const { return m_currentColor; }
    QColor newColor() const { return m_newColor; }
    void setCurrentColor(const QColor &color);
    void setNewColor(const QColor &color);

signals:
    void svChangedSignal(int hue, int saturation, int value);

public slots:
    void svChangedSlot(int hue, int saturation, int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_currentColor = Qt::black;
    QColor m_newColor = Qt::black;
};
