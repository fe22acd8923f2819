/*
 * Exercises model import and drawing against a real offscreen OpenGL context, using the shader
 * pairs compiled into the resources. initTestCase makes the context current, creates the 160x120
 * framebuffer and the 330 program, and writes every fixture file into a temporary directory; the
 * test slots then read those files. Each test builds a Model from a file, draws it through render,
 * and checks pixels, texture bookkeeping or uniform values. cleanupTestCase makes the context
 * current again so the GL objects are released while it exists.
 */
#include "modelfixtures.h"
#include "view3d/mesh.h"
#include "view3d/model.h"
#include "view3d/modelcache.h"
#include "view3d/modeldata.h"
#include "view3d/modelimport.h"
#include "view3d/texture.h"

#include <QBuffer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Encodes a 4x4 solid-colour image as PNG bytes in memory, so texture fixtures can be written
// without image files in the tree; the width of 4 is checked again in sharedTexturesLoadedOnce.
QByteArray pngOf(const QColor &color)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool isGrey(QRgb c, int tolerance = 3)
{
    // Compares red with green and green with blue only, so (200, 202, 204) passes with the default
    // tolerance of 3, and (200, 203, 206) also passes although red and blue differ by 6.
    return qAbs(qRed(c) - qGreen(c)) <= tolerance && qAbs(qGreen(c) - qBlue(c)) <= tolerance;
}

} // namespace

// Model import and drawing in a real (offscreen) OpenGL context, with the shader sources the
// view compiles in.
class TestModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void shaderPairsDraw_data();
    void shaderPairsDraw();
    void fittedIntoUnitBox();
    void failedImportLeavesEmptyModel();
    void sharedTexturesLoadedOnce();
    void embeddedTextureFromGlb();
    void countsResetPerMesh();
    void uploadedDataOutlivesItsOwner_data();
    void uploadedDataOutlivesItsOwner();

private:
    bool buildProgram(QOpenGLShaderProgram &program, const QString &name, int version);
    QImage render(Model &model, QOpenGLShaderProgram &program);
    void saveOnFailure(const QImage &image, const QString &name);
    // Every fixture lives in the temporary directory, so each test resolves its file names through
    // this helper.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    // Held by pointer so it is created only once the context is current, and is released
    // explicitly in cleanupTestCase.
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    QOpenGLShaderProgram m_program; // 330 pair, for the import cases
};

void TestModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The surface and context must exist and be current before the framebuffer and the shader
    // program are created, because both allocate GL objects.
    m_surface.create();
    QVERIFY(m_context.create());
    QVERIFY(m_context.makeCurrent(&m_surface));
    // 160x120 puts the frame centre at pixel (80, 60), which the tests sample.
    m_fbo.reset(new QOpenGLFramebufferObject(160, 120, QOpenGLFramebufferObject::Depth));
    QVERIFY(m_fbo->isValid());
    QVERIFY(buildProgram(m_program, QStringLiteral("model"), 330));

    // Fixtures are written once here and shared by all test functions, which only read them, apart
    // from the files that some tests add themselves.
    QVERIFY(fixtures::writeObj(path("sphere.obj"), fixtures::sphere(32, 16, 1.0f), true));
    // Two objects naming the same picture, and a second file whose objects use a diffuse
    // then a specular-only material.
    QVERIFY(fixtures::writeBytes(path("red.png"), pngOf(Qt::red)));
    QVERIFY(fixtures::writeBytes(path("shared.mtl"), "newmtl a\nmap_Kd red.png\n"
                                                     "newmtl b\nmap_Kd red.png\n"
                                                     "newmtl c\nmap_Ks red.png\n"));
    QVERIFY(fixtures::writeBytes(
        path("shared.obj"),
        "mtllib shared.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
        "o first\nusemtl a\nf 1/1 2/1 3/1\no second\nusemtl b\nf 1/1 3/1 2/1\n"));
    QVERIFY(fixtures::writeBytes(
        path("mixed.obj"),
        "mtllib shared.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
        "o first\nusemtl a\nf 1/1 2/1 3/1\no second\nusemtl c\nf 1/1 3/1 2/1\n"));
    QVERIFY(
        fixtures::writeGlb(path("textured.glb"), fixtures::sphere(24, 12, 1.0f), pngOf(Qt::red)));
    // Normal maps pointing along the surface normal and against it.
    QVERIFY(fixtures::writeBytes(path("along.png"), pngOf(QColor(128, 128, 255))));
    QVERIFY(fixtures::writeBytes(path("against.png"), pngOf(QColor(128, 128, 0))));
    QVERIFY(fixtures::writeBytes(path("bumps.mtl"), "newmtl along\nmap_Kn along.png\n"
                                                    "newmtl against\nmap_Kn against.png\n"));
    for (const char *name : {"along", "against"})
        QVERIFY(fixtures::writeObj(path(QStringLiteral("%1.obj").arg(name)),
                                   fixtures::sphere(32, 16, 1.0f), true, "bumps.mtl", name));
}

