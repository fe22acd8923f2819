/*
 * Builds a Geometry as flat arrays (with generators for a sphere, a box and a wavy surface) and
 * writes it as OBJ, binary STL, binary PLY or GLB. Each writer walks the index triplets and reads
 * the vertex arrays at those indices. STL computes its own face normals and writes no UVs, PLY
 * writes positions and normals, and OBJ and GLB also write UVs. Every writer builds the whole file
 * in memory, writes it once, and returns false if the file cannot be opened or the write comes up
 * short.
 */
#pragma once

// Writers for small and large model files, used by the model view tests and the load
// benchmark: every fixture is generated at run time in the formats Assimp reads.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVector3D>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fixtures {

// The arrays are parallel: vertex i sits at positions[3i], normals[3i] and uvs[2i], and every
// index names such a vertex. The writers assume that all three arrays hold the same vertex count.
struct Geometry
{
    std::vector<float> positions; // 3 per vertex
    std::vector<float> normals;   // 3 per vertex
    std::vector<float> uvs;       // 2 per vertex
    std::vector<uint32_t> indices;

    // The count comes from positions alone; integer division drops any trailing partial vertex.
    size_t vertexCount() const { return positions.size() / 3; }
    size_t triangleCount() const { return indices.size() / 3; }
};

// A UV sphere around center, counter-clockwise seen from outside.
inline Geometry sphere(int slices, int stacks, float radius, const QVector3D &center = {})
{
    // The grid has (stacks+1)(slices+1) vertices. The seam column repeats at theta 0 and 2π, so u
    // runs from 0 to 1 without wrapping. For example, slices 4 and stacks 2 give 15 vertices and
    // 16 triangles.
    Geometry g;
    for (int j = 0; j <= stacks; ++j) {
        const double v = double(j) / stacks;
        // phi runs from 0 at the top pole (ny 1) down to π at the bottom pole.
        const double phi = M_PI * v;
        for (int i = 0; i <= slices; ++i) {
            const double u = double(i) / slices;
            const double theta = 2 * M_PI * u;
            const float nx = float(std::sin(phi) * std::cos(theta));
            const float ny = float(std::cos(phi));
            const float nz = float(-std::sin(phi) * std::sin(theta));
            g.positions.insert(
                g.positions.end(),
                {center.x() + radius * nx, center.y() + radius * ny, center.z() + radius * nz});
            g.normals.insert(g.normals.end(), {nx, ny, nz});
            g.uvs.insert(g.uvs.end(), {float(u), float(v)});
        }
    }
    // row is the number of vertices per ring, which includes the duplicated seam vertex.
    const uint32_t row = uint32_t(slices + 1);
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            // a is vertex i on ring j and b is the same slice on ring j+1. At a pole, all the
            // ring's vertices share one position, so one triangle of each quad there is
            // degenerate.
            const uint32_t a = uint32_t(j) * row + uint32_t(i), b = a + row;
            g.indices.insert(g.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return g;
}

// An axis-aligned box from -half to +half, with one set of vertices per face.
inline Geometry box(const QVector3D &half)
{
    // Each of the 6 faces gets its own 4 vertices, so each keeps a flat normal: 24 vertices and 36
    // indices in all.
    Geometry g;
    const float s[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto &n : s) {
        const QVector3D normal(n[0], n[1], n[2]);
        // The tangent a is taken along y for the x faces and along x otherwise, so it is never
        // parallel to the normal. b completes the frame.
        QVector3D a = normal.x() != 0 ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0);
        QVector3D b = QVector3D::crossProduct(normal, a);
        const uint32_t base = uint32_t(g.vertexCount());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto &c : corners) {
            // The product with half scales component by component. For normal (1,0,0), a is
            // (0,1,0) and b is (0,0,1), so corner (-1,-1) lands at (hx,-hy,-hz).
            const QVector3D p = (normal + c[0] * a + c[1] * b) * half;
            g.positions.insert(g.positions.end(), {p.x(), p.y(), p.z()});
            g.normals.insert(g.normals.end(), {n[0], n[1], n[2]});
            // Corner coordinates from -1 to 1 map to UVs from 0 to 1.
            g.uvs.insert(g.uvs.end(), {(c[0] + 1) / 2, (c[1] + 1) / 2});
        }
        // Orientation: counter-clockwise seen along -normal when a x b == normal.
        if (QVector3D::dotProduct(QVector3D::crossProduct(a, b), normal) > 0)
            g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            g.indices.insert(g.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return g;
}

// A wavy square surface of n x n quads (2 n^2 triangles), for load benchmarks.
inline Geometry surface(int n)
{
    // The surface has (n+1)² vertices on the unit square, with a z ripple of amplitude 0.05. The
    // normals stay at +z whatever the ripple. For example, n 2 gives 9 vertices and 24 indices.
    Geometry g;
    const size_t vertices = size_t(n + 1) * size_t(n + 1);
    g.positions.reserve(vertices * 3);
    g.normals.reserve(vertices * 3);
    g.uvs.reserve(vertices * 2);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = float(i) / n, y = float(j) / n;
            const float z = 0.05f * std::sin(20 * x) * std::cos(20 * y);
            g.positions.insert(g.positions.end(), {x, y, z});
            g.normals.insert(g.normals.end(), {0, 0, 1});
            g.uvs.insert(g.uvs.end(), {x, y});
        }
    g.indices.reserve(size_t(n) * size_t(n) * 6);
    const uint32_t row = uint32_t(n + 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = uint32_t(j) * row + uint32_t(i), b = a + row;
            // a is (i,j), a+1 is (i+1,j) and b is (i,j+1), so both triangles run counter-clockwise
            // seen from +z.
            g.indices.insert(g.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    return g;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Returns true only when every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Wavefront OBJ; mtlFile and material name the material library entry used by all faces.
inline bool writeObj(const QString &path, const Geometry &g, bool withNormals,
                     const QByteArray &mtlFile = {}, const QByteArray &material = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    std::string out;
    // The reserve is only an estimate of the line lengths and saves repeated growth of the string.
    out.reserve(g.vertexCount() * 80 + g.triangleCount() * 40);
    char line[160];
    // Both lines are written only when mtlFile is non-empty; material is then used as given.
    if (!mtlFile.isEmpty())
        out += "mtllib " + mtlFile.toStdString() + "\nusemtl " + material.toStdString() + "\n";
    // The v, vt and vn lines come out in vertex order, so vertex i has OBJ index i+1 in every
    // list. That lets each face repeat one number per slot.
    for (size_t i = 0; i < g.vertexCount(); ++i) {
        out.append(line, size_t(std::snprintf(line, sizeof line, "v %g %g %g\n", g.positions[i * 3],
                                              g.positions[i * 3 + 1], g.positions[i * 3 + 2])));
        out.append(line, size_t(std::snprintf(line, sizeof line, "vt %g %g\n", g.uvs[i * 2],
                                              g.uvs[i * 2 + 1])));
        if (withNormals)
            out.append(line,
                       size_t(std::snprintf(line, sizeof line, "vn %g %g %g\n", g.normals[i * 3],
                                            g.normals[i * 3 + 1], g.normals[i * 3 + 2])));
    }
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        // OBJ indices start at 1, so vertex 0 is written as "1/1" or "1/1/1".
        const uint32_t a = g.indices[t * 3] + 1, b = g.indices[t * 3 + 1] + 1,
                       c = g.indices[t * 3 + 2] + 1;
        if (withNormals)
            out.append(line,
                       size_t(std::snprintf(line, sizeof line, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a,
                                            a, a, b, b, b, c, c, c)));
        else
            out.append(line, size_t(std::snprintf(line, sizeof line, "f %u/%u %u/%u %u/%u\n", a, a,
                                                  b, b, c, c)));
    }
    return f.write(out.data(), qint64(out.size())) == qint64(out.size());
}

template <typename T> void put(QByteArray &b, T v)
{
    // The raw bytes of v are appended in host byte order, with no conversion.
    b.append(reinterpret_cast<const char *>(&v), sizeof v);
}

inline bool writeStlBinary(const QString &path, const Geometry &g)
{
    // The file has an 80-byte header, a uint32 triangle count, then 50 bytes per triangle. A box's
    // 12 triangles give 84 + 600 = 684 bytes.
    QByteArray b;
    b.reserve(int(84 + g.triangleCount() * 50));
    b.append(QByteArray(80, ' '));
    put(b, uint32_t(g.triangleCount()));
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        const float *p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = &g.positions[size_t(g.indices[t * 3 + size_t(k)]) * 3];
        // QVector3D::normal returns the normalized cross product of the two edges from the first
        // vertex, so it follows the winding. A degenerate triangle gets a zero normal.
        const QVector3D n = QVector3D::normal(QVector3D(p[0][0], p[0][1], p[0][2]),
                                              QVector3D(p[1][0], p[1][1], p[1][2]),
                                              QVector3D(p[2][0], p[2][1], p[2][2]));
        put(b, n.x());
        put(b, n.y());
        put(b, n.z());
        for (int k = 0; k < 3; ++k)
            b.append(reinterpret_cast<const char *>(p[k]), 12);
        put(b, uint16_t(0));
    }
    return writeBytes(path, b);
}

inline bool writePlyBinary(const QString &path, const Geometry &g)
{
    // The header counts and properties must match the body exactly: 24 bytes per vertex (position
    // and normal, no UVs) and 13 bytes per face.
    QByteArray b = QByteArray("ply\nformat binary_little_endian 1.0\nelement vertex ") +
                   QByteArray::number(qulonglong(g.vertexCount())) +
                   "\nproperty float x\nproperty float y\nproperty float z\n"
                   "property float nx\nproperty float ny\nproperty float nz\nelement face " +
                   QByteArray::number(qulonglong(g.triangleCount())) +
                   "\nproperty list uchar int vertex_indices\nend_header\n";
    b.reserve(b.size() + int(g.vertexCount() * 24 + g.triangleCount() * 13));
    for (size_t i = 0; i < g.vertexCount(); ++i) {
        b.append(reinterpret_cast<const char *>(&g.positions[i * 3]), 12);
        b.append(reinterpret_cast<const char *>(&g.normals[i * 3]), 12);
    }
    for (size_t t = 0; t < g.triangleCount(); ++t) {
        // A face is the count 3 as a byte, then three int32 vertex indices.
        put(b, uint8_t(3));
        for (int k = 0; k < 3; ++k)
            put(b, int32_t(g.indices[t * 3 + size_t(k)]));
    }
    return writeBytes(path, b);
}

// Binary glTF with one mesh; with png non-empty the picture is embedded and used as the base
// colour texture (Assimp names it "*0").
inline bool writeGlb(const QString &path, const Geometry &g, const QByteArray &png = {})
{
    QByteArray bin;
    // Pads bin to a 4-byte boundary, records a view at that offset, appends the data, and returns
    // the view's index.
    auto view = [&](const void *data, size_t size, QJsonArray &views) {
        while (bin.size() % 4)
            bin.append('\0');
        QJsonObject v{{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", qint64(size)}};
        bin.append(static_cast<const char *>(data), int(size));
        views.append(v);
        return views.size() - 1;
    };
    QJsonArray views;
    // These views are created in order as 0 to 3, and the accessors below use the same order, so
    // accessor k reads view k.
    const int pos = view(g.positions.data(), g.positions.size() * 4, views);
    const int nrm = view(g.normals.data(), g.normals.size() * 4, views);
    const int uv = view(g.uvs.data(), g.uvs.size() * 4, views);
    const int idx = view(g.indices.data(), g.indices.size() * 4, views);
    // glTF requires min and max on the POSITION accessor; i % 3 picks the component.
    float mn[3] = {1e30f, 1e30f, 1e30f}, mx[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < g.positions.size(); ++i) {
        mn[i % 3] = std::min(mn[i % 3], g.positions[i]);
        mx[i % 3] = std::max(mx[i % 3], g.positions[i]);
    }
    const qint64 count = qint64(g.vertexCount());
    // 5126 is the glTF code for float and 5125 for unsigned int components.
    QJsonArray accessors{
        QJsonObject{{"bufferView", pos},
                    {"componentType", 5126},
                    {"count", count},
                    {"type", "VEC3"},
                    {"min", QJsonArray{mn[0], mn[1], mn[2]}},
                    {"max", QJsonArray{mx[0], mx[1], mx[2]}}},
        QJsonObject{
            {"bufferView", nrm}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}},
        QJsonObject{
            {"bufferView", uv}, {"componentType", 5126}, {"count", count}, {"type", "VEC2"}},
        QJsonObject{{"bufferView", idx},
                    {"componentType", 5125},
                    {"count", qint64(g.indices.size())},
                    {"type", "SCALAR"}},
    };
    QJsonObject primitive{
        {"attributes", QJsonObject{{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
        {"indices", 3}};
    QJsonObject root{{"asset", QJsonObject{{"version", "2.0"}}},
                     {"scene", 0},
                     {"scenes", QJsonArray{QJsonObject{{"nodes", QJsonArray{0}}}}},
                     {"nodes", QJsonArray{QJsonObject{{"mesh", 0}}}},
                     {"accessors", accessors}};
    if (!png.isEmpty()) {
        // The picture becomes view 4, after the geometry. Material 0 points to texture 0, which
        // points to image 0, which reads that view.
        const int image = view(png.constData(), size_t(png.size()), views);
        primitive.insert("material", 0);
        root.insert("materials",
                    QJsonArray{QJsonObject{
                        {"pbrMetallicRoughness",
                         QJsonObject{{"baseColorTexture", QJsonObject{{"index", 0}}}}}}});
        root.insert("textures", QJsonArray{QJsonObject{{"source", 0}}});
        root.insert("images",
                    QJsonArray{QJsonObject{{"bufferView", image}, {"mimeType", "image/png"}}});
    }
    // The buffer's byteLength includes this final padding, so the BIN chunk length matches it.
    while (bin.size() % 4)
        bin.append('\0');
    // The mesh is added only here because the texture branch may have added a material to the
    // primitive.
    root.insert("meshes", QJsonArray{QJsonObject{{"primitives", QJsonArray{primitive}}}});
    root.insert("bufferViews", views);
    root.insert("buffers", QJsonArray{QJsonObject{{"byteLength", bin.size()}}});
    QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // GLB needs chunk lengths that are multiples of 4; JSON is padded with spaces.
    while (json.size() % 4)
        json.append(' ');

    QByteArray out;
    out.append("glTF");
    put(out, uint32_t(2));
    // The total length is the 12-byte header, plus 8 bytes and the JSON, plus 8 bytes and the
    // binary data. For example, 100 and 200 give 328.
    put(out, uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    put(out, uint32_t(json.size()));
    out.append("JSON");
    out.append(json);
    put(out, uint32_t(bin.size()));
    // Four bytes are taken, so the terminating NUL completes the chunk type "BIN\0".
    out.append("BIN", 4);
    out.append(bin);
    return writeBytes(path, out);
}

} // namespace fixtures
