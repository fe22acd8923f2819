/*
 * Gives a frameless main window its own moving, resizing and maximising. A left press hands the
 * title area to a WindowDrag and starts a resize when tracking has already marked an edge. Later
 * moves then move the frame, resize it from the pointer, or update the edge and its cursor.
 * m_drag, m_resizing and m_edge are reset together on left release. While the guard is on, close
 * requests become terminated(), and every move emits moved().
 */
#include "dialogs/framelessmainwindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>

ResizeEdge resizeEdgeAt(const QSize &windowSize, const QPoint &pos, int border)
{
    // Distances are counted from the right and bottom: for 800×600 with border 2, pos (798, 300)
    // gives Right and (799, 599) gives BottomRight; a point past an edge also counts.
    const bool right = windowSize.width() - pos.x() <= border;
    const bool bottom = windowSize.height() - pos.y() <= border;
    if (right && bottom)
        return ResizeEdge::BottomRight;
    if (right)
        return ResizeEdge::Right;
    if (bottom)
        return ResizeEdge::Bottom;
    return ResizeEdge::None;
}

FramelessMainWindow::FramelessMainWindow(QWidget *parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Tracking delivers moves with no button held, which the edge cursor in mouseMoveEvent needs.
    setMouseTracking(true);
}

void FramelessMainWindow::updateFrameButtons(QPushButton *minimize, QPushButton *maximize,
                                             QPushButton *close)
{
    if (minimize)
        minimize->setToolTip(QStringLiteral("最小化"));
    if (close)
        close->setToolTip(QStringLiteral("关闭"));
    if (!maximize)
        return;
    if (windowState() & Qt::WindowMaximized) {
        maximize->setStyleSheet(
            QStringLiteral("QPushButton{border-image: url(:/res/maximize.png);} "
                           "QPushButton:hover{border-image: url(:/res/maximize-1.png);}"));
        maximize->setToolTip(QStringLiteral("还原"));
    } else {
        // An empty sheet drops the restore picture so the button shows its usual look again.
        maximize->setStyleSheet(QString());
        maximize->setToolTip(QStringLiteral("最大化"));
    }
}

void FramelessMainWindow::toggleMaximized()
{
    if (windowState() & Qt::WindowMaximized) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        // Skipped when no geometry was saved, as when the window was maximised other than through
        // this method.
        if (m_normalGeometry.isValid())
            setGeometry(m_normalGeometry);
        show();
        return;
    }
    m_normalGeometry = geometry();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
}

QRect FramelessMainWindow::titleArea() const
{
    // An empty rect when there is no visible title bar, so no point counts as title area.
    if (!m_titleBar || !m_titleBar->isVisible())
        return QRect();
    return QRect(m_titleBar->mapTo(this, QPoint(0, 0)), m_titleBar->size());
}

void FramelessMainWindow::setEdge(ResizeEdge edge)
{
    if (edge == m_edge)
        return;
    m_edge = edge;
    switch (edge) {
    case ResizeEdge::Right:
        setCursor(Qt::SizeHorCursor);
        break;
    case ResizeEdge::Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case ResizeEdge::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case ResizeEdge::None:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void FramelessMainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Frame coordinates: the title area is measured from the frame's corner.
        m_drag.press(event->globalPos(), frameGeometry().topLeft(),
                     titleArea().translated(geometry().topLeft() - frameGeometry().topLeft()));
        // The edge was set by the last tracked move, so a press on a marked edge starts a resize.
        m_resizing = m_edge != ResizeEdge::None;
    }
    event->ignore();
}

void FramelessMainWindow::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
    if (windowState() & Qt::WindowMaximized)
        return;
    if (m_drag.isDragging()) {
        move(m_drag.frameTopLeftFor(event->globalPos()));
    } else if (m_resizing) {
        // The window's left and top stay put, so the pointer's window position is the new size:
        // dragging the right edge to x 900 makes the window 900 wide.
        const QPoint p = event->pos();
        if (m_edge == ResizeEdge::Right)
            resize(p.x(), height());
        else if (m_edge == ResizeEdge::Bottom)
            resize(width(), p.y());
        else if (m_edge == ResizeEdge::BottomRight)
            resize(p.x(), p.y());
    } else if (titleArea().contains(event->pos())) {
        setEdge(ResizeEdge::None);
    } else if (windowState() == Qt::WindowNoState) {
        setEdge(resizeEdgeAt(size(), event->pos()));
    }
}

void FramelessMainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag.release();
        m_resizing = false;
        setEdge(ResizeEdge::None);
    }
    event->ignore();
}

void FramelessMainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeGuard) {
        event->ignore();
        emit terminated();
        return;
    }
    QMainWindow::closeEvent(event);
}

void FramelessMainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    emit moved();
}
