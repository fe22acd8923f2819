#include "view3d/sceneconverter.h"

#include "view3d/textureimage.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QtEndian>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

namespace {

// Matrices are row-major float[16] acting on column vectors, as Assimp stores them.
void toArray(const aiMatrix4x4 &m, float *out)
{
    const float v[16] = {m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4,
                         m.c1, m.c2, m.c3, m.c4, m.d1, m.d2, m.d3, m.d4};
    std::memcpy(out, v, sizeof v);
}

void multiply(const float *a, const float *b, float *out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
}

bool isIdentity(const float *m)
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f))
            return false;
    return true;
}

struct NodeEntry
{
    const aiNode *node;
    float t[16];
};

inline void normalize3(float *n)
{
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0 && std::isfinite(len)) {
        n[0] /= len;
        n[1] /= len;
        n[2] /= len;
    }
}

// Area-weighted face normals summed per vertex, for files that carry no normals.
void generateNormals(Vertex *vertices, size_t vertexCount, const uint32_t *indices,
                     size_t indexCount)
{
    for (size_t i = 0; i + 2 < indexCount; i += 3) {
        Vertex &a = vertices[indices[i]];
        Vertex &b = vertices[indices[i + 1]];
        Vertex &c = vertices[indices[i + 2]];
        const float u[3] = {b.position[0] - a.position[0], b.position[1] - a.position[1],
                            b.position[2] - a.position[2]};
        const float v[3] = {c.position[0] - a.position[0], c.position[1] - a.position[1],
                            c.position[2] - a.position[2]};
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                            u[0] * v[1] - u[1] * v[0]};
        if (!std::isfinite(n[0]) || !std::isfinite(n[1]) || !std::isfinite(n[2]))
            continue;
        for (Vertex *p : {&a, &b, &c})
            for (int k = 0; k < 3; ++k)
                p->normal[k] += n[k];
    }
    for (size_t i = 0; i < vertexCount; ++i)
        normalize3(vertices[i].normal);
}

// The box around the finite positions seen.
struct Bounds
{
    bool valid = false;
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};

    void add(float x, float y, float z)
    {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return;
        if (!valid) {
            min[0] = max[0] = x;
            min[1] = max[1] = y;
            min[2] = max[2] = z;
            valid = true;
            return;
        }
        min[0] = std::min(min[0], x);
        min[1] = std::min(min[1], y);
        min[2] = std::min(min[2], z);
        max[0] = std::max(max[0], x);
        max[1] = std::max(max[1], y);
        max[2] = std::max(max[2], z);
    }
};

// Adds the boxes of a mesh's two halves, in order, to the box of the meshes before it.
void mergeBounds(const Bounds (&parts)[2], bool *valid, QVector3D *min, QVector3D *max)
{
    Bounds total;
    if (*valid) {
        total.valid = true;
        total.min[0] = min->x(), total.min[1] = min->y(), total.min[2] = min->z();
        total.max[0] = max->x(), total.max[1] = max->y(), total.max[2] = max->z();
    }
    for (const Bounds &b : parts) {
        if (!b.valid)
            continue;
        for (int k = 0; k < 3; ++k) {
            total.min[k] = total.valid ? std::min(total.min[k], b.min[k]) : b.min[k];
            total.max[k] = total.valid ? std::max(total.max[k], b.max[k]) : b.max[k];
        }
        total.valid = true;
    }
    if (total.valid) {
        *valid = true;
        *min = QVector3D(total.min[0], total.min[1], total.min[2]);
        *max = QVector3D(total.max[0], total.max[1], total.max[2]);
    }
}

// Runs work(begin, end, part) over 0..count: in two halves on two threads for a large count
// where a second core exists, else in one piece as part 0.
void runSplit(size_t count, const std::function<void(size_t, size_t, int)> &work)
{
    constexpr size_t MinSplit = 1 << 18;
    if (count < MinSplit || std::thread::hardware_concurrency() < 2) {
        work(0, count, 0);
        return;
    }
    const size_t half = count / 2;
    std::thread second;
    try {
        second = std::thread([&] { work(half, count, 1); });
    } catch (const std::system_error &) {
        work(half, count, 1); // no thread to be had: both halves here
    }
    work(0, half, 0);
    if (second.joinable())
        second.join();
}

