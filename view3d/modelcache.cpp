/*
 * Keeps converted models on disk as single entry files, so that a later open can map an entry
 * instead of importing the model again. An entry is keyed by the model's absolute path, size,
 * modification time and 128-bit hash, and it also records the size, time and 64-bit hash of every
 * source file the import read. find() maps the entry, checks both checksums and every span through
 * readEntry, and returns ModelData whose vertex, index and pixel pointers point into the mapping,
 * which ModelData::storage and the wrapped pictures keep alive. store() lays an entry out with
 * EntryWriter, writes it whole through QSaveFile, then evicts the least recently used entries
 * until the folder fits the budget; find() refreshes an entry's modification time to mark it used.
 */
#include "view3d/modelcache.h"

#include "view3d/modelcacheentry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using namespace cacheentry;

// An [offset, offset + count x each) span that lies in the data region at a suitable
// alignment for its element type.
bool spanInside(const Header &h, uint64_t size, const uchar *base, uint64_t offset, uint64_t count,
                uint64_t each, size_t alignment)
{
    // offset > size is tested first so that size - offset cannot wrap, and the count is compared
    // by dividing rather than multiplying, so a huge count cannot overflow: with size 1000, offset
    // 900 and each 4, at most 25 elements fit.
    if (offset < h.dataOffset || offset > size || count > (size - offset) / each)
        return false;
    // The alignment is checked on the real address, not the offset alone, because the span is
    // later read through typed pointers and the mapping's base decides where it lands.
    return reinterpret_cast<uintptr_t>(base + offset) % alignment == 0;
}

// Relies on the order of Qt's format enum, where only Invalid, Mono, MonoLSB and Indexed8 come at
// or before Format_Indexed8; the upper bound also rejects format numbers read from a file that
// name no format.
bool bytesPerPixelOk(QImage::Format format)
{
    // Palette and 1-bit images are stored converted; anything else Qt can wrap as is.
    return format > QImage::Format_Indexed8 && format < QImage::NImageFormats;
}

QImage storableImage(const QImage &image)
{
    // A null image is passed on unchanged so that layOut sees it as null and stores the texture
    // without a picture.
    if (image.isNull() || bytesPerPixelOk(image.format()))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

// Feeds every byte of an open file to sink in chunks; the byte count, or -1 on a read error.
template <typename Sink> qint64 readWhole(QFile &file, Sink sink)
{
    // One 4 MiB buffer is reused for every read, so memory stays fixed whatever the file size.
    std::vector<char> buffer(size_t(4) << 20);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), qint64(buffer.size()));
        // A read error returns -1 even if earlier chunks already reached sink; callers then
        // discard what they hashed.
        if (n < 0)
            return -1;
        if (n == 0)
            return total;
        sink(buffer.data(), size_t(n));
        total += n;
    }
}

// The mapping stays alive as long as any picture wrapped around it.
void releaseStorage(void *holder)
{
    // Each wrapped picture holds its own heap copy of the shared pointer; when Qt releases the
    // picture's data this deletes that copy, dropping one reference to the mapping.
    delete static_cast<std::shared_ptr<const void> *>(holder);
}

