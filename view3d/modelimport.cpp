#include "view3d/modelimport.h"

#include <QDir>
#include <QFileInfo>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <new>

std::shared_ptr<ModelData> importModelData(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("not a file");
        return nullptr;
    }
    // A huge or hostile file can exhaust memory inside the importer or while converting;
    // that ends like any other file that cannot be read.
    try {
        Assimp::Importer importer;
        if (!SceneConverter::readFile(importer, info.absoluteFilePath())) {
            *error = QString::fromUtf8(importer.GetErrorString());
            if (error->isEmpty())
                *error = QStringLiteral("the file holds nothing that can be drawn");
            return nullptr;
        }
        // Owning the scene lets the converter free each source mesh once converted, so a large
        // model is not held twice.
        std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
        auto meshes = std::make_shared<std::vector<SceneConverter::MeshData>>();
        auto data = std::make_shared<ModelData>();
        SceneConverter converter(info.absoluteDir());
        converter.convert(
            scene.get(), true,
            [&data](int id, SceneConverter::TextureData &&texture) {
                if (size_t(id) == data->textures.size())
                    data->textures.push_back(std::move(texture));
            },
            [&meshes](SceneConverter::MeshData &&mesh) { meshes->push_back(std::move(mesh)); });
        data->meshes.reserve(meshes->size());
        for (const SceneConverter::MeshData &mesh : *meshes) {
            ModelData::MeshSpan span;
            span.vertices = mesh.vertices.data();
            span.vertexCount = mesh.vertices.size();
            span.indices = mesh.indices.data();
            span.indexCount = mesh.indices.size();
            span.transform = mesh.transform;
            span.textures = mesh.textures;
            data->meshes.push_back(std::move(span));
        }
        data->boundsValid = converter.boundsValid();
        data->boundsMin = converter.boundsMin();
        data->boundsMax = converter.boundsMax();
        data->center = converter.center();
        data->scale = converter.scale();
        data->storage = std::move(meshes);
        return data;
    } catch (const std::bad_alloc &) {
        *error = QStringLiteral("out of memory");
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    return nullptr;
}