// Collects meshes in CPU memory, for callers without a GL context.
class VectorTarget : public SceneConverter::Target
{
public:
    VectorTarget(const SceneConverter::TextureSink &textureSink,
                 const SceneConverter::MeshSink &meshSink)
        : m_textureSink(textureSink), m_meshSink(meshSink)
    {
    }
    Vertex *vertexStorage(size_t count) override
    {
        m_mesh.vertices.resize(count);
        return m_mesh.vertices.data();
    }
    uint32_t *indexStorage(size_t count) override
    {
        m_mesh.indices.resize(count);
        return m_mesh.indices.data();
    }
    void trimIndices(size_t count) override { m_mesh.indices.resize(count); }
    void finishMesh(const QMatrix4x4 &transform, std::vector<int> textures) override
    {
        m_mesh.transform = transform;
        m_mesh.textures = std::move(textures);
        m_meshSink(std::move(m_mesh));
        m_mesh = SceneConverter::MeshData();
    }
    void addTexture(int id, SceneConverter::TextureData &&texture) override
    {
        m_textureSink(id, std::move(texture));
    }

private:
    const SceneConverter::TextureSink &m_textureSink;
    const SceneConverter::MeshSink &m_meshSink;
    SceneConverter::MeshData m_mesh;
};

} // namespace

SceneConverter::SceneConverter(const QDir &directory) : m_directory(directory) {}

void SceneConverter::Target::releaseMesh(aiMesh *mesh)
{
    delete mesh;
}

namespace {

// Validation runs before anything else: a face naming a vertex that does not exist (a broken
// or hostile file) must never reach triangulation.
constexpr unsigned int ReadFlags = aiProcess_ValidateDataStructure | aiProcess_FlipUVs;

// Triangulation trusts each mesh's primitive-type flags and aborts the whole program when
// they claim polygons that are not there, which some readers report for broken files. The
// flags are recomputed from the faces before it runs.
const aiScene *triangulate(Assimp::Importer &importer, const aiScene *scene)
{
    if (!SceneConverter::isUsable(scene))
        return nullptr;
    for (unsigned int m = 0; m < scene->mNumMeshes; ++m) {
        aiMesh *mesh = scene->mMeshes ? scene->mMeshes[m] : nullptr;
        if (!mesh || !mesh->mFaces)
            continue;
        unsigned int types = 0;
        for (unsigned int f = 0; f < mesh->mNumFaces; ++f) {
            const unsigned int n = mesh->mFaces[f].mNumIndices;
            // Empty faces (which validation lets through) are of no type at all.
            types |= n == 0   ? 0u
                     : n == 1 ? unsigned(aiPrimitiveType_POINT)
                     : n == 2 ? unsigned(aiPrimitiveType_LINE)
                     : n == 3 ? unsigned(aiPrimitiveType_TRIANGLE)
                              : unsigned(aiPrimitiveType_POLYGON);
        }
        // No flags at all would make triangulation inspect the faces itself and abort on the
        // empty ones; a mesh of nothing but empty faces is left alone as "points".
        mesh->mPrimitiveTypes = types ? types : unsigned(aiPrimitiveType_POINT);
    }
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate);
    return SceneConverter::isUsable(scene) ? scene : nullptr;
}

aiTextureType assimpTextureType(TextureKind kind)
{
    switch (kind) {
    case TextureKind::Ambient:
        return aiTextureType_AMBIENT;
    case TextureKind::Diffuse:
        return aiTextureType_DIFFUSE;
    case TextureKind::Specular:
        return aiTextureType_SPECULAR;
    case TextureKind::Height:
        return aiTextureType_HEIGHT;
    case TextureKind::Normal:
        return aiTextureType_NORMALS;
    case TextureKind::Shininess:
        return aiTextureType_SHININESS;
    }
    return aiTextureType_NONE;
}

} // namespace

const aiScene *SceneConverter::readFile(Assimp::Importer &importer, const QString &path)
{
    return triangulate(importer, importer.ReadFile(path.toUtf8().constData(), ReadFlags));
}

const aiScene *SceneConverter::readMemory(Assimp::Importer &importer, const void *data, size_t size,
                                          const char *hint)
{
    return triangulate(importer, importer.ReadFileFromMemory(data, size, ReadFlags, hint));
}

bool SceneConverter::isUsable(const aiScene *scene)
{
    return scene && !(scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) && scene->mRootNode;
}