bool readTexture(const Header &h, uint64_t size, const uchar *data, const TextureRecord &r,
                 const char *strings, const std::shared_ptr<const void> &storage,
                 SceneConverter::TextureData *out)
{
    // The kind read from the file is bounded before the cast, with Shininess taken as the last
    // valid kind.
    if (r.kind > uint32_t(TextureKind::Shininess))
        return false;
    // Every string span must lie inside the string table; the sum is done in 64 bits so two 32-bit
    // fields cannot wrap past the check.
    for (const auto &s : {std::make_pair(r.typeNameOffset, r.typeNameBytes),
                          std::make_pair(r.rawPathOffset, r.rawPathBytes),
                          std::make_pair(r.pathOffset, r.pathBytes)})
        if (uint64_t(s.first) + s.second > h.stringBytes)
            return false;
    out->type = TextureKind(r.kind);
    out->typeName = QString::fromUtf8(strings + r.typeNameOffset, int(r.typeNameBytes));
    out->rawPath = QByteArray(strings + r.rawPathOffset, int(r.rawPathBytes));
    out->path = QString::fromUtf8(strings + r.pathOffset, int(r.pathBytes));
    // layOut leaves width and height zero for a null picture, so both zero means the texture
    // carries only its names and paths.
    if (r.width == 0 && r.height == 0)
        return true; // stored without a picture
    const auto format = QImage::Format(r.format);
    // Each side is bounded and the stride kept a multiple of 4; together with the 4-byte start
    // checked by spanInside below, every row begins 4-byte aligned.
    if (!bytesPerPixelOk(format) || r.width > MaxImageSide || r.height > MaxImageSide ||
        r.width == 0 || r.height == 0 || r.bytesPerLine % 4 != 0)
        return false;
    // The bytes one row of pixels needs, rounded up: a width of 3 at 24 bits per pixel gives (72 +
    // 7) / 8 = 9, so a stride of 8 is rejected and one of 12 accepted.
    const uint64_t rowBytes =
        (uint64_t(r.width) * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
    // The span checked is height rows of a full stride each, slightly more than the last row
    // needs, so every row read stays inside the data region.
    if (r.bytesPerLine < rowBytes ||
        !spanInside(h, size, data, r.pixelOffset, r.height, r.bytesPerLine, 4))
        return false;
    // The picture wraps the mapped bytes read-only instead of copying them; releaseStorage runs
    // when Qt lets go of them.
    out->image = QImage(data + r.pixelOffset, int(r.width), int(r.height), int(r.bytesPerLine),
                        format, releaseStorage, new std::shared_ptr<const void>(storage));
    return true;
}

bool readMesh(const Header &h, uint64_t size, const uchar *data, const MeshRecord &r,
              const uint32_t *ids, ModelData::MeshSpan *out)
{
    // The texture id range is checked in 64 bits against the header's count so that the reads from
    // ids below stay inside the copied id array.
    if (!spanInside(h, size, data, r.vertexOffset, r.vertexCount, sizeof(Vertex),
                    alignof(Vertex)) ||
        !spanInside(h, size, data, r.indexOffset, r.indexCount, 4, alignof(uint32_t)) ||
        r.indexCount % 3 != 0 || uint64_t(r.firstTextureId) + r.textureIdCount > h.textureIdCount)
        return false;
    // These pointers stay valid only while the model's storage keeps the mapping alive.
    out->vertices = reinterpret_cast<const Vertex *>(data + r.vertexOffset);
    out->vertexCount = size_t(r.vertexCount);
    out->indices = reinterpret_cast<const uint32_t *>(data + r.indexOffset);
    out->indexCount = size_t(r.indexCount);
    // An index past the vertices would make the GPU read outside the buffer; one pass over
    // the indices is cheap next to uploading them.
    uint32_t highest = 0;
    for (size_t i = 0; i < out->indexCount; ++i)
        highest = std::max(highest, out->indices[i]);
    // An empty index list skips the check, so a mesh with vertices but no indices passes; with 3
    // vertices, an index of 3 is rejected.
    if (out->indexCount > 0 && highest >= r.vertexCount)
        return false;
    // The record holds the transposed column-major data, that is the matrix in row order, which
    // this constructor reads back as rows, giving the original matrix.
    out->transform = QMatrix4x4(r.transform);
    for (uint32_t i = 0; i < r.textureIdCount; ++i) {
        const uint32_t id = ids[r.firstTextureId + i];
        // Each id indexes model->textures, so it must name a texture of this same entry.
        if (id >= h.textureCount)
            return false;
        out->textures.push_back(int(id));
    }
    return true;
}

// Builds an entry: the directory in memory, the data streamed from the model's own arrays.
class EntryWriter
{
public:
    // All header fields come from the key and model and layOut fixes every offset here, so
    // entryBytes is known before anything is written, which store uses for its budget check. The
    // header is zeroed first so its padding bytes are fixed for the checksum and the file.
    EntryWriter(const ModelCache::Key &key, const ModelData &model)
        : m_model(model), m_sources(key.sources)
    {
        std::memset(&m_header, 0, sizeof m_header);
        std::memcpy(m_header.magic, Magic, sizeof Magic);
        m_header.version = FormatVersion;
        m_header.headerBytes = sizeof(Header);
        m_header.modelSize = key.size;
        m_header.modelModified = key.modified;
        m_header.modelHash[0] = key.hash[0];
        m_header.modelHash[1] = key.hash[1];
        // The path is stored unterminated right after the header, its length kept in pathBytes.
        m_path = key.path.toUtf8();
        m_header.pathBytes = uint32_t(m_path.size());
        m_header.meshCount = uint32_t(model.meshes.size());
        m_header.textureCount = uint32_t(model.textures.size());
        m_header.sourceCount = uint32_t(key.sources.size());
        m_header.boundsValid = model.boundsValid;
        for (int k = 0; k < 3; ++k) {
            m_header.boundsMin[k] = model.boundsMin[k];
            m_header.boundsMax[k] = model.boundsMax[k];
            m_header.center[k] = model.center[k];
        }
        m_header.scale = model.scale;
        layOut();
    }

    uint64_t entryBytes() const { return m_header.entryBytes; }

    bool write(QIODevice &out)
    {
        // The front is zero-filled up to dataOffset, so the padding after the path and after the
        // directory is zeros.
        QByteArray front(int(m_header.dataOffset), '\0');
        std::memcpy(front.data() + sizeof(Header), m_path.constData(), size_t(m_path.size()));
        std::memcpy(front.data() + m_directoryOffset, m_directory.constData(),
                    size_t(m_directory.size()));
        // Both checksums are computed on m_header before it is copied into the front; the header
        // checksum spans the path and directory after the header struct but not the padding up to
        // dataOffset, the same range readEntry checks.
        m_header.dataChecksum = dataChecksum();
        m_header.headerChecksum = headerChecksum(
            m_header, reinterpret_cast<const uchar *>(front.constData()) + sizeof(Header),
            size_t(m_directoryOffset + uint64_t(m_directory.size()) - sizeof(Header)));
        std::memcpy(front.data(), &m_header, sizeof m_header);
        if (out.write(front) != front.size())
            return false;
        // Stops at the first short write; store then leaves the QSaveFile uncommitted.
        return forEachPiece([&out](const void *bytes, uint64_t count) {
            return out.write(static_cast<const char *>(bytes), qint64(count)) == qint64(count);
        });
    }

private:
    struct Piece
    {
        uint64_t offset;
        const void *bytes;
        uint64_t count;
    };

    // Each piece starts at the next DataAlignment boundary after the previous one ends; a piece of
    // zero bytes still gets an aligned offset, which readEntry accepts with a count of zero.
    uint64_t place(const void *bytes, uint64_t count)
    {
        const uint64_t offset = alignUp(m_end, DataAlignment);
        m_pieces.push_back({offset, bytes, count});
        m_end = offset + count;
        return offset;
    }

    // Offsets are relative to the start of the string table, not the file.
    void appendString(const QByteArray &s, uint32_t *offset, uint32_t *bytes)
    {
        *offset = uint32_t(m_strings.size());
        *bytes = uint32_t(s.size());
        m_strings.append(s);
    }

    // The layout is the path, then the directory (mesh records, texture records, source records,
    // texture ids, strings), then the data region. Strings are gathered before the directory size,
    // and so dataOffset, can be known, and dataOffset must be fixed before place() hands out any
    // data offset.
    void layOut()
    {
        std::vector<MeshRecord> meshes(m_model.meshes.size());
        std::vector<TextureRecord> textures(m_model.textures.size());
        std::vector<uint32_t> ids;
        // The possibly converted pictures are kept in m_images so that the pixel pointers stored
        // by place() stay valid until write.
        m_images.reserve(m_model.textures.size());
        for (const SceneConverter::TextureData &t : m_model.textures)
            m_images.push_back(storableImage(t.image));
        // The id count is summed in advance because directoryBytes needs it before the ids
        // themselves are collected.
        m_header.textureIdCount = 0;
        for (const ModelData::MeshSpan &m : m_model.meshes)
            m_header.textureIdCount += uint32_t(m.textures.size());
        const uint64_t pathEnd = alignUp(sizeof(Header) + uint64_t(m_path.size()), 8);
        m_directoryOffset = pathEnd;
        // Strings are only known after the records, so the data offset is fixed afterwards.
        for (size_t i = 0; i < textures.size(); ++i) {
            const SceneConverter::TextureData &t = m_model.textures[i];
            TextureRecord &r = textures[i];
            std::memset(&r, 0, sizeof r);
            r.kind = uint32_t(t.type);
            appendString(t.typeName.toUtf8(), &r.typeNameOffset, &r.typeNameBytes);
            appendString(t.rawPath, &r.rawPathOffset, &r.rawPathBytes);
            appendString(t.path.toUtf8(), &r.pathOffset, &r.pathBytes);
        }
        std::vector<SourceRecord> sources(m_sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            const ModelCache::Source &from = m_sources[i];
            SourceRecord &r = sources[i];
            std::memset(&r, 0, sizeof r);
            r.size = from.size;
            r.modified = from.modified;
            r.hash = from.hash;
            appendString(from.path.toUtf8(), &r.pathOffset, &r.pathBytes);
        }
        m_header.stringBytes = uint32_t(m_strings.size());
        const uint64_t directoryBytes = meshes.size() * sizeof(MeshRecord) +
                                        textures.size() * sizeof(TextureRecord) +
                                        sources.size() * sizeof(SourceRecord) +
                                        uint64_t(m_header.textureIdCount) * 4 + m_strings.size();
        // The data region starts aligned after the directory, so every placed piece is aligned in
        // the file too.
        m_header.dataOffset = alignUp(m_directoryOffset + directoryBytes, DataAlignment);
        m_end = m_header.dataOffset;
        for (size_t i = 0; i < meshes.size(); ++i) {
            const ModelData::MeshSpan &m = m_model.meshes[i];
            MeshRecord &r = meshes[i];
            std::memset(&r, 0, sizeof r);
            r.vertexCount = m.vertexCount;
            // For each mesh its vertices are placed, then its indices; all pictures follow after
            // every mesh.
            r.vertexOffset = place(m.vertices, m.vertexCount * sizeof(Vertex));
            r.indexCount = m.indexCount;
            r.indexOffset = place(m.indices, m.indexCount * 4);
            // Stored transposed so that readMesh can rebuild the matrix with the row-order
            // constructor.
            std::memcpy(r.transform, m.transform.transposed().constData(), sizeof r.transform);
            r.firstTextureId = uint32_t(ids.size());
            r.textureIdCount = uint32_t(m.textures.size());
            for (int id : m.textures)
                ids.push_back(uint32_t(id));
        }
        for (size_t i = 0; i < textures.size(); ++i) {
            const QImage &image = m_images[i];
            TextureRecord &r = textures[i];
            // A null picture leaves the record's format, size and pixel offset zeroed, which
            // readTexture reads back as no picture.
            if (image.isNull())
                continue;
            r.format = int32_t(image.format());
            r.width = uint32_t(image.width());
            r.height = uint32_t(image.height());
            r.bytesPerLine = uint32_t(image.bytesPerLine());
            r.pixelOffset = place(image.constBits(), uint64_t(image.sizeInBytes()));
        }
        // The entry ends exactly where the last piece ends, with no trailing padding, matching
        // readEntry's check that entryBytes equals the file size.
        m_header.entryBytes = m_end;
        // This append order must match the pointer arithmetic in readEntry.
        m_directory.append(reinterpret_cast<const char *>(meshes.data()),
                           int(meshes.size() * sizeof(MeshRecord)));
        m_directory.append(reinterpret_cast<const char *>(textures.data()),
                           int(textures.size() * sizeof(TextureRecord)));
        m_directory.append(reinterpret_cast<const char *>(sources.data()),
                           int(sources.size() * sizeof(SourceRecord)));
        m_directory.append(reinterpret_cast<const char *>(ids.data()), int(ids.size() * 4));
        m_directory.append(m_strings);
    }

    // Calls sink for every byte of the data region in order, padding included.
    template <typename Sink> bool forEachPiece(Sink sink) const
    {
        // A gap between pieces is always shorter than DataAlignment because of alignUp, so this
        // one block of zeros covers any padding; write and dataChecksum both use this walk, so the
        // checksum sees exactly the bytes written.
        static const char zeros[DataAlignment] = {};
        uint64_t at = m_header.dataOffset;
        for (const Piece &p : m_pieces) {
            if (p.offset > at && !sink(zeros, p.offset - at))
                return false;
            if (p.count > 0 && !sink(p.bytes, p.count))
                return false;
            at = p.offset + p.count;
        }
        return true;
    }

    uint64_t dataChecksum() const
    {
        XXH3_state_t *state = XXH3_createState();
        XXH3_64bits_reset(state);
        forEachPiece([state](const void *bytes, uint64_t count) {
            XXH3_64bits_update(state, bytes, size_t(count));
            return true;
        });
        const uint64_t sum = XXH3_64bits_digest(state);
        XXH3_freeState(state);
        return sum;
    }

    // The writer keeps references and raw pointers into the key's sources and the model's arrays,
    // so both must outlive it.
    const ModelData &m_model;
    const std::vector<ModelCache::Source> &m_sources;
    Header m_header;
    QByteArray m_path;
    QByteArray m_directory;
    QByteArray m_strings;
    uint64_t m_directoryOffset = 0;
    uint64_t m_end = 0;
    std::vector<QImage> m_images; // converted copies where needed, alive while writing
    std::vector<Piece> m_pieces;
};

// used is the file's modification time, which find refreshes, so sorting by it orders entries by
// last use.
struct EntryFile
{
    QString path;
    qint64 size;
    QDateTime used;
};

} // namespace

