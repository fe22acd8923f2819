#include "creator/actioncatalog.h"
#include "creator/masterlistview.h"
#include "creator/masterrowlayout.h"

#include <QFontInfo>
#include <QHoverEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <utility>

// The designer's navigation list: where a row draws its parts, and the list itself filled
// from the real catalogue: selection by row and key, the wheel, the scroll handle, and what a
// selected, hovered or picture-less row looks like on screen.
class TestMasterListView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rowLayout_data();
    void rowLayout();
    void fillsOneRowPerGroup();
    void selectsByRowAndKey();
    void wheelScrollsOneRowPerNotch_data();
    void wheelScrollsOneRowPerNotch();
    void scrollHandleFollowsPointer();
    void selectedRowShowsBar();
    void selectedLook_data();
    void selectedLook();
    void hoveredRowShowsBackdrop();
    void missingPictureLeavesTextAtTop();
    void labelFont();
};

namespace {

const QColor ColumnColor(0x15, 0x14, 0x23);
const QColor BarColor(0, 107, 242);

// The list as the window holds it: in a dark navigation column of width 120.
struct NavigationColumn
{
    explicit NavigationColumn(int height, const QMap<int, NavigationGroup> &groups)
    {
        column.setObjectName(QStringLiteral("navigationWidget"));
        column.setAttribute(Qt::WA_StyledBackground);
        column.setStyleSheet(QStringLiteral("QWidget#navigationWidget{background-color:#151423;}"));
        column.setFixedSize(120, height);
        auto *layout = new QVBoxLayout(&column);
        layout->setContentsMargins(0, 0, 0, 0);
        list = new MasterListView(&column);
        layout->addWidget(list);
        list->setGroups(groups);
        column.move(0, 0);
        column.show();
    }

    bool exposed() { return QTest::qWaitForWindowExposed(&column); }

    // What the column shows, in viewport coordinates.
    QImage viewportImage()
    {
        const QImage whole = column.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = list->viewport()->mapTo(&column, QPoint(0, 0));
        return whole.copy(QRect(origin, list->viewport()->size()));
    }

    QRect rowRect(int row) const { return list->visualRect(list->model()->index(row, 0)); }

    QWidget column;
    MasterListView *list = nullptr;
};

int colorDistance(QRgb a, const QColor &b)
{
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue());
}

// Keeps the picture a check looks at beside the test output when the check fails, also when
// the failing check returns early.
struct KeepOnFailure
{
    const QImage &image;
    const char *name;
    ~KeepOnFailure()
    {
        if (QTest::currentTestFailed())
            image.save(QDir::current().filePath(
                QStringLiteral("tst_masterlistview-%1.png").arg(QLatin1String(name))));
    }
};

// The brightest pixel (by the sum of its channels) inside rect.
QRgb brightestPixel(const QImage &image, const QRect &rect)
{
    QRgb best = qRgb(0, 0, 0);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) + qGreen(p) + qBlue(p) > qRed(best) + qGreen(best) + qBlue(best))
                best = p;
        }
    return best;
}

// Mean channel difference between rect of image and a picture drawn on the column colour.
double differenceFromPicture(const QImage &image, const QRect &rect, const QPixmap &picture)
{
    QImage expected(rect.size(), QImage::Format_RGB32);
    expected.fill(ColumnColor);
    QPainter(&expected).drawPixmap(0, 0, picture);
    double sum = 0;
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            sum += colorDistance(image.pixel(rect.x() + x, rect.y() + y),
                                 QColor(expected.pixel(x, y)));
    return sum / (3.0 * rect.width() * rect.height());
}

// The first scan line inside rect holding a pixel clearly off the column colour, or -1.
int firstInkLine(const QImage &image, const QRect &rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (colorDistance(image.pixel(x, y), ColumnColor) > 60)
                return y;
    return -1;
}

