// Model cache benchmark: for a generated surface of about 2 million triangles in binary STL,
// compares the cold path (Assimp's import, conversion into a ModelData, storing the entry)
// with the warm one (hashing the model file for its key, finding the entry and reading every
// byte of it as an upload would), and both with plain reads of the same files' bytes from
// the page cache. The import guard's check of the model file is timed as well.
//
//   bench_model_cache [quads-per-side (default 1000)] [runs (default 3)]
//
// Figures are the best of the runs; every file is read once before timing so that all
// reads come from the page cache.

#include "modelfixtures.h"
#include "view3d/importguard.h"
#include "view3d/modelcache.h"
#include "view3d/modelimport.h"
#include "view3d/sceneconverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <assimp/Importer.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A model file imported as the player imports it; null when it cannot be.
std::shared_ptr<ModelData> importModel(const QString &path)
{
    QString error;
    return importModelData(path, &error);
}

// Best wall time of runs calls, in milliseconds.
double best(int runs, const std::function<void()> &work)
{
    double fastest = -1;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        work();
        const double ms = clock.nsecsElapsed() / 1e6;
        fastest = fastest < 0 ? ms : std::min(fastest, ms);
    }
    return fastest;
}

// Reads a whole file in large blocks; returns the bytes read.
qint64 readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static std::vector<char> buffer(size_t(4) << 20);
    qint64 total = 0;
    for (qint64 n; (n = f.read(buffer.data(), qint64(buffer.size()))) > 0;)
        total += n;
    return total;
}

// Reads every byte of the meshes and pictures, the way an upload copies them out.
uint64_t touch(const ModelData &model)
{
    uint64_t sum = 0;
    auto add = [&sum](const void *data, size_t bytes) {
        const auto *p = static_cast<const uint64_t *>(data);
        for (size_t i = 0; i < bytes / 8; ++i)
            sum += p[i];
    };
    for (const ModelData::MeshSpan &mesh : model.meshes) {
        add(mesh.vertices, mesh.vertexCount * sizeof(Vertex));
        add(mesh.indices, mesh.indexCount * 4);
    }
    for (const SceneConverter::TextureData &t : model.textures)
        add(t.image.constBits(), size_t(t.image.sizeInBytes()));
    return sum;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir dir;
    const QString model = dir.filePath(QStringLiteral("surface.stl"));
    {
        const fixtures::Geometry g = fixtures::surface(n);
        if (!fixtures::writeStlBinary(model, g)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(model));
            return 1;
        }
        std::printf("surface: %zu triangles, binary STL of %.1f MB; best of %d runs\n",
                    g.triangleCount(), QFileInfo(model).size() / 1048576.0, runs);
    }
    readFile(model);

    bool plausible = true;
    const double guardMs =
        best(runs, [&] { plausible = plausible && modelFileProblem(model).isEmpty(); });
    if (!plausible) {
        std::fprintf(stderr, "the import guard refused the model\n");
        return 1;
    }
    const double importMs = best(runs, [&] {
        Assimp::Importer importer;
        if (!SceneConverter::readFile(importer, model))
            std::fprintf(stderr, "import failed\n");
    });
    std::shared_ptr<ModelData> cold;
    const double convertMs = best(runs, [&] {
        cold.reset();
        cold = importModel(model);
    });
    if (!cold || cold->meshes.empty())
        return 1;

    ModelCache cache(ModelCache::DefaultBudget, dir.filePath(QStringLiteral("cache")));
    ModelCache::Key key;
    const double keyMs = best(runs, [&] { key = ModelCache::keyFor(model); });
    bool stored = true;
    const double storeMs = best(runs, [&] { stored = stored && cache.store(key, *cold); });
    if (!stored) {
        std::fprintf(stderr, "store failed\n");
        return 1;
    }
    const QString entry = cache.entryPath(key);
    const uint64_t expected = touch(*cold);
    cold.reset();
    readFile(entry);

    bool same = true;
    const double findMs = best(runs, [&] {
        const std::shared_ptr<ModelData> hit = cache.find(key);
        same = same && hit && touch(*hit) == expected;
    });
    if (!same) {
        std::fprintf(stderr, "cache hit differs from the conversion\n");
        return 1;
    }
    const double readEntryMs = best(runs, [&] { readFile(entry); });
    const double readModelMs = best(runs, [&] { readFile(model); });

    const double entryMb = QFileInfo(entry).size() / 1048576.0;
    const double modelMb = QFileInfo(model).size() / 1048576.0;
    std::printf("%-52s %10s\n", "phase", "ms");
    std::printf("%-52s %10.1f\n", "import guard on the model file", guardMs);
    std::printf("%-52s %10.1f\n", "Assimp import alone (validate, triangulate)", importMs);
    std::printf("%-52s %10.1f\n", "cold: import + conversion into ModelData", convertMs);
    std::printf("%-52s %10.1f\n", "cache store (entry written and renamed)", storeMs);
    std::printf("%-52s %10.1f\n", "key: hash of the whole model file", keyMs);
    std::printf("%-52s %10.1f\n", "warm find: map, check, read every byte", findMs);
    std::printf("%-52s %10.1f\n", "warm total: key + find", keyMs + findMs);
    std::printf("%-52s %10.1f  (%.1f MB, %.0f MB/s)\n", "read() of the cache entry", readEntryMs,
                entryMb, entryMb / (readEntryMs / 1000));
    std::printf("%-52s %10.1f  (%.1f MB, %.0f MB/s)\n", "read() of the model file", readModelMs,
                modelMb, modelMb / (readModelMs / 1000));
    std::printf("ratios: warm find / read entry %.2f; warm total / (read entry + read model) %.2f;"
                " cold / warm total %.1f\n",
                findMs / readEntryMs, (keyMs + findMs) / (readEntryMs + readModelMs),
                convertMs / (keyMs + findMs));
    return 0;
}
