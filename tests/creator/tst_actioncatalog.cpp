/*
 * Checks ActionCatalog's table of navigation groups and actions: the groups' fields and the
 * current-group state, the ordered map of buttons a group shows for a variant, and lookup of
 * single actions by id. Each slot builds its own catalog, so nothing carries over between slots.
 * actionsOfVariant runs once per row of actionsOfVariant_data, and each row sets a current group
 * before asking for that group's variant.
 */
#include "creator/actioncatalog.h"

#include <QtTest>

// The catalogue of navigation groups and actions: which buttons a group shows, in order.
class TestActionCatalog : public QObject
{
    Q_OBJECT
private slots:
    void groups();
    void actionsOfVariant_data();
    void actionsOfVariant();
    void actionLookup();
};

void TestActionCatalog::groups()
{
    ActionCatalog catalog;
    // Six groups are expected. The entries below are read with value(), which gives a
    // default-constructed entry for a missing key instead of failing, so this size check is what
    // pins the count.
    QCOMPARE(catalog.groups().size(), 6);
    QCOMPARE(catalog.groups().value(1).id, QString("001"));
    QCOMPARE(catalog.groups().value(5).text, QString("添加功能"));
    QCOMPARE(catalog.groups().value(5).flag, 1);
    QCOMPARE(catalog.groups().value(6).flag, 0);
    QCOMPARE(catalog.groups().value(3).icon, QString(":/res/list/003.png"));
    QCOMPARE(catalog.groups().value(3).selectedIcon, QString(":/res/list/s003.png"));
    // A new catalog has no current group and reports -1; resetCurrentGroup returns to that same
    // state after setCurrentGroup.
    QCOMPARE(catalog.currentGroup(), -1);
    catalog.setCurrentGroup(4);
    QVERIFY(catalog.isCurrentGroup(4));
    catalog.resetCurrentGroup();
    QCOMPARE(catalog.currentGroup(), -1);
    // Twenty-four actions: "017" was never one.
    QCOMPARE(catalog.actions().size(), 24);
    QVERIFY(!catalog.action("017"));
}

void TestActionCatalog::actionsOfVariant_data()
{
    // Each row pairs a group and a variant with the button texts in the order shown. Group 5
    // variant 0 is the picture page and variant 1 the video page; the two differ only in the sixth
    // entry.
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("canvas") << 1 << 0 << QStringList{"画布大小", "背景色", "背景图"};
    QTest::newRow("model import") << 2 << 0 << QStringList{"替换模型"};
    QTest::newRow("picture page") << 5 << 0
                                  << QStringList{"添加文字", "字体设置", "文字颜色", "背景色",
                                                 "背景图",   "主题图片", "配置音频", "控制按钮"};
    QTest::newRow("video page") << 5 << 1
                                << QStringList{"添加文字", "字体设置", "文字颜色", "背景色",
                                               "背景图",   "主题视频", "配置音频", "控制按钮"};
    QTest::newRow("layout") << 6 << 0 << QStringList{"左对齐",   "右对齐",   "上对齐", "下对齐",
                                                     "水平居中", "垂直居中", "等大小", "等间距"};
    // A variant the group does not have, or no group at all: nothing.
    QTest::newRow("missing variant") << 1 << 1 << QStringList{};
    // A negative variant, a current group of -1 and a group number the catalog lacks are all
    // expected to give an empty map.
    QTest::newRow("negative variant") << 1 << -1 << QStringList{};
    QTest::newRow("no current group") << -1 << 0 << QStringList{};
    QTest::newRow("unknown group") << 9 << 0 << QStringList{};
}

void TestActionCatalog::actionsOfVariant()
{
    QFETCH(int, group);
    QFETCH(int, variant);
    QFETCH(QStringList, texts);
    ActionCatalog catalog;
    // The row's group is set even when it is -1 or 9, so actionsOf must cope with no group and
    // with an unknown one.
    catalog.setCurrentGroup(group);
    const QMap<int, CatalogAction *> shown = catalog.actionsOf(variant);
    QStringList got;
    // Keys must run 1, 2, 3 with no gaps, so a key is the button's place in the group. For
    // example, the canvas row must give keys 1 to 3 for 画布大小, 背景色 and 背景图.
    int expectedKey = 1;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        QCOMPARE(it.key(), expectedKey++);
        got << it.value()->text;
    }
    QCOMPARE(got, texts);
}

void TestActionCatalog::actionLookup()
{
    ActionCatalog catalog;
    CatalogAction *zoom = catalog.action("004");
    QVERIFY(zoom);
    QCOMPARE(zoom->text, QString("放大(W)"));
    // The icon path carries the same id as the action.
    QCOMPARE(zoom->icon, QString(":/res/action/icon-004"));
    QCOMPARE(zoom->reserved, 0);
    // autoRepeats is static and answers from the id alone: true for 004 to 007, and false for the
    // other ids sampled here.
    for (const char *id : {"004", "005", "006", "007"})
        QVERIFY(ActionCatalog::autoRepeats(id));
    for (const char *id : {"001", "008", "018"})
        QVERIFY(!ActionCatalog::autoRepeats(id));
}

// QTEST_MAIN supplies main: it creates the application object and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestActionCatalog)
#include "tst_actioncatalog.moc"
