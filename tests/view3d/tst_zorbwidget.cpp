/*
 * Exercises ZorbWidget in a real window. The static helpers for shader version, field of view and
 * projection are checked against data tables. The other cases show the view, wait for its OpenGL
 * setup, load OBJ fixtures that initTestCase writes once into a temporary folder, and inspect
 * pixels of the grabbed framebuffer. init gives every case a fresh 320x240 view with a pure blue
 * clear colour, and cleanup destroys it, so no context or model carries over between cases. Most
 * drawing checks switch to Still first so the camera does not turn between load and grab, and
 * failing image checks save their picture through saveOnFailure.
 */
#include "modelfixtures.h"
#include "view3d/mesh.h"
#include "view3d/model.h"
#include "view3d/zorbwidget.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

namespace {

// Pure blue clear colour: a pixel equal to it is background, while the lit model comes out grey
// and the test pictures are red or green, so neither can be taken for it.
const QRgb Background = qRgb(0, 0, 255);

// Red is compared with green and green with blue, so red and blue may differ by up to twice the
// tolerance; for example (200, 202, 201) is grey, Background (0, 0, 255) is not.
bool isGrey(QRgb c, int tolerance = 3)
{
    return qAbs(qRed(c) - qGreen(c)) <= tolerance && qAbs(qGreen(c) - qBlue(c)) <= tolerance;
}

// Delivers a synthetic left-button mouse event synchronously, so the view has handled it before
// the call returns.
void sendMouse(QWidget *w, QEvent::Type type, const QPointF &pos)
{
    // Buttons still held after the event: none after a release, left otherwise, so every move is
    // seen as a drag.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    // The button that triggers the event is left for a press or release and none for a move, as Qt
    // expects of move events.
    QMouseEvent event(type, pos, w->mapToGlobal(pos.toPoint()),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Result in degrees; the cosine is clamped to [-1, 1] because rounding on nearly parallel vectors
// can push the dot product just past 1, where acos would return NaN.
float angleBetween(const QVector3D &a, const QVector3D &b)
{
    const float c = QVector3D::dotProduct(a.normalized(), b.normalized());
    return float(qRadiansToDegrees(std::acos(qBound(-1.0f, c, 1.0f))));
}

} // namespace

// The view in a real window on the test display. Registered several times with Mesa limited
// to older OpenGL versions, so every shader pair is chosen and drawn by the view itself.
class TestZorbWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shaderChoice_data();
    void shaderChoice();
    void fieldOfView_data();
    void fieldOfView();
    void notShownYet();
    void contextAndSources();
    void samplesUnlessTheApplicationChose();
    void readyOnlyWhenProgramsBuild();
    void drawsLitCentredModel();
    void drawsOverBackgroundPicture();
    void generatedNormalsShadeFaces();
    void missingFileShowsBackground();
    void emptyPathKeepsModel();
    void eventsDuringLoading();
    void movedToAnotherWindow();
    void viewsShareModelData();
    void shownAgainDrawsBeforeTurning();
    void unloadShowsBackground();
    void resizeFollowsProjection();
    void mouseDrag();
    void shortcutKeys();
    void interactionModes();

private:
    // Reads the current frame of the view under test.
    QImage grab();
    // Keeps the image only if the current case has already failed.
    void saveOnFailure(const QImage &image, const char *name);
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    // Holds the fixture files for the whole run and is removed with the test object.
    QTemporaryDir m_dir;
    // The view under test, recreated by init for each case.
    std::unique_ptr<ZorbWidget> m_view;
};

void TestZorbWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // viewsShareModelData overwrites sphere.obj for a while and restores it with these same
    // arguments.
    QVERIFY(fixtures::writeObj(path("sphere.obj"),
                               fixtures::sphere(32, 16, 3.0f, QVector3D(5, 5, 5)), true));
    QVERIFY(fixtures::writeObj(path("cube.obj"), fixtures::box(QVector3D(1, 1, 1)), false));
}

