/*
 * Keeps an eye position and up vector that orbit a fixed target at the origin, and turns them into
 * a view matrix that updateView rebuilds after every change. The eye moves four ways: manual zoom,
 * keyboard and mouse rotation, and timed automatic rotation. Two QBasicTimers drive the automatic
 * part: m_rotationTimer steps the rotation every RotationInterval ms, and m_resumeTimer ends the
 * pause a drag or rotation key causes. The frame hold lets the view delay the next step until it
 * has drawn. state and setState copy the eye, the up vector and the timer-driven flags out and
 * back in, so a view can be restored later.
 */
#include "view3d/camera.h"

#include <QKeyEvent>
#include <QTimerEvent>
#include <QWidget>

#include <cmath>

namespace {
// Half a degree about one axis per step. rotateAround snaps the view back to FrontEye and FrontUp
// when it switches to one of these steps.
const QVector3D StepAroundX(0.5f, 0.0f, 0.0f);
const QVector3D StepAroundY(0.0f, 0.5f, 0.0f);
const QVector3D FrontEye(0, 0, 3);
const QVector3D FrontUp(0, 1, 0);
} // namespace

Camera::Camera(QWidget *widget) : m_widget(widget)
{
    reset();
}

Camera::~Camera() = default;

void Camera::reset()
{
    m_rotationTimer.stop();
    m_rotationStep = QVector3D(0.5f, 0.5f, 0.2f);
    m_eye = FrontEye;
    m_up = FrontUp;
    m_target = QVector3D();
    m_autoRotate = false;
    m_paused = false;
    m_keysIdle = true;
    updateView(false);
}

Camera::State Camera::state() const
{
    State s;
    s.eye = m_eye;
    s.up = m_up;
    s.rotationStep = m_rotationStep;
    s.autoRotate = m_autoRotate;
    s.paused = m_paused;
    s.resumePending = m_resumeTimer.isActive();
    s.resumeDelay = m_resumeDelay;
    return s;
}

void Camera::setState(const State &state)
{
    m_eye = state.eye;
    m_up = state.up;
    m_rotationStep = state.rotationStep;
    // setAutoRotate clears m_paused and stops m_resumeTimer, so the saved pause and pending resume
    // must be restored after it, not before.
    setAutoRotate(state.autoRotate);
    m_paused = state.paused;
    m_resumeDelay = state.resumeDelay;
    // The pause of a drag ends a full delay after the page comes back, as if just released.
    if (state.resumePending && m_resumeDelay != 0)
        m_resumeTimer.start(m_resumeDelay, Qt::PreciseTimer, this);
    updateView();
}

void Camera::setLookAt(const QVector3D &eye, const QVector3D &up)
{
    m_eye = eye;
    m_up = up;
    updateView();
}

void Camera::updateView(bool repaint)
{
    // Re-orthogonalises the up vector: right = up × direction, then cameraUp = direction × right.
    // A drifted m_up therefore still gives lookAt an up vector perpendicular to the line of sight.
    m_direction = m_eye - m_target;
    m_right = QVector3D::crossProduct(m_up, m_direction);
    m_cameraUp = QVector3D::crossProduct(m_direction, m_right);
    m_view.setToIdentity();
    m_view.lookAt(m_eye, m_target, m_cameraUp);
    if (repaint && m_widget)
        m_widget->update();
}

void Camera::zoomIn()
{
    // m_target stays at the origin, so scaling m_eye moves it straight toward the target. For
    // example, (0,0,3) becomes (0,0,2.94). The last step can land just under 0.1.
    if (m_eye.distanceToPoint(m_target) >= 0.1f) {
        m_eye -= 0.02f * m_eye;
        updateView();
    }
}

void Camera::zoomOut()
{
    // Symmetric to zoomIn: +2% per call, and the last step can overshoot 1000 by up to 2%.
    if (m_eye.distanceToPoint(m_target) <= 1000.0f) {
        m_eye += 0.02f * m_eye;
        updateView();
    }
}

void Camera::setRotationStep(float pitch, float yaw, float roll)
{
    m_rotationStep = QVector3D(pitch, yaw, roll);
}

void Camera::setAutoRotate(bool on)
{
    m_autoRotate = on;
    if (on)
        m_rotationTimer.start(RotationInterval, Qt::PreciseTimer, this);
    else
        m_rotationTimer.stop();
    // Switching automatic rotation either way drops any pending resume and pause.
    m_resumeTimer.stop();
    m_paused = false;
}

void Camera::pause(bool resumeLater)
{
    m_paused = true;
    m_resumeTimer.stop();
    if (resumeLater)
        m_resumeTimer.start(m_resumeDelay, Qt::PreciseTimer, this);
}

