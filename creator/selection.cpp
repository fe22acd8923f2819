/*
 * Draws and drives the resize handles around the selected components of a design page. Selection
 * maps each selected widget to a pooled WidgetSelection frame, and keeps the selection order and
 * the current frame. Each frame has one WidgetHandle per HandlePlace, all of them children of the
 * design widget. A drag runs press, move, release: the handle asks layoutrules::handleDrag for a
 * geometry, the frame applies it to the widget and re-places its handles, and on release the old
 * and new geometry travel up through the frame to Selection::sizeChanged. Frames follow their
 * widget by filtering move, resize, parent and z-order events on the widget and its ancestors.
 */
#include "creator/selection.h"

#include "pages/pageobjects.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using layoutrules::HandlePlace;

namespace {

Qt::CursorShape cursorFor(HandlePlace place)
{
    // Opposite corners share one diagonal cursor and opposite edges one straight cursor.
    switch (place) {
    case HandlePlace::TopLeft:
    case HandlePlace::BottomRight:
        return Qt::SizeFDiagCursor;
    case HandlePlace::TopRight:
    case HandlePlace::BottomLeft:
        return Qt::SizeBDiagCursor;
    case HandlePlace::Top:
    case HandlePlace::Bottom:
        return Qt::SizeVerCursor;
    case HandlePlace::Right:
    case HandlePlace::Left:
        return Qt::SizeHorCursor;
    }
    // Reached only for a value outside the listed enumerators.
    return Qt::ArrowCursor;
}

// Blue marks the current (reference) component, grey the others.
QColor penColor(bool current)
{
    return current ? QColor(0, 100, 255, 200) : QColor(80, 80, 80, 200);
}

QColor fillColor(bool current)
{
    return current ? QColor(0, 128, 255, 0) : QColor(200, 200, 200, 0);
}

} // namespace

WidgetHandle::WidgetHandle(HandlePlace place, QWidget *designWidget)
    : QWidget(designWidget), m_place(place)
{
    setFixedSize(Size, Size);
    // The fill colours are transparent: what shows inside the outline is this background.
    setBackgroundRole(QPalette::Text);
    setAutoFillBackground(true);
    // The design widget is not sent child added or removed events for the handles.
    setAttribute(Qt::WA_NoChildEventsForParent);
    // Without mouse tracking, mouseMoveEvent arrives only while a button is held.
    setMouseTracking(false);
    setCursor(cursorFor(place));
    // Hidden until a frame shows it around a widget.
    hide();
}

void WidgetHandle::setTarget(QWidget *target, double aspectRatio)
{
    m_target = target;
    m_aspectRatio = aspectRatio;
    // A new target cancels any drag in progress, so a release that follows emits nothing.
    m_dragging = false;
}

void WidgetHandle::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    update();
}

void WidgetHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(penColor(m_current));
    painter.setBrush(fillColor(m_current));
    // Shrunk by two pixels so that the outline falls inside the small square.
    painter.drawRect(0, 0, width() - 2, height() - 2);
}

QPoint WidgetHandle::toDesignWidget(const QMouseEvent *event) const
{
    // The global position mapped into the design widget, the coordinates in which the target's
    // geometry and handleDrag work.
    return parentWidget()->mapFromGlobal(event->globalPos());
}

void WidgetHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_target)
        return;
    // Both start at the target's geometry, so a press and release with no move reports old equal
    // to now.
    m_old = m_now = m_target->geometry();
    // Everything handleDrag needs is fixed at press: the place, the starting geometry and ratio,
    // the press point, the design widget's size and the target's size limits.
    m_drag = {m_place,
              m_old,
              m_aspectRatio,
              toDesignWidget(event),
              parentWidget()->size(),
              m_target->minimumSize(),
              m_target->maximumSize()};
    m_dragging = true;
}

void WidgetHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton) || !m_target)
        return;
    // A geometry derived from the press state and the pointer; an empty result means this move
    // changes nothing.
    const std::optional<QRect> next =
        layoutrules::handleDrag(m_drag, m_target->geometry(), toDesignWidget(event));
    if (!next)
        return;
    // The frame applies this geometry through its changedsize slot, which can leave the target
    // with another geometry than the one asked for.
    emit sizeChanged(next->x(), next->y(), next->width(), next->height());
    // Whatever the target made of it, origin included: release reports where it really is.
    if (m_target)
        m_now = m_target->geometry();
}

void WidgetHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    // Sent once per drag, even when no move changed the geometry.
    emit mouse_button_release(m_old, m_now);
}

WidgetSelection::WidgetSelection(QWidget *designWidget, QObject *parent)
    : QObject(parent), m_designWidget(designWidget)
{
    for (int i = 0; i < layoutrules::HandleCount; ++i) {
        // HandlePlace(i) and handle() both rely on the places numbering from 0 to HandleCount - 1.
        auto *handle = new WidgetHandle(HandlePlace(i), designWidget);
        connect(handle, &WidgetHandle::sizeChanged, this, &WidgetSelection::changedsize);
        connect(handle, &WidgetHandle::mouse_button_release, this,
                &WidgetSelection::mouse_button_release);
        m_handles[i] = handle;
    }
}

WidgetSelection::~WidgetSelection()
{
    // Filters come off first, so no further event reaches this frame while it is being destroyed.
    unwatch();
    // The handles are children of the design widget, which may already have deleted them
    // when the page goes away.
    for (const QPointer<WidgetHandle> &handle : m_handles)
        delete handle.data();
}

void WidgetSelection::setWidget(QWidget *widget)
{
    unwatch();
    // A reused frame always starts as not current.
    setCurrent(false);
    m_widget = widget;
    // The ratio is width over height: 200 × 100 gives 2.0; a null widget or a zero height gives 0.
    const double ratio =
        widget && widget->height() != 0 ? double(widget->width()) / widget->height() : 0.0;
    for (const QPointer<WidgetHandle> &handle : m_handles) {
        if (handle)
            handle->setTarget(widget, ratio);
    }
    if (!widget) {
        hide();
        return;
    }
    watch();
    updateGeometry();
    show();
}

