/*
 * Shows a model in an OpenGL view with an optional full-view background picture, a turning camera
 * and a loading notice. GL objects are made in initializeGL and freed by releaseGl, either in the
 * destructor or when the context is about to go. Until initializeGL has built both shader
 * programs, loads and uploads are refused and paintGL only clears. Several scenes share the one
 * view: the shown scene's state lives in the member fields, the others wait in m_scenes, and
 * showScene swaps them by moving model and texture ownership. Prepared model data becomes GL
 * objects a slice at a time from zero-timer callbacks, the shown scene first, and modelReady
 * reports each result.
 */
#include "view3d/zorbwidget.h"

#include "view3d/model.h"
#include "view3d/modeldata.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLTexture>
#include <QPixmap>
#include <QPointer>
#include <QSurfaceFormat>
#include <QTimer>
#include <QVector2D>

namespace {
// Corners of a full-view quad in clip space, three floats each with z = 1, in triangle-strip
// order: bottom-left, bottom-right, top-left, top-right.
const float BackgroundVertices[12] = {-1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1};
// Picture rows run top-down, so the top of the picture goes to the top of the view.
const float BackgroundTextureCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
} // namespace

ZorbWidget::ZorbWidget(QWidget *parent)
    : QOpenGLWidget(parent), m_camera(this), m_loadingFont(QStringLiteral("微软雅黑"), 15)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // Ten samples smooth the model's edges on screen, unless the application chose a count
    // of its own in the default format (a picture drawn once may rather have its speed).
    if (format.samples() < 0)
        format.setSamples(10);
    setFormat(format);

    // A cleared drag rotation makes the next mouse drag start again from no turn.
    connect(&m_camera, &Camera::clearMouseRotation, this,
            [this] { m_dragRotation = QQuaternion(); });
    connect(&m_camera, &Camera::shortcutKeyOperated, this, &ZorbWidget::shortcutKeyOperated);
    connect(this, &QOpenGLWidget::frameSwapped, &m_camera, &Camera::framePresented);

    // Strong focus lets the view receive the key events that event() hands to the camera.
    setFocusPolicy(Qt::StrongFocus);

    // The notice is a child label over the GL picture, with a transparent background and hidden
    // until a load begins.
    m_loadingLabel = new QLabel(this);
    m_loadingLabel->setMinimumHeight(40);
    m_loadingLabel->setStyleSheet(QStringLiteral("background:transparent;"));
    applyLoadingStyle();
    m_loadingLabel->hide();
}

ZorbWidget::~ZorbWidget()
{
    // The base class destroys the context after this object's members are gone; the
    // clean-up connection must not run then.
    if (QOpenGLContext *ctx = context())
        disconnect(ctx, &QOpenGLContext::aboutToBeDestroyed, this, nullptr);
    // GL objects exist only after initializeGL, and they must be deleted while their context is
    // current.
    if (m_initialized) {
        makeCurrent();
        releaseGl();
        doneCurrent();
    }
}

// Must run with the context current. It frees every GL object the view holds, including those of
// stashed scenes, and clears m_glReady and m_initialized so that painting, loading and uploads
// stop until initializeGL runs on a new context.
void ZorbWidget::releaseGl()
{
    delete m_model;
    m_model = nullptr;
    // Scenes not shown keep their model paths and come back when shown; uploads keep their
    // data and start again on the next context.
    for (auto &entry : m_scenes)
        releaseScene(entry.second);
    for (auto &entry : m_uploads)
        entry.second.upload.reset();
    // Each program is unbound and stripped of its shaders before the unique pointers below delete
    // it.
    for (auto *program : {m_modelProgram.get(), m_backgroundProgram.get()})
        if (program) {
            program->release();
            program->removeAllShaders();
        }
    m_modelProgram.reset();
    m_backgroundProgram.reset();
    if (m_backgroundTexture) {
        m_backgroundTexture->destroy();
        delete m_backgroundTexture;
        m_backgroundTexture = nullptr;
    }
    m_backgroundVao.destroy();
    m_backgroundBuffer.destroy();
    m_glReady = false;
    m_initialized = false;
}

