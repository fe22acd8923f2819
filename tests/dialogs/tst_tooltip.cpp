#include "dialogs/tooltip.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

class TestTooltip : public QObject
{
    Q_OBJECT
private slots:
    void tipPosition_data();
    void tipPosition();
    void showsBelowThePoint();
    void secondTipRestartsTheTime();
    void fitsEachText();
};

void TestTooltip::tipPosition_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("expected");

    const QRect screen(0, 0, 1920, 1080);
    const QSize tip(120, 22);
    QTest::newRow("middle") << QPoint(500, 400) << tip << screen << QPoint(500, 415);
    QTest::newRow("top-left corner") << QPoint(0, 0) << tip << screen << QPoint(0, 15);
    QTest::newRow("exactly fits right") << QPoint(1800, 400) << tip << screen << QPoint(1800, 415);
    QTest::newRow("past right edge") << QPoint(1850, 400) << tip << screen << QPoint(1800, 415);
    QTest::newRow("exactly fits bottom") << QPoint(500, 1043) << tip << screen << QPoint(500, 1058);
    QTest::newRow("past bottom edge") << QPoint(500, 1075) << tip << screen << QPoint(500, 1058);
    QTest::newRow("second screen")
        << QPoint(1950, 100) << tip << QRect(1920, 0, 1280, 1024) << QPoint(1950, 115);
    QTest::newRow("unknown screen") << QPoint(5000, 5000) << tip << QRect() << QPoint(5000, 5015);
    QTest::newRow("tip wider than screen")
        << QPoint(10, 10) << QSize(300, 22) << QRect(0, 0, 200, 200) << QPoint(0, 25);
}

void TestTooltip::tipPosition()
{
    QFETCH(QPoint, point);
    QFETCH(QSize, size);
    QFETCH(QRect, screen);
    QFETCH(QPoint, expected);
    QCOMPARE(Tooltip::tipPosition(point, size, screen), expected);
}

void TestTooltip::showsBelowThePoint()
{
    Tooltip tip;
    tip.showTip(400, 300, QStringLiteral("位置:10 20 大小:100 45"), 3000);
    QVERIFY(QTest::qWaitForWindowExposed(&tip));
    QCOMPARE(tip.pos(), QPoint(400, 315));
    QCOMPARE(tip.windowHandle()->framePosition(), QPoint(400, 315));
    QCOMPARE(tip.text(), QStringLiteral("位置:10 20 大小:100 45"));
    QVERIFY(tip.windowFlags() & Qt::Tool);
    QVERIFY(tip.windowFlags() & Qt::FramelessWindowHint);
}

namespace {
// Notes when a widget hides, so a test learns the moment itself instead of finding out at its
// next look (which a busy machine may delay past any limit).
class HideClock : public QObject
{
public:
    explicit HideClock(const QElapsedTimer &clock) : m_clock(clock) {}
    qint64 hiddenAt = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && hiddenAt < 0)
            hiddenAt = m_clock.elapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};
} // namespace

void TestTooltip::secondTipRestartsTheTime()
{
    Tooltip tip;
    QElapsedTimer clock;
    clock.start();
    tip.showTip(300, 200, QStringLiteral("first"), 3000);
    QTest::qWait(1000);
    // A machine too busy to come back within the first tip's time cannot show the restart.
    QVERIFY(tip.isVisible() || clock.elapsed() >= 2850);
    HideClock hides(clock);
    tip.installEventFilter(&hides);
    const qint64 second = clock.elapsed();
    tip.showTip(600, 500, QStringLiteral("second"), 3000);
    QVERIFY(QTest::qWaitForWindowExposed(&tip));
    QCOMPARE(tip.text(), QStringLiteral("second"));
    QCOMPARE(tip.pos(), QPoint(600, 515));

    QTRY_VERIFY_WITH_TIMEOUT(tip.isHidden(), 15000);
    QCOMPARE(tip.text(), QStringLiteral("second"));
    // Timed from the second call, which came at least 1000 ms after the first, so the tip
    // outlived the first call's 3000 ms. The hint's timer is a coarse one, which may fire up
    // to 5 % early; nothing the user could see.
    const qint64 shownFor = hides.hiddenAt - second;
    QVERIFY2(shownFor >= 2850, qPrintable(QString::number(shownFor)));
}

void TestTooltip::fitsEachText()
{
    Tooltip tip;
    tip.showTip(100, 100, QStringLiteral("CTRL+O：打开文件 CTRL+R：开始录屏 CTRL+Q：停止录屏"),
                3000);
    QVERIFY(QTest::qWaitForWindowExposed(&tip));
    const int wide = tip.width();
    tip.showTip(100, 100, QStringLiteral("位置:1 2"), 3000);
    QTRY_VERIFY(tip.width() < wide);
    auto *label = tip.findChild<QLabel *>();
    QVERIFY(label);
    QVERIFY(label->width() >= label->sizeHint().width());
}

QTEST_MAIN(TestTooltip)
#include "tst_tooltip.moc"
