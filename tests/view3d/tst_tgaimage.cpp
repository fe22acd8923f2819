/*
 * Builds TGA files byte by byte in memory and checks what TgaImage makes of them: decoded bytes
 * and pixel format for each supported image type, refusal of headers it cannot or should not read,
 * zero fill where pixel data runs short, and row order when tgaToImage turns the result into a
 * QImage. A final test writes files to a temporary directory to check that loadTextureImage reads
 * TGA files whatever the suffix case, and still loads PNG. Each data-driven test pairs a _data
 * slot that builds rows with tga() against a slot that loads them and compares.
 */
#include "view3d/textureimage.h"
#include "view3d/tgaimage.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fields of a TGA header; the defaults describe an uncompressed 2×2, 24-bit true-colour image with
// no colour map.
struct Header
{
    int imageType = 2;
    int depth = 24;
    int width = 2;
    int height = 2;
    int descriptor = 0;
    int colorMapType = 0;
    int colorMapLength = 0;
    int colorMapEntryBits = 0;
    QByteArray id;
};

// Little-endian 16-bit value, as TGA stores it: 300 becomes 0x2C then 0x01; bits above 16 are
// dropped.
QByteArray le16(int v)
{
    QByteArray b;
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
    return b;
}

// Writes the 18-byte TGA header, then the id, palette and pixels exactly as given, so tests can
// supply short or inconsistent bodies. Colour-map start and image origin are always zero.
QByteArray tga(const Header &h, const QByteArray &palette, const QByteArray &pixels)
{
    QByteArray out;
    out.append(char(h.id.size()));
    out.append(char(h.colorMapType));
    out.append(char(h.imageType));
    out.append(le16(0));
    out.append(le16(h.colorMapLength));
    out.append(char(h.colorMapEntryBits));
    out.append(le16(0));
    out.append(le16(0));
    out.append(le16(h.width));
    out.append(le16(h.height));
    out.append(char(h.depth));
    out.append(char(h.descriptor));
    out.append(h.id);
    out.append(palette);
    out.append(pixels);
    return out;
}

// Each value is cast to char, so 0x83 or 0xFF keep their bit pattern even where char is signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

// Each _data slot feeds the slot of the same name without the suffix.
class TestTgaImage : public QObject
{
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void refused_data();
    void refused();
    void truncatedDataStaysZero();
    void textureOrientation_data();
    void textureOrientation();
    void suffixChoosesReader();
};