void TestModel::cleanupTestCase()
{
    // The context may not be current at this point, and releasing the framebuffer or the shaders
    // needs it to be.
    m_context.makeCurrent(&m_surface);
    m_fbo.reset();
    m_program.removeAllShaders();
    m_context.doneCurrent();
}

bool TestModel::buildProgram(QOpenGLShaderProgram &program, const QString &name, int version)
{
    // For example, name "model" and version 330 give ":/shader/model-330", read as ".vert" and
    // ".frag".
    const QString base = QStringLiteral(":/shader/%1-%2").arg(name).arg(version);
    // The && chain stops at the first failure, so a vertex shader that fails to compile skips the
    // fragment shader and the link, and the log shows the first error.
    const bool ok =
        program.addShaderFromSourceFile(QOpenGLShader::Vertex, base + QLatin1String(".vert")) &&
        program.addShaderFromSourceFile(QOpenGLShader::Fragment, base + QLatin1String(".frag")) &&
        program.link();
    if (!ok)
        qWarning().noquote() << base << program.log();
    return ok;
}

QImage TestModel::render(Model &model, QOpenGLShaderProgram &program)
{
    QOpenGLFunctions *f = m_context.functions();
    m_fbo->bind();
    f->glViewport(0, 0, m_fbo->width(), m_fbo->height());
    // Pure blue is the background, so any pixel the model does not touch compares equal to qRgb(0,
    // 0, 255).
    f->glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    program.bind();
    QMatrix4x4 projection;
    projection.perspective(45.0f, float(m_fbo->width()) / m_fbo->height(), 0.1f, 100.0f);
    QMatrix4x4 view;
    // The camera sits at z = 3 and looks at the origin; draw gets the same eye position.
    view.lookAt(QVector3D(0, 0, 3), QVector3D(), QVector3D(0, 1, 0));
    program.setUniformValue("projection", projection);
    program.setUniformValue("view", view);
    f->glEnable(GL_DEPTH_TEST);
    model.draw(QVector3D(0, 0, 3));
    f->glDisable(GL_DEPTH_TEST);
    program.release();
    // The image is read while the framebuffer is still bound.
    const QImage image = m_fbo->toImage();
    m_fbo->release();
    return image;
}

void TestModel::saveOnFailure(const QImage &image, const QString &name)
{
    // Only writes the image after an earlier check in the current test has failed, into the
    // working directory, named after the case.
    if (QTest::currentTestFailed())
        image.save(QDir::current().filePath(name + QLatin1String(".png")));
}

void TestModel::shaderPairsDraw_data()
{
    QTest::addColumn<int>("version");
    // One row per GLSL version, named by its number, so every shader pair compiled into the
    // resources is built and drawn.
    for (int v : {110, 120, 130, 330})
        QTest::newRow(qPrintable(QString::number(v))) << v;
}

