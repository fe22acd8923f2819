#pragma once

#include <QDir>
#include <QString>
#include <QVector3D>

#include <vector>

class Mesh;
class QOpenGLContext;
class QOpenGLShaderProgram;
struct Texture;

// A model file turned into meshes on the GPU. Built completely by the constructor and
// immutable afterwards. Construction, draw() and destruction all need the view's context
// current; a file that cannot be imported leaves an empty model that draws nothing.
class Model
{
public:
    Model(const QString &path, QOpenGLContext *context, QOpenGLShaderProgram *program);
    ~Model();
    Model(const Model &) = delete;
    Model &operator=(const Model &) = delete;

    // Draws every mesh centred on the origin with its largest extent spanning -1..1.
    void draw(const QVector3D &lightPosition);

    const std::vector<Mesh *> &meshes() const { return m_meshes; }
    const std::vector<Texture *> &texturesLoaded() const { return m_texturesLoaded; }
    QDir directory() const { return m_directory; }
    bool boundsValid() const { return m_boundsValid; }
    QVector3D boundsMin() const { return m_boundsMin; }
    QVector3D boundsMax() const { return m_boundsMax; }
    QVector3D center() const { return m_center; }
    float scale() const { return m_scale; }

private:
    class Uploader;

    QOpenGLContext *m_context;
    QOpenGLShaderProgram *m_program;
    bool m_boundsValid = false;
    QVector3D m_boundsMax;
    QVector3D m_boundsMin;
    std::vector<Mesh *> m_meshes;
    std::vector<Texture *> m_texturesLoaded;
    QDir m_directory;
    QVector3D m_center;
    float m_scale = 1.0f;
};
