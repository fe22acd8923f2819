// The scheme stream: exact bytes, round trips, and damaged input.
#include "schemebytes.h"
#include "schemefixtures.h"

#include "scheme/appearscheme.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Peak resident set size of this process in KiB, since the last resetPeakRss().
long peakRssKiB()
{
    // Reads the VmHWM line of /proc/self/status, so this only works on Linux; hugeCounts treats
    // any non-positive result as a failure, which makes the case fail rather than pass silently.
    QFile status(QStringLiteral("/proc/self/status"));
    // An unreadable status file yields -1 rather than zero, so a caller cannot take it for a real
    // measurement.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    // Also -1 when the kernel reports no VmHWM line.
    return -1;
}

// Starts a fresh peak: an earlier case that used more memory must not hide this one's growth.
bool resetPeakRss()
{
    // Writing "5" to clear_refs is the Linux request to reset the peak resident set size, so the
    // next VmHWM reading starts from the current size.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Success needs both the open and a write of exactly the one byte; hugeCounts checks this
    // before it measures anything.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Both the builder and the expected bytes call this, so the two sides encode fonts built the same
// way.
QFont textFont()
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(24);
    font.setBold(true);
    return font;
}

// A document with a page of each kind; every record filled field by field
// so that the bytes below can be spelled out without the serializer.
void buildSmallDocument(AppearScheme &doc)
{
    // The expected bytes list width and height first, then the 16:9 ratio, each as a pair of
    // int32.
    doc.setCanvasSize(1920, 1080, 16, 9);
    // The pages created below copy this colour, as the expected bytes show, so it must be set
    // before createPage.
    doc.setCanvasBackgroundColor(QColor(255, 255, 255));

    // The expected bytes write these kinds as 0, 1 and 2 in this order, so the test also fixes the
    // numeric values of the enum.
    const int kinds[] = {RenderPageKind::Model, RenderPageKind::ImageText, RenderPageKind::Video};
    for (int kind : kinds) {
        // The names become "页0", "页1" and "页2", which truncatedStream later searches for in the
        // stream.
        RenderPage *page = doc.createPage(kind, QStringLiteral("页%1").arg(kind));
        // The kind is padded with zeros to 32 decimal digits: kind 1 gives thirty-one zeros and
        // then "1", stored as 64 UTF-16 bytes.
        page->id = QStringLiteral("%1").arg(kind, 32, 10, QLatin1Char('0'));

        PageText text;
        text.id = 7;
        text.geometry = QRect(10, 20, 300, 40); // right 309, bottom 59
        text.color = QColor(255, 0, 0);
        text.font = textFont();
        text.text = QStringLiteral("Hi\n你好");
        page->texts.append(text);

        PageMedia media;
        media.id = 8;
        // The stream stores right and bottom edges, so this full-canvas rectangle appears as 0, 0,
        // 1919, 1079.
        media.geometry = QRect(0, 0, 1920, 1080);
        media.kind = kind;
        // Only the model page gets an axis and camera position; on the others both stay at their
        // defaults, which the expected bytes write as 0 and (0, 0, 0).
        if (kind == MediaKind::Model) {
            media.file = QStringLiteral("/m/a.obj");
            media.rotationAxis = 1;
            media.cameraPosition = QVector3D(0, 0, 3);
        } else {
            // Non-model media carry a hash, while the model keeps a null one.
            media.file = QStringLiteral("ab.png");
            media.hash = QStringLiteral("cd");
        }
        page->media.append(media);

        page->button.id = 9;
        page->button.visible = true;
        // Width 100 and height 30 from (5, 6) give right 104 and bottom 35 in the stream.
        page->button.geometry = QRect(5, 6, 100, 30);
        page->button.textColor = QColor(0, 0, 255);
        page->button.font = QFont();
        page->button.text = QStringLiteral("Go");
        page->button.image = QStringLiteral(":/res/dialog/controlButtons/button-01.png");
        page->button.hoverImage = page->button.image;
        page->button.style = 1;
        // Revisions 5, 6 and 7 are written last in each page block.
        page->revision = kind + 5;
    }
    // Only the third page has dubbing, so the stream covers both the filled and the empty dubbing
    // layout.
    doc.page(2)->hasDubbing = true;
    doc.page(2)->dubbingFile = QStringLiteral("d.wav");
    doc.page(2)->dubbingHash = QStringLiteral("ee");
}