void TestModel::shaderPairsDraw()
{
    QFETCH(int, version);
    QOpenGLShaderProgram program;
    QVERIFY(buildProgram(program, QStringLiteral("model"), version));
    QOpenGLShaderProgram background;
    // The background pair is only built and linked here, never drawn.
    QVERIFY(buildProgram(background, QStringLiteral("background"), version));

    Model model(path("sphere.obj"), &m_context, &program);
    QCOMPARE(model.meshes().size(), size_t(1));
    const QImage image = render(model, program);
    const QRgb centre = image.pixel(80, 60);
    const QRgb corner = image.pixel(2, 2);
    // The sphere faces the light at its centre: ambient + diffuse + specular saturate.
    QVERIFY2(isGrey(centre) && qRed(centre) > 230, qPrintable(QString::number(centre, 16)));
    QCOMPARE(corner, qRgb(0, 0, 255));
    // Near its rim only ambient light is left: darker, still grey, not black.
    const int radius = qRound(60 / std::tan(qDegreesToRadians(22.5)) / std::sqrt(8.0));
    // With a radius of 51 this samples x = 128, three pixels inside the silhouette, where the
    // surface is nearly edge-on to the camera.
    const QRgb rim = image.pixel(80 + radius - 3, 60);
    QVERIFY2(isGrey(rim) && qRed(rim) > 80 && qRed(rim) < qRed(centre) - 40,
             qPrintable(QString::number(rim, 16)));
    saveOnFailure(image, QStringLiteral("tst_model-%1").arg(version));

    // A normal map along the surface normal lights the sphere as without one; one against it
    // turns the surface away from the light. Half way to the rim the highlight is gone, so
    // what is left there is ambient and diffuse light against ambient light alone.
    Model along(path("along.obj"), &m_context, &program);
    QCOMPARE(along.meshes().size(), size_t(1));
    QCOMPARE(along.meshes().front()->textures().size(), size_t(1));
    const QImage alongImage = render(along, program);
    const QRgb alongCentre = alongImage.pixel(80, 60);
    const QRgb alongHalf = alongImage.pixel(80 + radius / 2, 60);
    QVERIFY2(isGrey(alongCentre) && qRed(alongCentre) > 230,
             qPrintable(QString::number(alongCentre, 16)));
    QVERIFY2(isGrey(alongHalf) &&
                 qAbs(qRed(alongHalf) - qRed(image.pixel(80 + radius / 2, 60))) <= 4,
             qPrintable(QString::number(alongHalf, 16)));
    saveOnFailure(alongImage, QStringLiteral("tst_model-%1-along").arg(version));
    Model against(path("against.obj"), &m_context, &program);
    const QImage againstImage = render(against, program);
    const QRgb againstHalf = againstImage.pixel(80 + radius / 2, 60);
    QVERIFY2(isGrey(againstHalf) && qAbs(qRed(againstHalf) - 102) <= 4,
             qPrintable(QString::number(againstHalf, 16)));
    saveOnFailure(againstImage, QStringLiteral("tst_model-%1-against").arg(version));
}

void TestModel::fittedIntoUnitBox()
{
    // A sphere of radius 2 centred at (10, 4, -3): fitting it should give scale 0.5, turning a
    // diameter of 4 into 2, and a centre offset that is the negated sphere centre.
    QVERIFY(fixtures::writeObj(path("offcentre.obj"),
                               fixtures::sphere(16, 8, 2.0f, QVector3D(10, 4, -3)), true));
    Model model(path("offcentre.obj"), &m_context, &m_program);
    QVERIFY(model.boundsValid());
    QVERIFY(qAbs(model.scale() - 0.5f) < 1e-3f);
    QVERIFY((model.center() - QVector3D(-10, -4, 3)).length() < 1e-3f);
    QCOMPARE(model.directory().absolutePath(), QDir(m_dir.path()).absolutePath());
    // Centred: the picture is symmetric about the middle of the frame.
    const QImage image = render(model, m_program);
    int left = -1, right = -1;
    // Scans the middle row for the first and last pixels that are not background; this is the
    // horizontal extent of the drawn sphere.
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, 60) != qRgb(0, 0, 255)) {
            if (left < 0)
                left = x;
            right = x;
        }
    QVERIFY(left > 0);
    // The frame is 160 pixels wide, so the midpoint of pixel centres is 79.5; the extent's
    // midpoint must lie within one pixel of it.
    QVERIFY2(qAbs((left + right) / 2.0 - 79.5) <= 1.0,
             qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    saveOnFailure(image, QStringLiteral("tst_model-offcentre"));
}