// Maps the context's GL version to the GLSL number in the shader file names, e.g. 2.0 gives 110,
// 2.1 gives 120, 3.2 gives 130 and 4.5 gives 330. Below 2 it gives 0, which means no shaders and
// no drawing.
int ZorbWidget::shaderVersionFor(int major, int minor)
{
    if (major < 2)
        return 0;
    if (major == 2)
        return minor == 0 ? 110 : 120;
    if (major == 3 && minor <= 2)
        return 130;
    return 330;
}

// The vertical angle in degrees: 800×600 gives 45, while 600×800 or a square 600×600 gives 65.
float ZorbWidget::fieldOfViewFor(int width, int height)
{
    return width > height ? 45.0f : 65.0f;
}

QMatrix4x4 ZorbWidget::projectionFor(int width, int height)
{
    QMatrix4x4 projection;
    // A zero-height view (a collapsed layout) must not divide by zero.
    const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
    projection.perspective(fieldOfViewFor(width, height), aspect, 0.1f, 100.0f);
    return projection;
}

// Loads the vertex and fragment sources named by program name and shader version, e.g.
// ":/shader/model-330.vert". The && chain stops at the first failing step, and the log of that
// step is printed. On success the program is left bound, which setUpBackgroundQuad and the
// projection uniform in initializeGL rely on.
bool ZorbWidget::buildProgram(QOpenGLShaderProgram &program, const QString &name)
{
    const QString base = QStringLiteral(":/shader/%1-%2").arg(name).arg(m_shaderVersion);
    const bool ok =
        program.addShaderFromSourceFile(QOpenGLShader::Vertex, base + QLatin1String(".vert")) &&
        program.addShaderFromSourceFile(QOpenGLShader::Fragment, base + QLatin1String(".frag")) &&
        program.link();
    if (!ok) {
        qWarning().noquote() << "Shader program" << base << "failed:" << program.log();
        return false;
    }
    program.bind();
    return true;
}

// Expects the background program to be bound. The buffer holds 48 bytes of positions followed by
// 32 bytes of texture coordinates (strides 12 and 8). While the vertex array object is bound, this
// attribute set-up is recorded in it, so drawBackground need not repeat it. The sampler reads
// texture unit 0.
void ZorbWidget::setUpBackgroundQuad()
{
    if (!m_backgroundVao.isCreated())
        m_backgroundVao.create();
    m_backgroundVao.bind();
    m_backgroundBuffer.create();
    m_backgroundBuffer.bind();
    m_backgroundBuffer.allocate(int(sizeof BackgroundVertices + sizeof BackgroundTextureCoords));
    m_backgroundBuffer.write(0, BackgroundVertices, int(sizeof BackgroundVertices));
    m_backgroundBuffer.write(int(sizeof BackgroundVertices), BackgroundTextureCoords,
                             int(sizeof BackgroundTextureCoords));
    m_backgroundProgram->setAttributeBuffer("backgroundVertices", GL_FLOAT, 0, 3, 12);
    m_backgroundProgram->enableAttributeArray("backgroundVertices");
    m_backgroundProgram->setAttributeBuffer("backgroundTextureCoords", GL_FLOAT,
                                            int(sizeof BackgroundVertices), 2, 8);
    m_backgroundProgram->enableAttributeArray("backgroundTextureCoords");
    m_backgroundProgram->setUniformValue("backgroundTexture", 0);
    m_backgroundBuffer.release();
    m_backgroundProgram->release();
    m_backgroundVao.release();
}

