// bench_show - run under a display (tools/with-display.sh build/bin/bench_show).
// Builds projects of 10 and 40 pages (model, picture and video pages in turn; globes of about
// 100 000 triangles) and reports for the player: time from process start until the start
// page is shown, page switch times through the real control buttons, and peak memory.
//
// Each project plays in a child process of its own (this program again, with --play), which
// runs the player's real window and listens to its signals; the parent measures from the
// child's start, so start-up, loading and building all count.
#include "pages/lumoraapplication.h"
#include "pages/presentationpages.h"
#include "pages/renderpageuserdata.h"
#include "scheme/appearscheme.h"
#include "show/mainwindow.h"
#include "tools/make-demo/demobuilder.h"
#include "view3d/zorbwidget.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

void report(const char *line)
{
    std::fprintf(stderr, "lumora-bench: %s\n", line);
    std::fflush(stderr);
}

// Lets what the last switch left behind finish (late exposures, the voice-over starting), as
// the seconds between a presenter's clicks do: it is not the next switch's cost.
void settle()
{
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Microseconds from the clock's start until the model view's next frame is on screen: Qt
// signals it once the window is composed and its buffers swapped.
qint64 untilFrameShown(ZorbWidget *view, const QElapsedTimer &clock)
{
    qint64 shown = -1;
    const QMetaObject::Connection c = QObject::connect(
        view, &QOpenGLWidget::frameSwapped, [&] { shown = clock.nsecsElapsed() / 1000; });
    while (shown < 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(c);
    return shown >= 0 ? shown : clock.nsecsElapsed() / 1000;
}

// Switches through every page twice by the buttons of the shown page, timing each switch by
// the kind of the page switched to (videos start mpv, models draw): to a model page until its
// frame is on screen, to the others until the events the switch posted are done.
void runSwitches(MainWindow &window)
{
    PresentationPages *pages = window.pages();
    AppearScheme *scheme = window.scheme();
    QVector<qint64> times[3];
    // Switches to a model page from a page without video: leaving a video waits for mpv to
    // stop and exposes the window its pane covered.
    QVector<qint64> modelFromStill;
    long growth[3] = {0, 0, 0}; // resident memory gained by switches to each kind
    const int count = pages->count();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < count; ++i) {
            const int target = (pages->currentIndex() + 1 + i) % count;
            const RenderPageUserData *data =
                RenderPageUserData::of(pages->designPage(pages->currentIndex()));
            QPushButton *button = data ? data->buttonTo(scheme->page(target)) : nullptr;
            if (!button || target == pages->currentIndex())
                continue;
            settle();
            const int kind = qBound(0, scheme->page(target)->kind, 2);
            QElapsedTimer clock;
            clock.start();
            button->click();
            if (kind == 0 && pages->modelView()) {
                times[kind].append(untilFrameShown(pages->modelView(), clock));
            } else {
                // The events the switch posted, among them the window's repaint and the
                // exposures of the native windows it hid.
                QCoreApplication::processEvents();
                times[kind].append(clock.nsecsElapsed() / 1000);
            }
            if (kind == 0 && data->kind != RenderPageKind::Video)
                modelFromStill.append(times[kind].last());
            static long last = rssKb();
            const long now = rssKb();
            growth[kind] += now - last;
            last = now;
        }
    }
    // One frame of a model page on its own, for comparison with a switch to one.
    for (int i = 0; i < count; ++i) {
        if (scheme->page(i)->kind != 0)
            continue;
        pages->showPage(i);
        QCoreApplication::processEvents();
        if (ZorbWidget *view = pages->modelView()) {
            // The whole window, as a switch draws it: the model drawn again (a repaint alone
            // would only compose the view's last picture) and the components over it.
            qint64 total = 0;
            const int frames = 10;
            for (int f = 0; f < frames; ++f) {
                settle();
                QElapsedTimer clock;
                clock.start();
                view->update();
                total += untilFrameShown(view, clock);
            }
            report(QString::asprintf("model-frame avg %.2f ms", total / 1000.0 / frames)
                       .toLatin1()
                       .constData());
        }
        break;
    }
    static const char *const names[3] = {"model", "picture", "video"};
    for (int kind = 0; kind < 3; ++kind)
        report(QString::asprintf("growth-%s %ld kB", names[kind], growth[kind])
                   .toLatin1()
                   .constData());
    for (int kind = 0; kind < 3; ++kind) {
        qint64 total = 0, worst = 0;
        for (qint64 t : qAsConst(times[kind])) {
            total += t;
            worst = qMax(worst, t);
        }
        const int n = times[kind].size();
        const QByteArray line =
            QString::asprintf("switch-to-%s %d avg %.2f ms max %.2f ms", names[kind], n,
                              n ? total / 1000.0 / n : 0.0, worst / 1000.0)
                .toLatin1();
        report(line.constData());
    }
    qint64 still = 0;
    for (qint64 t : qAsConst(modelFromStill))
        still += t;
    report(
        QString::asprintf("to-model-from-still %d avg %.2f ms", modelFromStill.size(),
                          modelFromStill.isEmpty() ? 0.0 : still / 1000.0 / modelFromStill.size())
            .toLatin1()
            .constData());
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                report(("peak-rss " + line.mid(6).trimmed()).constData());
    }
}