const std::vector<std::pair<TextureKind, const char *>> &SceneConverter::textureTypes()
{
    static const std::vector<std::pair<TextureKind, const char *>> types = {
        {TextureKind::Ambient, "texture_ambient"},   {TextureKind::Diffuse, "texture_diffuse"},
        {TextureKind::Specular, "texture_specular"}, {TextureKind::Height, "texture_height"},
        {TextureKind::Normal, "texture_normal"},     {TextureKind::Shininess, "texture_shininess"},
    };
    return types;
}

void SceneConverter::fitBounds(bool valid, const QVector3D &min, const QVector3D &max,
                               QVector3D *center, float *scale)
{
    *center = QVector3D();
    *scale = 1.0f;
    if (!valid)
        return;
    const QVector3D d = max - min;
    const float m = std::max({0.0f, d.x(), d.y(), d.z()});
    if (!std::isfinite(m))
        return;
    if (m > 0)
        *scale = 1.0f / (m * 0.5f);
    *center = (max - min) * 0.5f - max;
}

void SceneConverter::convert(aiScene *scene, bool releaseMeshes, const TextureSink &textureSink,
                             const MeshSink &meshSink)
{
    VectorTarget target(textureSink, meshSink);
    convert(scene, releaseMeshes, target);
}

void SceneConverter::convert(aiScene *scene, bool releaseMeshes, Target &target)
{
    if (!isUsable(scene))
        return;

    // How often each mesh is referenced, so a shared mesh is released after its last use.
    std::vector<unsigned int> uses(scene->mNumMeshes, 0);
    std::vector<NodeEntry> stack;
    stack.push_back({scene->mRootNode, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
    std::vector<NodeEntry> order;
    // Depth-first, node's own meshes before its children, children in order. Done without
    // recursion: a hostile file may nest nodes deeply enough to exhaust the stack.
    while (!stack.empty()) {
        NodeEntry entry = stack.back();
        stack.pop_back();
        const aiNode *node = entry.node;
        for (unsigned int i = 0; i < node->mNumMeshes && node->mMeshes; ++i)
            if (node->mMeshes[i] < scene->mNumMeshes)
                ++uses[node->mMeshes[i]];
        order.push_back(entry);
        if (!node->mChildren)
            continue;
        for (unsigned int c = node->mNumChildren; c-- > 0;) {
            const aiNode *child = node->mChildren[c];
            if (!child)
                continue;
            NodeEntry next;
            next.node = child;
            float childT[16];
            toArray(child->mTransformation, childT);
            multiply(entry.t, childT, next.t);
            stack.push_back(next);
        }
    }

    for (const NodeEntry &entry : order) {
        const aiNode *node = entry.node;
        const bool identity = isIdentity(entry.t);
        for (unsigned int i = 0; i < node->mNumMeshes && node->mMeshes; ++i) {
            const unsigned int index = node->mMeshes[i];
            if (index >= scene->mNumMeshes || !scene->mMeshes || !scene->mMeshes[index])
                continue;
            convertMesh(scene, index, entry.t, identity, target);
            if (releaseMeshes && --uses[index] == 0) {
                aiMesh *done = scene->mMeshes[index];
                scene->mMeshes[index] = nullptr;
                target.releaseMesh(done);
            }
        }
    }
    fitBounds(m_boundsValid, m_boundsMin, m_boundsMax, &m_center, &m_scale);
}

bool SceneConverter::convertBinaryStl(const void *data, size_t size, Target &target)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    if (!bytes || size < 84)
        return false;
    const uint32_t triangles = qFromLittleEndian<uint32_t>(bytes + 80);
    // Exactly as the reader tells binary from text, and no more vertices than it allows.
    const uint64_t count = 3 * uint64_t(triangles);
    if (triangles == 0 || 84 + 50 * uint64_t(triangles) != size || count > 0x7fffffffu)
        return false;

    // One mesh under two nodes without transformation, as the reader builds it.
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    size_t vertexCount = size_t(count);
    Vertex *vertices = target.vertexStorage(vertexCount);
    if (!vertices)
        vertexCount = 0;
    // Split at the same vertex as a converted scene, so that the box comes out bit for bit
    // the same (the sign of a zero depends on the order it is met in).
    Bounds parts[2];
    runSplit(vertexCount, [&](size_t begin, size_t end, int part) {
        Bounds b;
        Vertex *v = vertices + begin;
        for (size_t i = begin; i < end; ++i, ++v) {
            const unsigned char *facet = bytes + 84 + 50 * (i / 3);
            float normal[3], position[3];
            std::memcpy(normal, facet, sizeof normal);
            std::memcpy(position, facet + 12 + 12 * (i % 3), sizeof position);
            if (QSysInfo::ByteOrder == QSysInfo::BigEndian)
                for (float *f : {normal, position})
                    for (int k = 0; k < 3; ++k)
                        f[k] = qFromLittleEndian<float>(f + k);
            std::memcpy(v->position, position, sizeof position);
            std::memcpy(v->normal, normal, sizeof normal);
            v->texCoords[0] = v->texCoords[1] = 0;
            b.add(position[0], position[1], position[2]);
        }
        parts[part] = b;
    });
    mergeBounds(parts, &m_boundsValid, &m_boundsMin, &m_boundsMax);

    const size_t indexCount = vertexCount;
    if (uint32_t *indices = target.indexStorage(indexCount))
        runSplit(indexCount, [indices](size_t begin, size_t end, int) {
            for (size_t i = begin; i < end; ++i)
                indices[i] = uint32_t(i);
        });
    target.finishMesh(QMatrix4x4(identity), {});
    fitBounds(m_boundsValid, m_boundsMin, m_boundsMax, &m_center, &m_scale);
    return true;
}

bool SceneConverter::convertBinaryStl(const void *data, size_t size, const TextureSink &textureSink,
                                      const MeshSink &meshSink)
{
    VectorTarget target(textureSink, meshSink);
    return convertBinaryStl(data, size, target);
}

bool SceneConverter::convertBinaryStlFile(const QString &path, Target &target)
{
    // Only the STL reader takes a file of this name; any other name goes through the importer.
    if (QFileInfo(path).suffix().compare(QLatin1String("stl"), Qt::CaseInsensitive) != 0)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 84)
        return false;
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return false;
    const bool converted = convertBinaryStl(mapped, size_t(file.size()), target);
    file.unmap(const_cast<uchar *>(mapped));
    return converted;
}

