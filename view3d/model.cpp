#include "view3d/model.h"

#include "view3d/importguard.h"
#include "view3d/mesh.h"
#include "view3d/modeldata.h"
#include "view3d/sceneconverter.h"
#include "view3d/texture.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>

// What a model file becomes on the GPU; owned by one model or shared by several.
struct Model::Content
{
    Content() = default;
    Content(const Content &) = delete;
    Content &operator=(const Content &) = delete;
    ~Content()
    {
        for (Mesh *mesh : meshes)
            delete mesh;
        for (Texture *texture : texturesLoaded) {
            texture->texture->destroy();
            delete texture->texture;
            delete texture;
        }
    }

    void import(const QString &path, QOpenGLContext *context, QOpenGLShaderProgram *program);

    bool shared = false;
    bool boundsValid = false;
    QVector3D boundsMax;
    QVector3D boundsMin;
    std::vector<Mesh *> meshes;
    std::vector<Texture *> texturesLoaded;
    QDir directory;
    QVector3D center;
    float scale = 1.0f;
};

namespace {

// Frees imported source meshes on a thread of its own. A large mesh is millions of small
// blocks (one per face), and freeing them took as long as a third of the conversion, while
// nothing waits for that memory. The thread lives as long as the program; it is never
// joined, so no order of destruction at exit can trip over it.
class MeshReaper
{
public:
    static void release(aiMesh *mesh)
    {
        static MeshReaper *reaper = new MeshReaper;
        if (!reaper->add(mesh))
            delete mesh;
    }

private:
    bool add(aiMesh *mesh)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running) {
            try {
                std::thread(&MeshReaper::run, this).detach();
            } catch (const std::system_error &) {
                return false; // no thread to be had: the caller frees it
            }
            m_running = true;
        }
        m_queue.push_back(mesh);
        m_wake.notify_one();
        return true;
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_queue.empty(); });
            std::vector<aiMesh *> batch;
            batch.swap(m_queue);
            lock.unlock();
            for (aiMesh *mesh : batch)
                delete mesh;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<aiMesh *> m_queue;
    bool m_running = false;
};

// A picture of a model as a texture of the current context.
Texture *makeTexture(const SceneConverter::TextureData &data)
{
    auto *texture = new Texture;
    texture->texture = new QOpenGLTexture(QOpenGLTexture::Target2D);
    texture->texture->create();
    texture->texture->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::Repeat);
    texture->texture->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::Repeat);
    texture->texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
    texture->texture->setMagnificationFilter(QOpenGLTexture::Linear);
    if (!data.image.isNull())
        texture->texture->setData(data.image, QOpenGLTexture::GenerateMipMaps);
    texture->type = data.type;
    texture->typeName = data.typeName;
    texture->path = data.path;
    texture->rawPath = data.rawPath;
    return texture;
}

} // namespace

// Receives the converted meshes straight into GPU buffers and the pictures as textures.
class Model::Uploader : public SceneConverter::Target
{
public:
    Uploader(Content *content, QOpenGLFunctions *functions, QOpenGLShaderProgram *program)
        : m_content(content), m_functions(functions), m_program(program)
    {
    }
    ~Uploader() override { delete m_mesh; }

    Vertex *vertexStorage(size_t count) override
    {
        delete m_mesh;
        m_mesh = new Mesh(m_functions, m_program);
        return m_mesh->vertexStorage(count);
    }
    uint32_t *indexStorage(size_t count) override { return m_mesh->indexStorage(count); }
    void trimIndices(size_t count) override { m_mesh->trimIndices(count); }
    void finishMesh(const QMatrix4x4 &transform, std::vector<int> ids) override
    {
        std::vector<Texture *> textures;
        textures.reserve(ids.size());
        for (int id : ids)
            textures.push_back(m_content->texturesLoaded[size_t(id)]);
        m_mesh->setTextures(std::move(textures));
        m_mesh->setTransform(transform);
        m_mesh->setup();
        m_content->meshes.push_back(m_mesh);
        m_mesh = nullptr;
    }
    void releaseMesh(aiMesh *mesh) override { MeshReaper::release(mesh); }
    void addTexture(int id, SceneConverter::TextureData &&data) override
    {
        Texture *texture = makeTexture(data);
        Q_ASSERT(size_t(id) == m_content->texturesLoaded.size());
        m_content->texturesLoaded.push_back(texture);
    }

private:
    Content *m_content;
    QOpenGLFunctions *m_functions;
    QOpenGLShaderProgram *m_program;
    Mesh *m_mesh = nullptr; // being filled
};

