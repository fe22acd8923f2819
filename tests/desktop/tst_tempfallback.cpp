// An installed program lies in a folder its user cannot write: a new project's temporary
// folder then goes to the user's data folder instead of "temp" beside the program. The probe
// program is copied into a folder that is made read-only for real (a read-only bind mount
// when running as root, which file modes do not stop) and started from there.
#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

struct ProbeResult
{
    bool started = false;
    QString error;
    QStringList lines;
};

// Root writes through file modes, so the folder is mounted read-only in a private mount
// namespace of the probe's own; other users are stopped by the mode alone.
ProbeResult runProbe(const QString &folder, const QString &program, bool readOnly,
                     const QString &dataHome)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (readOnly && geteuid() == 0) {
        process.start(QStringLiteral("unshare"),
                      {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount --bind \"$1\" \"$1\" && "
                                      "mount -o remount,bind,ro \"$1\" && exec \"$2\""),
                       QStringLiteral("sh"), folder, program});
    } else {
        process.start(program, QStringList());
    }
    ProbeResult result;
    result.started = process.waitForFinished(60000) &&
                     process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.error = QString::fromLocal8Bit(process.readAllStandardError());
    result.lines = QString::fromLocal8Bit(process.readAllStandardOutput())
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return result;
}

} // namespace

class TestTempFallback : public QObject
{
    Q_OBJECT

private slots:
    void newProjectFolder_data();
    void newProjectFolder();
};

void TestTempFallback::newProjectFolder_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("program in a writable folder") << false;
    QTest::newRow("program in a read-only folder") << true;
}

void TestTempFallback::newProjectFolder()
{
    QFETCH(bool, readOnly);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString bin = base.filePath(QStringLiteral("bin"));
    const QString dataHome = base.filePath(QStringLiteral("data"));
    const QString program = bin + QStringLiteral("/temprootprobe");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::copy(qEnvironmentVariable("LUMORA_PROBE"), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther));
    const QFile::Permissions writable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    if (readOnly)
        QVERIFY(QFile::setPermissions(bin, writable & ~QFile::WriteOwner));

    const ProbeResult result = runProbe(bin, program, readOnly, dataHome);
    QFile::setPermissions(bin, writable); // so that the temporary folder can be removed
    if (!result.started && readOnly && geteuid() == 0 &&
        result.error.contains(QLatin1String("unshare")))
        QSKIP(qPrintable(QStringLiteral("no private mount namespace here: ") + result.error));
    QVERIFY2(result.started, qPrintable(result.error));
    QCOMPARE(result.lines.size(), 4);

    const QString expectedRoot = readOnly ? dataHome + QStringLiteral("/Lumora Show/Creator/temp")
                                          : bin + QStringLiteral("/temp");
    QCOMPARE(result.lines.at(0), expectedRoot);
    QCOMPARE(result.lines.at(1), QStringLiteral("writable"));
    QVERIFY2(result.lines.at(2).startsWith(expectedRoot + QLatin1Char('/')),
             qPrintable(result.lines.at(2)));
    QCOMPARE(result.lines.at(3), QStringLiteral("written"));
    QVERIFY(QFileInfo::exists(result.lines.at(2) + QStringLiteral("/probe")));
    // Nothing was left beside a program that may not be written.
    QCOMPARE(QFileInfo::exists(bin + QStringLiteral("/temp")), !readOnly);
}

QTEST_GUILESS_MAIN(TestTempFallback)
#include "tst_tempfallback.moc"
