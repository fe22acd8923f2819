/*
 * Tests the show MainWindow's screen recorder: it starts a recording, stops it, and checks the
 * file or the error message that follows. A DialogDriver timer fills in and accepts the
 * ScreenCapture dialog that start() opens, so no person is needed. Successful rows record for a
 * few seconds with the system ffmpeg, stop with Ctrl+Q, then use ffprobe to check the video size
 * and whether an audio stream exists. Failure rows give bad output paths, hide ffmpeg from PATH,
 * or put a script named ffmpeg first on PATH, and expect exactly one caught message and no
 * recorder process left.
 */
#include "showfixture.h"

#include "pages/videopanehost.h"
#include "show/dubbingplayer.h"
#include "show/mainwindow.h"
#include "pages/presentationpages.h"
#include "show/screencapture.h"
#include "show/screenrecorder.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Screen recording with the system's ffmpeg under Xvfb and PulseAudio: the dialog's rules,
// a real recording stopped by "q", and the failure messages.
class TestShowRecorder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogRules();
    void records_data();
    void records();
    void secondStartAndIdleStopDoNothing();
    void closingStopsRecording();
    void failures_data();
    void failures();
    void standInFfmpeg_data();
    void standInFfmpeg();

private:
    // Shared output folder for every slot; file names differ per slot and per option, so one
    // recording never overwrites another.
    QTemporaryDir m_dir;
};

// Fills in and accepts (or cancels) the capture dialog whenever it runs.
class DialogDriver : public QObject
{
public:
    DialogDriver(MainWindow *w, const QString &path, int option, const QString &width = QString())
    {
        // start() has already set process() by the time it returns, so the dialog runs inside
        // start() and can only be reached from timer events; it is polled every 50 ms.
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [=] {
            ScreenCapture *d = w->recorder()->captureDialog();
            // Ticks come before the dialog exists and between its runs, so they do nothing until
            // it is open and shown.
            if (!d || !d->isRunning() || !d->isVisible())
                return;
            // A message box over the dialog is answered by the catcher first.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (qobject_cast<CustomMessageBox *>(top) && top->isVisible())
                    return;
            // Only the first opening is filled in and accepted; any later one is cancelled, so a
            // reopened dialog never starts a second recording, and tests can read the count.
            ++runs;
            if (runs > 1) {
                d->onCancel();
                return;
            }
            d->setOutputPathText(path);
            // Option n clicks the radio button named "option<n>Button", for example option3Button
            // for screen, system sound and microphone.
            d->findChild<QRadioButton *>(QStringLiteral("option%1Button").arg(option))->click();
            // The width is typed key by key, as a user would, so the height follows the screen's
            // ratio; for example, "1280" gives the 1280,720 that records expects.
            if (!width.isEmpty()) {
                auto *edit = d->findChild<QLineEdit *>("widthLineEdit");
                edit->selectAll();
                QTest::keyClicks(edit, width);
            }
            d->onOk();
        });
        m_timer.start();
    }
    int runs = 0;

private:
    QTimer m_timer;
};

// Prints the chosen stream's entries as plain CSV, for example "960,540" for width,height on v:0,
// and prints nothing when the stream is absent; the audio check relies on that. Output is read
// even if ffprobe is still running after 20 s.
static QString probe(const QString &file, const QString &stream, const QString &entries)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", stream, "-show_entries",
                        "stream=" + entries, "-of", "csv=p=0", file});
    p.waitForFinished(20000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

void TestShowRecorder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Fails instead of skipping, so a machine without ffmpeg cannot pass the suite silently.
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        QFAIL("ffmpeg is needed (Debian package ffmpeg)");
}

