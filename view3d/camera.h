#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QMatrix4x4>
#include <QObject>
#include <QQuaternion>
#include <QSet>
#include <QVector2D>
#include <QVector3D>

#include <optional>

class QWidget;
class QEvent;

// Eye, up vector and automatic rotation of one model view. The model never moves: every
// motion turns the eye (and its up vector) around the origin.
class Camera : public QObject
{
    Q_OBJECT
public:
    // widget is repainted after every change of the view; it may be null (no repaint).
    explicit Camera(QWidget *widget);
    ~Camera() override;

    // Everything a page's view of its model keeps while another page is shown.
    struct State
    {
        QVector3D eye{0, 0, 3};
        QVector3D up{0, 1, 0};
        QVector3D rotationStep{0.5f, 0.5f, 0.2f};
        bool autoRotate = false;
        bool paused = false;
        bool resumePending = false; // a drag's pause that ends by itself
        int resumeDelay = DefaultResumeDelay;
    };
    State state() const;
    void setState(const State &state);

    void reset();
    void setLookAt(const QVector3D &eye, const QVector3D &up);

    QVector3D position() const { return m_eye; }
    QVector3D upVector() const { return m_up; }
    QMatrix4x4 viewMatrix() const { return m_view; }

    void zoomIn();
    void zoomOut();

    void setRotationStep(float pitch, float yaw, float roll);
    QVector3D rotationStep() const { return m_rotationStep; }

    void setAutoRotate(bool on);
    bool autoRotate() const { return m_autoRotate; }
    bool isPaused() const { return m_paused; }
    bool isRotationTimerActive() const { return m_rotationTimer.isActive(); }
    bool isResumePending() const { return m_resumeTimer.isActive(); }
    void pause(bool resumeLater);
    void resumeAfter(int ms);
    int resumeDelay() const { return m_resumeDelay; }

    // One automatic-rotation step, as the rotation timer does it (skipped while paused).
    void tick();

    // Holds automatic steps until the view has presented a frame; the next step then comes a
    // full interval after it. A view that is shown again would otherwise, when a frame takes
    // longer than a step (a large model on a software renderer), draw its first frame and
    // then at once a second one for the step that fell due meanwhile.
    void holdStepsUntilFrame();
    void framePresented();
    bool isHoldingSteps() const { return m_holdForFrame; }

    // q is taken by value: the clearMouseRotation signal it emits resets the caller's
    // accumulated rotation, which is usually what was passed in.
    void applyDragRotation(QQuaternion q);
    void rotateAroundX();
    void rotateAroundY();

    // Tracks held keys and runs the shortcut keys; every event of the view passes here first.
    void handleKeyEvent(QEvent *event);
    const QSet<int> &heldKeys() const { return m_heldKeys; }

    // The rotation one mouse movement of delta pixels asks for, or nothing when the movement
    // is too small to count yet (the caller then keeps its last position so moves add up).
    static std::optional<QQuaternion> dragStep(const QVector2D &delta);

    static constexpr int RotationInterval = 50;
    static constexpr int DefaultResumeDelay = 3000;
    // A frame that never comes (a view shown at no size) does not stop the rotation for good.
    static constexpr int MaxFrameHold = 1000;

signals:
    void clearMouseRotation();
    void shortcutKeyOperated(int key);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void updateView(bool repaint = true);
    void rotateBy(const QQuaternion &q);
    void rotateAround(const QVector3D &step);
    void runKeyActions();

    QWidget *m_widget;
    QVector3D m_rotationStep{0.5f, 0.5f, 0.2f};
    QVector3D m_eye{0, 0, 3};
    QVector3D m_up{0, 1, 0};
    QVector3D m_target{0, 0, 0};
    QVector3D m_direction;
    QVector3D m_right;
    QVector3D m_cameraUp;
    QMatrix4x4 m_view;
    QSet<int> m_heldKeys;
    bool m_autoRotate = false;
    // Precise: a coarse timer may fire up to 5 % early, and the rotation speed (10 degrees a
    // second) and the 3 s of stillness after a drag are what the user sees.
    QBasicTimer m_rotationTimer;
    QBasicTimer m_resumeTimer;
    bool m_paused = false;
    bool m_holdForFrame = false;
    QElapsedTimer m_holdClock;
    bool m_keysIdle = true;
    int m_resumeDelay = DefaultResumeDelay;
};
