/*
 * Tests SceneConverter, which walks an Assimp scene into flat vertex and index meshes and decoded
 * textures, handing each out through a texture callback and a mesh callback, while tracking a
 * bounding box and a fit of center and scale. Many scenes are built by hand from heap-allocated
 * Assimp objects that end up owned by an aiScene inside SceneBuilder, so layouts no importer would
 * produce can be tested; others come from small files read through readFile and readMemory. A
 * direct binary STL reader is checked against the importer path bit for bit and must refuse any
 * input that is not an exact binary STL.
 */
#include "view3d/sceneconverter.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <memory>

namespace {

// Small hand-built scenes: they show exactly the node, face and material layouts under test,
// including ones no importer would produce.
aiMesh *triangleMesh(std::vector<aiVector3D> positions, std::vector<std::vector<unsigned>> faces,
                     bool withNormals = true, unsigned material = 0)
{
    // The mesh is always flagged as triangles whatever face sizes it is given, so the converter
    // cannot rely on the flag; every normal is +Z when normals are wanted.
    auto *mesh = new aiMesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = unsigned(positions.size());
    mesh->mVertices = new aiVector3D[positions.size()];
    std::copy(positions.begin(), positions.end(), mesh->mVertices);
    if (withNormals) {
        mesh->mNormals = new aiVector3D[positions.size()];
        for (size_t i = 0; i < positions.size(); ++i)
            mesh->mNormals[i] = aiVector3D(0, 0, 1);
    }
    mesh->mNumFaces = unsigned(faces.size());
    // Faces are copied as given, including points, lines and polygons, and their indices are not
    // checked against the vertex count.
    mesh->mFaces = new aiFace[faces.size()];
    for (size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = unsigned(faces[f].size());
        mesh->mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh->mFaces[f].mIndices);
    }
    mesh->mMaterialIndex = material;
    return mesh;
}

aiMesh *unitTriangle(unsigned material = 0)
{
    // Corners at the origin, (1,0,0) and (0,1,0), facing +Z.
    return triangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, true, material);
}

// Builds a material whose textures are numbered per type in the order given: two diffuse entries
// would get slots 0 and 1.
aiMaterial *material(std::vector<std::pair<aiTextureType, const char *>> textures)
{
    auto *m = new aiMaterial;
    std::map<aiTextureType, unsigned> next;
    for (const auto &t : textures) {
        aiString path(t.second);
        // The post-increment gives each type's first texture slot 0.
        m->AddProperty(&path, AI_MATKEY_TEXTURE(t.first, next[t.first]++));
    }
    return m;
}

struct SceneBuilder
{
    // The aiScene owns every mesh, material, texture and node once build has put them in its
    // arrays, and deletes them when the builder goes away.
    std::unique_ptr<aiScene> scene{new aiScene};
    std::vector<aiMesh *> meshes;
    std::vector<aiMaterial *> materials;
    std::vector<aiTexture *> textures;

    aiScene *build(aiNode *root)
    {
        scene->mRootNode = root;
        scene->mNumMeshes = unsigned(meshes.size());
        scene->mMeshes = new aiMesh *[meshes.size()];
        std::copy(meshes.begin(), meshes.end(), scene->mMeshes);
        // With no materials given, one empty material is added so the default material index 0 of
        // each mesh names one that exists.
        if (materials.empty())
            materials.push_back(new aiMaterial);
        scene->mNumMaterials = unsigned(materials.size());
        scene->mMaterials = new aiMaterial *[materials.size()];
        std::copy(materials.begin(), materials.end(), scene->mMaterials);
        // The texture array is set only when there are textures; otherwise the scene keeps a zero
        // count.
        if (!textures.empty()) {
            scene->mNumTextures = unsigned(textures.size());
            scene->mTextures = new aiTexture *[textures.size()];
            std::copy(textures.begin(), textures.end(), scene->mTextures);
        }
        // The builder keeps ownership, so the scene lives exactly as long as the builder.
        return scene.get();
    }
};

// A node with the given mesh indices and children; the transform defaults to identity, and no
// check is made that the indices name real meshes.
aiNode *node(std::vector<unsigned> meshes, std::vector<aiNode *> children = {},
             const aiMatrix4x4 &transform = aiMatrix4x4())
{
    auto *n = new aiNode;
    n->mTransformation = transform;
    n->mNumMeshes = unsigned(meshes.size());
    if (!meshes.empty()) {
        n->mMeshes = new unsigned[meshes.size()];
        std::copy(meshes.begin(), meshes.end(), n->mMeshes);
    }
    if (!children.empty())
        n->addChildren(unsigned(children.size()), children.data());
    return n;
}