void Camera::resumeAfter(int ms)
{
    m_resumeDelay = ms;
    if (ms != 0)
        m_resumeTimer.start(ms, Qt::PreciseTimer, this);
}

void Camera::rotateBy(const QQuaternion &q)
{
    m_up = q.rotatedVector(m_up);
    m_eye = q.rotatedVector(m_eye);
    updateView();
}

void Camera::tick()
{
    if (m_paused)
        return;
    // With the default step (0.5, 0.5, 0.2) every 50 ms, that is 20 steps a second, which is 10
    // degrees a second about x and about y.
    rotateBy(QQuaternion::fromEulerAngles(m_rotationStep));
}

void Camera::holdStepsUntilFrame()
{
    m_holdForFrame = true;
    m_holdClock.start();
}

void Camera::framePresented()
{
    if (!m_holdForFrame)
        return;
    m_holdForFrame = false;
    // Restarting the running timer puts the next step a full interval after the frame.
    if (m_rotationTimer.isActive())
        m_rotationTimer.start(RotationInterval, Qt::PreciseTimer, this);
}

void Camera::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_rotationTimer.timerId()) {
        // After MaxFrameHold ms the hold is dropped, so rotation goes on even if no frame is ever
        // presented.
        if (m_holdForFrame && m_holdClock.elapsed() < MaxFrameHold)
            return;
        m_holdForFrame = false;
        tick();
    } else if (event->timerId() == m_resumeTimer.timerId()) {
        emit clearMouseRotation();
        m_paused = false;
        // QBasicTimer repeats until stopped, so stopping it here makes the resume fire once.
        m_resumeTimer.stop();
    }
}

void Camera::applyDragRotation(QQuaternion q)
{
    if (m_autoRotate) {
        pause(true);
        emit clearMouseRotation();
    }
    // Automatic rotation carries on with the last drag movement when it resumes.
    m_rotationStep = q.toEulerAngles();
    rotateBy(q);
}

void Camera::rotateAround(const QVector3D &step)
{
    if (m_autoRotate) {
        pause(true);
        emit clearMouseRotation();
    }
    // The first press of a new axis only snaps to the front view and sets that step. Each later
    // press of the same axis rotates by it.
    if (m_rotationStep == step) {
        rotateBy(QQuaternion::fromEulerAngles(step));
    } else {
        m_rotationStep = step;
        m_eye = FrontEye;
        m_up = FrontUp;
        updateView();
    }
}

void Camera::rotateAroundX()
{
    rotateAround(StepAroundX);
}

void Camera::rotateAroundY()
{
    rotateAround(StepAroundY);
}

void Camera::handleKeyEvent(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        m_heldKeys.insert(key->key());
        // Auto-repeats are dropped only while runKeyActions is still under way.
        if (key->isAutoRepeat() && !m_keysIdle)
            return;
        runKeyActions();
    } else if (event->type() == QEvent::KeyRelease) {
        m_heldKeys.remove(static_cast<QKeyEvent *>(event)->key());
    } else if (event->type() == QEvent::FocusOut) {
        // A key released while another window has the focus never reaches us; forgetting
        // held keys here keeps e.g. a Ctrl pressed before an Alt+Tab from blocking every
        // shortcut until it is pressed again.
        m_heldKeys.clear();
    }
}

void Camera::runKeyActions()
{
    m_keysIdle = false;
    // Ctrl disables the shortcuts. At most one action runs per call, in the order W, S, X, Y.
    if (!m_heldKeys.contains(Qt::Key_Control)) {
        int done = 0;
        if (m_heldKeys.contains(Qt::Key_W)) {
            zoomIn();
            done = Qt::Key_W;
        } else if (m_heldKeys.contains(Qt::Key_S)) {
            zoomOut();
            done = Qt::Key_S;
        } else if (m_heldKeys.contains(Qt::Key_X)) {
            rotateAroundX();
            done = Qt::Key_X;
        } else if (m_heldKeys.contains(Qt::Key_Y)) {
            rotateAroundY();
            done = Qt::Key_Y;
        }
        if (done)
            emit shortcutKeyOperated(done);
    }
    m_keysIdle = true;
}

std::optional<QQuaternion> Camera::dragStep(const QVector2D &delta)
{
    if (delta.length() < 3.0f)
        return std::nullopt;
    QVector2D d = delta;
    // Axes under a pixel are zeroed. Since the length is at least 3, one component stays, so the
    // axis is never zero. For example, delta (4, 0.5) becomes (4, 0), giving axis (0,-1,0) and an
    // angle of 4 degrees.
    if (std::fabs(d.x()) < 1.0f)
        d.setX(0);
    if (std::fabs(d.y()) < 1.0f)
        d.setY(0);
    const QVector3D axis = QVector3D(-d.y(), -d.x(), 0).normalized();
    return QQuaternion::fromAxisAndAngle(axis, d.length());
}
