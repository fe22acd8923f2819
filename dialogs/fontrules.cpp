/*
 * Widget-free font rules: a fixed size table and the part of it within bounds, the sizes a family
 * really gets, the family list, the style row of a font, the QFont built from the dialog's
 * choices, and a style-sheet rule body that shows a font. Only the size table is shared state.
 */
#include "dialogs/fontrules.h"

#include <QFontDatabase>
#include <QFontInfo>

const QVector<int> &fontSizeTable()
{
    // Built once on first call and returned by reference; first() and last() are the sizes
    // fontSizeBounds asks for.
    static const QVector<int> sizes = {8,  9,  10, 11, 12, 14, 16, 18,
                                       20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

QVector<int> fontSizesWithin(int min, int max)
{
    QVector<int> sizes;
    // Keeps table order: min 9 and max 20 give 9, 10, 11, 12, 14, 16, 18, 20, and min above max
    // gives an empty list.
    for (const int size : fontSizeTable()) {
        if (size >= min && size <= max)
            sizes.append(size);
    }
    return sizes;
}

namespace {

int givenPointSize(const QString &family, int asked)
{
    // QFontInfo reports the font actually matched, so the size can differ from the one asked;
    // int() truncates, so 10.5 becomes 10.
    return int(QFontInfo(QFont(family, asked)).pointSizeF());
}

} // namespace

FontSizeBounds fontSizeBounds(const QString &family)
{
    return {givenPointSize(family, fontSizeTable().first()),
            givenPointSize(family, fontSizeTable().last())};
}

QStringList fontFamilies(bool onlyChinese)
{
    return QFontDatabase().families(onlyChinese ? QFontDatabase::SimplifiedChinese
                                                : QFontDatabase::Any);
}

FontStyle fontStyleOf(const QFont &font)
{
    const bool bold = font.weight() > 57;
    if (font.italic())
        return bold ? FontStyle::BoldItalic : FontStyle::Italic;
    return bold ? FontStyle::Bold : FontStyle::Regular;
}

QFont fontFromChoice(const QString &family, FontStyle style, int pointSize, bool strikeout,
                     bool underline)
{
    QFont font(family);
    font.setPointSize(pointSize);
    const bool italic = style == FontStyle::Italic || style == FontStyle::BoldItalic;
    const bool bold = style == FontStyle::Bold || style == FontStyle::BoldItalic;
    font.setItalic(italic);
    // Only Bold or Normal is ever set, so a weight between them is not kept.
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStrikeOut(strikeout);
    font.setUnderline(underline);
    return font;
}

// Qt reads a numeric font-weight as eight times its own weight scale.
QString fontStyleSheet(const QFont &font)
{
    QString family = font.family();
    // Quotes and backslashes are stripped so the family cannot end the quoted string in the rule.
    family.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    QStringList decorations;
    if (font.underline())
        decorations << QStringLiteral("underline");
    if (font.strikeOut())
        decorations << QStringLiteral("line-through");
    if (decorations.isEmpty())
        decorations << QStringLiteral("none");
    // A font sized in pixels reports pointSize() -1, so the rule then uses pixelSize() in px.
    const QString size = font.pointSize() > 0 ? QStringLiteral("%1pt").arg(font.pointSize())
                                              : QStringLiteral("%1px").arg(font.pixelSize());
    return QStringLiteral("font-family: \"%1\"; font-size: %2; font-weight: %3; "
                          "font-style: %4; text-decoration: %5;")
        .arg(family, size, QString::number(font.weight() * 8),
             font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"),
             decorations.join(QLatin1Char(' ')));
}
