// What libmpv makes of files before the designer imports them, on real media made by ffmpeg.
#include "mediafixture.h"

#include "media/mediaprobe.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>

class TestMediaProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void probe_data();
    void probe();
    void fifoIsNotOpened();

private:
    QTemporaryDir m_dir;
};

void TestMediaProbe::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // av.mp4 is the file the probe rows expect to carry both video and sound.
    const QString error = makeTestVideo(m_dir.filePath("av.mp4"), 1);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QProcess ffmpeg;
    // A one-second 440 Hz sine saved as WAV gives sound without a picture; -y overwrites leftovers
    // and -v error keeps the log quiet.
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                            "sine=frequency=440:duration=1", m_dir.filePath("tone.wav")});
    QVERIFY(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0);
    QFile text(m_dir.filePath("text.mp4"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' under a video extension, so the probe must judge content, not the name.
    text.write(QByteArray(4096, 'x'));
    text.close();
    QFile empty(m_dir.filePath("empty.mp4"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A name mpv could read as a protocol or an option must still be taken as a local file.
    QVERIFY(QFile::copy(m_dir.filePath("av.mp4"), m_dir.filePath("--vo=x11.mp4")));
}

void TestMediaProbe::probe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("audio");
    QTest::newRow("video with sound") << "av.mp4" << true << true << true;
    QTest::newRow("sound only") << "tone.wav" << true << false << true;
    QTest::newRow("option-like name") << "--vo=x11.mp4" << true << true << true;
    QTest::newRow("text named like a video") << "text.mp4" << false << false << false;
    QTest::newRow("empty file") << "empty.mp4" << false << false << false;
    QTest::newRow("missing") << "none.mp4" << false << false << false;
    // The path of "." is the temporary folder itself.
    QTest::newRow("folder") << "." << false << false << false;
}

void TestMediaProbe::probe()
{
    QFETCH(QString, name);
    QFETCH(bool, opened);
    QFETCH(bool, video);
    QFETCH(bool, audio);
    const MediaProbe result = probeMedia(m_dir.filePath(name));
    QCOMPARE(result.opened, opened);
    QCOMPARE(result.hasVideo, video);
    QCOMPARE(result.hasAudio, audio);
    // An error message is expected exactly when opening failed, and only then.
    QCOMPARE(result.error.isEmpty(), opened);
}

void TestMediaProbe::fifoIsNotOpened()
{
    const QString fifo = m_dir.filePath("pipe.mp4");
    // A named pipe with no writer blocks a plain open for reading; the 3000 ms limit handed to
    // probeMedia must end the wait.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    const MediaProbe result = probeMedia(fifo, 3000);
    QVERIFY(!result.opened);
    // Returning before the limit shows the probe did not wait on the pipe until it ran out.
    QVERIFY(timer.elapsed() < 3000);
}

QTEST_GUILESS_MAIN(TestMediaProbe)
#include "tst_mediaprobe.moc"
