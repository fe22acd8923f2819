#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QVector>

// The font rules of the font dialog, free of widgets.

// The rows of the style list.
enum class FontStyle
{
    Regular = 0,
    Italic = 1,
    Bold = 2,
    BoldItalic = 3
};

// The sizes the size list offers, in points, in the order shown.
const QVector<int> &fontSizeTable();

// The entries of the size table from min to max, both included, in table order.
QVector<int> fontSizesWithin(int min, int max);

// The point sizes the font system really gives a family asked at the smallest and the largest
// table size, cut to whole numbers: a bitmap family offers only the sizes it has.
struct FontSizeBounds
{
    int min = 0;
    int max = 0;
};
FontSizeBounds fontSizeBounds(const QString &family);

// The families the family list offers: those that can write Simplified Chinese when
// onlyChinese is set, else all, in the font database's order.
QStringList fontFamilies(bool onlyChinese);

// The style row a font presets: anything heavier than halfway between normal and demi-bold
// counts as bold.
FontStyle fontStyleOf(const QFont &font);

// The font the dialog's choices make; italic and weight follow the style row.
QFont fontFromChoice(const QString &family, FontStyle style, int pointSize, bool strikeout,
                     bool underline);

// A style sheet rule body that shows a font as it is: the dialogs' common style sets a family
// and size for every widget, which outranks QWidget::setFont().
QString fontStyleSheet(const QFont &font);
