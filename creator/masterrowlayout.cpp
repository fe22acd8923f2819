/*
 * Computes where each part of a navigation row goes from the item rectangle, icon size and label
 * height. Nothing is painted here.
 */
#include "creator/masterrowlayout.h"

#include <QtGlobal>

MasterRowLayout masterRowLayout(const QRect &row, const QSize &icon, int textPixelSize,
                                bool selected, bool hovered)
{
    const int x1 = row.left();
    const int y1 = row.top();
    const int x2 = row.right();
    const int y2 = row.bottom();
    // QRect right() and bottom() are inclusive, hence the +1.
    const int height = y2 - y1 + 1;

    MasterRowLayout layout;
    if (selected) {
        const int top = y1 + height / 5 + 8;
        // For a 125 px row the bar starts 33 px down and is 2 × 92 / 3 = 61 px tall.
        layout.bar = QRect(x1, top, 3, qMax(0, 2 * (y2 - top + 1) / 3));
    } else if (hovered) {
        layout.hoverRect = QRect(x1 + 4, y1 + 4, (x2 - x1 + 1) - 8, height - 6);
    }

    if (icon.isEmpty()) {
        layout.textRect = QRect(QPoint(x1, y1 + 8), QPoint(x2, y2 + 8));
        return layout;
    }
    // Icon, an 8 px gap and one line of text form one block centred in the row.
    const int offset = (height - textPixelSize - icon.height() - 8) / 2;
    layout.iconRect = QRect(QPoint((x1 + x2) / 2 - icon.width() / 2, y1 + offset), icon);
    layout.textRect = QRect(QPoint(x1, y1 + offset + icon.height() + 8), QPoint(x2, y2 + 8));
    return layout;
}