// An embedded texture stored as a compressed file: mHeight 0 marks pcData as holding mWidth bytes
// of PNG rather than texels.
aiTexture *embeddedPng(const QColor &color, const char *fileName = "")
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *t = new aiTexture;
    t->mWidth = unsigned(png.size());
    t->mHeight = 0;
    // Rounded up to whole texels plus one, so the bytes always fit: 70 bytes need 70/4 + 1 = 18
    // texels, 72 bytes.
    t->pcData = new aiTexel[size_t(png.size()) / sizeof(aiTexel) + 1];
    memcpy(t->pcData, png.constData(), size_t(png.size()));
    // A file name lets a material refer to this texture by name instead of by *index.
    t->mFilename = aiString(fileName);
    return t;
}

struct Result
{
    std::vector<SceneConverter::MeshData> meshes;
    std::vector<SceneConverter::TextureData> textures;
};

// Runs one conversion and collects its output; release is passed through unchanged.
Result convert(SceneConverter &converter, aiScene *scene, bool release = false)
{
    Result r;
    converter.convert(
        scene, release,
        [&](int id, SceneConverter::TextureData &&t) {
            // Texture ids must arrive as 0, 1, 2 and so on, so an id always equals its position in
            // the collected list.
            QCOMPARE(size_t(id), r.textures.size());
            r.textures.push_back(std::move(t));
        },
        [&](SceneConverter::MeshData &&m) { r.meshes.push_back(std::move(m)); });
    return r;
}

QVector3D position(const Vertex &v)
{
    return QVector3D(v.position[0], v.position[1], v.position[2]);
}

QVector3D normal(const Vertex &v)
{
    return QVector3D(v.normal[0], v.normal[1], v.normal[2]);
}

bool fuzzyEqual(const QVector3D &a, const QVector3D &b)
{
    // Vectors closer than 1e-5 count as equal, enough to absorb rounding from rotations and
    // normalising.
    return (a - b).length() < 1e-5f;
}

// A binary STL of the given facets: a normal and three corners each, plus the attribute word.
struct Facet
{
    float normal[3];
    float corners[9];
    uint16_t attribute = 0;
};

QByteArray binaryStl(const QByteArray &header, const std::vector<Facet> &facets)
{
    // The header is padded with spaces or cut to exactly 80 bytes.
    QByteArray b = header.leftJustified(80, ' ', true);
    // The triangle count follows the header as a 4-byte integer in the host's byte order.
    const auto count = uint32_t(facets.size());
    b.append(reinterpret_cast<const char *>(&count), 4);
    for (const Facet &f : facets) {
        b.append(reinterpret_cast<const char *>(f.normal), 12);
        b.append(reinterpret_cast<const char *>(f.corners), 36);
        b.append(reinterpret_cast<const char *>(&f.attribute), 2);
    }
    return b;
}

// Compares the raw bits of the floats, so -0 and +0 differ while identical NaNs match, which
// operator== would treat the other way round.
bool sameBits(const QVector3D &a, const QVector3D &b)
{
    const float x[3] = {a.x(), a.y(), a.z()}, y[3] = {b.x(), b.y(), b.z()};
    return std::memcmp(x, y, sizeof x) == 0;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // A failed open fails the calling test through QVERIFY.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestSceneConverter : public QObject
{
    Q_OBJECT
private slots:
    void fitting_data();
    void fitting();
    void importedFileFitting();
    void unusableScenes();
    void brokenFilesNeverAbort_data();
    void brokenFilesNeverAbort();
    void rootTransformIgnoredChildApplied();
    void childRotationTurnsNormals();
    void normalsGeneratedWhenMissing();
    void onlyWholeTrianglesKept();
    void hostileIndicesSkipped();
    void largeMeshSameAsSmall();
    void sharedTextureLoadedOnce();
    void missingTextureReported();
    void embeddedTextures_data();
    void embeddedTextures();
    void embeddedScenesNeverReadDisk();
    void sharedMeshReleasedAfterLastUse();
    void binaryStlSameAsImported_data();
    void binaryStlSameAsImported();
    void binaryStlOnlyWhenExact_data();
    void binaryStlOnlyWhenExact();
    void binaryStlFilesByName();
};

void TestSceneConverter::fitting_data()
{
    QTest::addColumn<QVector3D>("min");
    QTest::addColumn<QVector3D>("max");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QVector3D>("center");
    // Scale is 2 divided by the largest extent and center is minus the box's midpoint: extent 4
    // gives 0.5, midpoint (2,1,1) gives (-2,-1,-1).
    QTest::newRow("box 4x2x2") << QVector3D(0, 0, 0) << QVector3D(4, 2, 2) << 0.5f
                               << QVector3D(-2, -1, -1);
    // A box with no extent keeps scale 1 and is only moved to the origin.
    QTest::newRow("single point") << QVector3D(3, 3, 3) << QVector3D(3, 3, 3) << 1.0f
                                  << QVector3D(-3, -3, -3);
    QTest::newRow("already unit") << QVector3D(-1, -1, -1) << QVector3D(1, 1, 1) << 1.0f
                                  << QVector3D(0, 0, 0);
    // The largest extent, 10 along y, sets the scale for all axes: 2/10 = 0.2.
    QTest::newRow("tall") << QVector3D(-1, 0, 0) << QVector3D(1, 10, 0) << 0.2f
                          << QVector3D(0, -5, 0);
}

void TestSceneConverter::fitting()
{
    QFETCH(QVector3D, min);
    QFETCH(QVector3D, max);
    QFETCH(float, scale);
    QFETCH(QVector3D, center);
    QVector3D gotCenter;
    float gotScale = 0;
    SceneConverter::fitBounds(true, min, max, &gotCenter, &gotScale);
    QCOMPARE(gotScale, scale);
    QVERIFY(fuzzyEqual(gotCenter, center));
    // The fitted box always spans at most -1..1.
    const QVector3D fittedMax = gotScale * (max + gotCenter);
    QVERIFY(fittedMax.x() <= 1.0f + 1e-6f && fittedMax.y() <= 1.0f + 1e-6f);
}

void TestSceneConverter::importedFileFitting()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("box.obj"));
    // Four corners reaching x 4, y 2 and z 2, and two triangles, so one mesh with six indices and
    // the 4x2x2 box.
    writeFile(path, "v 0 0 0\nv 4 0 0\nv 4 2 0\nv 0 2 2\nf 1 2 3\nf 1 3 4\n");
    Assimp::Importer importer;
    // The scene belongs to the importer and lives as long as it does.
    const aiScene *scene = SceneConverter::readFile(importer, path);
    QVERIFY(SceneConverter::isUsable(scene));
    SceneConverter converter{QDir(dir.path())};
    const Result r = convert(converter, const_cast<aiScene *>(scene));
    QCOMPARE(r.meshes.size(), size_t(1));
    QCOMPARE(r.meshes[0].indices.size(), size_t(6));
    QVERIFY(converter.boundsValid());
    QCOMPARE(converter.boundsMin(), QVector3D(0, 0, 0));
    QCOMPARE(converter.boundsMax(), QVector3D(4, 2, 2));
    QCOMPARE(converter.scale(), 0.5f);
    QCOMPARE(converter.center(), QVector3D(-2, -1, -1));
}