bool SceneConverter::convertBinaryStlFile(const QString &path, const TextureSink &textureSink,
                                          const MeshSink &meshSink)
{
    VectorTarget target(textureSink, meshSink);
    return convertBinaryStlFile(path, target);
}

bool SceneConverter::convertFile(const QString &path, Assimp::Importer &importer, Target &target)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (convertBinaryStlFile(absolute, target))
        return true;
    if (!readFile(importer, absolute))
        return false;
    // Owning the scene lets the conversion free each source mesh once converted: a large
    // model is not held as the imported scene and the converted copy at once.
    std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
    convert(scene.get(), true, target);
    return true;
}

bool SceneConverter::convertFile(const QString &path, Assimp::Importer &importer,
                                 const TextureSink &textureSink, const MeshSink &meshSink)
{
    VectorTarget target(textureSink, meshSink);
    return convertFile(path, importer, target);
}

void SceneConverter::convertMesh(aiScene *scene, unsigned int meshIndex,
                                 const float *transformValues, bool identity, Target &target)
{
    const aiMesh *mesh = scene->mMeshes[meshIndex];
    const QMatrix4x4 transform(transformValues); // QMatrix4x4 takes row-major values

    size_t count = mesh->mVertices ? mesh->mNumVertices : 0;
    const aiVector3D *normals = mesh->mNormals;
    const aiVector3D *uvs = mesh->mTextureCoords[0];

    // Normals follow the node's rotation through the inverse transpose of its upper 3x3.
    float normalMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (!identity) {
        const QMatrix3x3 n = transform.normalMatrix();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                normalMatrix[r * 3 + c] = n(r, c);
    }

    // The storage may be mapped GPU memory: the loop only writes it (normal generation
    // below reads it back, for files without normals only).
    Vertex *vertices = target.vertexStorage(count);
    if (!vertices)
        count = 0;
    auto convertRange = [&](size_t begin, size_t end, Bounds &out) {
        // Bounds in a local: a reference into the caller's array would be reloaded and stored
        // for every vertex, since the written vertices could alias it.
        Bounds b;
        const aiVector3D *const source = mesh->mVertices;
        const aiVector3D *const sourceNormals = normals;
        const aiVector3D *const sourceUvs = uvs;
        const bool plain = identity;
        const float *const t = transformValues;
        const float *const nm = normalMatrix;
        Vertex *v = vertices + begin;
        for (size_t i = begin; i < end; ++i, ++v) {
            const aiVector3D &p = source[i];
            float x = p.x, y = p.y, z = p.z;
            if (!plain) {
                x = t[0] * p.x + t[1] * p.y + t[2] * p.z + t[3];
                y = t[4] * p.x + t[5] * p.y + t[6] * p.z + t[7];
                z = t[8] * p.x + t[9] * p.y + t[10] * p.z + t[11];
                const float w = t[12] * p.x + t[13] * p.y + t[14] * p.z + t[15];
                // A projective node transform; w == 0 would only produce infinities.
                if (w != 1.0f && w != 0.0f) {
                    x /= w;
                    y /= w;
                    z /= w;
                }
            }
            v->position[0] = x;
            v->position[1] = y;
            v->position[2] = z;
            b.add(x, y, z);
            if (sourceNormals) {
                const aiVector3D &n = sourceNormals[i];
                if (plain) {
                    v->normal[0] = n.x;
                    v->normal[1] = n.y;
                    v->normal[2] = n.z;
                } else {
                    float r[3] = {nm[0] * n.x + nm[1] * n.y + nm[2] * n.z,
                                  nm[3] * n.x + nm[4] * n.y + nm[5] * n.z,
                                  nm[6] * n.x + nm[7] * n.y + nm[8] * n.z};
                    normalize3(r);
                    v->normal[0] = r[0];
                    v->normal[1] = r[1];
                    v->normal[2] = r[2];
                }
            } else {
                v->normal[0] = v->normal[1] = v->normal[2] = 0;
            }
            if (sourceUvs) {
                v->texCoords[0] = sourceUvs[i].x;
                v->texCoords[1] = sourceUvs[i].y;
            } else {
                v->texCoords[0] = v->texCoords[1] = 0;
            }
        }
        out = b;
    };
    // A large mesh is converted in two halves at once: most of the time goes into faulting in
    // the fresh storage, which a second core does as well as the first. Bounds are merged,
    // so the result is the same as in one pass.
    Bounds parts[2];
    runSplit(count,
             [&](size_t begin, size_t end, int part) { convertRange(begin, end, parts[part]); });
    mergeBounds(parts, &m_boundsValid, &m_boundsMin, &m_boundsMax);

    // Only whole triangles are drawn: points and lines that triangulation leaves in place
    // would otherwise be read as parts of triangles, and an index past the vertex list would
    // make the GPU read outside the buffer. A first pass sizes the index storage exactly.
    const aiFace *faces = mesh->mFaces;
    const unsigned int faceCount = faces ? mesh->mNumFaces : 0;
    auto usable = [count](const aiFace &face) {
        if (face.mNumIndices < 3 || !face.mIndices)
            return false;
        for (unsigned int k = 0; k < face.mNumIndices; ++k)
            if (face.mIndices[k] >= count)
                return false;
        return true;
    };
    // The room is sized from the face records alone, without following them to their indices
    // (that pass cost as much as writing). Faces found unusable while writing are left out and
    // the rest closed up; they are rare, since validation refuses such files.
    // Counted and written in the same halves as the vertices, each half at its own offset.
    size_t counts[2] = {0, 0};
    runSplit(faceCount, [&](size_t begin, size_t end, int part) {
        size_t n = 0;
        for (size_t f = begin; f < end; ++f)
            if (faces[f].mNumIndices >= 3 && faces[f].mIndices)
                n += 3 * size_t(faces[f].mNumIndices - 2);
        counts[part] = n;
    });
    size_t indexCount = counts[0] + counts[1];
    uint32_t *indices = target.indexStorage(indexCount);
    if (!indices)
        indexCount = 0;
    size_t kept[2] = {0, 0};
    if (indices)
        runSplit(faceCount, [&](size_t begin, size_t end, int part) {
            uint32_t *const start = indices + (part == 0 ? 0 : counts[0]);
            uint32_t *out = start;
            for (size_t f = begin; f < end; ++f) {
                const aiFace &face = faces[f];
                if (!usable(face))
                    continue;
                // Triangulation leaves only triangles; a larger polygon is fanned all the same.
                for (unsigned int k = 1; k + 1 < face.mNumIndices; ++k) {
                    *out++ = face.mIndices[0];
                    *out++ = face.mIndices[k];
                    *out++ = face.mIndices[k + 1];
                }
            }
            kept[part] = size_t(out - start);
        });
    if (indices && kept[0] + kept[1] < indexCount) {
        if (kept[1] > 0)
            std::memmove(indices + kept[0], indices + counts[0], kept[1] * sizeof(uint32_t));
        indexCount = kept[0] + kept[1];
        target.trimIndices(indexCount);
    }
    const size_t written = indexCount;
    if (!normals && vertices)
        generateNormals(vertices, count, indices, written);

    std::vector<int> textures;
    if (scene->mMaterials && mesh->mMaterialIndex < scene->mNumMaterials) {
        const aiMaterial *material = scene->mMaterials[mesh->mMaterialIndex];
        if (material)
            for (const auto &type : textureTypes())
                loadMaterialTextures(scene, material, type.first, type.second, &textures, target);
    }
    target.finishMesh(transform, std::move(textures));
}

