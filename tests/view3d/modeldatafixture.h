/*
 * Loads the file through SceneConverter::readFile into an Assimp importer, runs the converter on
 * the scene, and copies its callback output into a ModelData: textures by ascending id, each mesh
 * as a span that points into the converter's vectors, and the converter's bounds, centre and
 * scale. Returns nullptr when the file cannot be read. A texture id that arrives twice keeps only
 * its last data.
 */
#pragma once

// A model file converted into a ModelData the way an import does it, with no GL: the
// converter's vectors are kept alive by the ModelData's storage.

#include "view3d/modeldata.h"
#include "view3d/sceneconverter.h"

#include <QFileInfo>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <map>
#include <memory>
#include <vector>

namespace fixtures {

inline std::shared_ptr<ModelData> convertToModelData(const QString &path)
{
    Assimp::Importer importer;
    if (!SceneConverter::readFile(importer, QFileInfo(path).absoluteFilePath()))
        return nullptr;
    // GetOrphanedScene takes the scene out of the importer, so this pointer now owns it and frees
    // it on return.
    std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
    auto meshes = std::make_shared<std::vector<SceneConverter::MeshData>>();
    auto model = std::make_shared<ModelData>();
    std::map<int, SceneConverter::TextureData> textures;
    SceneConverter converter(QFileInfo(path).absoluteDir());
    converter.convert(
        scene.get(), true,
        [&](int id, SceneConverter::TextureData &&t) { textures[id] = std::move(t); },
        [&](SceneConverter::MeshData &&m) { meshes->push_back(std::move(m)); });
    for (auto &t : textures)
        model->textures.push_back(std::move(t.second));
    // The spans point into the elements of meshes, so meshes must not grow after this loop;
    // storage keeps those elements alive as long as the model.
    for (const SceneConverter::MeshData &m : *meshes) {
        ModelData::MeshSpan span;
        span.vertices = m.vertices.data();
        span.vertexCount = m.vertices.size();
        span.indices = m.indices.data();
        span.indexCount = m.indices.size();
        span.transform = m.transform;
        span.textures = m.textures;
        model->meshes.push_back(std::move(span));
    }
    model->boundsValid = converter.boundsValid();
    model->boundsMin = converter.boundsMin();
    model->boundsMax = converter.boundsMax();
    model->center = converter.center();
    model->scale = converter.scale();
    model->storage = meshes;
    return model;
}

} // namespace fixtures
