// Loads project files and prints how long each load took and the process's
// peak memory: damaged files whose counts claim far more records than their
// bytes hold (they must be refused quickly, without allocating what they
// claim), and a large well-formed project (it must load whole).
//   build/bin/bench_scheme_load [folder]   (default: a temporary folder)
#include "scheme/appearscheme.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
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

// Pages of every kind, each with texts, a medium and a button.
QByteArray largeProject(int pages, int textsPerPage)
{
    AppearScheme doc(QStringLiteral("/nonexistent-bench"), QStringLiteral("bench"));
    doc.setCanvasSize(1920, 1080, 16, 9);
    doc.setCanvasBackgroundColor(Qt::white);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(24);
    for (int i = 0; i < pages; ++i) {
        RenderPage *page = doc.createPage(i % 3, QStringLiteral("页面 %1").arg(i));
        for (int t = 0; t < textsPerPage; ++t) {
            PageText text;
            text.geometry = QRect(10 * t, 20, 300, 40);
            text.color = QColor(255, 0, 0);
            text.font = font;
            text.text = QStringLiteral("第 %1 段文字 paragraph").arg(t);
            doc.addText(page, text);
        }
        if (page->kind == RenderPageKind::Model)
            doc.setModel(page, QRect(0, 0, 1920, 1080), QStringLiteral("/models/m.obj"));
        ControlButtonFace face;
        face.geometry = QRect(80, 1000, 220, 60);
        face.font = font;
        face.textColor = Qt::white;
        face.text = page->name;
        doc.setControlButton(page, face, 1,
                             QStringLiteral(":/res/dialog/controlButtons/button-01.png"),
                             QStringLiteral(":/res/dialog/controlButtons/button-01.png"));
    }
    return doc.serialize();
}

// Writes bytes as a project file, loads it, and tells whether the load had
// the expected outcome.
bool measure(QTextStream &log, const QString &folder, const QString &label, const QByteArray &bytes,
             bool shouldLoad)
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
    const bool loaded = doc.readProjectFile();
    const double ms = timer.nsecsElapsed() / 1e6;
    int texts = 0;
    for (const auto &page : doc.pages())
        texts += page->texts.size();
    log << label << ": file " << bytes.size() << " bytes, " << (loaded ? "loaded" : "refused")
        << (loaded == shouldLoad ? "" : " (UNEXPECTED)") << ", pages " << doc.pageCount()
        << ", texts " << texts << ", load " << ms << " ms, peak RSS " << peakRssKiB()
        << " KiB (before " << rssBefore << " KiB)\n";
    log.flush();
    return loaded == shouldLoad;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTextStream log(stdout);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    bool ok = measure(log, folder, QStringLiteral("pages-2e9"), claimingPages(2000000000), false);
    ok = measure(log, folder, QStringLiteral("texts-2e9"), claimingTexts(2000000000), false) && ok;
    ok = measure(log, folder, QStringLiteral("large-300x20"), largeProject(300, 20), true) && ok;
    return ok ? 0 : 1;
}