// find compares whole vectors of these, so the count and order of sources must match as well as
// each field.
bool ModelCache::Source::operator==(const Source &other) const
{
    return path == other.path && size == other.size && modified == other.modified &&
           hash == other.hash;
}

// Compares everything but the sources, which find checks separately against the files on disk.
bool ModelCache::Key::sameModelFile(const Key &other) const
{
    return path == other.path && size == other.size && modified == other.modified &&
           hash[0] == other.hash[0] && hash[1] == other.hash[1];
}

// Each path yields Missing, NotAFile, or its size, hash and time; storing the markers means a file
// that later appears or becomes readable changes the state and invalidates the entry.
std::vector<ModelCache::Source> ModelCache::sourceStates(const std::vector<QString> &paths)
{
    std::vector<Source> states;
    states.reserve(paths.size());
    for (const QString &path : paths) {
        Source state;
        state.path = path;
        const QFileInfo info(path);
        QFile file(path);
        if (!info.exists()) {
            state.size = Source::Missing;
        } else if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            // A pipe or a device is never read: it could block. An unreadable file counts
            // the same, as something the import could not have read either.
            state.size = Source::NotAFile;
        } else {
            // Sources use a 64-bit hash while the model file itself gets a 128-bit one in keyFor.
            XXH3_state_t *hash = XXH3_createState();
            XXH3_64bits_reset(hash);
            state.size = readWhole(
                file, [hash](const char *bytes, size_t n) { XXH3_64bits_update(hash, bytes, n); });
            state.hash = XXH3_64bits_digest(hash);
            XXH3_freeState(hash);
            if (state.size < 0)
                state.size = Source::NotAFile;
            state.modified = info.lastModified().toMSecsSinceEpoch();
        }
        states.push_back(std::move(state));
    }
    return states;
}

