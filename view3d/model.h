#pragma once

#include <QDir>
#include <QString>
#include <QVector3D>

#include "view3d/vertex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Mesh;
class ModelUpload;
struct ModelData;
class QOpenGLContext;
class QOpenGLShaderProgram;
class QOpenGLVertexArrayObject;
struct Texture;

// A model file turned into meshes on the GPU. Built completely by the constructor and
// immutable afterwards. Construction, draw() and destruction all need the view's context
// current; a file that cannot be imported leaves an empty model that draws nothing.
class Model
{
public:
    // A model with GPU data of its own, made in the given context.
    Model(const QString &path, QOpenGLContext *context, QOpenGLShaderProgram *program);
    // A model whose meshes and textures are shared with every other shared model of the same
    // unchanged file in contexts of the same share group (the model views of one window): the
    // file is imported and uploaded once. Only vertex array objects, which contexts cannot
    // share, are made per model. Falls back to a model of its own when no helper context can
    // be had.
    static Model *createShared(const QString &path, QOpenGLContext *context,
                               QOpenGLShaderProgram *program);
    // Another model drawing the same GPU data in the same context.
    static Model *alias(const Model &other);
    ~Model();
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;

    // Draws every mesh centred on the origin with its largest extent spanning -1..1.
    void draw(const QVector3D &lightPosition);

    const std::vector<Mesh *> &meshes() const;
    const std::vector<Texture *> &texturesLoaded() const;
    QDir directory() const;
    bool boundsValid() const;
    QVector3D boundsMin() const;
    QVector3D boundsMax() const;
    QVector3D center() const;
    float scale() const;
    // Whether both models draw the same GPU data.
    bool sharesDataWith(const Model &other) const { return m_content == other.m_content; }

    struct Content;

private:
    class Uploader;
    friend class ModelUpload;

    Model(std::shared_ptr<Content> content, QOpenGLShaderProgram *program);

    QOpenGLShaderProgram *m_program;
    std::shared_ptr<Content> m_content;
    // Vertex array objects of this model's context, one per mesh, for shared content only.
    std::vector<std::unique_ptr<QOpenGLVertexArrayObject>> m_vertexArrays;
};

// Builds a model from data converted elsewhere (a worker thread, the model cache) a slice at a
// time, so that a large model reaches the GPU while the window keeps drawing and answering.
// Construction, every step and destruction need the context current.
class ModelUpload
{
public:
    ModelUpload(std::shared_ptr<const ModelData> data, QOpenGLContext *context,
                QOpenGLShaderProgram *program, const QDir &directory);
    ~ModelUpload();
    ModelUpload(const ModelUpload &) = delete;
    ModelUpload &operator=(const ModelUpload &) = delete;

    // Uploads about `bytes` more (at least one piece); true once the model is complete.
    bool step(size_t bytes);
    bool isDone() const { return m_done; }
    // The complete model, once; null before.
    std::unique_ptr<Model> take();

    static constexpr size_t DefaultSlice = size_t(16) << 20;

private:
    bool stepMesh(size_t &budget);

    std::shared_ptr<const ModelData> m_data;
    QOpenGLContext *m_context;
    QOpenGLShaderProgram *m_program;
    std::shared_ptr<Model::Content> m_content;
    size_t m_nextTexture = 0;
    size_t m_nextMesh = 0;
    Mesh *m_mesh = nullptr; // being filled
    Vertex *m_vertices = nullptr;
    uint32_t *m_indices = nullptr;
    size_t m_vertexDone = 0;
    size_t m_indexDone = 0;
    bool m_done = false;
};