void TestSceneConverter::unusableScenes()
{
    QVERIFY(!SceneConverter::isUsable(nullptr));
    SceneBuilder b;
    b.meshes.push_back(unitTriangle());
    aiScene *scene = b.build(node({0}));
    QVERIFY(SceneConverter::isUsable(scene));
    // Assimp sets this flag on scenes missing parts; such a scene counts as unusable even with
    // valid meshes.
    scene->mFlags |= AI_SCENE_FLAGS_INCOMPLETE;
    QVERIFY(!SceneConverter::isUsable(scene));
    SceneConverter converter{QDir()};
    // Converting it anyway yields no meshes and leaves the fit at its defaults.
    const Result r = convert(converter, scene);
    QVERIFY(r.meshes.empty());
    QCOMPARE(converter.scale(), 1.0f);
    QCOMPARE(converter.center(), QVector3D());
    QVERIFY(!converter.boundsValid());

    Assimp::Importer importer;
    // Unreadable bytes give a null scene and leave a message in the importer.
    QVERIFY(!SceneConverter::readMemory(importer, "not a model", 11));
    QVERIFY(!QByteArray(importer.GetErrorString()).isEmpty());
}

void TestSceneConverter::brokenFilesNeverAbort_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("usable");
    // Faces flagged as polygons although they are not: triangulation would abort.
    QTest::newRow("mislabelled faces") << QStringLiteral("mislabelled-faces.ply") << true;
    // A face naming a vertex that does not exist.
    QTest::newRow("missing vertex") << QStringLiteral("missing-vertex.off") << false;
}