void Model::Content::import(const QString &path, QOpenGLContext *context,
                            QOpenGLShaderProgram *program)
{
    directory = QDir(path);
    // A file that would make a reader hang, crash or reserve memory its bytes cannot back
    // stays an empty model, like any other file that cannot be read.
    const QString problem = modelFileProblem(path);
    if (!problem.isEmpty()) {
        qDebug().noquote() << "ERROR::ASSIMP::" << path << "refused:" << problem;
        directory.cdUp();
        return;
    }
    Assimp::Importer importer;
    // A huge or hostile file can exhaust memory inside the importer or while converting;
    // that ends as an empty model, like any other file that cannot be read.
    try {
        QOpenGLFunctions *functions = context ? context->functions() : nullptr;
        Uploader uploader(this, functions, program);
        // Meshes are written straight into mapped GPU buffers: a large model is never held as
        // a CPU copy beside the imported scene and the GPU copy.
        SceneConverter converter(QFileInfo(path).absoluteDir());
        if (!converter.convertFile(path, importer, uploader)) {
            qDebug().noquote() << "ERROR::ASSIMP::" << importer.GetErrorString();
            return;
        }
        directory.cdUp();
        boundsValid = converter.boundsValid();
        boundsMin = converter.boundsMin();
        boundsMax = converter.boundsMax();
        center = converter.center();
        scale = converter.scale();
    } catch (const std::exception &e) {
        qDebug().noquote() << "ERROR::ASSIMP::" << e.what();
        for (Mesh *mesh : meshes)
            delete mesh;
        meshes.clear();
    }
}

namespace {

// Makes a context current for a while and then gives the thread back the context (and
// surface) it had, so a view's context stays current around the shared work.
class ContextSwitch
{
public:
    ContextSwitch(QOpenGLContext *context, QSurface *surface)
        : m_previous(QOpenGLContext::currentContext()),
          m_previousSurface(m_previous ? m_previous->surface() : nullptr), m_context(context)
    {
        m_ok = context->makeCurrent(surface);
    }
    ~ContextSwitch()
    {
        if (m_previous && m_previousSurface)
            m_previous->makeCurrent(m_previousSurface);
        else if (QOpenGLContext::currentContext() == m_context)
            m_context->doneCurrent();
    }
    ContextSwitch(const ContextSwitch &) = delete;
    ContextSwitch &operator=(const ContextSwitch &) = delete;
    bool ok() const { return m_ok; }

private:
    QOpenGLContext *m_previous;
    QSurface *m_previousSurface;
    QOpenGLContext *m_context;
    bool m_ok = false;
};

// Shared model data of one share group. Its content is made and destroyed in a context of its
// own, so it never depends on the life of the view that asked first: views come and go (a
// project is closed, a view moves to another window) while others still draw the same data.
struct GroupStore
{
    QOpenGLContext *context = nullptr;
    QOffscreenSurface *surface = nullptr;
    // File (absolute path, size, modification time) -> its content while any model uses it.
    std::map<std::tuple<QString, qint64, qint64>, std::weak_ptr<Model::Content>> entries;
    int live = 0; // contents alive; the helper context goes with the last one
};

std::map<QOpenGLContextGroup *, GroupStore> &stores()
{
    static std::map<QOpenGLContextGroup *, GroupStore> map;
    return map;
}

void releaseStore(QOpenGLContextGroup *group)
{
    auto it = stores().find(group);
    if (it == stores().end() || it->second.live > 0)
        return;
    delete it->second.context;
    delete it->second.surface;
    stores().erase(it);
}

GroupStore *storeFor(QOpenGLContext *context)
{
    QOpenGLContextGroup *group = context->shareGroup();
    auto it = stores().find(group);
    if (it != stores().end())
        return &it->second;
    GroupStore store;
    store.context = new QOpenGLContext;
    store.context->setShareContext(context);
    store.context->setFormat(context->format());
    store.context->setScreen(context->screen());
    store.surface = new QOffscreenSurface(context->screen());
    store.surface->setFormat(context->format());
    store.surface->create();
    if (!store.context->create() || !store.surface->isValid() ||
        store.context->shareGroup() != group) {
        delete store.context;
        delete store.surface;
        return nullptr;
    }
    return &stores().emplace(group, store).first->second;
}

} // namespace

