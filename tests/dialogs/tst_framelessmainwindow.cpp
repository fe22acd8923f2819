#include "dialogs/framelessmainwindow.h"

#include <QCloseEvent>
#include <QSignalSpy>
#include <QtTest>

// The main-window frame both programs share: edge rules, dragging by the title bar, and the
// close guard.
class TestFramelessMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void edges_data();
    void edges();
    void dragRule();
    void dragsByTitleBarOnly();
    void closeGuard();
};

void TestFramelessMainWindow::edges_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("edge");
    QTest::newRow("inside") << QPoint(200, 150) << int(ResizeEdge::None);
    QTest::newRow("right edge") << QPoint(398, 150) << int(ResizeEdge::Right);
    QTest::newRow("just left of it") << QPoint(397, 150) << int(ResizeEdge::None);
    QTest::newRow("bottom edge") << QPoint(200, 299) << int(ResizeEdge::Bottom);
    QTest::newRow("corner") << QPoint(399, 298) << int(ResizeEdge::BottomRight);
    // The left and top edges never resize: the title bar is there.
    QTest::newRow("left edge") << QPoint(0, 150) << int(ResizeEdge::None);
    QTest::newRow("top edge") << QPoint(200, 0) << int(ResizeEdge::None);
}

void TestFramelessMainWindow::edges()
{
    QFETCH(QPoint, pos);
    QFETCH(int, edge);
    QCOMPARE(int(resizeEdgeAt(QSize(400, 300), pos)), edge);
}

void TestFramelessMainWindow::dragRule()
{
    WindowDrag drag;
    // Outside the title area: no drag.
    QVERIFY(!drag.press(QPoint(150, 250), QPoint(100, 100), QRect(0, 0, 300, 40)));
    QVERIFY(!drag.isDragging());
    // Inside: the window keeps the grabbed point under the pointer.
    QVERIFY(drag.press(QPoint(150, 110), QPoint(100, 100), QRect(0, 0, 300, 40)));
    QCOMPARE(drag.frameTopLeftFor(QPoint(400, 300)), QPoint(350, 290));
    drag.release();
    QVERIFY(!drag.isDragging());
}

void TestFramelessMainWindow::dragsByTitleBarOnly()
{
    FramelessMainWindow w;
    auto *central = new QWidget(&w);
    auto *bar = new QWidget(central);
    bar->setGeometry(0, 0, 400, 40);
    w.setCentralWidget(central);
    w.setTitleBar(bar);
    w.setGeometry(100, 100, 400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint start = w.pos();
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    QVERIFY(w.isDragging());
    QMouseEvent move(QEvent::MouseMove, QPoint(80, 45), w.mapToGlobal(QPoint(80, 45)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    QTRY_COMPARE(w.pos(), start + QPoint(30, 25));
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(80, 45));
    QVERIFY(!w.isDragging());
    // A press below the title bar does not drag.
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 150));
    QVERIFY(!w.isDragging());
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(50, 150));
}

void TestFramelessMainWindow::closeGuard()
{
    FramelessMainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy terminated(&w, &FramelessMainWindow::terminated);
    w.setCloseGuard(true);
    // A close from outside: the window stays and says so instead.
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(terminated.count(), 1);
    w.setCloseGuard(false);
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(terminated.count(), 1);
}

QTEST_MAIN(TestFramelessMainWindow)
#include "tst_framelessmainwindow.moc"
