#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QToolButton;

// A navigation group of the designer: the column on the left lists them in key order.
struct NavigationGroup
{
    QString id; // "001".."006"
    QString icon;
    QString selectedIcon;
    QString text;
    int flag = 0; // 1 for the group whose actions depend on the page kind
};

// An action button of the action panel.
struct CatalogAction
{
    QString id; // "001".."025"
    int reserved = 0;
    QString icon;
    QString text;
    QToolButton *button = nullptr; // filled when the window builds the buttons
};

// The catalogue of navigation groups and actions: which actions a group shows (in which
// order, per variant), and which group is current. Pure data; the window builds the buttons.
class ActionCatalog
{
public:
    ActionCatalog();

    const QMap<int, NavigationGroup> &groups() const { return m_groups; }
    const QMap<int, CatalogAction> &actions() const { return m_actions; }
    QMap<int, CatalogAction> &actions() { return m_actions; }
    // Group key to its variants, each an ordered list of action ids.
    const QMap<int, QList<QStringList>> &groupLists() const { return m_groupLists; }

    void setCurrentGroup(int key) { m_currentGroup = key; }
    void resetCurrentGroup() { m_currentGroup = -1; }
    int currentGroup() const { return m_currentGroup; }
    bool isCurrentGroup(int key) const { return m_currentGroup == key; }

    // The current group's actions of that variant, keyed 1, 2, ... in the variant's order;
    // empty when the group has no such variant.
    QMap<int, CatalogAction *> actionsOf(int variant);

    // The action with that id, or null.
    CatalogAction *action(const QString &id);

    // Held zoom and rotation buttons repeat (delay 200 ms, interval 20 ms).
    static bool autoRepeats(const QString &id);

    // The variant of the page-dependent group: 0 for picture pages, 1 for video pages.
    static constexpr int PageFunctionsGroup = 5;

private:
    QMap<int, NavigationGroup> m_groups;
    QMap<int, CatalogAction> m_actions;
    QMap<int, QList<QStringList>> m_groupLists;
    int m_currentGroup = -1;
};