// Runs for each new context, so it must rebuild everything releaseGl freed. Qt::UniqueConnection
// keeps a repeated call on the same context from connecting the clean-up twice.
void ZorbWidget::initializeGL()
{
    initializeOpenGLFunctions();
    QOpenGLContext *ctx = context();
    // The context is destroyed when the widget moves to another window; GL objects must go
    // with it while it is still current.
    connect(
        ctx, &QOpenGLContext::aboutToBeDestroyed, this,
        [this] {
            makeCurrent();
            releaseGl();
            doneCurrent();
        },
        Qt::UniqueConnection);

    // The first frame shows the background colour even before any drawing is possible.
    glClearColor(m_backgroundColor.redF(), m_backgroundColor.greenF(), m_backgroundColor.blueF(),
                 m_backgroundColor.alphaF());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const QSurfaceFormat format = ctx->format();
    // Fixed-function texturing does not exist in a core profile; enabling it there is an error.
    if (format.profile() != QSurfaceFormat::CoreProfile)
        glEnable(GL_TEXTURE_2D);

    m_majorVersion = format.majorVersion();
    m_minorVersion = format.minorVersion();
    setWindowTitle(QStringLiteral("%1-OpenGL Version:%2.%3")
                       .arg(qAppName())
                       .arg(m_majorVersion)
                       .arg(m_minorVersion));

    // The texture does not depend on the shaders, so it is made whatever the GL version.
    createBackgroundTexture();

    m_shaderVersion = shaderVersionFor(m_majorVersion, m_minorVersion);
    // A shader version of 0 builds no programs, so m_glReady stays false and paintGL only clears.
    if (m_shaderVersion) {
        m_backgroundProgram.reset(new QOpenGLShaderProgram);
        m_modelProgram.reset(new QOpenGLShaderProgram);
        const bool background = buildProgram(*m_backgroundProgram, QStringLiteral("background"));
        if (background)
            setUpBackgroundQuad();
        const bool model = buildProgram(*m_modelProgram, QStringLiteral("model"));
        // A driver that rejects our shaders cannot draw models either; treating it as ready
        // would only draw nothing, silently.
        m_glReady = background && model;
        // The model program is still bound from buildProgram, so the uniform lands in it; resizeGL
        // sets the projection again for every new size.
        if (m_glReady)
            m_modelProgram->setUniformValue("projection", m_projection);
    }
    m_initialized = true;
    // A view moved to another window lost its context and its model with it; the camera
    // kept its place, so the model simply comes back.
    if (m_glReady && !m_modelPath.isEmpty() && !m_model && !m_uploads.count(m_currentScene))
        m_model = Model::createShared(m_modelPath, ctx, m_modelProgram.get());
    // Uploads kept by releaseGl have lost their partial GL work and start again from their data.
    scheduleUpload();
}

void ZorbWidget::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    m_projection = projectionFor(w, h);
    // A visible notice is centred again for the new size.
    if (!m_loadingLabel->isHidden())
        showLoadingNotice(true);
    if (m_glReady) {
        m_modelProgram->bind();
        m_modelProgram->setUniformValue("projection", m_projection);
        m_modelProgram->release();
    }
}

// The background vertex array object is bound through Binder and released when the method ends. If
// it cannot be created on this context, isCreated stays false and the attributes are described on
// every draw instead.
void ZorbWidget::drawBackground()
{
    m_backgroundProgram->bind();
    if (!m_backgroundVao.isCreated())
        m_backgroundVao.create();
    QOpenGLVertexArrayObject::Binder binder(&m_backgroundVao);
    const bool vao = m_backgroundVao.isCreated();
    if (!vao) {
        // No vertex array objects on this context: describe the quad every time.
        m_backgroundBuffer.bind();
        m_backgroundProgram->setAttributeBuffer("backgroundVertices", GL_FLOAT, 0, 3, 12);
        m_backgroundProgram->enableAttributeArray("backgroundVertices");
        m_backgroundProgram->setAttributeBuffer("backgroundTextureCoords", GL_FLOAT,
                                                int(sizeof BackgroundVertices), 2, 8);
        m_backgroundProgram->enableAttributeArray("backgroundTextureCoords");
    }
    // Unit 0 matches the sampler value set in setUpBackgroundQuad.
    m_backgroundTexture->bind(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (!vao)
        m_backgroundBuffer.release();
    m_backgroundProgram->release();
}

// The view is cleared on every frame, so it shows the background colour while nothing else can be
// drawn.
void ZorbWidget::paintGL()
{
    glClearColor(m_backgroundColor.redF(), m_backgroundColor.greenF(), m_backgroundColor.blueF(),
                 m_backgroundColor.alphaF());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_initialized || !m_glReady)
        return;
    // The background is drawn with depth testing off, which leaves the depth buffer unwritten, so
    // the quad never hides the model drawn after it.
    if (m_backgroundTexture)
        drawBackground();
    if (m_model) {
        m_modelProgram->bind();
        glEnable(GL_DEPTH_TEST);
        // The view matrix follows the camera on each frame; the projection only changes in
        // resizeGL.
        m_modelProgram->setUniformValue("view", m_camera.viewMatrix());
        m_model->draw(m_camera.position());
        glDisable(GL_DEPTH_TEST);
        m_modelProgram->release();
    }
}

