/*
 * Tests a disk cache of imported models: each test imports fixture models, stores the converted
 * ModelData under a key built from the file's state, then checks what later lookups return. A hit
 * must equal the fresh import and be served from the entry's file mapping. Any change to the model
 * or to a side file it read must miss. Damaged entries must be deleted and rebuilt, a byte budget
 * must evict the least recently used entry, concurrent stores and finds of one key must never
 * yield a wrong model, and a folder that cannot be made must turn the cache off. init gives every
 * test a fresh temporary folder, so no entry carries over between tests.
 */
#include "modelfixtures.h"
#include "view3d/modelcache.h"
#include "view3d/modelcacheentry.h"
#include "view3d/modelimport.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/stat.h>

namespace {

// A model file imported as the player imports it; null when it cannot be.
std::shared_ptr<ModelData> importModel(const QString &path)
{
    // The error text is dropped; callers only test the result for null.
    QString error;
    return importModelData(path, &error);
}

// The file a pointer lies in, from the process's own list of mappings; empty when the
// pointer is in ordinary memory.
QString mappedFileOf(const void *pointer)
{
    // Each line of this file describes one mapped address range; if the file cannot be opened the
    // pointer counts as unmapped and the result is empty.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const auto address = quintptr(pointer);
    // simplified() collapses the runs of spaces that pad the columns, so split(' ') gives one
    // field per column: range, permissions, offset, device, inode and, for file mappings only, the
    // path as the sixth field.
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QList<QByteArray> range = fields.value(0).split('-');
        // Lines without a path have five fields and are skipped, so anonymous memory can never
        // match and falls through to the empty result.
        if (range.size() != 2 || fields.size() < 6)
            continue;
        // Both bounds are hexadecimal; the start is inclusive and the end exclusive.
        if (address >= range[0].toULongLong(nullptr, 16) &&
            address < range[1].toULongLong(nullptr, 16))
            return QString::fromLocal8Bit(fields[5]);
    }
    return {};
}

// Encodes an image as PNG bytes in memory, for fixture pictures and for the foreign-file entry.
QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Compares every field a cache hit must reproduce; vertex and index arrays are compared byte for
// byte, so a cached copy has to match the import bit for bit, not just closely.
void compareModels(const ModelData &actual, const ModelData &expected)
{
    QCOMPARE(actual.meshes.size(), expected.meshes.size());
    for (size_t i = 0; i < expected.meshes.size(); ++i) {
        const ModelData::MeshSpan &a = actual.meshes[i], &e = expected.meshes[i];
        QCOMPARE(a.vertexCount, e.vertexCount);
        QCOMPARE(a.indexCount, e.indexCount);
        QVERIFY(std::memcmp(a.vertices, e.vertices, e.vertexCount * sizeof(Vertex)) == 0);
        // Indices are compared as 4 bytes each, so each span's index array is taken to hold 32-bit
        // values.
        QVERIFY(std::memcmp(a.indices, e.indices, e.indexCount * 4) == 0);
        QCOMPARE(a.transform, e.transform);
        QCOMPARE(a.textures, e.textures);
    }
    QCOMPARE(actual.textures.size(), expected.textures.size());
    for (size_t i = 0; i < expected.textures.size(); ++i) {
        const SceneConverter::TextureData &a = actual.textures[i], &e = expected.textures[i];
        QCOMPARE(a.type, e.type);
        QCOMPARE(a.typeName, e.typeName);
        QCOMPARE(a.rawPath, e.rawPath);
        QCOMPARE(a.path, e.path);
        // Both pictures are converted to ARGB32 first, so a picture stored in another QImage
        // format still compares by its pixels.
        QCOMPARE(a.image.convertToFormat(QImage::Format_ARGB32),
                 e.image.convertToFormat(QImage::Format_ARGB32));
    }
    QCOMPARE(actual.boundsValid, expected.boundsValid);
    QCOMPARE(actual.boundsMin, expected.boundsMin);
    QCOMPARE(actual.boundsMax, expected.boundsMax);
    QCOMPARE(actual.center, expected.center);
    QCOMPARE(actual.scale, expected.scale);
}