// True when the target kept the event, so that it would not travel on to the window.
bool sendWheel(QWidget *target, int delta)
{
    const QPointF pos(target->width() / 2, target->height() / 2);
    QWheelEvent event(pos, target->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    event.ignore();
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

} // namespace

void TestMasterListView::initTestCase()
{
    // Keep the real pointer off the test windows so that only the events sent here hover.
    QCursor::setPos(1900, 1060);
}

void TestMasterListView::rowLayout_data()
{
    QTest::addColumn<QRect>("row");
    QTest::addColumn<QSize>("icon");
    QTest::addColumn<int>("textPixels");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QRect>("bar");
    QTest::addColumn<QRect>("hoverRect");
    QTest::addColumn<QRect>("iconRect");
    QTest::addColumn<QRect>("textRect");

    // A 125 px row: the bar starts 33 px down and is 61 px high; icon, 8 px and a 16 px line
    // are centred as one block: (125 - 16 - 32 - 8) / 2 = 34.
    QTest::newRow("selected first row")
        << QRect(0, 0, 120, 125) << QSize(32, 32) << 16 << true << false << QRect(0, 33, 3, 61)
        << QRect() << QRect(43, 34, 32, 32) << QRect(QPoint(0, 74), QPoint(119, 132));
    QTest::newRow("selected third row")
        << QRect(0, 250, 120, 125) << QSize(32, 32) << 16 << true << false << QRect(0, 283, 3, 61)
        << QRect() << QRect(43, 284, 32, 32) << QRect(QPoint(0, 324), QPoint(119, 382));
    QTest::newRow("hovered") << QRect(0, 125, 120, 125) << QSize(32, 32) << 16 << false << true
                             << QRect() << QRect(4, 129, 112, 119) << QRect(43, 159, 32, 32)
                             << QRect(QPoint(0, 199), QPoint(119, 257));
    QTest::newRow("selected wins over hover")
        << QRect(0, 0, 120, 125) << QSize(32, 32) << 16 << true << true << QRect(0, 33, 3, 61)
        << QRect() << QRect(43, 34, 32, 32) << QRect(QPoint(0, 74), QPoint(119, 132));
    QTest::newRow("plain") << QRect(0, 0, 120, 125) << QSize(32, 32) << 16 << false << false
                           << QRect() << QRect() << QRect(43, 34, 32, 32)
                           << QRect(QPoint(0, 74), QPoint(119, 132));
    // An 11 pt label is 15 px high at 96 dpi: the block moves down by one pixel.
    QTest::newRow("15 px label") << QRect(0, 0, 120, 125) << QSize(32, 32) << 15 << false << false
                                 << QRect() << QRect() << QRect(43, 35, 32, 32)
                                 << QRect(QPoint(0, 75), QPoint(119, 132));
    // Odd sizes in a row that does not start at the origin: centred on (10 + 129) / 2 = 69,
    // offset (125 - 16 - 31 - 8) / 2 = 35.
    QTest::newRow("odd icon, shifted row")
        << QRect(10, 20, 120, 125) << QSize(33, 31) << 16 << false << false << QRect() << QRect()
        << QRect(53, 55, 33, 31) << QRect(QPoint(10, 94), QPoint(129, 152));
    QTest::newRow("no icon") << QRect(0, 0, 120, 125) << QSize() << 16 << true << false
                             << QRect(0, 33, 3, 61) << QRect() << QRect()
                             << QRect(QPoint(0, 8), QPoint(119, 132));
    QTest::newRow("no icon, lower row")
        << QRect(0, 125, 120, 125) << QSize(0, 0) << 16 << false << false << QRect() << QRect()
        << QRect() << QRect(QPoint(0, 133), QPoint(119, 257));
    // A row too short for the bar gets an empty one rather than a negative height.
    QTest::newRow("tiny row") << QRect(0, 0, 120, 6) << QSize() << 16 << true << false
                              << QRect(0, 9, 3, 0) << QRect() << QRect()
                              << QRect(QPoint(0, 8), QPoint(119, 13));
}

void TestMasterListView::rowLayout()
{
    QFETCH(QRect, row);
    QFETCH(QSize, icon);
    QFETCH(int, textPixels);
    QFETCH(bool, selected);
    QFETCH(bool, hovered);
    const MasterRowLayout layout = masterRowLayout(row, icon, textPixels, selected, hovered);
    QTEST(layout.bar, "bar");
    QTEST(layout.hoverRect, "hoverRect");
    QTEST(layout.iconRect, "iconRect");
    QTEST(layout.textRect, "textRect");
}

void TestMasterListView::fillsOneRowPerGroup()
{
    const ActionCatalog catalog;
    MasterListView list;
    list.setGroups(catalog);
    QAbstractItemModel *model = list.model();
    QCOMPARE(model, static_cast<QAbstractItemModel *>(list.listModel()));
    QCOMPARE(model->rowCount(), 6);
    const QStringList texts{"画布设置", "模型导入", "模型编辑", "文字编辑", "添加功能", "页面布局"};
    for (int row = 0; row < 6; ++row) {
        const QModelIndex index = model->index(row, 0);
        QCOMPARE(index.data().toString(), texts.at(row));
        QCOMPARE(list.keyOf(index), row + 1);
        const auto item = index.data(256).value<MasterListItem>();
        QCOMPARE(item.key, row + 1);
        QCOMPARE(item.text, texts.at(row));
        QCOMPARE(item.flag, row + 1 == 5 ? 1 : 0);
        QCOMPARE(item.icon.size(), QSize(32, 32));
        QCOMPARE(item.selectedIcon.size(), QSize(32, 32));
        QCOMPARE(list.itemDelegate()->sizeHint(QStyleOptionViewItem(), index), QSize(50, 125));
    }
    QCOMPARE(list.focusPolicy(), Qt::NoFocus);
    QCOMPARE(list.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(list.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Filling again replaces the rows; clearing removes them.
    list.setGroups(catalog);
    QCOMPARE(model->rowCount(), 6);
    list.clear();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(list.keyOf(model->index(0, 0)), -1);
}

void TestMasterListView::selectsByRowAndKey()
{
    NavigationColumn nav(750, ActionCatalog().groups());
    QVERIFY(nav.exposed());
    MasterListView *list = nav.list;
    QSignalSpy changed(list->selectionModel(), &QItemSelectionModel::selectionChanged);
    QCOMPARE(list->keyOf(list->currentIndex()), -1);
    QCOMPARE(list->keyOf(QModelIndex()), -1);

    list->selectKey(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list->currentIndex().row(), 2);
    QCOMPARE(list->keyOf(list->currentIndex()), 3);
    QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{list->currentIndex()});

    list->setCurrentRow(0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(list->keyOf(list->currentIndex()), 1);
    QCOMPARE(list->selectionModel()->selectedIndexes().size(), 1);

    // Rows and keys the list does not have change nothing.
    list->setCurrentRow(6);
    list->setCurrentRow(-1);
    list->selectKey(7);
    list->selectKey(-1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(list->keyOf(list->currentIndex()), 1);

    // A click selects like the window's calls do.
    QSignalSpy clicked(list, &QAbstractItemView::clicked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, nav.rowRect(3).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(list->keyOf(list->currentIndex()), 4);
    QCOMPARE(list->selectionModel()->selectedIndexes(), QModelIndexList{list->currentIndex()});

    list->selectKey(6);
    QCOMPARE(list->currentIndex().row(), 5);
    list->clear();
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(list->keyOf(list->currentIndex()), -1);
    QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());

    // Filled again, the rows select as before.
    list->setGroups(ActionCatalog());
    list->selectKey(5);
    QCOMPARE(list->keyOf(list->currentIndex()), 5);
}

void TestMasterListView::wheelScrollsOneRowPerNotch_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("value");

    // 250 px show two of the six rows: the bar runs from 0 to 4.
    QTest::newRow("one notch towards the user") << 250 << QList<int>{-120} << 1;
    QTest::newRow("one notch away at the top") << 250 << QList<int>{120} << 0;
    QTest::newRow("down twice, up once") << 250 << QList<int>{-120, -120, 120} << 1;
    QTest::newRow("three notches in one event") << 250 << QList<int>{-360} << 3;
    QTest::newRow("past the end") << 250 << QList<int>{-360, -360} << 4;
    QTest::newRow("half notches add up") << 250 << QList<int>{-60, -60} << 1;
    QTest::newRow("half a notch alone") << 250 << QList<int>{-60} << 0;
    QTest::newRow("fine steps") << 250 << QList<int>{-15, -15, -15, -15, -15, -15, -15, -15, -15}
                                << 1;
    QTest::newRow("a turn back cancels") << 250 << QList<int>{-60, 60, -60} << 0;
    QTest::newRow("horizontal only") << 250 << QList<int>{0} << 0;
    // All six rows fit: nothing to scroll, but the wheel still stops here.
    QTest::newRow("nothing to scroll") << 750 << QList<int>{-120} << 0;
}

void TestMasterListView::wheelScrollsOneRowPerNotch()
{
    QFETCH(int, height);
    QFETCH(QList<int>, deltas);
    QFETCH(int, value);

    QWidget parent;
    parent.setFixedSize(120, height);
    auto *layout = new QVBoxLayout(&parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new MasterListView(&parent);
    layout->addWidget(list);
    list->setGroups(ActionCatalog());
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QScrollBar *bar = list->verticalScrollBar();
    if (height == 250)
        QTRY_COMPARE(bar->maximum(), 4);
    else
        QCOMPARE(bar->maximum(), 0);

    for (int delta : deltas)
        QVERIFY(sendWheel(list->viewport(), delta));
    QCOMPARE(bar->value(), value);
}

void TestMasterListView::scrollHandleFollowsPointer()
{
    NavigationColumn nav(250, ActionCatalog().groups());
    QVERIFY(nav.exposed());
    QScrollBar *bar = nav.list->verticalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->width(), 8);
    QVERIFY(bar->maximum() > 0);

    // At the top the handle fills the upper part of the bar, the groove the rest.
    const QPoint handle(bar->width() / 2, 15);
    const QPoint groove(bar->width() / 2, bar->height() - 10);
    auto sample = [&] {
        const QImage image = nav.column.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = bar->mapTo(&nav.column, QPoint(0, 0));
        return std::make_pair(image.pixel(origin + handle), image.pixel(origin + groove));
    };
    auto brightness = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); };

    const auto [hiddenHandle, hiddenGroove] = sample();
    QCOMPARE(hiddenHandle, hiddenGroove);
    QVERIFY(colorDistance(hiddenGroove, ColumnColor) < 6);

    // The real pointer: the bar's hover state needs the pointer to be over it for real.
    QCursor::setPos(nav.list->viewport()->mapToGlobal(nav.list->viewport()->rect().center()));
    // 10 % black over the column: a little darker, not gone.
    QTRY_VERIFY(brightness(sample().first) < brightness(hiddenGroove));
    const auto [shownHandle, shownGroove] = sample();
    QCOMPARE(shownGroove, hiddenGroove);
    QVERIFY2(brightness(shownHandle) > brightness(shownGroove) / 2,
             qPrintable(QColor(shownHandle).name()));

    QCursor::setPos(bar->mapToGlobal(handle));
    QTRY_VERIFY(brightness(sample().first) < brightness(shownHandle));
    QCOMPARE(sample().second, hiddenGroove);

    // Back on the rows the handle is lighter again; outside the list it is gone.
    QCursor::setPos(nav.list->viewport()->mapToGlobal(nav.list->viewport()->rect().center()));
    QTRY_COMPARE(sample().first, shownHandle);
    QCursor::setPos(1900, 1060);
    QTRY_COMPARE(sample().first, hiddenGroove);
}

void TestMasterListView::selectedRowShowsBar()
{
    NavigationColumn nav(750, ActionCatalog().groups());
    QVERIFY(nav.exposed());
    nav.list->setCurrentRow(1);
    const QImage image = nav.viewportImage();
    const KeepOnFailure keep{image, "bar"};
    const QRect selected = nav.rowRect(1);
    const QRect other = nav.rowRect(0);
    const int top = selected.top() + 33;
    QCOMPARE(selected.height(), 125);
    for (int x = 0; x < 3; ++x) {
        QVERIFY2(colorDistance(image.pixel(x, top), BarColor) < 12, qPrintable(QString::number(x)));
        QVERIFY(colorDistance(image.pixel(x, top + 60), BarColor) < 12);
    }
    // Exactly 3 px wide and 61 px high, and only on the selected row.
    QVERIFY(colorDistance(image.pixel(3, top + 30), ColumnColor) < 6);
    QVERIFY(colorDistance(image.pixel(1, top - 1), ColumnColor) < 6);
    QVERIFY(colorDistance(image.pixel(1, top + 61), ColumnColor) < 6);
    QVERIFY(colorDistance(image.pixel(1, other.top() + 60), ColumnColor) < 6);
}

void TestMasterListView::selectedLook_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("dropSelectedIcon");
    QTest::addColumn<bool>("selectedIconShown");
    QTest::addColumn<QColor>("textColor");

    const QColor bright(208, 208, 208);
    const QColor muted(137, 144, 176);
    QTest::newRow("selected model editing") << 3 << true << false << true << bright;
    QTest::newRow("unselected model editing") << 3 << false << false << false << muted;
    QTest::newRow("selected page functions") << 5 << true << false << false << muted;
    QTest::newRow("selected without selected icon") << 3 << true << true << false << bright;
}

