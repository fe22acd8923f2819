#include "media/appearplayer.h"
#include "media/mediacontrolbar.h"
#include "media/mediaplayer.h"
#include "mediafixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

// A page as the programs have one: a window holding the pane at a fixed place.
struct Page
{
    QWidget window;
    AppearPlayer *pane = nullptr;

    explicit Page(const QSize &paneSize = QSize(640, 360))
    {
        window.resize(paneSize.width() + 80, paneSize.height() + 80);
        pane = new AppearPlayer(&window);
        pane->setObjectName(QStringLiteral("appearPlayer"));
        pane->setGeometry(QRect(QPoint(40, 40), paneSize));
        window.show();
    }
};

QString style(const char *name)
{
    return QStringLiteral("QPushButton{border-image: url(:/res/mpv/%1.png);}")
        .arg(QLatin1String(name));
}

// Pixels of strong colour shown in the widget's native window (children included, as mpv's
// own window sits inside it).
int colourfulPixels(QWidget *widget)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(widget->winId()).toImage();
    int count = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            if (c.saturation() > 128 && c.value() > 96)
                ++count;
        }
    }
    return count;
}

// Calls back when a widget hides.
class HideWatch : public QObject
{
public:
    HideWatch(QWidget *widget, std::function<void()> onHide) : m_onHide(std::move(onHide))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_onHide();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onHide;
};

// A window that takes the keys its children leave to it, as the programs' main windows do.
class KeyWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

} // namespace

// The video pane around a real libmpv playing a real file under the test display.
class TestAppearPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void barFollowsPlayback();
    void seekFromPositionSlider();
    void stopAndWaitEndsPlayback();
    void missingFileNeverPlays();
    void emptyPathDoesNothing();
    void barPlacement();
    void mouseMoveShowsBar();
    void fullScreenAndEscapeReturnToPage();
    void escapeOverEmbeddedPaneReachesWindow();
    void popupLeavesPageWhenPausedOrEnded_data();
    void popupLeavesPageWhenPausedOrEnded();
    void withoutEngineThePaneCarriesOn();

private:
    QTemporaryDir dir;
    QString video;
};

