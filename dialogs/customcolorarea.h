#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

class BasicColorItem;

// The 16 custom colour slots, white at first. Each addition takes the next slot round the
// ring, so the seventeenth overwrites the first.
class CustomColorArea : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 16;

    explicit CustomColorArea(QWidget *parent = nullptr);

    void addColor(const QColor &color);
    // Index outside 0 to 15 is ignored.
    void setColor(int index, const QColor &color);
    QColor colorAt(int index) const;
    const QVector<BasicColorItem *> &items() const { return m_items; }

signals:
    void colorItemSelcSignal(const QColor &color);

private:
    QVector<BasicColorItem *> m_items;
    int m_addCount = 0;
};