void ZorbWidget::applyLoadingStyle()
{
    m_loadingLabel->setFont(m_loadingFont);
    QPalette palette = m_loadingLabel->palette();
    // The All colour group keeps the text colour the same whether the window is active or not.
    palette.setBrush(QPalette::All, QPalette::WindowText, m_loadingColor);
    m_loadingLabel->setPalette(palette);
}

// Clears the drag turn and camera state, looks from eye with (0, 1, 0) as up, and sets the default
// spin of 0.5 about Y.
void ZorbWidget::resetView(const QVector3D &eye)
{
    m_dragRotation = QQuaternion();
    m_camera.reset();
    m_camera.setLookAt(eye, QVector3D(0, 1, 0));
    m_camera.setRotationStep(0, 0.5f, 0);
}

bool ZorbWidget::loadModel(const QString &path, const QVector3D &eye, bool rotateAroundY)
{
    // A load already waiting in processEvents below blocks a second one through m_loading.
    if (path.isEmpty() || !m_initialized || !m_glReady || m_loading)
        return false;

    applyLoadingStyle();
    m_loadingLabel->setText(QStringLiteral("模型正在加载中..."));
    m_loadingLabel->adjustSize();
    m_loadingLabel->move((width() - m_loadingLabel->frameGeometry().width()) / 2,
                         (height() - m_loadingLabel->frameGeometry().height()) / 2);
    m_loadingLabel->show();
    // Loading blocks the GUI thread; let the notice paint first. Events handled here may
    // start another load or delete this view: both are guarded.
    m_loading = true;
    QPointer<ZorbWidget> alive(this);
    QCoreApplication::processEvents();
    if (!alive)
        return false;
    m_loading = false;
    // Events handled during processEvents may have destroyed the context, which runs releaseGl, so
    // readiness is checked again.
    if (!m_initialized || !m_glReady) {
        m_loadingLabel->hide();
        m_loadingLabel->clear();
        return false;
    }

    makeCurrent();
    // A pending upload for this scene is dropped so it cannot later replace the model loaded here.
    m_uploads.erase(m_currentScene);
    m_sceneLoading = false;
    delete m_model;
    m_model = nullptr;
    resetView(eye);
    m_model = Model::createShared(path, context(), m_modelProgram.get());
    m_modelPath = path;

    m_loadingLabel->hide();
    m_loadingLabel->clear();
    doneCurrent();

    // This overrides the default Y spin from resetView when the model should turn about X.
    if (rotateAroundY)
        m_camera.setRotationStep(0, 0.5f, 0);
    else
        m_camera.setRotationStep(0.5f, 0, 0);
    m_camera.setAutoRotate(true);

    // Activation and focus let keyboard shortcuts reach the camera at once.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    update();
    return true;
}

bool ZorbWidget::loadModel(const QString &path)
{
    // Loads from eye (0, 0, 3) and turns the model about Y.
    return loadModel(path, QVector3D(0, 0, 3), true);
}