void TestZorbWidget::init()
{
    // A fresh view per case, so no context, texture or model of one case reaches the next.
    m_view.reset(new ZorbWidget);
    // 320x240 is landscape, so the view uses the 45-degree field from fieldOfView_data, which the
    // size estimate in drawsLitCentredModel assumes.
    m_view->resize(320, 240);
    m_view->setBackgroundColor(QColor(Background));
}

void TestZorbWidget::cleanup()
{
    m_view.reset();
}

QImage TestZorbWidget::grab()
{
    // Converting to RGB32 makes pixel() return opaque values that compare equal to qRgb constants.
    return m_view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

void TestZorbWidget::saveOnFailure(const QImage &image, const char *name)
{
    if (QTest::currentTestFailed()) {
        // The name carries the case and the Mesa version override, or "native" when it is unset,
        // so runs under several versions do not overwrite each other's pictures; e.g. "ready"
        // under 3.0 gives tst_zorbwidget-ready-3.0.png.
        const QString file = QDir::current().filePath(
            QStringLiteral("tst_zorbwidget-%1-%2.png")
                .arg(QLatin1String(name))
                .arg(qEnvironmentVariable("MESA_GL_VERSION_OVERRIDE", QStringLiteral("native"))));
        image.save(file);
        qInfo().noquote() << "saved" << file;
    }
}

// Expected shading language version per context version: 4.6 and 3.3 give 330, 3.2 and 3.0 give
// 130, 2.1 gives 120, 2.0 gives 110, and 1.4 gives 0.
void TestZorbWidget::shaderChoice_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("version");
    QTest::newRow("4.6") << 4 << 6 << 330;
    QTest::newRow("3.3") << 3 << 3 << 330;
    QTest::newRow("3.2") << 3 << 2 << 130;
    QTest::newRow("3.0") << 3 << 0 << 130;
    QTest::newRow("2.1") << 2 << 1 << 120;
    QTest::newRow("2.0") << 2 << 0 << 110;
    QTest::newRow("1.4") << 1 << 4 << 0;
}

void TestZorbWidget::shaderChoice()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, version);
    QCOMPARE(ZorbWidget::shaderVersionFor(major, minor), version);
}

// The landscape view gets 45 degrees; portrait and square views get 65.
void TestZorbWidget::fieldOfView_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("degrees");
    QTest::newRow("landscape") << QSize(800, 600) << 45.0f;
    QTest::newRow("portrait") << QSize(600, 800) << 65.0f;
    QTest::newRow("square") << QSize(600, 600) << 65.0f;
}

void TestZorbWidget::fieldOfView()
{
    QFETCH(QSize, size);
    QFETCH(float, degrees);
    QCOMPARE(ZorbWidget::fieldOfViewFor(size.width(), size.height()), degrees);
    // The projection must equal a plain perspective with near plane 0.1, far plane 100 and width
    // over height as aspect; 800x600 gives 1.333.
    QMatrix4x4 expected;
    expected.perspective(degrees, float(size.width()) / size.height(), 0.1f, 100.0f);
    QCOMPARE(ZorbWidget::projectionFor(size.width(), size.height()), expected);
    // A collapsed view does not divide by zero.
    const QMatrix4x4 flat = ZorbWidget::projectionFor(100, 0);
    for (int i = 0; i < 16; ++i)
        QVERIFY(std::isfinite(flat.constData()[i]));
}

void TestZorbWidget::notShownYet()
{
    // Before the first show there is no context, so both versions read 0 and loading fails without
    // creating a model.
    QCOMPARE(m_view->glMajorVersion(), 0);
    QCOMPARE(m_view->glMinorVersion(), 0);
    QVERIFY(!m_view->loadModel(path("sphere.obj")));
    QVERIFY(!m_view->model());
    // A picture given before the first show becomes a texture when the view initialises.
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    m_view->setBackgroundImage(QStringLiteral("early"), &pixmap);
    // No context yet, so the picture is only kept until the view initialises.
    QVERIFY(!m_view->hasBackgroundTexture());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Polls while processing events, because initialisation happens only after the window is
    // exposed.
    QTRY_VERIFY(m_view->isGlReady());
    QVERIFY(m_view->hasBackgroundTexture());
    const QImage image = grab();
    // The 8x8 picture is stretched over the whole view, so pixel (5, 5) shows its red.
    QCOMPARE(image.pixel(5, 5), qRgb(255, 0, 0));
    saveOnFailure(image, "early-background");
}

