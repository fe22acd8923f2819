/*
 * Checks the pure helpers behind the media controls with table-driven rows: time text, volume icon
 * level and style, the seek argument, seconds-to-milliseconds conversion, control-bar placement
 * and the centring of the placeholder picture. Each test fetches one row from its _data function
 * and compares one helper's result with the expected value, so a new edge case needs only a new
 * row. The time test also holds MediaControlBar::formatTime to the same text as formatMediaTime.
 */
#include "media/mediacontrolbar.h"
#include "media/mediarules.h"
#include "media/videostyle.h"

#include <QtTest>

class TestMediaRules : public QObject
{
    Q_OBJECT

private slots:
    void formatTime_data();
    void formatTime();
    void timeLabel();
    void volumeIcon_data();
    void volumeIcon();
    void seekTarget_data();
    void seekTarget();
    void positionFromSeconds_data();
    void positionFromSeconds();
    void controlBarPlacement_data();
    void controlBarPlacement();
    void placeholderCentred_data();
    void placeholderCentred();
};

void TestMediaRules::formatTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    // Seconds are truncated, not rounded: 999 ms is still second zero.
    QTest::newRow("below a second") << qint64(999) << "00:00:00";
    QTest::newRow("one hour two minutes three seconds") << qint64(3723000) << "01:02:03";
    QTest::newRow("last second of a day") << qint64(86399999) << "23:59:59";
    // Hours wrap at 24: 86400000 ms is one whole day and shows 00:00:00, and 90000000 ms, 25
    // hours, shows 01:00:00.
    QTest::newRow("whole day dropped") << qint64(86400000) << "00:00:00";
    QTest::newRow("25 hours") << qint64(90000000) << "01:00:00";
    // Negative times show as zero.
    QTest::newRow("negative") << qint64(-5000) << "00:00:00";
}

void TestMediaRules::formatTime()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(formatMediaTime(ms), text);
    QCOMPARE(MediaControlBar::formatTime(ms), text);
}

void TestMediaRules::timeLabel()
{
    QCOMPARE(mediaTimeLabel(61000, 3723000), QStringLiteral("00:01:01/01:02:03"));
    QCOMPARE(mediaTimeLabel(0, 0), QStringLiteral("00:00:00/00:00:00"));
}

void TestMediaRules::volumeIcon_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("level");
    // With a maximum of 100 the levels split as 0 to 1 for level 0, 2 to 32 for 1, 33 to 70 for 2
    // and 71 to 100 for 3.
    QTest::newRow("0") << 0 << 100 << 0;
    QTest::newRow("1") << 1 << 100 << 0;
    QTest::newRow("2") << 2 << 100 << 1;
    QTest::newRow("32") << 32 << 100 << 1;
    QTest::newRow("33") << 33 << 100 << 2;
    QTest::newRow("70") << 70 << 100 << 2;
    QTest::newRow("71") << 71 << 100 << 3;
    QTest::newRow("100") << 100 << 100 << 3;
    // A zero maximum gives level 0 whatever the value.
    QTest::newRow("no range") << 5 << 0 << 0;
}

void TestMediaRules::volumeIcon()
{
    QFETCH(int, value);
    QFETCH(int, maximum);
    QFETCH(int, level);
    QCOMPARE(volumeIconLevel(value, maximum), level);
    // The style names the icon file by level, so volume-0.png to volume-3.png must exist in
    // resources.
    QCOMPARE(volumeIconStyle(level),
             QStringLiteral("QPushButton{border-image: url(:/res/mpv/volume-%1.png);}").arg(level));
}

void TestMediaRules::seekTarget_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QByteArray>("text");
    // Seconds with two decimals and a point, rounded: 83456 ms is 83.456 s, written 83.46.
    QTest::newRow("rounded to two decimals") << qint64(83456) << QByteArray("83.46");
    QTest::newRow("whole seconds") << qint64(12000) << QByteArray("12.00");
    QTest::newRow("start") << qint64(0) << QByteArray("0.00");
    QTest::newRow("tens of ms") << qint64(1010) << QByteArray("1.01");
    QTest::newRow("long file") << qint64(90000000) << QByteArray("90000.00");
    // Times before the start clamp to 0.00.
    QTest::newRow("before the start") << qint64(-2500) << QByteArray("0.00");
}

void TestMediaRules::seekTarget()
{
    QFETCH(qint64, ms);
    QFETCH(QByteArray, text);
    QCOMPARE(seekTargetText(ms), text);
}

void TestMediaRules::positionFromSeconds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("ms");
    // Truncated toward zero: 12.3456 s gives 12345 ms, and -0.0019 s, that is -1.9 ms, gives -1,
    // not -2.
    QTest::newRow("truncated") << 12.3456 << qint64(12345);
    QTest::newRow("zero") << 0.0 << qint64(0);
    QTest::newRow("toward zero") << -0.0019 << qint64(-1);
    // NaN and infinity both map to 0 ms.
    QTest::newRow("not a number") << std::nan("") << qint64(0);
    QTest::newRow("infinite") << HUGE_VAL << qint64(0);
}

void TestMediaRules::positionFromSeconds()
{
    QFETCH(double, seconds);
    QFETCH(qint64, ms);
    QCOMPARE(qint64(mediaPositionMs(seconds)), ms);
}

void TestMediaRules::controlBarPlacement_data()
{
    QTest::addColumn<QSize>("pane");
    QTest::addColumn<int>("barHeight");
    QTest::addColumn<QRect>("bar");
    // For 640 by 360 with a 36 px bar: x is 10, width 640 - 20 = 620, y 360 - 5 - 36 = 319.
    QTest::newRow("640 wide pane") << QSize(640, 360) << 36 << QRect(10, 319, 620, 36);
    QTest::newRow("full hd") << QSize(1920, 1080) << 36 << QRect(10, 1039, 1900, 36);
}

void TestMediaRules::controlBarPlacement()
{
    QFETCH(QSize, pane);
    QFETCH(int, barHeight);
    QFETCH(QRect, bar);
    QCOMPARE(controlBarRect(pane, barHeight), bar);
    // 5 pixels between the bar and the bottom edge, 10 on either side.
    QCOMPARE(pane.height() - (bar.y() + bar.height()), 5);
    QCOMPARE(pane.width() - (bar.x() + bar.width()), 10);
}

void TestMediaRules::placeholderCentred_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("origin");
    // Origin is (area - picture) / 2 with integer division: (401 - 160) / 2 = 120, and a smaller
    // area goes negative, (100 - 160) / 2 = -30.
    QTest::newRow("even") << QSize(400, 300) << QSize(160, 120) << QPoint(120, 90);
    QTest::newRow("odd, integer division") << QSize(401, 301) << QSize(160, 120) << QPoint(120, 90);
    QTest::newRow("smaller than picture") << QSize(100, 100) << QSize(160, 120) << QPoint(-30, -10);
}

void TestMediaRules::placeholderCentred()
{
    QFETCH(QSize, area);
    QFETCH(QSize, picture);
    QFETCH(QPoint, origin);
    QCOMPARE(VideoStyle::pictureOrigin(area, picture), origin);
}

QTEST_MAIN(TestMediaRules)
#include "tst_mediarules.moc"