QByteArray expectedSmallDocumentBytes()
{
    SchemeBytes b;
    // Each string is a 32-bit byte count followed by UTF-16: "1.0" takes 4 + 6 = 10 bytes and
    // "serialize" 4 + 18 = 22, the 10 + 22 that other tests skip.
    b.str(QStringLiteral("1.0")).str(QStringLiteral("serialize"));
    // Canvas block: size, ratio, background colour, then the two null background image strings.
    b.size(1920, 1080).size(16, 9).rgb(255, 255, 255).nullString().nullString();
    // Page count; every page block below begins with its kind and its id.
    b.i32(3);
    for (int kind = 0; kind < 3; ++kind) {
        b.i32(kind).str(QStringLiteral("%1").arg(kind, 32, 10, QLatin1Char('0')));
        b.str(QStringLiteral("页%1").arg(kind));
        // The canvas colour was set before the page existed, so the page took it.
        b.rgb(255, 255, 255).boolean(true).nullString().nullString();
        // One text: count, id, rectangle as left, top, right, bottom, an int32 0 for the reserved
        // field, colour, font.
        b.i32(1).i32(7).rect(10, 20, 309, 59).i32(0).rgb(255, 0, 0).font(textFont());
        b.str(QStringLiteral("Hi\n你好"));
        // One medium: count, id, rectangle, a 0, then the medium kind, which equals the page kind
        // here.
        b.i32(1).i32(8).rect(0, 0, 1919, 1079).i32(0).i32(kind);
        // The model writes its path, a null hash, axis 1 and the camera vector as three doubles.
        if (kind == 0)
            b.str(QStringLiteral("/m/a.obj")).nullString().i32(1).vec3(0, 0, 3);
        else
            b.str(QStringLiteral("ab.png")).str(QStringLiteral("cd")).i32(0).vec3(0, 0, 0);
        // Dubbing is a flag and two strings; the strings are null when the flag is false.
        if (kind == 2)
            b.boolean(true).str(QStringLiteral("d.wav")).str(QStringLiteral("ee"));
        else
            b.boolean(false).nullString().nullString();
        // The button has no count before it; each page holds exactly one button record, starting
        // with its id.
        b.i32(9).rect(5, 6, 104, 35).i32(0).rgb(0, 0, 255).font(QFont()).str(QStringLiteral("Go"));
        b.str(QStringLiteral(":/res/dialog/controlButtons/button-01.png"));
        b.str(QStringLiteral(":/res/dialog/controlButtons/button-01.png"));
        // The style comes before the visible flag, in the opposite order to how buildSmallDocument
        // assigns them.
        b.i32(1).boolean(true);
        b.i32(kind + 5); // revision
    }
    return b.bytes();
}

// A rich document for round trips: every field set to something distinctive.
void buildRichDocument(AppearScheme &doc)
{
    // Every field gets a distinct value so that a field swapped or skipped in the round trip shows
    // up as a mismatch.
    doc.setCanvasSize(1280, 720, 16, 9);
    doc.setCanvasBackgroundColor(QColor(10, 20, 30));
    doc.canvas()->backgroundImage = QStringLiteral("0123456789abcdef0123456789abcdef.jpg");
    doc.canvas()->backgroundImageHash = QStringLiteral("00112233445566778899aabbccddeeff");
    for (int i = 0; i < 5; ++i) {
        // Kinds run 0, 1, 2, 0, 1, so pages 0 and 3 are model pages.
        RenderPage *page = doc.createPage(i % 3, QStringLiteral("第%1页 page").arg(i));
        // HSV with alpha 128 checks that a colour with a non-RGB spec and partial alpha survives
        // the stream.
        page->backgroundColor = QColor::fromHsv(i * 40, 200, 100, 128);
        // Even pages use the canvas background and odd pages do not, so both values of the flag
        // are written.
        page->useCanvasBackground = (i % 2 == 0);
        page->backgroundImage = QStringLiteral("bg%1.png").arg(i);
        page->backgroundImageHash = QStringLiteral("hash%1").arg(i);
        // Page i holds i texts, so the five pages hold 0 + 1 + 2 + 3 + 4 = 10 texts.
        for (int t = 0; t < i; ++t) {
            PageText text;
            text.id = 100 + t;
            text.geometry = QRect(t, t * 2, 50 + t, 20);
            text.reserved = 0;
            text.color = QColor(t * 10, 0, 200);
            QFont font(QStringLiteral("微软雅黑"));
            // A fractional point size and alternating italic check that font details survive the
            // trip.
            font.setPointSizeF(12.5 + t);
            font.setItalic(t % 2);
            text.font = font;
            text.text = QStringLiteral("line %1\nsecond 行").arg(t);
            page->texts.append(text);
        }
        // Page 3 gets no medium, so a media count of zero appears in the middle of the stream.
        if (i != 3) {
            PageMedia media;
            media.id = 500 + i;
            media.geometry = QRect(1, 2, 3, 4);
            media.kind = page->kind;
            // Model pages get an absolute path and a null hash; other pages get a short file name
            // with a hash.
            media.file = page->kind == 0 ? QStringLiteral("C:/models/m%1.fbx").arg(i)
                                         : QStringLiteral("f%1.mp4").arg(i);
            media.hash = page->kind == 0 ? QString() : QStringLiteral("h%1").arg(i);
            media.rotationAxis = page->kind == 0 ? 0 : 0;
            media.cameraPosition = page->kind == 0 ? QVector3D(1.5f, -2.25f, 7) : QVector3D();
            page->media.append(media);
        }
        // Only page 1 has dubbing.
        page->hasDubbing = (i == 1);
        if (i == 1) {
            page->dubbingFile = QStringLiteral("voice.mp3");
            page->dubbingHash = QStringLiteral("vh");
        }
        // Page 4 keeps the button it was created with.
        if (i != 4) {
            page->button.id = 900 + i;
            page->button.visible = (i != 2); // page 2: a button that was cleared
            page->button.geometry = QRect(20 * i, 10, 80, 30);
            page->button.textColor = QColor(1, 2, 3);
            QFont font(QStringLiteral("Microsoft YaHei"));
            font.setPixelSize(18 + i);
            page->button.font = font;
            // Page 2 gets an empty but non-null text, which comparePages tells apart from a null
            // one.
            page->button.text = i == 2 ? QStringLiteral("") : QStringLiteral("按钮%1").arg(i);
            // The number is padded to two digits: i = 0 gives "button-01.png" and i = 3 gives
            // "button-04.png".
            page->button.image = QStringLiteral(":/res/dialog/controlButtons/button-%1.png")
                                     .arg(i + 1, 2, 10, QLatin1Char('0'));
            page->button.hoverImage = page->button.image;
            page->button.style = i + 1;
        }
        // The loaded copies must show revision 0, whatever value is stored here.
        page->revision = 40 + i;
    }
}

