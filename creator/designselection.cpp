// Selecting, moving, resizing and lining up components on a design page with the mouse and
// the keyboard. The geometry itself is worked out by layoutrules.
#include "creator/designpagedata.h"
#include "creator/layoutrules.h"
#include "creator/mainwindow.h"
#include "creator/selection.h"
#include "dialogs/tooltip.h"
#include "pages/pageobjects.h"
#include "pages/schemewidgets.h"
#include "view3d/zorbwidget.h"

#include <QApplication>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRubberBand>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Drag payloads carrying this format hold indices into m_dragged. Drag enter and drag move accept
// only this format, and dropComponents ignores any drop without it.
const char MoveMime[] = "Move";

// Builds the tip text from the widget's x and y, which are relative to its parent page, followed
// by its width and height.
QString positionTip(const QWidget *widget)
{
    return QStringLiteral("位置:%1 %2 大小:%3 %4")
        .arg(widget->x())
        .arg(widget->y())
        .arg(widget->width())
        .arg(widget->height());
}

// A null widget gives false. Otherwise the widget counts as a control button only if its
// objectName equals PageObjects::DesignButton.
bool isControlButton(const QWidget *widget)
{
    return widget && widget->objectName() == QLatin1String(PageObjects::DesignButton);
}

} // namespace

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QString name = watched->objectName();
    const bool isPage = name == QLatin1String(PageObjects::DesignPage);
    // While m_catalog's current group is 2, the page does not start a rubber band. Its events fall
    // through to the checks for other cases below.
    const bool pageTakesMouse = isPage && !m_catalog.isCurrentGroup(2);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Presses with any button other than the left one go on to the base filter.
        if (mouse->button() != Qt::LeftButton)
            break;
        if (pageTakesMouse) {
            onDesignPageMousePressed(watched, mouse);
            return true;
        }
        // A text component gets its mouse events through its viewport, so the event is sent to the
        // viewport's parent as DesignText. Returning false still lets the viewport handle the
        // press itself.
        if (name == QLatin1String(PageObjects::DesignTextViewport)) {
            if (auto *edit = qobject_cast<QWidget *>(watched->parent()))
                onDesignComponentMousePressed(edit, DesignText, mouse);
            return false;
        }
        // designComponentTypeOf gives a negative value for widgets that are not components. Types
        // up to DesignText are not handled here.
        const int type = designComponentTypeOf(watched);
        if (type > DesignText) {
            onDesignComponentMousePressed(static_cast<QWidget *>(watched),
                                          DesignComponentType(type), mouse);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (pageTakesMouse) {
            onDesignPageMouseRelease(watched, static_cast<QMouseEvent *>(event));
            return true;
        }
        break;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (pageTakesMouse) {
            onDesignPageMouseMove(watched, mouse);
            return true;
        }
        // Mouse moves without the left button held are not treated as drags.
        if (!(mouse->buttons() & Qt::LeftButton))
            break;
        if (name == QLatin1String(PageObjects::DesignTextViewport)) {
            if (auto *edit = qobject_cast<QWidget *>(watched->parent()))
                onDesignComponentMouseMove(edit, DesignText, mouse);
            // Unlike the press, the move is consumed, so the viewport never sees drag moves over a
            // text component.
            return true;
        }
        const int type = designComponentTypeOf(watched);
        if (type > DesignText) {
            onDesignComponentMouseMove(static_cast<QWidget *>(watched), DesignComponentType(type),
                                       mouse);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is removed so that keypad arrows behave like the main arrow keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Only Ctrl and Ctrl+Shift combinations are handled. Every other key press goes to the
        // base filter.
        if (mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier))
            break;
        if (watched == m_recentMenu)
            break;
        // A held key is one step; a text box's own undo would only know its own typing.
        const Gesture held{QStringLiteral("keys"), key->isAutoRepeat(), true};
        switch (key->key()) {
        case Qt::Key_Left: {
            // The EditStep lasts until the return, so the move made by moveSelectionBy falls
            // inside it.
            const EditStep step(this, held);
            moveSelectionBy(-1, 0);
            return true;
        }
        case Qt::Key_Right: {
            const EditStep step(this, held);
            moveSelectionBy(1, 0);
            return true;
        }
        case Qt::Key_Up: {
            const EditStep step(this, held);
            moveSelectionBy(0, -1);
            return true;
        }
        case Qt::Key_Down: {
            const EditStep step(this, held);
            moveSelectionBy(0, 1);
            return true;
        }
        // Ctrl+Z undoes and Ctrl+Shift+Z redoes.
        case Qt::Key_Z:
            if (mods == Qt::ControlModifier)
                undoEdit();
            else
                redoEdit();
            return true;
        case Qt::Key_Y:
            if (mods == Qt::ControlModifier)
                redoEdit();
            // Ctrl+Shift+Y returns false without calling the base filter, so the watched object
            // still receives it.
            return mods == Qt::ControlModifier;
        default:
            break;
        }
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // A drag is accepted only over a design page or the canvas label, and only when it carries
        // the Move format.
        if (isPage || watched == m_canvasLabel) {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (drag->mimeData()->hasFormat(QLatin1String(MoveMime)))
                drag->acceptProposedAction();
        }
        break;
    case QEvent::Drop:
        // The result of dropComponents is ignored. The event then still passes through the base
        // filter.
        if (isPage || watched == m_canvasLabel)
            dropComponents(static_cast<QWidget *>(watched), static_cast<QDropEvent *>(event));
        break;
    case QEvent::Show:
        // The menu is made at least as wide as its button. Its corner is the button's left x and
        // the row just below the button's bottom, mapped through titleBar() to global coordinates.
        if (watched == m_recentMenu) {
            m_recentMenu->setMinimumWidth(m_recentButton->width());
            const QPoint corner(m_recentButton->x(), m_recentButton->geometry().bottom() + 1);
            m_recentMenu->move(titleBar()->mapToGlobal(corner));
        }
        break;
    default:
        break;
    }
    return FramelessMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- rubber band

