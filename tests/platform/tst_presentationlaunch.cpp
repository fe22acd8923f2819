#include "platform/presentationlaunch.h"
#include "platform/schemehexfile.h"

#include <QtTest>

// The player's data form as the designer's preview and an exported presentation build it, and
// how the player program is found and started. Scheme files go to a temporary folder of the
// test's own, so that leftovers can be seen.
class TestPresentationLaunch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void previewArguments_data();
    void previewArguments();
    void unwritableSchemeFile();
    void isPlayerProgram_data();
    void isPlayerProgram();
    void settingsKeyComesFirst();
    void launchPassesArguments();
    void failedLaunchRemovesOnlyOwnSchemeFile();

private:
    QString makeScript(const QString &name, const QByteArray &body);
    QString tempEntries() const;
    QTemporaryDir m_systemTemp;
    QTemporaryDir m_dir;
};

void TestPresentationLaunch::initTestCase()
{
    QVERIFY(m_systemTemp.isValid());
    QVERIFY(m_dir.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_systemTemp.path()));
    QCOMPARE(QDir::tempPath(), QDir::cleanPath(m_systemTemp.path()));
}

QString TestPresentationLaunch::makeScript(const QString &name, const QByteArray &body)
{
    const QString path = m_dir.path() + "/" + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\n" + body) < 0)
        return QString();
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

QString TestPresentationLaunch::tempEntries() const
{
    return QDir(m_systemTemp.path()).entryList(QDir::Files | QDir::Hidden).join(' ');
}

void TestPresentationLaunch::previewArguments_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<bool>("throughFile");
    // Two hexadecimal digits per byte: 16 000 bytes are exactly the 32 000 characters that
    // still travel as an argument.
    QTest::newRow("small") << QByteArray("\x00\x01\xab\xff", 4) << false;
    QTest::newRow("at the limit") << QByteArray(schemeHexArgumentLimit / 2, '\x5a') << false;
    QTest::newRow("one byte over") << QByteArray(schemeHexArgumentLimit / 2 + 1, '\x5a') << true;
    QTest::newRow("large") << QByteArray(300000, '\xc3') << true;
}

void TestPresentationLaunch::previewArguments()
{
    QFETCH(QByteArray, stream);
    QFETCH(bool, throughFile);
    const QStringList args = ::previewArguments(7, "/projects/d e", "d e", stream);
    QCOMPARE(args.size(), 5);
    QCOMPARE(args.mid(0, 4), QStringList({"P", "7", "/projects/d e", "d e"}));
    const QString data = args.at(4);
    QCOMPARE(data.startsWith('@'), throughFile);
    if (throughFile) {
        const QString path = data.mid(1);
        QVERIFY(QFileInfo(path).fileName().startsWith(schemeHexFilePrefix()));
        QVERIFY(isDisposableSchemeHexFile(path));
    } else {
        QCOMPARE(data, QString::fromLatin1(stream.toHex()));
    }
    // Read back as the player reads it: the same stream, and no file left behind.
    QByteArray hex;
    QVERIFY(readSchemeHexArgument(data, &hex));
    QCOMPARE(hex, stream.toHex());
    QByteArray bytes;
    QVERIFY(decodeSchemeHex(hex, &bytes));
    QCOMPARE(bytes, stream);
    QCOMPARE(tempEntries(), QString());
}

void TestPresentationLaunch::unwritableSchemeFile()
{
    // A temporary folder that is a plain file, or that does not exist, cannot take the scheme
    // file, even for root; a small project does not need one.
    const QString plainFile = m_dir.path() + "/not-a-folder";
    QFile f(plainFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    for (const QString &temp : {plainFile, m_systemTemp.path() + "/missing"}) {
        qputenv("TMPDIR", QFile::encodeName(temp));
        const QStringList small = ::previewArguments(1, "/p", "p", "ab");
        const QStringList large = ::previewArguments(1, "/p", "p", QByteArray(20000, 'x'));
        qputenv("TMPDIR", QFile::encodeName(m_systemTemp.path()));
        QCOMPARE(small.value(4), QString("6162"));
        QVERIFY2(large.isEmpty(), qPrintable(large.value(4)));
    }
}

void TestPresentationLaunch::isPlayerProgram_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("usable");
    QTest::newRow("executable file") << "executable" << true;
    QTest::newRow("plain file") << "plain" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("missing") << "missing" << false;
    QTest::newRow("relative path") << "relative" << false;
    QTest::newRow("empty") << "empty" << false;
}

void TestPresentationLaunch::isPlayerProgram()
{
    QFETCH(QString, kind);
    QFETCH(bool, usable);
    const QString script = makeScript("player-" + kind, "exit 0\n");
    QVERIFY(!script.isEmpty());
    QString path = script;
    if (kind == "plain")
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path = m_dir.path() + "/a-folder"));
    else if (kind == "missing")
        path = m_dir.path() + "/no-such-player";
    else if (kind == "relative")
        path = QDir::current().relativeFilePath(script);
    else if (kind == "empty")
        path.clear();
    QCOMPARE(::isPlayerProgram(path), usable);
}

void TestPresentationLaunch::settingsKeyComesFirst()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Lumora Show", "Creator");
    const QString recorded = makeScript("recorded-show", "exit 0\n");
    settings.setValue("show", recorded);
    settings.sync();
    QCOMPARE(playerProgram(), recorded);
    // A key that names no usable player falls back to the one beside this program, which
    // the test folder does not have (its "show" is a build folder).
    QVERIFY(!::isPlayerProgram(QCoreApplication::applicationDirPath() + "/show"));
    QCOMPARE(bundledPlayerProgram(), QString());
    for (const QString &stale : {m_dir.path() + "/gone", QString(), m_dir.path()}) {
        settings.setValue("show", stale);
        settings.sync();
        QCOMPARE(playerProgram(), QString());
    }
    settings.remove("show");
    settings.sync();
    QCOMPARE(playerProgram(), QString());
}

void TestPresentationLaunch::launchPassesArguments()
{
    const QString out = m_dir.path() + "/launch-args";
    const QString player =
        makeScript("arguments-player", "printf '%s\\n' \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" '" +
                                           QFile::encodeName(out) + "'\n");
    const QStringList args = ::previewArguments(2, m_dir.path() + "/a b", "a b", "\x01\x02");
    QVERIFY(launchPlayer(player, args));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 30000);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), args.join('\n') + '\n');
}

void TestPresentationLaunch::failedLaunchRemovesOnlyOwnSchemeFile()
{
    const QStringList own = ::previewArguments(1, "/p", "p", QByteArray(20000, 'x'));
    QVERIFY(own.value(4).startsWith('@'));
    const QString ownFile = own.at(4).mid(1);
    QVERIFY(QFileInfo::exists(ownFile));
    const QString notAPlayer = m_dir.path() + "/not-a-player";
    QVERIFY(!launchPlayer(notAPlayer, own));
    QVERIFY(!QFileInfo::exists(ownFile));

    // A file the caller named itself is never ours to delete.
    const QString foreign = m_dir.path() + "/" + schemeHexFilePrefix() + "kept.hex";
    {
        QFile f(foreign);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("00");
    }
    QVERIFY(!launchPlayer(notAPlayer, {"P", "1", "/p", "p", "@" + foreign}));
    QVERIFY(QFileInfo::exists(foreign));
    QCOMPARE(tempEntries(), QString());
}

QTEST_GUILESS_MAIN(TestPresentationLaunch)
#include "tst_presentationlaunch.moc"