void TestShowRecorder::dialogRules()
{
    ScreenCapture d;
    // The title shows the screen size (1280:720); the edits start at the proposed 960 x 540.
    d.setResolution(1280, 720, 960, 540);
    QCOMPARE(d.findChild<QGroupBox *>("settingGroupBox")->title(), QString("录屏设置-1280:720"));
    auto *width = d.findChild<QLineEdit *>("widthLineEdit");
    auto *height = d.findChild<QLineEdit *>("heightLineEdit");
    QCOMPARE(width->text(), QString("960"));
    QCOMPARE(height->text(), QString("540"));
    width->clear();
    QTest::keyClicks(width, "1280");
    // Typing a width sets the height by 1280:720: 1280 gives 720.
    QCOMPARE(height->text(), QString("720"));
    QTest::keyClick(width, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(width, Qt::Key_Backspace);
    // An empty width clears the height instead of leaving an old value.
    QCOMPARE(height->text(), QString());
    QTest::keyClicks(height, "600");
    // The height drives the width too: 600 × 1280 / 720 = 1066.67, shown truncated as 1066.
    QCOMPARE(width->text(), QString("1066"));
    QCOMPARE(d.findChild<QLineEdit *>("maxtimeLineEdit")->text(), QString("20"));
    // The 20 shown cannot be edited.
    QVERIFY(d.findChild<QLineEdit *>("maxtimeLineEdit")->isReadOnly());

    // Above the maximum, OK keeps the dialog open with the focus on the width.
    d.setOutputPathText(m_dir.path() + "/x.mp4");
    // 1400 is above the 1280 screen width.
    width->setText("1400");
    height->setText("800");
    // exec() blocks, so the checks run from a timer inside its loop: onOk must leave the dialog
    // running, and only onCancel makes exec() return 0.
    QTimer::singleShot(200, &d, [&d] {
        d.onOk();
        QVERIFY(d.isRunning());
        d.onCancel();
    });
    QCOMPARE(d.exec(), 0);
}

void TestShowRecorder::records_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("audio");
    // An empty width keeps the proposed 960,540. Options 1 and 3 include sound, so an audio stream
    // is expected only for them.
    QTest::newRow("screen only, proposed size") << 0 << ""
                                                << "960,540" << false;
    QTest::newRow("screen and system sound, 1280 wide") << 1 << "1280"
                                                        << "1280,720" << true;
    QTest::newRow("screen, system sound and microphone") << 3 << ""
                                                         << "960,540" << true;
}

void TestShowRecorder::records()
{
    QFETCH(int, option);
    QFETCH(QString, width);
    QFETCH(QString, size);
    QFETCH(bool, audio);
    const QString out = m_dir.path() + QString("/record-%1.mp4").arg(option);
    MessageCatcher catcher;
    MainWindow w({"show"});
    DialogDriver driver(&w, out, option, width);
    auto *button = w.findChild<QPushButton *>("window-recorder-button");
    w.recorder()->start();
    QVERIFY(w.recorder()->process());
    QCOMPARE(w.recorder()->process()->state(), QProcess::Running);
    // recorder-2.png marks recording; recorder-1.png marks idle.
    QVERIFY(button->styleSheet().contains("recorder-2.png"));
    // Three seconds give the file enough frames for ffprobe to report a size.
    QTest::qWait(3000);
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    // The recorder has already let go of the process by the time the key click returns.
    QVERIFY(!w.recorder()->process());
    QVERIFY(button->styleSheet().contains("recorder-1.png"));
    QVERIFY2(catcher.texts.isEmpty(), qPrintable(catcher.texts.join('|')));
    QVERIFY(QFileInfo(out).size() > 0);
    QCOMPARE(probe(out, "v:0", "width,height"), size);
    QCOMPARE(!probe(out, "a:0", "codec_type").isEmpty(), audio);
}

void TestShowRecorder::secondStartAndIdleStopDoNothing()
{
    MessageCatcher catcher;
    MainWindow w({"show"});
    // Ctrl+Q with no recording must neither fail nor show a message.
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); // idle: nothing
    QVERIFY(!w.recorder()->process());
    DialogDriver driver(&w, m_dir.path() + "/twice.mp4", 0);
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(w.recorder()->process());
    QProcess *first = w.recorder()->process();
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    // A second Ctrl+R keeps the running process and does not open the dialog again.
    QCOMPARE(w.recorder()->process(), first);
    QCOMPARE(driver.runs, 1);
    w.recorder()->stop();
    QVERIFY(catcher.texts.isEmpty());
}

void TestShowRecorder::closingStopsRecording()
{
    const QString out = m_dir.path() + "/closing.mp4";
    MessageCatcher catcher;
    MainWindow w({"show"});
    DialogDriver driver(&w, out, 0);
    w.recorder()->start();
    QVERIFY(w.recorder()->process());
    QTest::qWait(1500);
    // Closing the window stops ffmpeg properly, so the file is still complete enough to probe.
    w.onClose();
    QVERIFY(!w.recorder()->process());
    QCOMPARE(probe(out, "v:0", "width,height"), QString("960,540"));
}