void ZorbWidget::unloadModel()
{
    if (!m_initialized || !m_glReady)
        return;
    makeCurrent();
    m_uploads.erase(m_currentScene);
    // The scene's upload was just dropped, so its loading notice is taken down with it.
    if (m_sceneLoading) {
        m_sceneLoading = false;
        showLoadingNotice(false);
    }
    delete m_model;
    m_model = nullptr;
    m_modelPath.clear();
    resetView(QVector3D(0, 0, 3));
    doneCurrent();
    update();
}

void ZorbWidget::setBackgroundColor(const QColor &color)
{
    // The colour applies from the next paint; no repaint is requested here.
    m_backgroundColor = color;
}

// Needs the context current. Only the pointer to the pixmap is stored (in setBackgroundImage), so
// the pixmap must outlive every call that builds a texture from it.
void ZorbWidget::createBackgroundTexture()
{
    if (m_backgroundTexture) {
        m_backgroundTexture->destroy();
        delete m_backgroundTexture;
        m_backgroundTexture = nullptr;
    }
    if (!m_backgroundPixmap || m_backgroundPixmap->isNull())
        return;
    m_backgroundTexture =
        new QOpenGLTexture(m_backgroundPixmap->toImage(), QOpenGLTexture::GenerateMipMaps);
    m_backgroundTexture->setMinificationFilter(QOpenGLTexture::Nearest);
    m_backgroundTexture->setMagnificationFilter(QOpenGLTexture::Linear);
    m_backgroundTexture->setWrapMode(QOpenGLTexture::Repeat);
    ++m_backgroundTextureCount;
}

void ZorbWidget::setBackgroundImage(const QString &path, const QPixmap *pixmap)
{
    // The same path and the same pixmap object change nothing.
    if (path == m_backgroundPath && pixmap == m_backgroundPixmap)
        return;
    m_backgroundPath = path;
    m_backgroundPixmap = pixmap;
    // Before GL is ready only the settings are kept; initializeGL or showScene builds the texture
    // later.
    if (!m_initialized || !m_glReady)
        return;
    makeCurrent();
    createBackgroundTexture();
    doneCurrent();
    // Only a newly built texture asks for a repaint; removing the picture shows on the next paint.
    if (m_backgroundTexture)
        update();
}

void ZorbWidget::setLoadingTextStyle(const QFont &font, const QColor &color)
{
    // Stored only; the style is applied whenever the notice is next shown.
    m_loadingFont = font;
    m_loadingColor = color;
}

void ZorbWidget::applyInteractionMode()
{
    // The view tracks the mouse only in Interactive mode.
    setAttribute(Qt::WA_MouseTracking, m_mode == InteractionMode::Interactive);
}

void ZorbWidget::setInteractionMode(InteractionMode mode)
{
    m_mode = mode;
    applyInteractionMode();
    switch (mode) {
    case InteractionMode::Interactive:
        m_camera.setAutoRotate(true);
        break;
    // Still mode stops the spin and drops any drag turn, and then repaints at once.
    case InteractionMode::Still:
        m_camera.setAutoRotate(false);
        m_dragRotation = QQuaternion();
        update();
        break;
    }
}

void ZorbWidget::zoomIn()
{
    m_camera.zoomIn();
}

void ZorbWidget::zoomOut()
{
    m_camera.zoomOut();
}

void ZorbWidget::rotateAroundX()
{
    m_camera.rotateAroundX();
}

void ZorbWidget::rotateAroundY()
{
    m_camera.rotateAroundY();
}

QVector3D ZorbWidget::cameraPosition() const
{
    return m_camera.position();
}

bool ZorbWidget::event(QEvent *event)
{
    // A page shown again first presents the model as it was left.
    if (event->type() == QEvent::Show)
        m_camera.holdStepsUntilFrame();
    // Every event, not only key events, passes through the camera before the base class handles
    // it.
    m_camera.handleKeyEvent(event);
    return QOpenGLWidget::event(event);
}