void MainWindow::onDesignPageMousePressed(QObject *sender, QMouseEvent *event)
{
    // A press on the empty page clears the selection. It then reuses the page's single rubber band
    // child, or creates one, and anchors it at the press point with zero size.
    auto *designPage = qobject_cast<QWidget *>(sender);
    if (!designPage)
        return;
    if (Selection *selection = selectionOf(designPage))
        selection->clear();
    auto *band = findDirectChild<QRubberBand>(designPage, PageObjects::RubberBand);
    if (!band) {
        band = new QRubberBand(QRubberBand::Rectangle, designPage);
        band->setObjectName(QLatin1String(PageObjects::RubberBand));
    }
    // m_rubberOrigin is shared with the move handler, which stretches the band from this point.
    m_rubberOrigin = event->pos();
    band->setGeometry(QRect(m_rubberOrigin, QSize()));
    band->show();
}

void MainWindow::onDesignPageMouseMove(QObject *sender, QMouseEvent *event)
{
    auto *band = findDirectChild<QRubberBand>(sender, PageObjects::RubberBand);
    // normalized() handles drags up and to the left. For example, origin (50,50) with the pointer
    // at (10,20) gives a rect at (10,20) of size 41x31.
    if (band && band->isVisible())
        band->setGeometry(QRect(m_rubberOrigin, event->pos()).normalized());
}

void MainWindow::onDesignPageMouseRelease(QObject *sender, QMouseEvent *event)
{
    Q_UNUSED(event)
    auto *designPage = qobject_cast<QWidget *>(sender);
    auto *band = findDirectChild<QRubberBand>(designPage, PageObjects::RubberBand);
    if (!band)
        return;
    band->hide();
    const QRect area = band->geometry();
    Selection *selection = selectionOf(designPage);
    // A click without a drag leaves an empty area, and the selection stays as the press cleared
    // it.
    if (!area.isEmpty() && selection) {
        selection->clear();
        const QObjectList children = designPage->children();
        for (QObject *child : children) {
            auto *widget = qobject_cast<QWidget *>(child);
            // Hidden widgets are skipped, including those hidden while a drag is running.
            if (!widget || designComponentTypeOf(widget) < 0 || widget->isHidden())
                continue;
            // Any overlap with the band selects the widget; it does not need to be fully enclosed.
            if (!widget->geometry().intersects(area))
                continue;
            selection->add(widget);
            // The current widget ends up as the last matching widget in children() order.
            selection->setCurrent(widget);
        }
    }
    // Resetting the band means a later release without a new press finds an empty area and selects
    // nothing.
    band->setGeometry(QRect());
}