// Rewrites both checksums of an entry after the test changed it on purpose.
void reseal(QByteArray &entry)
{
    using namespace cacheentry;
    // The header is copied out, both sums are set on the copy, and only then is it written back
    // over the entry's first bytes.
    Header h;
    std::memcpy(&h, entry.constData(), sizeof h);
    uint64_t offset = 0, bytes = 0;
    // directoryExtent gives the offset and length of the directory after the header; it must
    // succeed, or the header checksum span below cannot be computed.
    QVERIFY(directoryExtent(h, uint64_t(entry.size()), &offset, &bytes));
    // The data checksum is XXH3 over everything from dataOffset to the end of the entry, so damage
    // anywhere in the vertices, indices or pixels changes it.
    h.dataChecksum =
        XXH3_64bits(entry.constData() + h.dataOffset, size_t(entry.size()) - h.dataOffset);
    // The header checksum covers the header fields plus the bytes from the end of the header to
    // the end of the directory, which is offset + bytes - sizeof h bytes.
    h.headerChecksum =
        headerChecksum(h, reinterpret_cast<const uchar *>(entry.constData()) + sizeof h,
                       size_t(offset + bytes - sizeof h));
    std::memcpy(entry.data(), &h, sizeof h);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets a file's modification time; the tests use it both to keep a key's time unchanged after an
// edit and to age cache entries for eviction.
void setUsed(const QString &path, const QDateTime &when)
{
    QFile f(path);
    // setFileTime only works on an open file, so the file is opened first, read-write so no
    // content is lost.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

class TestModelCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void hitGivesTheConvertedModel_data();
    void hitGivesTheConvertedModel();
    void changedFileMisses();
    void changedSourceMisses_data();
    void changedSourceMisses();
    void damagedEntryIsRemovedAndRebuilt_data();
    void damagedEntryIsRemovedAndRebuilt();
    void budgetEvictsLeastRecentlyUsed();
    void concurrentStoresOfOneKey();
    void unusableFolderMeansNoCache();

private:
    QString writeModel(const QString &name);

    // Held by pointer so init can replace it; the previous temporary folder is removed when its
    // QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A path two levels below the fresh folder that nothing creates beforehand, so the cache has
    // to make the folders itself.
    QString m_cacheFolder;
};

// QtTest calls init before every test function and before each data row, so every run starts with
// an empty cache folder.
void TestModelCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_cacheFolder = m_dir->filePath(QStringLiteral("cache/models"));
}

// Writes one sphere in the format picked by the name's extension; any name not ending in .glb,
// .obj or .ply becomes a binary STL. Returns an empty path if writing failed.
QString TestModelCache::writeModel(const QString &name)
{
    const QString path = m_dir->filePath(name);
    const fixtures::Geometry sphere = fixtures::sphere(24, 12, 1.5f, QVector3D(1, 2, 3));
    bool ok = false;
    if (name.endsWith(QLatin1String(".glb"))) {
        // Colours and alpha vary with each pixel, so a cached copy that lost alpha or moved pixels
        // fails the comparison; the values stay in 0..255 (at most 210, 180 and 255, alpha down to
        // 115).
        QImage picture(8, 4, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x * 30, y * 60, 200, 255 - x * 20));
        ok = fixtures::writeGlb(path, sphere, pngOf(picture));
    } else if (name.endsWith(QLatin1String(".obj"))) {
        ok = fixtures::writeObj(path, sphere, true);
    } else if (name.endsWith(QLatin1String(".ply"))) {
        ok = fixtures::writePlyBinary(path, sphere);
    } else {
        ok = fixtures::writeStlBinary(path, sphere);
    }
    return ok ? path : QString();
}

void TestModelCache::hitGivesTheConvertedModel_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("GLB with a picture") << "model.glb";
    QTest::newRow("OBJ") << "model.obj";
    QTest::newRow("PLY") << "model.ply";
    QTest::newRow("STL") << "model.stl";
}

