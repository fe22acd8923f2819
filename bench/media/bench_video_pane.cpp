// How long the video pane takes for what a page switch does: create the pane, start a file
// until the bar says playing, seek, and stop with stopAndWait. Needs a display and a sound
// server: bash tools/with-display.sh build/bin/bench_video_pane [runs]
#include "media/appearplayer.h"
#include "media/mediacontrolbar.h"
#include "media/mediaplayer.h"
#include "mediafixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs the event loop until done() holds or timeoutMs pass; false on timeout.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    // Polls done() before each pass, so a condition already true returns at once; the timeout is
    // checked only between passes.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The nested loop quits on a 1 ms timer, so each pass sleeps about a millisecond instead
        // of spinning on processEvents.
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    // Sorts first, then takes the upper middle for an even count: four values give index 2, the
    // third smallest; an empty vector gives 0.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which max lifts to one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString video = dir.filePath(QStringLiteral("clip.mp4"));
    const QString error = makeTestVideo(video, 5);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    QVector<double> create, start, seek, stop;
    for (int i = 0; i < runs; ++i) {
        // The pane is a child of this stack widget, so each run starts from a new pane.
        QWidget page;
        page.resize(720, 440);
        page.show();
        QElapsedTimer clock;
        clock.start();
        auto *pane = new AppearPlayer(&page);
        // Only the constructor is timed here.
        create << clock.nsecsElapsed() / 1e6;
        if (!pane->isAvailable()) {
            std::fprintf(stderr, "no video engine: %s\n", qPrintable(pane->errorString()));
            return 1;
        }
        pane->setGeometry(40, 40, 640, 360);
        pane->show();
        MediaControlBar *bar = pane->mediaControlBar();

        clock.restart();
        pane->playFile(video);
        // Gives up after 10 s and exits with 1, printing nothing.
        if (!waitFor([bar] { return bar->playState() == MediaControlBar::PlayState::Playing; },
                     10000))
            return 1;
        start << clock.nsecsElapsed() / 1e6;

        // Starts at -1 so the seek check below cannot pass before the player reports a position.
        int64_t position = -1;
        QObject::connect(pane->mediaPlayer(), &MediaPlayer::timePos,
                         [&position](int64_t ms) { position = ms; });
        clock.restart();
        pane->mediaPlayer()->seek(3000);
        // Accepts reports from 50 ms before to 300 ms after the 3000 ms target.
        if (!waitFor([&position] { return position >= 2950 && position <= 3300; }, 5000))
            return 1;
        seek << clock.nsecsElapsed() / 1e6;

        clock.restart();
        pane->stopAndWait();
        stop << clock.nsecsElapsed() / 1e6;
    }
    // Each figure is the median over all runs, in milliseconds.
    std::printf("video pane, %d runs, median ms: create %.1f, playFile to playing %.1f, "
                "seek to 3 s %.1f, stopAndWait %.1f\n",
                runs, median(create), median(start), median(seek), median(stop));
    return 0;
}
