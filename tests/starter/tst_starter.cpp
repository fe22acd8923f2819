#include "platform/exeresource.h"
#include "platform/exportfile.h"
#include "platform/schemehexfile.h"
#include "scheme/appearscheme.h"
#include "starter/starterlaunch.h"

#include <QtTest>

#include <csignal>
#include <sys/types.h>

// The runtime of exported presentations: its checks in-process on exported files written by
// the export writer, and the real starter program exported with a real project.
class TestStarter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportedProjectFolder_data();
    void exportedProjectFolder();
    void refusals_data();
    void refusals();
    void launchArguments_data();
    void launchArguments();
    void exportedProgramStartsPlayer_data();
    void exportedProgramStartsPlayer();
    void exportedProgramPlaysInRealPlayer();

private:
    QString saveProject(const QString &folder, bool large, QByteArray *stream,
                        bool dubbing = false);
    QString writeRecorderPlayer(const QString &path, const QString &outFolder);
    QTemporaryDir m_dir;
    QString m_runtime; // stands in for the runtime where only its record is read
    QString m_project; // resource folder of the project every in-process case uses
    QByteArray m_stream;
    int m_runs = 0;
};

static const QString Damaged = QStringLiteral("作品数据缺失或已损坏，无法播放！");
static const QString NoPlayer = QStringLiteral("找不到播放程序，请重新安装！");

// The command line of a running process, empty once it has ended.
static QStringList playerArguments(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    const QList<QByteArray> parts = f.readAll().split('\0');
    for (const QByteArray &part : parts)
        args << QString::fromLocal8Bit(part);
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

// The process running program with folder as its project folder, or 0.
static qint64 playerProcess(const QString &program, const QString &folder)
{
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QStringList args = playerArguments(pid);
        if (args.size() == 6 && args.at(0) == program && args.at(3) == folder)
            return pid;
    }
    return 0;
}

// The player that the settings key "show" names, as the designer and the player record it.
static void recordPlayer(const QString &path)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Lumora Show", "Creator");
    settings.setValue("show", path);
    settings.sync();
}

// Runs an exported file off screen (its message box would have no one to answer it) and waits
// until it has handed over to the player and ended.
static bool runExported(const QString &exported, QByteArray *errors)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    run.start(exported, QStringList());
    const bool finished = run.waitForFinished(60000);
    *errors = run.readAllStandardError() + run.errorString().toUtf8();
    return finished && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestStarter::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Scheme files of the "@file" form land here, where the test can see them.
    QVERIFY(QDir(m_dir.path()).mkpath("tmp"));
    qputenv("TMPDIR", QFile::encodeName(m_dir.path() + "/tmp"));
    m_project = saveProject(m_dir.path() + "/base", false, &m_stream);
    QVERIFY(!m_project.isEmpty());
    m_runtime = m_dir.path() + "/runtime";
    QFile f(m_runtime);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x7f"
            "ELF runtime");
}

// A saved project with one picture page; a large one carries a long text box as well, so its
// stream no longer fits on a command line.
QString TestStarter::saveProject(const QString &folder, bool large, QByteArray *stream,
                                 bool dubbing)
{
    if (!QDir().mkpath(folder))
        return QString();
    const QString picture = folder + "/source.png";
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    if (!image.save(picture, "PNG"))
        return QString();
    AppearScheme doc;
    doc.setCanvasSize(960, 540, 16, 9);
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("page"));
    if (!doc.setPicture(page, QRect(10, 10, 80, 60), picture))
        return QString();
    if (large) {
        PageText text;
        text.geometry = QRect(0, 0, 400, 200);
        text.color = Qt::black;
        text.text = QString(20000, QChar(0x5b57));
        doc.addText(page, text);
    }
    if (dubbing) {
        const QString tone = folder + "/tone.wav";
        if (QProcess::execute(
                "sox", {"-n", "-r", "22050", "-c", "1", tone, "synth", "30", "sine", "440"}) != 0 ||
            !doc.setDubbing(page, tone))
            return QString();
    }
    if (!doc.saveAs(folder + "/demo.lmra"))
        return QString();
    *stream = doc.serialize();
    return doc.projectDir();
}

void TestStarter::exportedProjectFolder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folder");
    QTest::newRow("exported name") << "/p/demo.run"
                                   << "/p/demo";
    QTest::newRow("dots before the suffix") << "/p/show v1.2.run"
                                            << "/p/show v1.2";
    QTest::newRow("renamed without suffix") << "/p/demo"
                                            << "/p/demo";
    QTest::newRow("only the suffix") << "/p/.run"
                                     << "/p/.run";
}