// Pixels are given as the reader's output bytes, in file row order.
void TestTgaImage::decode_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("expected");

    // The file stores blue, green, red, so 1,2,3 must come out as 3,2,1; a 32-bit pixel keeps
    // alpha last.
    Header h;
    h.width = 2;
    h.height = 1;
    QTest::newRow("true colour 24")
        << tga(h, {}, bytes({1, 2, 3, 4, 5, 6})) << int(TgaImage::RGB) << bytes({3, 2, 1, 6, 5, 4});
    h.depth = 32;
    QTest::newRow("true colour 32") << tga(h, {}, bytes({1, 2, 3, 4, 5, 6, 7, 8}))
                                    << int(TgaImage::RGBA) << bytes({3, 2, 1, 4, 7, 6, 5, 8});
    h.depth = 8;
    h.imageType = 3;
    QTest::newRow("greyscale") << tga(h, {}, bytes({9, 200})) << int(TgaImage::Grey)
                               << bytes({9, 200});
    h.id = "an id field";
    QTest::newRow("id field skipped")
        << tga(h, {}, bytes({9, 200})) << int(TgaImage::Grey) << bytes({9, 200});
    h.id.clear();

    // Palette entry 0 is 10,20,30 and entry 1 is 40,50,60, read as BGR: index 1 gives 60,50,40 and
    // index 0 gives 30,20,10.
    Header c;
    c.imageType = 1;
    c.depth = 8;
    c.width = 3;
    c.height = 1;
    c.colorMapType = 1;
    c.colorMapLength = 2;
    c.colorMapEntryBits = 24;
    const QByteArray palette24 = bytes({10, 20, 30, 40, 50, 60});
    QTest::newRow("colour-mapped 24") << tga(c, palette24, bytes({1, 0, 1})) << int(TgaImage::RGB)
                                      << bytes({60, 50, 40, 30, 20, 10, 60, 50, 40});
    // Index 7 lies past the two entries, so that pixel stays 0,0,0 while its neighbours decode
    // normally.
    QTest::newRow("palette index out of range")
        << tga(c, palette24, bytes({1, 7, 0})) << int(TgaImage::RGB)
        << bytes({60, 50, 40, 0, 0, 0, 30, 20, 10});
    c.colorMapEntryBits = 32;
    c.width = 1;
    QTest::newRow("colour-mapped 32") << tga(c, bytes({1, 2, 3, 4, 5, 6, 7, 8}), bytes({1}))
                                      << int(TgaImage::RGBA) << bytes({7, 6, 5, 8});
    // With 16-bit indices the pixel bytes 1,0 form the little-endian index 1.
    c.depth = 16;
    c.colorMapEntryBits = 24;
    QTest::newRow("16-bit indices")
        << tga(c, palette24, bytes({1, 0})) << int(TgaImage::RGB) << bytes({60, 50, 40});

    // Here 4×2 is eight pixels: the four-pixel run fills row one, and the three literal pixels
    // plus a one-pixel run fill row two, so packets carry on across rows.
    Header r;
    r.imageType = 10;
    r.width = 4;
    r.height = 2;
    // 0x83: one pixel written four times; 0x02: three pixels as they are, then one more run.
    QTest::newRow("run-length 24")
        << tga(r, {}, bytes({0x83, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x80, 13, 14, 15}))
        << int(TgaImage::RGB)
        << bytes({3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13});
    r.depth = 32;
    r.height = 1;
    r.width = 3;
    // 0x81 repeats one pixel twice and 0x00 copies one literal pixel, giving three.
    QTest::newRow("run-length 32")
        << tga(r, {}, bytes({0x81, 1, 2, 3, 4, 0x00, 5, 6, 7, 8})) << int(TgaImage::RGBA)
        << bytes({3, 2, 1, 4, 3, 2, 1, 4, 7, 6, 5, 8});
    // A run longer than the picture stops at its last pixel.
    r.width = 2;
    // 0xFF asks for 128 copies, but only two pixels exist.
    QTest::newRow("run past the end") << tga(r, {}, bytes({0xFF, 1, 2, 3, 4}))
                                      << int(TgaImage::RGBA) << bytes({3, 2, 1, 4, 3, 2, 1, 4});
    r.imageType = 11;
    r.depth = 8;
    r.width = 5;
    // 0x82 gives 7 three times, 0x01 then copies 8 and 9.
    QTest::newRow("run-length grey") << tga(r, {}, bytes({0x82, 7, 0x01, 8, 9}))
                                     << int(TgaImage::Grey) << bytes({7, 7, 7, 8, 9});

    Header u;
    u.imageType = 9; // run-length colour-mapped: not decoded
    u.depth = 8;
    u.width = 2;
    u.height = 1;
    QTest::newRow("unsupported type stays zero")
        << tga(u, {}, bytes({1, 2})) << int(TgaImage::Grey) << bytes({0, 0});
}

// A true result is required even for the unsupported type, whose pixels are expected as zeros.
void TestTgaImage::decode()
{
    QFETCH(QByteArray, file);
    QFETCH(int, format);
    QFETCH(QByteArray, expected);
    TgaImage image;
    QVERIFY(image.loadFromData(file));
    QCOMPARE(int(image.format()), format);
    const QByteArray got(reinterpret_cast<const char *>(image.data().data()),
                         int(image.data().size()));
    // Comparing spaced hex shows any mismatch as a readable byte list.
    QCOMPARE(got.toHex(' '), expected.toHex(' '));
}

void TestTgaImage::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    Header h;
    h.depth = 16;
    QTest::newRow("16-bit true colour") << tga(h, {}, QByteArray(8, 'x'));
    // Seventeen bytes is one short of the fixed header.
    QTest::newRow("short header") << tga(Header(), {}, {}).left(17);
    QTest::newRow("empty") << QByteArray();
    Header id;
    id.id = QByteArray(200, 'i');
    QTest::newRow("id longer than file") << tga(id, {}, {}).left(40);
    Header c;
    c.imageType = 1;
    c.depth = 8;
    c.colorMapType = 1;
    c.colorMapLength = 1000;
    c.colorMapEntryBits = 24;
    // The header promises 1000 three-byte entries but only 30 bytes follow.
    QTest::newRow("palette longer than file") << tga(c, QByteArray(30, 'p'), {});
    c.colorMapEntryBits = 16;
    c.colorMapLength = 2;
    QTest::newRow("16-bit palette") << tga(c, QByteArray(4, 'p'), bytes({0, 1, 0, 1}));
    Header huge;
    huge.width = 65535;
    huge.height = 65535;
    // The header promises 65535 × 65535 × 3 bytes, about 12.9 GB, with only 64 present.
    QTest::newRow("huge header, few bytes") << tga(huge, {}, QByteArray(64, 'x'));
    Header zero;
    zero.width = 0;
    QTest::newRow("zero width") << tga(zero, {}, {});
}

