/*
 * Qt Test cases that each build their own MainWindow, wait until it is exposed, and check it
 * through its accessors. They cover the title-bar buttons and their enabled state, the action
 * panel that showGroupActions fills, button highlighting, maximise and restore, a close from
 * outside that becomes the terminated signal, and pixel colours in grabbed frames. No state passes
 * between cases. The style sheet set in main is what gives the grabbed frames their colours.
 */
#include "creator/mainwindow.h"
#include "creator/masterlistview.h"
#include "scheme/appearscheme.h"
#include "pages/lumoraapplication.h"

#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

// The designer's window frame: start-up state, the action panel following the navigation
// groups, highlighting, keys, the recent menu and an outside close.
class TestCreatorWindow : public QObject
{
    Q_OBJECT
private slots:
    void startsMaximisedWithoutProject();
    void groupsSwitchActionPanel();
    void actionClickHighlightsItsButton();
    void maximiseAndRestore();
    void outsideCloseEndsTheWindow();
    void drewItsFrame();
    void drewDesignerWithPanels();
};

// Returns the texts of the tool buttons in the action panel's layout, in layout order. Items that
// are not QToolButtons are skipped, and only buttons visible relative to the window count.
static QStringList shownActionTexts(MainWindow &w)
{
    QStringList texts;
    QLayout *layout = w.actionPanel()->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto *button = qobject_cast<QToolButton *>(layout->itemAt(i)->widget()))
            if (button->isVisibleTo(&w))
                texts << button->text();
    return texts;
}

void TestCreatorWindow::startsMaximisedWithoutProject()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.objectName(), QString("MainWindow"));
    QCOMPARE(w.windowTitle(), QString("Lumora设计器"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    // QTRY_VERIFY polls until timeout, because the maximised state can arrive after the window is
    // first exposed.
    QTRY_VERIFY(w.windowState() & Qt::WindowMaximized);
    QVERIFY(!w.isProjectOpen());
    QVERIFY(!w.isModified());
    QVERIFY(w.scheme());
    QCOMPARE(w.designStack()->currentIndex(), 0);
    QVERIFY(shownActionTexts(w).isEmpty());
    QStringList titles;
    for (QToolButton *b : w.titleBar()->findChildren<QToolButton *>())
        titles << b->text() + (b->isEnabled() ? "+" : "-");
    QCOMPARE(titles, (QStringList{"新建+", "打开+", "最近使用+", "保存-", "预览-", "生成作品-",
                                  "撤销-", "重做-"}));
    auto *recent = w.titleBar()->findChild<QToolButton *>("recent");
    QVERIFY(recent);
    QCOMPARE(recent->menu(), w.recentFilesMenu());
    // The recent menu holds exactly RecentFileCount actions from the start, and every one of them
    // stays hidden until there are entries.
    QCOMPARE(w.recentFilesMenu()->actions().size(), MainWindow::RecentFileCount);
    for (QAction *a : w.recentFilesMenu()->actions())
        QVERIFY(!a->isVisible());
}

void TestCreatorWindow::groupsSwitchActionPanel()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Group 5, variant 0 shows eight buttons. Variant 1 replaces only the sixth button and keeps
    // the count at eight.
    w.showGroupActions(5, 0);
    QCOMPARE(shownActionTexts(w), (QStringList{"添加文字", "字体设置", "文字颜色", "背景色",
                                               "背景图", "主题图片", "配置音频", "控制按钮"}));
    w.showGroupActions(5, 1);
    QCOMPARE(shownActionTexts(w).at(5), QString("主题视频"));
    QCOMPARE(shownActionTexts(w).size(), 8);
    w.showGroupActions(3, 0);
    QCOMPARE(shownActionTexts(w).size(), 9);
    QVERIFY(w.catalog().isCurrentGroup(3));
    // Hidden buttons of the previous group are gone from the panel, not just covered.
    for (QToolButton *b : w.actionPanel()->findChildren<QToolButton *>())
        if (b->text() == "主题视频")
            QVERIFY(!b->isVisibleTo(&w));
    // A variant the group lacks empties the panel.
    w.showGroupActions(1, 1);
    QVERIFY(shownActionTexts(w).isEmpty());
    // A layout count of 0 shows that the buttons were taken out of the layout, not merely hidden.
    QCOMPARE(w.actionPanel()->layout()->count(), 0);
}

