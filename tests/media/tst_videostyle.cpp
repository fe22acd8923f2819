#include "media/videostyle.h"

#include <QtTest>

// The designer's video placeholder: only the picture, centred, whatever the label holds.
class TestVideoStyle : public QObject
{
    Q_OBJECT

private slots:
    void drawsPictureCentred_data();
    void drawsPictureCentred();
    void ignoresOwnTextAndPixmap();
};

void TestVideoStyle::drawsPictureCentred_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("even") << QSize(400, 300);
    QTest::newRow("odd") << QSize(401, 301);
}

void TestVideoStyle::drawsPictureCentred()
{
    QFETCH(QSize, size);
    const QImage picture(QStringLiteral(":/res/video.png"));
    QVERIFY(!picture.isNull());
    VideoStyle label;
    label.resize(size);
    const QImage shot = label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint origin = VideoStyle::pictureOrigin(size, picture.size());
    QCOMPARE(origin,
             QPoint((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2));
    // The green disc of the picture, left of its play mark, lands where centring puts it.
    const QPoint disc(62, 60);
    const QColor expected = picture.pixelColor(disc);
    const QColor actual = shot.pixelColor(origin + disc);
    QVERIFY2(qAbs(actual.red() - expected.red()) < 8 &&
                 qAbs(actual.green() - expected.green()) < 8 &&
                 qAbs(actual.blue() - expected.blue()) < 8,
             qPrintable(actual.name()));
    // One pixel left of the picture nothing of it is drawn.
    QVERIFY(shot.pixelColor(origin + QPoint(-1, 60)) != expected);
}

void TestVideoStyle::ignoresOwnTextAndPixmap()
{
    VideoStyle plain;
    plain.resize(300, 200);
    VideoStyle busy;
    busy.resize(300, 200);
    busy.setText(QStringLiteral("视频 video"));
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    busy.setPixmap(QPixmap::fromImage(red));
    QCOMPARE(busy.grab().toImage(), plain.grab().toImage());
}

QTEST_MAIN(TestVideoStyle)
#include "tst_videostyle.moc"
