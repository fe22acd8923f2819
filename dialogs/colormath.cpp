/*
 * Colour conversions and text forms for the colour dialog: HSV from and to QColor, the six-digit
 * hexadecimal field's text and validator, and the fixed basic palette.
 */
#include "dialogs/colormath.h"

#include <QtGlobal>

Hsv hsvOf(const QColor &color)
{
    const QColor hsv = color.toHsv();
    return {hsv.hsvHue(), hsv.hsvSaturation(), hsv.value()};
}

QColor colorFromHsv(int hue, int saturation, int value, int alpha)
{
    // Hue 360, which the hue box allows, wraps to 0; anything below −1 becomes −1, Qt's hue for a
    // grey.
    if (hue >= 360)
        hue %= 360;
    if (hue < -1)
        hue = -1;
    return QColor::fromHsv(hue, qBound(0, saturation, 255), qBound(0, value, 255),
                           qBound(0, alpha, 255));
}

QString hexText(const QColor &color)
{
    // Two lowercase digits per channel, zero-padded: (10, 255, 0) gives "0aff00".
    return QStringLiteral("%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

QRegularExpression hexFieldExpression()
{
    // Lowercase only, up to six digits; \A and \z make it match the whole text.
    return QRegularExpression(QStringLiteral("\\A[0-9a-f]{0,6}\\z"));
}

namespace {

// A hexadecimal part of the typed text; a part that is not one counts as 0.
int hexPart(const QString &text, int from, int length)
{
    bool ok = false;
    const int number = text.mid(from, length).toInt(&ok, 16);
    return ok ? number : 0;
}

} // namespace

QColor colorFromHexText(const QString &text)
{
    // Any character that is no hexadecimal digit gives black.
    for (const QChar c : text) {
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f')) &&
            (c < QLatin1Char('A') || c > QLatin1Char('F')))
            return QColor(0, 0, 0);
    }
    // Each length is read as completedHexText would fill it out: "abcde" is "0abcde", so red 0x0a,
    // green 0xbc, blue 0xde; three digits are doubled, so 'a' × 17 = 0xaa.
    switch (text.size()) {
    case 1:
    case 2:
        return QColor(0, 0, hexPart(text, 0, 2));
    case 3:
        return QColor(hexPart(text, 0, 1) * 17, hexPart(text, 1, 1) * 17, hexPart(text, 2, 1) * 17);
    case 4:
        return QColor(0, hexPart(text, 0, 2), hexPart(text, 2, 2));
    case 5:
        return QColor(hexPart(text, 0, 1), hexPart(text, 1, 2), hexPart(text, 3, 2));
    case 6:
        return QColor(hexPart(text, 0, 2), hexPart(text, 2, 2), hexPart(text, 4, 2));
    default:
        return QColor(0, 0, 0);
    }
}

QString completedHexText(const QString &text)
{
    switch (text.size()) {
    case 0:
        return QStringLiteral("000000");
    case 3: {
        QString doubled;
        for (const QChar c : text)
            doubled += QString(2, c);
        return doubled;
    }
    case 1:
    case 2:
    case 4:
    case 5:
        // Zeros on the left: "abcd" becomes "00abcd".
        return QString(6 - text.size(), QLatin1Char('0')) + text;
    default:
        // Six digits come back unchanged, and so does longer text.
        return text;
    }
}

const QVector<QColor> &basicColors()
{
    // One line per row of the palette.
    // clang-format off
    static const QVector<QColor> colors = {
        {0,0,0}, {51,51,51}, {102,102,102}, {153,153,153}, {204,204,204}, {221,221,221}, {238,238,238}, {255,255,255},
        {207,42,39}, {255,153,0}, {255,255,0}, {0,158,15}, {0,255,255}, {43,120,228}, {153,0,255}, {255,0,255},
        {234,153,153}, {249,203,156}, {255,229,153}, {182,215,168}, {162,196,201}, {159,197,248}, {180,167,214}, {213,166,189},
        {224,102,102}, {246,178,107}, {255,217,102}, {147,196,125}, {118,165,175}, {111,168,220}, {142,124,195}, {194,123,160},
        {204,0,0}, {230,145,56}, {241,194,50}, {106,168,79}, {69,129,142}, {89,126,170}, {103,78,167}, {166,77,121},
        {153,0,0}, {180,95,6}, {119,144,0}, {56,118,29}, {19,79,92}, {8,83,148}, {52,28,117}, {116,27,71},
        {102,0,0}, {120,63,4}, {127,96,0}, {39,78,19}, {12,52,61}, {7,55,99}, {32,18,77}, {71,17,48},
    };
    // clang-format on
    return colors;
}
