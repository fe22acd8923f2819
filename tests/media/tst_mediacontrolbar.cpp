/*
 * Tests MediaControlBar apart from real playback: its look at construction, the button pictures
 * built into the resources, the volume thresholds for its icons, a held position slider, how a
 * duration and an end reset the bar, the full-screen icon swap, and whether the time label fits
 * its widest text at several font sizes. Most cases build the bar on a plain QWidget and call its
 * slots directly (setDuration, onPos, onStart, onEnd). Only the volume cases attach a real
 * MediaPlayer, because the bar ignores its controls until one is attached. Emitted signals are
 * counted with QSignalSpy.
 */
#include "media/mediacontrolbar.h"
#include "media/mediaplayer.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

namespace {
// Builds the exact stylesheet text the bar puts on its buttons, so the checks compare whole
// strings. The name picks a PNG under :/res/mpv.
QString imageStyle(const char *name)
{
    return QStringLiteral("QPushButton{border-image: url(:/res/mpv/%1.png);}")
        .arg(QLatin1String(name));
}
} // namespace

// The bar on its own: its look at construction and the rules it applies to what the engine
// reports. Playback itself is exercised in tst_appearplayer.
class TestMediaControlBar : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void picturesAreCompiledIn();
    void withoutPlayerNothingHappens();
    void volumeIconFollowsSlider_data();
    void volumeIconFollowsSlider();
    void heldSliderKeepsItsValue();
    void durationAndEnd();
    void fullScreenIcon();
    void timeLabelHoldsAnyTime_data();
    void timeLabelHoldsAnyTime();
};

void TestMediaControlBar::construction()
{
    QWidget pane;
    MediaControlBar bar(&pane);
    QCOMPARE(bar.objectName(), QStringLiteral("MediaControlBar"));
    // Although it is built with a parent, the bar is a frameless top-level window of type
    // SplashScreen.
    QVERIFY(bar.isWindow());
    QVERIFY(bar.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(bar.windowType(), Qt::SplashScreen);
    QCOMPARE(bar.height(), 36);
    QCOMPARE(bar.minimumWidth(), 320);
    QCOMPARE(bar.playState(), MediaControlBar::PlayState::Idle);
    QCOMPARE(bar.timeLabelWidget()->text(), QStringLiteral("00:00:00/00:00:00"));
    // The designed size, grown only where the font in use needs more (timeLabelHoldsAnyTime).
    QVERIFY(bar.timeLabelWidget()->width() >= 118);
    QVERIFY(bar.timeLabelWidget()->height() >= 30);
    // Before any duration is set, the position slider runs from 0 to 1000.
    QCOMPARE(bar.positionSliderWidget()->maximum(), 1000);
    QCOMPARE(bar.positionSliderWidget()->value(), 0);
    QCOMPARE(bar.volumeSliderWidget()->value(), 100);
    // The handler has not run for the initial 100, so the icon is the constructed one.
    QCOMPARE(bar.volumeButtonWidget()->styleSheet(), imageStyle("volume-2"));
    QCOMPARE(bar.playButtonWidget()->styleSheet(), imageStyle("startplay"));
    const QList<QWidget *> children = bar.findChildren<QWidget *>();
    // The bar has six child widgets, and none of them can take keyboard focus.
    QCOMPARE(children.size(), 6);
    for (QWidget *child : children)
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);
}

void TestMediaControlBar::picturesAreCompiledIn()
{
    // Each of the eight button pictures must load from the compiled resources at 32x32. A name
    // missing from the resources gives a null image.
    const char *names[] = {"startplay", "pause",    "volume-0", "volume-1",
                           "volume-2",  "volume-3", "f-screen", "f-screen-r"};
    for (const char *name : names) {
        const QImage image(QStringLiteral(":/res/mpv/%1.png").arg(QLatin1String(name)));
        QVERIFY2(!image.isNull(), name);
        QCOMPARE(image.size(), QSize(32, 32));
    }
    QVERIFY(!QImage(QStringLiteral(":/res/video.png")).isNull());
}