// Ten samples by default; a count the application put in the default format wins, none
// included.
void TestZorbWidget::samplesUnlessTheApplicationChose()
{
    // Nothing was chosen by the application here, so the view's own count of 10 applies.
    QCOMPARE(m_view->format().samples(), 10);
    // Kept so the default format can be put back for the later cases.
    const QSurfaceFormat original = QSurfaceFormat::defaultFormat();
    // 0 is included to show that an explicit request for no multisampling is kept rather than
    // replaced by 10.
    for (int samples : {0, 4}) {
        QSurfaceFormat format = original;
        format.setSamples(samples);
        QSurfaceFormat::setDefaultFormat(format);
        ZorbWidget view;
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // the changed default for every later case.
        QSurfaceFormat::setDefaultFormat(original);
        QCOMPARE(view.format().samples(), samples);
    }
}

void TestZorbWidget::contextAndSources()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The versions are recorded during initialisation, which runs only after exposure.
    QTRY_VERIFY(m_view->glMajorVersion() > 0);
    const QSurfaceFormat format = m_view->context()->format();
    QCOMPARE(m_view->glMajorVersion(), format.majorVersion());
    QCOMPARE(m_view->glMinorVersion(), format.minorVersion());
    QCOMPARE(m_view->shaderVersion(),
             ZorbWidget::shaderVersionFor(format.majorVersion(), format.minorVersion()));
    // An optional variable set by the registered runs pins the expected version; when it is empty
    // the check is skipped.
    const QByteArray expected = qgetenv("LUMORA_EXPECT_SHADER");
    if (!expected.isEmpty())
        QCOMPARE(m_view->shaderVersion(), expected.toInt());
    QVERIFY(m_view->isGlReady());
    // The title joins the application name and the context version, e.g. "name-OpenGL
    // Version:3.3".
    QCOMPARE(m_view->windowTitle(), QStringLiteral("%1-OpenGL Version:%2.%3")
                                        .arg(qAppName())
                                        .arg(format.majorVersion())
                                        .arg(format.minorVersion()));
    qInfo().noquote() << "context" << format.majorVersion() << format.minorVersion() << "sources"
                      << m_view->shaderVersion();
}

void TestZorbWidget::readyOnlyWhenProgramsBuild()
{
    // Also registered with Mesa offering an older shading language than its OpenGL version
    // promises: the driver then refuses the view's own shader sources, on a context whose
    // version alone looks good enough.
    const bool refused = qEnvironmentVariableIsSet("LUMORA_EXPECT_SHADERS_REFUSED");
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    m_view->setBackgroundImage(QStringLiteral("picture"), &pixmap);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->glMajorVersion() > 0);
    // Even when the shaders are refused the context is at least 2.x, so the refusal comes from
    // building the programs and not from the version.
    QVERIFY(m_view->glMajorVersion() >= 2);
    // Readiness, loading and holding a model all depend on the programs having built.
    QCOMPARE(m_view->isGlReady(), !refused);
    QCOMPARE(m_view->loadModel(path("sphere.obj")), !refused);
    QCOMPARE(m_view->model() != nullptr, !refused);
    m_view->setInteractionMode(ZorbWidget::InteractionMode::Still);
    const QImage image = grab();
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    if (refused) {
        // Nothing but the clear colour: neither the picture nor a model.
        QCOMPARE(image.pixel(3, 3), Background);
        QCOMPARE(centre, Background);
    } else {
        // The red picture fills the corner and the lit sphere is grey-white at the centre.
        QCOMPARE(image.pixel(3, 3), qRgb(255, 0, 0));
        QVERIFY2(isGrey(centre) && qRed(centre) > 230, qPrintable(QString::number(centre, 16)));
    }
    saveOnFailure(image, "ready");
}