Model::Model(const QString &path, QOpenGLContext *context, QOpenGLShaderProgram *program)
    : m_program(program), m_content(std::make_shared<Content>())
{
    m_content->import(path, context, program);
}

Model::Model(std::shared_ptr<Content> content, QOpenGLShaderProgram *program)
    : m_program(program), m_content(std::move(content))
{
    m_vertexArrays.resize(m_content->meshes.size());
}

Model *Model::createShared(const QString &path, QOpenGLContext *context,
                           QOpenGLShaderProgram *program)
{
    const QFileInfo info(path);
    GroupStore *store = context && info.isFile() ? storeFor(context) : nullptr;
    if (!store)
        return new Model(path, context, program);
    const auto key = std::make_tuple(info.absoluteFilePath(), info.size(),
                                     info.lastModified().toMSecsSinceEpoch());
    auto found = store->entries.find(key);
    if (found != store->entries.end()) {
        if (std::shared_ptr<Content> content = found->second.lock())
            return new Model(content, program);
        store->entries.erase(found);
    }

    QOpenGLContextGroup *group = context->shareGroup();
    std::shared_ptr<Content> content;
    {
        ContextSwitch use(store->context, store->surface);
        if (!use.ok()) {
            releaseStore(group);
            return new Model(path, context, program);
        }
        auto *made = new Content;
        made->shared = true;
        // Attribute layouts belong to vertex array objects, which each model makes in its
        // own context; the helper context only holds the data.
        made->import(path, store->context, nullptr);
        ++store->live;
        content.reset(made, [group](Content *doomed) {
            auto it = stores().find(group);
            if (it == stores().end()) {
                delete doomed; // not reached: a store lives as long as its contents
                return;
            }
            {
                ContextSwitch use(it->second.context, it->second.surface);
                delete doomed;
            }
            --it->second.live;
            releaseStore(group);
        });
    }
    store->entries[key] = content;
    return new Model(content, program);
}

Model *Model::alias(const Model &other)
{
    return new Model(other.m_content, other.m_program);
}

Model::~Model()
{
    // Vertex array objects belong to this model's context, which is current here; the
    // content may switch to its helper context when this was its last user.
    m_vertexArrays.clear();
    m_content.reset();
}

const std::vector<Mesh *> &Model::meshes() const
{
    return m_content->meshes;
}

const std::vector<Texture *> &Model::texturesLoaded() const
{
    return m_content->texturesLoaded;
}

QDir Model::directory() const
{
    return m_content->directory;
}

bool Model::boundsValid() const
{
    return m_content->boundsValid;
}

QVector3D Model::boundsMin() const
{
    return m_content->boundsMin;
}

QVector3D Model::boundsMax() const
{
    return m_content->boundsMax;
}

QVector3D Model::center() const
{
    return m_content->center;
}

float Model::scale() const
{
    return m_content->scale;
}

void Model::draw(const QVector3D &lightPosition)
{
    const Content &content = *m_content;
    for (size_t i = 0; i < content.meshes.size(); ++i) {
        Mesh *mesh = content.meshes[i];
        if (!content.shared) {
            mesh->draw(content.center, content.scale, lightPosition);
            continue;
        }
        if (!m_vertexArrays[i])
            m_vertexArrays[i].reset(new QOpenGLVertexArrayObject);
        mesh->drawWith(m_program, *m_vertexArrays[i], content.center, content.scale, lightPosition);
    }
}

