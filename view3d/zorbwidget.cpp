#include "view3d/zorbwidget.h"

#include "view3d/model.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLTexture>
#include <QPixmap>
#include <QPointer>
#include <QSurfaceFormat>
#include <QVector2D>

namespace {
const float BackgroundVertices[12] = {-1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1};
// Picture rows run top-down, so the top of the picture goes to the top of the view.
const float BackgroundTextureCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
} // namespace

ZorbWidget::ZorbWidget(QWidget *parent)
    : QOpenGLWidget(parent), m_camera(this), m_loadingFont(QStringLiteral("微软雅黑"), 15)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(10);
    setFormat(format);

    connect(&m_camera, &Camera::clearMouseRotation, this,
            [this] { m_dragRotation = QQuaternion(); });
    connect(&m_camera, &Camera::shortcutKeyOperated, this, &ZorbWidget::shortcutKeyOperated);
    connect(this, &QOpenGLWidget::frameSwapped, &m_camera, &Camera::framePresented);

    setFocusPolicy(Qt::StrongFocus);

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
    if (m_initialized) {
        makeCurrent();
        releaseGl();
        doneCurrent();
    }
}

void ZorbWidget::releaseGl()
{
    delete m_model;
    m_model = nullptr;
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

    createBackgroundTexture();

    m_shaderVersion = shaderVersionFor(m_majorVersion, m_minorVersion);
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
        if (m_glReady)
            m_modelProgram->setUniformValue("projection", m_projection);
    }
    m_initialized = true;
    // A view moved to another window lost its context and its model with it; the camera
    // kept its place, so the model simply comes back.
    if (m_glReady && !m_modelPath.isEmpty() && !m_model)
        m_model = Model::createShared(m_modelPath, ctx, m_modelProgram.get());
}

void ZorbWidget::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    m_projection = projectionFor(w, h);
    if (m_glReady) {
        m_modelProgram->bind();
        m_modelProgram->setUniformValue("projection", m_projection);
        m_modelProgram->release();
    }
}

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
    m_backgroundTexture->bind(0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (!vao)
        m_backgroundBuffer.release();
    m_backgroundProgram->release();
}

void ZorbWidget::paintGL()
{
    glClearColor(m_backgroundColor.redF(), m_backgroundColor.greenF(), m_backgroundColor.blueF(),
                 m_backgroundColor.alphaF());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_initialized || !m_glReady)
        return;
    if (m_backgroundTexture)
        drawBackground();
    if (m_model) {
        m_modelProgram->bind();
        glEnable(GL_DEPTH_TEST);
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
    palette.setBrush(QPalette::All, QPalette::WindowText, m_loadingColor);
    m_loadingLabel->setPalette(palette);
}

void ZorbWidget::resetView(const QVector3D &eye)
{
    m_dragRotation = QQuaternion();
    m_camera.reset();
    m_camera.setLookAt(eye, QVector3D(0, 1, 0));
    m_camera.setRotationStep(0, 0.5f, 0);
}

bool ZorbWidget::loadModel(const QString &path, const QVector3D &eye, bool rotateAroundY)
{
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
    if (!m_initialized || !m_glReady) {
        m_loadingLabel->hide();
        m_loadingLabel->clear();
        return false;
    }

    makeCurrent();
    delete m_model;
    m_model = nullptr;
    resetView(eye);
    m_model = Model::createShared(path, context(), m_modelProgram.get());
    m_modelPath = path;

    m_loadingLabel->hide();
    m_loadingLabel->clear();
    doneCurrent();

    if (rotateAroundY)
        m_camera.setRotationStep(0, 0.5f, 0);
    else
        m_camera.setRotationStep(0.5f, 0, 0);
    m_camera.setAutoRotate(true);

    activateWindow();
    setFocus(Qt::OtherFocusReason);
    update();
    return true;
}

bool ZorbWidget::loadModel(const QString &path)
{
    return loadModel(path, QVector3D(0, 0, 3), true);
}

void ZorbWidget::unloadModel()
{
    if (!m_initialized || !m_glReady)
        return;
    makeCurrent();
    delete m_model;
    m_model = nullptr;
    m_modelPath.clear();
    resetView(QVector3D(0, 0, 3));
    doneCurrent();
    update();
}

void ZorbWidget::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
}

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
    if (path == m_backgroundPath && pixmap == m_backgroundPixmap)
        return;
    m_backgroundPath = path;
    m_backgroundPixmap = pixmap;
    if (!m_initialized || !m_glReady)
        return;
    makeCurrent();
    createBackgroundTexture();
    doneCurrent();
    if (m_backgroundTexture)
        update();
}

void ZorbWidget::setLoadingTextStyle(const QFont &font, const QColor &color)
{
    m_loadingFont = font;
    m_loadingColor = color;
}

void ZorbWidget::setInteractionMode(InteractionMode mode)
{
    m_mode = mode;
    switch (mode) {
    case InteractionMode::Interactive:
        setAttribute(Qt::WA_MouseTracking, true);
        m_camera.setAutoRotate(true);
        break;
    case InteractionMode::Still:
        setAttribute(Qt::WA_MouseTracking, false);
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
    m_camera.handleKeyEvent(event);
    return QOpenGLWidget::event(event);
}

void ZorbWidget::mousePressEvent(QMouseEvent *event)
{
    activateWindow();
    m_camera.pause(false);
    m_pressed = true;
    m_lastMousePos = event->localPos();
}

void ZorbWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    m_camera.resumeAfter(Camera::DefaultResumeDelay);
}

void ZorbWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressed)
        return;
    const QPointF position = event->localPos();
    const auto step = Camera::dragStep(QVector2D(position - m_lastMousePos));
    if (!step)
        return;
    m_dragRotation = *step * m_dragRotation;
    m_camera.applyDragRotation(m_dragRotation);
    update();
    m_lastMousePos = position;
}