void TestSceneConverter::brokenFilesNeverAbort()
{
    QFETCH(QString, file);
    QFETCH(bool, usable);
    // The files come from the folder named by an environment variable; each row says whether
    // reading should give a scene at all.
    QFile f(qEnvironmentVariable("LUMORA_TEST_DATA") + QStringLiteral("/view3d/") + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray bytes = f.readAll();
    Assimp::Importer importer;
    const aiScene *scene =
        SceneConverter::readMemory(importer, bytes.constData(), size_t(bytes.size()));
    QCOMPARE(scene != nullptr, usable);
    if (!scene)
        return;
    SceneConverter converter{QDir()};
    const Result r = convert(converter, const_cast<aiScene *>(scene));
    // For any scene that loads, every kept index must name a vertex of its own mesh.
    for (const auto &m : r.meshes)
        for (uint32_t index : m.indices)
            QVERIFY(index < m.vertices.size());
}

void TestSceneConverter::rootTransformIgnoredChildApplied()
{
    aiMatrix4x4 move;
    aiMatrix4x4::Translation(aiVector3D(10, 0, 0), move);
    SceneBuilder b;
    b.meshes.push_back(unitTriangle());
    b.meshes.push_back(unitTriangle());
    // Both the root and its child carry the same move by 10 in x; the root's mesh is untouched and
    // the child's mesh moves once, from x 1 to 11.
    aiScene *scene = b.build(node({0}, {node({1}, {}, move)}, move));
    SceneConverter converter{QDir()};
    const Result r = convert(converter, scene);
    QCOMPARE(r.meshes.size(), size_t(2));
    QCOMPARE(position(r.meshes[0].vertices[1]), QVector3D(1, 0, 0));
    QCOMPARE(position(r.meshes[1].vertices[1]), QVector3D(11, 0, 0));
    QCOMPARE(converter.boundsMax(), QVector3D(11, 1, 0));
    QCOMPARE(converter.boundsMin(), QVector3D(0, 0, 0));
    // The mesh's transform holds the child's translation only, with the root's left out.
    QCOMPARE(r.meshes[1].transform.column(3), QVector4D(10, 0, 0, 1));

    // Transforms accumulate down the tree: grandchild gets both.
    SceneBuilder c;
    c.meshes.push_back(unitTriangle());
    // A root without transform, a child and a grandchild each moved by 10: the grandchild's mesh
    // gets both, 20.
    aiScene *deep = c.build(node({}, {node({}, {node({0}, {}, move)}, move)}));
    SceneConverter deepConverter{QDir()};
    const Result d = convert(deepConverter, deep);
    QCOMPARE(position(d.meshes[0].vertices[0]), QVector3D(20, 0, 0));
}

void TestSceneConverter::childRotationTurnsNormals()
{
    aiMatrix4x4 turn;
    aiMatrix4x4::RotationY(float(M_PI / 2), turn); // +Z turns to +X
    aiMatrix4x4 stretch;
    // Stretching z by 5 would lengthen a +Z normal, so normals must be made unit length again
    // after the transform.
    aiMatrix4x4::Scaling(aiVector3D(1, 1, 5), stretch);
    SceneBuilder b;
    b.meshes.push_back(unitTriangle());
    b.meshes.push_back(unitTriangle());
    aiScene *scene = b.build(node({}, {node({0}, {}, turn), node({1}, {}, stretch)}));
    SceneConverter converter{QDir()};
    const Result r = convert(converter, scene);
    QVERIFY(fuzzyEqual(normal(r.meshes[0].vertices[0]), QVector3D(1, 0, 0)));
    // A non-uniform scale still leaves unit normals.
    QVERIFY(fuzzyEqual(normal(r.meshes[1].vertices[0]), QVector3D(0, 0, 1)));
}

void TestSceneConverter::normalsGeneratedWhenMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flat.obj"));
    // A quad in the XY plane, counter-clockwise seen from +Z, and no "vn" lines.
    writeFile(path, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    Assimp::Importer importer;
    const aiScene *scene = SceneConverter::readFile(importer, path);
    QVERIFY(SceneConverter::isUsable(scene));
    QVERIFY(!scene->mMeshes[0]->HasNormals());
    SceneConverter converter{QDir(dir.path())};
    const Result r = convert(converter, const_cast<aiScene *>(scene));
    QCOMPARE(r.meshes[0].indices.size(), size_t(6));
    for (const Vertex &v : r.meshes[0].vertices)
        QVERIFY(fuzzyEqual(normal(v), QVector3D(0, 0, 1)));
}

void TestSceneConverter::onlyWholeTrianglesKept()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.obj"));
    // One triangle, one line and one point; only the triangle's three indices may remain, wherever
    // the importer puts the line and point.
    writeFile(path, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 1 2 3\nl 1 4\np 4\n");
    Assimp::Importer importer;
    const aiScene *scene = SceneConverter::readFile(importer, path);
    QVERIFY(SceneConverter::isUsable(scene));
    SceneConverter converter{QDir(dir.path())};
    const Result r = convert(converter, const_cast<aiScene *>(scene));
    size_t indices = 0;
    for (const auto &m : r.meshes) {
        // Every kept mesh holds whole triangles only.
        QCOMPARE(m.indices.size() % 3, size_t(0));
        indices += m.indices.size();
    }
    QCOMPARE(indices, size_t(3));

    // Hand-made: a point, a line, a triangle and a quad in one mesh.
    SceneBuilder b;
    b.meshes.push_back(triangleMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                    {{0}, {0, 1}, {0, 1, 2}, {0, 1, 2, 3}}));
    SceneConverter handMade{QDir()};
    const Result h = convert(handMade, b.build(node({0})));
    QCOMPARE(h.meshes[0].indices, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 2, 3}));
}

