#include "view3d/mesh.h"

#include "view3d/texture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

Mesh::Mesh(QOpenGLFunctions *functions, QOpenGLShaderProgram *program)
    : m_functions(functions), m_program(program)
{
}

Mesh::~Mesh()
{
    if (m_vertexMapped) {
        m_vertexBuffer.bind();
        m_vertexBuffer.unmap();
    }
    if (m_indexMapped) {
        m_indexBuffer.bind();
        m_indexBuffer.unmap();
    }
    m_vao.destroy();
    m_vertexBuffer.destroy();
    m_indexBuffer.destroy();
    if (m_vertexPinned.data || m_indexPinned.data) {
        // The renderer may still be reading the memory for a frame in flight.
        if (QOpenGLContext *context = QOpenGLContext::currentContext())
            context->functions()->glFinish();
        releasePinned(m_vertexPinned);
        releasePinned(m_indexPinned);
    }
}

const std::map<int, QString> &Mesh::sampledTypes()
{
    static const std::map<int, QString> types = {
        {0, QStringLiteral("texture_diffuse")},
        {1, QStringLiteral("texture_specular")},
        {2, QStringLiteral("texture_normal")},
        {3, QStringLiteral("texture_height")},
    };
    return types;
}

void Mesh::describeAttributes(QOpenGLShaderProgram *program)
{
    if (!program)
        return;
    program->enableAttributeArray("iPosition");
    program->setAttributeBuffer("iPosition", GL_FLOAT, 0, 3, sizeof(Vertex));
    program->enableAttributeArray("iNormal");
    program->setAttributeBuffer("iNormal", GL_FLOAT, 12, 3, sizeof(Vertex));
    program->enableAttributeArray("iTexCoords");
    program->setAttributeBuffer("iTexCoords", GL_FLOAT, 24, 2, sizeof(Vertex));
}

// By name through the current context: the buffer objects may have been made in another
// context of the share group.
void Mesh::bindBuffers(QOpenGLFunctions *functions)
{
    functions->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer.bufferId());
    functions->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer.bufferId());
}

namespace {

constexpr GLenum ExternalVirtualMemoryBuffer = 0x9160; // GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD
constexpr size_t PageSize = 4096;

// A software renderer keeps buffer storage in ordinary memory and clears every fresh buffer
// before handing it out, which for a large model costs as much as writing it (a second pass
// over hundreds of megabytes, each page faulted in by the clearing). Where it can adopt memory
// of ours instead (pinned memory), the mesh is written once, into pages that become the
// buffer. A hardware driver would read such memory across the bus at every draw, so it keeps
// the mapped buffers.
bool pinnedMemoryUsable()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context || !context->hasExtension(QByteArrayLiteral("GL_AMD_pinned_memory")))
        return false;
    const auto *renderer =
        reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                        std::strstr(renderer, "swrast"));
}

} // namespace

void Mesh::releasePinned(Pinned &pinned)
{
    if (!pinned.keeper)
        std::free(pinned.data);
    pinned = Pinned();
}

bool Mesh::adoptStorage(const Vertex *vertices, size_t vertexCount, const uint32_t *indices,
                        size_t indexCount, std::shared_ptr<const void> keeper)
{
    const size_t vertexBytes = vertexCount * sizeof(Vertex), indexBytes = indexCount * 4;
    const size_t most = size_t(std::numeric_limits<int>::max());
    if (!vertices || !indices || vertexCount == 0 || indexCount == 0 || vertexBytes > most ||
        indexBytes > most || !keeper || !pinnedMemoryUsable())
        return false;
    if (!m_vao.isCreated())
        m_vao.create();
    if ((!m_vertexBuffer.isCreated() && !m_vertexBuffer.create()) ||
        (!m_indexBuffer.isCreated() && !m_indexBuffer.create()))
        return false;
    // Only read by the renderer: the buffers are never written after setup.
    m_vertexPinned = {const_cast<Vertex *>(vertices), vertexBytes, keeper};
    m_indexPinned = {const_cast<uint32_t *>(indices), indexBytes, std::move(keeper)};
    m_vertexCount = int(vertexCount);
    m_indexCount = int(indexCount);
    return true;
}

