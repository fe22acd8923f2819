/*
 * Checks the creator and starter parsers directly, then starts the built show, creator and starter
 * programs as child processes and checks their exit status and both output streams. parse passes
 * argument lists, program name first, to parseCreatorCommandLine or parseStarterCommandLine and
 * compares the returned action and text. The process tests go through run, which gives each child
 * a fresh configuration folder inside m_dir and reports whether the child created it. initTestCase
 * must pass first, since it reads the folder of the built programs.
 */
#include "creator/creatorcommandline.h"
#include "platform/programcommandline.h"
#include "starter/startercommandline.h"

#include <QtTest>

// The designer's and the export runtime's command lines, and the three real programs answering
// help, version and mistakes on a machine without a display (the player's forms are read in
// tst_show_rules).
class TestCommandLines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void programs_data();
    void programs();
    void renamedRuntimeAnswersByItsName();

private:
    // Outcome of one child process. status stays -1 when the child did not finish normally within
    // the time limit, and no row expects that value.
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
        bool settingsUntouched = false;
    };
    Run run(const QString &program, const QStringList &arguments);
    QString m_bin;
    QTemporaryDir m_dir;
    // Counts calls to run, so the configuration folders are numbered config-1, config-2 and so on,
    // and no run sees another run's settings.
    int m_runs = 0;
};

static const QString Version = QStringLiteral(LUMORA_PROJECT_VERSION);

void TestCommandLines::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // LUMORA_BIN_DIR must name the folder of the built programs; the checks below fail unless each
    // of the three names is an executable file there.
    m_bin = qEnvironmentVariable("LUMORA_BIN_DIR");
    for (const char *program : {"show", "creator", "starter"})
        QVERIFY2(QFileInfo(m_bin + "/" + program).isExecutable(), program);
}

void TestCommandLines::parse_data()
{
    QTest::addColumn<QString>("program"); // whose parser reads the line
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("say"); // what the printed text must hold, empty when it runs
    const int run = int(CommandLineAction::Run);
    const int help = int(CommandLineAction::Help);
    const int version = int(CommandLineAction::Version);
    const int error = int(CommandLineAction::Error);
    for (const QString program : {"creator", "starter"}) {
        // Prepends the program name as the first argument, as the system passes it, and prefixes
        // the row name with the program, so both parsers get the same rows.
        auto row = [&](const QString &name, const QStringList &args, int action,
                       const QString &say) {
            QTest::newRow(qPrintable(program + ": " + name))
                << program << QStringList(program) + args << action << say;
        };
        const QString usage = "Usage: " + program + " [options]\n";
        row("nothing", {}, run, "");
        row("help", {"--help"}, help, usage);
        row("h", {"-h"}, help, usage);
        // Qt's own options and their values are passed over, so a --help after them still counts.
        row("help after Qt option", {"-style", "fusion", "--help"}, help, usage);
        row("version", {"--version"}, version, program + " (Lumora Show) " + Version + "\n");
        row("v", {"-v"}, version, program + " (Lumora Show) " + Version + "\n");
        row("bogus", {"--bogus"}, error,
            program + ": Unknown option 'bogus'.\n" + usage + "Try '" + program +
                " --help' for more information.\n");
        // A single dash followed by letters is reported as one unknown option, not as three
        // letters.
        row("bogus letters", {"-xyz"}, error, "Unknown option 'xyz'.");
        row("argument", {"project.lmra"}, error,
            program + ": Unexpected argument 'project.lmra'.\n" + usage);
        row("empty argument", {""}, error, "Unexpected argument ''.");
        // Everything after -- is an argument, and neither program accepts arguments.
        row("option after dash dash", {"--", "--help"}, error, "Unexpected argument '--help'.");
        row("lone dash", {"-"}, error, "Unexpected argument '-'.");
        row("Qt options", {"-platform", "offscreen", "-reverse", "--style=fusion"}, run, "");
        row("dash dash alone", {"--"}, run, "");
    }
    // The version line names the program by the file name of the first argument, without its
    // folder: /home/u/demo.run gives demo.run.
    QTest::newRow("starter: renamed copy") << "starter" << QStringList{"/home/u/demo.run", "-v"}
                                           << version << "demo.run (Lumora Show) " + Version + "\n";
    QTest::newRow("creator: help lists the options")
        << "creator" << QStringList{"creator", "-h"} << help
        << "  -h, --help     Print this help and exit.\n"
           "  -v, --version  Print the version and exit.\n";
    QTest::newRow("creator: no program name") << "creator" << QStringList() << run << "";
}

