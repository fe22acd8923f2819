#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <optional>

class QRandomGenerator;

// The designer's geometry rules: aligning components, the resize handles, fitting a picture,
// canvas steps and rescaling. Plain values in and out, all in canvas pixels, so the window
// and the selection only apply what these return.
namespace layoutrules {

// One selected component: its geometry on the page and its kind (the component type, which
// only the same-size and same-spacing commands compare).
struct LayoutItem
{
    QRect geometry;
    int kind;
};

enum class Alignment
{
    Left,
    Right,
    Top,
    Bottom,
    HorizontalCenter,
    VerticalCenter,
    SameSize,
    SameSpacing
};

// Applies an alignment command to items (selection order) in place. reference is the index of
// the current component, -1 without one. Returns whether the page counts as changed: the
// centre commands whenever anything is selected, same spacing when a row or column of three
// or more was spaced, the others when a geometry actually changed. Commands short of items or
// of a reference change nothing and return false.
bool align(Alignment alignment, QVector<LayoutItem> &items, int reference, QSize page);

// The eight resize handles around a component, clockwise from the top-left corner.
enum class HandlePlace
{
    TopLeft,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft,
    Left
};
constexpr int HandleCount = 8;

// Top-left corner of a 7 x 7 handle around target (the component's rectangle in the page).
QPoint handleTopLeft(HandlePlace place, const QRect &target);

// What a handle knows from the moment its drag began.
struct HandleDrag
{
    HandlePlace place;
    QRect atPress;      // the component's geometry at press
    double aspectRatio; // width / height taken when the frame was attached
    QPoint press;       // press point in the page
    QSize page;         // the page's size
    QSize minimum;      // the component's size limits
    QSize maximum;
};

// The component's new geometry for the pointer (in the page) during a handle drag, with
// current its geometry now. std::nullopt: the move is ignored (too close to the far side of
// the page, or the size would exceed the component's maximum).
std::optional<QRect> handleDrag(const HandleDrag &drag, const QRect &current, QPoint pointer);

// A new main picture's label: the picture's proportion within 60 % of the page, centred.
// A picture without a usable size gets the whole 60 % box.
QRect fitPicture(QSize picture, QSize page);

// Height that gives width the picture's proportion; a picture without a usable size gives a
// square.
int heightForRatio(int width, QSize picture);
// Height that gives width a 16:9 proportion.
int heightFor16by9(int width);

// A coordinate scaled by factor when the canvas changes size: rounded down when the canvas
// shrinks, up when it grows.
int rescaleCoordinate(int value, double factor, bool shrinking);
// A component's position moved from a canvas of oldSize to one of newSize; a position on a
// canvas without a size stays.
QPoint rescalePosition(QPoint position, QSize oldSize, QSize newSize, bool shrinking);

// One canvas step (Ctrl+- with direction -1, Ctrl+= with +1): the size less or plus one ratio
// step, or std::nullopt when the larger side would leave 960..3120.
std::optional<QSize> canvasStep(QSize size, QSize ratio, int direction);

// Whether a background picture's proportion differs visibly from the canvas ratio.
bool pictureRatioMismatch(QSize picture, QSize ratio);
// The line above the canvas view.
QString canvasTips(QSize size, QSize ratio, bool mismatch);

// Where a dragged group's bounding box lands when dropped at drop (in the page): under the
// pointer as it was grabbed (grabbed: the press point in the page), kept inside the page. A
// group larger than the page keeps its left or top edge at 0.
QPoint dropPosition(const QRect &group, QPoint drop, QPoint grabbed, QSize page);

// Where a new text box or control button goes: 10..109 on both axes.
QPoint randomComponentPosition(QRandomGenerator &rng);

} // namespace layoutrules
