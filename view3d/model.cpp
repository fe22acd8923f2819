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

Model::Model(const QString &path, QOpenGLContext *context, QOpenGLShaderProgram *program)
    : m_context(context), m_program(program), m_directory(path)
{
    Assimp::Importer importer;
    const aiScene *imported = importer.ReadFile(QDir(path).absolutePath().toUtf8().constData(),
                                                SceneConverter::importFlags());
    if (!SceneConverter::isUsable(imported)) {
        qDebug().noquote() << "ERROR::ASSIMP::" << importer.GetErrorString();
        return;
    }
    m_directory.cdUp();

    // Owning the scene lets the converter free each source mesh once it is converted, and
    // each converted mesh is uploaded and freed in turn: a large model is never held three
    // times over (source, converted copy, GPU copy).
    std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
    QOpenGLFunctions *functions = m_context ? m_context->functions() : nullptr;

    SceneConverter converter(m_directory);
    converter.convert(
        scene.get(), true,
        [this](int id, SceneConverter::TextureData &&data) {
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
            Q_ASSERT(size_t(id) == m_texturesLoaded.size());
            m_texturesLoaded.push_back(texture);
        },
        [this, functions](SceneConverter::MeshData &&data) {
            std::vector<Texture *> textures;
            textures.reserve(data.textures.size());
            for (int id : data.textures)
                textures.push_back(m_texturesLoaded[size_t(id)]);
            auto *mesh = new Mesh(functions, m_program, std::move(data.vertices),
                                  std::move(data.indices), std::move(textures), data.transform);
            m_meshes.push_back(mesh);
            mesh->setup();
        });
    scene.reset();

    m_boundsValid = converter.boundsValid();
    m_boundsMin = converter.boundsMin();
    m_boundsMax = converter.boundsMax();
    m_center = converter.center();
    m_scale = converter.scale();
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