void TestMasterListView::selectedLook()
{
    QFETCH(int, key);
    QFETCH(bool, selected);
    QFETCH(bool, dropSelectedIcon);
    QFETCH(bool, selectedIconShown);
    QFETCH(QColor, textColor);

    QMap<int, NavigationGroup> groups = ActionCatalog().groups();
    const QPixmap normalIcon(groups[key].icon);
    const QPixmap selectedIcon(groups[key].selectedIcon);
    if (dropSelectedIcon)
        groups[key].selectedIcon = QStringLiteral("/nonexistent/s%1.png").arg(key);
    NavigationColumn nav(750, groups);
    QVERIFY(nav.exposed());
    nav.list->selectKey(selected ? key : (key % 6) + 1);

    const QImage image = nav.viewportImage();
    const KeepOnFailure keep{image, "look"};
    const QRect row = nav.rowRect(key - 1);
    const MasterRowLayout layout = masterRowLayout(
        row, QSize(32, 32), QFontInfo(nav.list->labelFont()).pixelSize(), selected, false);
    const double toSelected = differenceFromPicture(image, layout.iconRect, selectedIcon);
    const double toNormal = differenceFromPicture(image, layout.iconRect, normalIcon);
    QVERIFY2(qMin(toSelected, toNormal) < 4,
             qPrintable(QStringLiteral("%1 %2").arg(toSelected).arg(toNormal)));
    QCOMPARE(toSelected < toNormal, selectedIconShown);

    // The label's strongest pixels carry its colour; the two colours differ most in blue.
    const QRect textArea(row.left(), layout.textRect.top(), row.width(), 24);
    const QRgb ink = brightestPixel(image, textArea);
    QVERIFY2(colorDistance(ink, textColor) < 30, qPrintable(QColor(ink).name()));
}