// A refused load must also leave no pixel data and report no format.
void TestTgaImage::refused()
{
    QFETCH(QByteArray, file);
    TgaImage image;
    QVERIFY(!image.loadFromData(file));
    QVERIFY(image.data().empty());
    QCOMPARE(int(image.format()), int(TgaImage::None));
}

// A 4×4, 24-bit image needs 48 output bytes whatever the file holds.
void TestTgaImage::truncatedDataStaysZero()
{
    Header h;
    h.width = 4;
    h.height = 4;
    TgaImage image;
    // Seven bytes: two whole pixels and a partial third, which is not read.
    QVERIFY(image.loadFromData(tga(h, {}, bytes({1, 2, 3, 4, 5, 6, 7}))));
    QCOMPARE(image.data().size(), size_t(48));
    QCOMPARE(image.data()[0], uint8_t(3));
    // The second pixel 4,5,6 becomes 6,5,4, so index 5 holds 4.
    QCOMPARE(image.data()[5], uint8_t(4));
    for (size_t i = 6; i < image.data().size(); ++i)
        QCOMPARE(image.data()[i], uint8_t(0));

    // A run-length packet whose literal pixels are cut off mid-way.
    h.imageType = 10;
    // 0x05 promises six literal pixels; only 1,2,3 is whole, giving 3,2,1 with index 2 equal to 1.
    QVERIFY(image.loadFromData(tga(h, {}, bytes({0x05, 1, 2, 3, 4}))));
    QCOMPARE(image.data()[2], uint8_t(1));
    for (size_t i = 3; i < image.data().size(); ++i)
        QCOMPARE(image.data()[i], uint8_t(0));
}

void TestTgaImage::textureOrientation_data()
{
    QTest::addColumn<int>("descriptor");
    QTest::newRow("bottom-up") << 0x00;
    QTest::newRow("top-down") << 0x20;
}

// Descriptor 0 means the first file row is the bottom of the picture; 0x20 means it is the top.
void TestTgaImage::textureOrientation()
{
    QFETCH(int, descriptor);
    Header h;
    h.width = 1;
    h.height = 2;
    h.descriptor = descriptor;
    // File rows: red then blue (BGR order in the file).
    TgaImage tga1;
    // First file pixel 0,0,255 is red and the second 255,0,0 is blue.
    QVERIFY(tga1.loadFromData(tga(h, {}, bytes({0, 0, 255, 255, 0, 0}))));
    const QImage image = tgaToImage(tga1);
    QCOMPARE(image.size(), QSize(1, 2));
    // Bottom-up puts the second file row, blue, at the top of the QImage.
    const QRgb top = descriptor ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
    const QRgb bottom = descriptor ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
    QCOMPARE(image.pixel(0, 0), top);
    QCOMPARE(image.pixel(0, 1), bottom);
}

void TestTgaImage::suffixChoosesReader()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Header h;
    h.width = 1;
    h.height = 1;
    // BGR 10,20,30 should read back as red 30, green 20, blue 10.
    const QByteArray file = tga(h, {}, bytes({10, 20, 30}));
    // Qt has no TGA reader of its own in this set-up: only ours can decode either file.
    for (const QString &name : {QStringLiteral("Wood.TGA"), QStringLiteral("wood.tga")}) {
        QFile out(dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        const QImage image = loadTextureImage(out.fileName());
        QVERIFY2(!image.isNull(), qPrintable(name));
        QCOMPARE(image.pixel(0, 0), qRgb(30, 20, 10));
    }
    Header sixteen;
    sixteen.depth = 16;
    QFile bad(dir.filePath(QStringLiteral("bad.tga")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(tga(sixteen, {}, QByteArray(8, 'x')));
    bad.close();
    // A 16-bit true-colour TGA and a missing file both give a null image.
    QVERIFY(loadTextureImage(bad.fileName()).isNull());
    QVERIFY(loadTextureImage(dir.filePath(QStringLiteral("missing.tga"))).isNull());

    // A PNG checks that files not ending in .tga still load.
    QImage png(2, 2, QImage::Format_RGB32);
    png.fill(qRgb(1, 2, 3));
    QVERIFY(png.save(dir.filePath(QStringLiteral("p.png"))));
    QCOMPARE(loadTextureImage(dir.filePath(QStringLiteral("p.png"))).pixel(1, 1), qRgb(1, 2, 3));
}

// The class is declared in this .cpp, so the moc output is included here, and the test runs
// without a GUI application.
QTEST_GUILESS_MAIN(TestTgaImage)
#include "tst_tgaimage.moc"
