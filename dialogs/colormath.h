#pragma once

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QVector>

// The colour rules of the colour dialog, free of widgets. Hue is −1 for greys (black and
// white included) or 0 to 360, where 360 is the same hue as 0; saturation and value 0 to 255.
struct Hsv
{
    int hue = -1;
    int saturation = 0;
    int value = 0;
};

inline bool operator==(const Hsv &a, const Hsv &b)
{
    return a.hue == b.hue && a.saturation == b.saturation && a.value == b.value;
}

Hsv hsvOf(const QColor &color);

// QColor refuses hue 360 and answers an invalid colour; the strip and the H box both reach
// 360, so it is folded onto 0 here. Out-of-range saturation and value are clamped.
QColor colorFromHsv(int hue, int saturation, int value, int alpha = 255);

// Red, green and blue as two lower-case hexadecimal digits each ("cf2a27").
QString hexText(const QColor &color);

// What the hexadecimal field accepts while the user types: up to six lower-case digits.
QRegularExpression hexFieldExpression();

// The colour a partly typed hexadecimal text stands for ("f" is 00000f, "abc" is aabbcc,
// "12345" is 012345); an empty or longer text, or one with other characters, is black.
QColor colorFromHexText(const QString &text);

// The six-digit text the field is rewritten to when editing ends; it reads as the same colour
// as colorFromHexText(text). Longer texts stay as they are.
QString completedHexText(const QString &text);

// The palette of basic colours, row by row, 7 rows of BasicColorColumns.
constexpr int BasicColorColumns = 8;
constexpr int BasicColorRows = 7;
const QVector<QColor> &basicColors();
