#include "modelfixtures.h"
#include "view3d/importguard.h"
#include "view3d/sceneconverter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

// What the real importer does with a hostile file when nothing stops it first.
enum class Unguarded
{
    Hangs,          // still reading when the child is stopped
    OverAllocates,  // asks for more memory than the child may have
    Crashes,        // the recursive parsers run the stack dry
    CorruptsMemory, // writes past a heap block (caught by the checking allocator)
    RefusedItself,  // this Assimp already turns it down (the guard still does, earlier)
};
Q_DECLARE_METATYPE(Unguarded)

namespace {

constexpr int ChildSeconds = 5;
// What the child may map; a hostile file of kilobytes that makes it reach half of this has
// over-allocated.
constexpr long ChildLimitMb = 2048;

QByteArray le32(uint32_t v)
{
    return QByteArray(reinterpret_cast<const char *>(&v), 4);
}

QByteArray testData(const QString &name)
{
    QFile f(qEnvironmentVariable("LUMORA_TEST_DATA") + QStringLiteral("/view3d/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The binary FBX fixture with the header of one array (count, encoding, stored bytes)
// replaced, and with compressed data where the encoding asks for it.
QByteArray fbxWithArray(const QByteArray &node, uint32_t count, uint32_t encoding)
{
    QByteArray fbx = testData(QStringLiteral("cube-binary.fbx"));
    const int name = fbx.indexOf(char(node.size()) + node);
    if (name < 0)
        return {};
    const int at = name + 1 + node.size() + 1; // after the name and the array type

    uint32_t stored = 0;
    std::memcpy(&stored, fbx.constData() + at + 8, 4);
    QByteArray payload = fbx.mid(at + 12, int(stored));
    if (encoding == 1) {
        QByteArray packed = qCompress(payload).mid(4); // qCompress prefixes the length
        packed = packed.leftJustified(int(stored), '\0', true);
        payload = packed;
    }
    fbx.replace(at, 12 + int(stored), le32(count) + le32(encoding) + le32(stored) + payload);
    return fbx;
}

// Binary FBX nodes nested depth deep, each node the only child of the one before.
QByteArray fbxNested(int depth)
{
    QByteArray out =
        QByteArray("Kaydara FBX Binary  ", 20) + QByteArray("\0\x1a\0", 3) + le32(7400);
    const uint32_t first = 27, record = 14, terminator = 13;
    const uint32_t end = first + record * uint32_t(depth) + terminator * uint32_t(depth);
    for (int i = 0; i < depth; ++i)
        out += le32(end - terminator * uint32_t(i)) + le32(0) + le32(0) +
               QByteArray("\x01"
                          "A",
                          2);
    out += QByteArray(int(terminator) * (depth + 1), '\0');
    return out;
}

QByteArray glb(const QByteArray &json)
{
    QByteArray padded = json;
    while (padded.size() % 4)
        padded += ' ';
    return "glTF" + le32(2) + le32(uint32_t(20 + padded.size())) + le32(uint32_t(padded.size())) +
           "JSON" + padded;
}

QByteArray nestedJson(int depth)
{
    return "{\"asset\":{\"version\":\"2.0\"},\"extras\":" + QByteArray(depth, '[') +
           QByteArray(depth, ']') + "}";
}

QByteArray gltfWithBuffer(const QByteArray &uri, int byteLength)
{
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}"
           "]}],"
           "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
           "\"min\":[0,0,0],\"max\":[1,1,0]}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
           "\"buffers\":[{\"byteLength\":" +
           QByteArray::number(byteLength) + ",\"uri\":\"" + uri + "\"}]}";
}

const QByteArray TrianglePositions = [] {
    const float p[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    return QByteArray(reinterpret_cast<const char *>(p), sizeof p);
}();

// One triangle in binary STL behind the given header text.
// ASCII FBX with a chain of models, each the child of the one before; the last one also the
// parent of itself where asked.
QByteArray fbxModelChain(int depth, bool selfLink)
{
    QByteArray objects, links = "\tC: \"OO\",1000,0\n";
    for (int i = 0; i < depth; ++i) {
        objects += "\tModel: " + QByteArray::number(1000 + i) + ", \"Model::m\", \"Null\" {\n\t}\n";
        if (i > 0)
            links += "\tC: \"OO\"," + QByteArray::number(1000 + i) + "," +
                     QByteArray::number(999 + i) + "\n";
    }
    if (selfLink)
        links += "\tC: \"OO\"," + QByteArray::number(999 + depth) + "," +
                 QByteArray::number(999 + depth) + "\n";
    return "; FBX 7.4.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\n"
           "Objects:  {\n" +
           objects + "}\nConnections:  {\n" + links + "}\n";
}

// glTF nodes each the only child of the one before.
QByteArray gltfNodeChain(int depth)
{
    QByteArray nodes;
    for (int i = 0; i < depth; ++i)
        nodes += (i ? "," : "") +
                 (i + 1 < depth ? "{\"children\":[" + QByteArray::number(i + 1) + "]}" : "{}");
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[" +
           nodes + "]}";
}

QByteArray binaryStlWithHeader(const QByteArray &header)
{
    return header.leftJustified(80, ' ', true) + le32(1) + QByteArray(12, '\0') +
           TrianglePositions + QByteArray(2, '\0');
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    return fixtures::writeBytes(path, bytes);
}

} // namespace

class TestImportGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusesHostileFiles_data();
    void refusesHostileFiles();
    void unguardedImportMisbehaves_data() { refusesHostileFiles_data(); }
    void unguardedImportMisbehaves();
    void refusesPipesAsModels();
    void acceptsAndImportsValidFiles_data();
    void acceptsAndImportsValidFiles();
    void plyLineEndRunsStayInTheReadersBlock_data();
    void plyLineEndRunsStayInTheReadersBlock();
    void objKeywordsCountOnlyNearTheStart_data();
    void objKeywordsCountOnlyNearTheStart();

private:
    QString hostilePath(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

void TestImportGuard::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A pipe nobody writes to: opening it for reading blocks for ever.
    QCOMPARE(
        ::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.mtl"))).constData(), 0600),
        0);
    QVERIFY2(!testData(QStringLiteral("cube-binary.fbx")).isEmpty(), "FBX fixture missing");
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("texture-first.mtl")),
                      "# made by hand\nmap_Kd wood.png\nnewmtl wood\n"));
}

QString TestImportGuard::hostilePath(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    return writeFile(path, bytes) ? path : QString();
}

void TestImportGuard::refusesHostileFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Unguarded>("unguarded");

