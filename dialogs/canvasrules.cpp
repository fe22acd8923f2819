/*
 * Holds the integer arithmetic behind the canvas dialog: preset ratio lists per orientation, size
 * bounds for a ratio, exact ratio matching, swapping sides to suit an orientation, and checking a
 * typed size. Products of two sides are taken in qint64, so int inputs cannot overflow them.
 * checkCanvas ties these together: the width must fit the bounds, and then the height, derived
 * from the ratio when one is usable, must fit as well.
 */
#include "dialogs/canvasrules.h"

#include <QtGlobal>

#include <limits>

namespace canvasrules {

const RatioList &ratioList(Orientation orientation)
{
    // Both lists hold the same proportions in the same order, with portrait's sides swapped, so an
    // index names the same preset in either list.
    static const RatioList landscape{{{16, 9}, {16, 10}, {15, 9}, {15, 10}, {4, 3}, {5, 4}}};
    static const RatioList portrait{{{9, 16}, {10, 16}, {9, 15}, {10, 15}, {3, 4}, {4, 5}}};
    return orientation == Orientation::Landscape ? landscape : portrait;
}

bool isUsable(const Ratio &ratio)
{
    return ratio.width > 0 && ratio.height > 0;
}

Bounds bounds(Orientation orientation, const Ratio &ratio)
{
    Bounds b;
    if (orientation == Orientation::Landscape) {
        b.minWidth = ShortSideMinimum;
        b.maxWidth = LongSideMaximum;
        // The minimum height is the minimum short side scaled by the ratio, rounded down: for 16:9
        // it is ShortSideMinimum × 9 / 16.
        b.minHeight = sideAtRatio(ShortSideMinimum, ratio.width, ratio.height);
        b.maxHeight = ShortSideMaximum;
    } else {
        // The portrait case mirrors landscape: the minimum width is scaled from the minimum
        // height.
        b.minWidth = sideAtRatio(ShortSideMinimum, ratio.height, ratio.width);
        b.maxWidth = ShortSideMaximum;
        b.minHeight = ShortSideMinimum;
        b.maxHeight = LongSideMaximum;
    }
    return b;
}

namespace {

// Equal proportions compared exactly, without floating point and without dividing.
bool sameProportion(const Ratio &a, qint64 width, qint64 height)
{
    // Cross-multiplied: 16:9 against 1920 × 1080 compares 16 × 1080 = 17280 with 1920 × 9 = 17280.
    return isUsable(a) && width > 0 && height > 0 && qint64(a.width) * height == width * a.height;
}

} // namespace

int findRatio(const RatioList &list, const Ratio &ratio)
{
    // Returns the first match, or -1 when no preset has that proportion.
    for (int i = 0; i < RatioCount; ++i) {
        if (sameProportion(list[i], ratio.width, ratio.height))
            return i;
    }
    return -1;
}

int findScreenRatio(const RatioList &list, const QSize &screen)
{
    int found = -1;
    // Keeps scanning, so the last match wins; no two presets in either list share a proportion, so
    // it is also the only match.
    for (int i = 0; i < RatioCount; ++i) {
        if (sameProportion(list[i], screen.width(), screen.height()))
            found = i;
    }
    return found;
}

Orientation orientationOf(const QSize &size)
{
    // A square counts as landscape.
    return size.width() < size.height() ? Orientation::Portrait : Orientation::Landscape;
}

QSize orientedSize(const QSize &size, Orientation orientation)
{
    // Swaps only when the sides disagree with the orientation; a square is never swapped.
    const bool swap = orientation == Orientation::Landscape ? size.width() < size.height()
                                                            : size.height() < size.width();
    return swap ? size.transposed() : size;
}

Ratio orientedRatio(const Ratio &ratio, Orientation orientation)
{
    const bool swap = orientation == Orientation::Landscape ? ratio.width < ratio.height
                                                            : ratio.height < ratio.width;
    return swap ? Ratio{ratio.height, ratio.width} : ratio;
}

int coupledSide(int edited, int thisPart, int otherPart)
{
    // Any input of zero or less gives 0.
    if (edited <= 0 || thisPart <= 0 || otherPart <= 0)
        return 0;
    const qint64 product = qint64(edited) * otherPart;
    // Rounds up, then drops an odd result to the even number below: 101 at 16:9 gives 909 / 16 =
    // 56.8, rounded up to 57 and lowered to 56.
    qint64 side = (product + thisPart - 1) / thisPart;
    if (side % 2 != 0)
        --side;
    // The largest even int, so that a capped side is still even.
    return int(qMin<qint64>(side, std::numeric_limits<int>::max() - 1));
}

int sideAtRatio(int kept, int keptPart, int otherPart)
{
    if (keptPart <= 0 || otherPart <= 0)
        return 0;
    // Rounds down: 1920 at 16:9 gives 1080, and 1000 gives 562.
    return int(qint64(kept) * otherPart / keptPart);
}

CanvasCheck checkCanvas(const QSize &typed, const Ratio *ratio, const Bounds &bounds)
{
    CanvasCheck check;
    const int w = typed.width();
    // The width is checked first; a refused width is reported without the height being looked at.
    if (w < bounds.minWidth || w > bounds.maxWidth) {
        check.refused = CanvasField::Width;
        return check;
    }
    // With a usable ratio the typed height is ignored and derived from the width instead.
    const int h =
        ratio && isUsable(*ratio) ? sideAtRatio(w, ratio->width, ratio->height) : typed.height();
    if (h < bounds.minHeight || h > bounds.maxHeight) {
        check.refused = CanvasField::Height;
        return check;
    }
    // size is set only when nothing was refused.
    check.size = QSize(w, h);
    return check;
}

} // namespace canvasrules