void WidgetSelection::watch()
{
    // From the widget upwards, stopping below the design widget; if the design widget is not an
    // ancestor, the chain runs up to the top-level widget.
    for (QWidget *w = m_widget; w && w != m_designWidget; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

void WidgetSelection::unwatch()
{
    for (const QPointer<QObject> &watched : qAsConst(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
}

void WidgetSelection::updateGeometry()
{
    if (!m_widget || !m_designWidget)
        return;
    // mapTo needs the design widget as an ancestor; otherwise the position goes through global
    // coordinates.
    const QPoint topLeft = m_designWidget->isAncestorOf(m_widget)
                               ? m_widget->mapTo(m_designWidget, QPoint(0, 0))
                               : m_designWidget->mapFromGlobal(m_widget->mapToGlobal(QPoint(0, 0)));
    const QRect target(topLeft, m_widget->size());
    for (const QPointer<WidgetHandle> &handle : m_handles) {
        if (handle)
            handle->move(layoutrules::handleTopLeft(handle->place(), target));
    }
}

void WidgetSelection::show()
{
    for (const QPointer<WidgetHandle> &handle : m_handles) {
        if (handle) {
            handle->show();
            handle->raise();
        }
    }
}

void WidgetSelection::hide()
{
    for (const QPointer<WidgetHandle> &handle : m_handles) {
        if (handle)
            handle->hide();
    }
}

void WidgetSelection::setCurrent(bool current)
{
    m_current = current;
    for (const QPointer<WidgetHandle> &handle : m_handles) {
        if (handle)
            handle->setCurrent(current);
    }
}

WidgetHandle *WidgetSelection::handle(HandlePlace place) const
{
    return m_handles[std::size_t(place)];
}

void WidgetSelection::changedsize(int x, int y, int width, int height)
{
    if (!m_widget)
        return;
    // Set through the geometry property, and then the handles are placed around whatever geometry
    // the widget ended up with.
    m_widget->setProperty("geometry", QRect(x, y, width, height));
    updateGeometry();
}

void WidgetSelection::mouse_button_release(QRect old, QRect now)
{
    if (m_widget)
        emit sizeChanged(m_widget, old, now);
}

bool WidgetSelection::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        updateGeometry();
        break;
    case QEvent::ParentChange:
        // The chain of ancestors is another one now.
        unwatch();
        watch();
        updateGeometry();
        break;
    case QEvent::ZOrderChange:
        // A component raised above its siblings would cover its own handles.
        show();
        break;
    default:
        break;
    }
    // Events are never consumed: the watched widgets handle them as usual.
    return QObject::eventFilter(watched, event);
}

Selection::Selection(QWidget *designWidget) : QObject(designWidget), m_designWidget(designWidget)
{
    setObjectName(QLatin1String(PageObjects::Selection));
}

WidgetSelection *Selection::add(QWidget *widget)
{
    if (!widget)
        return nullptr;
    // An already selected widget gets no second frame; its handles are only shown and raised.
    if (WidgetSelection *frame = m_selected.value(widget)) {
        frame->show();
        return frame;
    }
    WidgetSelection *frame = freeFrame();
    frame->setWidget(widget);
    m_selected.insert(widget, frame);
    m_order.append(widget);
    // A component deleted while selected must leave the selection, or the next command
    // would reach for a dead widget. The frame is the context, so removing disconnects it.
    connect(widget, &QObject::destroyed, frame, [this, widget] { release(widget); });
    return frame;
}

WidgetSelection *Selection::freeFrame()
{
    for (WidgetSelection *frame : qAsConst(m_pool)) {
        // A pooled frame is free when no selected widget maps to it.
        if (std::find(m_selected.cbegin(), m_selected.cend(), frame) == m_selected.cend())
            return frame;
    }
    // With no frame free, a new one is made, owned by this Selection, and its sizeChanged is
    // forwarded.
    auto *frame = new WidgetSelection(m_designWidget, this);
    connect(frame, &WidgetSelection::sizeChanged, this, &Selection::sizeChanged);
    m_pool.append(frame);
    return frame;
}

void Selection::remove(QWidget *widget)
{
    if (WidgetSelection *frame = m_selected.value(widget)) {
        // The destroyed connection is dropped first, so deleting the widget later, once it is no
        // longer selected, calls nothing.
        disconnect(widget, &QObject::destroyed, frame, nullptr);
        release(widget);
    }
}

// Frees the widget's frame; widget may be in its destructor, so it is only a key here.
void Selection::release(QWidget *widget)
{
    // take removes the entry; an unknown widget, or a second release of the same one, returns
    // here.
    WidgetSelection *frame = m_selected.take(widget);
    if (!frame)
        return;
    m_order.removeOne(widget);
    if (frame == m_current)
        m_current = nullptr;
    // The frame hides its handles and becomes free for reuse, but it stays in the pool.
    frame->setWidget(nullptr);
}

void Selection::setCurrent(QWidget *widget)
{
    WidgetSelection *frame = m_selected.value(widget);
    if (!frame)
        return;
    // Only one frame is current at a time.
    if (m_current && m_current != frame)
        m_current->setCurrent(false);
    m_current = frame;
    frame->setCurrent(true);
}

QWidget *Selection::current() const
{
    return m_current ? m_current->widget() : nullptr;
}

void Selection::clear()
{
    // A copy: remove() takes each widget out of the list.
    const QList<QWidget *> widgets = m_order;
    for (QWidget *widget : widgets)
        remove(widget);
}

void Selection::clearAndDelete()
{
    clear();
    // Deleting the frames also deletes whatever handles are still alive, through the frames'
    // destructors.
    qDeleteAll(m_pool);
    m_pool.clear();
}

void Selection::show(QWidget *widget)
{
    // A widget that is not selected is ignored, here and in hide.
    if (WidgetSelection *frame = m_selected.value(widget))
        frame->show();
}

void Selection::hide(QWidget *widget)
{
    if (WidgetSelection *frame = m_selected.value(widget))
        frame->hide();
}
