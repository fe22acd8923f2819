// bench_render_page [thousands of triangles] - run under a display
// (tools/with-display.sh build/bin/bench_render_page).
// Writes a binary STL of a bumpy sphere (about 2 million triangles by default) and a one-page
// project showing it, then times side by side, in the same run, the player drawing that page
// into a picture and F3D drawing the same file at the same size:
//   show --render-page 0 --output a.png --size 1280x720 bench.lmra
//   f3d bench.stl --output b.png --resolution 1280,720
// each cold (a fresh, empty cache folder; the page cache dropped too when allowed) and warm
// (the same again, twice). Wall times include process start-up, import, upload and the first frame.
#include "scheme/appearscheme.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVector3D>

#include <cmath>
#include <cstdio>

namespace {

const QColor PageColor(12, 22, 40);

// A sphere with bumps, rings x segments quads of two triangles each, written straight as
// binary STL: an 80-byte header, the triangle count, then 50 bytes per triangle (normal,
// three corners, a zero attribute word).
bool writeBumpySphere(const QString &path, int rings, int segments)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray header(80, ' ');
    header.replace(0, 22, "lumora bench: a sphere");
    file.write(header);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << quint32(2u * quint32(rings) * quint32(segments));
    const auto point = [rings, segments](int ring, int segment) {
        const double theta = M_PI * ring / rings;
        const double phi = 2 * M_PI * segment / segments;
        const double r = 1.0 + 0.04 * std::sin(12 * theta) * std::cos(12 * phi);
        return QVector3D(float(r * std::sin(theta) * std::cos(phi)), float(r * std::cos(theta)),
                         float(r * std::sin(theta) * std::sin(phi)));
    };
    const auto triangle = [&out](const QVector3D &a, const QVector3D &b, const QVector3D &c) {
        const QVector3D n = QVector3D::normal(a, b, c);
        for (const QVector3D &v : {n, a, b, c})
            out << v.x() << v.y() << v.z();
        out << quint16(0);
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const QVector3D a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1),
                            d = point(i, j + 1);
            triangle(a, c, b);
            triangle(a, d, c);
        }
    return out.status() == QDataStream::Ok && file.flush();
}

bool writeProject(const QString &projectFile, const QString &model)
{
    AppearScheme scheme(projectFile);
    scheme.ensureFolder();
    scheme.setCanvasSize(1920, 1080, 16, 9);
    scheme.setCanvasBackgroundColor(PageColor);
    RenderPage *page = scheme.createPage(RenderPageKind::Model, QStringLiteral("model"));
    scheme.setModel(page, QRect(0, 0, 1920, 1080), model);
    return scheme.save();
}

// Drops the kernel's page cache, so that a cold run reads the model from the disk; false
// where that is not allowed (not root, a container).
bool dropPageCache()
{
    QProcess::execute(QStringLiteral("sync"), {});
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2;
}

struct Timing
{
    qint64 ms = -1; // -1: the run failed
    QString error;
};

Timing timeRun(const QString &program, const QStringList &arguments, const QString &cache,
               const QString &output)
{
    QFile::remove(output);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(900000);
    Timing timing;
    const qint64 ms = clock.elapsed();
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo(output).size()) {
        if (!finished)
            process.kill();
        timing.error = QStringLiteral("%1 failed (exit %2): %3")
                           .arg(QFileInfo(program).fileName())
                           .arg(process.exitCode())
                           .arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return timing;
    }
    timing.ms = ms;
    return timing;
}

// A timing of a page without its model would measure nothing: the sphere fills the middle of
// the picture, so the middle must not show the page colour.
bool showsModel(const QString &picture)
{
    const QImage image(picture);
    if (image.isNull())
        return false;
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    const QColor page = PageColor;
    return qAbs(centre.red() - page.red()) + qAbs(centre.green() - page.green()) +
               qAbs(centre.blue() - page.blue()) >
           60;
}

QString seconds(const Timing &timing)
{
    return timing.ms < 0 ? QStringLiteral("failed") : QString::number(timing.ms / 1000.0, 'f', 2);
}

