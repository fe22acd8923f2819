#pragma once

#include "view3d/vertex.h"

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLVertexArrayObject>
#include <QString>
#include <QVector3D>

#include <cstdint>
#include <map>
#include <vector>

class QOpenGLFunctions;
class QOpenGLShaderProgram;
struct Texture;

// One drawable part of a model: its vertex and index buffers and the textures its material
// names. GPU objects are created by setup() and destroyed by the destructor, both with the
// model's context current.
class Mesh
{
public:
    Mesh(QOpenGLFunctions *functions, QOpenGLShaderProgram *program, std::vector<Vertex> vertices,
         std::vector<uint32_t> indices, std::vector<Texture *> textures,
         const QMatrix4x4 &transform);
    ~Mesh();
    Mesh(const Mesh &) = delete;
    Mesh &operator=(const Mesh &) = delete;

    // Uploads the buffers. Unless keepCpuCopy, the CPU copies are released afterwards:
    // positions are already converted and nothing reads them again.
    void setup(bool keepCpuCopy = false);
    void draw(const QVector3D &center, float scale, const QVector3D &lightPosition);

    const std::vector<Vertex> &vertices() const { return m_vertices; }
    const std::vector<uint32_t> &indices() const { return m_indices; }
    int vertexCount() const { return m_vertexCount; }
    int indexCount() const { return m_indexCount; }
    const std::vector<Texture *> &textures() const { return m_textures; }
    QMatrix4x4 transform() const { return m_transform; }

    // Texture kinds bound for drawing, by sampling order, with their sampler prefixes.
    static const std::map<int, QString> &sampledTypes();

private:
    void describeAttributes();

    QOpenGLFunctions *m_functions;
    QOpenGLShaderProgram *m_program;
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Texture *> m_textures;
    QMatrix4x4 m_transform;
    int m_vertexCount = 0;
    int m_indexCount = 0;
    int m_maxTextureUnits = 8;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vertexBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer m_indexBuffer{QOpenGLBuffer::IndexBuffer};
};
