#include "media/mediaplayer.h"
#include "mediafixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <clocale>
#include <mpv/client.h>

namespace {

mpv_handle *failingCreate()
{
    return nullptr;
}

// Lets a test reach the handle of a player it made, to make mpv shut down on its own.
mpv_handle *lastHandle = nullptr;
mpv_handle *recordingCreate()
{
    lastHandle = mpv_create();
    return lastHandle;
}

// Restores an environment variable when the test that changed it ends.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char *name, const QByteArray &value)
        : name(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    const char *name;
    bool had;
    QByteArray old;
};

} // namespace

// The engine on a real libmpv: creation and its failures, the events of a real file, seeking,
// shutdown, and a user whose locale writes numbers with a decimal comma.
class TestMediaPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void creationFailures_data();
    void creationFailures();
    void nothingLoaded();
    void playsFileAndReportsProgress();
    void seekLandsNearTarget();
    void wakeupsAreDrainedOnce();
    void shutdownLeavesNoHandle();
    void playsUnderGermanLocale();

private:
    QTemporaryDir dir;
    QString video;
};

void TestMediaPlayer::initTestCase()
{
    QVERIFY(dir.isValid());
    video = dir.filePath(QStringLiteral("clip.mp4"));
    const QString error = makeTestVideo(video);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestMediaPlayer::creationFailures_data()
{
    QTest::addColumn<bool>("failCreate");
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("handle not created") << true << QByteArray() << "can't create mpv instance";
    QTest::newRow("unknown option")
        << false << QByteArray("no-such-option=1") << "mpv failed to initialize";
    QTest::newRow("refused value")
        << false << QByteArray("vo=gpu;volume=loud") << "mpv failed to initialize";
}

void TestMediaPlayer::creationFailures()
{
    QFETCH(bool, failCreate);
    QFETCH(QByteArray, options);
    QFETCH(QString, message);
    EnvironmentGuard env("LUMORA_MPV_OPTIONS", options);
    QWidget surface;
    QString error = QStringLiteral("stale");
    MediaPlayer *player =
        MediaPlayer::create(&surface, &error, failCreate ? &failingCreate : nullptr);
    QVERIFY(!player);
    QCOMPARE(error, message);
    QVERIFY(surface.findChildren<MediaPlayer *>().isEmpty());

    // A good setup afterwards clears the error.
    qunsetenv("LUMORA_MPV_OPTIONS");
    player = MediaPlayer::create(&surface, &error);
    QVERIFY(player);
    QVERIFY(error.isEmpty());
}

void TestMediaPlayer::nothingLoaded()
{
    QWidget surface;
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));
    QCOMPARE(player->parentWidget(), &surface);
    QVERIFY(player->isHidden());
    QVERIFY(surface.internalWinId());
    QCOMPARE(qint64(player->duration()), qint64(0));
    // Stopping with nothing loaded is not an error for mpv.
    QVERIFY(player->stop());
}

void TestMediaPlayer::playsFileAndReportsProgress()
{
    QWidget surface;
    surface.resize(320, 240);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));

    QStringList order;
    connect(player, &MediaPlayer::playStart, this, [&] { order << QStringLiteral("start"); });
    connect(player, &MediaPlayer::playReady, this, [&] { order << QStringLiteral("ready"); });
    connect(player, &MediaPlayer::playEnd, this, [&] { order << QStringLiteral("end"); });
    QSignalSpy positions(player, &MediaPlayer::timePos);
    QSignalSpy ready(player, &MediaPlayer::playReady);
    QSignalSpy ended(player, &MediaPlayer::playEnd);

    player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
    QVERIFY(player->loadFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
    const qint64 duration = player->duration();
    QVERIFY2(duration >= 2900 && duration <= 3100, qPrintable(QString::number(duration)));
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 15000);
    QCOMPARE(order, QStringList({"start", "ready", "end"}));

    // Milliseconds, rising across the whole file.
    QVERIFY(positions.count() > 10);
    qint64 previous = -1;
    qint64 last = 0;
    bool sawFraction = false;
    for (const QList<QVariant> &args : positions) {
        const qint64 ms = args.at(0).value<int64_t>();
        QVERIFY2(ms >= previous, qPrintable(QStringLiteral("%1 after %2").arg(ms).arg(previous)));
        sawFraction = sawFraction || ms % 1000 != 0;
        previous = ms;
        last = ms;
    }
    QVERIFY(sawFraction);
    QVERIFY2(last >= 2500, qPrintable(QString::number(last)));
}

void TestMediaPlayer::seekLandsNearTarget()
{
    QWidget surface;
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));
    QSignalSpy ready(player, &MediaPlayer::playReady);
    player->setOption(QStringLiteral("pause"), QStringLiteral("yes"));
    QVERIFY(player->loadFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);

    QSignalSpy positions(player, &MediaPlayer::timePos);
    player->seek(2000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !positions.isEmpty() && qAbs(positions.last().at(0).value<int64_t>() - 2000) <= 100, 5000);
}

void TestMediaPlayer::wakeupsAreDrainedOnce()
{
    QWidget surface;
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));
    QSignalSpy ready(player, &MediaPlayer::playReady);
    QSignalSpy starts(player, &MediaPlayer::playStart);
    player->setOption(QStringLiteral("pause"), QStringLiteral("yes"));
    QVERIFY(player->loadFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);

    // Many wakeups queue many events() signals; each file event is still reported once.
    for (int i = 0; i < 5; ++i)
        emit player->events();
    QTest::qWait(100);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(starts.count(), 1);
}

void TestMediaPlayer::shutdownLeavesNoHandle()
{
    QWidget surface;
    QString error;
    lastHandle = nullptr;
    MediaPlayer *player = MediaPlayer::create(&surface, &error, &recordingCreate);
    QVERIFY2(player, qPrintable(error));
    QVERIFY(lastHandle);
    const char *quit[] = {"quit", nullptr};
    QVERIFY(mpv_command(lastHandle, quit) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(!player->hasHandle(), 5000);
    QVERIFY(!player->loadFile(video));
    QVERIFY(!player->stop());
    QCOMPARE(qint64(player->duration()), qint64(0));
}

void TestMediaPlayer::playsUnderGermanLocale()
{
    // Build a locale that writes 1,5 for one and a half, the way a German desktop does.
    if (QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty())
        QSKIP("localedef is not installed (Debian package libc-bin/locales)");
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
    QVERIFY(localedef.waitForFinished(60000));
    QVERIFY2(QFileInfo(locales.filePath(QStringLiteral("de_DE.UTF-8"))).isDir(),
             localedef.readAll().constData());
    EnvironmentGuard path("LOCPATH", QFile::encodeName(locales.path()));
    QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    QCOMPARE(std::localeconv()->decimal_point, ",");

    QWidget surface;
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    const QByteArray after = std::setlocale(LC_NUMERIC, nullptr);
    QVERIFY2(player, qPrintable(error));
    QCOMPARE(after, QByteArray("C"));

    QSignalSpy ready(player, &MediaPlayer::playReady);
    QSignalSpy positions(player, &MediaPlayer::timePos);
    player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
    QVERIFY(player->loadFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty() && positions.last().at(0).value<int64_t>() > 500,
                             10000);
}

QTEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
