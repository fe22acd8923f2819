#include "view3d/camera.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

namespace {

void press(Camera &camera, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    camera.handleKeyEvent(&event);
}

void release(Camera &camera, int key)
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    camera.handleKeyEvent(&event);
}

// Angle in degrees between two directions.
float angleBetween(const QVector3D &a, const QVector3D &b)
{
    const float c = QVector3D::dotProduct(a.normalized(), b.normalized());
    return float(qRadiansToDegrees(std::acos(qBound(-1.0f, c, 1.0f))));
}

} // namespace

class TestCamera : public QObject
{
    Q_OBJECT
private slots:
    void resetState();
    void zoomLimits();
    void fullTurnReturnsToStart_data();
    void fullTurnReturnsToStart();
    void rotateKeys();
    void shortcutKeys();
    void autoRepeatWhileBusy();
    void focusLossForgetsHeldKeys();
    void dragStep_data();
    void dragStep();
    void dragRotationPausesAutoRotation();
    void resumeTimer();
    void stepsHeldUntilFrame();
};

void TestCamera::resetState()
{
    Camera camera(nullptr);
    camera.setLookAt(QVector3D(1, 2, 3), QVector3D(1, 0, 0));
    camera.setAutoRotate(true);
    press(camera, Qt::Key_A);
    camera.reset();
    QCOMPARE(camera.position(), QVector3D(0, 0, 3));
    QCOMPARE(camera.upVector(), QVector3D(0, 1, 0));
    QCOMPARE(camera.rotationStep(), QVector3D(0.5f, 0.5f, 0.2f));
    QVERIFY(!camera.autoRotate());
    QVERIFY(!camera.isRotationTimerActive());
    QVERIFY(!camera.isPaused());
    // Held keys survive a reset: the key is still physically down.
    QVERIFY(camera.heldKeys().contains(Qt::Key_A));
    QMatrix4x4 expected;
    expected.lookAt(QVector3D(0, 0, 3), QVector3D(), QVector3D(0, 9, 0));
    QCOMPARE(camera.viewMatrix(), expected);
}

void TestCamera::zoomLimits()
{
    Camera camera(nullptr);
    for (int i = 0; i < 10; ++i)
        camera.zoomIn();
    QVERIFY(qAbs(camera.position().z() - 3.0f * std::pow(0.98f, 10.0f)) < 1e-5f);
    QCOMPARE(camera.position().x(), 0.0f);
    QCOMPARE(camera.position().y(), 0.0f);

    camera.setLookAt(QVector3D(0, 0, 0.0999f), QVector3D(0, 1, 0));
    camera.zoomIn();
    QCOMPARE(camera.position(), QVector3D(0, 0, 0.0999f));
    camera.setLookAt(QVector3D(0, 0, 0.1f), QVector3D(0, 1, 0));
    camera.zoomIn();
    QVERIFY(camera.position().z() < 0.1f);

    camera.setLookAt(QVector3D(0, 0, 1000.0f), QVector3D(0, 1, 0));
    camera.zoomOut();
    const float beyond = camera.position().z();
    QVERIFY(beyond > 1000.0f);
    camera.zoomOut();
    QCOMPARE(camera.position().z(), beyond);
}

void TestCamera::fullTurnReturnsToStart_data()
{
    QTest::addColumn<QVector3D>("step");
    QTest::addColumn<QVector3D>("axis");
    QTest::newRow("around Y") << QVector3D(0, 0.5f, 0) << QVector3D(0, 1, 0);
    QTest::newRow("around X") << QVector3D(0.5f, 0, 0) << QVector3D(1, 0, 0);
}

