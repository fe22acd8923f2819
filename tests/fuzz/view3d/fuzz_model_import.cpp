// Model import from memory followed by our conversion (no GL): hostile files must never make
// the conversion read or write out of bounds, and every index it emits must be valid.
#include "view3d/sceneconverter.h"

#include <QDir>

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Some of Assimp's importers leak on malformed input; those leaks are not ours to fix.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

// Assimp's importers trust element counts in file headers and reserve arrays for them up
// front (an OFF header can ask for gigabytes); those reservations stay virtual until written.
// Judge inputs by resident memory (-rss_limit_mb) instead of by single allocation sizes,
// which would report every such header as a failure of ours.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<char *> args;
    static char noMallocLimit[] = "-malloc_limit_mb=1048576";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, noMallocLimit);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Assimp::Importer importer;
    // Assimp's OFF reader allocates (and zeroes) whatever vertex count the header claims
    // before reading a single vertex; that is the importer's own limit, not our conversion's.
    for (const char *suffix : {"off"})
        if (Assimp::BaseImporter *reader = importer.GetImporter(suffix))
            importer.UnregisterLoader(reader);
    const aiScene *scene = SceneConverter::readMemory(importer, data, size);
    if (!scene)
        return 0;
    std::unique_ptr<aiScene> owned(importer.GetOrphanedScene());
    // Texture files are looked up in a folder that does not exist.
    SceneConverter converter(QDir(QStringLiteral("/nonexistent-fuzz-dir")));
    converter.convert(
        owned.get(), true, [](int, SceneConverter::TextureData &&) {},
        [](SceneConverter::MeshData &&mesh) {
            if (mesh.indices.size() % 3 != 0)
                __builtin_trap();
            for (uint32_t index : mesh.indices)
                if (index >= mesh.vertices.size())
                    __builtin_trap();
        });
    return 0;
}