void TestZorbWidget::drawsLitCentredModel()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    QVERIFY(m_view->loadModel(path("sphere.obj")));
    QVERIFY(m_view->model());
    // The sphere fixture imports as exactly one mesh.
    QCOMPARE(m_view->model()->meshes().size(), size_t(1));
    m_view->setInteractionMode(ZorbWidget::InteractionMode::Still); // hold still for the picture
    const QImage image = grab();
    const QPoint mid(image.width() / 2, image.height() / 2);
    const QRgb centre = image.pixel(mid);
    // Facing the light: ambient, diffuse and the highlight add up to white.
    QVERIFY2(isGrey(centre) && qRed(centre) > 230, qPrintable(QString::number(centre, 16)));
    QCOMPARE(image.pixel(3, 3), Background);
    QCOMPARE(image.pixel(image.width() - 3, image.height() - 3), Background);
    // Centred: the model's extent on the middle row and column is symmetric.
    int left = -1, right = -1, top = -1, bottom = -1;
    // left ends as the first and right as the last non-background column on the middle row; top
    // and bottom do the same on the middle column.
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, mid.y()) != Background) {
            left = left < 0 ? x : left;
            right = x;
        }
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(mid.x(), y) != Background) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    // Values above 0 show the model neither is missing nor reaches the top or left edge.
    QVERIFY(left > 0 && top > 0);
    // Symmetric means left + right equals width - 1 within 2 pixels; on a 320-pixel row, columns
    // 100 to 219 add up to 319.
    QVERIFY2(
        qAbs((left + right) - (image.width() - 1)) <= 2 &&
            qAbs((top + bottom) - (image.height() - 1)) <= 2,
        qPrintable(QStringLiteral("x %1..%2 y %3..%4").arg(left).arg(right).arg(top).arg(bottom)));
    // Largest extent 2 seen from distance 3 with a 45-degree field: about 0.36 of the height
    // (the visible silhouette of a sphere of radius 1 is slightly smaller than that ratio).
    const double expected =
        image.height() / 2.0 / std::tan(qDegreesToRadians(22.5)) / std::sqrt(8.0);
    QVERIFY2(qAbs((bottom - top) / 2.0 - expected) < 4, qPrintable(QString::number(bottom - top)));
    // Towards the rim only ambient light remains: still grey, darker, never black.
    const QRgb rim = image.pixel(right - 2, mid.y());
    // Above 80 shows the ambient part is there; at least 40 below the centre shows the diffuse and
    // highlight parts fall off.
    QVERIFY2(isGrey(rim) && qRed(rim) > 80 && qRed(rim) < qRed(centre) - 40,
             qPrintable(QString::number(rim, 16)));
    saveOnFailure(image, "lit-centred");
}

void TestZorbWidget::drawsOverBackgroundPicture()
{
    QPixmap pixmap(64, 64);
    {
        pixmap.fill(Qt::green);
        QPainter painter(&pixmap);
        // Top half red, bottom half green, so the corners reveal whether the picture is drawn
        // upright.
        painter.fillRect(0, 0, 64, 32, Qt::red);
    }
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    m_view->setBackgroundImage(QStringLiteral("picture"), &pixmap);
    QCOMPARE(m_view->backgroundTextureCount(), 1);
    m_view->setBackgroundImage(QStringLiteral("picture"), &pixmap);
    // The same key again reuses the texture made for it instead of adding one.
    QCOMPARE(m_view->backgroundTextureCount(), 1);
    QVERIFY(m_view->loadModel(path("sphere.obj")));
    m_view->setInteractionMode(ZorbWidget::InteractionMode::Still);
    QImage image = grab();
    // The picture fills the view upright and hides the clear colour; the model is on top.
    QCOMPARE(image.pixel(3, 3), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(image.width() - 3, image.height() - 3), qRgb(0, 255, 0));
    QVERIFY(isGrey(image.pixel(image.width() / 2, image.height() / 2)));
    saveOnFailure(image, "background-picture");

    // Another key makes a new texture; a null picture removes it.
    m_view->setBackgroundImage(QStringLiteral("other"), &pixmap);
    // Textures are kept per key: "picture" and "other" make two.
    QCOMPARE(m_view->backgroundTextureCount(), 2);
    QPixmap none;
    m_view->setBackgroundImage(QStringLiteral("none"), &none);
    // After the null picture nothing is drawn behind the model.
    QVERIFY(!m_view->hasBackgroundTexture());
    image = grab();
    QCOMPARE(image.pixel(3, 3), Background);
}