void TestModel::failedImportLeavesEmptyModel()
{
    // The import failure must produce a matching debug message; ignoreMessage both hides it and
    // fails the test if it never appears.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^ERROR::ASSIMP:: .+")));
    Model missing(path("missing.obj"), &m_context, &m_program);
    QVERIFY(missing.meshes().empty());
    // A failed import leaves the default transform: scale 1 and a centre at the origin.
    QCOMPARE(missing.scale(), 1.0f);
    QCOMPARE(missing.center(), QVector3D());

    // 300 bytes that do not form a valid STL file.
    QVERIFY(fixtures::writeBytes(path("garbage.stl"), QByteArray(300, '\x7f')));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^ERROR::ASSIMP::")));
    Model garbage(path("garbage.stl"), &m_context, &m_program);
    QVERIFY(garbage.meshes().empty());
    // An empty model draws nothing, so the frame centre keeps the clear colour.
    QCOMPARE(render(garbage, m_program).pixel(80, 60), qRgb(0, 0, 255));

    // A face naming vertices that do not exist: refused, where the importer's own
    // triangulation would otherwise abort the program.
    QVERIFY(fixtures::writeBytes(path("badindex.off"), "OFF\n4 2 0\n0 0 0 0 1 2\n3 0 2 3\n"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^ERROR::ASSIMP::")));
    Model hostile(path("badindex.off"), &m_context, &m_program);
    QVERIFY(hostile.meshes().empty());
}

void TestModel::sharedTexturesLoadedOnce()
{
    Model model(path("shared.obj"), &m_context, &m_program);
    QCOMPARE(model.meshes().size(), size_t(2));
    // Both meshes name red.png, yet only one texture is created and both meshes point to that same
    // object.
    QCOMPARE(model.texturesLoaded().size(), size_t(1));
    Texture *texture = model.texturesLoaded().front();
    QCOMPARE(texture->path, QStringLiteral("red.png"));
    QCOMPARE(texture->typeName, QStringLiteral("texture_diffuse"));
    QVERIFY(texture->texture->isCreated());
    QCOMPARE(texture->texture->width(), 4);
    for (Mesh *mesh : model.meshes()) {
        QCOMPARE(mesh->textures().size(), size_t(1));
        QCOMPARE(mesh->textures().front(), texture);
        QCOMPARE(mesh->indexCount(), 3);
        QVERIFY(mesh->isUploaded());
        QCOMPARE(mesh->vertexCount(), 3);
        QVERIFY(mesh->transform().isIdentity());
    }
}

void TestModel::embeddedTextureFromGlb()
{
    // No picture file exists beside the model: the texture can only come from the file.
    Model model(path("textured.glb"), &m_context, &m_program);
    QCOMPARE(model.meshes().size(), size_t(1));
    QCOMPARE(model.texturesLoaded().size(), size_t(1));
    // The asterisk-and-index form is how Assimp names embedded textures; here it is texture 0
    // inside the glb.
    QCOMPARE(model.texturesLoaded().front()->path, QStringLiteral("*0"));
    const QImage image = render(model, m_program);
    // x = 50 lies inside the sphere, 30 pixels left of centre, where the diffuse term is still
    // strong.
    const QRgb edge = image.pixel(80 - 30, 60);
    // Diffuse light tinted by the red picture (the white highlight is left aside).
    QVERIFY2(qRed(edge) > 100 && qGreen(edge) < qRed(edge) / 2 && qBlue(edge) < qRed(edge) / 2,
             qPrintable(QString::number(edge, 16)));
    saveOnFailure(image, QStringLiteral("tst_model-glb"));
}

void TestModel::countsResetPerMesh()
{
    Model model(path("mixed.obj"), &m_context, &m_program);
    QCOMPARE(model.meshes().size(), size_t(2));
    QCOMPARE(model.meshes()[0]->textures().front()->typeName, QStringLiteral("texture_diffuse"));
    QCOMPARE(model.meshes()[1]->textures().front()->typeName, QStringLiteral("texture_diffuse"));
    // The picture is shared, so the second mesh reuses it with its first type; a fresh file
    // with the specular material alone shows the reset.
    QVERIFY(fixtures::writeBytes(path("blue.png"), pngOf(Qt::blue)));
    QVERIFY(fixtures::writeBytes(path("two.mtl"), "newmtl a\nmap_Kd red.png\n"
                                                  "newmtl c\nmap_Ks blue.png\n"));
    QVERIFY(fixtures::writeBytes(
        path("two.obj"), "mtllib two.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
                         "o first\nusemtl a\nf 1/1 2/1 3/1\no second\nusemtl c\nf 1/1 3/1 2/1\n"));
    Model two(path("two.obj"), &m_context, &m_program);
    QCOMPARE(two.meshes().size(), size_t(2));
    QCOMPARE(two.meshes()[1]->textures().front()->typeName, QStringLiteral("texture_specular"));
    // Meshes are drawn in order, so after render the program keeps the uniforms set for the second
    // mesh. If the counts accumulated across meshes instead of resetting, the diffuse count would
    // read 1 rather than 0.
    render(two, m_program);
    // glGetUniformiv reads the program's current values; the program is bound around the queries.
    m_program.bind();
    auto *f = m_context.extraFunctions();
    GLint diffuse = -1, specular = -1, total = -1;
    f->glGetUniformiv(m_program.programId(), m_program.uniformLocation("texture_diffuse_count"),
                      &diffuse);
    f->glGetUniformiv(m_program.programId(), m_program.uniformLocation("texture_specular_count"),
                      &specular);
    f->glGetUniformiv(m_program.programId(), m_program.uniformLocation("texturesCount"), &total);
    m_program.release();
    QCOMPARE(diffuse, 0);
    QCOMPARE(specular, 1);
    QCOMPARE(total, 1);
}

void TestModel::uploadedDataOutlivesItsOwner_data()
{
    QTest::addColumn<bool>("fromCache");
    QTest::newRow("fresh import") << false;
    QTest::newRow("mapped cache entry") << true;
}

// A software renderer draws straight from the converted data (the import's memory, a mapped
// cache entry): the model must keep it alive after everyone else let go of it.
void TestModel::uploadedDataOutlivesItsOwner()
{
    QFETCH(bool, fromCache);
    Model direct(path("sphere.obj"), &m_context, &m_program);
    // The reference image comes from the ordinary path, drawing straight from the file.
    const QImage expected = render(direct, m_program);

    QString error;
    std::shared_ptr<const ModelData> data = importModelData(path("sphere.obj"), &error);
    QVERIFY2(data, qPrintable(error));
    std::unique_ptr<ModelCache> cache;
    if (fromCache) {
        // The cache gets its own subdirectory; find returns data served from the stored entry
        // instead of from the import.
        cache.reset(new ModelCache(ModelCache::DefaultBudget, path("cache")));
        const ModelCache::Key key = ModelCache::keyFor(path("sphere.obj"));
        QVERIFY(cache->store(key, *data));
        data = cache->find(key);
        QVERIFY(data);
    }
    std::unique_ptr<ModelUpload> upload(
        new ModelUpload(data, &m_context, &m_program, QDir(m_dir.path())));
    // Drops the test's own reference, so from here on only the upload, and then the model, can
    // keep the data alive.
    data.reset();
    // step is called repeatedly until it reports completion; the loop body is empty because step
    // does the work.
    while (!upload->step(4096)) {
    }
    std::unique_ptr<Model> model = upload->take();
    QVERIFY(model);
    // Destroying the upload and the cache removes every other owner of the data and closes the
    // cache's mapping.
    upload.reset();
    cache.reset();
    // Memory other allocations may now reuse, or a mapping gone, would draw something else.
    std::vector<char> scribble(size_t(8) << 20, '\x55');
    QVERIFY(scribble.back() == '\x55');
    const QImage image = render(*model, m_program);
    saveOnFailure(image, QStringLiteral("outlives"));
    // A pixel-exact match with the directly imported model shows the drawn data is still intact.
    QCOMPARE(image, expected);
}

QTEST_MAIN(TestModel)
#include "tst_model.moc"
