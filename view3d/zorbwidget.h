#pragma once

#include "view3d/camera.h"

#include <QColor>
#include <QFont>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>
#include <QPointF>
#include <QQuaternion>
#include <QString>
#include <QVector3D>

#include <map>
#include <memory>

class Model;
class ModelUpload;
struct ModelData;
class QLabel;
class QOpenGLTexture;
class QPixmap;

// The view that shows one model over a background colour or picture. It owns the GL set-up,
// the model and the camera; page code of both programs drives it through the public calls.
class ZorbWidget : public QOpenGLWidget, protected QOpenGLExtraFunctions
{
    Q_OBJECT
public:
    explicit ZorbWidget(QWidget *parent = nullptr);
    ~ZorbWidget() override;

    // Loads a model synchronously, replacing the current one, then starts the automatic
    // rotation around Y (rotateAroundY) or X. Returns false, keeping the old model, when the
    // path is empty, the view has not been shown yet or has no usable OpenGL, or another load
    // is still painting its notice; a file that cannot be imported still returns true and
    // shows only the background.
    bool loadModel(const QString &path, const QVector3D &eye, bool rotateAroundY);
    bool loadModel(const QString &path);
    void unloadModel();

    // Scenes let one view serve several pages (a player's model pages), so that a project of
    // many model pages needs one GL surface, not one each. A scene is what one page shows: its
    // model, camera, turn and background; the view shows one scene at a time and every other
    // call of this class applies to the scene shown. Scene 0 always exists.
    int addScene();
    // Releases a scene's model and pictures; the scene shown cannot be removed.
    void removeScene(int scene);
    void showScene(int scene);
    int currentScene() const { return m_currentScene; }
    // Gives a scene a model converted elsewhere (off the GUI thread, or from the model cache).
    // It is uploaded a slice at a time between frames, the shown scene's first (its first
    // slice before this returns), and then turns like a model given to loadModel; modelReady
    // tells when it is there, possibly before this returns. Null data (a failed import) leaves
    // the scene without a model and reports it ready at once.
    void setSceneModel(int scene, std::shared_ptr<const ModelData> data, const QString &path,
                       const QVector3D &eye, bool rotateAroundY);
    // Shows the loading notice over a scene until its model is there (or this is undone).
    void setSceneLoading(int scene, bool loading);
    bool isSceneLoading(int scene) const;
    bool sceneHasModel(int scene) const;

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    // path identifies the picture (a repeated call with the same path and pixmap is ignored);
    // the pixmap is not copied: the caller keeps it alive while the view exists.
    void setBackgroundImage(const QString &path, const QPixmap *pixmap);
    bool hasBackgroundTexture() const { return m_backgroundTexture != nullptr; }
    // How many background textures have been made so far (a picture is uploaded once).
    int backgroundTextureCount() const { return m_backgroundTextureCount; }
    void setLoadingTextStyle(const QFont &font, const QColor &color);

    // Interactive: the model turns by itself. Still: it stops turning by itself and forgets
    // the drag rotation gathered so far (a drag with a button held still turns it), so that
    // the page's other components can be edited over a model that keeps its place.
    enum class InteractionMode
    {
        Interactive,
        Still
    };
    Q_ENUM(InteractionMode)

    void setInteractionMode(InteractionMode mode);
    InteractionMode interactionMode() const { return m_mode; }

    void zoomIn();
    void zoomOut();
    void rotateAroundX();
    void rotateAroundY();
    QVector3D cameraPosition() const;

    int glMajorVersion() const { return m_majorVersion; }
    int glMinorVersion() const { return m_minorVersion; }
    // True exactly when the view can draw models: it has been initialised (shown at least
    // once) on an OpenGL 2.0 or later context and the driver compiled and linked both shader
    // programs. While it is false loadModel returns false and the view shows only its
    // background colour; page code tells the user the OpenGL version is too low for models.
    bool isGlReady() const { return m_glReady; }
    // GLSL version of the shader sources in use (110, 120, 130 or 330), 0 when none.
    int shaderVersion() const { return m_shaderVersion; }

