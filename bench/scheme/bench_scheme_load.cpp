// Loads project files whose counts claim far more records than their bytes
// hold, and prints how long each load took and the process's peak memory.
//   build/bin/bench_scheme_load [folder]   (default: a temporary folder)
#include "scheme/appearscheme.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The stream header of an empty canvas followed by the page count.
void writeHeader(QDataStream &out, qint32 pages)
{
    out << QStringLiteral("1.0") << QStringLiteral("serialize");
    out << QSize(-1, -1) << QSize(-1, -1) << QColor() << QString() << QString();
    out << pages;
}

QByteArray claimingPages(qint32 pages)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_12);
    writeHeader(out, pages);
    bytes.append(QByteArray(300, '\0'));
    return bytes;
}

QByteArray claimingTexts(qint32 texts)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_12);
    writeHeader(out, 1);
    out << qint32(RenderPageKind::ImageText) << QStringLiteral("0123456789abcdef0123456789abcdef")
        << QStringLiteral("page") << QColor(Qt::white) << true << QString() << QString();
    out << texts;
    bytes.append(QByteArray(300, '\0'));
    return bytes;
}

bool measure(QTextStream &log, const QString &folder, const QString &label, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + label + QStringLiteral(".lmra");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();

    const long rssBefore = peakRssKiB();
    QElapsedTimer timer;
    timer.start();
    AppearScheme doc(path);
    const bool ok = doc.readProjectFile();
    const double ms = timer.nsecsElapsed() / 1e6;
    int texts = 0;
    for (const RenderPage *page : doc.pages())
        texts += page->texts.size();
    log << label << ": file " << bytes.size() << " bytes, read " << (ok ? "ok" : "FAILED")
        << ", pages " << doc.pageCount() << ", texts " << texts << ", load " << ms
        << " ms, peak RSS " << peakRssKiB() << " KiB (before " << rssBefore << " KiB)\n";
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTextStream log(stdout);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    bool ok = measure(log, folder, QStringLiteral("pages-2e9"), claimingPages(2000000000));
    ok = measure(log, folder, QStringLiteral("texts-2e9"), claimingTexts(2000000000)) && ok;
    return ok ? 0 : 1;
}