// ---------------------------------------------------------------- pressing and dragging

void MainWindow::onDesignComponentMousePressed(QWidget *sender, DesignComponentType componentType,
                                               QMouseEvent *event)
{
    Q_UNUSED(componentType)
    if (!sender)
        return;
    QWidget *designPage = sender->parentWidget();
    // m_dragOffset holds the press point in page coordinates. It is later used for the drag
    // threshold, the drag hotspot and the drop position.
    m_dragOffset = designPage->mapFromGlobal(event->globalPos());
    sender->raise();
    Selection *selection = selectionOf(designPage);
    // Pressing a component that is already selected keeps the whole group selected so it can be
    // dragged together. Otherwise the selection becomes just this component, and its position tip
    // appears at the press point.
    if (selection && !selection->isSelected(sender)) {
        selection->clear();
        selection->add(sender);
        selection->setCurrent(sender);
        const QPoint global = designPage->mapToGlobal(m_dragOffset);
        m_tooltip->showTip(global.x(), global.y(), positionTip(sender), 3000);
    }
    sender->setFocus();
}

void MainWindow::onDesignComponentMouseMove(QWidget *sender, DesignComponentType componentType,
                                            QMouseEvent *event)
{
    Q_UNUSED(componentType)
    // The drag runs its own loop: the page and its components are held by guarded pointers
    // across it.
    const QPointer<QWidget> designPage = sender->parentWidget();
    const QPointer<Selection> selection = selectionOf(designPage);
    if (!selection)
        return;
    // The point is taken in page coordinates so it can be compared with m_dragOffset.
    const QPoint point = designPage->mapFromGlobal(event->globalPos());
    sender->raise();
    // The distance is measured as a Manhattan length. Pressing at (100,40) and moving to (103,42)
    // gives 5, which starts a drag only if startDragDistance is 5 or less.
    if ((point - m_dragOffset).manhattanLength() >= QApplication::startDragDistance())
        dragSelection(designPage, sender);
    // designPage may be null after the drag loop. pageChanged is also emitted for moves below the
    // threshold, as long as the point moved at all.
    if (designPage && point != m_dragOffset)
        emit pageChanged(indexOfDesignPage(designPage), designPage);
}

// Snapshots every selected widget into one picture, hides the widgets and encodes their indices
// into m_dragged. It then runs a blocking drag, during which dropComponents moves them. Afterwards
// the surviving widgets are shown and selected again.
void MainWindow::dragSelection(QWidget *designPage, QWidget *grabbed)
{
    Selection *selection = selectionOf(designPage);
    QList<QPointer<QWidget>> selected;
    for (QWidget *widget : selection->selectedWidgets())
        selected.append(widget);
    const QPointer<QWidget> current = selection->current();
    // The area is the union of all geometries. For example, (10,10 20x20) and (50,30 10x10) give a
    // 50x30 area at (10,10).
    QRect area = grabbed->geometry();
    for (QWidget *widget : qAsConst(selected))
        area |= widget->geometry();
    QPixmap picture(area.size());
    picture.fill(Qt::transparent);
    QByteArray ids;
    QDataStream out(&ids, QIODevice::WriteOnly);
    m_dragged.clear();
    {
        QPainter painter(&picture);
        for (QWidget *widget : qAsConst(selected)) {
            // Each snapshot is drawn at its offset inside the area, so the picture keeps the
            // group's layout.
            painter.drawPixmap(widget->pos() - area.topLeft(), widget->grab());
            widget->hide();
            // The payload holds positions 0, 1, 2… in m_dragged, not pointers. They resolve only
            // while m_dragged holds this drag.
            out << quint32(m_dragged.size());
            m_dragged.append(widget);
        }
    }
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(MoveMime), ids);
    auto *drag = new QDrag(designPage);
    drag->setMimeData(mime);
    // The hotspot keeps the picture under the cursor at the same spot where the grabbed component
    // was pressed.
    drag->setHotSpot(m_dragOffset - area.topLeft());
    drag->setPixmap(picture);
    const QPointer<Selection> guard = selection;
    selection->clear();
    // exec runs its own event loop until the drop or a cancel, so pages, widgets and the selection
    // may be destroyed before it returns.
    drag->exec(Qt::MoveAction);
    // After clearing, the indices in any leftover payload resolve to nothing.
    m_dragged.clear();
    if (!guard)
        return;
    // Widgets destroyed during the drag are skipped. The rest are shown, which also covers a
    // cancelled drag, and selected again.
    for (const QPointer<QWidget> &widget : qAsConst(selected)) {
        if (!widget)
            continue;
        widget->show();
        guard->add(widget);
    }
    if (current)
        guard->setCurrent(current);
}

