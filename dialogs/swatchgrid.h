#pragma once

#include <QColor>
#include <QVector>

class BasicColorItem;
class QWidget;

// Lays out one swatch per colour in rows of 8 with 2 pixels between swatches and rows, and
// returns the swatches in colour order. Shared by the basic and the custom palette.
QVector<BasicColorItem *> buildSwatchGrid(QWidget *area, const QVector<QColor> &colors);