void ZorbWidget::mousePressEvent(QMouseEvent *event)
{
    activateWindow();
    m_camera.pause(false);
    m_pressed = true;
    // The press position is the origin of the first drag step.
    m_lastMousePos = event->localPos();
}

void ZorbWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    // Automatic turning resumes only after the camera's default delay from the release.
    m_camera.resumeAfter(Camera::DefaultResumeDelay);
}

void ZorbWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed)
        return;
    const QPointF position = event->localPos();
    // The move since the last step becomes a rotation through Camera::dragStep.
    const auto step = Camera::dragStep(QVector2D(position - m_lastMousePos));
    // When dragStep gives no step, the last position is kept, so small moves add up until they
    // make one.
    if (!step)
        return;
    // The new step multiplies on the left, so it is applied after the turn accumulated so far.
    m_dragRotation = *step * m_dragRotation;
    m_camera.applyDragRotation(m_dragRotation);
    update();
    m_lastMousePos = position;
}

void ZorbWidget::showLoadingNotice(bool shown)
{
    if (!shown) {
        m_loadingLabel->hide();
        m_loadingLabel->clear();
        return;
    }
    applyLoadingStyle();
    m_loadingLabel->setText(QStringLiteral("模型正在加载中..."));
    m_loadingLabel->adjustSize();
    m_loadingLabel->move((width() - m_loadingLabel->frameGeometry().width()) / 2,
                         (height() - m_loadingLabel->frameGeometry().height()) / 2);
    m_loadingLabel->show();
    // raise keeps the notice above any other child widget.
    m_loadingLabel->raise();
}

// Ids come from a counter and are not reused by this object. The new scene waits in m_scenes with
// no model, the default notice style, eye (0, 0, 3) and a Y spin of 0.5.
int ZorbWidget::addScene()
{
    const int id = m_nextScene++;
    Scene scene;
    scene.loadingFont = QFont(QStringLiteral("微软雅黑"), 15);
    scene.loadingColor = QColor(80, 231, 231, 255);
    scene.camera.eye = QVector3D(0, 0, 3);
    scene.camera.rotationStep = QVector3D(0, 0.5f, 0);
    m_scenes.emplace(id, std::move(scene));
    return id;
}

// Needs the context current whenever the scene holds a model or texture.
void ZorbWidget::releaseScene(Scene &scene)
{
    delete scene.model;
    scene.model = nullptr;
    if (scene.backgroundTexture) {
        scene.backgroundTexture->destroy();
        delete scene.backgroundTexture;
        scene.backgroundTexture = nullptr;
    }
}

void ZorbWidget::removeScene(int id)
{
    auto it = m_scenes.find(id);
    // The shown scene is not in m_scenes, so asking to remove it does nothing.
    if (it == m_scenes.end())
        return;
    // The context is made current only when there are GL objects to free.
    const bool current =
        m_initialized && (it->second.model || it->second.backgroundTexture || m_uploads.count(id));
    if (current)
        makeCurrent();
    releaseScene(it->second);
    m_scenes.erase(it);
    m_uploads.erase(id);
    if (current)
        doneCurrent();
}

// Ownership of the model and the background texture moves into the returned Scene; the member
// pointers are nulled so neither object is freed twice.
ZorbWidget::Scene ZorbWidget::stashScene()
{
    Scene scene;
    scene.camera = m_camera.state();
    scene.dragRotation = m_dragRotation;
    scene.mode = m_mode;
    scene.model = m_model;
    m_model = nullptr;
    scene.modelPath = m_modelPath;
    scene.backgroundColor = m_backgroundColor;
    scene.backgroundPath = m_backgroundPath;
    scene.backgroundPixmap = m_backgroundPixmap;
    scene.backgroundTexture = m_backgroundTexture;
    m_backgroundTexture = nullptr;
    scene.loadingFont = m_loadingFont;
    scene.loadingColor = m_loadingColor;
    scene.loading = m_sceneLoading;
    return scene;
}