void TestZorbWidget::generatedNormalsShadeFaces()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    // Seen from a corner, three faces of the cube turn different angles to the light: with
    // normals made up from the faces, each has its own shade.
    QVERIFY(m_view->loadModel(path("cube.obj"), QVector3D(2.0f, 1.2f, 2.6f), true));
    m_view->setInteractionMode(ZorbWidget::InteractionMode::Still);
    const QImage image = grab();
    std::set<int> shades;
    // Sampling every fourth pixel in both directions is enough to meet each face.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb c = image.pixel(x, y);
            if (c != Background && isGrey(c))
                shades.insert(qRed(c) / 24);
        }
    QVERIFY2(shades.size() >= 3, qPrintable(QString::number(shades.size())));
    // The set is sorted, so its first element is the darkest bucket; 0 would mean a red value
    // below 24.
    QVERIFY(*shades.begin() > 0); // nothing black
    saveOnFailure(image, "generated-normals");
}

void TestZorbWidget::missingFileShowsBackground()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    // The import failure is logged as a debug message starting with this prefix; ignoring it keeps
    // it out of the test log.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^ERROR::ASSIMP::")));
    // A missing file still counts as loaded: the model exists with no meshes and only the
    // background is drawn.
    QVERIFY(m_view->loadModel(path("missing.obj")));
    QVERIFY(m_view->model());
    QVERIFY(m_view->model()->meshes().empty());
    const QImage image = grab();
    QCOMPARE(image.pixel(image.width() / 2, image.height() / 2), Background);
}

void TestZorbWidget::emptyPathKeepsModel()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    QVERIFY(m_view->loadModel(path("sphere.obj")));
    const Model *before = m_view->model();
    // An empty path is refused and the previous model stays, down to the same pointer.
    QVERIFY(!m_view->loadModel(QString()));
    QCOMPARE(m_view->model(), before);
}

void TestZorbWidget::eventsDuringLoading()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    // The notice is painted by processing events; a second load arriving then is refused.
    int nested = -1;
    QString notice;
    bool noticeVisible = false;
    QColor noticeColor;
    // The style must reach the notice label; the colour is read back from the label's Disabled
    // WindowText role.
    m_view->setLoadingTextStyle(QFont(QStringLiteral("Noto Sans"), 21), QColor(1, 2, 3));
    // A zero timer fires only when the event loop runs, which happens inside loadModel while it
    // paints the notice; from there the label is inspected and a second load tried.
    QTimer::singleShot(0, m_view.get(), [&] {
        auto *label = m_view->findChild<QLabel *>();
        notice = label->text();
        noticeVisible = label->isVisible();
        noticeColor = label->palette().color(QPalette::Disabled, QPalette::WindowText);
        nested = m_view->loadModel(path("cube.obj")) ? 1 : 0;
    });
    QVERIFY(m_view->loadModel(path("sphere.obj")));
    // 0 means the nested cube load was refused.
    QCOMPARE(nested, 0);
    QCOMPARE(notice, QStringLiteral("模型正在加载中..."));
    QVERIFY(noticeVisible);
    QCOMPARE(noticeColor, QColor(1, 2, 3));
    // After loading, the notice is hidden and its text cleared.
    QVERIFY(!m_view->findChild<QLabel *>()->isVisible());
    QVERIFY(m_view->findChild<QLabel *>()->text().isEmpty());
    // The outer sphere load completed with its single mesh; the refused cube did not replace it.
    QCOMPARE(m_view->model()->meshes().size(), size_t(1));

    // The view may even be closed and deleted meanwhile.
    auto *doomed = new ZorbWidget;
    doomed->resize(200, 150);
    doomed->show();
    QVERIFY(QTest::qWaitForWindowExposed(doomed));
    QTRY_VERIFY(doomed->isGlReady());
    QTimer::singleShot(0, this, [doomed] { delete doomed; });
    // Deleted from inside its own load, the view reports that loading failed.
    QVERIFY(!doomed->loadModel(path("sphere.obj")));
}