void *Mesh::mapStorage(QOpenGLBuffer &buffer, std::vector<char> &staging, Pinned &pinned,
                       size_t bytes)
{
    // Buffer sizes are ints in Qt's API; a mesh beyond that cannot be uploaded in one piece.
    if (bytes > size_t(std::numeric_limits<int>::max()))
        return nullptr;
    if (!m_vao.isCreated())
        m_vao.create(); // may fail on a 2.0 context without the extension: draw() copes
    if (!buffer.isCreated() && !buffer.create())
        return nullptr;
    if (bytes == 0)
        return nullptr;
    if (pinnedMemoryUsable()) {
        const size_t rounded = (bytes + PageSize - 1) / PageSize * PageSize;
        if (void *memory = std::aligned_alloc(PageSize, rounded)) {
            pinned = {memory, rounded, nullptr};
            return memory;
        }
    }
    // The index buffer binding belongs to the vertex array object.
    QOpenGLVertexArrayObject::Binder binder(&m_vao);
    buffer.bind();
    buffer.setUsagePattern(QOpenGLBuffer::StaticDraw);
    buffer.allocate(int(bytes));
    // Read access too: normals generated for files without them read the positions back.
    void *mapped = buffer.map(QOpenGLBuffer::ReadWrite);
    if (buffer.type() == QOpenGLBuffer::VertexBuffer)
        buffer.release();
    if (mapped)
        return mapped;
    try {
        staging.resize(bytes);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return staging.data();
}

Vertex *Mesh::vertexStorage(size_t count)
{
    void *p = mapStorage(m_vertexBuffer, m_vertexStaging, m_vertexPinned, count * sizeof(Vertex));
    m_vertexMapped = p && m_vertexStaging.empty() && !m_vertexPinned.data;
    m_vertexCount = p ? int(count) : 0;
    return static_cast<Vertex *>(p);
}

uint32_t *Mesh::indexStorage(size_t count)
{
    void *p = mapStorage(m_indexBuffer, m_indexStaging, m_indexPinned, count * sizeof(uint32_t));
    m_indexMapped = p && m_indexStaging.empty() && !m_indexPinned.data;
    m_indexCount = p ? int(count) : 0;
    return static_cast<uint32_t *>(p);
}

void Mesh::finishStorage(QOpenGLBuffer &buffer, std::vector<char> &staging, Pinned &pinned,
                         bool mapped)
{
    if (!buffer.isCreated())
        buffer.create();
    buffer.bind();
    if (pinned.data) {
        QOpenGLFunctions *f = QOpenGLContext::currentContext()->functions();
        while (f->glGetError() != GL_NO_ERROR) {
        }
        f->glBindBuffer(ExternalVirtualMemoryBuffer, buffer.bufferId());
        f->glBufferData(ExternalVirtualMemoryBuffer, GLsizeiptr(pinned.bytes), pinned.data,
                        GL_STATIC_DRAW);
        f->glBindBuffer(ExternalVirtualMemoryBuffer, 0);
        if (f->glGetError() != GL_NO_ERROR) {
            // Refused after all: an ordinary copy, and our memory is not needed any more.
            buffer.bind();
            buffer.allocate(pinned.data, int(pinned.bytes));
            releasePinned(pinned);
        }
    } else if (mapped) {
        // A buffer whose contents were lost while mapped (a rare driver event) draws nothing.
        if (!buffer.unmap()) {
            if (&buffer == &m_vertexBuffer)
                m_vertexCount = 0;
            m_indexCount = 0;
        }
    } else if (!staging.empty()) {
        buffer.allocate(staging.data(), int(staging.size()));
        std::vector<char>().swap(staging);
    }
}

void Mesh::setup()
{
    m_transform.setToIdentity();
    if (m_functions) {
        GLint units = 0;
        m_functions->glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
        if (units > 0)
            m_maxTextureUnits = units;
    }
    if (!m_vao.isCreated())
        m_vao.create();
    m_vao.bind();
    finishStorage(m_vertexBuffer, m_vertexStaging, m_vertexPinned, m_vertexMapped);
    finishStorage(m_indexBuffer, m_indexStaging, m_indexPinned, m_indexMapped);
    m_vertexMapped = m_indexMapped = false;
    describeAttributes(m_program);
    m_vao.release();
    m_indexBuffer.release();
    m_vertexBuffer.release();
    m_uploaded = true;
}

void Mesh::draw(const QVector3D &center, float scale, const QVector3D &lightPosition)
{
    if (!m_functions || !m_program || !m_uploaded)
        return;
    drawWith(m_program, m_vao, center, scale, lightPosition);
}

void Mesh::drawWith(QOpenGLShaderProgram *program, QOpenGLVertexArrayObject &vao,
                    const QVector3D &center, float scale, const QVector3D &lightPosition)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context || !program || !m_uploaded)
        return;
    QOpenGLFunctions *f = context->functions();
    for (const auto &sampled : sampledTypes()) {
        const QString &name = sampled.second;
        const QByteArray sampler = (name + QLatin1String("_sampler")).toLatin1();
        const bool hasSampler = program->uniformLocation(sampler.constData()) >= 0;
        int count = 0;
        for (size_t j = 0; j < m_textures.size(); ++j) {
            Texture *texture = m_textures[j];
            if (texture->typeName != name || int(j) >= m_maxTextureUnits)
                continue;
            f->glActiveTexture(GLenum(GL_TEXTURE0 + j));
            f->glBindTexture(GL_TEXTURE_2D, texture->texture->textureId());
            if (hasSampler)
                program->setUniformValue(sampler.constData(), GLint(j));
            ++count;
        }
        program->setUniformValue((name + QLatin1String("_count")).toLatin1().constData(), count);
    }
    f->glActiveTexture(GL_TEXTURE0);

    const QVector3D white(1, 1, 1);
    program->setUniformValue("light_position", lightPosition);
    program->setUniformValue("light_ambient", white);
    program->setUniformValue("light_diffuse", white);
    program->setUniformValue("light_specular", white);
    program->setUniformValue("texturesCount", int(m_textures.size()));
    program->setUniformValue("material_ambient", QVector3D(0.4f, 0.4f, 0.4f));
    program->setUniformValue("material_diffuse", QVector3D(0.5f, 0.5f, 0.5f));
    program->setUniformValue("material_specular", white);
    program->setUniformValue("material_shininess", 50.0f);

    if (!vao.isCreated() && vao.create()) {
        vao.bind();
        bindBuffers(f);
        describeAttributes(program);
        vao.release();
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    const bool hasVao = vao.isCreated();
    if (hasVao) {
        vao.bind();
    } else {
        bindBuffers(f);
        describeAttributes(program);
    }

    QMatrix4x4 model = m_transform;
    model.translate(scale * center);
    model.scale(scale);
    program->setUniformValue("model", model);
    program->setUniformValue("normalMatrix", model.normalMatrix());

    f->glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);

    if (hasVao) {
        vao.release();
    } else {
        f->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        f->glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}