void TestShowRecorder::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("noFfmpeg");
    QTest::addColumn<QString>("message");
    QTest::newRow("output folder missing")
        << "/no/such/folder/x.mp4" << false << "输出文件路径不存在！";
    QTest::newRow("output path empty") << "" << false << "输出文件路径不存在！";
    QTest::newRow("ffmpeg not found") << "ok.mp4" << true << "录制屏幕失败！";
    // ffmpeg starts but rejects the extension, so the failure arrives after start().
    QTest::newRow("ffmpeg fails") << "bad.nosuchformat" << false << "录制屏幕失败！";
}

void TestShowRecorder::failures()
{
    QFETCH(QString, path);
    QFETCH(bool, noFfmpeg);
    QFETCH(QString, message);
    // Relative names go into m_dir; absolute and empty paths are used as given.
    if (!path.isEmpty() && !path.startsWith('/'))
        path = m_dir.path() + "/" + path;
    const QByteArray savedPath = qgetenv("PATH");
    if (noFfmpeg)
        qputenv("PATH", m_dir.path().toLocal8Bit());
    MessageCatcher catcher;
    MainWindow w({"show"});
    DialogDriver driver(&w, path, 0);
    w.recorder()->start();
    // PATH is restored right after start(), so only this start sees the change, and later ffprobe
    // runs and tests are unaffected.
    qputenv("PATH", savedPath);
    // Errors can arrive later from process signals; comparing against a one-entry list also
    // catches a message shown twice.
    QTRY_COMPARE_WITH_TIMEOUT(catcher.texts, QStringList{message}, 15000);
    QTRY_VERIFY(!w.recorder()->process());
    // Idle look again: never the recording indicator.
    QVERIFY(!w.findChild<QPushButton *>("window-recorder-button")
                 ->styleSheet()
                 .contains("recorder-2.png"));
}

void TestShowRecorder::standInFfmpeg_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("stopByUser");
    QTest::addColumn<QString>("message");
    // Each stand-in takes the place of ffmpeg on PATH for one start.
    QTest::newRow("crashes") << QByteArray("#!/bin/sh\nsleep 0.5; kill -SEGV $$\n") << false
                             << "录制屏幕异常！";
    // Found on PATH, but the system cannot run it.
    QTest::newRow("cannot start") << QByteArray("#!/nonexistent/interpreter\n") << false
                                  << "录制屏幕失败！";
    // Ignoring "q" means stop() has to end the process some other way; ignoring TERM as well
    // leaves only a kill.
    QTest::newRow("ignores q") << QByteArray("#!/bin/sh\nwhile :; do sleep 0.2; done\n") << true
                               << "录制屏幕异常！";
    QTest::newRow("ignores q and TERM")
        << QByteArray("#!/bin/sh\ntrap '' TERM\nwhile :; do sleep 0.2; done\n") << true
        << "录制屏幕异常！";
}

void TestShowRecorder::standInFfmpeg()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, stopByUser);
    QFETCH(QString, message);
    // A fresh folder for each row, so one row's script never serves another.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile ffmpeg(bin.path() + "/ffmpeg");
    QVERIFY(ffmpeg.open(QIODevice::WriteOnly));
    ffmpeg.write(script);
    ffmpeg.close();
    QVERIFY(ffmpeg.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QByteArray savedPath = qgetenv("PATH");
    // Put first on PATH, so this script is found before the system ffmpeg.
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + savedPath);
    MessageCatcher catcher;
    MainWindow w({"show"});
    DialogDriver driver(&w, m_dir.path() + "/standin.mp4", 0);
    w.recorder()->start();
    qputenv("PATH", savedPath);
    qint64 pid = 0;
    if (stopByUser) {
        QVERIFY(w.recorder()->process());
        // The pid is kept so that /proc can show afterwards whether the process still exists.
        pid = w.recorder()->process()->processId();
        QVERIFY(pid > 0);
        // No message is expected while the script is still running, only after stop().
        QVERIFY(catcher.texts.isEmpty());
        w.recorder()->stop();
    }
    QTRY_COMPARE_WITH_TIMEOUT(catcher.texts, QStringList{message}, 15000);
    QTRY_VERIFY(!w.recorder()->process());
    QVERIFY(!w.findChild<QPushButton *>("window-recorder-button")
                 ->styleSheet()
                 .contains("recorder-2.png"));
    // A recorder that would not stop is not left running behind the user's back.
    if (pid > 0)
        QTRY_VERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

QTEST_MAIN(TestShowRecorder)
#include "tst_show_recorder.moc"