void TestMediaControlBar::withoutPlayerNothingHappens()
{
    QWidget pane;
    MediaControlBar bar(&pane);
    // With a null player, a click on play emits nothing, and a volume change leaves the icon at
    // volume-2.
    bar.attachPlayer(nullptr, nullptr);
    QSignalSpy requested(&bar, &MediaControlBar::playRequested);
    QSignalSpy states(&bar, &MediaControlBar::playStateChanged);
    bar.playButtonWidget()->click();
    bar.volumeSliderWidget()->setValue(10);
    QCOMPARE(requested.count(), 0);
    QCOMPARE(states.count(), 0);
    QCOMPARE(bar.volumeButtonWidget()->styleSheet(), imageStyle("volume-2"));
}

void TestMediaControlBar::volumeIconFollowsSlider_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("icon");
    // The rows sit on each threshold: 1 gives volume-0, 2 to 32 give volume-1, 33 to 70 give
    // volume-2, and 71 and up give volume-3. An off-by-one at any boundary moves a row onto the
    // wrong icon.
    QTest::newRow("1") << 1 << "volume-0";
    QTest::newRow("2") << 2 << "volume-1";
    QTest::newRow("32") << 32 << "volume-1";
    QTest::newRow("33") << 33 << "volume-2";
    QTest::newRow("70") << 70 << "volume-2";
    QTest::newRow("71") << 71 << "volume-3";
}

void TestMediaControlBar::volumeIconFollowsSlider()
{
    QFETCH(int, value);
    QFETCH(QString, icon);
    QWidget pane;
    QWidget surface(&pane);
    QString error;
    // A real engine is needed, since the bar reacts to the volume slider only once a player is
    // attached. If creation fails, the error text is reported.
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));
    MediaControlBar bar(&pane);
    bar.attachPlayer(player, &surface);
    bar.volumeSliderWidget()->setValue(value);
    QCOMPARE(bar.volumeButtonWidget()->styleSheet(), imageStyle(icon.toLatin1().constData()));
}

void TestMediaControlBar::heldSliderKeepsItsValue()
{
    QWidget pane;
    MediaControlBar bar(&pane);
    // The duration in milliseconds becomes the slider maximum, and a single step is 1000 ms.
    bar.setDuration(60000);
    QCOMPARE(bar.positionSliderWidget()->maximum(), 60000);
    QCOMPARE(bar.positionSliderWidget()->singleStep(), 1000);
    bar.setPosition(1000);
    QCOMPARE(bar.positionSliderWidget()->value(), 1000);

    // While the slider is pressed, onPos still updates the label (2000 ms shows 00:00:02 of
    // 00:01:00) but leaves the slider at the user's 30000. After release, the next position moves
    // the slider again.
    bar.onPositionSliderPressed();
    bar.positionSliderWidget()->setValue(30000);
    bar.onPos(2000);
    QCOMPARE(bar.timeLabelWidget()->text(), QStringLiteral("00:00:02/00:01:00"));
    QCOMPARE(bar.positionSliderWidget()->value(), 30000);

    bar.onPositionReleased();
    bar.onPos(3000);
    QCOMPARE(bar.positionSliderWidget()->value(), 3000);
}