ModelCache::ModelCache(qint64 budgetBytes, const QString &folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : folder), m_budget(budgetBytes)
{
    // When no folder can be made or written, the cache is unusable and find and store return
    // nothing.
    m_usable = !m_folder.isEmpty() && QDir().mkpath(m_folder) && QFileInfo(m_folder).isDir() &&
               QFileInfo(m_folder).isWritable();
}

QString ModelCache::defaultFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Empty when Qt has no writable cache location, which leaves the cache unusable.
    return base.isEmpty() ? QString() : base + QStringLiteral("/models");
}

ModelCache::Key ModelCache::keyFor(const QString &modelPath)
{
    Key key;
    const QFileInfo info(modelPath);
    QFile file(modelPath);
    // A path that is not a regular file, cannot be opened or fails to read yields a default Key
    // with an empty path.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return key;
    XXH3_state_t *state = XXH3_createState();
    XXH3_128bits_reset(state);
    const qint64 total = readWhole(
        file, [state](const char *bytes, size_t n) { XXH3_128bits_update(state, bytes, n); });
    const XXH128_hash_t hash = XXH3_128bits_digest(state);
    XXH3_freeState(state);
    if (total < 0)
        return key;
    key.path = info.absoluteFilePath();
    // The size is the count of bytes actually hashed rather than the file info's size, so size and
    // hash describe the same content.
    key.size = total;
    key.modified = info.lastModified().toMSecsSinceEpoch();
    key.hash[0] = hash.low64;
    key.hash[1] = hash.high64;
    return key;
}

