// Asset import of a large generated file: the document's one-pass import
// (read in chunks, hashed and written at once) against md5sum followed by cp
// of the same file in the same run, and the process's peak memory around it.
//
//   bench_asset_import [megabytes (default 1024)] [folder (default: a temporary folder)]
//
// Every step runs twice and the second run counts, so both sides read from a
// warm page cache; "sync" runs before each timed step so that writing back
// the previous step's copy is charged to nobody. The figures print as
//   import: <ms> ms, <MB/s> MB/s; md5sum+cp: <ms> ms ...; ratio <ours/theirs>
// and the peak resident size (VmHWM) just before and after the import.
#include "bench/procstatus.h"
#include "scheme/appearscheme.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using procstatus::resetPeak;
using procstatus::statusKb;

namespace {

constexpr qint64 MiB = 1024 * 1024;


// Random bytes, every MiB different, so no file system can shortcut them.
bool generate(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(int(MiB), Qt::Uninitialized);
    auto *words = reinterpret_cast<quint32 *>(block.data());
    QRandomGenerator random(20261212);
    random.fillRange(words, block.size() / 4);
    for (qint64 i = 0; i < megabytes; ++i) {
        for (int w = 0; w < block.size() / 4; w += 1024)
            words[w] = random.generate();
        if (file.write(block) != block.size())
            return false;
    }
    return file.flush();
}

bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// Milliseconds of one step after a sync; -1 when it failed.
template <class Step> double timed(Step step)
{
    run(QStringLiteral("sync"), {});
    QElapsedTimer clock;
    clock.start();
    const bool ok = step();
    const double ms = clock.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

struct Import
{
    double ms = -1;
    QString hash;
    long rssBeforeKb = -1;
    long peakBeforeKb = -1;
    long peakAfterKb = -1;
};

// One import through the document, into a new project that is discarded afterwards.
Import importOnce(const QString &folder, const QString &source, int index)
{
    Import result;
    AppearScheme doc(folder + QStringLiteral("/project-%1.lmra").arg(index));
    RenderPage *page = doc.createPage(RenderPageKind::Video, QStringLiteral("video"));
    // As the designer imports: with a progress callback (which here only counts).
    qint64 reports = 0;
    doc.setImportProgress([&reports](qint64, qint64) { return ++reports > 0; });
    run(QStringLiteral("sync"), {});
    resetPeak();
    result.rssBeforeKb = statusKb("VmRSS:");
    result.peakBeforeKb = statusKb("VmHWM:");
    QElapsedTimer clock;
    clock.start();
    const bool ok = doc.setVideo(page, QRect(0, 0, 1920, 1080), source);
    result.ms = clock.nsecsElapsed() / 1e6;
    result.peakAfterKb = statusKb("VmHWM:");
    if (!ok || page->media.isEmpty())
        result.ms = -1;
    else
        result.hash = page->media.first().hash;
    doc.commitFiles(false);
    return result;
}

double mbPerSecond(qint64 megabytes, double ms)
{
    return ms > 0 ? megabytes * 1000.0 / ms : 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    QTemporaryDir temp = argc > 2 ? QTemporaryDir(QString::fromLocal8Bit(argv[2]) +
                                                  QStringLiteral("/bench-asset-import-XXXXXX"))
                                  : QTemporaryDir();
    if (megabytes <= 0 || !temp.isValid()) {
        std::fprintf(stderr, "usage: bench_asset_import [megabytes] [folder]\n");
        return 2;
    }
    const QString source = temp.filePath(QStringLiteral("source.mp4"));
    const QString copy = temp.filePath(QStringLiteral("copy.mp4"));
    if (!generate(source, megabytes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
        return 2;
    }

    double md5Ms = -1, cpMs = -1;
    QByteArray md5Output;
    Import ours;
    for (int i = 0; i < 2; ++i) {
        md5Ms = timed([&] { return run(QStringLiteral("md5sum"), {source}, &md5Output); });
        QFile::remove(copy);
        cpMs = timed([&] { return run(QStringLiteral("cp"), {source, copy}); });
        QFile::remove(copy);
        ours = importOnce(temp.path(), source, i);
    }
    const QString expected = QString::fromLatin1(md5Output.left(32));
    if (md5Ms < 0 || cpMs < 0 || ours.ms < 0) {
        std::fprintf(stderr, "a step failed (md5sum %.0f ms, cp %.0f ms, import %.0f ms)\n", md5Ms,
                     cpMs, ours.ms);
        return 1;
    }
    const double theirsMs = md5Ms + cpMs;
    std::printf("file: %lld MB of random bytes in %s\n", static_cast<long long>(megabytes),
                qPrintable(temp.path()));
    std::printf("md5sum: %.0f ms, %.0f MB/s; cp: %.0f ms, %.0f MB/s\n", md5Ms,
                mbPerSecond(megabytes, md5Ms), cpMs, mbPerSecond(megabytes, cpMs));
    std::printf("md5sum+cp: %.0f ms, %.0f MB/s\n", theirsMs, mbPerSecond(megabytes, theirsMs));
    std::printf("import (setVideo): %.0f ms, %.0f MB/s; hash %s\n", ours.ms,
                mbPerSecond(megabytes, ours.ms),
                ours.hash == expected ? "equals md5sum's" : "DIFFERS from md5sum's");
    std::printf("ratio import/(md5sum+cp): %.2f (goal >= 0.8)\n", theirsMs / ours.ms);
    std::printf("peak RSS (VmHWM): %ld KiB before the import, %ld KiB after (resident before %ld "
                "KiB, growth %ld KiB)\n",
                ours.peakBeforeKb, ours.peakAfterKb, ours.rssBeforeKb,
                ours.peakAfterKb - ours.rssBeforeKb);
    return ours.hash == expected ? 0 : 1;
}