// Compares field by field but leaves out ids and revisions, which loading assigns afresh. A
// failing QCOMPARE returns from this helper only, so callers must check
// QTest::currentTestFailed().
void comparePages(const RenderPage *a, const RenderPage *b)
{
    QCOMPARE(b->kind, a->kind);
    QCOMPARE(b->id, a->id);
    QCOMPARE(b->name, a->name);
    QCOMPARE(b->backgroundColor, a->backgroundColor);
    QCOMPARE(b->useCanvasBackground, a->useCanvasBackground);
    QCOMPARE(b->backgroundImage, a->backgroundImage);
    QCOMPARE(b->backgroundImageHash, a->backgroundImageHash);
    // The counts are compared before the loops, so a mismatch returns before indexing past the
    // shorter list.
    QCOMPARE(b->texts.size(), a->texts.size());
    for (int t = 0; t < a->texts.size(); ++t) {
        QCOMPARE(b->texts[t].geometry, a->texts[t].geometry);
        QCOMPARE(b->texts[t].reserved, a->texts[t].reserved);
        QCOMPARE(b->texts[t].color, a->texts[t].color);
        QCOMPARE(b->texts[t].font, a->texts[t].font);
        QCOMPARE(b->texts[t].text, a->texts[t].text);
    }
    QCOMPARE(b->media.size(), a->media.size());
    for (int m = 0; m < a->media.size(); ++m) {
        QCOMPARE(b->media[m].geometry, a->media[m].geometry);
        QCOMPARE(b->media[m].kind, a->media[m].kind);
        QCOMPARE(b->media[m].file, a->media[m].file);
        QCOMPARE(b->media[m].hash, a->media[m].hash);
        QCOMPARE(b->media[m].rotationAxis, a->media[m].rotationAxis);
        QCOMPARE(b->media[m].cameraPosition, a->media[m].cameraPosition);
    }
    QCOMPARE(b->hasDubbing, a->hasDubbing);
    QCOMPARE(b->dubbingFile, a->dubbingFile);
    QCOMPARE(b->dubbingHash, a->dubbingHash);
    QCOMPARE(b->button.geometry, a->button.geometry);
    QCOMPARE(b->button.textColor, a->button.textColor);
    QCOMPARE(b->button.font, a->button.font);
    QCOMPARE(b->button.text, a->button.text);
    // QString equality treats a null string and an empty one as equal, so nullness is compared
    // separately for the button text.
    QCOMPARE(b->button.text.isNull(), a->button.text.isNull());
    QCOMPARE(b->button.image, a->button.image);
    QCOMPARE(b->button.hoverImage, a->button.hoverImage);
    QCOMPARE(b->button.style, a->button.style);
    QCOMPARE(b->button.visible, a->button.visible);
}

