/*
 * Builds a palette grid: each colour becomes a swatch parented to area, placed in horizontal rows
 * that one vertical layout on area stacks.
 */
#include "dialogs/swatchgrid.h"

#include "dialogs/basiccoloritem.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QVector<BasicColorItem *> buildSwatchGrid(QWidget *area, const QVector<QColor> &colors)
{
    constexpr int Columns = 8;
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QVector<BasicColorItem *> items;
    QHBoxLayout *row = nullptr;
    for (const QColor &color : colors) {
        // A row opens before the first swatch and after every eighth, so 10 colours give rows of 8
        // and 2.
        if (items.size() % Columns == 0) {
            row = new QHBoxLayout;
            row->setSpacing(2);
            column->addLayout(row);
        }
        auto *item = new BasicColorItem(color, area);
        row->addWidget(item);
        items.append(item);
    }
    return items;
}