void TestSceneConverter::largeMeshSameAsSmall()
{
    // A mesh large enough to be converted in two halves at once: positions, bounds and the
    // kept faces come out as in one pass, with the extremes and the faces to drop in both
    // halves.
    const unsigned n = 300001;
    std::vector<aiVector3D> positions(n);
    for (unsigned i = 0; i < n; ++i)
        positions[i] = aiVector3D(float(i % 1000), -float(i / 1000), float(i % 7));
    positions[10] = aiVector3D(-5, 3, 0);         // smallest x, largest y: first half
    positions[n - 3] = aiVector3D(2000, -900, 9); // largest x and z: second half
    positions[n - 2] = aiVector3D(std::nanf(""), 0, 0);
    std::vector<std::vector<unsigned>> faces;
    // One triangle per three consecutive vertices, 100000 in all; the last vertex is left unused.
    for (unsigned i = 0; i + 2 < n; i += 3)
        faces.push_back({i, i + 1, i + 2});
    faces[5] = {4};                      // a point
    faces[faces.size() - 4] = {1, n};    // a hostile index in a line
    faces[faces.size() - 3] = {2, 3, n}; // a hostile index in a triangle
    faces.push_back({0, 1, 2, 3});       // a quad, fanned
    std::vector<uint32_t> expected;
    // The expected list keeps only faces of three or more corners with every index below n, fanned
    // from their first corner.
    for (const auto &f : faces) {
        if (f.size() < 3 || std::any_of(f.begin(), f.end(), [&](unsigned k) { return k >= n; }))
            continue;
        for (size_t k = 1; k + 1 < f.size(); ++k)
            expected.insert(expected.end(), {f[0], f[k], f[k + 1]});
    }

    aiMatrix4x4 move;
    aiMatrix4x4::Translation(aiVector3D(10, 0, 0), move);
    SceneBuilder b;
    b.meshes.push_back(triangleMesh(positions, faces));
    SceneConverter converter{QDir()};
    const Result r = convert(converter, b.build(node({}, {node({0}, {}, move)})));
    QCOMPARE(r.meshes.size(), size_t(1));
    const SceneConverter::MeshData &m = r.meshes[0];
    QCOMPARE(m.vertices.size(), size_t(n));
    // Samples at both ends and around the middle, where the halves meet, must all carry the
    // child's move of 10 in x.
    for (unsigned i : {0u, 10u, n / 2 - 1, n / 2, n / 2 + 1, n - 3, n - 1})
        QCOMPARE(position(m.vertices[i]),
                 QVector3D(positions[i].x + 10, positions[i].y, positions[i].z));
    // Smallest x is -5 + 10 and largest 2000 + 10; y spans -900..3 and z 0..9, and the NaN vertex
    // leaves the box alone.
    QCOMPARE(converter.boundsMin(), QVector3D(5, -900, 0));
    QCOMPARE(converter.boundsMax(), QVector3D(2010, 3, 9));
    QCOMPARE(m.indices.size(), expected.size());
    QVERIFY(m.indices == expected);
}

void TestSceneConverter::hostileIndicesSkipped()
{
    SceneBuilder b;
    // The face naming vertex 7 is dropped and the other kept; material 42 does not exist, so the
    // mesh gets no textures.
    b.meshes.push_back(triangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 7}, {2, 1, 0}}, true,
                                    /*material*/ 42));
    // The node's reference to the missing mesh is skipped, leaving one mesh.
    aiNode *root = node({0, 9}); // mesh index 9 does not exist
    aiScene *scene = b.build(root);
    SceneConverter converter{QDir()};
    const Result r = convert(converter, scene);
    QCOMPARE(r.meshes.size(), size_t(1));
    QCOMPARE(r.meshes[0].indices, (std::vector<uint32_t>{2, 1, 0}));
    QVERIFY(r.meshes[0].textures.empty());

    // NaN and infinite positions do not poison the box.
    SceneBuilder n;
    n.meshes.push_back(triangleMesh({{0, 0, 0},
                                     {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                                     {std::numeric_limits<float>::infinity(), 0, 0},
                                     {2, 2, 2}},
                                    {{0, 1, 2}}));
    SceneConverter nan{QDir()};
    convert(nan, n.build(node({0})));
    // The NaN and infinite corners are left out of the box, which spans 0..2, and extent 2 gives
    // scale 2/2 = 1.
    QCOMPARE(nan.boundsMax(), QVector3D(2, 2, 2));
    QCOMPARE(nan.scale(), 1.0f);
}

