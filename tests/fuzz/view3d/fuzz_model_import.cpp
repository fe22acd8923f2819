// Model import from memory followed by our conversion (no GL): hostile files must never make
// the conversion read or write out of bounds, and every index it emits must be valid.
#include "view3d/sceneconverter.h"

#include <QDir>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// Some of Assimp's importers leak on malformed input; those leaks are not ours to fix.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFileFromMemory(data, size, SceneConverter::importFlags());
    if (!SceneConverter::isUsable(scene))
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