void TestModelCache::hitGivesTheConvertedModel()
{
    QFETCH(QString, name);
    const QString path = writeModel(name);
    QVERIFY(!path.isEmpty());
    // The fresh import is the reference every hit is compared against.
    const std::shared_ptr<ModelData> cold = importModel(path);
    QVERIFY(cold && !cold->meshes.empty());
    // Only the GLB carries a picture, and exactly one texture comes of it.
    if (name.endsWith(QLatin1String(".glb")))
        QCOMPARE(cold->textures.size(), size_t(1));

    ModelCache cache(ModelCache::DefaultBudget, m_cacheFolder);
    QVERIFY(cache.isUsable());
    const ModelCache::Key key = ModelCache::keyFor(path);
    QVERIFY(key.isValid());
    // An empty cache misses before anything is stored.
    QVERIFY(!cache.find(key));
    QVERIFY(cache.store(key, *cold));

    std::shared_ptr<ModelData> hit = cache.find(key);
    QVERIFY(hit);
    compareModels(*hit, *cold);
    // Served from the entry's mapping, not from a copy.
    const QString entry = QFileInfo(cache.entryPath(key)).canonicalFilePath();
    QCOMPARE(mappedFileOf(hit->meshes.front().vertices), entry);
    QCOMPARE(mappedFileOf(hit->meshes.front().indices), entry);
    if (!hit->textures.empty())
        QCOMPARE(mappedFileOf(hit->textures.front().image.constBits()), entry);

    // A picture handed out keeps the mapping alive after the model is gone.
    const QImage kept = hit->textures.empty() ? QImage() : hit->textures.front().image;
    // Dropping the model releases its hold on the entry; the kept picture is then compared with
    // the import, so its pixels must still be readable.
    hit.reset();
    if (!kept.isNull())
        QCOMPARE(kept.convertToFormat(QImage::Format_ARGB32),
                 cold->textures.front().image.convertToFormat(QImage::Format_ARGB32));
}

void TestModelCache::changedFileMisses()
{
    const QString path = writeModel(QStringLiteral("model.stl"));
    ModelCache cache(ModelCache::DefaultBudget, m_cacheFolder);
    const ModelCache::Key key = ModelCache::keyFor(path);
    QVERIFY(cache.store(key, *importModel(path)));
    QVERIFY(cache.find(key));

    // Same size, same time, one byte of a coordinate changed.
    const QDateTime modified = QFileInfo(path).lastModified();
    QByteArray bytes = readAll(path);
    // Byte 100 lies past the 80-byte header and 4-byte triangle count, inside the first facet, so
    // the file still reads as the same STL with one bit of a coordinate flipped.
    bytes[100] = char(bytes[100] ^ 0x40);
    QVERIFY(fixtures::writeBytes(path, bytes));
    // The old time is put back, so size and time of the key match and the miss can only come from
    // what the cache records about the contents.
    setUsed(path, modified);
    const ModelCache::Key changed = ModelCache::keyFor(path);
    QCOMPARE(changed.size, key.size);
    QCOMPARE(changed.modified, key.modified);
    QVERIFY(!cache.find(changed));

    // Only touched: a new time is a new key as well.
    setUsed(path, modified.addSecs(60));
    QVERIFY(!cache.find(ModelCache::keyFor(path)));
    // The entry is still the one for the original state.
    QVERIFY(cache.find(key));
}

void TestModelCache::changedSourceMisses_data()
{
    // Each row names the model, the side file to change, and how to change it.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("change");
    QTest::newRow("material library edited") << "model.obj"
                                             << "model.mtl"
                                             << "edit";
    QTest::newRow("material library removed") << "model.obj"
                                              << "model.mtl"
                                              << "remove";
    QTest::newRow("material library now a pipe") << "model.obj"
                                                 << "model.mtl"
                                                 << "pipe";
    QTest::newRow("picture edited") << "model.obj"
                                    << "wood.png"
                                    << "edit";
    // missing.png is named by the material library but absent at import, so its absence is part of
    // the recorded state, and its appearing must miss.
    QTest::newRow("missing picture appears") << "model.obj"
                                             << "missing.png"
                                             << "appear";
    QTest::newRow("glTF buffer edited") << "model.gltf"
                                        << "model.bin"
                                        << "edit";
}