void TestCamera::fullTurnReturnsToStart()
{
    QFETCH(QVector3D, step);
    QFETCH(QVector3D, axis);
    Camera camera(nullptr);
    camera.setRotationStep(step.x(), step.y(), step.z());
    camera.tick();
    // One tick turns the eye half a degree about the axis and keeps it on that circle.
    QVERIFY(qAbs(angleBetween(camera.position(), QVector3D(0, 0, 3)) - 0.5f) < 1e-3f);
    QVERIFY(qAbs(QVector3D::dotProduct(camera.position(), axis)) < 1e-5f);
    for (int i = 1; i < 720; ++i)
        camera.tick();
    QVERIFY((camera.position() - QVector3D(0, 0, 3)).length() < 1e-3f);
    QVERIFY((camera.upVector() - QVector3D(0, 1, 0)).length() < 1e-3f);

    camera.pause(false);
    const QVector3D before = camera.position();
    camera.tick();
    QCOMPARE(camera.position(), before);
}

void TestCamera::rotateKeys()
{
    Camera camera(nullptr);
    QSignalSpy cleared(&camera, &Camera::clearMouseRotation);
    camera.setRotationStep(0.5f, 0, 0);
    camera.setLookAt(QVector3D(1, 1, 1), QVector3D(0, 0, 1));
    // Another step active: Y returns to the front view and selects the Y step.
    camera.rotateAroundY();
    QCOMPARE(camera.position(), QVector3D(0, 0, 3));
    QCOMPARE(camera.upVector(), QVector3D(0, 1, 0));
    QCOMPARE(camera.rotationStep(), QVector3D(0, 0.5f, 0));
    // Y again: one half-degree step about Y.
    camera.rotateAroundY();
    QVERIFY(qAbs(angleBetween(camera.position(), QVector3D(0, 0, 3)) - 0.5f) < 1e-3f);
    QVERIFY(qAbs(camera.position().y()) < 1e-6f);
    QCOMPARE(cleared.count(), 0); // automatic rotation is off: nothing to pause

    camera.setAutoRotate(true);
    camera.rotateAroundX();
    QCOMPARE(camera.rotationStep(), QVector3D(0.5f, 0, 0));
    QCOMPARE(camera.position(), QVector3D(0, 0, 3));
    QCOMPARE(cleared.count(), 1);
    QVERIFY(camera.isPaused());
    QVERIFY(camera.isResumePending());
}

