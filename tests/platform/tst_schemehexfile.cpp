/*
 * Tests the helpers that carry scheme bytes as hex text: decoding hex, recognising a hex file the
 * program may delete, reading an argument that is either literal hex or "@" plus a file path, and
 * writing hex to a new file. initTestCase points the system temporary folder at a private folder,
 * and every later test relies on that. readSchemeHexArgument deletes the file it read only when
 * the name starts with "lumora-scheme-" and the file lies directly in the temporary folder.
 * writeSchemeHexFile creates exactly such a file, so a file it writes is removed once it has been
 * read.
 */
#include "platform/schemehexfile.h"

#include <QtTest>

class TestSchemeHexFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void decode_data();
    void decode();
    void disposable_data();
    void disposable();
    void readArgumentRemovesOnlyOwnFile();
    void writeRoundTrip();

private:
    // Lives as long as the test object, so the redirected temporary folder and any files left in
    // it are removed when the run ends.
    QTemporaryDir m_systemTemp;
};

void TestSchemeHexFile::initTestCase()
{
    // The files under test must lie directly in the system's temporary folder; this test's
    // own folder stands in for it, so fixed names cannot meet another run's files.
    QVERIFY(m_systemTemp.isValid());
    // QDir::tempPath reads TMPDIR on Unix. The check below stops the run if the redirection did
    // not take effect, rather than letting later tests create and delete files in the real
    // temporary folder.
    qputenv("TMPDIR", QFile::encodeName(m_systemTemp.path()));
    QCOMPARE(QDir::tempPath(), QDir::cleanPath(m_systemTemp.path()));
}

void TestSchemeHexFile::decode_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    // The explicit length is needed because the literal starts with a NUL byte. Without it the
    // QByteArray would end at that byte and be empty.
    QTest::newRow("lower") << QByteArray("00ff10") << true << QByteArray("\x00\xff\x10", 3);
    // Case is ignored: "ABcd" decodes to 0xab 0xcd.
    QTest::newRow("upper") << QByteArray("ABcd") << true << QByteArray("\xab\xcd");
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
    QTest::newRow("odd length") << QByteArray("abc") << false << QByteArray();
    QTest::newRow("non-hex") << QByteArray("zz00") << false << QByteArray();
    QTest::newRow("space inside") << QByteArray("00 1") << false << QByteArray();
    // The length is even, so only the embedded NUL can make this input fail.
    QTest::newRow("nul inside") << QByteArray("0\0", 2) << false << QByteArray();
}

void TestSchemeHexFile::decode()
{
    QFETCH(QByteArray, hex);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    // Filled in beforehand so that a failing decode can be seen to leave the output alone.
    QByteArray out("untouched");
    QCOMPARE(decodeSchemeHex(hex, &out), ok);
    QCOMPARE(out, ok ? bytes : QByteArray("untouched"));
}

void TestSchemeHexFile::disposable_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("disposable");
    QTest::newRow("own file in temp") << "temp"
                                      << "lumora-scheme-abc.hex" << true;
    QTest::newRow("other name in temp") << "temp"
                                        << "scheme-abc.hex" << false;
    // The same name one level down is refused: only files directly in the temporary folder count.
    QTest::newRow("own name in a subfolder") << "sub"
                                             << "lumora-scheme-abc.hex" << false;
    QTest::newRow("prefix not at start") << "temp"
                                         << "x-lumora-scheme-abc.hex" << false;
}

void TestSchemeHexFile::disposable()
{
    QFETCH(QString, where);
    QFETCH(QString, name);
    QFETCH(bool, disposable);
    // Created inside the temporary folder, so "sub/../name" leads back to that folder.
    QTemporaryDir sub(QDir::tempPath() + "/lumora-test-XXXXXX");
    const QString folder = where == "temp" ? QDir::tempPath() : sub.path();
    const QString path = folder + "/" + name;
    {
        // The inner block closes the file before the check.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("00");
    }
    QCOMPARE(isDisposableSchemeHexFile(path), disposable);
    // A path that walks out of a subfolder back into temp is still the temp folder.
    if (where == "temp")
        QCOMPARE(isDisposableSchemeHexFile(sub.path() + "/../" + name), disposable);
    QFile::remove(path);
    // A file that no longer exists is not disposable.
    QVERIFY(!isDisposableSchemeHexFile(path)); // gone: nothing to delete
}

void TestSchemeHexFile::readArgumentRemovesOnlyOwnFile()
{
    QTemporaryDir sub;
    // The name has the program's prefix, but the file lies in a subfolder, so reading it must
    // leave it in place.
    const QString foreign = sub.path() + "/lumora-scheme-keep.hex";
    {
        QFile f(foreign);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abcd\n");
    }
    QByteArray hex;
    // A leading "@" makes the rest a path. The trailing newline in the file does not reach the
    // result.
    QVERIFY(readSchemeHexArgument("@" + foreign, &hex));
    QCOMPARE(hex, QByteArray("abcd"));
    QVERIFY(QFile::exists(foreign));

    const QString own = writeSchemeHexFile("0102");
    QVERIFY(!own.isEmpty());
    QVERIFY(QFileInfo(own).fileName().startsWith("lumora-scheme-"));
    QVERIFY(readSchemeHexArgument("@" + own, &hex));
    QCOMPARE(hex, QByteArray("0102"));
    QVERIFY(!QFile::exists(own));

    // A missing file, or a bare "@" with no path, fails.
    QVERIFY(!readSchemeHexArgument("@" + sub.path() + "/missing", &hex));
    QVERIFY(!readSchemeHexArgument("@", &hex));
    // Without "@" the argument itself is the hex.
    QVERIFY(readSchemeHexArgument("beef", &hex));
    QCOMPARE(hex, QByteArray("beef"));
}

void TestSchemeHexFile::writeRoundTrip()
{
    // 200000 characters test the write and read path on a large payload, well beyond the short
    // strings used elsewhere.
    const QByteArray big(200000, 'a');
    const QString path = writeSchemeHexFile(big);
    QVERIFY(!path.isEmpty());
    QByteArray hex;
    QVERIFY(readSchemeHexArgument("@" + path, &hex));
    QCOMPARE(hex, big);
}

// A QCoreApplication is enough here, because nothing in these tests needs the GUI.
QTEST_GUILESS_MAIN(TestSchemeHexFile)
#include "tst_schemehexfile.moc"