void TestMediaControlBar::durationAndEnd()
{
    QWidget pane;
    MediaControlBar bar(&pane);
    QSignalSpy ends(&bar, &MediaControlBar::playEnd);
    QSignalSpy states(&bar, &MediaControlBar::playStateChanged);
    // 3723000 ms is 1 h 2 min 3 s, shown as 01:02:03, and 61000 ms shows as 00:01:01.
    bar.setDuration(3723000);
    bar.onPos(61000);
    QCOMPARE(bar.timeLabelWidget()->text(), QStringLiteral("00:01:01/01:02:03"));
    bar.onStart();
    QCOMPARE(bar.playState(), MediaControlBar::PlayState::Playing);
    QCOMPARE(bar.playButtonWidget()->styleSheet(), imageStyle("pause"));

    // onEnd sets the label, slider and duration back to zero, restores the startplay picture and
    // emits playEnd once. setDuration and onPos emit no state change, so only Playing and Ended
    // are recorded.
    bar.onEnd();
    QCOMPARE(bar.playState(), MediaControlBar::PlayState::Ended);
    QCOMPARE(bar.timeLabelWidget()->text(), QStringLiteral("00:00:00/00:00:00"));
    QCOMPARE(bar.positionSliderWidget()->value(), 0);
    QCOMPARE(bar.currentDuration(), qint64(0));
    QCOMPARE(bar.playButtonWidget()->styleSheet(), imageStyle("startplay"));
    QCOMPARE(ends.count(), 1);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(0).at(0).value<MediaControlBar::PlayState>(),
             MediaControlBar::PlayState::Playing);
    QCOMPARE(states.at(1).at(0).value<MediaControlBar::PlayState>(),
             MediaControlBar::PlayState::Ended);
}

void TestMediaControlBar::fullScreenIcon()
{
    QWidget pane;
    MediaControlBar bar(&pane);
    QSignalSpy requested(&bar, &MediaControlBar::fullScreenRequested);
    // A click only emits the request. The icon changes through setFullScreenIcon alone.
    bar.fullScreenButtonWidget()->click();
    QCOMPARE(requested.count(), 1);
    bar.setFullScreenIcon(true);
    QVERIFY(bar.fullScreenButtonWidget()->styleSheet().contains(
        QStringLiteral(":/res/mpv/f-screen-r.png")));
    bar.setFullScreenIcon(false);
    QVERIFY(bar.fullScreenButtonWidget()->styleSheet().contains(
        QStringLiteral(":/res/mpv/f-screen.png)")));
}

void TestMediaControlBar::timeLabelHoldsAnyTime_data()
{
    QTest::addColumn<int>("pointSize");
    // A point size of 0 keeps the font the bar set.
    QTest::newRow("as built") << 0;
    QTest::newRow("12 pt") << 12;
    QTest::newRow("20 pt") << 20;
}

void TestMediaControlBar::timeLabelHoldsAnyTime()
{
    QFETCH(int, pointSize);
    QWidget pane;
    MediaControlBar bar(&pane);
    QLabel *label = bar.timeLabelWidget();
    if (pointSize) {
        QFont font = label->font();
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    const QFontMetrics metrics(label->font());
    // Every time the label can show is at most as wide as one of these (the widest digit in
    // every place).
    for (char digit = '0'; digit <= '9'; ++digit) {
        // Replacing every 0 with one digit gives, for example, 88:88:88/88:88:88. Trying all ten
        // digits covers whichever digit is widest in the font.
        QString text = QStringLiteral("00:00:00/00:00:00");
        text.replace(QLatin1Char('0'), QLatin1Char(digit));
        label->setText(text);
        QVERIFY2(metrics.horizontalAdvance(text) <= label->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 is %2 px wide in a label of %3 px")
                                .arg(text)
                                .arg(metrics.horizontalAdvance(text))
                                .arg(label->contentsRect().width())));
        // The font's full line height must fit in the label's contents height as well.
        QVERIFY(metrics.height() <= label->contentsRect().height());

        // Drawn, the text stays off both edges of the label (it is centred).
        QImage image(label->size(), QImage::Format_RGB32);
        // The label is drawn over black. Any pixel in the first or last column with a gray value
        // of 64 or more fails that text.
        image.fill(Qt::black);
        label->render(&image);
        for (int y = 0; y < image.height(); ++y) {
            for (int x : {0, image.width() - 1})
                QVERIFY2(qGray(image.pixel(x, y)) < 64,
                         qPrintable(QStringLiteral("%1 touches column %2").arg(text).arg(x)));
        }
    }
}

QTEST_MAIN(TestMediaControlBar)
#include "tst_mediacontrolbar.moc"
