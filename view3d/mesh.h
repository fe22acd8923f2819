#pragma once

#include "view3d/vertex.h"

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLVertexArrayObject>
#include <QString>
#include <QVector3D>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QOpenGLFunctions;
class QOpenGLShaderProgram;
struct Texture;

// One drawable part of a model: its vertex and index buffers and the textures its material
// names. All calls need the model's context current; the destructor releases the GPU objects.
//
// Filling a mesh: vertexStorage() and indexStorage() hand out room for the data — the mapped
// GPU buffers themselves where the driver allows, so a large model is written once and never
// held in CPU memory as well — and setup() finishes the upload and describes the attributes.
class Mesh
{
public:
    // Without a program, setup() only uploads: each drawing context describes the
    // attributes in a vertex array object of its own (drawWith).
    Mesh(QOpenGLFunctions *functions, QOpenGLShaderProgram *program);
    ~Mesh();
    Mesh(const Mesh &) = delete;
    Mesh &operator=(const Mesh &) = delete;

    Vertex *vertexStorage(size_t count);
    uint32_t *indexStorage(size_t count);
    // Only the first count of the indices written are the mesh's.
    void trimIndices(size_t count)
    {
        if (count < size_t(m_indexCount))
            m_indexCount = int(count);
    }
    // Instead of storage: a software renderer takes converted data that lives elsewhere as the
    // buffers' storage itself, with no copy; keeper keeps it alive as long as the buffers.
    // False, with nothing changed, where the renderer cannot (the caller then copies).
    bool adoptStorage(const Vertex *vertices, size_t vertexCount, const uint32_t *indices,
                      size_t indexCount, std::shared_ptr<const void> keeper);
    void setTextures(std::vector<Texture *> textures) { m_textures = std::move(textures); }
    // The node transformation the mesh was built under; setup() resets it, since positions
    // are already converted.
    void setTransform(const QMatrix4x4 &transform) { m_transform = transform; }
    void setup();

    // Draws with the program and vertex array object the mesh was set up with.
    void draw(const QVector3D &center, float scale, const QVector3D &lightPosition);
    // Draws in the current context with its own program and vertex array object (made here on
    // first use) - for a mesh whose buffers were made in another context of the share group.
    void drawWith(QOpenGLShaderProgram *program, QOpenGLVertexArrayObject &vao,
                  const QVector3D &center, float scale, const QVector3D &lightPosition);

    int vertexCount() const { return m_vertexCount; }
    int indexCount() const { return m_indexCount; }
    const std::vector<Texture *> &textures() const { return m_textures; }
    QMatrix4x4 transform() const { return m_transform; }
    bool isUploaded() const { return m_uploaded; }

    // Texture kinds bound for drawing, by sampling order, with their sampler prefixes.
    static const std::map<int, QString> &sampledTypes();

private:
    void describeAttributes(QOpenGLShaderProgram *program);
    void bindBuffers(QOpenGLFunctions *functions);
    // Memory of ours that a software renderer adopts as buffer storage (see mesh.cpp); it
    // lives as long as the buffer.
    struct Pinned
    {
        void *data = nullptr;
        size_t bytes = 0;
        // Set when the memory is someone else's (adoptStorage): released, never freed.
        std::shared_ptr<const void> keeper;
    };
    static void releasePinned(Pinned &pinned);
    void *mapStorage(QOpenGLBuffer &buffer, std::vector<char> &staging, Pinned &pinned,
                     size_t bytes);
    void finishStorage(QOpenGLBuffer &buffer, std::vector<char> &staging, Pinned &pinned,
                       bool mapped);

    QOpenGLFunctions *m_functions;
    QOpenGLShaderProgram *m_program;
    std::vector<Texture *> m_textures;
    QMatrix4x4 m_transform;
    int m_vertexCount = 0;
    int m_indexCount = 0;
    int m_maxTextureUnits = 8;
    bool m_uploaded = false;
    bool m_vertexMapped = false;
    bool m_indexMapped = false;
    // CPU copies, used only when a buffer cannot be mapped; freed after the upload.
    std::vector<char> m_vertexStaging;
    std::vector<char> m_indexStaging;
    Pinned m_vertexPinned;
    Pinned m_indexPinned;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vertexBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer m_indexBuffer{QOpenGLBuffer::IndexBuffer};
};
