/*
 * Keeps the press point's place inside the frame, so each move holds that point under the pointer.
 */
#include "dialogs/windowdrag.h"

bool WindowDrag::press(const QPoint &pressGlobal, const QPoint &frameTopLeft,
                       const QRect &titleArea)
{
    const QPoint offset = pressGlobal - frameTopLeft;
    m_dragging = titleArea.contains(offset);
    if (m_dragging)
        m_offset = offset;
    return m_dragging;
}
