// The project file type as a desktop sees it: the installed shared-mime-info package is
// compiled with update-mime-database into a data folder of its own, and Qt's MIME database,
// reading only that folder, has to recognise a real project by its name and by its bytes.
#include <QtTest>

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString ProjectType = QStringLiteral("application/x-lumora-project");

QString stagedShare()
{
    return qEnvironmentVariable("LUMORA_STAGED_SHARE");
}

bool run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    *output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

class TestProjectMimeType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recognised_data();
    void recognised();
    void describedForDesktops();

private:
    QString file(const QString &name) const { return m_files->filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_files;
    QByteArray m_project;
};

void TestProjectMimeType::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile out(file(name));
    QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(out.fileName()));
    QCOMPARE(out.write(bytes), qint64(bytes.size()));
}

void TestProjectMimeType::initTestCase()
{
    const QString package = stagedShare() + QStringLiteral("/mime/packages/lumora-show.xml");
    QVERIFY2(QFileInfo::exists(package), qPrintable(package + QStringLiteral(" is not installed")));
    m_data.reset(new QTemporaryDir);
    m_home.reset(new QTemporaryDir);
    m_files.reset(new QTemporaryDir);
    QVERIFY(m_data->isValid() && m_home->isValid() && m_files->isValid());

    const QString mime = m_data->filePath(QStringLiteral("mime"));
    QVERIFY(QDir().mkpath(mime + QStringLiteral("/packages")));
    QVERIFY(QFile::copy(package, mime + QStringLiteral("/packages/lumora-show.xml")));
    QString output;
    QVERIFY2(run(QStringLiteral("update-mime-database"), {mime}, &output), qPrintable(output));
    QVERIFY2(QFileInfo::exists(mime + QStringLiteral("/mime.cache")), qPrintable(output));

    // Only our folder is searched, so nothing installed on this machine can answer for us.
    // Qt reads these when its MIME database is first used, which is after this point.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data->path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));

    // The bundled demo project, as tools/ builds it (a small globe keeps it quick).
    const QString demo = file(QStringLiteral("demo.lmra"));
    const QString maker = qEnvironmentVariable("LUMORA_BIN_DIR") + QStringLiteral("/make-demo");
    QVERIFY2(
        run(maker, {demo, QStringLiteral("0"), QStringLiteral("8"), QStringLiteral("8")}, &output),
        qPrintable(output));
    QFile project(demo);
    QVERIFY(project.open(QIODevice::ReadOnly));
    m_project = project.readAll();
    QVERIFY(m_project.size() > 64);

    writeFile(QStringLiteral("demo copy"), m_project);
    writeFile(QStringLiteral("notes.lmra"), QByteArray("not a project\n"));
    writeFile(QStringLiteral("notes"), QByteArray("not a project\n"));
    // The same leading strings written in another byte order are no project of ours.
    QByteArray swapped = m_project.left(40);
    for (int i = 0; i + 1 < swapped.size(); i += 2) {
        const char first = swapped.at(i);
        swapped[i] = swapped.at(i + 1);
        swapped[i + 1] = first;
    }
    writeFile(QStringLiteral("swapped"), swapped);
    // A project stream of another format version.
    QByteArray otherVersion = m_project;
    otherVersion[9] = '1';
    writeFile(QStringLiteral("other version"), otherVersion);
}

void TestProjectMimeType::recognised_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ours");

    const int byName = QMimeDatabase::MatchExtension;
    const int byContent = QMimeDatabase::MatchContent;
    const int byDefault = QMimeDatabase::MatchDefault;
    QTest::newRow("demo by name") << "demo.lmra" << byName << true;
    QTest::newRow("demo by content") << "demo.lmra" << byContent << true;
    QTest::newRow("demo") << "demo.lmra" << byDefault << true;
    QTest::newRow("renamed copy without suffix") << "demo copy" << byDefault << true;
    QTest::newRow("renamed copy by content") << "demo copy" << byContent << true;
    QTest::newRow("text named as a project, by name") << "notes.lmra" << byName << true;
    QTest::newRow("text named as a project, by content") << "notes.lmra" << byContent << false;
    QTest::newRow("text") << "notes" << byDefault << false;
    QTest::newRow("other byte order") << "swapped" << byDefault << false;
    QTest::newRow("other format version") << "other version" << byDefault << false;
}

void TestProjectMimeType::recognised()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(bool, ours);
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(file(name), QMimeDatabase::MatchMode(mode));
    QCOMPARE(type.name() == ProjectType, ours);
}

void TestProjectMimeType::describedForDesktops()
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(ProjectType);
    QVERIFY(type.isValid());
    QCOMPARE(type.globPatterns(), QStringList{QStringLiteral("*.lmra")});
    QCOMPARE(type.preferredSuffix(), QStringLiteral("lmra"));
    QCOMPARE(type.comment(), QStringLiteral("Lumora Show project"));
    // The file manager draws our own picture for a project.
    QCOMPARE(type.iconName(), QStringLiteral("application-x-lumora-project"));
    QVERIFY(QFileInfo::exists(stagedShare() + QStringLiteral("/icons/hicolor/scalable/mimetypes/") +
                              type.iconName() + QStringLiteral(".svg")));
    // The bytes alone, with no name at all.
    QCOMPARE(QMimeDatabase().mimeTypeForData(m_project).name(), ProjectType);
}

QTEST_GUILESS_MAIN(TestProjectMimeType)
#include "tst_projectmimetype.moc"
