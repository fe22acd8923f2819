#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

class BasicColorItem;

// The fixed palette: the basic colours in 7 rows of 8 swatches.
class BasicColorArea : public QWidget
{
    Q_OBJECT
public:
    explicit BasicColorArea(QWidget *parent = nullptr);

    const QVector<BasicColorItem *> &items() const { return m_items; }

signals:
    void colorItemSelcSignal(const QColor &color);

private:
    QVector<BasicColorItem *> m_items;
};