void TestZorbWidget::movedToAnotherWindow()
{
    // Moving the view to another top-level window replaces its OpenGL context.
    QWidget first, second;
    first.resize(320, 240);
    second.resize(320, 240);
    auto *view = new ZorbWidget(&first);
    view->resize(320, 240);
    view->setBackgroundColor(QColor(Background));
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QTRY_VERIFY(view->isGlReady());
    QVERIFY(view->loadModel(path("sphere.obj")));
    view->setInteractionMode(ZorbWidget::InteractionMode::Still);
    bool lostContext = false;
    // Connected before reparenting, since context() afterwards returns the new context.
    connect(view->context(), &QOpenGLContext::aboutToBeDestroyed, this,
            [&] { lostContext = true; });

    // Moving into another top-level window destroys the old context, so the view must rebuild its
    // GL resources and keep the model.
    view->setParent(&second);
    view->show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // The context can be null until the new window has initialised the view.
    QTRY_VERIFY(view->context() && view->isGlReady());
    QVERIFY(lostContext);
    const QImage image = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    QVERIFY(view->model());
    QVERIFY(isGrey(image.pixel(image.width() / 2, image.height() / 2)));
    QCOMPARE(image.pixel(3, 3), Background);
    saveOnFailure(image, "moved");
}

void TestZorbWidget::viewsShareModelData()
{
    // Views of one window import a file once and draw the same GPU data; each still draws
    // with its own program, and the data outlives the view that imported it.
    QWidget window, other;
    // 640 pixels hold two 320-wide views side by side in one window.
    window.resize(640, 240);
    other.resize(320, 240);
    auto makeView = [](QWidget *parent, int x) {
        auto *view = new ZorbWidget(parent);
        view->setGeometry(x, 0, 320, 240);
        view->setBackgroundColor(QColor(Background));
        return view;
    };
    ZorbWidget *first = makeView(&window, 0);
    ZorbWidget *second = makeView(&window, 320);
    ZorbWidget *elsewhere = makeView(&other, 0);
    window.show();
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTRY_VERIFY(first->isGlReady() && second->isGlReady() && elsewhere->isGlReady());
    QVERIFY(first->loadModel(path("sphere.obj")));
    QVERIFY(second->loadModel(path("sphere.obj")));
    QVERIFY(elsewhere->loadModel(path("sphere.obj")));
    // Only the two views in the same window are required to share data.
    QVERIFY(first->model()->sharesDataWith(*second->model()));
    QCOMPARE(second->model()->meshes().size(), size_t(1));

    // True when the centre is a grey brighter than 60 and the corner keeps the clear colour.
    auto drawsSphere = [this](ZorbWidget *view, const char *name) {
        view->setInteractionMode(ZorbWidget::InteractionMode::Still);
        const QImage image = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
        const bool ok = isGrey(centre) && qRed(centre) > 60 && image.pixel(3, 3) == Background;
        if (!ok)
            saveOnFailure(image, name);
        return ok;
    };
    QVERIFY(drawsSphere(first, "shared-first"));
    QVERIFY(drawsSphere(second, "shared-second"));
    QVERIFY(drawsSphere(elsewhere, "shared-elsewhere"));

    // The view that imported the file goes away; the data must remain usable by the other view.
    delete first;
    QVERIFY(drawsSphere(second, "shared-survivor"));

    // A file changed on disk is imported afresh, not taken from the earlier import.
    QTest::qWait(1100); // a new modification time even on coarse file systems
    // sphere.obj now holds the box, under the same path as before.
    QVERIFY(fixtures::writeObj(path("sphere.obj"), fixtures::box(QVector3D(1, 1, 1)), false));
    ZorbWidget *third = makeView(&window, 0);
    third->show();
    QTRY_VERIFY(third->isGlReady());
    QVERIFY(third->loadModel(path("sphere.obj")));
    QVERIFY(!third->model()->sharesDataWith(*second->model()));
    // 36 indices are the 12 triangles of the box; the earlier import still holds the sphere with
    // more.
    QCOMPARE(third->model()->meshes().front()->indexCount(), 36);
    QVERIFY(second->model()->meshes().front()->indexCount() > 36);
    // Leave the fixture as the other cases expect it.
    QVERIFY(fixtures::writeObj(path("sphere.obj"),
                               fixtures::sphere(32, 16, 3.0f, QVector3D(5, 5, 5)), true));
}