void TestMasterListView::hoveredRowShowsBackdrop()
{
    NavigationColumn nav(750, ActionCatalog().groups());
    QVERIFY(nav.exposed());
    nav.list->setCurrentRow(0);
    const QRect hoveredRow = nav.rowRect(2);
    const QPoint inside = hoveredRow.topLeft() + QPoint(20, 10);
    QHoverEvent enter(QEvent::HoverEnter, inside, QPoint(-1, -1));
    QApplication::sendEvent(nav.list->viewport(), &enter);
    QHoverEvent move(QEvent::HoverMove, inside, inside);
    QApplication::sendEvent(nav.list->viewport(), &move);

    const QImage image = nav.viewportImage();
    const KeepOnFailure keep{image, "hover"};
    // (64, 65, 66) at alpha 100 over the column colour.
    const QColor backdrop(21 + (64 - 21) * 100 / 255, 20 + (65 - 20) * 100 / 255,
                          35 + (66 - 35) * 100 / 255);
    QVERIFY2(colorDistance(image.pixel(inside), backdrop) < 8,
             qPrintable(QColor(image.pixel(inside)).name()));
    // The backdrop keeps 4 px off the sides and the top; other rows and the selected one
    // have none.
    QVERIFY(colorDistance(image.pixel(hoveredRow.left() + 60, hoveredRow.top() + 2), ColumnColor) <
            6);
    QVERIFY(colorDistance(image.pixel(hoveredRow.left() + 1, hoveredRow.center().y()),
                          ColumnColor) < 6);
    QVERIFY(colorDistance(image.pixel(nav.rowRect(1).topLeft() + QPoint(20, 10)), ColumnColor) < 6);
    QVERIFY(colorDistance(image.pixel(nav.rowRect(0).topLeft() + QPoint(20, 10)), ColumnColor) < 6);
}

