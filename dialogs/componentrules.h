#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The rules of the component setting dialogs, without widgets: the control button's size and
// picture, and a component's geometry as its four fields show it.
namespace componentrules {

constexpr int ButtonMinWidth = 50;
constexpr int ButtonMinHeight = 25;
// A button larger than the largest canvas cannot be seen whole, and the player draws a hover
// picture of the button's size: an unbounded value would ask for an unbounded picture.
constexpr int ButtonMaxSide = 3120;

// The button size typed into the two fields; text that is not a number counts as 0.
QSize controlButtonSize(const QString &width, const QString &height);

constexpr int ButtonPictureCount = 12;
// The picture of button picture number 1 to ButtonPictureCount; empty for any other number.
QString controlButtonPicturePath(int pictureNumber);

// The largest value each geometry field takes.
constexpr int GeometryFieldMax = 3280;

struct GeometryFields
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

GeometryFields fieldsOf(const QRect &geometry);
QRect geometryOf(const GeometryFields &fields);

enum class GeometryField
{
    None,
    Width,
    Height
};

// The field that keeps a geometry from being accepted: a component without width or height
// would vanish from its page, beyond the reach of the mouse that could fix it.
GeometryField refusedGeometryField(const GeometryFields &fields);

} // namespace componentrules
