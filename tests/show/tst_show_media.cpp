#include "showfixture.h"
#include "showprojects.h"

#include "media/appearplayer.h"
#include "pages/presentationpages.h"
#include "pages/videopanehost.h"
#include "platform/audiodevices.h"
#include "show/dubbingplayer.h"
#include "show/mainwindow.h"
#include "show/screenrecorder.h"

#include <QMediaPlayer>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest>

// Dubbing through the PulseAudio null sink and video through the shared pane, for real.
class TestShowMedia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dubbingLoopsPausesAndStops();
    void videoPaneFollowsPages();
    void mediaNamesOutsideTheFolderAreNotPlayed();

private:
    QTemporaryDir m_dir;
    QString m_project;
};

static QPushButton *buttonTo(MainWindow &w, const QString &text)
{
    QWidget *page = w.pages()->designPage(w.pages()->stack()->currentIndex());
    for (QPushButton *b : page->findChildren<QPushButton *>("designButton"))
        if (b->text() == text)
            return b;
    return nullptr;
}

void TestShowMedia::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_project = m_dir.path() + "/media.lmra";
    showtest::ProjectOptions options;
    options.model = false; // no GL needed here
    QVERIFY(showtest::makeProject(m_project, options));
}

void TestShowMedia::dubbingLoopsPausesAndStops()
{
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    // The start page has a three-second dubbing that loops.
    QVERIFY(w.dubbing()->mediaPlayer());
    QTRY_COMPARE_WITH_TIMEOUT(w.dubbing()->mediaPlayer()->state(), QMediaPlayer::PlayingState,
                              10000);
    QTRY_VERIFY_WITH_TIMEOUT(w.dubbing()->mediaPlayer()->position() > 500, 10000);
    QTest::qWait(3500);
    QCOMPARE(w.dubbing()->mediaPlayer()->state(), QMediaPlayer::PlayingState);

    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(w.dubbing()->mediaPlayer()->state(), QMediaPlayer::PausedState);
    const qint64 paused = w.dubbing()->mediaPlayer()->position();
    QTest::qWait(600);
    QVERIFY(qAbs(w.dubbing()->mediaPlayer()->position() - paused) < 100);
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(w.dubbing()->mediaPlayer()->state(), QMediaPlayer::PlayingState);

    // A page without dubbing stops it, and Ctrl+P then does nothing.
    QTest::mouseClick(buttonTo(w, "B"), Qt::LeftButton);
    QCOMPARE(w.pages()->stack()->currentIndex(), 1);
    QCOMPARE(w.dubbing()->mediaPlayer()->state(), QMediaPlayer::StoppedState);
    QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(w.dubbing()->mediaPlayer()->state(), QMediaPlayer::StoppedState);

    // Passing through the page with dubbing before the next turn of the event loop, as a
    // held key does, leaves the page after it silent.
    QTest::mouseClick(buttonTo(w, "A"), Qt::LeftButton);
    QTest::mouseClick(buttonTo(w, "B"), Qt::LeftButton);
    QTest::qWait(1500);
    QCOMPARE(w.dubbing()->mediaPlayer()->state(), QMediaPlayer::StoppedState);

    QTest::mouseClick(buttonTo(w, "A"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.dubbing()->mediaPlayer()->state(), QMediaPlayer::PlayingState,
                              10000);
    QVERIFY(catcher.texts.isEmpty());
}

void TestShowMedia::videoPaneFollowsPages()
{
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    AppearPlayer *pane = w.pages()->videoHost()->pane();
    QVERIFY(pane);
    QCOMPARE(pane->objectName(), QString("appearPlayer"));
    QVERIFY2(pane->isAvailable(), qPrintable(pane->errorString()));
    QVERIFY(!pane->isPlaying());

    QTest::mouseClick(buttonTo(w, "C"), Qt::LeftButton);
    QWidget *videoPage = w.pages()->designPage(2);
    QCOMPARE(pane->parentWidget(), videoPage);
    auto *marker = videoPage->findChild<QLabel *>("designVideo");
    QVERIFY(marker);
    QCOMPARE(pane->geometry(), marker->geometry());
    QTRY_VERIFY_WITH_TIMEOUT(pane->isPlaying(), 15000);

    // Only the pane is a window of its own: pages and their components that are native
    // windows would each be mapped, exposed and flushed apart on every page switch.
    auto nativeOnes = [&w, pane] {
        QStringList found;
        for (QWidget *widget : w.findChildren<QWidget *>())
            if (widget->internalWinId() && !widget->isWindow() && widget != pane &&
                !pane->isAncestorOf(widget))
                found << widget->metaObject()->className() + ("/" + widget->objectName());
        return found;
    };
    QVERIFY(pane->internalWinId());
    QCOMPARE(nativeOnes(), QStringList());

    // Full screen and back re-place the playing pane with the marker, rounded up.
    if (QGuiApplication::primaryScreen()->geometry() == QRect(0, 0, 1920, 1080)) {
        QCOMPARE(marker->geometry(), QRect(298, 242, 597, 336)); // built: truncated
        w.onFullscreen();
        QCOMPARE(pane->geometry(), QRect(320, 260, 640, 360));
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(marker->geometry(), QRect(299, 243, 598, 336));
        QCOMPARE(pane->geometry(), marker->geometry());
        QVERIFY(pane->isPlaying());
    }

    // Leaving parks the pane out of sight, stopped.
    QTest::mouseClick(buttonTo(w, "A"), Qt::LeftButton);
    QVERIFY(!pane->isPlaying());
    QCOMPARE(pane->geometry(), QRect(-1, -1, 1, 1));

    // Returning plays it again from the start.
    QTest::mouseClick(buttonTo(w, "C"), Qt::LeftButton);
    QCOMPARE(pane->geometry(), marker->geometry());
    QTRY_VERIFY_WITH_TIMEOUT(pane->isPlaying(), 15000);
    QCOMPARE(nativeOnes(), QStringList());

    // Opening a project while the video plays keeps the shared pane and rebuilds the pages.
    QVERIFY(w.openProjectFile(m_project));
    QCOMPARE(w.pages()->videoHost()->pane(), pane);
    QVERIFY(!pane->isPlaying());
    QCOMPARE(w.pages()->stack()->count(), 4);
    QCOMPARE(w.pages()->stack()->currentIndex(), 0);
    QTest::mouseClick(buttonTo(w, "C"), Qt::LeftButton);
    QCOMPARE(pane->parentWidget(), w.pages()->designPage(2));
    QTRY_VERIFY_WITH_TIMEOUT(pane->isPlaying(), 15000);
    QVERIFY(catcher.texts.isEmpty());
}

// A hostile project names files beside its folder; the player must not read them.
void TestShowMedia::mediaNamesOutsideTheFolderAreNotPlayed()
{
    // Silence below only means something where the same dubbing and video play when they are
    // named properly.
    QVERIFY2(hasDefaultAudioOutput(), "the test command starts a sound server with a sink");
    {
        MessageCatcher catcher;
        MainWindow w({"show", "x", m_project});
        QSignalSpy built(&w, &MainWindow::pagesBuilt);
        QVERIFY(built.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(w.dubbing()->mediaPlayer() &&
                                     w.dubbing()->mediaPlayer()->state() ==
                                         QMediaPlayer::PlayingState,
                                 10000);
        QTest::mouseClick(buttonTo(w, "C"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.pages()->videoHost()->pane()->isPlaying(), 10000);
    }
    const QString file = m_dir.path() + "/hostile.lmra";
    showtest::ProjectOptions options;
    options.model = false;
    QVERIFY(showtest::makeProject(file, options));
    {
        AppearScheme scheme(file);
        QVERIFY(scheme.readProjectFile());
        scheme.page(0)->dubbingFile = "../source-tone.wav";
        scheme.page(2)->media.first().file = "../source-video.mp4";
        QVERIFY(QFile::exists(scheme.projectDir() + "/../source-tone.wav"));
        QVERIFY(QFile::exists(scheme.projectDir() + "/../source-video.mp4"));
        QVERIFY(scheme.writeProjectFile());
    }
    MessageCatcher catcher;
    MainWindow w({"show", "x", file});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    QTest::qWait(1500);
    QVERIFY(!w.dubbing()->mediaPlayer() ||
            w.dubbing()->mediaPlayer()->state() != QMediaPlayer::PlayingState);

    QTest::mouseClick(buttonTo(w, "C"), Qt::LeftButton);
    QCOMPARE(w.pages()->stack()->currentIndex(), 2);
    QTest::qWait(2000);
    QVERIFY(!w.pages()->videoHost()->pane() || !w.pages()->videoHost()->pane()->isPlaying());
}

QTEST_MAIN(TestShowMedia)
#include "tst_show_media.moc"