// A load that failed left the document as it was constructed: no page, the
// canvas defaults, and the component counter still at 1.
void verifyUntouched(AppearScheme &doc)
{
    QCOMPARE(doc.pageCount(), 0);
    const SchemeCanvas *canvas = doc.canvas();
    // A new document has size and ratio (-1, -1), an invalid colour and null image strings.
    QCOMPARE(canvas->size, QSize(-1, -1));
    QCOMPARE(canvas->ratio, QSize(-1, -1));
    QVERIFY(!canvas->backgroundColor.isValid());
    QVERIFY(canvas->backgroundImage.isNull());
    QVERIFY(canvas->backgroundImageHash.isNull());
    // Probes the id counter: if the first text added to a new page gets id 1, the failed load did
    // not advance it. This adds a page, so call it only as the last check.
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("probe"));
    QVERIFY(doc.addText(page, PageText()));
    QCOMPARE(page->texts.first().id, 1);
}

// The bytes of a document whose canvas is default and whose first count
// (pages) is followed by nothing but what the caller appends.
SchemeBytes headerWithPageCount(qint32 pages)
{
    // Produces the same 67 bytes as an empty document up to the page count: 32 for the header
    // strings, 16 for size and ratio, 11 for the invalid colour, 8 for the null strings. The page
    // count follows.
    SchemeBytes b;
    b.str(QStringLiteral("1.0")).str(QStringLiteral("serialize"));
    // Invalid colour is one spec byte, an alpha of ffff and four zero 16-bit words, as
    // emptyDocumentBytes spells out.
    b.size(-1, -1).size(-1, -1).invalidColor().nullString().nullString().i32(pages);
    return b;
}

// Takes the builder by value and appends a page head: kind 1, id "p", name "n", an invalid colour,
// useCanvasBackground true and two null image strings. The text count comes next.
SchemeBytes pageStart(SchemeBytes b)
{
    b.i32(1).str(QStringLiteral("p")).str(QStringLiteral("n")).invalidColor().boolean(true);
    return b.nullString().nullString();
}

} // namespace

// QtTest runs each private slot as one test case; for a slot with a matching _data slot, it runs
// the case once for each row added there.
class TestSchemeStream : public QObject
{
    Q_OBJECT

private slots:
    void smallDocumentBytes();
    void emptyDocumentBytes();
    void valueEncodings();
    void roundTripRichDocument();
    void freshIdsInStreamOrder();
    void formatStrings_data();
    void formatStrings();
    void emptyInput();
    void truncatedStream();
    void everyPrefixFails();
    void hugeCounts_data();
    void hugeCounts();
    void corruptValues_data();
    void corruptValues();
    void damagedProjectFile_data();
    void damagedProjectFile();
    void projectFileRoundTrip();
    void emptyProjectFile();
    void missingProjectFile();
    void writeProjectFileNeedsLocation();
    void failedWriteKeepsOldFile();
    void failedOpenReportsFalse();
};

void TestSchemeStream::smallDocumentBytes()
{
    // Only serialize() is called, so the path and name given to the constructor play no part in
    // the result.
    AppearScheme doc(QStringLiteral("/nowhere"), QStringLiteral("x"));
    buildSmallDocument(doc);
    const QByteArray actual = doc.serialize();
    const QByteArray expected = expectedSmallDocumentBytes();
    // On mismatch, prints the offset of the first differing byte and the next 16 bytes of each
    // side in hex, which points at the field that went wrong.
    if (actual != expected) {
        int at = 0;
        // Stops at the shorter length; if one array is a prefix of the other, `at` is that length
        // and the shorter side prints as empty.
        while (at < qMin(actual.size(), expected.size()) && actual[at] == expected[at])
            ++at;
        qWarning("first difference at byte %d (sizes %d and %d): %s vs %s", at, int(actual.size()),
                 int(expected.size()), actual.mid(at, 16).toHex().constData(),
                 expected.mid(at, 16).toHex().constData());
    }
    QCOMPARE(actual, expected);
}

void TestSchemeStream::emptyDocumentBytes()
{
    AppearScheme doc(QStringLiteral("/nowhere"), QStringLiteral("x"));
    // The layout follows expectedSmallDocumentBytes with a default canvas: two length-prefixed
    // header strings, four int32 of -1 for size and ratio, the 11-byte invalid colour, two null
    // strings and a page count of 0.
    const QByteArray expected = QByteArray::fromHex("00000006"
                                                    "0031002e0030"
                                                    "00000012"
                                                    "00730065007200690061006c0069007a0065"
                                                    "ffffffff"
                                                    "ffffffff"
                                                    "ffffffff"
                                                    "ffffffff"
                                                    "00"
                                                    "ffff0000000000000000"
                                                    "ffffffff"
                                                    "ffffffff"
                                                    "00000000");
    QCOMPARE(doc.serialize(), expected);
}

