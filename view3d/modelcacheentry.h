#pragma once

// The layout of a model cache entry, shared by its reader and writer and by the tests and the
// fuzz target that craft entries of their own.

#include <QtGlobal>

#include <xxhash.h>

#include <cstdint>
#include <type_traits>

namespace cacheentry {

// Entry layout (native byte order, every record copied out with memcpy):
//   Header | model path (UTF-8) | pad to 8 | MeshRecord x meshCount |
//   TextureRecord x textureCount | SourceRecord x sourceCount | uint32 texture ids |
//   strings | pad to 64 |
//   data: per mesh its vertices then its indices, then every picture's rows, each at an
//   offset that is a multiple of 64.
// The header checksum covers everything before the data, the data checksum the rest.
inline constexpr char Magic[8] = {'L', 'u', 'm', 'o', 'r', 'a', 'M', 'C'};
constexpr uint32_t FormatVersion = 2;
constexpr uint64_t DataAlignment = 64;
constexpr int MaxImageSide = 32768;
inline constexpr char EntrySuffix[] = ".lmc";

struct Header
{
    char magic[8];
    uint32_t version;
    uint32_t headerBytes;
    uint64_t entryBytes;
    int64_t modelSize;
    int64_t modelModified;
    uint64_t modelHash[2];
    uint32_t pathBytes;
    uint32_t meshCount;
    uint32_t textureCount;
    uint32_t textureIdCount;
    uint32_t stringBytes;
    uint32_t sourceCount;
    uint32_t reserved;
    uint32_t boundsValid;
    float boundsMin[3];
    float boundsMax[3];
    float center[3];
    float scale;
    uint64_t dataOffset;
    uint64_t dataChecksum;
    uint64_t headerChecksum; // computed with this field 0
};

struct MeshRecord
{
    uint64_t vertexOffset;
    uint64_t vertexCount;
    uint64_t indexOffset;
    uint64_t indexCount;
    float transform[16]; // row-major
    uint32_t firstTextureId;
    uint32_t textureIdCount;
};

struct TextureRecord
{
    uint32_t kind;
    int32_t format;
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerLine;
    uint32_t reserved;
    uint64_t pixelOffset;
    uint32_t typeNameOffset, typeNameBytes;
    uint32_t rawPathOffset, rawPathBytes;
    uint32_t pathOffset, pathBytes;
};

// Another file the import read: its state then (size -1: missing, -2: not a regular file).
struct SourceRecord
{
    int64_t size;
    int64_t modified;
    uint64_t hash;
    uint32_t pathOffset, pathBytes;
};

static_assert(std::is_trivially_copyable<Header>::value, "records are copied as bytes");
static_assert(sizeof(Header) % 8 == 0 && sizeof(MeshRecord) % 8 == 0 &&
                  sizeof(TextureRecord) % 8 == 0 && sizeof(SourceRecord) % 8 == 0,
              "records keep 8-byte alignment");

inline uint64_t alignUp(uint64_t value, uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Where the directory starts and how long it is; false when the counts cannot fit in size.
inline bool directoryExtent(const Header &h, uint64_t size, uint64_t *offset, uint64_t *bytes)
{
    if (h.pathBytes > size || h.meshCount > size / sizeof(MeshRecord) ||
        h.textureCount > size / sizeof(TextureRecord) ||
        h.sourceCount > size / sizeof(SourceRecord) || h.textureIdCount > size / 4 ||
        h.stringBytes > size)
        return false;
    *offset = alignUp(sizeof(Header) + uint64_t(h.pathBytes), 8);
    *bytes = uint64_t(h.meshCount) * sizeof(MeshRecord) +
             uint64_t(h.textureCount) * sizeof(TextureRecord) +
             uint64_t(h.sourceCount) * sizeof(SourceRecord) + uint64_t(h.textureIdCount) * 4 +
             h.stringBytes;
    return *offset + *bytes <= size;
}

inline uint64_t headerChecksum(Header header, const uchar *rest, size_t restBytes)
{
    header.headerChecksum = 0;
    XXH3_state_t *state = XXH3_createState();
    XXH3_64bits_reset(state);
    XXH3_64bits_update(state, &header, sizeof header);
    XXH3_64bits_update(state, rest, restBytes);
    const uint64_t sum = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return sum;
}

} // namespace cacheentry
