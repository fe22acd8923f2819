#pragma once

#include "view3d/texture.h"
#include "view3d/vertex.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QMatrix4x4>
#include <QString>
#include <QVector3D>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Assimp {
class Importer;
}
struct aiMaterial;
struct aiMesh;
struct aiScene;
struct aiTexture;

// Turns an imported Assimp scene into flat meshes ready for upload: positions in model space
// (node transforms applied), normals (transformed with them, or generated when the file has
// none), texture coordinates, triangle indices and the pictures their materials name. No GL is
// involved, so this is what the tests and the import fuzzer exercise.
class SceneConverter
{
public:
    struct MeshData
    {
        VertexVector vertices;
        std::vector<uint32_t> indices;
        QMatrix4x4 transform;      // the accumulated node transformation
        std::vector<int> textures; // ids handed to the texture sink, in load order
    };

    struct TextureData
    {
        TextureKind type = TextureKind::Diffuse;
        QString typeName;
        QByteArray rawPath; // the material's bytes, the key for reuse
        QString path;       // decoded for display
        QImage image;
    };

    // Called once per new picture, before the first mesh that uses it; ids count from 0.
    using TextureSink = std::function<void(int id, TextureData &&texture)>;
    // Called once per mesh, in node order. The sink takes the data over.
    using MeshSink = std::function<void(MeshData &&mesh)>;

    // Where converted meshes go. The converter writes each mesh straight into the storage
    // the target hands out, so a target that maps GPU buffers gets the data with no copy.
    class Target
    {
    public:
        virtual ~Target() = default;
        // Room for the next mesh's vertices, then for its indices. Written (and for normal
        // generation read back) until finishMesh; null means no room (the mesh stays empty).
        virtual Vertex *vertexStorage(size_t count) = 0;
        virtual uint32_t *indexStorage(size_t count) = 0;
        // Fewer indices were written than there was room for: the mesh has only the first
        // count (the rest of the room holds nothing to be drawn).
        virtual void trimIndices(size_t count) = 0;
        // The mesh is complete: textures are ids given to addTexture, in load order.
        virtual void finishMesh(const QMatrix4x4 &transform, std::vector<int> textures) = 0;
        // A new picture, before the first mesh that uses it; ids count from 0.
        virtual void addTexture(int id, TextureData &&texture) = 0;
        // A converted source mesh that nothing uses any more (convert with releaseMeshes).
        // Deletes it; a target may free it elsewhere instead, off the caller's path.
        virtual void releaseMesh(aiMesh *mesh);
    };

    // directory: folder against which texture file names are resolved.
    explicit SceneConverter(const QDir &directory);

    // Imports a file, or a whole file's bytes, the way the model view does: validated,
    // texture rows flipped and triangulated. Null when the result cannot be used; the
    // importer's GetErrorString() then says why. hint: the file's suffix, for the readers
    // that are picked by name.
    static const aiScene *readFile(Assimp::Importer &importer, const QString &path);
    static const aiScene *readMemory(Assimp::Importer &importer, const void *data, size_t size,
                                     const char *hint = "");
    // Whether an imported scene can be converted at all (not null, complete, has a root).
    static bool isUsable(const aiScene *scene);

    // Converts every mesh reachable from the root node. With releaseMeshes, each aiMesh of
    // the scene is deleted (and its slot cleared) as soon as its last use is converted, so
    // the source and converted copy of a large model are not held at the same time.
    void convert(aiScene *scene, bool releaseMeshes, Target &target);
    // The same into CPU-side MeshData.
    void convert(aiScene *scene, bool releaseMeshes, const TextureSink &textureSink,
                 const MeshSink &meshSink);

    // A binary STL (84 + 50 bytes a triangle exactly, at least one triangle) converted
    // straight from its bytes into what importing and converting it gives: one mesh, the
    // facet's normal on each of its corners, no texture coordinates, no pictures. The
    // reader's per-face allocations and the copy through the scene are skipped. False, with
    // nothing written, for any other bytes (the importer then decides).
    bool convertBinaryStl(const void *data, size_t size, Target &target);
    bool convertBinaryStl(const void *data, size_t size, const TextureSink &textureSink,
                          const MeshSink &meshSink);
    // The same for a file named ".stl", read through a mapping.
    bool convertBinaryStlFile(const QString &path, Target &target);
    bool convertBinaryStlFile(const QString &path, const TextureSink &textureSink,
                              const MeshSink &meshSink);
    // A model file converted whole: a binary STL straight from its bytes, any other file
    // imported by importer (readFile) and converted, each source mesh freed once converted.
    // False when the importer gives nothing usable; its GetErrorString() then says why.
    bool convertFile(const QString &path, Assimp::Importer &importer, Target &target);
    bool convertFile(const QString &path, Assimp::Importer &importer,
                     const TextureSink &textureSink, const MeshSink &meshSink);

    bool boundsValid() const { return m_boundsValid; }
    QVector3D boundsMin() const { return m_boundsMin; }
    QVector3D boundsMax() const { return m_boundsMax; }
    // Offset and factor that centre the box on the origin with its largest extent 2.
    QVector3D center() const { return m_center; }
    float scale() const { return m_scale; }
    int textureCount() const { return m_textureCount; }
    // Picture files the materials named, found or not, as absolute paths: a converted model
    // is only as current as they are.
    const std::vector<QString> &pictureFiles() const { return m_pictureFiles; }

    static void fitBounds(bool valid, const QVector3D &min, const QVector3D &max, QVector3D *center,
                          float *scale);
    // Decodes an embedded picture (compressed file bytes or raw texels); null on failure.
    static QImage decodeEmbedded(const aiTexture *texture);

    // The material texture kinds looked up, in order, and their shader-side names.
    static const std::vector<std::pair<TextureKind, const char *>> &textureTypes();

private:
    void convertMesh(aiScene *scene, unsigned int meshIndex, const float *t, bool identity,
                     Target &target);
    void loadMaterialTextures(const aiScene *scene, const aiMaterial *material, TextureKind type,
                              const char *typeName, std::vector<int> *ids, Target &target);
    QImage findImage(const aiScene *scene, const QByteArray &rawPath, QString *displayPath,
                     bool *attempted) const;

    QDir m_directory;
    bool m_boundsValid = false;
    QVector3D m_boundsMin;
    QVector3D m_boundsMax;
    QVector3D m_center;
    float m_scale = 1.0f;
    int m_textureCount = 0;
    std::vector<QString> m_pictureFiles;
    // Every path seen so far and the texture id it produced (-1: no texture).
    std::map<QByteArray, int> m_knownPaths;
};
