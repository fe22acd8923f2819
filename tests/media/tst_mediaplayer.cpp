/*
 * Runs MediaPlayer on a real libmpv against a short clip that makeTestVideo writes once into a
 * temporary folder in initTestCase, so every test that plays loads the same file. Each test builds
 * its own QWidget surface, asks MediaPlayer::create for an engine and an error string, then
 * watches playStart, playReady, playEnd and timePos through QSignalSpy or lambdas, waiting with
 * QTRY timeouts rather than fixed sleeps. Extra mpv options reach create through the
 * LUMORA_MPV_OPTIONS environment variable, which tests set only through EnvironmentGuard so a
 * value cannot leak into the next test.
 */
#include "media/mediaplayer.h"
#include "mediafixture.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <clocale>
#include <mpv/client.h>

namespace {

// Restores an environment variable when the test that changed it ends.
class EnvironmentGuard
{
public:
    // Records whether the variable was set and its old value before overwriting it, so the
    // destructor can tell an unset variable from one that held an empty value.
    EnvironmentGuard(const char *name, const QByteArray &value)
        : name(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentGuard()
    {
        // An unset variable is removed again rather than set to empty, because
        // qEnvironmentVariableIsSet would otherwise report it as set to later tests.
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }

private:
    // Kept as a raw pointer; every caller here passes a string literal, which outlives the guard.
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
    void badOptionsFallBack_data();
    void badOptionsFallBack();
    void nothingLoaded();
    void playsFileAndReportsProgress();
    void seekLandsNearTarget();
    void wakeupsAreDrainedOnce();
    void shutdownLeavesNoHandle();
    void playsUnderGermanLocale();

private:
    // Holds the clip for the whole run and is deleted with the test object.
    QTemporaryDir dir;
    QString video;
};

void TestMediaPlayer::initTestCase()
{
    QVERIFY(dir.isValid());
    video = dir.filePath(QStringLiteral("clip.mp4"));
    // An empty string means the clip was made; otherwise the message is printed by QVERIFY2.
    const QString error = makeTestVideo(video);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestMediaPlayer::creationFailures_data()
{
    QTest::addColumn<bool>("withSurface");
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QString>("message");
    // The options column is empty here, so this failure comes from the missing surface alone.
    QTest::newRow("no surface") << false << QByteArray() << "can't create mpv instance";
    // mpv takes an output file of a format it cannot guess, and then fails to start its
    // encoder inside mpv_initialize: a real failure of the engine's start-up.
    QTest::newRow("mpv_initialize fails")
        << true << QByteArray("o=%1/out.no-such-format") << "mpv failed to initialize";
}

void TestMediaPlayer::creationFailures()
{
    QFETCH(bool, withSurface);
    QFETCH(QByteArray, options);
    QFETCH(QString, message);
    // replace edits options in place and returns it; %1 becomes the temporary folder, so the
    // output file would land where the check below looks.
    EnvironmentGuard env("LUMORA_MPV_OPTIONS",
                         options.replace("%1", QFile::encodeName(dir.path())));
    QWidget surface;
    // Seeded with a non-empty value so the comparison proves create overwrote it rather than
    // leaving it untouched.
    QString error = QStringLiteral("stale");
    MediaPlayer *player = MediaPlayer::create(withSurface ? &surface : nullptr, &error);
    QVERIFY(!player);
    QCOMPARE(error, message);
    // A failed create must leave no MediaPlayer child behind on the surface.
    QVERIFY(surface.findChildren<MediaPlayer *>().isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out.no-such-format"))));

    // A good setup afterwards clears the error.
    qunsetenv("LUMORA_MPV_OPTIONS");
    // The same error string is reused; coming back empty proves a successful create clears an
    // earlier message.
    player = MediaPlayer::create(&surface, &error);
    QVERIFY(player);
    QVERIFY(error.isEmpty());
}

void TestMediaPlayer::badOptionsFallBack_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QString>("warning");
    // Each row is a bad LUMORA_MPV_OPTIONS value in name=value form separated by semicolons;
    // create must still succeed and log a warning with the row's text.
    QTest::newRow("unknown option") << QByteArray("no-such-option=1") << "mpv refused";
    QTest::newRow("refused value") << QByteArray("vo=gpu;volume=loud") << "mpv refused";
    QTest::newRow("no name") << QByteArray("pause=no;=1") << "malformed";
}

void TestMediaPlayer::badOptionsFallBack()
{
    QFETCH(QByteArray, options);
    QFETCH(QString, warning);
    EnvironmentGuard env("LUMORA_MPV_OPTIONS", options);
    // The pattern accepts the variable name before or after the warning text; if no matching
    // warning is logged at all, ignoreMessage fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("LUMORA_MPV_OPTIONS.*") +
                                                          warning + QStringLiteral("|") + warning +
                                                          QStringLiteral(".*LUMORA_MPV_OPTIONS")));
    QWidget surface;
    surface.resize(320, 240);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    QString error = QStringLiteral("stale");
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));
    QVERIFY(error.isEmpty());

    // The built-in set-up plays the file as if the variable were not there.
    QSignalSpy ready(player, &MediaPlayer::playReady);
    QSignalSpy positions(player, &MediaPlayer::timePos);
    player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
    QVERIFY(player->loadFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
    // Positions above 300 ms show playback really advanced under the fallback set-up, not merely
    // that the file opened.
    QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty() && positions.last().at(0).value<int64_t>() > 300,
                             10000);
}