// Takes ownership back out of scene and nulls its pointers, so releasing that scene later frees
// nothing that is now shown.
void ZorbWidget::unstashScene(Scene &scene)
{
    m_camera.setState(scene.camera);
    m_dragRotation = scene.dragRotation;
    m_mode = scene.mode;
    applyInteractionMode();
    m_model = scene.model;
    scene.model = nullptr;
    m_modelPath = scene.modelPath;
    m_backgroundColor = scene.backgroundColor;
    m_backgroundPath = scene.backgroundPath;
    m_backgroundPixmap = scene.backgroundPixmap;
    m_backgroundTexture = scene.backgroundTexture;
    scene.backgroundTexture = nullptr;
    m_loadingFont = scene.loadingFont;
    m_loadingColor = scene.loadingColor;
    m_sceneLoading = scene.loading;
}

void ZorbWidget::showScene(int id)
{
    auto it = m_scenes.find(id);
    if (id == m_currentScene || it == m_scenes.end())
        return;
    // The next scene is moved out and erased first; the shown scene is then stored under its own
    // id.
    Scene next = std::move(it->second);
    m_scenes.erase(it);
    m_scenes.emplace(m_currentScene, stashScene());
    m_currentScene = id;
    unstashScene(next);
    showLoadingNotice(m_sceneLoading);
    if (m_initialized && m_glReady) {
        // A texture is needed when a picture is set but its texture went with an earlier context.
        const bool needsTexture = m_backgroundPixmap && !m_backgroundTexture;
        // A scene whose model went with an earlier context gets it back.
        const bool needsModel =
            !m_model && !m_modelPath.isEmpty() && !m_uploads.count(m_currentScene);
        if (needsTexture || needsModel) {
            makeCurrent();
            if (needsTexture)
                createBackgroundTexture();
            if (needsModel)
                m_model = Model::createShared(m_modelPath, context(), m_modelProgram.get());
            doneCurrent();
        }
    }
    // The page first presents its model as it was left, then turns on.
    m_camera.holdStepsUntilFrame();
    // Any uploads left waiting resume, with the scene now shown taking precedence in uploadSlice.
    scheduleUpload();
    update();
}

void ZorbWidget::setSceneLoading(int scene, bool loading)
{
    if (scene == m_currentScene) {
        m_sceneLoading = loading;
        showLoadingNotice(loading);
        return;
    }
    auto it = m_scenes.find(scene);
    // Unknown scene ids are ignored.
    if (it != m_scenes.end())
        it->second.loading = loading;
}

bool ZorbWidget::isSceneLoading(int scene) const
{
    if (scene == m_currentScene)
        return m_sceneLoading;
    auto it = m_scenes.find(scene);
    return it != m_scenes.end() && it->second.loading;
}

bool ZorbWidget::sceneHasModel(int scene) const
{
    if (scene == m_currentScene)
        return m_model != nullptr;
    auto it = m_scenes.find(scene);
    return it != m_scenes.end() && it->second.model != nullptr;
}

void ZorbWidget::setSceneModel(int scene, std::shared_ptr<const ModelData> data,
                               const QString &path, const QVector3D &eye, bool rotateAroundY)
{
    // Data for a scene that is neither shown nor stored is dropped without a signal.
    if (scene != m_currentScene && !m_scenes.count(scene))
        return;
    // A newer result replaces any upload still pending for the scene.
    m_uploads.erase(scene);
    // Null data counts as a failed load: the notice goes and modelReady reports false.
    if (!data) {
        setSceneLoading(scene, false);
        emit modelReady(scene, false);
        return;
    }
    Upload upload;
    upload.data = std::move(data);
    upload.path = path;
    upload.eye = eye;
    upload.rotateAroundY = rotateAroundY;
    m_uploads.emplace(scene, std::move(upload));
    // The shown scene's model goes up at once (its first slice; the rest between paints): the
    // paint already queued would otherwise spend a whole frame drawing the loading notice once
    // more over a model that is there.
    if (scene == m_currentScene && !m_uploadScheduled) {
        // When a slice is already queued it is not run twice; the queued one picks this scene
        // first anyway.
        uploadSlice();
        return;
    }
    scheduleUpload();
}

