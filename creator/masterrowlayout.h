#pragma once

#include <QRect>
#include <QSize>

// Where one row of the navigation list draws its parts. Rectangles that the row does not draw
// in its state are null.
struct MasterRowLayout
{
    QRect bar;       // selection bar along the left edge
    QRect hoverRect; // rounded hover backdrop
    QRect iconRect;  // the icon at its own size
    QRect textRect;  // the label, centred horizontally and aligned to the top
};

// The geometry of a navigation row: row is the item rectangle, icon the size of the icon to
// draw (empty: none), textPixelSize the height the label's font really has in pixels.
// A selected row never shows the hover backdrop.
MasterRowLayout masterRowLayout(const QRect &row, const QSize &icon, int textPixelSize,
                                bool selected, bool hovered);