void TestMediaPlayer::nothingLoaded()
{
    QWidget surface;
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));
    QCOMPARE(player->parentWidget(), &surface);
    // The player starts hidden, yet the surface already has a native window id, checked next.
    QVERIFY(player->isHidden());
    QVERIFY(surface.internalWinId());
    // Nothing loaded gives a duration of zero; both sides are cast to qint64 so QCOMPARE sees
    // equal types.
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

    // Records the order the lambdas fire in, while the spies count each signal.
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
    // The clip is expected to last about 3000 ms; the window allows 100 ms either way.
    QVERIFY2(duration >= 2900 && duration <= 3100, qPrintable(QString::number(duration)));
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 15000);
    // Comparing whole lists also proves each signal fired exactly once.
    QCOMPARE(order, QStringList({"start", "ready", "end"}));

    // Milliseconds, rising across the whole file.
    QVERIFY(positions.count() > 10);
    // Starting at -1 lets a first report of 0 pass the rising check.
    qint64 previous = -1;
    qint64 last = 0;
    bool sawFraction = false;
    for (const QList<QVariant> &args : positions) {
        const qint64 ms = args.at(0).value<int64_t>();
        // Equal neighbours are allowed; only a step backwards fails, with both values in the
        // message.
        QVERIFY2(ms >= previous, qPrintable(QStringLiteral("%1 after %2").arg(ms).arg(previous)));
        // A value that is not a multiple of 1000, such as 1533, shows positions carry real
        // milliseconds rather than whole seconds scaled up.
        sawFraction = sawFraction || ms % 1000 != 0;
        previous = ms;
        last = ms;
    }
    QVERIFY(sawFraction);
    // The last report must come within about 500 ms of the clip's end.
    QVERIFY2(last >= 2500, qPrintable(QString::number(last)));
}

void TestMediaPlayer::seekLandsNearTarget()
{
    QWidget surface;
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));
    QSignalSpy ready(player, &MediaPlayer::playReady);
    // Paused, so the position stays where the seek puts it instead of running on past the target.
    player->setOption(QStringLiteral("pause"), QStringLiteral("yes"));
    QVERIFY(player->loadFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);

    // Created after playReady, so only positions reported after the seek are counted.
    QSignalSpy positions(player, &MediaPlayer::timePos);
    player->seek(2000);
    // Passes once the latest report is within 100 ms of the target: 1960 passes, 2150 does not.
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
    // Gives the queued handling time to run before the counts are checked.
    QTest::qWait(100);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(starts.count(), 1);
}

void TestMediaPlayer::shutdownLeavesNoHandle()
{
    // "idle=once" makes mpv shut itself down when its first file has ended.
    EnvironmentGuard env("LUMORA_MPV_OPTIONS", "idle=once");
    QWidget surface;
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    QVERIFY2(player, qPrintable(error));
    QSignalSpy ended(player, &MediaPlayer::playEnd);
    player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
    QVERIFY(player->loadFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 15000);
    // The handle is given its own wait after playEnd rather than checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(!player->hasHandle(), 5000);
    // With no handle, load and stop report failure and duration falls back to zero.
    QVERIFY(!player->loadFile(video));
    QVERIFY(!player->stop());
    QCOMPARE(qint64(player->duration()), qint64(0));
}

void TestMediaPlayer::playsUnderGermanLocale()
{
    // Build a locale that writes 1,5 for one and a half, the way a German desktop does.
    // The test command installs it (Debian packages libc-bin and locales): its absence is a
    // broken set-up, not a reason to pass.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty(),
             "localedef is not installed (Debian packages libc-bin and locales)");
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::MergedChannels);
    // Compiles de_DE with UTF-8 into a private folder inside the temporary directory, leaving the
    // system's locales alone.
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("de_DE.UTF-8"))});
    QVERIFY(localedef.waitForFinished(60000));
    // localedef's merged output becomes the failure message, so its own complaint shows.
    QVERIFY2(QFileInfo(locales.filePath(QStringLiteral("de_DE.UTF-8"))).isDir(),
             localedef.readAll().constData());
    // LOCPATH points the C library at the private folder for the setlocale call below.
    EnvironmentGuard path("LOCPATH", QFile::encodeName(locales.path()));
    QVERIFY(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));
    QCOMPARE(std::localeconv()->decimal_point, ",");

    QWidget surface;
    QString error;
    MediaPlayer *player = MediaPlayer::create(&surface, &error);
    // Read straight after create: the test requires create to leave LC_NUMERIC at C, whatever the
    // user's locale was, since libmpv parses numbers like 1.5 with a point.
    const QByteArray after = std::setlocale(LC_NUMERIC, nullptr);
    QVERIFY2(player, qPrintable(error));
    QCOMPARE(after, QByteArray("C"));

    QSignalSpy ready(player, &MediaPlayer::playReady);
    QSignalSpy positions(player, &MediaPlayer::timePos);
    player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
    QVERIFY(player->loadFile(video));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
    // Positions past 500 ms show playback advanced under the comma locale.
    QTRY_VERIFY_WITH_TIMEOUT(!positions.isEmpty() && positions.last().at(0).value<int64_t>() > 500,
                             10000);
}

QTEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