void TestStarter::exportedProjectFolder()
{
    QFETCH(QString, file);
    QFETCH(QString, folder);
    QCOMPARE(::exportedProjectFolder(file), folder);
}

void TestStarter::refusals_data()
{
    QTest::addColumn<QString>("exportName"); // beside the project folder
    QTest::addColumn<QByteArray>("record");  // "-": no record at all
    QTest::addColumn<int>("recordId");
    QTest::addColumn<bool>("withPlayer");
    QTest::addColumn<QString>("message");
    const QByteArray good = m_stream.toHex();
    QTest::newRow("no record") << "demo.run" << QByteArray("-") << 130 << true << Damaged;
    QTest::newRow("record of another id") << "demo.run" << good << 131 << true << Damaged;
    QTest::newRow("empty record") << "demo.run" << QByteArray() << 130 << true << Damaged;
    QTest::newRow("not hexadecimal") << "demo.run" << QByteArray("zz") << 130 << true << Damaged;
    QTest::newRow("odd length") << "demo.run" << good.left(good.size() - 1) << 130 << true
                                << Damaged;
    QTest::newRow("not a project")
        << "demo.run" << QByteArray("hello").toHex() << 130 << true << Damaged;
    QTest::newRow("cut short") << "demo.run" << good.left(good.size() - 20) << 130 << true
                               << Damaged;
    QTest::newRow("no resource folder") << "other.run" << good << 130 << true
                                        << QStringLiteral("找不到作品资源目录%1！")
                                               .arg(QFileInfo(m_project).absolutePath() + "/other");
    QTest::newRow("no player") << "demo.run" << good << 130 << false << NoPlayer;
}

void TestStarter::refusals()
{
    QFETCH(QString, exportName);
    QFETCH(QByteArray, record);
    QFETCH(int, recordId);
    QFETCH(bool, withPlayer);
    QFETCH(QString, message);
    const QString exported = QFileInfo(m_project).absolutePath() + "/" + exportName;
    QFile::remove(exported);
    QVERIFY(QFile::copy(m_runtime, exported));
    if (record != "-")
        QVERIFY(writeExeResource(exported, recordId, "DATA", record));
    const QString player = withPlayer ? QStringLiteral("/bin/true") : QString();

    const StarterLaunch launch = prepareLaunch(exported, player);
    QCOMPARE(launch.error, message);
    QVERIFY(launch.arguments.isEmpty());
    QCOMPARE(startExportedPresentation(exported, player), message);
    QCOMPARE(QDir(m_dir.path() + "/tmp").entryList(QDir::Files), QStringList());
}

void TestStarter::launchArguments_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("inline") << false;
    QTest::newRow("through a file") << true;
}

void TestStarter::launchArguments()
{
    QFETCH(bool, large);
    QByteArray stream;
    const QString project =
        saveProject(m_dir.path() + "/args-" + QTest::currentDataTag(), large, &stream);
    QVERIFY(!project.isEmpty());
    const QString exported = project + ".run";
    QVERIFY(writeExportedPresentation(m_runtime, exported, stream.toHex(), nullptr));

    const StarterLaunch launch = prepareLaunch(exported, "/bin/true");
    QCOMPARE(launch.error, QString());
    QCOMPARE(launch.program, QString("/bin/true"));
    QCOMPARE(launch.arguments.size(), 5);
    QCOMPARE(launch.arguments.mid(0, 4), QStringList({"P", "1", project, "demo"}));
    QCOMPARE(launch.arguments.at(4).startsWith('@'), large);
    QByteArray hex;
    QVERIFY(readSchemeHexArgument(launch.arguments.at(4), &hex));
    QCOMPARE(hex, stream.toHex());
    QCOMPARE(QDir(m_dir.path() + "/tmp").entryList(QDir::Files), QStringList());
}

// A stand-in for the player's command line: it writes its arguments into outFolder/args and,
// for the "@file" form, the file's text into outFolder/hex, removing the file as the player does.
QString TestStarter::writeRecorderPlayer(const QString &path, const QString &outFolder)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray out = QFile::encodeName(outFolder);
    f.write("#!/bin/sh\n"
            "out='" +
            out +
            "'\n"
            "case \"$5\" in @*) cat \"${5#@}\" > \"$out/hex\"; rm -f \"${5#@}\";; esac\n"
            "printf '%s\\n' \"$@\" > \"$out/args.part\"\n"
            "mv \"$out/args.part\" \"$out/args\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void TestStarter::exportedProgramStartsPlayer_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("throughSettings"); // else the player beside the exported file
    QTest::newRow("small, player from the settings") << false << true;
    QTest::newRow("large, player from the settings") << true << true;
    QTest::newRow("small, player beside it") << false << false;
}

