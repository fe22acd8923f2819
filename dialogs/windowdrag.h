#pragma once

#include <QPoint>
#include <QRect>

// Moving a frameless window by its title bar: a left press inside the title area starts a
// drag, each move gives the window's new top-left, a release ends it. The dialog frame and
// the main-window frame both use it.
class WindowDrag
{
public:
    // pressGlobal: the press in screen coordinates; frameTopLeft: the window's frame corner;
    // titleArea: the title bar in frame coordinates. True when a drag starts.
    bool press(const QPoint &pressGlobal, const QPoint &frameTopLeft, const QRect &titleArea);
    // Where the frame's top-left goes for the pointer at global, while dragging.
    QPoint frameTopLeftFor(const QPoint &global) const { return global - m_offset; }
    void release() { m_dragging = false; }
    bool isDragging() const { return m_dragging; }

private:
    bool m_dragging = false;
    QPoint m_offset;
};