void TestCommandLines::parse()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QString, say);
    const CommandLineRequest request =
        program == "creator" ? parseCreatorCommandLine(args) : parseStarterCommandLine(args);
    QCOMPARE(int(request.action), action);
    // An empty expectation demands no text at all. Otherwise the text need only contain it, so a
    // row can check a single help line.
    if (say.isEmpty())
        QCOMPARE(request.text, QString());
    else
        QVERIFY2(request.text.contains(say), qPrintable(request.text));
    // Neither program takes arguments of its own.
    QCOMPARE(request.operands, QStringList());
}

// Each program is started with no display, no Wayland and no platform chosen: an answer that
// waited for the application object would fail instead of printing.
TestCommandLines::Run TestCommandLines::run(const QString &program, const QStringList &arguments)
{
    // The folder is never created here, so if it exists after the run, only the program can have
    // made it.
    const QString config = m_dir.filePath(QStringLiteral("config-%1").arg(++m_runs));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert("XDG_CONFIG_HOME", config);
    // A fixed UTF-8 locale keeps messages untranslated and lets the non-ASCII option name in a row
    // be read back as UTF-8.
    env.insert("LC_ALL", "C.UTF-8");
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run result;
    // After 60 seconds, or on a crash, the process is killed and reaped and the default Run comes
    // back with status -1.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    // Answering writes no settings: the player's path is recorded only by a program that runs.
    result.settingsUntouched = !QFileInfo::exists(config);
    return result;
}

void TestCommandLines::programs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // what standard output must hold; empty: nothing at all
    QTest::addColumn<QString>("err"); // likewise for standard error
    // QProcess passes the program path itself, so unlike the parse rows these argument lists start
    // with the options.
    for (const QString program : {"show", "creator", "starter"}) {
        auto row = [&](const QString &name, const QStringList &args, int status, const QString &out,
                       const QString &err) {
            QTest::newRow(qPrintable(program + ": " + name))
                << program << args << status << out << err;
        };
        const QString usage = "Usage: " + program + " [options]";
        row("help", {"--help"}, 0, usage, "");
        row("h", {"-h"}, 0, usage, "");
        row("version", {"--version"}, 0, program + " (Lumora Show) " + Version + "\n", "");
        row("v", {"-v"}, 0, program + " (Lumora Show) " + Version + "\n", "");
        // A mistake exits with 2, leaves standard output empty and puts the message and the usage
        // on standard error.
        row("bogus", {"--bogus"}, 2, "", program + ": Unknown option 'bogus'.\n" + usage);
        row("bogus in another script", {"--bogus-é"}, 2, "", "Unknown option 'bogus-é'.");
        // xcb is named while run has removed every display, so help has to be printed before any
        // platform would be needed.
        row("help with Qt option", {"-platform", "xcb", "-h"}, 0, usage, "");
    }
    // show takes one project file, so a file before --help is no mistake, and its usage lists two
    // forms.
    QTest::newRow("show: help after a file")
        << "show" << QStringList{"demo.lmra", "--help"} << 0
        << "Usage: show [options] [project.lmra]\n"
           "       show p|s <start page> <project folder> <project name> <hex text|@file>\n"
        << "";
    // A file name that starts with a dash is read as an option, not as a project.
    QTest::newRow("show: file like an option") << "show" << QStringList{"-x.lmra"} << 2 << ""
                                               << "show: Unknown option 'x.lmra'.";
    QTest::newRow("creator: a file") << "creator" << QStringList{"demo.lmra"} << 2 << ""
                                     << "creator: Unexpected argument 'demo.lmra'.";
    QTest::newRow("starter: an argument") << "starter" << QStringList{"x"} << 2 << ""
                                          << "starter: Unexpected argument 'x'.";
}

void TestCommandLines::programs()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run result = run(m_bin + "/" + program, args);
    QVERIFY2(result.status == status, qPrintable(result.out + result.err));
    if (out.isEmpty())
        QCOMPARE(result.out, QString());
    else
        QVERIFY2(result.out.contains(out), qPrintable(result.out));
    if (err.isEmpty())
        QCOMPARE(result.err, QString());
    else
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
    QVERIFY(result.settingsUntouched);
}

// An exported presentation is a copy of the runtime under the project's name.
void TestCommandLines::renamedRuntimeAnswersByItsName()
{
    // The program names itself after the file it was started from, so both the version line and
    // the hint after a mistake carry demo.run.
    const QString copy = m_dir.filePath("demo.run");
    QVERIFY(QFile::copy(m_bin + "/starter", copy));
    const Run version = run(copy, {"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, "demo.run (Lumora Show) " + Version + "\n");
    const Run bogus = run(copy, {"--bogus"});
    QCOMPARE(bogus.status, 2);
    QVERIFY2(bogus.err.endsWith("Try 'demo.run --help' for more information.\n"),
             qPrintable(bogus.err));
}

QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_commandlines.moc"