void TestStarter::exportedProgramStartsPlayer()
{
    QFETCH(bool, large);
    QFETCH(bool, throughSettings);
    const QString starter = QStringLiteral(STARTER_PROGRAM);
    QVERIFY(QFileInfo(starter).isExecutable());
    const QString folder = m_dir.path() + "/run-" + QString::number(++m_runs);
    QByteArray stream;
    const QString project = saveProject(folder, large, &stream);
    QVERIFY(!project.isEmpty());
    const QString exported = project + ".run";
    QString error;
    QVERIFY2(writeExportedPresentation(starter, exported, stream.toHex(), &error),
             qPrintable(error));

    const QString out = folder + "/out";
    QVERIFY(QDir().mkpath(out));
    if (throughSettings) {
        recordPlayer(writeRecorderPlayer(m_dir.path() + "/player", out));
    } else {
        // A key that names no player is passed over for the one beside the program.
        recordPlayer(m_dir.path() + "/no-such-player");
        QVERIFY(!writeRecorderPlayer(folder + "/show", out).isEmpty());
    }
    QByteArray errors;
    QVERIFY2(runExported(exported, &errors), errors.constData());

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out + "/args"), 30000);
    const QStringList args = QString::fromUtf8(readAll(out + "/args")).split('\n');
    QCOMPARE(args.size(), 6); // five and the final line break
    QCOMPARE(args.mid(0, 4), QStringList({"P", "1", project, "demo"}));
    QCOMPARE(args.at(4).startsWith('@'), large);
    const QByteArray hex = large ? readAll(out + "/hex") : args.at(4).toLatin1();
    QByteArray bytes;
    QVERIFY(decodeSchemeHex(hex, &bytes));
    QCOMPARE(bytes, stream);
    // What the player rebuilds from it finds the picture in the folder beside the program.
    AppearScheme played(args.at(2), args.at(3));
    QVERIFY(played.deserialize(bytes));
    QCOMPARE(played.pageCount(), 1);
    QCOMPARE(played.page(0)->media.size(), 1);
    QVERIFY(!played.page(0)->media.first().pixmap.isNull());
}

// The real player, started by the real exported program: it plays the project's first page,
// whose voice-over is then heard, as a user would hear it, through the sound server.
void TestStarter::exportedProgramPlaysInRealPlayer()
{
    const QString player = qEnvironmentVariable("LUMORA_BIN_DIR") + "/show";
    QVERIFY(QFileInfo(player).isExecutable());
    QVERIFY2(!QStandardPaths::findExecutable("pactl").isEmpty(), "pactl is missing");
    QByteArray stream;
    const QString folder = m_dir.path() + "/real player";
    const QString project = saveProject(folder, true, &stream, true);
    QVERIFY(!project.isEmpty());
    const QString exported = project + ".run";
    QVERIFY(writeExportedPresentation(QStringLiteral(STARTER_PROGRAM), exported, stream.toHex(),
                                      nullptr));
    recordPlayer(player);
    // Off screen as well: the player's full-screen window then takes no focus from other tests.
    QByteArray errors;
    QVERIFY2(runExported(exported, &errors), errors.constData());

    // The player is a detached process: it is found by its command line, which names this
    // test's own project folder.
    qint64 pid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((pid = playerProcess(player, project)) > 0, 30000);
    const QByteArray owner = "application.process.id = \"" + QByteArray::number(pid) + '"';
    auto playing = [&owner] {
        QProcess pactl;
        pactl.start("pactl", {"list", "sink-inputs"});
        pactl.waitForFinished(10000);
        return pactl.readAllStandardOutput().contains(owner);
    };
    const bool heard = QTest::qWaitFor(playing, 60000);
    const QString dataFile = playerArguments(pid).value(5);
    ::kill(pid_t(pid), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(playerArguments(pid).isEmpty(), 20000);
    QVERIFY2(heard, "the player did not play the exported project's first page");
    // The large project travelled through a scheme file, which the player removed.
    QVERIFY(dataFile.startsWith('@'));
    QVERIFY(!QFileInfo::exists(dataFile.mid(1)));
}

QTEST_MAIN(TestStarter)
#include "tst_starter.moc"