    const QByteArray plyAscii = "ply\nformat ascii 1.0\n";
    const QByteArray plyBinary = "ply\nformat binary_little_endian 1.0\n";
    const QByteArray xyz = "property float x\nproperty float y\nproperty float z\n";
    const QByteArray faces = "property list uchar int vertex_indices\n";

    QTest::newRow("PLY header without end")
        << "endless.ply"
        << plyAscii + "element vertex 3\n" + xyz + QByteArray("comment more\n").repeated(20)
        << Unguarded::Hangs;
    QTest::newRow("PLY element line cut short")
        << "cut.ply" << plyAscii + "element" << Unguarded::Hangs;
    QTest::newRow("PLY ASCII 2e9 vertices")
        << "many.ply"
        << plyAscii + "element vertex 2000000000\n" + xyz + "element face 1\n" + faces +
               "end_header\n0 0 0\n"
        << Unguarded::OverAllocates;
    QTest::newRow("PLY binary 2e9 vertices")
        << "many-binary.ply"
        << plyBinary + "element vertex 2000000000\n" + xyz + "element face 1\n" + faces +
               "end_header\n" + QByteArray(100, '\0')
        << Unguarded::OverAllocates;
    QTest::newRow("PLY binary 1e9 faces")
        << "faces.ply"
        << plyBinary + "element vertex 3\n" + xyz + "element face 1000000000\n" + faces +
               "end_header\n" + QByteArray(36, '\0') + "\x03" + QByteArray(12, '\0')
        << Unguarded::OverAllocates;
    // Found by fuzzing: a carriage return that opens the last header line.
    QTest::newRow("PLY binary, carriage return before end_header")
        << "return.ply"
        << plyBinary + "element vertex 3\n" + xyz + "element face 1\n" + faces + "\rend_header\n" +
               TrianglePositions + "\x03" + le32(0) + le32(1) + le32(2)
        << Unguarded::Crashes;
    // Found by fuzzing: stray lines and elements declared again make the reader write past
    // the end of its face array.
    QTest::newRow("PLY header with stray lines and repeated elements")
        << "repeated.ply" << testData(QStringLiteral("repeated-elements.ply"))
        << Unguarded::CorruptsMemory;
    // Found by fuzzing: the reader skips a first line that starts with a line end.
    QTest::newRow("PLY header after a blank line, without end")
        << "blank.ply"
        << QByteArray::fromBase64(
               "CnBseQpmb3JtYXQgYXNjaWkgMWVuZF9oZZybkY2Qj5qNdHkgZmxvYXQgbmVwcnBve"
               "QpydHkgZmxvYXQgbnoKcCAwIDAgMSAxICAwIDEgOSAxMD8xMQo=")
        << Unguarded::Hangs;
    // Found by fuzzing: a list's storage is sized from its count before its values are read,
    // and an ASCII count has as many digits as it likes whatever its type.
    QTest::newRow("PLY ASCII list count beyond its line")
        << "count.ply"
        << plyAscii + "element vertex 3\n" + xyz + "element face 1\n" + faces +
               "end_header\n0 0 0\n1 0 0\n0 1 0\n4000000000 0 1 2\n"
        << Unguarded::OverAllocates;
    QTest::newRow("PLY binary int count beyond the data")
        << "int-count.ply"
        << plyBinary + "element vertex 3\n" + xyz +
               "element face 1\nproperty list int int vertex_indices\nend_header\n" +
               TrianglePositions + le32(0x40000000) + le32(0) + le32(1) + le32(2)
        << Unguarded::OverAllocates;
    // The count is taken as an unsigned int: -1 is four billion.
    QTest::newRow("PLY binary negative char count")
        << "char-count.ply"
        << plyBinary + "element vertex 3\n" + xyz +
               "element face 1\nproperty list char int vertex_indices\nend_header\n" +
               TrianglePositions + "\xff" + le32(0) + le32(1) + le32(2)
        << Unguarded::OverAllocates;
    // The reader counts no instances of an element it does not know, so the face is read from
    // the line that belongs to the unknown element.
    QTest::newRow("PLY unknown element before the faces")
        << "unknown.ply"
        << plyAscii + "element vertex 3\n" + xyz +
               "element camera 1\nproperty float a\nelement face 1\n" + faces +
               "end_header\n0 0 0\n1 0 0\n0 1 0\n4000000000\n3 0 1 2\n"
        << Unguarded::OverAllocates;
    // Found by fuzzing: the reader counts an element it does not know by the digits its name
    // starts with, and reserves its instances before reading any.
    QTest::newRow("PLY element named by digits")
        << "digits.ply"
        << plyBinary + "element vertex 3\n" + xyz + "element 4000000000things 1\n" +
               "property uchar a\nend_header\n" + TrianglePositions + "\x01"
        << Unguarded::OverAllocates;
    // After a comment line the reader parses what is left in its line buffer: here the tail of
    // the first line, which declares four billion materials.
    QTest::newRow("PLY element hidden in an earlier line")
        << "hidden.ply"
        << plyAscii + "obj_info " + QByteArray(20, 'a') + "  element material 4000000000\n" +
               "obj_info " + QByteArray(20, 'b') + "\ncomment\nelement vertex 3\n" + xyz +
               "end_header\n0 0 0\n1 0 0\n0 1 0\n"
        << Unguarded::OverAllocates;
    // Found by fuzzing: the reader pairs texture coordinates with vertex indices it never
    // checked were there.
    QTest::newRow("PLY face texture coordinates without vertex indices")
        << "texcoord.ply"
        << plyAscii + "element vertex 3\n" + xyz +
               "element face 1\nproperty list uchar int vertex_nidices\n"
               "property list uchar float texcoord\nend_header\n"
               "0 0 0\n1 0 0\n0 1 0\n3 0 1 2 6 0 0 1 0 0 1\n"
        << Unguarded::Crashes;
    QTest::newRow("PLY content under another name")
        << "model.glb"
        << plyBinary + "element vertex 2000000000\n" + xyz + "end_header\n" + QByteArray(100, '\0')
        << Unguarded::OverAllocates;
    QTest::newRow("OFF 1e9 vertices and faces")
        << "many.off" << QByteArray("OFF\n1000000000 1000000000 0\n0 0 0\n")
        << Unguarded::OverAllocates;
    QTest::newRow("OFF content under an unknown suffix")
        << "model.xyz" << QByteArray("OFF\n3 1000000000 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n")
        << Unguarded::OverAllocates;
    // 84 + 50 x 2147483650 wraps to 184 in 32 bits: the size of this very file.
    QTest::newRow("binary STL count that wraps")
        << "wrap.stl" << QByteArray(80, 'x') + le32(2147483650u) + QByteArray(100, '\0')
        << Unguarded::RefusedItself;
    QTest::newRow("FBX raw array longer than stored")
        << "raw.fbx" << fbxWithArray("Vertices", 500000000, 0) << Unguarded::RefusedItself;
    QTest::newRow("FBX compressed array of 1.6 GB")
        << "zlib.fbx" << fbxWithArray("PolygonVertexIndex", 400000000, 1)
        << Unguarded::OverAllocates;
    QTest::newRow("FBX nodes nested 300000 deep")
        << "deep.fbx" << fbxNested(300000) << Unguarded::Crashes;
    QTest::newRow("FBX ASCII scopes nested 500000 deep")
        << "deep-ascii.fbx"
        << "; FBX 7.4.0 project file\n" + QByteArray("A: {\n").repeated(500000) +
               QByteArray("}\n").repeated(500000)
        << Unguarded::Crashes;
    // Found by fuzzing: the reader walks the models from the root down by recursion.
    QTest::newRow("FBX model linked to itself")
        << "loop.fbx" << fbxModelChain(1, true) << Unguarded::Crashes;
    QTest::newRow("FBX models chained 30000 deep")
        << "chain.fbx" << fbxModelChain(30000, false) << Unguarded::Crashes;
    QTest::newRow("glTF nodes chained 30000 deep")
        << "chain.gltf" << gltfNodeChain(30000) << Unguarded::Crashes;
    QTest::newRow("glTF nested 2000000 deep")
        << "deep.gltf" << nestedJson(2000000) << Unguarded::Crashes;
    QTest::newRow("GLB nested 2000000 deep")
        << "deep.glb" << glb(nestedJson(2000000)) << Unguarded::Crashes;
    QTest::newRow("glTF buffer in a pipe")
        << "pipe.gltf" << gltfWithBuffer("pipe.mtl", 36) << Unguarded::Hangs;
    // Found by fuzzing: the reader stores the texture into a material that does not exist.
    QTest::newRow("OBJ material library naming a texture first")
        << "texture-first.obj"
        << QByteArray("mtllib texture-first.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
        << Unguarded::Crashes;
    // Found by fuzzing: the material reader runs past its records at a NUL byte.
    QTest::newRow("OBJ read as its own material library, with NUL bytes")
        << "nul.obj"
        << QByteArray("mtllib nul.obj\nmtllib \x04\x8fPs\xe9\xe9\x17\x16\xfb\x1a\xe9ib! "
                      "\x04\x8f\x00S+Psp")
               .append(QByteArray(33, '\0'))
               .append(QByteArray("a\0eco}ns\x89", 9))
        << Unguarded::Crashes;
    // Found by fuzzing: a line starting with "a" sets the anisotropy of no material.
    QTest::newRow("OBJ read as its own material library, anisotropy first")
        << "aniso.obj" << QByteArray("mtllib aniso.obj\na2_Ps}_Ps}\nv 0 0 0\n")
        << Unguarded::Crashes;
    QTest::newRow("OBJ material library in a pipe")
        << "pipe.obj" << QByteArray("mtllib pipe.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
        << Unguarded::Hangs;
    // A well-formed binary STL under another name goes to that name's reader, which reads
    // the header's text as lines of its own.
    QTest::newRow("binary STL named OBJ, its header naming a pipe")
        << "stl-bytes.obj" << binaryStlWithHeader("\nmtllib pipe.mtl\n") << Unguarded::Hangs;
    // Under a name no reader claims, the OBJ reader takes bytes with its keywords near the
    // start; so it does a GLB that neither glTF reader accepts.
    const QByteArray objLines("\nmtllib pipe.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    QTest::newRow("OBJ under an unknown suffix, naming a pipe")
        << "pipe.model" << objLines << Unguarded::Hangs;
    QTest::newRow("GLB of version 3 holding OBJ lines that name a pipe")
        << "version3.glb"
        << QByteArray("glTF") + le32(3) + le32(uint32_t(20 + objLines.size())) +
               le32(uint32_t(objLines.size())) + QByteArray("JSON") + objLines
        << Unguarded::Hangs;
}

void TestImportGuard::refusesHostileFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    const QString path = hostilePath(name, bytes);
    QVERIFY(!path.isEmpty());

    QElapsedTimer clock;
    clock.start();
    const QString fromFile = modelFileProblem(path);
    const QString fromBytes =
        modelDataProblem(bytes.constData(), size_t(bytes.size()), QFileInfo(path).suffix(),
                         QFileInfo(path).absoluteDir());
    // Header checks of a few hundred kilobytes; far above this only when something hangs.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(!fromFile.isEmpty(), "the file was let through");
    QCOMPARE(fromBytes, fromFile);
}

// The same files given to the real import in a child process (memory limited, stopped after a
// few seconds) show why each check exists. Runs this test program again as the child.
void TestImportGuard::unguardedImportMisbehaves()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer cannot run under an address-space limit");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer cannot run under an address-space limit");
#endif
#endif
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Unguarded, unguarded);
    const QString path = hostilePath(name, bytes);
    QVERIFY(!path.isEmpty());

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // glibc's checking allocator turns a write past a block into an abort when the block is
    // freed, instead of a silent corruption.
    const QString checkingMalloc = QStringLiteral("/lib/x86_64-linux-gnu/libc_malloc_debug.so.0");
    if (QFile::exists(checkingMalloc)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), checkingMalloc);
        environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                           QStringLiteral("glibc.malloc.check=3"));
        child.setProcessEnvironment(environment);
    } else if (unguarded == Unguarded::CorruptsMemory) {
        QSKIP("no checking allocator to show the corruption with");
    }
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import"), path});
    QVERIFY(child.waitForStarted());
    Unguarded seen;
    if (!child.waitForFinished(ChildSeconds * 1000)) {
        child.kill();
        child.waitForFinished();
        // A corrupted heap can as well leave the allocator going round a broken free list.
        seen =
            unguarded == Unguarded::CorruptsMemory ? Unguarded::CorruptsMemory : Unguarded::Hangs;
    } else if (child.exitStatus() == QProcess::CrashExit) {
        // The checking allocator aborts; a stack overflow is a segmentation fault.
        seen = child.exitCode() == SIGABRT ? Unguarded::CorruptsMemory : Unguarded::Crashes;
    } else {
        const QByteArray said = child.readAll();
        QVERIFY2(child.exitCode() == 1, said.constData()); // 0 would be a successful import
        const long peakMb = said.mid(said.lastIndexOf("peak ") + 5).trimmed().toLong();
        seen = said.contains("bad_alloc") || peakMb > ChildLimitMb / 2 ? Unguarded::OverAllocates
                                                                       : Unguarded::RefusedItself;
    }
    QCOMPARE(seen, unguarded);
}

