// bench_show [show binary] - run under a display (tools/with-display.sh build/bin/bench_show).
// Builds projects of 10 and 40 pages (model, picture and video pages in turn; globes of about
// 100 000 triangles) and reports for the real player: time from process start until the start
// page is shown, page switch times, and peak memory.
#include "tools/make-demo/demobuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the projects are written without a display
    QApplication app(argc, argv);
    const QString show = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QCoreApplication::applicationDirPath() + "/show";
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        std::fprintf(stderr, "bench_show: needs a display (run it with tools/with-display.sh)\n");
        return 2;
    }
    QTemporaryDir dir;
    std::printf("%-6s %-10s %-14s %-18s %-18s %-18s %-12s\n", "pages", "triangles", "start page ms",
                "to model avg/max", "to picture avg/max", "to video avg/max", "peak RSS");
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
        env.insert("LUMORA_BENCH", "1");
        env.insert("LUMORA_BENCH_SWITCH", "1");
        player.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        player.start(show, {"bench", project});
        QByteArray err;
        qint64 shown = -1;
        while (player.state() != QProcess::NotRunning || player.bytesAvailable()) {
            player.waitForReadyRead(100);
            err += player.readAllStandardError();
            if (shown < 0 && err.contains("lumora-bench: pages-built"))
                shown = clock.elapsed();
            if (clock.elapsed() > 600000)
                player.kill();
            if (player.state() == QProcess::NotRunning && !player.bytesAvailable())
                break;
        }
        err += player.readAllStandardError();
        auto switchTo = [&err](const char *kind) {
            const auto m = QRegularExpression(QStringLiteral("switch-to-%1 \\d+ avg ([0-9.]+) ms "
                                                             "max ([0-9.]+) ms")
                                                  .arg(QLatin1String(kind)))
                               .match(QString::fromLatin1(err));
            return m.hasMatch() ? m.captured(1) + " / " + m.captured(2) : QStringLiteral("n/a");
        };
        const auto rss = QRegularExpression("peak-rss ([0-9]+ kB)").match(QString::fromLatin1(err));
        std::printf("%-6d %-10d %-14lld %-18s %-18s %-18s %-12s\n", pages,
                    2 * spec.globeRings * spec.globeSegments, shown, qPrintable(switchTo("model")),
                    qPrintable(switchTo("picture")), qPrintable(switchTo("video")),
                    qPrintable(rss.hasMatch() ? rss.captured(1) : "n/a"));
        std::fflush(stdout);
    }
    return 0;
}
