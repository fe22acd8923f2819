#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QListView>
#include <QMap>
#include <QMetaType>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QVector>

class ActionCatalog;
struct NavigationGroup;

// One row of the navigation list: a navigation group as the list shows it.
struct MasterListItem
{
    QString text;
    QPixmap icon;
    QPixmap selectedIcon; // null when the group has no selected picture
    int flag = 0;         // 1: selection marks the row with the bar only
    int key = -1;         // the group's key in the catalogue
};
Q_DECLARE_METATYPE(MasterListItem)

// The navigation groups as a list: the display role gives the text, ItemRole the whole row.
class MasterListViewModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int ItemRole = Qt::UserRole;

    explicit MasterListViewModel(QObject *parent = nullptr);

    // One row per group in key order. A picture file that cannot be read leaves its pixmap
    // null, so the row is drawn without it.
    void setGroups(const QMap<int, NavigationGroup> &groups);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QVector<MasterListItem> m_items;
};

// Paints a navigation row: selection bar, hover backdrop, icon and label.
class MasterListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MasterListViewDelegate(QObject *parent = nullptr);

    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont m_font;
};

// The designer's navigation column: one row per navigation group. It never takes the focus;
// the window follows its selection model.
class MasterListView : public QListView
{
    Q_OBJECT
public:
    explicit MasterListView(QWidget *parent = nullptr);

    void setGroups(const ActionCatalog &catalog);
    void setGroups(const QMap<int, NavigationGroup> &groups);
    // Selects that row and makes it current; a row the list does not have changes nothing.
    void setCurrentRow(int row);
    // Selects the row of the group with that key, if there is one.
    void selectKey(int key);
    // The group key of a row, -1 for an invalid index.
    int keyOf(const QModelIndex &index) const;
    // The font of the row labels. It hides QWidget::setFont on purpose: the widget's own font
    // is not used for the rows, so call it through a MasterListView pointer.
    void setFont(const QFont &font);
    QFont labelFont() const;
    void clear();

    MasterListViewModel *listModel() const { return m_model; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The scroll handle shows only while the pointer is over the list, so that the column
    // stays clean otherwise.
    enum class ScrollHandle
    {
        Hidden,
        Shown
    };
    void setScrollHandle(ScrollHandle handle);

    MasterListViewModel *m_model;
    MasterListViewDelegate *m_delegate;
    // Wheel rotation short of a whole notch, kept until it adds up to one.
    int m_pendingWheelDelta = 0;
};
