// Model import from memory followed by our conversion (no GL), for every format the product
// opens. The first byte picks the format hint (the name a file would carry), the rest is the
// file. The import guard runs first, as it does before every real import: whatever it lets
// through must never make a reader hang, crash or reserve memory out of proportion, and the
// conversion must never read or write out of bounds nor emit an invalid index. A binary STL
// read straight from its bytes must give what the importer and the conversion give.
#include "view3d/importguard.h"
#include "view3d/sceneconverter.h"

#include <QDir>

#include <assimp/BaseImporter.h>
#include <assimp/Importer.hpp>
#include <assimp/importerdesc.h>
#include <assimp/scene.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Some of Assimp's importers leak on malformed input; those leaks are not ours to fix.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libassimp.so\n";
}

namespace {

const char *const Hints[] = {"stl", "obj", "fbx", "ply", "gltf", "glb"};

// Only the readers of the formats the product opens: Assimp picks a reader by content when
// the name does not decide, and the others are not ours to harden.
bool isProductReader(const aiImporterDesc *desc)
{
    const std::string suffixes = desc && desc->mFileExtensions ? desc->mFileExtensions : "";
    for (const char *hint : Hints)
        if (suffixes.find(hint) != std::string::npos)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const char *hint = Hints[data[0] % (sizeof Hints / sizeof Hints[0])];
    ++data;
    --size;
    // Names inside the model (material libraries, buffers) resolve against the working folder.
    if (!modelDataProblem(data, size, QString::fromLatin1(hint), QDir::current()).isEmpty())
        return 0;

    Assimp::Importer importer;
    std::vector<Assimp::BaseImporter *> others;
    for (size_t i = 0; i < importer.GetImporterCount(); ++i)
        if (!isProductReader(importer.GetImporterInfo(i)))
            others.push_back(importer.GetImporter(i));
    // An unregistered reader is the caller's to delete: kept, one set leaks on every input
    // and the fuzzer's memory grows until it stops.
    for (Assimp::BaseImporter *reader : others) {
        importer.UnregisterLoader(reader);
        delete reader;
    }
    // Binary STL is also read straight from the bytes, past the importer: both ways must
    // give the same meshes, bit for bit, and take the same files.
    const bool stl = std::strcmp(hint, "stl") == 0;
    std::vector<SceneConverter::MeshData> direct;
    SceneConverter directConverter(QDir(QStringLiteral("/nonexistent-fuzz-dir")));
    const bool read = stl && directConverter.convertBinaryStl(
                                 data, size, [](int, SceneConverter::TextureData &&) {},
                                 [&direct](SceneConverter::MeshData &&mesh) {
                                     direct.push_back(std::move(mesh));
                                 });
    const aiScene *scene = SceneConverter::readMemory(importer, data, size, hint);
    if (!scene) {
        if (read)
            __builtin_trap();
        return 0;
    }
    std::unique_ptr<aiScene> owned(importer.GetOrphanedScene());
    // Texture files are looked up in a folder that does not exist.
    SceneConverter converter(QDir(QStringLiteral("/nonexistent-fuzz-dir")));
    std::vector<SceneConverter::MeshData> imported;
    converter.convert(
        owned.get(), true, [](int, SceneConverter::TextureData &&) {},
        [&imported](SceneConverter::MeshData &&mesh) {
            if (mesh.indices.size() % 3 != 0)
                __builtin_trap();
            for (uint32_t index : mesh.indices)
                if (index >= mesh.vertices.size())
                    __builtin_trap();
            imported.push_back(std::move(mesh));
        });
    if (read) {
        if (direct.size() != imported.size())
            __builtin_trap();
        for (size_t i = 0; i < direct.size(); ++i) {
            const SceneConverter::MeshData &a = direct[i], &b = imported[i];
            if (a.vertices.size() != b.vertices.size() || a.indices != b.indices ||
                a.transform != b.transform || a.textures != b.textures ||
                std::memcmp(a.vertices.data(), b.vertices.data(),
                            a.vertices.size() * sizeof(Vertex)) != 0)
                __builtin_trap();
        }
        const float boxes[2][6] = {
            {directConverter.boundsMin().x(), directConverter.boundsMin().y(),
             directConverter.boundsMin().z(), directConverter.boundsMax().x(),
             directConverter.boundsMax().y(), directConverter.boundsMax().z()},
            {converter.boundsMin().x(), converter.boundsMin().y(), converter.boundsMin().z(),
             converter.boundsMax().x(), converter.boundsMax().y(), converter.boundsMax().z()}};
        if (directConverter.boundsValid() != converter.boundsValid() ||
            std::memcmp(boxes[0], boxes[1], sizeof boxes[0]) != 0)
            __builtin_trap();
    }
    return 0;
}
