#include "platform/schemehexfile.h"
#include "scheme/appearscheme.h"

#include <QtTest>

// The real programs: make-demo writes the bundled demo, and show plays it from a project
// file and from the "@file" data form, then quits cleanly on Escape in presentation mode.
// The player runs on a display of the test's own: the keys pressed through the X server move
// that display's focus, which would otherwise stay wherever the pressing left it for every
// later test.
class TestShowSmoke : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void playsProjectFile();
    void presentationQuitsOnEscape();
    void cleanupTestCase();

private:
    bool startDisplay();
    void startShow(QProcess &show, const QStringList &arguments);
    bool waitForPlaying(QProcess &show, int timeoutMs);
    QProcess m_xvfb;
    QString m_display;
    QString m_bin;
    QTemporaryDir m_dir;
    QString m_demo;
};

bool TestShowSmoke::startDisplay()
{
    for (int n = 150 + QCoreApplication::applicationPid() % 100; n < 400; ++n) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
            QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        m_display = QStringLiteral(":%1").arg(n);
        m_xvfb.start("Xvfb", {m_display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"});
        if (!m_xvfb.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000 && m_xvfb.state() == QProcess::Running) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                return true;
            QTest::qWait(50);
        }
        m_xvfb.kill();
        m_xvfb.waitForFinished();
    }
    return false;
}

void TestShowSmoke::startShow(QProcess &show, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", m_display);
    show.setProcessEnvironment(env);
    show.start(m_bin + "/show", arguments);
}

void TestShowSmoke::cleanupTestCase()
{
    m_xvfb.terminate();
    m_xvfb.waitForFinished(10000);
}

void TestShowSmoke::initTestCase()
{
    QVERIFY2(startDisplay(), "could not start a display of the test's own (Xvfb)");
    m_bin = qEnvironmentVariable("LUMORA_BIN_DIR");
    QVERIFY2(!QStandardPaths::findExecutable("pactl").isEmpty(), "pactl is missing");
    QVERIFY(QFileInfo(m_bin + "/show").isExecutable());
    m_demo = m_dir.path() + "/demo/demo.lmra";
    QProcess make;
    make.start(m_bin + "/make-demo", {m_demo});
    QVERIFY(make.waitForFinished(120000));
    QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
    QVERIFY(QFileInfo::exists(m_demo));
    // Running it again replaces its own demo.
    make.start(m_bin + "/make-demo", {m_demo});
    QVERIFY(make.waitForFinished(120000));
    QCOMPARE(make.exitCode(), 0);
    // It refuses to overwrite a folder it did not make.
    QDir().mkpath(m_dir.path() + "/other/mine");
    make.start(m_bin + "/make-demo", {m_dir.path() + "/other/mine.lmra"});
    QVERIFY(make.waitForFinished(120000));
    QCOMPARE(make.exitCode(), 1);
}

// The start page is shown once its voice-over plays: the player's process then owns a
// stream of the sound server (every page of the demo has one). Seen from outside, as a user
// would hear it, without anything in the player that only tests use.
bool TestShowSmoke::waitForPlaying(QProcess &show, int timeoutMs)
{
    const QByteArray owner =
        "application.process.id = \"" + QByteArray::number(show.processId()) + '"';
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && show.state() == QProcess::Running) {
        QProcess pactl;
        pactl.start("pactl", {"list", "sink-inputs"});
        pactl.waitForFinished(10000);
        if (pactl.readAllStandardOutput().contains(owner))
            return true;
        QTest::qWait(200);
    }
    qWarning("%s", show.readAllStandardError().constData());
    return false;
}

void TestShowSmoke::playsProjectFile()
{
    QProcess show;
    startShow(show, {"ignored", m_demo});
    QVERIFY(show.waitForStarted());
    QVERIFY(waitForPlaying(show, 60000));
    QTest::qWait(1000);
    QCOMPARE(show.state(), QProcess::Running);
    const QString settings = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Lumora Show/Creator.conf";
    QVERIFY(QFile::exists(settings));
    QFile conf(settings);
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QVERIFY(conf.readAll().contains("show=" + (m_bin + "/show").toUtf8()));
    show.terminate();
    QVERIFY(show.waitForFinished(20000));
}

void TestShowSmoke::presentationQuitsOnEscape()
{
    // The test command installs xdotool; without it this check would vanish unseen.
    QVERIFY2(!QStandardPaths::findExecutable("xdotool").isEmpty(), "xdotool is missing");
    AppearScheme scheme(m_demo);
    QVERIFY(scheme.readProjectFile());
    const QString file = writeSchemeHexFile(scheme.serialize().toHex());
    QVERIFY(!file.isEmpty());
    QProcess show;
    startShow(show, {"P", "1", scheme.projectDir(), scheme.projectName(), "@" + file});
    QVERIFY(show.waitForStarted());
    QVERIFY(waitForPlaying(show, 60000));
    QVERIFY(!QFile::exists(file));
    QTest::qWait(500);
    QProcess xdotool;
    xdotool.setProcessEnvironment(show.processEnvironment());
    xdotool.start("xdotool", {"search", "--sync", "--pid", QString::number(show.processId()),
                              "--name", "Lumora", "windowfocus", "--sync", "key", "Escape"});
    QVERIFY(xdotool.waitForFinished(20000));
    QVERIFY(show.waitForFinished(20000));
    QCOMPARE(show.exitStatus(), QProcess::NormalExit);
    QCOMPARE(show.exitCode(), 0);
}

QTEST_MAIN(TestShowSmoke)
#include "tst_show_smoke.moc"