void TestAppearPlayer::initTestCase()
{
    QVERIFY(dir.isValid());
    video = dir.filePath(QStringLiteral("clip.mp4"));
    const QString error = makeTestVideo(video);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestAppearPlayer::barFollowsPlayback()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AppearPlayer *pane = page.pane;
    QVERIFY2(pane->isAvailable(), qPrintable(pane->errorString()));
    MediaControlBar *bar = pane->mediaControlBar();
    QSignalSpy states(bar, &MediaControlBar::playStateChanged);
    QSignalSpy positions(pane->mediaPlayer(), &MediaPlayer::timePos);
    QCOMPARE(bar->playState(), MediaControlBar::PlayState::Idle);

    QVERIFY(pane->playFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(bar->playState(), MediaControlBar::PlayState::Playing, 10000);
    QVERIFY(pane->isPlaying());
    QCOMPARE(bar->playButtonWidget()->styleSheet(), style("pause"));
    QVERIFY(bar->currentDuration() >= 2900);
    QTRY_VERIFY_WITH_TIMEOUT(positions.count() > 3, 5000);

    // Paused early, so that a slow screen grab below cannot let the short file run out.
    bar->playButtonWidget()->click();
    QCOMPARE(bar->playState(), MediaControlBar::PlayState::Paused);
    // The test picture's colours reach the surface's window, not just the dark background.
    QTRY_VERIFY_WITH_TIMEOUT(colourfulPixels(pane->videoSurfaceWidget()) > 1000, 5000);
    QCOMPARE(bar->playButtonWidget()->styleSheet(), style("startplay"));
    QVERIFY(!pane->isPlaying());
    // Paused means the position stops moving.
    QTest::qWait(300);
    const int settled = positions.count();
    const qint64 pausedAt = positions.last().at(0).value<int64_t>();
    QTest::qWait(500);
    QVERIFY(positions.count() - settled <= 1);
    QVERIFY(qAbs(positions.last().at(0).value<int64_t>() - pausedAt) < 100);
    QVERIFY(pausedAt < 2800);

    bar->playButtonWidget()->click();
    QCOMPARE(bar->playState(), MediaControlBar::PlayState::Playing);
    QCOMPARE(bar->playButtonWidget()->styleSheet(), style("pause"));
    QVERIFY(pane->isPlaying());

    QTRY_COMPARE_WITH_TIMEOUT(bar->playState(), MediaControlBar::PlayState::Ended, 10000);
    QTRY_VERIFY(!pane->isPlaying());
    QCOMPARE(bar->timeLabelWidget()->text(), QStringLiteral("00:00:00/00:00:00"));
    QCOMPARE(bar->positionSliderWidget()->value(), 0);

    using PlayState = MediaControlBar::PlayState;
    QList<PlayState> seen;
    for (const QList<QVariant> &args : states)
        seen << args.at(0).value<PlayState>();
    QCOMPARE(seen, QList<PlayState>({PlayState::Playing, PlayState::Paused, PlayState::Playing,
                                     PlayState::Ended}));

    // The play button starts an ended file again.
    bar->playButtonWidget()->click();
    QTRY_COMPARE_WITH_TIMEOUT(bar->playState(), MediaControlBar::PlayState::Playing, 10000);
}

void TestAppearPlayer::seekFromPositionSlider()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    MediaControlBar *bar = page.pane->mediaControlBar();
    QVERIFY(page.pane->playFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(bar->playState(), MediaControlBar::PlayState::Playing, 10000);
    bar->playButtonWidget()->click(); // pause, so the position only moves by the seek

    QSignalSpy positions(page.pane->mediaPlayer(), &MediaPlayer::timePos);
    QSlider *slider = bar->positionSliderWidget();
    bar->onPositionSliderPressed();
    slider->setValue(2200);
    bar->onPositionReleased();
    QTRY_VERIFY_WITH_TIMEOUT(
        !positions.isEmpty() && qAbs(positions.last().at(0).value<int64_t>() - 2200) <= 100, 5000);
    QTRY_VERIFY(qAbs(slider->value() - 2200) <= 100);
    QVERIFY(bar->timeLabelWidget()->text().startsWith(QStringLiteral("00:00:02/")));

    // A click on the groove before the handle goes back one page (5 s, so to the start).
    positions.clear();
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty() && positions.last().at(0).value<int64_t>() <= 100,
                             5000);
    QTRY_VERIFY(slider->value() <= 100);
}

void TestAppearPlayer::stopAndWaitEndsPlayback()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    MediaControlBar *bar = page.pane->mediaControlBar();
    QVERIFY(page.pane->playFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(bar->playState(), MediaControlBar::PlayState::Playing, 10000);

    // True only when the end came back from mpv within the pane's own deadline.
    QVERIFY(page.pane->stopAndWait());
    QVERIFY(!page.pane->isPlaying());
    QCOMPARE(bar->playState(), MediaControlBar::PlayState::Ended);
    QVERIFY(page.pane->isVisible()); // an embedded pane stays on its page
    QCOMPARE(page.pane->parentWidget(), &page.window);

    // Nothing playing: returns at once, without running the event loop.
    bool ranEvents = false;
    QTimer::singleShot(0, this, [&] { ranEvents = true; });
    QVERIFY(page.pane->stopAndWait());
    QVERIFY(!ranEvents);
    QTRY_VERIFY(ranEvents);
}

void TestAppearPlayer::missingFileNeverPlays()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    MediaControlBar *bar = page.pane->mediaControlBar();
    QSignalSpy states(bar, &MediaControlBar::playStateChanged);
    page.pane->playFile(dir.filePath(QStringLiteral("missing.mp4")));
    QSignalSpy ended(page.pane->mediaPlayer(), &MediaPlayer::playEnd);
    QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 5000);
    QTest::qWait(200);
    for (const QList<QVariant> &args : states)
        QVERIFY(args.at(0).value<MediaControlBar::PlayState>() !=
                MediaControlBar::PlayState::Playing);
    QVERIFY(!page.pane->isPlaying());
}

void TestAppearPlayer::emptyPathDoesNothing()
{
    Page page;
    QSignalSpy starts(page.pane->mediaPlayer(), &MediaPlayer::playStart);
    QVERIFY(!page.pane->playFile(QString()));
    QTest::qWait(300);
    QCOMPARE(starts.count(), 0);
    QCOMPARE(page.pane->mediaControlBar()->playState(), MediaControlBar::PlayState::Idle);
}