void TestCreatorWindow::actionClickHighlightsItsButton()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showGroupActions(6, 0);
    // Actions are looked up by key, and their button field is the widget the user clicks.
    QToolButton *left = w.catalog().action("018")->button;
    QToolButton *right = w.catalog().action("019")->button;
    QTest::mouseClick(left, Qt::LeftButton);
    QCOMPARE(w.highlightedAction(), left);
    // The highlight is a style sheet carrying a second image. Clicking another button empties the
    // first one's style sheet, so at most one button is highlighted.
    QVERIFY(left->styleSheet().contains(":/res/action/01-2.png"));
    QTest::mouseClick(right, Qt::LeftButton);
    QCOMPARE(w.highlightedAction(), right);
    QVERIFY(left->styleSheet().isEmpty());
    // Passing nullptr clears the highlight and the highlighted button's style sheet.
    w.highlightAction(nullptr);
    QVERIFY(!w.highlightedAction());
    QVERIFY(right->styleSheet().isEmpty());
    // Zoom and rotation repeat while held.
    QToolButton *zoom = w.catalog().action("004")->button;
    QVERIFY(zoom->autoRepeat());
    QCOMPARE(zoom->autoRepeatDelay(), 200);
    QCOMPARE(zoom->autoRepeatInterval(), 20);
}

void TestCreatorWindow::maximiseAndRestore()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *max = w.titleBar()->findChild<QPushButton *>("window-max-button");
    QTRY_VERIFY(w.windowState() & Qt::WindowMaximized);
    QCOMPARE(max->toolTip(), QString("还原"));
    // When maximised the frame has no margins. Once restored it gets a 1-pixel border on each
    // side.
    QCOMPARE(w.centralWidget()->layout()->contentsMargins(), QMargins());
    // Maximised to the screen's free area even with no window manager to do it.
    QTRY_COMPARE(w.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QTest::mouseClick(max, Qt::LeftButton);
    QTRY_VERIFY(!(w.windowState() & Qt::WindowMaximized));
    // Restoring leaves the window at 960 by 600.
    QTRY_COMPARE(w.size(), QSize(960, 600));
    QCOMPARE(max->toolTip(), QString("最大化"));
    QCOMPARE(w.centralWidget()->layout()->contentsMargins(), QMargins(1, 1, 1, 1));
    QCOMPARE(w.titleBar()->findChild<QPushButton *>("window-min-button")->toolTip(),
             QString("最小化"));
    QCOMPARE(w.titleBar()->findChild<QPushButton *>("window-close-button")->toolTip(),
             QString("关闭"));
}

void TestCreatorWindow::outsideCloseEndsTheWindow()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy terminated(&w, &FramelessMainWindow::terminated);
    // The system's close is turned into terminated, whose queued handler ends the window.
    QVERIFY(!w.close());
    QCOMPARE(terminated.count(), 1);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!w.closeGuard());
}