QString ratio(const Timing &show, const Timing &f3d)
{
    if (show.ms < 0 || f3d.ms <= 0)
        return QStringLiteral("n/a");
    return QString::number(double(show.ms) / double(f3d.ms), 'f', 2);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // the project is written without a display
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_render_page: needs a display (run it with "
                             "tools/with-display.sh)\n");
        return 2;
    }
    const int thousands = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;
    // Two triangles a quad; as many segments around as rings from pole to pole, doubled.
    const int rings = qMax(2, int(std::lround(std::sqrt(thousands * 1000.0 / 4.0))));
    const int segments = 2 * rings;
    const QString show = QCoreApplication::applicationDirPath() + QStringLiteral("/show");
    const QString f3d = QStandardPaths::findExecutable(QStringLiteral("f3d"));

    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("bench/bench.lmra"));
    const QString model = dir.filePath(QStringLiteral("bench.stl"));
    QElapsedTimer clock;
    clock.start();
    if (!writeBumpySphere(model, rings, segments) || !writeProject(project, model)) {
        std::fprintf(stderr, "bench_render_page: cannot write the model or the project\n");
        return 1;
    }
    std::printf("model: binary STL, %d triangles, %.1f MB, written in %.2f s\n",
                2 * rings * segments, QFileInfo(model).size() / 1e6, clock.elapsed() / 1000.0);
    if (f3d.isEmpty())
        std::printf("f3d: not installed, skipping the comparison (Debian package f3d)\n");
    const bool dropped = dropPageCache();
    std::printf("cold: a fresh XDG_CACHE_HOME%s\n",
                dropped ? " and the page cache dropped" : " (the page cache could not be dropped)");
    std::printf("%-6s %-10s %-10s %-12s\n", "run", "show s", "f3d s", "show/f3d");
    std::fflush(stdout);

    const QString showOut = dir.filePath(QStringLiteral("a.png"));
    const QString f3dOut = dir.filePath(QStringLiteral("b.png"));
    const QStringList showArgs = {QStringLiteral("--render-page"),
                                  QStringLiteral("0"),
                                  QStringLiteral("--output"),
                                  showOut,
                                  QStringLiteral("--size"),
                                  QStringLiteral("1280x720"),
                                  project};
    const QStringList f3dArgs = {model, QStringLiteral("--output"), f3dOut,
                                 QStringLiteral("--resolution"), QStringLiteral("1280,720")};
    const QString showCache = dir.filePath(QStringLiteral("cache-show"));
    const QString f3dCache = dir.filePath(QStringLiteral("cache-f3d"));
    QDir().mkpath(showCache);
    QDir().mkpath(f3dCache);
    int failures = 0;
    // Warm twice: the cold run ends before the cache entry its import started is written, so
    // the first warm run imports again (and stores); the second reads the entry.
    for (const char *run : {"cold", "warm", "warm"}) {
        const bool cold = qstrcmp(run, "cold") == 0;
        if (cold)
            dropPageCache();
        Timing showTime = timeRun(show, showArgs, showCache, showOut);
        if (showTime.ms >= 0 && !showsModel(showOut)) {
            showTime.ms = -1;
            showTime.error = QStringLiteral("show wrote a page without the model");
        }
        Timing f3dTime;
        if (!f3d.isEmpty()) {
            if (cold)
                dropPageCache();
            f3dTime = timeRun(f3d, f3dArgs, f3dCache, f3dOut);
        }
        std::printf("%-6s %-10s %-10s %-12s\n", run, qPrintable(seconds(showTime)),
                    f3d.isEmpty() ? "skipped" : qPrintable(seconds(f3dTime)),
                    qPrintable(ratio(showTime, f3dTime)));
        std::fflush(stdout);
        for (const Timing &t : {showTime, f3dTime})
            if (!t.error.isEmpty()) {
                std::fprintf(stderr, "bench_render_page: %s\n", qPrintable(t.error));
                ++failures;
            }
    }
    return failures == 0 ? 0 : 1;
}