bool MainWindow::dropComponents(QWidget *target, QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(MoveMime)))
        return false;
    // A drop on the canvas label is accepted as a move but moves nothing, so the widgets reappear
    // where they were.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (target == m_canvasLabel)
        return false;
    // An edit step is opened only for drops onto a page.
    const EditStep step(this);
    // Only this window's own drag in progress names widgets; anything else moves nothing.
    QList<QWidget *> widgets;
    QDataStream in(event->mimeData()->data(QLatin1String(MoveMime)));
    while (!in.atEnd()) {
        quint32 id = 0;
        in >> id;
        // Truncated data ends the read. Indices read up to that point are still used.
        if (in.status() != QDataStream::Ok)
            break;
        // Out-of-range indices and widgets that have already been destroyed are skipped.
        if (id < quint32(m_dragged.size()) && m_dragged.at(int(id)))
            widgets.append(m_dragged.at(int(id)));
    }
    if (widgets.isEmpty())
        return false;
    QRect area = widgets.first()->geometry();
    for (QWidget *widget : widgets)
        area |= widget->geometry();
    const QPoint drop = event->pos();
    // dropPosition returns the group's new top-left corner, and moved is the shift from the old
    // one. For example, (10,10) becoming (110,60) shifts every widget by (100,50).
    const QPoint moved =
        layoutrules::dropPosition(area, drop, m_dragOffset, target->size()) - area.topLeft();
    for (QWidget *widget : widgets) {
        // Widgets whose parent is another page stay where they are.
        if (widget->parentWidget() != target)
            continue;
        widget->move(widget->pos() + moved);
        if (widget->isHidden())
            widget->show();
        if (isControlButton(widget))
            saveButton(qobject_cast<QAbstractButton *>(widget));
    }
    return true;
}

// ---------------------------------------------------------------- keyboard and handles

void MainWindow::moveSelectionBy(int dx, int dy)
{
    // Moves the selection on the current page only. Each key-driven caller wraps the call in its
    // own EditStep.
    QWidget *designPage = currentDesignPage();
    Selection *selection = selectionOf(designPage);
    if (!selection || selection->selectedWidgets().isEmpty())
        return;
    for (QWidget *widget : selection->selectedWidgets()) {
        widget->move(widget->pos() + QPoint(dx, dy));
        if (isControlButton(widget))
            saveButton(qobject_cast<QAbstractButton *>(widget));
    }
    // The position tip follows the current widget and is shown at the mouse cursor.
    if (QWidget *current = selection->current()) {
        const QPoint cursor = QCursor::pos();
        m_tooltip->showTip(cursor.x(), cursor.y(), positionTip(current), 3000);
    }
    emitPageChanged();
}

void MainWindow::onDesignComponentSizeChanged(QWidget *widget, const QRect &old, const QRect &now)
{
    // The widget's geometry has already changed, so only the follow-up saving happens here.
    Q_UNUSED(old)
    Q_UNUSED(now)
    const EditStep step(this);
    QWidget *designPage = currentDesignPage();
    // Widgets outside the current page are ignored, although the edit step has already been
    // opened.
    if (!widget || !designPage || widget->parentWidget() != designPage)
        return;
    // A control button is saved through saveButton. Any other component only marks the page as
    // changed.
    if (isControlButton(widget))
        saveButton(qobject_cast<QAbstractButton *>(widget));
    else
        emitPageChanged();
}