void TestCreatorWindow::drewItsFrame()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(w.windowState() & Qt::WindowMaximized);
    const QImage shot = w.grab().toImage();
    // Title bar and navigation column in their colours, not a blank window.
    const QColor title =
        shot.pixelColor(w.titleBar()->mapTo(&w, QPoint(w.titleBar()->width() / 2, 5)));
    const QWidget *navigation = w.findChild<QWidget *>("navigationWidget");
    const QColor column = shot.pixelColor(
        navigation->mapTo(&w, QPoint(navigation->width() / 2, navigation->height() - 10)));
    // Both samples must be dark. The column's blue must also lie within 12 of 0x23, which means
    // between 24 and 46.
    const bool ok = title.red() < 40 && title.blue() < 60 && column.red() < 40 &&
                    qAbs(column.blue() - 0x23) < 12;
    if (!ok)
        shot.save(QDir::currentPath() + "/tst_creator_window-frame.png");
    QVERIFY2(ok, qPrintable(title.name() + " " + column.name()));
}

void TestCreatorWindow::drewDesignerWithPanels()
{
    MainWindow w;
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(w.windowState() & Qt::WindowMaximized);
    w.startNewProject(1280, 720, 16, 9);
    RenderPage *record = w.scheme()->createPage(RenderPageKind::ImageText, QStringLiteral("图文"));
    // Builds the page under key 5. Selecting that key in the master list is what makes group 5 the
    // current catalog group.
    QWidget *container = w.buildNewPage(record, 5);
    QVERIFY(container);
    w.masterList()->selectKey(5);
    QVERIFY(w.catalog().isCurrentGroup(5));
    QWidget *page = w.currentDesignPage();
    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("designMedia"));
    QPixmap red(200, 120);
    red.fill(Qt::red);
    picture->setPixmap(red);
    // The red 200 by 120 picture sits at (500, 300), so its centre is (600, 360), the point
    // sampled below.
    picture->setGeometry(500, 300, 200, 120);
    picture->show();
    w.addTextBox(page, QRect(100, 100, 300, 60), QColor(0, 0, 0, 200), QFont(),
                 QStringLiteral("标题文字"));
    // Gives pending layout and paint events time to run before the grab.
    QTest::qWait(100);
    const QImage shot = w.grab().toImage();

    const auto at = [&](const QWidget *widget, QPoint point) {
        return shot.pixelColor(widget->mapTo(&w, point));
    };
    // Two colours count as equal when every channel differs by less than 16.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) < 16 && qAbs(a.green() - b.green()) < 16 &&
               qAbs(a.blue() - b.blue()) < 16;
    };
    // The selected group's bar in the navigation column.
    const QRect row = w.masterList()->visualRect(w.masterList()->currentIndex());
    // Samples one pixel inside the left edge of the selected row, at its vertical centre, where
    // the blue bar is expected.
    const QColor bar = at(w.masterList()->viewport(), QPoint(row.left() + 1, row.center().y()));
    // The page on its white canvas colour, the picture and the text box on it.
    const QColor background = at(page, QPoint(1000, 600));
    const QColor shownPicture = at(page, QPoint(600, 360));
    QStringList actions;
    for (QToolButton *b : w.actionPanel()->findChildren<QToolButton *>())
        if (b->isVisibleTo(&w))
            actions << b->text();
    const bool ok = near(bar, QColor(0, 107, 242)) && near(background, Qt::white) &&
                    near(shownPicture, Qt::red) && actions.size() == 8 &&
                    w.designPagesWidget()->tabText(0) == QStringLiteral("图文 *");
    if (!ok)
        shot.save(QDir::currentPath() + "/tst_creator_window-designer.png");
    const QString seen = QStringList{bar.name(), background.name(), shownPicture.name(),
                                     actions.join(','), w.designPagesWidget()->tabText(0)}
                             .join(' ');
    QVERIFY2(ok, qPrintable(seen));
    // Setting this variable keeps the screenshot even when the test passes.
    if (qEnvironmentVariableIsSet("LUMORA_KEEP_SHOTS"))
        shot.save(QDir::currentPath() + "/tst_creator_window-designer.png");
    // Closes the project before the window is destroyed.
    w.closeProject();
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The look comes from the style sheet both programs load at start-up.
    app.setStyleSheet(LumoraApplication::styleSheetText());
    TestCreatorWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_creator_window.moc"