void TestSchemeStream::valueEncodings()
{
    AppearScheme doc(QStringLiteral("/nowhere"), QStringLiteral("x"));
    // A null name checks how an unassigned string is encoded.
    RenderPage *page = doc.createPage(RenderPageKind::Model, QString());
    PageMedia media;
    media.cameraPosition = QVector3D(0, 0, 3);
    page->media.append(media);
    const QByteArray bytes = doc.serialize();

    // Page name was never assigned: a null string, four 0xff bytes and no data.
    const int headerSize = 10 + 22 + 8 + 8 + 11 + 4 + 4 + 4;
    // headerSize is 71 bytes: two header strings, size, ratio, colour, two null strings and the
    // page count. After it come the kind (4 bytes), the id length (4) and 64 bytes of id.
    const int nameAt = headerSize + 4 + 4 + 64;
    // The id length is 0x40 = 64 bytes, so createPage gave the page a 32-character id.
    QCOMPARE(bytes.mid(headerSize + 4, 4).toHex(), QByteArray("00000040"));
    QCOMPARE(bytes.mid(nameAt, 4).toHex(), QByteArray("ffffffff"));

    // The camera position is the last value of the medium block: three doubles.
    const QByteArray camera = QByteArray::fromHex("0000000000000000"
                                                  "0000000000000000"
                                                  "4008000000000000");
    // Searches for the big-endian doubles 0, 0 and 3.0; indexOf returns the first match, which
    // must not be at offset 0.
    const int cameraAt = bytes.indexOf(camera);
    QVERIFY(cameraAt > 0);
    // Followed directly by hasDubbing (false) and the two null dubbing strings.
    QCOMPARE(bytes.mid(cameraAt + 24, 9).toHex(), QByteArray("00ffffffffffffffff"));
}

void TestSchemeStream::roundTripRichDocument()
{
    AppearScheme original(QStringLiteral("/nowhere/rich"), QStringLiteral("rich"));
    buildRichDocument(original);
    const QByteArray bytes = original.serialize();

    AppearScheme loaded(QStringLiteral("/nowhere/rich"), QStringLiteral("rich"));
    // Loads into a second document created the same way, then compares it field by field against
    // the one that was built.
    QVERIFY(loaded.deserialize(bytes));
    QCOMPARE(loaded.canvas()->size, original.canvas()->size);
    QCOMPARE(loaded.canvas()->ratio, original.canvas()->ratio);
    QCOMPARE(loaded.canvas()->backgroundColor, original.canvas()->backgroundColor);
    QCOMPARE(loaded.canvas()->backgroundImage, original.canvas()->backgroundImage);
    QCOMPARE(loaded.canvas()->backgroundImageHash, original.canvas()->backgroundImageHash);
    // The canvas revision comes back as 0, not as any stored value.
    QCOMPARE(loaded.canvas()->revision, 0);
    QCOMPARE(loaded.pageCount(), original.pageCount());
    for (int i = 0; i < original.pageCount(); ++i) {
        comparePages(original.page(i), loaded.page(i));
        // Stops at the first page that differs and names it, because the QCOMPARE failures inside
        // comparePages do not end this function.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("page %1 differs").arg(i)));
        QCOMPARE(loaded.page(i)->revision, 0);
    }
    // Loading again what was loaded gives the same bytes but for ids and revisions.
    AppearScheme again(QStringLiteral("/nowhere/rich"), QStringLiteral("rich"));
    // A second load followed by serialize must give the same bytes again, so the round trip is
    // stable after the first pass.
    QVERIFY(again.deserialize(loaded.serialize()));
    QCOMPARE(again.serialize(), loaded.serialize());
}

void TestSchemeStream::freshIdsInStreamOrder()
{
    AppearScheme original(QStringLiteral("/nowhere"), QStringLiteral("x"));
    buildRichDocument(original);
    AppearScheme loaded(QStringLiteral("/nowhere"), QStringLiteral("x"));
    QVERIFY(loaded.deserialize(original.serialize()));

    // Ids are collected in stream order: texts, then media, then the button, page by page.
    QList<int> ids;
    for (const auto &page : loaded.pages()) {
        for (const PageText &text : page->texts)
            ids.append(text.id);
        for (const PageMedia &media : page->media)
            ids.append(media.id);
        ids.append(page->button.id); // drawn also for pages without a visible button
    }
    QList<int> expected;
    // The rich document gives 10 texts, 4 media and 5 buttons, so the loaded ids must run 1 to 19
    // in that order.
    for (int i = 1; i <= ids.size(); ++i)
        expected.append(i);
    QCOMPARE(ids, expected);

    // The counter continues after the loaded ids.
    RenderPage *page = loaded.createPage(RenderPageKind::Model, QStringLiteral("new"));
    // The next component made after the load takes the next id, here 20.
    QVERIFY(loaded.setModel(page, QRect(), QStringLiteral("/m.obj")));
    QCOMPARE(page->media.first().id, ids.size() + 1);
}

