#pragma once

#include "view3d/sceneconverter.h"
#include "view3d/vertex.h"

#include <QMatrix4x4>
#include <QString>
#include <QVector3D>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A converted model in main memory, ready for upload: what an import on a worker thread
// produces and what the model cache on disk hands back. The spans point into storage the
// object keeps alive (the converter's vectors, or a mapped cache file), so a cached model
// reaches the GPU straight from the mapping.
struct ModelData
{
    struct MeshSpan
    {
        const Vertex *vertices = nullptr;
        size_t vertexCount = 0;
        const uint32_t *indices = nullptr;
        size_t indexCount = 0;
        QMatrix4x4 transform;
        std::vector<int> textures; // indexes into textures, in load order
    };

    std::vector<MeshSpan> meshes;
    std::vector<SceneConverter::TextureData> textures;
    bool boundsValid = false;
    QVector3D boundsMin;
    QVector3D boundsMax;
    QVector3D center;
    float scale = 1.0f;
    // Every other file the import read or looked for (material libraries, buffers, pictures),
    // found or not, as absolute paths.
    std::vector<QString> sources;
    // What the spans point into.
    std::shared_ptr<const void> storage;

    size_t vertexBytes() const
    {
        size_t total = 0;
        for (const MeshSpan &mesh : meshes)
            total += mesh.vertexCount * sizeof(Vertex) + mesh.indexCount * sizeof(uint32_t);
        return total;
    }
};