void TestSceneConverter::sharedTextureLoadedOnce()
{
    QTemporaryDir dir;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // wood.png sits in the model folder and spec.png in a subfolder named by a backslash path.
    QVERIFY(image.save(dir.filePath(QStringLiteral("wood.png"))));
    QDir(dir.path()).mkdir(QStringLiteral("maps"));
    QVERIFY(image.save(dir.filePath(QStringLiteral("maps/spec.png"))));

    SceneBuilder b;
    b.materials.push_back(material({{aiTextureType_DIFFUSE, "wood.png"}}));
    b.materials.push_back(material({{aiTextureType_SPECULAR, "maps\\spec.png"},
                                    {aiTextureType_AMBIENT, "wood.png"},
                                    {aiTextureType_DIFFUSE, "wood.png"}}));
    b.meshes.push_back(unitTriangle(0));
    b.meshes.push_back(unitTriangle(1));
    SceneConverter converter{QDir(dir.path())};
    const Result r = convert(converter, b.build(node({0, 1})));
    // wood.png is loaded once though three slots name it, and spec.png once, so two textures.
    QCOMPARE(r.textures.size(), size_t(2));
    QCOMPARE(r.textures[0].path, QStringLiteral("wood.png"));
    // The first use of wood.png, as diffuse, decides its type for every later use.
    QCOMPARE(r.textures[0].typeName, QStringLiteral("texture_diffuse"));
    QCOMPARE(r.textures[0].type, TextureKind::Diffuse);
    QCOMPARE(r.textures[0].image.pixel(0, 0), QColor(Qt::red).rgb());
    // Windows-style separators are resolved too.
    QCOMPARE(r.textures[1].typeName, QStringLiteral("texture_specular"));
    QCOMPARE(r.meshes[0].textures, std::vector<int>{0});
    // Load order: ambient (reused, keeps its first type), diffuse (reused), specular.
    QCOMPARE(r.meshes[1].textures, (std::vector<int>{0, 0, 1}));
}

void TestSceneConverter::missingTextureReported()
{
    QTemporaryDir dir;
    SceneBuilder b;
    b.materials.push_back(material({{aiTextureType_DIFFUSE, "gone.png"}}));
    b.meshes.push_back(unitTriangle(0));
    b.meshes.push_back(unitTriangle(0));
    SceneConverter converter{QDir(dir.path())};
    // The failure is logged with the path resolved against the model folder; the test fails if
    // that message is not printed.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Fail load texture: ") +
                                    QDir(dir.path()).filePath(QStringLiteral("gone.png"))));
    const Result r = convert(converter, b.build(node({0, 1})));
    // No texture is produced and both meshes still come out, without texture ids.
    QVERIFY(r.textures.empty());
    QCOMPARE(r.meshes.size(), size_t(2));
    QVERIFY(r.meshes[0].textures.empty());
}

void TestSceneConverter::embeddedTextures_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QColor>("color");
    // "*N" names the Nth embedded texture; *5 is past the two textures present.
    QTest::newRow("*0") << QByteArray("*0") << true << QColor(Qt::green);
    QTest::newRow("*1") << QByteArray("*1") << true << QColor(Qt::blue);
    QTest::newRow("*5") << QByteArray("*5") << false << QColor();
    // A bare star, a negative number and one too large for any integer type must all be refused
    // rather than read as some index.
    QTest::newRow("*") << QByteArray("*") << false << QColor();
    QTest::newRow("*-1") << QByteArray("*-1") << false << QColor();
    QTest::newRow("*huge") << QByteArray("*99999999999999999999999") << false << QColor();
    // A name matching an embedded texture's file name picks that texture; the path is kept as
    // written in the material.
    QTest::newRow("by file name") << QByteArray("blue.png") << true << QColor(Qt::blue);
}

void TestSceneConverter::embeddedTextures()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, loads);
    QFETCH(QColor, color);
    SceneBuilder b;
    b.textures.push_back(embeddedPng(Qt::green));
    b.textures.push_back(embeddedPng(Qt::blue, "blue.png"));
    b.materials.push_back(material({{aiTextureType_DIFFUSE, path.constData()}}));
    b.meshes.push_back(unitTriangle(0));
    SceneConverter converter{QDir()};
    const Result r = convert(converter, b.build(node({0})));
    QCOMPARE(r.textures.size(), size_t(loads ? 1 : 0));
    if (loads) {
        QCOMPARE(r.textures[0].image.pixel(1, 1), color.rgb());
        QCOMPARE(r.textures[0].path, QString::fromLatin1(path));
    }

    // Raw texels (a non-zero height) are wrapped, not parsed as a file.
    auto *raw = new aiTexture;
    // A non-zero height marks pcData as width times height texels, blue, green, red, alpha.
    raw->mWidth = 1;
    raw->mHeight = 1;
    raw->pcData = new aiTexel[1];
    raw->pcData[0] = aiTexel{10, 20, 30, 255}; // b, g, r, a
    const QImage image = SceneConverter::decodeEmbedded(raw);
    QCOMPARE(image.pixel(0, 0), qRgba(30, 20, 10, 255));
    delete raw;
}

void TestSceneConverter::embeddedScenesNeverReadDisk()
{
    QTemporaryDir dir;
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(dir.filePath(QStringLiteral("wood.png"))));
    SceneBuilder b;
    // The scene has embedded textures, so the material's name is looked up among them only;
    // wood.png exists on disk but is never read.
    b.textures.push_back(embeddedPng(Qt::green, "other.png"));
    b.materials.push_back(material({{aiTextureType_DIFFUSE, "wood.png"}}));
    b.meshes.push_back(unitTriangle(0));
    SceneConverter converter{QDir(dir.path())};
    const Result r = convert(converter, b.build(node({0})));
    QVERIFY(r.textures.empty());
    QVERIFY(r.meshes[0].textures.empty());
}

