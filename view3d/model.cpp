#include "view3d/model.h"

#include "view3d/mesh.h"
#include "view3d/sceneconverter.h"
#include "view3d/texture.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QOpenGLTexture>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <memory>

// Receives the converted meshes straight into GPU buffers and the pictures as textures.
class Model::Uploader : public SceneConverter::Target
{
public:
    Uploader(Model *model, QOpenGLFunctions *functions) : m_model(model), m_functions(functions) {}
    ~Uploader() override { delete m_mesh; }

    Vertex *vertexStorage(size_t count) override
    {
        delete m_mesh;
        m_mesh = new Mesh(m_functions, m_model->m_program);
        return m_mesh->vertexStorage(count);
    }
    uint32_t *indexStorage(size_t count) override { return m_mesh->indexStorage(count); }
    void finishMesh(const QMatrix4x4 &transform, std::vector<int> ids) override
    {
        std::vector<Texture *> textures;
        textures.reserve(ids.size());
        for (int id : ids)
            textures.push_back(m_model->m_texturesLoaded[size_t(id)]);
        m_mesh->setTextures(std::move(textures));
        m_mesh->setTransform(transform);
        m_mesh->setup();
        m_model->m_meshes.push_back(m_mesh);
        m_mesh = nullptr;
    }
    void addTexture(int id, SceneConverter::TextureData &&data) override
    {
        auto *texture = new Texture;
        texture->texture = new QOpenGLTexture(QOpenGLTexture::Target2D);
        texture->texture->create();
        texture->texture->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::Repeat);
        texture->texture->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::Repeat);
        texture->texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
        texture->texture->setMagnificationFilter(QOpenGLTexture::Linear);
        texture->texture->setData(data.image, QOpenGLTexture::GenerateMipMaps);
        texture->type = data.type;
        texture->typeName = data.typeName;
        texture->path = data.path;
        texture->rawPath = data.rawPath;
        Q_ASSERT(size_t(id) == m_model->m_texturesLoaded.size());
        m_model->m_texturesLoaded.push_back(texture);
    }

private:
    Model *m_model;
    QOpenGLFunctions *m_functions;
    Mesh *m_mesh = nullptr; // being filled
};

Model::Model(const QString &path, QOpenGLContext *context, QOpenGLShaderProgram *program)
    : m_context(context), m_program(program), m_directory(path)
{
    Assimp::Importer importer;
    // A huge or hostile file can exhaust memory inside the importer or while converting;
    // that ends as an empty model, like any other file that cannot be read.
    try {
        const aiScene *imported = SceneConverter::readFile(importer, QDir(path).absolutePath());
        if (!imported) {
            qDebug().noquote() << "ERROR::ASSIMP::" << importer.GetErrorString();
            return;
        }
        m_directory.cdUp();

        // Owning the scene lets the converter free each source mesh once it is converted, and
        // meshes are written straight into mapped GPU buffers: a large model is never held as
        // a CPU copy beside the imported scene and the GPU copy.
        std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
        QOpenGLFunctions *functions = m_context ? m_context->functions() : nullptr;
        Uploader uploader(this, functions);
        SceneConverter converter(m_directory);
        converter.convert(scene.get(), true, uploader);
        m_boundsValid = converter.boundsValid();
        m_boundsMin = converter.boundsMin();
        m_boundsMax = converter.boundsMax();
        m_center = converter.center();
        m_scale = converter.scale();
    } catch (const std::exception &e) {
        qDebug().noquote() << "ERROR::ASSIMP::" << e.what();
        for (Mesh *mesh : m_meshes)
            delete mesh;
        m_meshes.clear();
    }
}

Model::~Model()
{
    for (Mesh *mesh : m_meshes)
        delete mesh;
    for (Texture *texture : m_texturesLoaded) {
        texture->texture->destroy();
        delete texture->texture;
        delete texture;
    }
}

void Model::draw(const QVector3D &lightPosition)
{
    for (Mesh *mesh : m_meshes)
        mesh->draw(m_center, m_scale, lightPosition);
}