QString ModelCache::entryPath(const Key &key) const
{
    const QByteArray path = key.path.toUtf8();
    // The name is the 64-bit hash of the UTF-8 absolute path as 16 zero-padded hex digits, so each
    // model path has one entry and a changed file replaces it; two paths hashing alike share a
    // name, and find tells them apart through sameModelFile.
    const uint64_t name = XXH3_64bits(path.constData(), size_t(path.size()));
    return m_folder + QLatin1Char('/') +
           QString::number(name, 16).rightJustified(16, QLatin1Char('0')) +
           QLatin1String(EntrySuffix);
}

std::shared_ptr<ModelData> ModelCache::readEntry(const uchar *data, size_t size,
                                                 std::shared_ptr<const void> storage, Key *key)
{
    Header h;
    if (size < sizeof h)
        return nullptr;
    std::memcpy(&h, data, sizeof h);
    uint64_t directoryOffset = 0, directoryBytes = 0;
    // Every check runs before any record is parsed: size, magic, version, header size, total size
    // equal to the file, directory extent, and a data offset between the directory end and the
    // file end.
    if (std::memcmp(h.magic, Magic, sizeof Magic) != 0 || h.version != FormatVersion ||
        h.headerBytes != sizeof h || h.entryBytes != size ||
        !directoryExtent(h, size, &directoryOffset, &directoryBytes) ||
        h.dataOffset < directoryOffset + directoryBytes || h.dataOffset > size)
        return nullptr;
    const uint64_t front = directoryOffset + directoryBytes;
    // Both checksums are verified before the directory is trusted, so a torn or altered entry is
    // refused as a whole.
    if (headerChecksum(h, data + sizeof h, size_t(front - sizeof h)) != h.headerChecksum ||
        XXH3_64bits(data + h.dataOffset, size_t(size - h.dataOffset)) != h.dataChecksum)
        return nullptr;

    auto model = std::make_shared<ModelData>();
    const uchar *directory = data + directoryOffset;
    const uchar *textureRecords = directory + uint64_t(h.meshCount) * sizeof(MeshRecord);
    const uchar *sourceRecords = textureRecords + uint64_t(h.textureCount) * sizeof(TextureRecord);
    const uchar *idBytes = sourceRecords + uint64_t(h.sourceCount) * sizeof(SourceRecord);
    std::vector<uint32_t> ids(h.textureIdCount);
    // The ids and every record are copied out with memcpy, since directory positions need not be
    // aligned for these types.
    if (!ids.empty())
        std::memcpy(ids.data(), idBytes, ids.size() * 4);
    const char *strings = reinterpret_cast<const char *>(idBytes) + uint64_t(h.textureIdCount) * 4;
    model->meshes.resize(h.meshCount);
    for (uint32_t i = 0; i < h.meshCount; ++i) {
        MeshRecord r;
        std::memcpy(&r, directory + uint64_t(i) * sizeof r, sizeof r);
        if (!readMesh(h, size, data, r, ids.data(), &model->meshes[i]))
            return nullptr;
    }
    model->textures.resize(h.textureCount);
    for (uint32_t i = 0; i < h.textureCount; ++i) {
        TextureRecord r;
        std::memcpy(&r, textureRecords + uint64_t(i) * sizeof r, sizeof r);
        if (!readTexture(h, size, data, r, strings, storage, &model->textures[i]))
            return nullptr;
    }
    std::vector<Source> sources(h.sourceCount);
    for (uint32_t i = 0; i < h.sourceCount; ++i) {
        SourceRecord r;
        std::memcpy(&r, sourceRecords + uint64_t(i) * sizeof r, sizeof r);
        // An empty path or a size below the lowest marker names no state sourceStates could
        // produce.
        if (uint64_t(r.pathOffset) + r.pathBytes > h.stringBytes || r.pathBytes == 0 ||
            r.size < Source::NotAFile)
            return nullptr;
        sources[i].path = QString::fromUtf8(strings + r.pathOffset, int(r.pathBytes));
        sources[i].size = r.size;
        sources[i].modified = r.modified;
        sources[i].hash = r.hash;
    }
    model->boundsValid = h.boundsValid != 0;
    model->boundsMin = QVector3D(h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]);
    model->boundsMax = QVector3D(h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]);
    model->center = QVector3D(h.center[0], h.center[1], h.center[2]);
    model->scale = h.scale;
    // The storage is moved in only after every picture has taken its own reference to it.
    model->storage = std::move(storage);
    key->path =
        QString::fromUtf8(reinterpret_cast<const char *>(data) + sizeof h, int(h.pathBytes));
    key->size = h.modelSize;
    key->modified = h.modelModified;
    key->hash[0] = h.modelHash[0];
    key->hash[1] = h.modelHash[1];
    key->sources = std::move(sources);
    // Only the paths are kept in the model, so find can recompute their states and compare them
    // with the stored ones.
    for (const Source &source : key->sources)
        model->sources.push_back(source.path);
    return model;
}