void TestSceneConverter::sharedMeshReleasedAfterLastUse()
{
    aiMatrix4x4 move;
    aiMatrix4x4::Translation(aiVector3D(0, 5, 0), move);
    SceneBuilder b;
    b.meshes.push_back(unitTriangle());
    // The root and its child both use mesh 0, the child's copy moved 5 in y.
    aiScene *scene = b.build(node({0}, {node({0}, {}, move)}));
    SceneConverter converter{QDir()};
    const Result r = convert(converter, scene, true);
    // The instance under the child still got its data, then the source was freed.
    QCOMPARE(r.meshes.size(), size_t(2));
    QCOMPARE(position(r.meshes[1].vertices[0]), QVector3D(0, 5, 0));
    // The source mesh is freed only after its last use, and its slot set to null so the scene does
    // not free it again.
    QVERIFY(scene->mMeshes[0] == nullptr);
}

void TestSceneConverter::binaryStlSameAsImported_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Non-finite values and signed zeros test that both paths treat odd floats the same, bit for
    // bit.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    auto facet = [](std::initializer_list<float> normal, std::initializer_list<float> corners,
                    uint16_t attribute = 0) {
        Facet f;
        std::copy(normal.begin(), normal.end(), f.normal);
        std::copy(corners.begin(), corners.end(), f.corners);
        f.attribute = attribute;
        return f;
    };
    QTest::newRow("one triangle") << binaryStl("", {facet({0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0})});
    QTest::newRow("header saying solid, zero normals")
        << binaryStl("solid exported by hand", {facet({0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0}),
                                                facet({0, 0, 0}, {1, 1, 1, 2, 1, 1, 1, 2, 1})});
    // The reader takes colours from these; the view draws neither.
    QTest::newRow("colour header and facet colours")
        << binaryStl("COLOR=\x10\x20\x30\xff MATERIAL=",
                     {facet({0, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 0}, 0x801f),
                      facet({0, 1, 0}, {0, 0, 1, 1, 0, 1, 1, 0, 0}, 0x7c00)});
    QTest::newRow("non-finite corners and normals, signed zeros")
        << binaryStl("", {facet({nan, 0, 1}, {-0.0f, 0, 0, nan, 5, 5, 0.0f, -0.0f, 3}),
                          facet({inf, -inf, 0}, {0.0f, 2, -inf, -0.0f, 1, 1, 2, 0.0f, -0.0f}),
                          facet({0, 0, 1}, {nan, nan, nan, inf, inf, inf, -7, 8, 9})});
    // The smallest x and y are zeros of both signs: which one the box keeps depends on the
    // order the corners are met in.
    QTest::newRow("signed zeros at the edge of the box")
        << binaryStl("", {facet({0, 0, 1}, {-0.0f, 0.0f, 1, 0.0f, -0.0f, 1, 1, 1, 1})});
    QTest::newRow("nothing finite")
        << binaryStl("", {facet({0, 0, 1}, {nan, 0, 0, inf, 0, 0, 0, -inf, 0})});
    // Large enough to be converted in two halves: the halves split inside a facet, with a
    // negative zero as the smallest x in the first half and a positive one in the second.
    std::vector<Facet> many;
    for (int i = 0; i < 100000; ++i) {
        // x runs 1..977, y rises by 1 every 977 facets, z runs 0..12.
        const float x = float(i % 977) + 1, y = float(i / 977), z = float(i % 13);
        many.push_back(facet({0, 0, 1}, {x, y, z, x + 1, y, z, x, y + 1, z + 0.5f}));
    }
    // The first corner's x of facet 10 becomes -0, the smallest x in the first half.
    many[10].corners[0] = -0.0f;
    // The second corner's x of facet 99990 becomes +0, the smallest x in the second half.
    many[99990].corners[3] = 0.0f;
    many[50000].corners[4] = nan;
    // The last facet's third corner gets z 1e6, the largest z of all.
    many[99999].corners[8] = 1e6f;
    QTest::newRow("large, split in two") << binaryStl("big", many);
}