void ZorbWidget::scheduleUpload()
{
    // At most one timer is pending; uploadSlice clears the flag on entry so it can queue the next
    // slice.
    if (m_uploadScheduled || m_uploads.empty())
        return;
    m_uploadScheduled = true;
    // A zero timer runs after the paint and input events already queued: the window keeps
    // drawing and answering between slices.
    QTimer::singleShot(0, this, &ZorbWidget::uploadSlice);
}

// Each call does one slice of work for one upload and then queues the next call while uploads
// remain.
void ZorbWidget::uploadSlice()
{
    m_uploadScheduled = false;
    if (!m_initialized || !m_glReady || m_uploads.empty())
        return;
    // The shown scene's upload goes first; otherwise the first one in the map is used.
    auto it = m_uploads.find(m_currentScene);
    if (it == m_uploads.end())
        it = m_uploads.begin();
    const int scene = it->first;
    Upload &upload = it->second;
    makeCurrent();
    // The ModelUpload is created on the first slice, with the directory of the model's path, and
    // is kept between slices.
    if (!upload.upload)
        upload.upload.reset(new ModelUpload(upload.data, context(), m_modelProgram.get(),
                                            QFileInfo(upload.path).absoluteDir()));
    Model *model = nullptr;
    // When step reports completion, the finished Model is taken out of the upload.
    if (upload.upload->step(ModelUpload::DefaultSlice))
        model = upload.upload->take().release();
    std::vector<int> ready;
    if (model) {
        // The upload is moved out first, because erasing the entry invalidates the reference to
        // it.
        const Upload done = std::move(upload);
        m_uploads.erase(it);
        installModel(scene, model, done.path, done.eye, done.rotateAroundY);
        ready.push_back(scene);
        // Scenes given the same data (pages showing one file) draw the same GPU data.
        for (auto other = m_uploads.begin(); other != m_uploads.end();) {
            if (other->second.data != done.data) {
                ++other;
                continue;
            }
            // The other scenes get an alias of the same model instead of a second upload of the
            // same data.
            installModel(other->first, Model::alias(*model), other->second.path, other->second.eye,
                         other->second.rotateAroundY);
            ready.push_back(other->first);
            other = m_uploads.erase(other);
        }
    }
    // Signals go out only after every install and after doneCurrent.
    doneCurrent();
    // A modelReady handler may delete this view; the guard stops any further use of members.
    QPointer<ZorbWidget> alive(this);
    for (int done : ready) {
        emit modelReady(done, true);
        if (!alive)
            return;
    }
    scheduleUpload();
}

// Takes ownership of model and deletes the one it replaces. The shown scene is reset at once, with
// automatic turning only in Interactive mode. A stashed scene gets a default camera with eye and
// step, so it starts fresh when shown.
void ZorbWidget::installModel(int scene, Model *model, const QString &path, const QVector3D &eye,
                              bool rotateAroundY)
{
    const QVector3D step = rotateAroundY ? QVector3D(0, 0.5f, 0) : QVector3D(0.5f, 0, 0);
    if (scene == m_currentScene) {
        delete m_model;
        m_model = model;
        m_modelPath = path;
        resetView(eye);
        m_camera.setRotationStep(step.x(), step.y(), step.z());
        m_camera.setAutoRotate(m_mode == InteractionMode::Interactive);
        m_sceneLoading = false;
        showLoadingNotice(false);
        update();
        return;
    }
    // operator[] makes a default scene if the id is not stored.
    Scene &stashed = m_scenes[scene];
    delete stashed.model;
    stashed.model = model;
    stashed.modelPath = path;
    stashed.dragRotation = QQuaternion();
    stashed.camera = Camera::State();
    stashed.camera.eye = eye;
    stashed.camera.rotationStep = step;
    stashed.camera.autoRotate = stashed.mode == InteractionMode::Interactive;
    stashed.loading = false;
}