void TestAppearPlayer::barPlacement()
{
    Page page(QSize(640, 360));
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AppearPlayer *pane = page.pane;
    MediaControlBar *bar = pane->mediaControlBar();
    QVERIFY(bar->isHidden());

    // Moving the window brings the bar to the pane without showing it.
    pane->onMoved();
    const QPoint paneOrigin = pane->mapToGlobal(QPoint(0, 0));
    QCOMPARE(bar->size(), QSize(620, 36));
    QCOMPARE(bar->pos(), paneOrigin + QPoint(10, 360 - 36 - 5));
    QVERIFY(bar->isHidden());

    // A visible bar follows a resize of the pane and stays visible.
    pane->setControlBarVisible(true);
    pane->resize(800, 450);
    QTRY_COMPARE(bar->size(), QSize(780, 36));
    QCOMPARE(bar->pos(), paneOrigin + QPoint(10, 450 - 36 - 5));
    QTRY_VERIFY(bar->isVisible());

    pane->setControlBarVisible(false);
    QVERIFY(bar->isHidden());

    // The bar does not outlive the page it belongs to on screen.
    pane->setControlBarVisible(true);
    page.window.hide();
    QVERIFY(bar->isHidden());
}

void TestAppearPlayer::mouseMoveShowsBar()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    MediaControlBar *bar = page.pane->mediaControlBar();
    QVERIFY(bar->isHidden());
    QWidget *surface = page.pane->videoSurfaceWidget();
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QElapsedTimer clock;
    clock.start();
    QApplication::sendEvent(surface, &move);
    QVERIFY(bar->isVisible());
    // Five seconds without movement hide it again: the moment is taken when the bar hides,
    // so a slow machine can only make it later. The timer is a coarse one, which may fire up
    // to 5 % early; nothing the user could see.
    qint64 hiddenAt = -1;
    HideWatch watch(bar, [&] { hiddenAt = clock.elapsed(); });
    QTRY_VERIFY_WITH_TIMEOUT(bar->isHidden(), 15000);
    QVERIFY2(hiddenAt >= 4750, qPrintable(QString::number(hiddenAt)));

    // Entering the pane puts the bar in place and shows it.
    page.pane->move(50, 30);
    QTest::qWait(50);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(page.pane, &enter);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->pos(), page.pane->mapToGlobal(QPoint(10, page.pane->height() - 36 - 5)));
    // Leaving it anywhere but over the bar hides the bar.
    QCursor::setPos(page.window.mapToGlobal(QPoint(1, 1)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(page.pane, &leave);
    QVERIFY(bar->isHidden());
}

void TestAppearPlayer::fullScreenAndEscapeReturnToPage()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AppearPlayer *pane = page.pane;
    MediaControlBar *bar = pane->mediaControlBar();
    const QRect placed = pane->geometry();
    QVERIFY(pane->playFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(bar->playState(), MediaControlBar::PlayState::Playing, 10000);

    bar->fullScreenButtonWidget()->click();
    QVERIFY(pane->isFullScreen());
    QVERIFY(pane->isWindow());
    QCOMPARE(pane->parentWidget(), nullptr);
    QVERIFY(bar->fullScreenButtonWidget()->styleSheet().contains(QStringLiteral("f-screen-r")));
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    QVERIFY(pane->isPlaying());

    // Escape typed into the full-screen window, as the user would.
    QTest::keyClick(pane->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!pane->isFullScreen());
    QCOMPARE(pane->parentWidget(), &page.window);
    QVERIFY(!pane->isWindow());
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->geometry(), placed);
    QVERIFY(!bar->fullScreenButtonWidget()->styleSheet().contains(QStringLiteral("f-screen-r")));
    // The video kept playing in the surface that moved with the pane.
    QVERIFY(pane->isPlaying());

    // The button goes the other way too.
    bar->fullScreenButtonWidget()->click();
    QVERIFY(pane->isFullScreen());
    bar->fullScreenButtonWidget()->click();
    QVERIFY(!pane->isFullScreen());
    QCOMPARE(pane->parentWidget(), &page.window);

    // Escape on a pane that never left its page changes nothing.
    QTest::keyClick(pane, Qt::Key_Escape);
    QCOMPARE(pane->parentWidget(), &page.window);
    QVERIFY(!pane->isFullScreen());
}