void TestMasterListView::missingPictureLeavesTextAtTop()
{
    QMap<int, NavigationGroup> groups = ActionCatalog().groups();
    groups[1].icon = QStringLiteral("/nonexistent/001.png");
    groups[1].selectedIcon = QStringLiteral("/nonexistent/s001.png");
    NavigationColumn nav(750, groups);
    QVERIFY(nav.exposed());
    const auto item = nav.list->model()->index(0, 0).data(256).value<MasterListItem>();
    QVERIFY(item.icon.isNull());
    QVERIFY(item.selectedIcon.isNull());
    QVERIFY(!nav.list->model()->index(1, 0).data(256).value<MasterListItem>().icon.isNull());

    nav.list->setCurrentRow(0);
    const QImage image = nav.viewportImage();
    const KeepOnFailure keep{image, "no-icon"};
    // Right of the bar: nothing above y1 + 8, the label's ink within its first line.
    const QRect row = nav.rowRect(0).adjusted(4, 0, 0, 0);
    const int ascent = QFontMetrics(nav.list->labelFont()).ascent();
    const int ink = firstInkLine(image, row);
    QVERIFY2(ink >= row.top() + 8 && ink <= row.top() + 8 + ascent,
             qPrintable(QString::number(ink)));
    // With its picture, the second row's label starts below the icon.
    const int pictured = firstInkLine(image, nav.rowRect(1)) - nav.rowRect(1).top();
    QVERIFY2(pictured > 30, qPrintable(QString::number(pictured)));
}

void TestMasterListView::labelFont()
{
    NavigationColumn nav(750, ActionCatalog().groups());
    QVERIFY(nav.exposed());
    MasterListView *list = nav.list;
    QCOMPARE(list->labelFont().pixelSize(), 16);
    QCOMPARE(list->labelFont().family(), QApplication::font().family());

    // The window's font is given in points, as the window sets it.
    const QFont windowFont(QStringLiteral("Microsoft YaHei"), 11);
    list->setFont(windowFont);
    QCOMPARE(list->labelFont(), windowFont);
    const int pixels = QFontInfo(windowFont).pixelSize();
    QVERIFY(pixels > 8);

    // Icon and label are centred for the height the label really takes.
    const QImage image = nav.viewportImage();
    const KeepOnFailure keep{image, "font"};
    const QRect row = nav.rowRect(1);
    const MasterRowLayout layout = masterRowLayout(row, QSize(32, 32), pixels, false, false);
    const QPixmap icon(ActionCatalog().groups().value(2).icon);
    const double difference = differenceFromPicture(image, layout.iconRect, icon);
    QVERIFY2(difference < 4, qPrintable(QString::number(difference)));
}

QTEST_MAIN(TestMasterListView)
#include "tst_masterlistview.moc"