void SceneConverter::loadMaterialTextures(const aiScene *scene, const aiMaterial *material,
                                          TextureKind type, const char *typeName,
                                          std::vector<int> *ids, Target &target)
{
    const aiTextureType aiType = assimpTextureType(type);
    const unsigned int count = aiGetMaterialTextureCount(material, aiType);
    for (unsigned int i = 0; i < count; ++i) {
        aiString str;
        if (aiGetMaterialTexture(material, aiType, i, &str) != AI_SUCCESS)
            continue;
        const QByteArray rawPath(str.C_Str(), int(str.length));
        const auto known = m_knownPaths.find(rawPath);
        if (known != m_knownPaths.end()) {
            if (known->second >= 0)
                ids->push_back(known->second);
            continue;
        }
        QString displayPath;
        bool attempted = false;
        QImage image = findImage(scene, rawPath, &displayPath, &attempted);
        if (attempted && (scene->mNumTextures == 0 || !scene->mTextures))
            m_pictureFiles.push_back(QFileInfo(displayPath).absoluteFilePath());
        if (image.isNull()) {
            if (attempted)
                qDebug().noquote() << "Fail load texture:" << displayPath;
            // Remembered so that a missing picture shared by many meshes is tried once.
            m_knownPaths.emplace(rawPath, -1);
            continue;
        }
        const int id = m_textureCount++;
        m_knownPaths.emplace(rawPath, id);
        TextureData data;
        data.type = type;
        data.typeName = QString::fromLatin1(typeName);
        data.rawPath = rawPath;
        data.path = QString::fromUtf8(rawPath);
        data.image = std::move(image);
        target.addTexture(id, std::move(data));
        ids->push_back(id);
    }
}

