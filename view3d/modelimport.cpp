/*
 * Imports one model file through the scene converter and packs the result as a ModelData whose
 * mesh spans point into vectors it keeps alive. Meshes are first collected into a vector held by a
 * shared pointer. Each is then wrapped as a span, and that vector becomes the result's storage. An
 * IO handler wrapped around the importer's default one notes every other file the reader opens or
 * asks about. Picture files the converter loaded are added to that list, and together they become
 * the model's sources. Running out of memory and other standard exceptions end in a null result,
 * with the reason in *error.
 */
#include "view3d/modelimport.h"

#include <QDir>
#include <QFileInfo>

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <new>

namespace {

void addOnce(std::vector<QString> *files, const QString &path)
{
    // Keeps the order in which files were first seen and skips a path already listed.
    if (std::find(files->begin(), files->end(), path) == files->end())
        files->push_back(path);
}

// Notes every file a reader opens or asks about besides the model itself: a material
// library, a glTF buffer, a file that is not there (yet).
class RecordingIOSystem : public Assimp::DefaultIOSystem
{
public:
    RecordingIOSystem(const QString &model, std::vector<QString> *files)
        : m_model(model), m_files(files)
    {
    }

    bool Exists(const char *file) const override
    {
        note(file);
        return DefaultIOSystem::Exists(file);
    }

    Assimp::IOStream *Open(const char *file, const char *mode) override
    {
        note(file);
        return DefaultIOSystem::Open(file, mode);
    }

private:
    void note(const char *file) const
    {
        if (!file)
            return;
        // Made absolute so that a file named relatively and absolutely is listed once, and so that
        // the comparison with the model's own absolute path matches.
        const QString path = QFileInfo(QString::fromUtf8(file)).absoluteFilePath();
        if (path != m_model)
            addOnce(m_files, path);
    }

    QString m_model;
    std::vector<QString> *m_files;
};

} // namespace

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
        std::vector<QString> sources;
        auto meshes = std::make_shared<std::vector<SceneConverter::MeshData>>();
        auto data = std::make_shared<ModelData>();
        SceneConverter converter(info.absoluteDir());
        const auto textureSink = [&data](int id, SceneConverter::TextureData &&texture) {
            // A texture whose id is not the next slot is dropped, so a mesh's texture ids index
            // textures directly.
            if (size_t(id) == data->textures.size())
                data->textures.push_back(std::move(texture));
        };
        const auto meshSink = [&meshes](SceneConverter::MeshData &&mesh) {
            meshes->push_back(std::move(mesh));
        };
        Assimp::Importer importer;
        // The importer takes ownership of the handler; sources fills while the file is read.
        importer.SetIOHandler(new RecordingIOSystem(info.absoluteFilePath(), &sources));
        if (!converter.convertFile(info.absoluteFilePath(), importer, textureSink, meshSink)) {
            *error = QString::fromUtf8(importer.GetErrorString());
            // A scene refused by the converter's own checks can leave the importer's error empty.
            if (error->isEmpty())
                *error = QStringLiteral("the file holds nothing that can be drawn");
            return nullptr;
        }
        data->meshes.reserve(meshes->size());
        for (const SceneConverter::MeshData &mesh : *meshes) {
            ModelData::MeshSpan span;
            // These pointers stay valid only because meshes is kept as data->storage below.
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
        // Pictures read from disk join the sources, without repeating a path the handler already
        // noted.
        for (const QString &picture : converter.pictureFiles())
            addOnce(&sources, picture);
        data->sources = std::move(sources);
        data->storage = std::move(meshes);
        return data;
    } catch (const std::bad_alloc &) {
        *error = QStringLiteral("out of memory");
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    // Reached only after an exception.
    return nullptr;
}