void TestAppearPlayer::escapeOverEmbeddedPaneReachesWindow()
{
    KeyWindow window;
    window.resize(720, 440);
    auto *pane = new AppearPlayer(&window);
    pane->setGeometry(40, 40, 640, 360);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow(); // the test display has no window manager to do it
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The pointer over the video gives the pane the focus.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(pane, &enter);
    QTRY_VERIFY(pane->hasFocus());

    // Typed into the window as the user would: the focused pane passes it on.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QCOMPARE(window.keys, QList<int>({Qt::Key_Escape}));
    QCOMPARE(pane->parentWidget(), &window);
    QVERIFY(pane->isVisible());

    // A full-screen pane keeps Escape for itself and goes back to the window.
    pane->mediaControlBar()->fullScreenButtonWidget()->click();
    QVERIFY(pane->isFullScreen());
    QVERIFY(QTest::qWaitForWindowExposed(pane));
    QTest::keyClick(pane->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!pane->isFullScreen());
    QCOMPARE(pane->parentWidget(), &window);
    QCOMPARE(window.keys, QList<int>({Qt::Key_Escape}));
}

void TestAppearPlayer::popupLeavesPageWhenPausedOrEnded_data()
{
    QTest::addColumn<bool>("pause");
    QTest::newRow("paused") << true;
    QTest::newRow("ended") << false;
}

void TestAppearPlayer::popupLeavesPageWhenPausedOrEnded()
{
    QFETCH(bool, pause);
    Page page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AppearPlayer *pane = page.pane;
    MediaControlBar *bar = pane->mediaControlBar();
    pane->hide();
    QVERIFY(pane->playFile(video, true));
    QVERIFY(pane->isPopup());
    QTRY_COMPARE_WITH_TIMEOUT(bar->playState(), MediaControlBar::PlayState::Playing, 10000);
    QVERIFY(pane->isVisible()); // a popup shows itself when playback starts
    QCOMPARE(pane->parentWidget(), &page.window);

    if (pause)
        bar->playButtonWidget()->click();
    QTRY_VERIFY_WITH_TIMEOUT(pane->parentWidget() == nullptr, 10000);
    QVERIFY(pane->isHidden());
    QVERIFY(bar->isHidden());
    QVERIFY(!pane->isPlaying());
    // Paused popups are stopped, not left paused in the background.
    QTRY_COMPARE(bar->playState(), MediaControlBar::PlayState::Ended);
    delete pane;
}

void TestAppearPlayer::withoutEngineThePaneCarriesOn()
{
    // mpv accepts an output file of a format it cannot guess, then fails to start with it.
    qputenv("LUMORA_MPV_OPTIONS",
            "o=" + QFile::encodeName(dir.filePath(QStringLiteral("out.no-such-format"))));
    Page page;
    qunsetenv("LUMORA_MPV_OPTIONS");
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    AppearPlayer *pane = page.pane;
    QVERIFY(!pane->isAvailable());
    QVERIFY(!pane->mediaPlayer());
    QCOMPARE(pane->errorString(), QStringLiteral("mpv failed to initialize"));
    auto *notice = pane->findChild<QLabel *>(QStringLiteral("videoUnavailable"));
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(QStringLiteral("mpv failed to initialize")));

    QSignalSpy unavailable(pane, &AppearPlayer::unavailable);
    QVERIFY(!pane->playFile(video));
    QCOMPARE(unavailable.count(), 1);
    QCOMPARE(unavailable.at(0).at(0).toString(), QStringLiteral("mpv failed to initialize"));
    QVERIFY(pane->stopAndWait());

    MediaControlBar *bar = pane->mediaControlBar();
    bar->playButtonWidget()->click();
    QCOMPARE(bar->playState(), MediaControlBar::PlayState::Idle);
    bar->fullScreenButtonWidget()->click();
    QVERIFY(pane->isFullScreen());
    bar->fullScreenButtonWidget()->click();
    QCOMPARE(pane->parentWidget(), &page.window);
}

QTEST_MAIN(TestAppearPlayer)
#include "tst_appearplayer.moc"
