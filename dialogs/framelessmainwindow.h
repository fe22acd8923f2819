#pragma once

#include "dialogs/windowdrag.h"

#include <QMainWindow>
#include <QPoint>

class QPushButton;

// Which edge of a frameless window the pointer is on for resizing: only the right and bottom
// edges resize (the title bar moves the window).
enum class ResizeEdge
{
    None,
    Right,
    Bottom,
    BottomRight
};

// The edge under pos (window coordinates) for a window of that size, within border pixels.
ResizeEdge resizeEdgeAt(const QSize &windowSize, const QPoint &pos, int border = 2);

// The frame both programs' main windows are built on: a frameless main window moved by its
// own title bar and resized by its right and bottom edges. While the close guard is on, a
// close from outside (the window manager, Alt+F4, a session ending) does not close the window
// but emits terminated(), so that the window can end its work in its own order.
class FramelessMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit FramelessMainWindow(QWidget *parent = nullptr);

    // The widget that moves the window when dragged; it must lie inside the window.
    void setTitleBar(QWidget *titleBar) { m_titleBar = titleBar; }
    QWidget *titleBar() const { return m_titleBar; }

    void setCloseGuard(bool on) { m_closeGuard = on; }
    bool closeGuard() const { return m_closeGuard; }

    // The window-frame buttons' tooltips, and the maximise button's picture and tooltip for
    // the window's state (restore while maximised). Any button may be null.
    void updateFrameButtons(QPushButton *minimize, QPushButton *maximize, QPushButton *close);

    // Maximises to the screen's available area, or returns to the geometry the window had.
    // The window does it itself: a frameless window on a display without a window manager
    // (a kiosk) would otherwise only be marked maximised.
    void toggleMaximized();

    ResizeEdge resizeEdge() const { return m_edge; }
    bool isDragging() const { return m_drag.isDragging(); }

signals:
    void terminated();
    void moved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QRect titleArea() const;
    void setEdge(ResizeEdge edge);

    QWidget *m_titleBar = nullptr;
    WindowDrag m_drag;
    ResizeEdge m_edge = ResizeEdge::None;
    bool m_resizing = false;
    bool m_closeGuard = false;
    QRect m_normalGeometry;
};