// Read straight from the bytes, a binary STL gives what the importer and the converter give,
// bit for bit: vertices, indices, transformation, pictures, the box and the fit.
void TestSceneConverter::binaryStlSameAsImported()
{
    QFETCH(QByteArray, bytes);
    Assimp::Importer importer;
    QVERIFY(SceneConverter::readMemory(importer, bytes.constData(), size_t(bytes.size()), "stl"));
    // The scene is taken from the importer so the converter may free its meshes while converting
    // with release.
    std::unique_ptr<aiScene> scene(importer.GetOrphanedScene());
    SceneConverter imported{QDir()};
    const Result expected = convert(imported, scene.get(), true);

    SceneConverter direct{QDir()};
    Result r;
    QVERIFY(direct.convertBinaryStl(
        bytes.constData(), size_t(bytes.size()),
        [&](int, SceneConverter::TextureData &&t) { r.textures.push_back(std::move(t)); },
        [&](SceneConverter::MeshData &&m) { r.meshes.push_back(std::move(m)); }));

    QCOMPARE(r.meshes.size(), expected.meshes.size());
    QCOMPARE(r.textures.size(), expected.textures.size());
    for (size_t i = 0; i < r.meshes.size(); ++i) {
        const SceneConverter::MeshData &a = r.meshes[i], &b = expected.meshes[i];
        QCOMPARE(a.vertices.size(), b.vertices.size());
        // Compared byte for byte, so NaN payloads and zero signs must match as well as values.
        QVERIFY(std::memcmp(a.vertices.data(), b.vertices.data(),
                            a.vertices.size() * sizeof(Vertex)) == 0);
        QVERIFY(a.indices == b.indices);
        QCOMPARE(a.transform, b.transform);
        QVERIFY(a.textures == b.textures);
    }
    QCOMPARE(direct.boundsValid(), imported.boundsValid());
    // Bitwise, so the box must keep the same signed zero as the importer path.
    QVERIFY(sameBits(direct.boundsMin(), imported.boundsMin()));
    QVERIFY(sameBits(direct.boundsMax(), imported.boundsMax()));
    QVERIFY(sameBits(direct.center(), imported.center()));
    QCOMPARE(direct.scale(), imported.scale());
}

void TestSceneConverter::binaryStlOnlyWhenExact_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One facet gives exactly 84 + 50 = 134 bytes, the only size a one-facet binary STL may have.
    const QByteArray one = binaryStl("", {Facet{{0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0}}});
    // Text starting with solid, whose size does not fit 84 + 50 times the count.
    QTest::newRow("ASCII") << QByteArray("solid t\nfacet normal 0 0 1\nouter loop\n"
                                         "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                                         "endloop\nendfacet\nendsolid t\n");
    QTest::newRow("a byte too many") << one + '\0';
    QTest::newRow("a byte too few") << one.chopped(1);
    // A zero count is refused even though 84 bytes is the exact size for it.
    QTest::newRow("no triangles") << binaryStl("", {});
    // 83 bytes cannot hold the 80-byte header and the 4-byte count.
    QTest::newRow("shorter than a header") << QByteArray(83, '\0');
    // 84 + 50 x 2147483650 is 184 in 32 bits.
    QByteArray wraps = QByteArray(80, ' ') + QByteArray("\x02\x00\x00\x80", 4);
    QTest::newRow("count that wraps") << wraps + QByteArray(100, '\0');
}

void TestSceneConverter::binaryStlOnlyWhenExact()
{
    QFETCH(QByteArray, bytes);
    SceneConverter converter{QDir()};
    int meshes = 0;
    QVERIFY(!converter.convertBinaryStl(
        bytes.constData(), size_t(bytes.size()), [](int, SceneConverter::TextureData &&) {},
        [&](SceneConverter::MeshData &&) { ++meshes; }));
    // A refused input hands out no meshes and leaves the box invalid.
    QCOMPARE(meshes, 0);
    QVERIFY(!converter.boundsValid());
}

void TestSceneConverter::binaryStlFilesByName()
{
    QTemporaryDir dir;
    const QByteArray bytes = binaryStl("", {Facet{{0, 0, 1}, {0, 0, 0, 2, 0, 0, 0, 2, 0}}});
    // Only the STL reader takes these names; any other goes to the reader its name picks.
    for (const auto &row : {std::make_pair("upper.STL", true), std::make_pair("plain.stl", true),
                            std::make_pair("other.obj", false), std::make_pair("stl", false)}) {
        const QString path = dir.filePath(QString::fromLatin1(row.first));
        writeFile(path, bytes);
        SceneConverter converter{QDir()};
        std::vector<SceneConverter::MeshData> meshes;
        QCOMPARE(converter.convertBinaryStlFile(
                     path, [](int, SceneConverter::TextureData &&) {},
                     [&](SceneConverter::MeshData &&m) { meshes.push_back(std::move(m)); }),
                 row.second);
        QCOMPARE(meshes.size(), size_t(row.second ? 1 : 0));
        if (row.second)
            QCOMPARE(converter.boundsMax(), QVector3D(2, 2, 0));
    }
    SceneConverter converter{QDir()};
    // A file that does not exist is refused.
    QVERIFY(!converter.convertBinaryStlFile(
        dir.filePath(QStringLiteral("missing.stl")), [](int, SceneConverter::TextureData &&) {},
        [](SceneConverter::MeshData &&) {}));
}

QTEST_GUILESS_MAIN(TestSceneConverter)
#include "tst_sceneconverter.moc"