void TestZorbWidget::shownAgainDrawsBeforeTurning()
{
    // A page shown again presents its model as it was left before the rotation goes on.
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    QVERIFY(m_view->loadModel(path("sphere.obj")));
    // After a load the camera first holds its rotation steps, then the rotation timer drives it.
    QTRY_VERIFY(!m_view->camera()->isHoldingSteps());
    QVERIFY(m_view->camera()->isRotationTimerActive());
    m_view->hide();
    m_view->show();
    // Showing the view again makes the camera hold its steps once more.
    QVERIFY(m_view->camera()->isHoldingSteps());
    const QVector3D left = m_view->cameraPosition();
    // frameSwapped marks the first frame presented after showing again.
    QSignalSpy swapped(m_view.get(), &QOpenGLWidget::frameSwapped);
    QVERIFY(swapped.wait(2000));
    QVERIFY(!m_view->camera()->isHoldingSteps());
    // That frame shows the camera as it was left; within a second the rotation then moves it.
    QCOMPARE(m_view->cameraPosition(), left);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->cameraPosition() != left, 1000);
}

void TestZorbWidget::unloadShowsBackground()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    // The camera is placed at (0, 0, 5), and the default rotation step of 0.5 about x applies.
    QVERIFY(m_view->loadModel(path("sphere.obj"), QVector3D(0, 0, 5), false));
    QCOMPARE(m_view->cameraPosition(), QVector3D(0, 0, 5));
    QCOMPARE(m_view->camera()->rotationStep(), QVector3D(0.5f, 0, 0));
    QVERIFY(m_view->camera()->autoRotate());
    m_view->unloadModel();
    QVERIFY(!m_view->model());
    // Unloading returns the camera to (0, 0, 3) and leaves only the background.
    QCOMPARE(m_view->cameraPosition(), QVector3D(0, 0, 3));
    const QImage image = grab();
    QCOMPARE(image.pixel(image.width() / 2, image.height() / 2), Background);
}

void TestZorbWidget::resizeFollowsProjection()
{
    // Resized before the first show, so the first resizeGL sees 800x600.
    m_view->resize(800, 600);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Polled because the projection changes only once the view handles the resize.
    QTRY_COMPARE(m_view->projection(), ZorbWidget::projectionFor(800, 600));
    m_view->resize(400, 800);
    QTRY_COMPARE(m_view->projection(), ZorbWidget::projectionFor(400, 800));
}