void TestImportGuard::refusesPipesAsModels()
{
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.mtl"));
    QVERIFY(!modelFileProblem(pipe).isEmpty());
    QVERIFY(!modelFileProblem(m_dir.path()).isEmpty());
    QVERIFY(!modelFileProblem(m_dir.filePath(QStringLiteral("missing.stl"))).isEmpty());
}

void TestImportGuard::acceptsAndImportsValidFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const fixtures::Geometry g = fixtures::sphere(12, 8, 1.0f);
    const QString dir = m_dir.filePath(QStringLiteral("valid"));
    QVERIFY(QDir().mkpath(dir));
    auto generated = [&](const QString &name, auto write) {
        const QString path = dir + QLatin1Char('/') + name;
        QFile f(path);
        return write(path) && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTest::newRow("STL binary") << "sphere.stl" << generated("sphere.stl", [&](const QString &p) {
        return fixtures::writeStlBinary(p, g);
    });
    QTest::newRow("STL ASCII") << "ascii.stl"
                               << QByteArray("solid t\nfacet normal 0 0 1\nouter loop\n"
                                             "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                                             "endloop\nendfacet\nendsolid t\n");
    // A binary STL whose header starts with "solid", as many exporters write it.
    QByteArray solid = QByteArray("solid exported").leftJustified(80, ' ') + le32(1) +
                       QByteArray(12, '\0') + TrianglePositions + QByteArray(2, '\0');
    QTest::newRow("STL binary saying solid") << "solid.stl" << solid;
    // Only the STL reader takes a ".stl" file, and it never reads the header's text; only the
    // PLY reader a ".ply" file, whose coordinates may read as anything.
    QTest::newRow("STL binary whose header names a pipe")
        << "header.stl" << binaryStlWithHeader("\nmtllib ../pipe.mtl\n");
    QTest::newRow("PLY binary whose coordinates name a pipe")
        << "coordinates.ply"
        << QByteArray("ply\nformat binary_little_endian 1.0\nelement vertex 3\n"
                      "property float x\nproperty float y\nproperty float z\n"
                      "element face 1\nproperty list uchar int vertex_indices\nend_header\n") +
               QByteArray("\nmtllib ../pipe.mtl\n").leftJustified(36, ' ') + "\x03" +
               QByteArray("\0\0\0\0\x01\0\0\0\x02\0\0\0", 12);
    QVERIFY(
        writeFile(dir + QStringLiteral("/sphere.mtl"), "newmtl m\nKd 1 1 1\nmap_Kd missing.png\n"));
    QTest::newRow("OBJ with material library")
        << "sphere.obj" << generated("sphere.obj", [&](const QString &p) {
               return fixtures::writeObj(p, g, true, "sphere.mtl", "m");
           });
    QTest::newRow("PLY binary") << "sphere.ply" << generated("sphere.ply", [&](const QString &p) {
        return fixtures::writePlyBinary(p, g);
    });
    QTest::newRow("PLY ASCII with CRLF and comments")
        << "ascii.ply"
        << QByteArray("ply\r\nformat ascii 1.0\r\ncomment made by hand\r\nelement vertex 3\r\n"
                      "property float x\r\nproperty float y\r\nproperty float z\r\n"
                      "element face 1\r\nproperty list uchar int vertex_indices\r\n"
                      "end_header\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2");
    QTest::newRow("PLY ASCII with int counts and negative coordinates")
        << "int-counts.ply"
        << QByteArray("ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                      "property float y\nproperty float z\nelement face 1\n"
                      "property list int int vertex_indices\nproperty uchar red\nend_header\n"
                      "-1 0 0\n1 -0.5e-1 0\n0 1 -2.5\n3 0 1 2 255\n");
    QTest::newRow("PLY ASCII with texture coordinates on faces")
        << "texcoords.ply"
        << QByteArray("ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                      "property float y\nproperty float z\nelement face 1\n"
                      "property list uchar int vertex_indices\n"
                      "property list uchar float texcoord\nend_header\n"
                      "0 0 0\n1 0 0\n0 1 0\n3 0 1 2 6 0 0 1 0 0 1\n");
    QByteArray bigEndian = "ply\nformat binary_big_endian 1.0\nelement vertex 3\n"
                           "property float x\nproperty float y\nproperty float z\n"
                           "element face 1\nproperty list int int vertex_indices\n"
                           "end_header\n";
    auto swapped = [](QByteArray words) {
        for (int i = 0; i + 4 <= words.size(); i += 4)
            std::reverse(words.begin() + i, words.begin() + i + 4);
        return words;
    };
    bigEndian += swapped(TrianglePositions + le32(3) + le32(0) + le32(1) + le32(2));
    QTest::newRow("PLY binary big-endian with int counts") << "big.ply" << bigEndian;
    QTest::newRow("OFF") << "tri.off"
                         << QByteArray("OFF\n# a comment\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n");
    QTest::newRow("FBX binary") << "cube-binary.fbx" << testData(QStringLiteral("cube-binary.fbx"));
    QTest::newRow("FBX binary, compressed arrays")
        << "zipped.fbx" << fbxWithArray("Vertices", 36, 1);
    QTest::newRow("FBX ASCII") << "cube-ascii.fbx" << testData(QStringLiteral("cube-ascii.fbx"));
    QVERIFY(writeFile(dir + QStringLiteral("/tri.bin"), TrianglePositions));
    QTest::newRow("glTF with a buffer file") << "file.gltf" << gltfWithBuffer("tri.bin", 36);
    QTest::newRow("glTF with a data URI")
        << "data.gltf"
        << gltfWithBuffer("data:application/octet-stream;base64," + TrianglePositions.toBase64(),
                          36);
    QTest::newRow("GLB with a picture")
        << "sphere.glb" << generated("sphere.glb", [&](const QString &p) {
               QImage picture(4, 4, QImage::Format_RGB32);
               picture.fill(Qt::red);
               QByteArray png;
               QBuffer buffer(&png);
               buffer.open(QIODevice::WriteOnly);
               picture.save(&buffer, "PNG");
               return fixtures::writeGlb(p, g, png);
           });
    // Past the bytes the OBJ reader looks at, a GLB's data may read as anything.
    QTest::newRow("GLB whose data name a pipe")
        << "data.glb" << generated("data.glb", [&](const QString &p) {
               return fixtures::writeGlb(p, g, QByteArray("\nmtllib ../pipe.mtl\n"));
           });
}

void TestImportGuard::acceptsAndImportsValidFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    const QString path = m_dir.filePath(QStringLiteral("valid/") + name);
    if (!QFileInfo::exists(path))
        QVERIFY(writeFile(path, bytes));

    QCOMPARE(modelFileProblem(path), QString());
    QCOMPARE(modelDataProblem(bytes.constData(), size_t(bytes.size()), QFileInfo(path).suffix(),
                              QFileInfo(path).absoluteDir()),
             QString());
    Assimp::Importer importer;
    const aiScene *scene = SceneConverter::readFile(importer, path);
    QVERIFY2(scene, importer.GetErrorString());
    QVERIFY(scene->mNumMeshes > 0);
}

