/*
 * Turns the text and numbers of the component dialogs into checked values. Button sizes are
 * clamped between their minimums and ButtonMaxSide, and picture numbers are mapped to resource
 * paths. Geometry converts between a QRect and its four fields.
 */
#include "dialogs/componentrules.h"

#include <QtGlobal>

namespace componentrules {

namespace {

int boundedSide(const QString &text, int minimum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // A failed parse counts as 0, which the lower bound then lifts to the minimum. For example,
    // "abc" as a width gives 50, and " 5000 " is trimmed, parsed and capped at 3120.
    return qBound(minimum, ok ? value : 0, ButtonMaxSide);
}

} // namespace

QSize controlButtonSize(const QString &width, const QString &height)
{
    return QSize(boundedSide(width, ButtonMinWidth), boundedSide(height, ButtonMinHeight));
}

QString controlButtonPicturePath(int pictureNumber)
{
    if (pictureNumber < 1 || pictureNumber > ButtonPictureCount)
        return QString();
    // The number is padded to two digits, so picture 3 gives button-03.png.
    return QStringLiteral(":/res/dialog/controlButtons/button-%1.png")
        .arg(pictureNumber, 2, 10, QLatin1Char('0'));
}

GeometryFields fieldsOf(const QRect &geometry)
{
    // QRect's right and bottom are inclusive, so the width is right − left + 1. geometryOf
    // subtracts the 1 again: left 10 with width 100 gives right 109.
    return {geometry.left(), geometry.top(), geometry.right() - geometry.left() + 1,
            geometry.bottom() - geometry.top() + 1};
}

QRect geometryOf(const GeometryFields &fields)
{
    return QRect(QPoint(fields.left, fields.top),
                 QPoint(fields.left + fields.width - 1, fields.top + fields.height - 1));
}

GeometryField refusedGeometryField(const GeometryFields &fields)
{
    if (fields.width < 1)
        return GeometryField::Width;
    if (fields.height < 1)
        return GeometryField::Height;
    return GeometryField::None;
}

} // namespace componentrules