void TestZorbWidget::mouseDrag()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    QVERIFY(m_view->loadModel(path("sphere.obj")));
    Camera *camera = m_view->camera();
    QVERIFY(camera->autoRotate());

    // A press pauses automatic rotation without scheduling its resume.
    sendMouse(m_view.get(), QEvent::MouseButtonPress, QPointF(100, 100));
    QVERIFY(camera->isPaused());
    QVERIFY(!camera->isResumePending());
    const QVector3D start = camera->position();
    // The first 2-pixel move leaves the camera where it was.
    sendMouse(m_view.get(), QEvent::MouseMove, QPointF(102, 100));
    QCOMPARE(camera->position(), start);
    sendMouse(m_view.get(), QEvent::MouseMove, QPointF(104, 100));
    // After the second move, 4 pixels right of the press, the camera has turned 4 degrees.
    QVERIFY2(qAbs(angleBetween(camera->position(), start) - 4.0f) < 0.01f,
             qPrintable(QString::number(angleBetween(camera->position(), start))));
    // While turning by itself, each move rotates by its own step alone.
    QCOMPARE(m_view->dragRotation(), QQuaternion());
    sendMouse(m_view.get(), QEvent::MouseButtonRelease, QPointF(104, 100));
    // The release schedules the resume after 3000 ms.
    QVERIFY(camera->isResumePending());
    QCOMPARE(camera->resumeDelay(), 3000);
    // Automatic rotation resumes with the last drag movement as its step...
    QVERIFY((camera->rotationStep() - QQuaternion::fromAxisAndAngle(0, -1, 0, 4).toEulerAngles())
                .length() < 1e-4f);
    // ...and a plain click keeps whatever step it had.
    sendMouse(m_view.get(), QEvent::MouseButtonPress, QPointF(50, 50));
    sendMouse(m_view.get(), QEvent::MouseButtonRelease, QPointF(50, 50));
    QVERIFY((camera->rotationStep() - QQuaternion::fromAxisAndAngle(0, -1, 0, 4).toEulerAngles())
                .length() < 1e-4f);

    // Moves without a button are ignored.
    const QVector3D after = camera->position();
    sendMouse(m_view.get(), QEvent::MouseMove, QPointF(150, 150));
    QCOMPARE(camera->position(), after);

    // Standing still, drags accumulate into the drag rotation.
    m_view->setInteractionMode(ZorbWidget::InteractionMode::Still);
    sendMouse(m_view.get(), QEvent::MouseButtonPress, QPointF(100, 100));
    sendMouse(m_view.get(), QEvent::MouseMove, QPointF(110, 100));
    sendMouse(m_view.get(), QEvent::MouseMove, QPointF(120, 100));
    QVector3D axis;
    float angle = 0;
    m_view->dragRotation().getAxisAndAngle(&axis, &angle);
    // Two 10-pixel moves add up to a 20-degree drag rotation.
    QVERIFY(qAbs(angle - 20.0f) < 0.01f);
    sendMouse(m_view.get(), QEvent::MouseButtonRelease, QPointF(120, 100));
    // Asked to stand still again, it forgets what was dragged so far.
    m_view->setInteractionMode(ZorbWidget::InteractionMode::Still);
    QCOMPARE(m_view->dragRotation(), QQuaternion());
}

void TestZorbWidget::shortcutKeys()
{
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_VERIFY(m_view->isGlReady());
    QSignalSpy operated(m_view.get(), &ZorbWidget::shortcutKeyOperated);
    // W moves the camera from z = 3 to 2.94 and is reported once with its key code.
    QTest::keyClick(m_view.get(), Qt::Key_W);
    QCOMPARE(operated.count(), 1);
    QCOMPARE(operated.first().at(0).toInt(), int(Qt::Key_W));
    QVERIFY(qAbs(m_view->cameraPosition().z() - 2.94f) < 1e-5f);
    // With Control held, W is not reported.
    QTest::keyClick(m_view.get(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(operated.count(), 1);
    m_view->zoomOut();
    m_view->rotateAroundX();
    // Each call replaces the step instead of adding to it: x gives (0.5, 0, 0), then y gives (0,
    // 0.5, 0).
    QCOMPARE(m_view->camera()->rotationStep(), QVector3D(0.5f, 0, 0));
    m_view->rotateAroundY();
    QCOMPARE(m_view->camera()->rotationStep(), QVector3D(0, 0.5f, 0));
}

void TestZorbWidget::interactionModes()
{
    using Mode = ZorbWidget::InteractionMode;
    // A new view starts interactive: mouse tracking and automatic rotation follow the mode each
    // time it is set.
    QCOMPARE(m_view->interactionMode(), Mode::Interactive);
    m_view->setInteractionMode(Mode::Still);
    QCOMPARE(m_view->interactionMode(), Mode::Still);
    QVERIFY(!m_view->hasMouseTracking());
    QVERIFY(!m_view->camera()->autoRotate());
    m_view->setInteractionMode(Mode::Interactive);
    QCOMPARE(m_view->interactionMode(), Mode::Interactive);
    QVERIFY(m_view->hasMouseTracking());
    QVERIFY(m_view->camera()->autoRotate());
    m_view->setInteractionMode(Mode::Still);
    QVERIFY(!m_view->hasMouseTracking());
    QVERIFY(!m_view->camera()->autoRotate());
}

// QTEST_MAIN creates the QApplication the widgets need before running the slots.
QTEST_MAIN(TestZorbWidget)
#include "tst_zorbwidget.moc"