void TestSchemeStream::formatStrings_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("loads");
    // Builds just the two header strings; formatStrings adds the rest of a real stream after them.
    const auto head = [](const QString &version, const QString &kind) {
        return SchemeBytes().str(version).str(kind).bytes();
    };
    // Only the version is checked; the second string never meant anything.
    QTest::newRow("as written") << head(QStringLiteral("1.0"), QStringLiteral("serialize")) << true;
    QTest::newRow("other kind") << head(QStringLiteral("1.0"), QStringLiteral("其他")) << true;
    QTest::newRow("null kind") << head(QStringLiteral("1.0"), QString()) << true;
    // The version has to match "1.0" exactly: a different string, a trailing space, an empty
    // string and a null string are each refused.
    QTest::newRow("other version")
        << head(QStringLiteral("9.9-beta"), QStringLiteral("serialize")) << false;
    QTest::newRow("version and space")
        << head(QStringLiteral("1.0 "), QStringLiteral("serialize")) << false;
    QTest::newRow("empty version")
        << head(QStringLiteral(""), QStringLiteral("serialize")) << false;
    QTest::newRow("null version") << head(QString(), QStringLiteral("serialize")) << false;
}

void TestSchemeStream::formatStrings()
{
    QFETCH(QByteArray, head);
    QFETCH(bool, loads);
    AppearScheme original(QStringLiteral("/nowhere"), QStringLiteral("x"));
    buildSmallDocument(original);
    // Drops the 32 bytes of the original header strings and puts the row's header in their place,
    // leaving the body unchanged.
    const QByteArray bytes = head + original.serialize().mid(10 + 22);

    AppearScheme loaded(QStringLiteral("/nowhere"), QStringLiteral("x"));
    QCOMPARE(loaded.deserialize(bytes), loads);
    if (loads) {
        QCOMPARE(loaded.pageCount(), 3);
        QCOMPARE(loaded.canvas()->size, QSize(1920, 1080));
        QCOMPARE(loaded.page(2)->dubbingFile, QStringLiteral("d.wav"));
    } else {
        // A refused header must leave no trace in the document.
        verifyUntouched(loaded);
    }
}

void TestSchemeStream::emptyInput()
{
    AppearScheme doc(QStringLiteral("/nowhere"), QStringLiteral("x"));
    // Empty bytes fail to load, while an empty project file loads (see emptyProjectFile).
    QVERIFY(!doc.deserialize(QByteArray()));
    verifyUntouched(doc);
}

void TestSchemeStream::truncatedStream()
{
    AppearScheme original(QStringLiteral("/nowhere"), QStringLiteral("x"));
    buildSmallDocument(original);
    const QByteArray bytes = original.serialize();

    AppearScheme one(QStringLiteral("/nowhere"), QStringLiteral("x"));
    // One byte cannot even hold the first string length.
    QVERIFY(!one.deserialize(bytes.left(1)));
    verifyUntouched(one);

    // Cut inside the second page, just after its name: the first page is
    // whole, but half a project is not loaded as a project.
    const QByteArray secondName = SchemeBytes().str(QStringLiteral("页1")).bytes();
    // The offset just past the second page's name, so the first page block is complete and the
    // second is cut short.
    const int cut = bytes.indexOf(secondName) + secondName.size();
    // If the name is not found, indexOf returns -1 and cut becomes size - 1, so this check catches
    // that case.
    QVERIFY(cut > secondName.size());
    AppearScheme loaded(QStringLiteral("/nowhere"), QStringLiteral("x"));
    QVERIFY(!loaded.deserialize(bytes.left(cut)));
    verifyUntouched(loaded);
}

void TestSchemeStream::everyPrefixFails()
{
    AppearScheme original(QStringLiteral("/nowhere"), QStringLiteral("x"));
    buildRichDocument(original);
    const QByteArray bytes = original.serialize();
    // Every proper prefix, from 1 byte up to one byte short of the stream, has to fail.
    for (int n = 1; n < bytes.size(); ++n) {
        AppearScheme loaded(QStringLiteral("/nowhere"), QStringLiteral("x"));
        // Reports how many bytes were enough to load, which points at the record whose end is not
        // checked.
        if (loaded.deserialize(bytes.left(n)))
            QFAIL(qPrintable(
                QStringLiteral("the first %1 of %2 bytes loaded").arg(n).arg(bytes.size())));
        // Even a failed load that reached into the pages must leave no page behind.
        QCOMPARE(loaded.pageCount(), 0);
    }
    AppearScheme whole(QStringLiteral("/nowhere"), QStringLiteral("x"));
    // The whole stream does load, so every failure above comes from the cut and not from the
    // content.
    QVERIFY(whole.deserialize(bytes));
    QCOMPARE(whole.pageCount(), original.pageCount());
}