std::shared_ptr<ModelData> ModelCache::find(const Key &key) const
{
    if (!m_usable || !key.isValid())
        return nullptr;
    const QString path = entryPath(key);
    // The file object owns the mapping: it lives as long as the model's storage.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    const qint64 size = file->size();
    // An empty file is never mapped and so counts as corrupt below.
    const uchar *mapped = size > 0 ? file->map(0, size) : nullptr;
    Key stored;
    std::shared_ptr<ModelData> model =
        mapped ? readEntry(mapped, size_t(size), file, &stored) : nullptr;
    if (!model) {
        // Never trusted again; the next store writes a fresh one.
        QFile::remove(path);
        return nullptr;
    }
    if (!stored.sameModelFile(key))
        return nullptr; // an entry for an earlier state of the file
    // A material library, buffer or picture changed (or appeared) since the import.
    if (sourceStates(model->sources) != stored.sources)
        return nullptr;
    // Touching the entry marks it as recently used for evict; stale entries above are left
    // untouched for store to overwrite.
    file->setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return model;
}

bool ModelCache::store(const Key &key, const ModelData &model) const
{
    if (!m_usable || !key.isValid())
        return false;
    EntryWriter writer(key, model);
    // A negative budget counts as zero, so no entry is stored.
    if (writer.entryBytes() > uint64_t(std::max<qint64>(0, m_budget)))
        return false;
    // The whole entry appears at once under its name, whichever thread or process wins.
    QSaveFile out(entryPath(key));
    if (!out.open(QIODevice::WriteOnly) || !writer.write(out) || !out.commit())
        return false;
    // The new entry has the newest time, so older entries are removed before it.
    evict();
    return true;
}