int play(int argc, char *argv[], const QString &project)
{
    LumoraApplication app(argc, argv);
    MainWindow window({QStringLiteral("show"), project});
    QObject::connect(&window, &MainWindow::pagesBuilt, &window, [&window] {
        report("pages-built");
        PresentationPages *pages = window.pages();
        // The start page counts as shown once it is ready (its model drawn), the show as
        // loaded once every page is; the switches are timed after that.
        auto check = [&window, pages](int index) {
            static bool started = false, done = false;
            if (!started && index == pages->currentIndex() && pages->isPageReady(index)) {
                started = true;
                pages->stack()->currentWidget()->repaint();
                report("start-ready");
            }
            for (int i = 0; i < pages->count(); ++i)
                if (!pages->isPageReady(i))
                    return;
            if (done)
                return;
            done = true;
            report(QString::asprintf("all-ready rss %ld kB", rssKb()).toLatin1().constData());
            QTimer::singleShot(500, &window, [&window] {
                runSwitches(window);
                window.onClose();
            });
        };
        QObject::connect(pages, &PresentationPages::pageReady, &window, check);
        check(pages->currentIndex());
    });
    window.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--play") == 0)
        return play(argc, argv, QString::fromLocal8Bit(argv[2]));

    qputenv("QT_QPA_PLATFORM", "offscreen"); // the projects are written without a display
    QApplication app(argc, argv);
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "bench_show: needs a display (run it with tools/with-display.sh)\n");
        return 2;
    }
    QTemporaryDir dir;
    std::printf("%-6s %-10s %-9s %-9s %-9s %-9s %-18s %-18s %-18s %-12s\n", "pages", "triangles",
                "built ms", "start ms", "all ms", "frame ms", "to model avg/max",
                "to picture avg/max", "to video avg/max", "peak RSS");
    int failures = 0;
    for (int pages : {10, 40}) {
        DemoSpec spec;
        spec.pageCount = pages;
        spec.globeRings = 224;
        spec.globeSegments = 224;
        spec.voiceOver = true;
        const QString project = dir.path() + QStringLiteral("/bench%1/bench.lmra").arg(pages);
        QString error;
        if (!buildDemoProject(project, spec, &error)) {
            std::fprintf(stderr, "bench_show: %s\n", qPrintable(error));
            return 1;
        }
        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        player.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        player.start(QCoreApplication::applicationFilePath(), {"--play", project});
        // The child reports on its standard error: waiting on that channel wakes at each
        // report, where waiting on the output would only time out and round every time up.
        player.setReadChannel(QProcess::StandardError);
        QByteArray err;
        qint64 shown = -1, ready = -1, all = -1;
        while (player.state() != QProcess::NotRunning || player.bytesAvailable()) {
            player.waitForReadyRead(100);
            err += player.readAllStandardError();
            if (shown < 0 && err.contains("lumora-bench: pages-built"))
                shown = clock.elapsed();
            if (ready < 0 && err.contains("lumora-bench: start-ready"))
                ready = clock.elapsed();
            if (all < 0 && err.contains("lumora-bench: all-ready"))
                all = clock.elapsed();
            if (clock.elapsed() > 600000)
                player.kill();
            if (player.state() == QProcess::NotRunning && !player.bytesAvailable())
                break;
        }
        err += player.readAllStandardError();
        const auto rss = QRegularExpression("peak-rss ([0-9]+ kB)").match(QString::fromLatin1(err));
        if (shown < 0 || !rss.hasMatch()) {
            std::fprintf(stderr, "bench_show: the player never reported for %d pages:\n%s\n", pages,
                         err.constData());
            ++failures;
            continue;
        }
        auto switchTo = [&err](const char *kind) {
            const auto m = QRegularExpression(QStringLiteral("switch-to-%1 \\d+ avg ([0-9.]+) ms "
                                                             "max ([0-9.]+) ms")
                                                  .arg(QLatin1String(kind)))
                               .match(QString::fromLatin1(err));
            return m.hasMatch() ? m.captured(1) + " / " + m.captured(2) : QStringLiteral("n/a");
        };
        const auto frame =
            QRegularExpression("model-frame avg ([0-9.]+) ms").match(QString::fromLatin1(err));
        std::printf("%-6d %-10d %-9lld %-9lld %-9lld %-9s %-18s %-18s %-18s %-12s\n", pages,
                    2 * spec.globeRings * spec.globeSegments, shown, ready, all,
                    frame.hasMatch() ? qPrintable(frame.captured(1)) : "n/a",
                    qPrintable(switchTo("model")), qPrintable(switchTo("picture")),
                    qPrintable(switchTo("video")), qPrintable(rss.captured(1)));
        for (const QByteArray &line : err.split('\n'))
            if (line.contains("all-ready") || line.contains("growth-") ||
                line.contains("from-still"))
                std::printf("       %s\n", line.mid(line.indexOf("bench: ") + 7).constData());
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
