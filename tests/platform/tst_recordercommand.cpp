/*
 * Checks the recorder helpers with fixed inputs: the default size for a screen, keeping one side
 * in proportion to another, and the recorder command line for each sound option on X11 and
 * Windows. It also checks splitting that line back into arguments and the choice of display. Each
 * function gets its inputs directly, except recorderDisplay, which reads DISPLAY, so
 * displayFallback sets and restores that variable around its calls.
 */
#include "platform/recordercommand.h"

#include <QtTest>

class TestRecorderCommand : public QObject
{
    Q_OBJECT
private slots:
    void defaultResolution_data();
    void defaultResolution();
    void proportionalSide_data();
    void proportionalSide();
    void commandLine_data();
    void commandLine();
    void windowsCommandLine_data();
    void windowsCommandLine();
    void quotesSurviveSplitting();
    void displayFallback();
};

void TestRecorderCommand::defaultResolution_data()
{
    QTest::addColumn<int>("screenW");
    QTest::addColumn<int>("screenH");
    QTest::addColumn<int>("maxW");
    QTest::addColumn<int>("maxH");
    QTest::addColumn<int>("proposedH");
    // The width is capped at 1280 and the height follows the screen's proportion: for 3440x1440,
    // 1280 × 1440 / 3440 = 535.8, expected as 536. The proposed ratio keeps the width at 960, so
    // its height is 960 × 1440 / 3440 = 401.9, expected as 402.
    QTest::newRow("1920x1080 16:9") << 1920 << 1080 << 1280 << 720 << 540;
    QTest::newRow("1280x1024 at the limit") << 1280 << 1024 << 1280 << 1024 << 768;
    // A screen narrower than 1280 keeps its own size as the maximum, while the proposed ratio
    // still scales to 960: 960 × 768 / 1024 = 720.
    QTest::newRow("1024x768 small") << 1024 << 768 << 1024 << 768 << 720;
    QTest::newRow("1600x1280 5:4") << 1600 << 1280 << 1280 << 1024 << 768;
    QTest::newRow("1600x1200 4:3") << 1600 << 1200 << 1280 << 960 << 720;
    // 1280 × 1440 / 2160 = 853.3 becomes 854 here.
    QTest::newRow("2160x1440 3:2") << 2160 << 1440 << 1280 << 854 << 640;
    QTest::newRow("2000x1200 5:3") << 2000 << 1200 << 1280 << 768 << 576;
    QTest::newRow("2560x1600 16:10") << 2560 << 1600 << 1280 << 800 << 600;
    QTest::newRow("1366x768 other") << 1366 << 768 << 1280 << 720 << 540;
    QTest::newRow("3440x1440 other") << 3440 << 1440 << 1280 << 536 << 402;
}

void TestRecorderCommand::defaultResolution()
{
    QFETCH(int, screenW);
    QFETCH(int, screenH);
    QFETCH(int, maxW);
    QFETCH(int, maxH);
    QFETCH(int, proposedH);
    const RecorderResolution r = defaultRecorderResolution(screenW, screenH);
    QCOMPARE(r.maxWidth, maxW);
    QCOMPARE(r.maxHeight, maxH);
    QCOMPARE(r.ratioWidth, 960);
    QCOMPARE(r.ratioHeight, proposedH);
}

void TestRecorderCommand::proportionalSide_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // The arguments are the ratio side that value stands for, the other ratio side, and the value
    // itself: 1280 × 540 / 960 = 720.
    QTest::newRow("1280 on 16:9") << 960 << 540 << 1280 << 720;
    QTest::newRow("height back to width") << 540 << 960 << 720 << 1280;
    // 1001 × 540 / 960 = 563.06 and 1003 × 540 / 960 = 564.19; both rows expect 564.
    QTest::newRow("rounds up") << 960 << 540 << 1001 << 564;
    QTest::newRow("rounds up then even") << 960 << 540 << 1003 << 564;
    QTest::newRow("zero clears") << 960 << 540 << 0 << 0;
    // A zero ratio side gives 0 instead of dividing by it.
    QTest::newRow("no ratio") << 0 << 540 << 100 << 0;
}

void TestRecorderCommand::proportionalSide()
{
    QFETCH(int, side);
    QFETCH(int, other);
    QFETCH(int, value);
    QFETCH(int, expected);
    QCOMPARE(recorderProportionalSide(side, other, value), expected);
}

void TestRecorderCommand::commandLine_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("microphone");
    QTest::addColumn<QString>("expected");
    // These are the shared pieces of the expected X11 lines: the screen grab from display :5, the
    // scaling and the quoted output path, and one PulseAudio input to which the source is
    // appended.
    const QString grab = "ffmpeg -y -to 1200 -f x11grab -thread_queue_size 512 -i :5 ";
    const QString tail = "-vf scale=1000:562 -pix_fmt yuv420p \"/tmp/out put.mp4\"";
    const QString pulse = "-f pulse -thread_queue_size 512 -rtbufsize 500M -i ";
    // Option 0 records the screen only and ignores the microphone. Option 1 adds the system sound,
    // 2 the microphone, and 3 mixes both with amix. With an empty microphone, 2 drops back to the
    // screen only and 3 to the system sound only.
    QTest::newRow("0 screen") << 0 << "mic" << grab + tail;
    QTest::newRow("1 system") << 1 << "" << grab + pulse + "\"@DEFAULT_MONITOR@\" " + tail;
    QTest::newRow("2 microphone") << 2 << "mic.src" << grab + pulse + "\"mic.src\" " + tail;
    QTest::newRow("2 without microphone") << 2 << "" << grab + tail;
    QTest::newRow("3 mixed") << 3 << "mic.src"
                             << grab + pulse + "\"@DEFAULT_MONITOR@\" " + pulse +
                                    "\"mic.src\" -filter_complex "
                                    "amix=inputs=2:duration=first:dropout_transition=0 " +
                                    tail;
    QTest::newRow("3 without microphone")
        << 3 << "" << grab + pulse + "\"@DEFAULT_MONITOR@\" " + tail;
}