void TestCamera::shortcutKeys()
{
    Camera camera(nullptr);
    QSignalSpy operated(&camera, &Camera::shortcutKeyOperated);

    press(camera, Qt::Key_Control, Qt::ControlModifier);
    press(camera, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(camera.position(), QVector3D(0, 0, 3));
    QCOMPARE(operated.count(), 0);
    release(camera, Qt::Key_W);
    release(camera, Qt::Key_Control);

    press(camera, Qt::Key_W);
    QCOMPARE(operated.count(), 1);
    QCOMPARE(operated.last().at(0).toInt(), 87);
    QVERIFY(qAbs(camera.position().z() - 2.94f) < 1e-5f);
    // W is tested first, so S pressed while W is held still zooms in.
    press(camera, Qt::Key_S);
    QCOMPARE(operated.last().at(0).toInt(), 87);
    QVERIFY(camera.position().z() < 2.94f);
    release(camera, Qt::Key_W);
    press(camera, Qt::Key_S, Qt::NoModifier, true);
    QCOMPARE(operated.last().at(0).toInt(), 83);
    release(camera, Qt::Key_S);
    QVERIFY(camera.heldKeys().isEmpty());

    press(camera, Qt::Key_X);
    QCOMPARE(operated.last().at(0).toInt(), 88);
    QCOMPARE(camera.rotationStep(), QVector3D(0.5f, 0, 0));
    release(camera, Qt::Key_X);
    press(camera, Qt::Key_Y);
    QCOMPARE(operated.last().at(0).toInt(), 89);
    QCOMPARE(camera.rotationStep(), QVector3D(0, 0.5f, 0));
    release(camera, Qt::Key_Y);

    // Other keys are tracked but do nothing.
    const int before = operated.count();
    press(camera, Qt::Key_A);
    QCOMPARE(operated.count(), before);
    QVERIFY(camera.heldKeys().contains(Qt::Key_A));
}

void TestCamera::autoRepeatWhileBusy()
{
    // A key action that spins an event loop may see the auto-repeated press of its own key;
    // it must not run again inside itself.
    Camera camera(nullptr);
    int nested = 0;
    connect(&camera, &Camera::shortcutKeyOperated, &camera, [&](int) {
        if (nested++ == 0)
            press(camera, Qt::Key_W, Qt::NoModifier, true);
    });
    press(camera, Qt::Key_W);
    QCOMPARE(nested, 1);
    QVERIFY(qAbs(camera.position().z() - 2.94f) < 1e-5f);
}

void TestCamera::focusLossForgetsHeldKeys()
{
    Camera camera(nullptr);
    press(camera, Qt::Key_Control, Qt::ControlModifier);
    QFocusEvent focusOut(QEvent::FocusOut);
    camera.handleKeyEvent(&focusOut);
    QVERIFY(camera.heldKeys().isEmpty());
    QSignalSpy operated(&camera, &Camera::shortcutKeyOperated);
    press(camera, Qt::Key_W);
    QCOMPARE(operated.count(), 1);
}

void TestCamera::dragStep_data()
{
    QTest::addColumn<QVector2D>("delta");
    QTest::addColumn<bool>("rotates");
    QTest::addColumn<QVector3D>("axis");
    QTest::addColumn<float>("angle");
    QTest::newRow("2 pixels") << QVector2D(2, 0) << false << QVector3D() << 0.0f;
    QTest::newRow("diagonal below 3") << QVector2D(2, 2) << false << QVector3D() << 0.0f;
    QTest::newRow("4 pixels") << QVector2D(4, 0) << true << QVector3D(0, -1, 0) << 4.0f;
    QTest::newRow("10 horizontal") << QVector2D(10, 0) << true << QVector3D(0, -1, 0) << 10.0f;
    QTest::newRow("10 up") << QVector2D(0, -10) << true << QVector3D(1, 0, 0) << 10.0f;
    QTest::newRow("small dx dropped") << QVector2D(0.5f, 5) << true << QVector3D(-1, 0, 0) << 5.0f;
    QTest::newRow("diagonal") << QVector2D(3, 4) << true << QVector3D(-0.8f, -0.6f, 0) << 5.0f;
}

void TestCamera::dragStep()
{
    QFETCH(QVector2D, delta);
    QFETCH(bool, rotates);
    QFETCH(QVector3D, axis);
    QFETCH(float, angle);
    const auto q = Camera::dragStep(delta);
    QCOMPARE(bool(q), rotates);
    if (!q)
        return;
    QVector3D gotAxis;
    float gotAngle = 0;
    q->getAxisAndAngle(&gotAxis, &gotAngle);
    QVERIFY2(
        (gotAxis - axis).length() < 1e-5f,
        qPrintable(
            QStringLiteral("axis %1 %2 %3").arg(gotAxis.x()).arg(gotAxis.y()).arg(gotAxis.z())));
    QVERIFY(qAbs(gotAngle - angle) < 1e-3f);

    // The eye turns by that angle about that axis.
    Camera camera(nullptr);
    camera.applyDragRotation(*q);
    QVERIFY(qAbs(angleBetween(camera.position(), QVector3D(0, 0, 3)) - angle) < 1e-2f);
    QVERIFY(qAbs(QVector3D::dotProduct(camera.position(), axis)) < 1e-4f);
}

void TestCamera::dragRotationPausesAutoRotation()
{
    Camera camera(nullptr);
    QSignalSpy cleared(&camera, &Camera::clearMouseRotation);
    const QQuaternion q = QQuaternion::fromAxisAndAngle(0, -1, 0, 10);

    camera.applyDragRotation(q); // automatic rotation off: nothing to clear
    QCOMPARE(cleared.count(), 0);
    QVERIFY(!camera.isPaused());

    camera.setAutoRotate(true);
    camera.applyDragRotation(q);
    QCOMPARE(cleared.count(), 1);
    QVERIFY(camera.isPaused());
    QVERIFY(camera.isResumePending());
    // Resuming keeps spinning the way of the last drag movement.
    const QVector3D euler = q.toEulerAngles();
    QVERIFY((camera.rotationStep() - euler).length() < 1e-4f);
}

void TestCamera::resumeTimer()
{
    Camera camera(nullptr);
    QElapsedTimer clock;
    qint64 clearedAt = -1;
    connect(&camera, &Camera::clearMouseRotation, this, [&] { clearedAt = clock.elapsed(); });
    QSignalSpy cleared(&camera, &Camera::clearMouseRotation);
    camera.setAutoRotate(true);
    QVERIFY(camera.isRotationTimerActive());

    // Button down: paused with nothing pending; ticks are skipped however long it is held.
    camera.pause(false);
    QVERIFY(camera.isPaused());
    QVERIFY(!camera.isResumePending());
    const QVector3D held = camera.position();
    QTest::qWait(200);
    QCOMPARE(camera.position(), held);
    QVERIFY(camera.isPaused());

    // Button up: resumes 3 s later, never sooner. The moment is taken when the camera says
    // so, so a slow machine can only make it later.
    clock.start();
    camera.resumeAfter(Camera::DefaultResumeDelay);
    QVERIFY(camera.isResumePending());
    QTRY_VERIFY_WITH_TIMEOUT(!camera.isPaused(), Camera::DefaultResumeDelay + 10000);
    QCOMPARE(cleared.count(), 1);
    QVERIFY2(clearedAt >= Camera::DefaultResumeDelay,
             qPrintable(QStringLiteral("resumed after %1 ms").arg(clearedAt)));
    QVERIFY(!camera.isResumePending());
    QTRY_VERIFY_WITH_TIMEOUT(camera.position() != held, 10000);

    // setAutoRotate(false) stops both timers.
    camera.pause(true);
    camera.setAutoRotate(false);
    QVERIFY(!camera.isResumePending());
    QVERIFY(!camera.isRotationTimerActive());
    QVERIFY(!camera.isPaused());
}

void TestCamera::stepsHeldUntilFrame()
{
    Camera camera(nullptr);
    camera.setAutoRotate(true);
    const QVector3D start = camera.position();

    // Held: no step until the frame is presented (or the hold runs out, which a slow machine
    // may reach while the test waits; a step is only wrong before that).
    QElapsedTimer holding;
    holding.start();
    camera.holdStepsUntilFrame();
    QTest::qWait(300);
    QVERIFY(camera.position() == start || holding.elapsed() >= Camera::MaxFrameHold);
    const bool stillHeld = camera.isHoldingSteps();
    QElapsedTimer clock;
    clock.start();
    camera.framePresented();
    QVERIFY(!camera.isHoldingSteps());
    const QVector3D presented = camera.position();
    QTRY_VERIFY_WITH_TIMEOUT(camera.position() != presented, 10000);
    // The next step comes a whole interval after the frame, not at once (it is seen no
    // sooner than it happened).
    if (stillHeld)
        QVERIFY2(clock.elapsed() >= Camera::RotationInterval,
                 qPrintable(QStringLiteral("stepped after %1 ms").arg(clock.elapsed())));

    // A frame that never comes holds the steps only for a while.
    holding.start();
    camera.holdStepsUntilFrame();
    const QVector3D held = camera.position();
    QTest::qWait(Camera::MaxFrameHold / 2);
    QVERIFY(camera.position() == held || holding.elapsed() >= Camera::MaxFrameHold);
    QTRY_VERIFY_WITH_TIMEOUT(camera.position() != held, Camera::MaxFrameHold + 10000);
    QVERIFY(holding.elapsed() >= Camera::MaxFrameHold);
    QVERIFY(!camera.isHoldingSteps());
}

QTEST_GUILESS_MAIN(TestCamera)
#include "tst_camera.moc"