// The PLY reader reads its file in blocks of 1 MiB. Where a line starts with a line end
// other than LF it looks for the next LF without leaving its block, so an LF in the next
// block makes it read past its buffer.
void TestImportGuard::plyLineEndRunsStayInTheReadersBlock_data()
{
    QTest::addColumn<int>("formFeedAt");
    QTest::addColumn<bool>("refused");
    QTest::newRow("LF in the same block") << (1 << 20) - 200 << false;
    QTest::newRow("LF in the next block") << (1 << 20) - 20 << true;
}

void TestImportGuard::plyLineEndRunsStayInTheReadersBlock()
{
    QFETCH(int, formFeedAt);
    QFETCH(bool, refused);
    const QByteArray line = "0 0 0\n";
    const QByteArray start = "ply\nformat ascii 1.0\nelement vertex 00000000\nproperty float x\n"
                             "property float y\nproperty float z\nend_header\n";
    QByteArray bytes = start + line.repeated((formFeedAt - start.size()) / line.size());
    bytes += QByteArray(formFeedAt - bytes.size() - 1, ' ') + "\n\f" + QByteArray(100, '1') + "\n" +
             line.repeated(10);
    const int lines = bytes.count('\n') - 8; // the header's, and the form feed's run
    bytes.replace("vertex 00000000", "vertex " + QByteArray::number(lines).rightJustified(8, '0'));
    QCOMPARE(bytes.indexOf('\f'), formFeedAt);
    const QString problem = modelDataProblem(bytes.constData(), size_t(bytes.size()),
                                             QStringLiteral("ply"), m_dir.path());
    QVERIFY2(problem.isEmpty() != refused, qPrintable(problem));
}

