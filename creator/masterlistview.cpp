/*
 * Shows the navigation groups as a column of painted rows. MasterListViewModel turns a key-ordered
 * map of groups into rows and loads each row's pictures once, when the groups are set. The
 * delegate reads a whole row through ItemRole, gets the geometry for its state from
 * masterRowLayout, and draws the selection bar, hover backdrop, icon and label. MasterListView
 * connects the two and allows one selection at a time, found by row or by group key. It scrolls
 * one row per wheel notch and shows the scroll handle only while the pointer is inside.
 */
#include "creator/masterlistview.h"

#include "creator/actioncatalog.h"
#include "creator/masterrowlayout.h"
#include "scheme/fileutils.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Returned for every row; with uniform item sizes the view can measure one row and use it for all.
// masterRowLayout centres the icon and label within this 125 px height.
constexpr QSize RowSizeHint(50, 125);
// Qt reports one standard wheel notch as an angle delta of 120.
constexpr int WheelNotch = 120;

const QColor SelectionBarColor(0, 107, 242);
const QColor HoverColor(64, 65, 66, 100);
const QColor SelectedTextColor(208, 208, 208);
const QColor TextColor(137, 144, 176);

// The pixmap starts null and is returned whatever the load reports, so callers test isNull()
// rather than a result.
QPixmap pixmapIfReadable(const QString &path)
{
    QPixmap pixmap;
    loadPixmapFile(pixmap, path);
    return pixmap;
}

} // namespace

MasterListViewModel::MasterListViewModel(QObject *parent) : QAbstractListModel(parent) {}

void MasterListViewModel::setGroups(const QMap<int, NavigationGroup> &groups)
{
    // The reset brackets the change so attached views drop their indexes and selection before the
    // rows go away.
    beginResetModel();
    m_items.clear();
    // QMap iterates in ascending key order, so rows follow the keys. Row numbers need not equal
    // keys: keys 1, 3 and 5 become rows 0, 1 and 2, which is why each row keeps its key.
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const NavigationGroup &group = it.value();
        m_items.append({group.text, pixmapIfReadable(group.icon),
                        pixmapIfReadable(group.selectedIcon), group.flag, it.key()});
    }
    endResetModel();
}

void MasterListViewModel::clear()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
}

int MasterListViewModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children, so tree-walking views stop here.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant MasterListViewModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and indexes out of range before at() is reached.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const MasterListItem &item = m_items.at(index.row());
    if (role == Qt::DisplayRole)
        return item.text;
    // Depends on Q_DECLARE_METATYPE(MasterListItem) so the whole row fits in a QVariant.
    if (role == ItemRole)
        return QVariant::fromValue(item);
    return QVariant();
}

MasterListViewDelegate::MasterListViewDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    m_font = QApplication::font();
    // With a pixel size set, QFontInfo in paint() reports 16 directly.
    m_font.setPixelSize(16);
}

void MasterListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QVariant value = index.data(MasterListViewModel::ItemRole);
    // An index that does not carry a row paints nothing at all, not even a background.
    if (!value.canConvert<MasterListItem>())
        return;
    const MasterListItem item = value.value<MasterListItem>();
    const bool selected = option.state & QStyle::State_Selected;
    // A disabled list, as after a project closes, never shows the hover backdrop.
    const bool hovered =
        (option.state & QStyle::State_Enabled) && (option.state & QStyle::State_MouseOver);
    // The group whose actions depend on the page kind shows the bar only: its picture and
    // label stay as when unselected.
    const bool selectedLook = selected && item.flag == 0;
    // Falls back to the normal picture when no selected picture could be loaded.
    const QPixmap &icon =
        selectedLook && !item.selectedIcon.isNull() ? item.selectedIcon : item.icon;
    // A font given in points reports no pixel size; the pixel height it resolves to is what
    // the label really takes up.
    const int textPixelSize = QFontInfo(m_font).pixelSize();
    // The layout returns a valid bar or a valid hover rectangle, never both, so the painting below
    // needs no state tests of its own.
    const MasterRowLayout layout =
        masterRowLayout(option.rect, icon.size(), textPixelSize, selected, hovered);

    // Save and restore keep this row's pen, brush, font and hints out of the next row's painting.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (layout.bar.isValid())
        painter->fillRect(layout.bar, SelectionBarColor);
    if (layout.hoverRect.isValid()) {
        // The outline uses the fill colour, so the rounded backdrop has no visible edge.
        painter->setPen(HoverColor);
        painter->setBrush(HoverColor);
        painter->drawRoundedRect(layout.hoverRect, 15, 15);
    }
    // A null pixmap has an empty size, so iconRect stays invalid and only the label is drawn.
    if (layout.iconRect.isValid())
        painter->drawPixmap(layout.iconRect.topLeft(), icon);
    painter->setFont(m_font);
    painter->setPen(selectedLook ? SelectedTextColor : TextColor);
    painter->drawText(layout.textRect, Qt::AlignHCenter | Qt::AlignTop, item.text);
    painter->restore();
}

