/*
 * Exercises writeExeResource and readExeResource on small files in temporary folders. Records are
 * added after a file's existing bytes and found again by id, type and language. The tests cover
 * replacing a record, lookups that must miss, and writes that must fail without touching the file.
 * They also cover trailers with impossible sizes, and a real program that must still run with a
 * record appended.
 */
#include "platform/exeresource.h"

#include <QtTest>

class TestExeResource : public QObject
{
    Q_OBJECT
private slots:
    void newestRecordWins();
    void lookUpByTypeIdAndLanguage_data();
    void lookUpByTypeIdAndLanguage();
    void failuresLeaveFileAlone();
    void damagedTrailers_data();
    void damagedTrailers();
    void appendedExecutableStillRuns();
};

// Each call replaces the file named program in dir and returns its path.
static QString makeFile(QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.path() + "/program";
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

void TestExeResource::newestRecordWins()
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, QByteArray(1000, 'x'));
    QByteArray out;
    QVERIFY(!readExeResource(path, 130, "DATA", &out));
    QVERIFY(writeExeResource(path, 130, "DATA", "first"));
    // A record for id 131 must not hide or replace the one for 130.
    QVERIFY(writeExeResource(path, 131, "DATA", "other id"));
    QVERIFY(readExeResource(path, 130, "DATA", &out));
    QCOMPARE(out, QByteArray("first"));
    // Writing id 130 again makes the new content the one read back, whether it is larger or, next,
    // empty; the 131 record survives both writes.
    QVERIFY(writeExeResource(path, 130, "DATA", QByteArray(100000, 'h')));
    QVERIFY(readExeResource(path, 130, "DATA", &out));
    QCOMPARE(out, QByteArray(100000, 'h'));
    QVERIFY(writeExeResource(path, 130, "DATA", QByteArray()));
    QVERIFY(readExeResource(path, 130, "DATA", &out));
    // An empty record is still found: the read succeeds and out is emptied.
    QCOMPARE(out, QByteArray());
    QVERIFY(readExeResource(path, 131, "DATA", &out));
    QCOMPARE(out, QByteArray("other id"));
}

void TestExeResource::lookUpByTypeIdAndLanguage_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("expected"); // empty: not found
    // The record is written without a language, yet only 2052 finds it. The type name is matched
    // case by case, so data misses DATA.
    QTest::newRow("match") << 130 << "DATA" << 2052 << QByteArray("payload");
    QTest::newRow("other language") << 130 << "DATA" << 1033 << QByteArray();
    QTest::newRow("other type") << 130 << "data" << 2052 << QByteArray();
    QTest::newRow("other id") << 129 << "DATA" << 2052 << QByteArray();
}

void TestExeResource::lookUpByTypeIdAndLanguage()
{
    QFETCH(int, id);
    QFETCH(QString, type);
    QFETCH(int, language);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = makeFile(dir, "ELF");
    QVERIFY(writeExeResource(path, 130, "DATA", "payload"));
    QByteArray out;
    QCOMPARE(readExeResource(path, id, type, &out, language), !expected.isEmpty());
    if (!expected.isEmpty())
        QCOMPARE(out, expected);
}

void TestExeResource::failuresLeaveFileAlone()
{
    QTemporaryDir dir;
    QVERIFY(!writeExeResource(dir.path() + "/missing", 130, "DATA", "x"));
    QVERIFY(!QFile::exists(dir.path() + "/missing"));
    QVERIFY(!writeExeResource(dir.path(), 130, "DATA", "x")); // a folder
    const QString path = makeFile(dir, "body");
    QVERIFY(!writeExeResource(path, 130, QString(300, 'T'), "x"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("body"));
    QByteArray out;
    QVERIFY(!readExeResource(dir.path() + "/missing", 130, "DATA", &out));
}

void TestExeResource::damagedTrailers_data()
{
    QTest::addColumn<QByteArray>("tail");
    auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToBigEndian(v, b.data());
        return b;
    };
    auto u64 = [](quint64 v) {
        QByteArray b(8, 0);
        qToBigEndian(v, b.data());
        return b;
    };
    // Each tail is laid out as the read expects it after the content: the type name, then the
    // big-endian type length, id, language and content size, then the magic LMRARES1. These rows
    // give sizes the file cannot hold.
    QTest::newRow("content longer than the file")
        << "DATA" + u32(4) + u32(130) + u32(2052) + u64(1u << 30) + "LMRARES1";
    QTest::newRow("huge type length")
        << u32(0xffffffffu) + u32(130) + u32(2052) + u64(0) + QByteArray("LMRARES1");
    QTest::newRow("only the magic") << QByteArray("LMRARES1");
    // The content size is all ones, which would wrap around any offset computed from it.
    QTest::newRow("wrapping size")
        << "DATA" + u32(4) + u32(130) + u32(2052) + u64(~quint64(0)) + "LMRARES1";
}

void TestExeResource::damagedTrailers()
{
    QFETCH(QByteArray, tail);
    QTemporaryDir dir;
    const QString path = makeFile(dir, "x" + tail);
    // Preset so a failed read can be seen not to write into out.
    QByteArray out("untouched");
    QVERIFY(!readExeResource(path, 130, "DATA", &out));
    QCOMPARE(out, QByteArray("untouched"));
}

void TestExeResource::appendedExecutableStillRuns()
{
    QTemporaryDir dir;
    const QString copy = dir.path() + "/true-copy";
    // A copy of the system's true command, which exits with 0, must still run and exit with 0
    // after 5000 bytes are appended.
    QVERIFY(QFile::copy(QStandardPaths::findExecutable("true"), copy));
    QVERIFY(writeExeResource(copy, 130, "DATA", QByteArray(5000, 'a')));
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ExeOwner);
    QCOMPARE(QProcess::execute(copy, {}), 0);
    QByteArray out;
    QVERIFY(readExeResource(copy, 130, "DATA", &out));
    QCOMPARE(out.size(), 5000);
}

QTEST_GUILESS_MAIN(TestExeResource)
#include "tst_exeresource.moc"