// Bytes under a name the OBJ reader does not claim reach it only when its keywords stand in
// their first 200 bytes; the guard skips its material-library scan otherwise. Each row checks
// the guard's answer for a library in a pipe against what the real import does with a
// harmless library name of the same length.
void TestImportGuard::objKeywordsCountOnlyNearTheStart_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("keywordsAt");
    QTest::addColumn<bool>("objReads");
    // Neither glTF reader takes a version 3 GLB; the lengths in its header are sound.
    const QByteArray glbHeader = QByteArray("glTF") + le32(3) + le32(0) + le32(0) + "JSON";
    QTest::newRow("unknown suffix, keywords at byte 150") << "model" << QByteArray() << 150 << true;
    QTest::newRow("unknown suffix, keywords at byte 196")
        << "model" << QByteArray() << 196 << false;
    QTest::newRow("GLB, keywords at byte 150") << "glb" << glbHeader << 150 << true;
    QTest::newRow("GLB, keywords at byte 196") << "glb" << glbHeader << 196 << false;
    QTest::newRow("named OBJ, keywords at byte 5000") << "obj" << QByteArray() << 5000 << true;
}

void TestImportGuard::objKeywordsCountOnlyNearTheStart()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, header);
    QFETCH(int, keywordsAt);
    QFETCH(bool, objReads);
    auto bytes = [&](const QByteArray &library) {
        // A comment line up to the keywords; "mtllib" is the first of them.
        QByteArray b = header + '#';
        b.append(QByteArray(keywordsAt - 1 - b.size(), 'x'));
        b += "\nmtllib " + library + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        if (!header.isEmpty()) {
            b.replace(8, 4, le32(uint32_t(b.size())));
            b.replace(12, 4, le32(uint32_t(b.size() - 20)));
        }
        return b;
    };
    const QString hostile = hostilePath(QStringLiteral("near-start-pipe.") + suffix,
                                        bytes(QByteArrayLiteral("pipe.mtl")));
    const QString harmless = hostilePath(QStringLiteral("near-start-none.") + suffix,
                                         bytes(QByteArrayLiteral("none.mtl")));
    QVERIFY(!hostile.isEmpty() && !harmless.isEmpty());
    QCOMPARE(!modelFileProblem(hostile).isEmpty(), objReads);
    QCOMPARE(modelFileProblem(harmless), QString());
    Assimp::Importer importer;
    QCOMPARE(SceneConverter::readFile(importer, harmless) != nullptr, objReads);
}

// The child of unguardedImportMisbehaves: imports without the guard in a limited address
// space and says how it went and how much memory it took. Some readers catch their own
// allocation failures and just return nothing, so the peak tells as much as the message.
static int importChild(const char *path)
{
    const rlim_t limit = rlim_t(ChildLimitMb) << 20;
    const rlimit as{limit, limit};
    setrlimit(RLIMIT_AS, &as);
    Assimp::Importer importer;
    bool imported = false;
    try {
        imported = SceneConverter::readFile(importer, QString::fromLocal8Bit(path)) != nullptr;
        std::printf("%s\n", importer.GetErrorString());
    } catch (const std::bad_alloc &) {
        std::printf("bad_alloc\n");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak %ld\n", usage.ru_maxrss / 1024);
    return imported ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--import") == 0)
        return importChild(argv[2]);
    QCoreApplication app(argc, argv);
    TestImportGuard test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importguard.moc"