void TestRecorderCommand::commandLine()
{
    QFETCH(int, option);
    QFETCH(QString, microphone);
    QFETCH(QString, expected);
    QCOMPARE(recorderCommandLine(RecorderPlatform::X11, option, 1000, 562, "/tmp/out put.mp4",
                                 microphone, ":5"),
             expected);
    QCOMPARE(recorderCommandLine(option, 1000, 562, "/tmp/out put.mp4", microphone, ":5"),
             expected); // this build's own platform
}

void TestRecorderCommand::windowsCommandLine_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("microphone");
    QTest::addColumn<QString>("expected");
    // The Windows player's three command lines, filled in the order its recorder fills them.
    const QString screen = "ffmpeg.exe -y -to 1200 -f gdigrab -thread_queue_size 512 -i desktop "
                           "-vf scale=%1:%2 -pix_fmt yuv420p \"%3\"";
    const QString oneSound = "ffmpeg.exe -y -to 1200 -f gdigrab -thread_queue_size 512 -i desktop "
                             "-f dshow -thread_queue_size 512 -rtbufsize 500M -i audio=\"%1\" "
                             "-vf scale=%2:%3 -pix_fmt yuv420p \"%4\"";
    const QString twoSounds =
        "ffmpeg.exe -y -to 1200 -f gdigrab -thread_queue_size 512 -i desktop -f dshow "
        "-thread_queue_size 512 -rtbufsize 500M -i audio=\"%1\" -f dshow -thread_queue_size 512 "
        "-rtbufsize 500M -i audio=\"%2\" -filter_complex "
        "amix=inputs=2:duration=first:dropout_transition=0 -vf scale=%3:%4 -pix_fmt yuv420p "
        "\"%5\"";
    // The path holds a literal %1. QString::arg with several arguments substitutes in one pass, so
    // the %1 stays in the expected text, and the function must keep it too.
    const QString path = "C:/Users/a b/capture %1.mp4";
    const QString system = "virtual-audio-capturer";
    const QString mic = "麦克风 (Realtek Audio)";
    // On Windows the display argument is not used: the screen is grabbed from desktop and the
    // system sound comes from virtual-audio-capturer.
    QTest::newRow("0 screen") << 0 << mic << screen.arg("1000", "562", path);
    QTest::newRow("1 system") << 1 << "" << oneSound.arg(system, "1000", "562", path);
    QTest::newRow("2 microphone") << 2 << mic << oneSound.arg(mic, "1000", "562", path);
    QTest::newRow("2 without microphone") << 2 << "" << screen.arg("1000", "562", path);
    QTest::newRow("3 mixed") << 3 << mic << twoSounds.arg(system, mic, "1000", "562", path);
    QTest::newRow("3 without microphone") << 3 << "" << oneSound.arg(system, "1000", "562", path);
}

void TestRecorderCommand::windowsCommandLine()
{
    QFETCH(int, option);
    QFETCH(QString, microphone);
    QFETCH(QString, expected);
    QCOMPARE(recorderCommandLine(RecorderPlatform::Windows, option, 1000, 562,
                                 "C:/Users/a b/capture %1.mp4", microphone, ":5"),
             expected);
    QCOMPARE(systemSoundDevice(RecorderPlatform::Windows), QString("virtual-audio-capturer"));
}

void TestRecorderCommand::quotesSurviveSplitting()
{
    // The quotes in the path and the microphone name, and the %1 in the path, must all come back
    // unchanged after the line is split into arguments.
    const QString path = "/tmp/a \"quoted\" %1 name.mp4";
    const QStringList args =
        splitRecorderCommandLine(recorderCommandLine(2, 960, 540, path, "my \"mic\"", ":0"));
    QCOMPARE(args.first(), QString("ffmpeg"));
    QCOMPARE(args.last(), path);
    QVERIFY(args.contains("my \"mic\""));
    QCOMPARE(args.at(args.indexOf("-vf") + 1), QString("scale=960:540"));
}

void TestRecorderCommand::displayFallback()
{
    const QByteArray saved = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":42.0");
    QCOMPARE(recorderDisplay(), QString(":42.0"));
    // A value that is more than a display name, here one carrying extra words, is replaced by :0,
    // and so is an unset variable.
    qputenv("DISPLAY", ":1 -i /etc/passwd");
    QCOMPARE(recorderDisplay(), QString(":0"));
    qunsetenv("DISPLAY");
    QCOMPARE(recorderDisplay(), QString(":0"));
    qputenv("DISPLAY", saved);
}

QTEST_GUILESS_MAIN(TestRecorderCommand)
#include "tst_recordercommand.moc"