void TestSchemeStream::hugeCounts_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // 300 zero bytes after each count, so the stream does not end right at the count and the
    // loader has to act on the value itself.
    const QByteArray tail(300, '\0');
    QTest::newRow("pages") << headerWithPageCount(2000000000).raw(tail).bytes();
    // After one page head, a text count of two billion.
    QTest::newRow("texts") << pageStart(headerWithPageCount(1)).i32(2000000000).raw(tail).bytes();
    // Zero texts, then a media count of two billion.
    QTest::newRow("media")
        << pageStart(headerWithPageCount(1)).i32(0).i32(2000000000).raw(tail).bytes();
    // Negative counts must be refused as well.
    QTest::newRow("negative pages") << headerWithPageCount(-5).raw(tail).bytes();
    QTest::newRow("negative texts") << pageStart(headerWithPageCount(1)).i32(-1).raw(tail).bytes();
}

void TestSchemeStream::hugeCounts()
{
    QFETCH(QByteArray, bytes);

    // Without the reset, the peak left by an earlier case could hide growth in this one.
    QVERIFY(resetPeakRss());
    const long rssBefore = peakRssKiB();
    // A reading of -1 means /proc could not be read, and the case fails rather than passing with
    // no measurement.
    QVERIFY(rssBefore > 0);
    QElapsedTimer timer;
    timer.start();
    AppearScheme doc(QStringLiteral("/nowhere"), QStringLiteral("x"));
    QVERIFY(!doc.deserialize(bytes));
    const qint64 elapsed = timer.elapsed();
    // Growth of the peak during the load alone, in KiB.
    const long grownKiB = peakRssKiB() - rssBefore;

    // Refused after reading no more records than the bytes can hold.
    QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
    // 16 * 1024 KiB is a 16 MiB cap on growth.
    QVERIFY2(grownKiB < 16 * 1024, qPrintable(QStringLiteral("grew %1 KiB").arg(grownKiB)));
    verifyUntouched(doc);
}

void TestSchemeStream::corruptValues_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // A colour spec byte that names no colour model.
    SchemeBytes badSpec;
    // Canvas size and ratio both (4, 3), followed by a colour whose spec byte is 0x7f.
    badSpec.str(QStringLiteral("1.0")).str(QStringLiteral("serialize")).size(4, 3).size(4, 3);
    // After the spec come the alpha and four 16-bit values, the two null strings and zero pages,
    // so only the spec is wrong.
    badSpec.u8(0x7f).u16(1).u16(2).u16(3).u16(4).u16(5).nullString().nullString().i32(0);
    QTest::newRow("colour spec 0x7f") << badSpec.bytes();

    SchemeBytes negativeSpec = headerWithPageCount(0);
    QByteArray neg = negativeSpec.bytes();
    // Offset 48 (32 bytes of header strings plus 16 of size and ratio) is the colour's spec byte;
    // 0x90 has its top bit set, so as a signed byte it is negative.
    neg[10 + 22 + 16] = char(0x90);
    QTest::newRow("negative colour spec") << neg;

    // A string with an odd byte count cannot be UTF-16.
    SchemeBytes oddString = headerWithPageCount(3);
    // Three pages; the first has kind 0 and an id whose length is 3 bytes, followed by "abc" and
    // 400 filler bytes.
    oddString.i32(0).i32(3).u8('a').u8('b').u8('c').raw(QByteArray(400, '\x01'));
    QTest::newRow("odd string length") << oddString.bytes();

    // A string that claims far more bytes than the stream holds.
    SchemeBytes longString = headerWithPageCount(2);
    // The id claims 0x7ffffffe bytes, but only 64 follow.
    longString.i32(0).i32(0x7ffffffe).raw(QByteArray(64, 'x'));
    QTest::newRow("string longer than stream") << longString.bytes();

    QTest::newRow("single byte") << QByteArray(1, '\0');
    // The first length reads as 0xffffffff, which is a null string, and formatStrings shows that a
    // null version is refused.
    QTest::newRow("64 bytes of 0xff") << QByteArray(64, '\xff');
    QTest::newRow("all ones") << QByteArray(200, '\xff');
}