QImage SceneConverter::findImage(const aiScene *scene, const QByteArray &rawPath,
                                 QString *displayPath, bool *attempted) const
{
    *displayPath = QString::fromUtf8(rawPath);
    if (scene->mNumTextures == 0 || !scene->mTextures) {
        // Models made on Windows often name their pictures with backslashes.
        QString name = QString::fromUtf8(rawPath);
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        *displayPath = m_directory.filePath(name);
        *attempted = true;
        return loadTextureImage(*displayPath);
    }
    const aiTexture *embedded = nullptr;
    if (rawPath.startsWith('*')) {
        const QByteArray digits = rawPath.mid(1);
        bool ok = !digits.isEmpty();
        for (char c : digits)
            ok = ok && c >= '0' && c <= '9';
        const qulonglong index = ok ? digits.toULongLong(&ok) : 0;
        if (ok && index < scene->mNumTextures)
            embedded = scene->mTextures[index];
    } else {
        // A scene that carries its pictures never falls back to files on disk.
        for (unsigned int i = 0; i < scene->mNumTextures; ++i) {
            const aiTexture *t = scene->mTextures[i];
            if (t && QByteArray::fromRawData(t->mFilename.C_Str(), int(t->mFilename.length)) ==
                         rawPath) {
                embedded = t;
                break;
            }
        }
    }
    if (!embedded)
        return QImage();
    *attempted = true;
    return decodeEmbedded(embedded);
}

QImage SceneConverter::decodeEmbedded(const aiTexture *texture)
{
    if (!texture || !texture->pcData)
        return QImage();
    if (texture->mHeight == 0) {
        if (texture->mWidth > unsigned(std::numeric_limits<int>::max()))
            return QImage();
        return QImage::fromData(reinterpret_cast<const uchar *>(texture->pcData),
                                int(texture->mWidth));
    }
    // Raw texels (B, G, R, A bytes): the same layout as a little-endian ARGB32 image.
    if (texture->mWidth > 16384 || texture->mHeight > 16384)
        return QImage();
    const QImage wrapped(reinterpret_cast<const uchar *>(texture->pcData), int(texture->mWidth),
                         int(texture->mHeight), int(texture->mWidth) * 4, QImage::Format_ARGB32);
    return wrapped.copy();
}
