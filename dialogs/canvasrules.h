#pragma once

#include <QSize>

#include <array>

// The canvas rules of the canvas-size dialog, without widgets: the proportions offered in
// each orientation, the size bounds a proportion allows, how the two size fields follow each
// other and what OK accepts.
namespace canvasrules {

enum class Orientation
{
    Landscape,
    Portrait
};

struct Ratio
{
    int width = 0;
    int height = 0;
};

inline bool operator==(const Ratio &a, const Ratio &b)
{
    return a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Ratio &a, const Ratio &b)
{
    return !(a == b);
}

constexpr int RatioCount = 6;
using RatioList = std::array<Ratio, RatioCount>;

// Both sides of a bound are inclusive.
struct Bounds
{
    int minWidth = 0;
    int maxWidth = 0;
    int minHeight = 0;
    int maxHeight = 0;
};

inline bool operator==(const Bounds &a, const Bounds &b)
{
    return a.minWidth == b.minWidth && a.maxWidth == b.maxWidth && a.minHeight == b.minHeight &&
           a.maxHeight == b.maxHeight;
}

constexpr int ShortSideMinimum = 960; // the short side's minimum at a 1:1 ratio
constexpr int LongSideMaximum = 3120;
constexpr int ShortSideMaximum = 2080;

// The proportions on the six ratio buttons, id 0 first.
const RatioList &ratioList(Orientation orientation);

// A ratio both of whose parts are positive; any other cannot describe a canvas.
bool isUsable(const Ratio &ratio);

// The size bounds of an orientation at a ratio. The short side's minimum follows the ratio
// (integer division), so that the long side never drops below ShortSideMinimum.
Bounds bounds(Orientation orientation, const Ratio &ratio);

// Index of the first ratio in list with exactly the proportion of ratio, or -1.
int findRatio(const RatioList &list, const Ratio &ratio);

// Index of the last ratio in list with exactly the proportion of a screen of that size, or -1.
int findScreenRatio(const RatioList &list, const QSize &screen);

// The orientation a size has: portrait exactly when it is narrower than high.
Orientation orientationOf(const QSize &size);

// A size and a ratio turned to an orientation: each is swapped when its sides disagree
// with the orientation, and left alone otherwise.
QSize orientedSize(const QSize &size, Orientation orientation);
Ratio orientedRatio(const Ratio &ratio, Orientation orientation);

// The other field's value while one side is typed: ceil(edited x otherPart / thisPart),
// less one when odd, so the coupled side stays even. 0 (nothing usable typed) clears it.
int coupledSide(int edited, int thisPart, int otherPart);

// The other side at the kept side and ratio, as a ratio change sets it (integer division).
int sideAtRatio(int kept, int keptPart, int otherPart);

// What OK of the canvas-size dialog does with the typed size.
enum class CanvasField
{
    None,
    Width,
    Height
};

struct CanvasCheck
{
    CanvasField refused = CanvasField::None; // the field to focus when refused
    QSize size;                              // the size to store when accepted
};

// With a ratio the height is derived from the width (integer division) and the typed height
// is ignored; without one both typed sides are checked as they are.
CanvasCheck checkCanvas(const QSize &typed, const Ratio *ratio, const Bounds &bounds);

} // namespace canvasrules
