/*
 * Calls writeExportedPresentation with a runtime file and a destination in a fresh temporary
 * folder, then checks the result byte by byte and reads the record back with readExeResource. A
 * successful export must begin with the runtime's bytes, carry the hex text as record 130 of type
 * DATA in language 2052, and be executable. A later export replaces an earlier one. A refused or
 * failing export must return false, set an error text, and leave both the earlier export and the
 * folder listing exactly as they were.
 */
#include "platform/exeresource.h"
#include "platform/exportfile.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// Writing an exported presentation: the runtime's bytes, the project record after them, an
// executable file, and nothing half-written on any failure.
class TestExportFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void writesExecutableCopyWithRecord();
    void replacesEarlierExport();
    void refusedExportKeepsEarlierOne_data();
    void refusedExportKeepsEarlierOne();
    void unwritableFolder();
    void writeFailuresLeaveNothing_data();
    void writeFailuresLeaveNothing();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    QStringList entries() const;
    // Recreated by init before every test function and every data row, so each starts in an empty
    // folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
static QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestExportFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestExportFile::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->path() + "/" + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Includes hidden entries, so a hidden leftover from an interrupted write would show in the
// comparisons.
QStringList TestExportFile::entries() const
{
    return QDir(m_dir->path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void TestExportFile::writesExecutableCopyWithRecord()
{
    const QByteArray runtime = "\x7f"
                               "ELF runtime bytes" +
                               QByteArray(3000, '\x90');
    const QString starter = writeFile("starter", runtime);
    const QString destination = m_dir->path() + "/demo.run";
    QString error;
    QVERIFY2(writeExportedPresentation(starter, destination, "00ab12", &error), qPrintable(error));

    const QByteArray written = readAll(destination);
    QVERIFY(written.startsWith(runtime));
    QByteArray hex;
    QVERIFY(readExeResource(destination, 130, "DATA", &hex, 2052));
    QCOMPARE(hex, QByteArray("00ab12"));
    // This is rwxr-xr-x. The mask keeps only the owner, group and other bits and leaves out Qt's
    // separate flags for the current user.
    const QFile::Permissions wanted = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther;
    const QFile::Permissions unixBits = wanted | QFile::WriteGroup | QFile::WriteOther;
    QCOMPARE(QFile::permissions(destination) & unixBits, wanted);
    QCOMPARE(readAll(starter), runtime); // the runtime itself is left as it was
    QCOMPARE(entries(), QStringList({"demo.run", "starter"}));
}

void TestExportFile::replacesEarlierExport()
{
    const QString starter = writeFile("starter", "runtime");
    const QString destination = m_dir->path() + "/demo.run";
    QVERIFY(writeExportedPresentation(starter, destination, QByteArray(50000, 'a'), nullptr));
    // The second export is far shorter than the first, so the file must shrink: 7 runtime bytes
    // plus 4 of beef, 4 of DATA and 28 fixed bytes make 43.
    QVERIFY(writeExportedPresentation(starter, destination, "beef", nullptr));
    QByteArray hex;
    QVERIFY(readExeResource(destination, 130, "DATA", &hex));
    QCOMPARE(hex, QByteArray("beef"));
    // Replaced, not appended to: the runtime and one record (content, type name, fixed trailer).
    QCOMPARE(readAll(destination).size(), QByteArray("runtime").size() + 4 + 4 + 28);
    QCOMPARE(entries(), QStringList({"demo.run", "starter"}));
}

void TestExportFile::refusedExportKeepsEarlierOne_data()
{
    QTest::addColumn<QString>("starterName"); // as found in the folder, or a missing name
    QTest::addColumn<QString>("destinationName");
    QTest::newRow("missing runtime") << "gone"
                                     << "demo.run";
    QTest::newRow("empty runtime") << "empty"
                                   << "demo.run";
    QTest::newRow("runtime is a folder") << "folder"
                                         << "demo.run";
    QTest::newRow("destination is a folder") << "starter"
                                             << "folder";
    QTest::newRow("destination folder missing") << "starter"
                                                << "missing/demo.run";
}

void TestExportFile::refusedExportKeepsEarlierOne()
{
    QFETCH(QString, starterName);
    QFETCH(QString, destinationName);
    // Every row starts from the same folder: starter, an empty file, folder with a subfolder, and
    // an earlier demo.run.
    const QString starter = writeFile("starter", "runtime");
    QVERIFY(writeFile("empty", QByteArray()) != QString());
    QVERIFY(QDir(m_dir->path()).mkpath("folder/inside"));
    const QString earlier = m_dir->path() + "/demo.run";
    QVERIFY(writeExportedPresentation(starter, earlier, "0a0b", nullptr));
    const QByteArray before = readAll(earlier);
    const QStringList entriesBefore = entries();

    QString error;
    QVERIFY(!writeExportedPresentation(m_dir->path() + "/" + starterName,
                                       m_dir->path() + "/" + destinationName, "ffff", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(earlier), before);
    QCOMPARE(entries(), entriesBefore);
    // When the destination is a folder, the export must not remove it or anything inside it.
    QVERIFY(QFileInfo(m_dir->path() + "/folder/inside").isDir());
}

void TestExportFile::unwritableFolder()
{
    // Folder permissions do not stop root, so for root this check would prove nothing.
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const QString starter = writeFile("starter", "runtime");
    QVERIFY(QDir(m_dir->path()).mkpath("locked"));
    const QString locked = m_dir->path() + "/locked";
    const QString earlier = locked + "/demo.run";
    QVERIFY(writeExportedPresentation(starter, earlier, "0a0b", nullptr));
    const QByteArray before = readAll(earlier);
    // Without write permission on the folder, no file can be created in it or renamed into it.
    // demo.run itself keeps its write permission, yet the export must still fail.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    const bool written = writeExportedPresentation(starter, earlier, "ffff", &error);
    // Restored before the checks, because a failed check returns at once and the temporary folder
    // must stay removable.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(earlier), before);
    // Hidden files are listed too, so no temporary file may remain in the locked folder.
    QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList({"demo.run"}));
}

void TestExportFile::writeFailuresLeaveNothing_data()
{
    // A limit on the size of files this process may write makes writing fail halfway, for
    // root too: while copying the runtime, or while appending the project.
    QTest::addColumn<int>("runtimeSize");
    QTest::addColumn<int>("hexSize");
    // The limit set below is 32 KiB. A 96 KiB runtime crosses it while being copied; a 16 KiB
    // runtime fits, and the 64 KiB hex text then crosses it while being appended.
    QTest::newRow("copying the runtime") << 96 * 1024 << 16;
    QTest::newRow("appending the project") << 16 * 1024 << 64 * 1024;
}

void TestExportFile::writeFailuresLeaveNothing()
{
    QFETCH(int, runtimeSize);
    QFETCH(int, hexSize);
    const QString starter = writeFile("starter", QByteArray(runtimeSize, 'r'));
    const QString destination = m_dir->path() + "/demo.run";
    // The earlier export is made before the limit is set.
    QVERIFY(writeExportedPresentation(starter, destination, "0a0b", nullptr));
    const QByteArray before = readAll(destination);
    const QStringList entriesBefore = entries();

    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    // Only the soft limit is lowered, so the saved limits can be restored afterwards.
    limited.rlim_cur = 32 * 1024;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // fail with EFBIG, do not die
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool written =
        writeExportedPresentation(starter, destination, QByteArray(hexSize, 'c'), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(destination), before);
    QCOMPARE(entries(), entriesBefore);
}

QTEST_GUILESS_MAIN(TestExportFile)
#include "tst_exportfile.moc"
