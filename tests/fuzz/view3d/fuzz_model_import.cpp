// Model import from memory followed by our conversion (no GL): hostile files must never make
// the conversion read or write out of bounds, and every index it emits must be valid.
#include "view3d/sceneconverter.h"

#include <QDir>

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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
    // Only the readers of the formats people actually bring (and that survive fuzzing):
    // several other Assimp readers hang (PLY), abort or reserve whatever a header claims
    // (OFF) on malformed input. Those are Assimp's own defects, found here and kept out so
    // that this target keeps exercising the conversion.
    std::vector<Assimp::BaseImporter *> others;
    for (size_t i = 0; i < importer.GetImporterCount(); ++i) {
        const aiImporterDesc *desc = importer.GetImporterInfo(i);
        const std::string suffixes = desc && desc->mFileExtensions ? desc->mFileExtensions : "";
        const bool kept = suffixes.find("obj") != std::string::npos ||
                          suffixes.find("stl") != std::string::npos ||
                          suffixes.find("gltf") != std::string::npos;
        if (!kept)
            others.push_back(importer.GetImporter(i));
    }
    for (Assimp::BaseImporter *reader : others)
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