qint64 ModelCache::usage() const
{
    qint64 total = 0;
    // Only entry files are counted, not leftover temporary files.
    const QFileInfoList entries = QDir(m_folder).entryInfoList(
        {QStringLiteral("*") + QLatin1String(EntrySuffix)}, QDir::Files);
    for (const QFileInfo &info : entries)
        total += info.size();
    return total;
}

void ModelCache::evict() const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<EntryFile> entries;
    qint64 total = 0;
    // Hidden files are listed too, so leftovers with dot names are also seen.
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &info : files) {
        if (!info.fileName().endsWith(QLatin1String(EntrySuffix))) {
            // A temporary file left by a writer that died; live ones are seconds old.
            if (info.lastModified().secsTo(now) > 3600)
                QFile::remove(info.filePath());
            continue;
        }
        entries.push_back({info.filePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    // Least recently used first.
    std::sort(entries.begin(), entries.end(),
              [](const EntryFile &a, const EntryFile &b) { return a.used < b.used; });
    for (const EntryFile &e : entries) {
        if (total <= m_budget)
            break;
        // A file already gone, perhaps removed by another process, still counts as freed; one that
        // cannot be removed and still exists stays counted, and the loop moves on to the next.
        if (QFile::remove(e.path) || !QFileInfo::exists(e.path))
            total -= e.size;
    }
}