void MainWindow::onShortcutKeyOperated(int key)
{
    QString id;
    // Only W, S, Y and X map to catalog actions. Any other key returns before an edit step is
    // opened.
    switch (key) {
    case Qt::Key_W:
        id = QStringLiteral("004");
        break;
    case Qt::Key_S:
        id = QStringLiteral("005");
        break;
    case Qt::Key_Y:
        id = QStringLiteral("006");
        break;
    case Qt::Key_X:
        id = QStringLiteral("007");
        break;
    default:
        return;
    }
    // The model's keys repeat while held; the steps of one key in a row are one.
    const EditStep step(this, {QStringLiteral("model key %1").arg(key), true, true});
    if (CatalogAction *action = m_catalog.action(id))
        highlightAction(action->button);
    // sender() is null on a direct call, so the camera is stored only when the signal came from
    // the current model view.
    if (sender() == currentModelView())
        storeModelCamera();
}

// ---------------------------------------------------------------- alignment

void MainWindow::runAlignment(int alignment)
{
    // The edit step is opened before the selection is checked, so an alignment with no selection
    // still passes through one.
    const EditStep step(this);
    QWidget *designPage = currentDesignPage();
    Selection *selection = selectionOf(designPage);
    if (!selection)
        return;
    const QList<QWidget *> widgets = selection->selectedWidgets();
    // items is filled in the same order as widgets, so index i refers to the same widget in both
    // lists.
    QVector<layoutrules::LayoutItem> items;
    for (QWidget *widget : widgets)
        items.append({widget->geometry(), designComponentTypeOf(widget)});
    // indexOf gives -1 when the current widget is not in the selection. align reports whether it
    // changed anything.
    const bool changed =
        layoutrules::align(layoutrules::Alignment(alignment), items,
                           widgets.indexOf(selection->current()), designPage->size());
    // Only widgets whose geometry was changed are updated, and control buttons among them are
    // saved.
    for (int i = 0; i < widgets.size(); ++i) {
        if (widgets.at(i)->geometry() == items.at(i).geometry)
            continue;
        widgets.at(i)->setGeometry(items.at(i).geometry);
        if (isControlButton(widgets.at(i)))
            saveButton(qobject_cast<QAbstractButton *>(widgets.at(i)));
    }
    if (changed)
        emitPageChanged();
}

// Each alignment action highlights its toolbar button and then passes its Alignment value as an
// int, which runAlignment converts back.
void MainWindow::onLeftAlignAct(QToolButton *button)
{
    highlightAction(button);
    runAlignment(int(layoutrules::Alignment::Left));
}

void MainWindow::onRightAlignAct(QToolButton *button)
{
    highlightAction(button);
    runAlignment(int(layoutrules::Alignment::Right));
}

void MainWindow::onTopAlignAct(QToolButton *button)
{
    highlightAction(button);
    runAlignment(int(layoutrules::Alignment::Top));
}

void MainWindow::onBottomAlignAct(QToolButton *button)
{
    highlightAction(button);
    runAlignment(int(layoutrules::Alignment::Bottom));
}

void MainWindow::onHorizontalCenterAct(QToolButton *button)
{
    highlightAction(button);
    runAlignment(int(layoutrules::Alignment::HorizontalCenter));
}

void MainWindow::onVerticalCenterAct(QToolButton *button)
{
    highlightAction(button);
    runAlignment(int(layoutrules::Alignment::VerticalCenter));
}

void MainWindow::onSameSizeAct(QToolButton *button)
{
    highlightAction(button);
    runAlignment(int(layoutrules::Alignment::SameSize));
}

void MainWindow::onSameSpacingAct(QToolButton *button)
{
    highlightAction(button);
    runAlignment(int(layoutrules::Alignment::SameSpacing));
}