namespace {

// Copies up to budget bytes of count items from source into target, continuing at done.
template <typename T>
void copySlice(T *target, const T *source, size_t count, size_t &done, size_t &budget)
{
    const size_t items = std::min(count - done, std::max<size_t>(budget / sizeof(T), 1));
    std::memcpy(target + done, source + done, items * sizeof(T));
    done += items;
    budget -= std::min(budget, items * sizeof(T));
}

} // namespace

ModelUpload::ModelUpload(std::shared_ptr<const ModelData> data, QOpenGLContext *context,
                         QOpenGLShaderProgram *program, const QDir &directory)
    : m_data(std::move(data)), m_context(context), m_program(program),
      m_content(std::make_shared<Model::Content>())
{
    m_content->directory = directory;
    if (!m_data) {
        m_done = true;
        return;
    }
    m_content->boundsValid = m_data->boundsValid;
    m_content->boundsMin = m_data->boundsMin;
    m_content->boundsMax = m_data->boundsMax;
    m_content->center = m_data->center;
    m_content->scale = m_data->scale;
}

ModelUpload::~ModelUpload()
{
    delete m_mesh;
}

bool ModelUpload::step(size_t bytes)
{
    size_t budget = std::max<size_t>(bytes, 1);
    while (!m_done && budget > 0) {
        if (m_nextTexture < m_data->textures.size()) {
            const SceneConverter::TextureData &data = m_data->textures[m_nextTexture++];
            m_content->texturesLoaded.push_back(makeTexture(data));
            budget -= std::min(budget, size_t(std::max<qsizetype>(data.image.sizeInBytes(), 1)));
            continue;
        }
        if (m_nextMesh >= m_data->meshes.size()) {
            m_done = true;
            break;
        }
        if (!stepMesh(budget))
            break;
    }
    return m_done;
}

// One piece of the current mesh; false when the upload cannot go on.
bool ModelUpload::stepMesh(size_t &budget)
{
    const ModelData::MeshSpan &span = m_data->meshes[m_nextMesh];
    bool adopted = false;
    if (!m_mesh) {
        m_mesh = new Mesh(m_context ? m_context->functions() : nullptr, m_program);
        m_vertexDone = m_indexDone = 0;
        m_vertices = nullptr;
        m_indices = nullptr;
        // Where the renderer can draw from the converted data itself (a mapped cache entry,
        // the import's own memory), nothing is copied and the mesh is complete at once.
        adopted = m_mesh->adoptStorage(span.vertices, span.vertexCount, span.indices,
                                       span.indexCount, m_data);
        if (!adopted) {
            m_vertices = span.vertexCount ? m_mesh->vertexStorage(span.vertexCount) : nullptr;
            m_indices =
                m_vertices && span.indexCount ? m_mesh->indexStorage(span.indexCount) : nullptr;
        }
    }
    // An adopted mesh has no storage of its own to copy into.
    if (m_vertices && m_vertexDone < span.vertexCount) {
        copySlice(m_vertices, span.vertices, span.vertexCount, m_vertexDone, budget);
        return true;
    }
    if (m_indices && m_indexDone < span.indexCount) {
        copySlice(m_indices, span.indices, span.indexCount, m_indexDone, budget);
        return true;
    }
    // A mesh that got no room (too large for one buffer, or empty) draws nothing, as with an
    // import straight to the GPU.
    if (!adopted && (!m_vertices || !m_indices))
        m_mesh->indexStorage(0);
    std::vector<Texture *> textures;
    for (int id : span.textures)
        if (id >= 0 && size_t(id) < m_content->texturesLoaded.size())
            textures.push_back(m_content->texturesLoaded[size_t(id)]);
    m_mesh->setTextures(std::move(textures));
    m_mesh->setTransform(span.transform);
    m_mesh->setup();
    m_content->meshes.push_back(m_mesh);
    m_mesh = nullptr;
    ++m_nextMesh;
    return true;
}

std::unique_ptr<Model> ModelUpload::take()
{
    if (!m_done || !m_content)
        return nullptr;
    std::unique_ptr<Model> model(new Model(std::move(m_content), m_program));
    m_data.reset(); // the converted copy is not needed once on the GPU
    return model;
}