QSize MasterListViewDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return RowSizeHint;
}

MasterListView::MasterListView(QWidget *parent)
    : QListView(parent), m_model(new MasterListViewModel(this)),
      m_delegate(new MasterListViewDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // Per-item scrolling makes the scroll bar value a row count, which wheelEvent relies on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows are drawn on the navigation column's own background.
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListView{background:transparent;border:none;}"));
    // Without this attribute the viewport would not set State_MouseOver or repaint when the
    // pointer moves between rows.
    viewport()->setAttribute(Qt::WA_Hover);
    // The pointer is not over a new list yet, so it starts with the handle hidden.
    setScrollHandle(ScrollHandle::Hidden);
}

void MasterListView::setGroups(const ActionCatalog &catalog)
{
    setGroups(catalog.groups());
}

void MasterListView::setGroups(const QMap<int, NavigationGroup> &groups)
{
    m_model->setGroups(groups);
}

void MasterListView::setCurrentRow(int row)
{
    // QAbstractListModel::index() gives an invalid index for a negative or too-large row, so such
    // calls change nothing.
    const QModelIndex index = m_model->index(row, 0);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void MasterListView::selectKey(int key)
{
    // A linear scan. The first row with the key wins, and with no match the selection stays as it
    // was.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (keyOf(m_model->index(row, 0)) == key) {
            setCurrentRow(row);
            return;
        }
    }
}

int MasterListView::keyOf(const QModelIndex &index) const
{
    const QVariant value = index.data(MasterListViewModel::ItemRole);
    return value.canConvert<MasterListItem>() ? value.value<MasterListItem>().key : -1;
}

void MasterListView::setFont(const QFont &font)
{
    // The delegate is not watched, so the viewport is repainted by hand. Row height stays fixed
    // whatever the font.
    m_delegate->setFont(font);
    viewport()->update();
}

QFont MasterListView::labelFont() const
{
    return m_delegate->font();
}

void MasterListView::clear()
{
    m_model->clear();
}

void MasterListView::enterEvent(QEvent *event)
{
    QListView::enterEvent(event);
    setScrollHandle(ScrollHandle::Shown);
}

void MasterListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    setScrollHandle(ScrollHandle::Hidden);
}

void MasterListView::wheelEvent(QWheelEvent *event)
{
    // The event never travels on to the window, also when there is nothing to scroll.
    event->accept();
    QScrollBar *bar = verticalScrollBar();
    // When every row fits there is nothing to scroll. Partial rotation is dropped so it cannot
    // carry into a later scroll.
    if (bar->maximum() <= 0) {
        m_pendingWheelDelta = 0;
        return;
    }
    // One notch is one row. Turning the wheel away from the user (a positive delta) moves
    // towards the top, as everywhere else; fine-grained wheels and touchpads report parts of
    // a notch, which add up instead of being lost.
    m_pendingWheelDelta += event->angleDelta().y();
    // Division truncates towards zero. Two deltas of 60 add up to 120, giving one step and a
    // remainder of 0, so the list moves up one row. A delta of -130 gives -1 step with -10 kept,
    // so it moves down one row.
    const int steps = m_pendingWheelDelta / WheelNotch;
    m_pendingWheelDelta -= steps * WheelNotch;
    // QScrollBar clamps the value to its range, so a large turn stops at either end.
    bar->setValue(bar->value() - steps);
}

void MasterListView::setScrollHandle(ScrollHandle handle)
{
    // The two styles differ only in colours, and the bar keeps its 8 px width either way, so
    // showing the handle does not resize the viewport.
    const bool shown = handle == ScrollHandle::Shown;
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:8px;background:transparent;margin:0px;}"
                       "QScrollBar::handle:vertical{background:%1;border-radius:4px;"
                       "min-height:20px;}"
                       "QScrollBar::handle:vertical:hover{background:%2;}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{"
                       "height:0px;border:none;background:none;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{"
                       "background:transparent;}")
            .arg(shown ? QLatin1String("rgba(0,0,0,10%)") : QLatin1String("transparent"),
                 shown ? QLatin1String("rgba(0,0,0,20%)") : QLatin1String("transparent")));
}