// The files an import reads besides the model are recorded with the entry: a change to any
// of them (even one keeping its size and time) is a miss, so the model is imported again.
void TestModelCache::changedSourceMisses()
{
    QFETCH(QString, model);
    QFETCH(QString, source);
    QFETCH(QString, change);
    const QString modelPath = m_dir->filePath(model);
    const QString sourcePath = m_dir->filePath(source);
    // One small picture serves as wood.png and as the file that appears in the appear row.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    QVERIFY(fixtures::writeBytes(m_dir->filePath(QStringLiteral("wood.png")), pngOf(picture)));
    // The library names wood.png for diffuse and missing.png, which is never written here, for
    // specular.
    QVERIFY(fixtures::writeBytes(m_dir->filePath(QStringLiteral("model.mtl")),
                                 "newmtl m\nKd 1 0 0\nmap_Kd wood.png\nmap_Ks missing.png\n"));
    QVERIFY(fixtures::writeObj(m_dir->filePath(QStringLiteral("model.obj")),
                               fixtures::sphere(12, 6, 1.0f), true, "model.mtl", "m"));
    // One triangle whose three corners lie in a buffer file beside it.
    QByteArray corners;
    // Nine floats, 36 bytes, which is the byteLength the glTF declares for its buffer and buffer
    // view.
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        corners.append(reinterpret_cast<const char *>(&v), 4);
    QVERIFY(fixtures::writeBytes(m_dir->filePath(QStringLiteral("model.bin")), corners));
    // Component type 5126 is the glTF code for 32-bit floats; count 3 of VEC3 reads all 36 bytes.
    QVERIFY(fixtures::writeBytes(
        m_dir->filePath(QStringLiteral("model.gltf")),
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("buffers":[{"uri":"model.bin","byteLength":36}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
        R"("min":[0,0,0],"max":[1,1,0]}]})"));

    QString error;
    const std::shared_ptr<ModelData> cold = importModelData(modelPath, &error);
    QVERIFY2(cold, qPrintable(error));
    // The side file under test must be among the import's sources as an absolute path; on failure
    // the message lists the sources found.
    QVERIFY2(std::find(cold->sources.begin(), cold->sources.end(),
                       QFileInfo(sourcePath).absoluteFilePath()) != cold->sources.end(),
             qPrintable(QStringList(cold->sources.begin(), cold->sources.end()).join(' ')));
    ModelCache cache(ModelCache::DefaultBudget, m_cacheFolder);
    ModelCache::Key key = ModelCache::keyFor(modelPath);
    // The side file states are attached to the key only when storing; the lookup below uses a
    // plain keyFor key and still hits, so the states are kept with the entry and checked on find.
    key.sources = ModelCache::sourceStates(cold->sources);
    QVERIFY(cache.store(key, *cold));
    const std::shared_ptr<ModelData> hit = cache.find(ModelCache::keyFor(modelPath));
    QVERIFY(hit);
    // A hit returns the same source list the import gave.
    QCOMPARE(hit->sources, cold->sources);

    if (change == QLatin1String("edit")) {
        const QDateTime modified = QFileInfo(sourcePath).lastModified();
        QByteArray bytes = readAll(sourcePath);
        // Flips the lowest bit of the second-to-last byte, keeping the size, and then restores the
        // old time so only the contents differ.
        bytes[bytes.size() - 2] = char(bytes[bytes.size() - 2] ^ 0x01);
        QVERIFY(fixtures::writeBytes(sourcePath, bytes));
        setUsed(sourcePath, modified);
    } else if (change == QLatin1String("remove")) {
        QVERIFY(QFile::remove(sourcePath));
    } else if (change == QLatin1String("pipe")) {
        // Never opened by the check, which would otherwise wait here for a writer.
        QVERIFY(QFile::remove(sourcePath));
        // mkfifo returns 0 on success; the side file's name now denotes a pipe with no writer.
        QCOMPARE(::mkfifo(QFile::encodeName(sourcePath).constData(), 0600), 0);
    } else {
        // Only the appear row reaches here: it writes the picture under the name that was missing
        // at import.
        QVERIFY(fixtures::writeBytes(sourcePath, pngOf(picture)));
    }
    QVERIFY(!cache.find(ModelCache::keyFor(modelPath)));
}

void TestModelCache::damagedEntryIsRemovedAndRebuilt_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("truncated") << "truncate";
    QTest::newRow("cut after the header") << "header-only";
    QTest::newRow("bit flipped in the header") << "flip-header";
    QTest::newRow("bit flipped in the vertices") << "flip-data";
    QTest::newRow("bit flipped in the picture") << "flip-picture";
    QTest::newRow("foreign file") << "foreign";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("index past the vertices, checksums redone") << "bad-index";
    QTest::newRow("vertex span past the end, checksums redone") << "bad-span";
    QTest::newRow("texture id past the pictures, checksums redone") << "bad-texture-id";
}

void TestModelCache::damagedEntryIsRemovedAndRebuilt()
{
    QFETCH(QString, damage);
    // A GLB gives an entry with a picture, which the picture and texture id rows need.
    const QString path = writeModel(QStringLiteral("model.glb"));
    const std::shared_ptr<ModelData> cold = importModel(path);
    ModelCache cache(ModelCache::DefaultBudget, m_cacheFolder);
    const ModelCache::Key key = ModelCache::keyFor(path);
    QVERIFY(cache.store(key, *cold));
    const QString entryPath = cache.entryPath(key);
    QByteArray entry = readAll(entryPath);

    using namespace cacheentry;
    // The header and first mesh record are read so each kind of damage can be aimed at a known
    // offset.
    Header h;
    std::memcpy(&h, entry.constData(), sizeof h);
    uint64_t directory = 0, directoryBytes = 0;
    QVERIFY(directoryExtent(h, uint64_t(entry.size()), &directory, &directoryBytes));
    MeshRecord mesh;
    // The first mesh record sits at the start of the directory.
    std::memcpy(&mesh, entry.constData() + directory, sizeof mesh);
    if (damage == QLatin1String("truncate")) {
        // Drops the last third of the entry.
        entry.chop(entry.size() / 3);
    } else if (damage == QLatin1String("header-only")) {
        // Keeps exactly the header and nothing after it.
        entry.truncate(int(sizeof(Header)));
    } else if (damage == QLatin1String("flip-header")) {
        // Flips the lowest bit of meshCount, so the header checksum no longer matches.
        entry[int(offsetof(Header, meshCount))] = char(entry[int(offsetof(Header, meshCount))] ^ 1);
    } else if (damage == QLatin1String("flip-data")) {
        // Flips one bit five bytes into the first mesh's vertices; only the data checksum can
        // catch it.
        const int at = int(mesh.vertexOffset) + 5;
        entry[at] = char(entry[at] ^ 0x10);
    } else if (damage == QLatin1String("flip-picture")) {
        TextureRecord texture;
        // Texture records follow the meshCount mesh records in the directory.
        std::memcpy(&texture, entry.constData() + directory + h.meshCount * sizeof(MeshRecord),
                    sizeof texture);
        entry[int(texture.pixelOffset)] = char(entry[int(texture.pixelOffset)] ^ 0x01);
    } else if (damage == QLatin1String("foreign")) {
        // A real PNG padded with 'x' to 4096 bytes: a plausible size, but not an entry of this
        // format.
        entry = pngOf(QImage(16, 16, QImage::Format_RGB32)).leftJustified(4096, 'x');
    } else if (damage == QLatin1String("empty")) {
        entry.clear();
    } else {
        if (damage == QLatin1String("bad-index")) {
            // An index equal to vertexCount is one past the last vertex; it replaces the first
            // mesh's last index.
            const uint32_t past = uint32_t(mesh.vertexCount);
            std::memcpy(entry.data() + mesh.indexOffset + 4 * (mesh.indexCount - 1), &past, 4);
        } else if (damage == QLatin1String("bad-span")) {
            // So many vertices that the span alone needs more bytes than the whole entry holds,
            // whatever its offset.
            mesh.vertexCount = uint64_t(entry.size()) / sizeof(Vertex) + 1;
            std::memcpy(entry.data() + directory, &mesh, sizeof mesh);
        } else {
            // The GLB's mesh must name at least one texture, or there would be no id to damage.
            QVERIFY(h.textureIdCount > 0);
            // Texture ids follow the mesh records and the texture records.
            const uint64_t ids = directory + h.meshCount * sizeof(MeshRecord) +
                                 h.textureCount * sizeof(TextureRecord);
            // textureCount is one past the highest valid texture id.
            const uint32_t past = h.textureCount;
            std::memcpy(entry.data() + ids, &past, 4);
        }
        // Both checksums are redone, so only the structural checks on find can reject these three
        // entries.
        reseal(entry);
    }
    QVERIFY(fixtures::writeBytes(entryPath, entry));

    // The damaged entry must miss, and the file itself must be deleted, not just ignored.
    QVERIFY(!cache.find(key));
    QVERIFY2(!QFileInfo::exists(entryPath), "a damaged entry stays behind");
    // Storing again must succeed and give back a model equal to the import.
    QVERIFY(cache.store(key, *cold));
    const std::shared_ptr<ModelData> rebuilt = cache.find(key);
    QVERIFY(rebuilt);
    compareModels(*rebuilt, *cold);
}

void TestModelCache::budgetEvictsLeastRecentlyUsed()
{
    const QString a = writeModel(QStringLiteral("a.stl"));
    const QString b = writeModel(QStringLiteral("b.stl"));
    const QString c = writeModel(QStringLiteral("c.stl"));
    // Keys are taken before any storing; all three files hold the same sphere, so their entries
    // are about the same size.
    const ModelCache::Key keys[3] = {ModelCache::keyFor(a), ModelCache::keyFor(b),
                                     ModelCache::keyFor(c)};
    std::shared_ptr<ModelData> models[3];
    for (int i = 0; i < 3; ++i)
        models[i] = importModel(i == 0 ? a : i == 1 ? b : c);

    // Room for two entries of this size, not three.
    ModelCache probe(ModelCache::DefaultBudget, m_cacheFolder);
    QVERIFY(probe.store(keys[0], *models[0]));
    const qint64 entry = QFileInfo(probe.entryPath(keys[0])).size();
    // A budget of two and a half entries: with 1000-byte entries it is 2500 bytes, so two fit
    // (2000) and a third would need 3000.
    ModelCache cache(entry * 5 / 2, m_cacheFolder);
    QVERIFY(cache.store(keys[1], *models[1]));
    // The folder now holds a's entry and b's.
    QVERIFY(cache.usage() <= cache.budget());

    // a is older than b; a hit makes it the most recently used.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // a is made 200 seconds old and b 100, so by file time alone a would go first.
    setUsed(cache.entryPath(keys[0]), now.addSecs(-200));
    setUsed(cache.entryPath(keys[1]), now.addSecs(-100));
    // The hit on a must count as a use, leaving b as the least recently used.
    QVERIFY(cache.find(keys[0]));
    // Storing c goes over the budget, so one entry must go: b, not a.
    QVERIFY(cache.store(keys[2], *models[2]));

    QVERIFY(cache.usage() <= cache.budget());
    QVERIFY(cache.find(keys[0]));
    QVERIFY(!QFileInfo::exists(cache.entryPath(keys[1])));
    QVERIFY(cache.find(keys[2]));

    // An entry larger than the whole budget is not stored at all.
    ModelCache tiny(entry / 2, m_cacheFolder);
    // Half an entry's size cannot hold even one entry, so the store fails.
    QVERIFY(!tiny.store(keys[1], *models[1]));
}

void TestModelCache::concurrentStoresOfOneKey()
{
    const QString path = writeModel(QStringLiteral("model.glb"));
    const std::shared_ptr<ModelData> cold = importModel(path);
    const ModelCache::Key key = ModelCache::keyFor(path);
    ModelCache cache(ModelCache::DefaultBudget, m_cacheFolder);

    // Writers and readers at once: a reader sees a whole entry or none, never a damaged one
    // (which it would remove, so every writer's result must survive to the end).
    std::atomic<int> stored{0}, hits{0}, wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                // Threads 0, 2 and 4 store and 1, 3 and 5 look up, five rounds each, so 15 stores
                // in all.
                if (t % 2 == 0) {
                    stored += cache.store(key, *cold) ? 1 : 0;
                } else if (std::shared_ptr<ModelData> hit = cache.find(key)) {
                    ++hits;
                    // A hit is wrong if its mesh count or first mesh's vertices differ from the
                    // import.
                    if (hit->meshes.size() != cold->meshes.size() ||
                        std::memcmp(hit->meshes[0].vertices, cold->meshes[0].vertices,
                                    cold->meshes[0].vertexCount * sizeof(Vertex)) != 0)
                        ++wrong;
                }
            }
        });
    for (std::thread &t : threads)
        t.join();
    // Every store reported success, even while other threads wrote or read the same key.
    QCOMPARE(stored.load(), 15);
    QCOMPARE(wrong.load(), 0);
    const std::shared_ptr<ModelData> hit = cache.find(key);
    QVERIFY(hit);
    compareModels(*hit, *cold);
    // Nothing but the one entry is left in the folder.
    QCOMPARE(QDir(m_cacheFolder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(cache.entryPath(key)).fileName()});
}

void TestModelCache::unusableFolderMeansNoCache()
{
    const QString path = writeModel(QStringLiteral("model.stl"));
    // A plain file where a folder is needed, so the cache folder beneath it cannot be created.
    const QString blocker = m_dir->filePath(QStringLiteral("plain-file"));
    QVERIFY(fixtures::writeBytes(blocker, "not a folder"));
    ModelCache cache(ModelCache::DefaultBudget, blocker + QStringLiteral("/models"));
    QVERIFY(!cache.isUsable());
    const ModelCache::Key key = ModelCache::keyFor(path);
    QVERIFY(!cache.store(key, *importModel(path)));
    QVERIFY(!cache.find(key));
    // A file that does not exist gives an invalid key.
    QVERIFY(!ModelCache::keyFor(m_dir->filePath(QStringLiteral("missing.stl"))).isValid());
}

QTEST_GUILESS_MAIN(TestModelCache)
#include "tst_modelcache.moc"
