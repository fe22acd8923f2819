// Bytes read as a model cache entry. Odd first bytes have the entry's checksums recomputed
// first (as a writer would), so that the fuzzer gets past them to the offsets, counts,
// indices and pictures behind: whatever the reader accepts must lie inside the bytes and
// index only existing vertices and pictures.
#include "view3d/modelcache.h"
#include "view3d/modelcacheentry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void reseal(uint8_t *entry, size_t size)
{
    using namespace cacheentry;
    Header h;
    if (size < sizeof h)
        return;
    std::memcpy(&h, entry, sizeof h);
    uint64_t offset = 0, bytes = 0;
    if (!directoryExtent(h, size, &offset, &bytes) || h.dataOffset > size)
        return;
    h.dataChecksum = XXH3_64bits(entry + h.dataOffset, size - h.dataOffset);
    h.headerChecksum = headerChecksum(h, entry + sizeof h, size_t(offset + bytes - sizeof h));
    std::memcpy(entry, &h, sizeof h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool seal = data[0] & 1;
    // A mapping starts on a page: keep the entry at least as aligned as its records need.
    std::vector<uint64_t> storage((size - 1 + 7) / 8 + 1);
    auto *entry = reinterpret_cast<uint8_t *>(storage.data());
    std::memcpy(entry, data + 1, size - 1);
    if (seal)
        reseal(entry, size - 1);

    ModelCache::Key key;
    const std::shared_ptr<ModelData> model = ModelCache::readEntry(entry, size - 1, nullptr, &key);
    if (!model)
        return 0;
    const auto *begin = reinterpret_cast<const uint8_t *>(entry);
    const auto *end = begin + size - 1;
    auto inside = [&](const void *p, size_t bytes) {
        const auto *b = static_cast<const uint8_t *>(p);
        return b >= begin && b <= end && bytes <= size_t(end - b);
    };
    for (const ModelData::MeshSpan &mesh : model->meshes) {
        if (!inside(mesh.vertices, mesh.vertexCount * sizeof(Vertex)) ||
            !inside(mesh.indices, mesh.indexCount * 4))
            __builtin_trap();
        for (size_t i = 0; i < mesh.indexCount; ++i)
            if (mesh.indices[i] >= mesh.vertexCount)
                __builtin_trap();
        for (int id : mesh.textures)
            if (id < 0 || size_t(id) >= model->textures.size())
                __builtin_trap();
    }
    for (const SceneConverter::TextureData &texture : model->textures)
        if (!texture.image.isNull() &&
            !inside(texture.image.constBits(), size_t(texture.image.sizeInBytes())))
            __builtin_trap();
    return 0;
}
