// Load benchmark of the model view: for a generated surface of about 2 million triangles in
// binary STL, binary PLY, OBJ and GLB, compares Assimp's import alone with the whole Model
// construction (import, conversion, upload) in a real OpenGL context.
//
//   bench_model_load [quads-per-side (default 1000)] [runs (default 2)]
//   bench_model_load --child assimp|model <file>    (one phase alone, e.g. under perf)
//
// Every phase runs in a child process of its own (this program started again with "--child"),
// so that allocator caches, the page cache of earlier phases and lazily freed memory cannot
// flatter one side. Both kinds of child create the same GL context before the clock starts;
// memory is the peak resident size (VmHWM) reached during the phase minus the resident size
// just before it.

#include "bench/procstatus.h"
#include "modelfixtures.h"
#include "view3d/model.h"
#include "view3d/sceneconverter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QProcess>
#include <QTemporaryDir>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdio>

using procstatus::resetPeak;
using procstatus::statusKb;

namespace {


int child(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    const QString file = QString::fromLocal8Bit(argv[3]);

    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 2;
    }
    QOpenGLShaderProgram program;
    program.addShaderFromSourceFile(QOpenGLShader::Vertex,
                                    QStringLiteral(":/shader/model-330.vert"));
    program.addShaderFromSourceFile(QOpenGLShader::Fragment,
                                    QStringLiteral(":/shader/model-330.frag"));
    program.link();
    program.bind();
    context.functions()->glFinish();

    resetPeak();
    const long before = statusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    // Figures are taken while the result is still alive and before it is torn down.
    qint64 ms = 0;
    long peak = 0;
    if (kind == QLatin1String("assimp")) {
        Assimp::Importer importer;
        // The view's own import sequence (validate, flip, triangulate), nothing else.
        const aiScene *scene = SceneConverter::readFile(importer, file);
        ms = clock.elapsed();
        peak = statusKb("VmHWM:");
        if (!SceneConverter::isUsable(scene))
            return 3;
    } else {
        Model model(file, &context, &program);
        context.functions()->glFinish();
        ms = clock.elapsed();
        peak = statusKb("VmHWM:");
        if (model.meshes().empty())
            return 3;
    }
    std::printf("%lld %ld\n", static_cast<long long>(ms), peak - before);
    return 0;
}

struct Measure
{
    qint64 ms = -1;
    long peakKb = -1;
};

Measure runChild(const QString &self, const QString &kind, const QString &file, int runs)
{
    Measure best;
    for (int r = 0; r < runs; ++r) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(self, {QStringLiteral("--child"), kind, file});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) {
            std::fprintf(stderr, "child %s %s failed\n", qPrintable(kind), qPrintable(file));
            return best;
        }
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() < 2)
            return best;
        const qint64 ms = parts[0].toLongLong();
        const long kb = parts[1].toLong();
        best.ms = best.ms < 0 ? ms : std::min(best.ms, ms);
        best.peakKb = std::max(best.peakKb, kb);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 2;
    // LUMORA_BENCH_DIR keeps the generated files there (for profiling a single phase with
    // "--child assimp|model <file>"); by default they go to a temporary folder.
    QTemporaryDir tempDir;
    const QByteArray keep = qgetenv("LUMORA_BENCH_DIR");
    const QDir dir(keep.isEmpty() ? tempDir.path() : QString::fromLocal8Bit(keep));
    const fixtures::Geometry g = fixtures::surface(n);
    std::printf("surface: %zu vertices, %zu triangles; best of %d runs, peak = max\n",
                g.vertexCount(), g.triangleCount(), runs);

    struct Format
    {
        const char *name;
        QString file;
        bool ok;
    };
    std::vector<Format> formats = {
        {"STL (binary)", dir.filePath(QStringLiteral("surface.stl")), false},
        {"PLY (binary)", dir.filePath(QStringLiteral("surface.ply")), false},
        {"OBJ", dir.filePath(QStringLiteral("surface.obj")), false},
        {"GLB", dir.filePath(QStringLiteral("surface.glb")), false},
    };
    formats[0].ok = fixtures::writeStlBinary(formats[0].file, g);
    formats[1].ok = fixtures::writePlyBinary(formats[1].file, g);
    formats[2].ok = fixtures::writeObj(formats[2].file, g, true);
    formats[3].ok = fixtures::writeGlb(formats[3].file, g);

    std::printf("%-14s %9s %12s %12s %14s %15s %8s %8s\n", "format", "file MB", "assimp ms",
                "model ms", "assimp peak MB", "model peak MB", "time x", "memory x");
    const QString self = QCoreApplication::applicationFilePath();
    for (const Format &f : formats) {
        if (!f.ok) {
            std::printf("%-14s could not be written\n", f.name);
            continue;
        }
        const Measure assimp = runChild(self, QStringLiteral("assimp"), f.file, runs);
        const Measure model = runChild(self, QStringLiteral("model"), f.file, runs);
        std::printf("%-14s %9.1f %12lld %12lld %14.1f %15.1f %8.2f %8.2f\n", f.name,
                    QFileInfo(f.file).size() / 1048576.0, static_cast<long long>(assimp.ms),
                    static_cast<long long>(model.ms), assimp.peakKb / 1024.0, model.peakKb / 1024.0,
                    double(model.ms) / std::max<qint64>(1, assimp.ms),
                    double(model.peakKb) / std::max(1L, assimp.peakKb));
        std::fflush(stdout);
    }
    return 0;
}