void TestSchemeStream::corruptValues()
{
    QFETCH(QByteArray, bytes);
    AppearScheme doc(QStringLiteral("/nowhere"), QStringLiteral("x"));
    QVERIFY(!doc.deserialize(bytes));
    verifyUntouched(doc);
}

void TestSchemeStream::damagedProjectFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("64 bytes of 0xff") << QByteArray(64, '\xff');
    // A header promising one page, with no page after it.
    QByteArray cut = headerWithPageCount(1).bytes();
    QTest::newRow("page missing") << cut;
}

void TestSchemeStream::damagedProjectFile()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("junk.lmra"));
    QVERIFY(writeBytes(file, bytes));
    // The single-argument constructor takes the project file path directly.
    AppearScheme doc(file);
    // A damaged file fails to read and leaves the document as constructed.
    QVERIFY(!doc.readProjectFile());
    verifyUntouched(doc);
}

void TestSchemeStream::projectFileRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("show.lmra"));
    AppearScheme original(file);
    buildRichDocument(original);
    QVERIFY(original.writeProjectFile());
    // The file holds exactly the serialized bytes, with nothing added around them.
    QCOMPARE(readBytes(file), original.serialize());

    AppearScheme loaded(file);
    QVERIFY(loaded.readProjectFile());
    QCOMPARE(loaded.pageCount(), original.pageCount());
    // Page 4's name is "第4页 page", so non-ASCII text survives the file as well.
    QCOMPARE(loaded.page(4)->name, original.page(4)->name);
}

void TestSchemeStream::emptyProjectFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empty.lmra"));
    QVERIFY(writeBytes(file, QByteArray()));
    AppearScheme doc(file);
    // An empty file reads as success and leaves the defaults, unlike deserialize on empty bytes.
    QVERIFY(doc.readProjectFile());
    QCOMPARE(doc.pageCount(), 0);
    QCOMPARE(doc.canvas()->size, QSize(-1, -1));
}

void TestSchemeStream::missingProjectFile()
{
    QTemporaryDir dir;
    // A file that does not exist fails to read.
    AppearScheme doc(dir.filePath(QStringLiteral("absent.lmra")));
    QVERIFY(!doc.readProjectFile());
    // A document built from a directory path and a name, with no project file in it, also fails to
    // read.
    AppearScheme unlocated(dir.path(), QStringLiteral("x"));
    QVERIFY(!unlocated.readProjectFile());
}

void TestSchemeStream::writeProjectFileNeedsLocation()
{
    QTemporaryDir dir;
    // This document gets a path and a name that do not lead to a file it can write.
    AppearScheme doc(dir.filePath(QStringLiteral("p")), QStringLiteral("p"));
    QVERIFY(!doc.writeProjectFile());
    // Nothing may be created in the directory either.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("p.lmra"))));
}

void TestSchemeStream::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.lmra"));
    AppearScheme doc(file);
    // Even an empty document writes a non-empty file, since the header and canvas are always
    // written.
    QVERIFY(doc.writeProjectFile());
    const QByteArray before = readBytes(file);
    QVERIFY(!before.isEmpty());

    // Make the new stream larger than the process may write: the write fails
    // part-way, as on a full disk.
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("big"));
    PageText text;
    // 200000 UTF-16 characters make about 400000 bytes, well above the 64 KiB limit set below.
    text.text = QString(200000, QLatin1Char('x'));
    page->texts.append(text);

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the hard limit still allows setting it back.
    small.rlim_cur = 64 * 1024;
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it makes
    // the write fail with an error instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = doc.writeProjectFile();
    // The limit and the handler are put back before any check, because a failed check returns from
    // the function and would leave them in place.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    // The old file still holds its earlier bytes unchanged.
    QCOMPARE(readBytes(file), before);
    // No half-written temporary file is left beside it.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("big.lmra")});
}

void TestSchemeStream::failedOpenReportsFalse()
{
    QTemporaryDir dir;
    // The project file's place is taken by a folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.lmra")));
    // A directory now stands where the project file should be.
    AppearScheme taken(dir.filePath(QStringLiteral("taken.lmra")));
    QVERIFY(!taken.writeProjectFile());
    // The failed write must leave the directory in place.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("taken.lmra"))).isDir());

    // The folder the file should go into does not exist.
    AppearScheme nowhere(dir.filePath(QStringLiteral("no/such/dir/p.lmra")));
    // Writing fails when the parent directories do not exist.
    QVERIFY(!nowhere.writeProjectFile());
}

// Generates the main() that runs every slot of TestSchemeStream.
QTEST_MAIN(TestSchemeStream)
#include "tst_schemestream.moc"