    Camera *camera() { return &m_camera; }
    const Model *model() const { return m_model; }
    QQuaternion dragRotation() const { return m_dragRotation; }
    QMatrix4x4 projection() const { return m_projection; }

    // GLSL version of the sources chosen for a context version, 0 when it is too old.
    static int shaderVersionFor(int major, int minor);
    static float fieldOfViewFor(int width, int height);
    static QMatrix4x4 projectionFor(int width, int height);

signals:
    void shortcutKeyOperated(int key);
    // A scene's model given to setSceneModel is uploaded (or failed: hasModel is false).
    void modelReady(int scene, bool hasModel);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void resetView(const QVector3D &eye);
    bool buildProgram(QOpenGLShaderProgram &program, const QString &name);
    void setUpBackgroundQuad();
    void createBackgroundTexture();
    void drawBackground();
    void releaseGl();
    void applyLoadingStyle();
    void showLoadingNotice(bool shown);
    // The state of one scene that is not shown; the shown one lives in the members.
    struct Scene
    {
        Camera::State camera;
        QQuaternion dragRotation;
        InteractionMode mode = InteractionMode::Interactive;
        Model *model = nullptr;
        QString modelPath;
        QColor backgroundColor{255, 255, 255, 255};
        QString backgroundPath;
        const QPixmap *backgroundPixmap = nullptr;
        QOpenGLTexture *backgroundTexture = nullptr;
        QFont loadingFont;
        QColor loadingColor;
        bool loading = false;
    };
    // A model on its way to the GPU.
    struct Upload
    {
        std::unique_ptr<ModelUpload> upload;
        std::shared_ptr<const ModelData> data;
        QString path;
        QVector3D eye;
        bool rotateAroundY = true;
    };
    Scene stashScene();
    void unstashScene(Scene &scene);
    void releaseScene(Scene &scene);
    void installModel(int scene, Model *model, const QString &path, const QVector3D &eye,
                      bool rotateAroundY);
    void scheduleUpload();
    void uploadSlice();
    void applyInteractionMode();

    Model *m_model = nullptr;
    QString m_modelPath; // reloaded when the view gets a new context
    Camera m_camera;
    bool m_pressed = false;
    QPointF m_lastMousePos;
    QQuaternion m_dragRotation;
    InteractionMode m_mode = InteractionMode::Interactive;
    bool m_initialized = false;
    bool m_loading = false; // inside loadModel's event processing
    bool m_glReady = false;
    int m_majorVersion = 0;
    int m_minorVersion = 0;
    int m_shaderVersion = 0;
    QMatrix4x4 m_projection;
    // Programs belong to one context: made in initializeGL, deleted with the GL resources,
    // so a view moved to another window (which replaces its context) builds them afresh.
    std::unique_ptr<QOpenGLShaderProgram> m_modelProgram;
    QColor m_backgroundColor{255, 255, 255, 255};
    QString m_backgroundPath;
    const QPixmap *m_backgroundPixmap = nullptr;
    QOpenGLTexture *m_backgroundTexture = nullptr;
    int m_backgroundTextureCount = 0;
    std::unique_ptr<QOpenGLShaderProgram> m_backgroundProgram;
    QOpenGLVertexArrayObject m_backgroundVao;
    QOpenGLBuffer m_backgroundBuffer{QOpenGLBuffer::VertexBuffer};
    QLabel *m_loadingLabel = nullptr;
    QFont m_loadingFont;
    QColor m_loadingColor{80, 231, 231, 255};
    bool m_sceneLoading = false; // the shown scene waits for its model
    int m_currentScene = 0;
    int m_nextScene = 1;
    std::map<int, Scene> m_scenes; // every scene but the shown one
    std::map<int, Upload> m_uploads;
    bool m_uploadScheduled = false;
};
