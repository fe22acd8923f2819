/*
 * Checks the colour functions behind the dialog without any widgets. These are the conversion
 * between RGB and whole-number hue, saturation and value, with -1 as the hue of a grey, and the
 * six-digit lower-case hex text. They also include the completion of a shorter typed text, the
 * regular expression that limits the hex field, and the table of 56 basic colours. Each data
 * function pairs an input with its expected result. Most comparisons go through describe, so a
 * failure shows alpha and whether the colour is valid.
 */
#include "dialogs/colormath.h"

#include <QSet>
#include <QtTest>

// The metatype declaration lets Hsv be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Hsv)

namespace {

QString describe(const QColor &color)
{
    // The " invalid" marker keeps an invalid colour from reading the same as a valid one with the
    // same numbers in a comparison of texts.
    return QStringLiteral("(%1,%2,%3,%4)%5")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha())
        .arg(color.isValid() ? QString() : QStringLiteral(" invalid"));
}

} // namespace

class TestColorMath : public QObject
{
    Q_OBJECT
private slots:
    void hsvOfColor_data();
    void hsvOfColor();
    void colorOfHsv_data();
    void colorOfHsv();
    void roundTripKeepsTheColour_data();
    void roundTripKeepsTheColour();
    void hexFormatting_data();
    void hexFormatting();
    void typedHexText_data();
    void typedHexText();
    void hexField_data();
    void hexField();
    void basicColorTable_data();
    void basicColorTable();
    void basicColorsAreDistinct();
};

void TestColorMath::hsvOfColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<Hsv>("expected");

    // Greys, from black to white, have hue -1 and saturation 0.
    QTest::newRow("black") << QColor(0, 0, 0) << Hsv{-1, 0, 0};
    QTest::newRow("white") << QColor(255, 255, 255) << Hsv{-1, 0, 255};
    QTest::newRow("grey") << QColor(128, 128, 128) << Hsv{-1, 0, 128};
    QTest::newRow("red") << QColor(255, 0, 0) << Hsv{0, 255, 255};
    QTest::newRow("green") << QColor(0, 255, 0) << Hsv{120, 255, 255};
    QTest::newRow("blue") << QColor(0, 0, 255) << Hsv{240, 255, 255};
    // For (255,0,4) the hue is 360 - 60*4/255 ≈ 359.06, which rounds to 359.
    QTest::newRow("just short of red") << QColor(255, 0, 4) << Hsv{359, 255, 255};
    // With green equal to blue and red 0, the hue is 180, saturation is 255 and the value is the
    // maximum, 64.
    QTest::newRow("dark teal") << QColor(0, 64, 64) << Hsv{180, 255, 64};
    // Saturation = (255-128)*255/255 = 127.
    QTest::newRow("pale red") << QColor(255, 128, 128) << Hsv{0, 127, 255};
}

void TestColorMath::hsvOfColor()
{
    QFETCH(QColor, color);
    QFETCH(Hsv, expected);
    const Hsv hsv = hsvOf(color);
    QCOMPARE(hsv.hue, expected.hue);
    QCOMPARE(hsv.saturation, expected.saturation);
    QCOMPARE(hsv.value, expected.value);
}

void TestColorMath::colorOfHsv_data()
{
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("hue 0") << 0 << 255 << 255 << QColor(255, 0, 0);
    QTest::newRow("hue 359") << 359 << 255 << 255 << QColor(255, 0, 4);
    // Hue 360 wraps to 0, so it gives red and not an invalid colour.
    QTest::newRow("hue 360 is hue 0") << 360 << 255 << 255 << QColor(255, 0, 0);
    QTest::newRow("hue 360, half value") << 360 << 255 << 128 << QColor(128, 0, 0);
    QTest::newRow("hue 120") << 120 << 255 << 255 << QColor(0, 255, 0);
    QTest::newRow("hue 240") << 240 << 255 << 255 << QColor(0, 0, 255);
    // Hue -1 gives a grey at the value, whatever the saturation.
    QTest::newRow("no hue is grey") << -1 << 255 << 200 << QColor(200, 200, 200);
    QTest::newRow("no hue, black") << -1 << 0 << 0 << QColor(0, 0, 0);
    QTest::newRow("no hue, white") << -1 << 0 << 255 << QColor(255, 255, 255);
    QTest::newRow("zero saturation is grey") << 120 << 0 << 77 << QColor(77, 77, 77);
    QTest::newRow("zero value is black") << 200 << 255 << 0 << QColor(0, 0, 0);
    // Saturation 300 and value 400 are held at 255, which gives pure red.
    QTest::newRow("out of range is clamped") << 0 << 300 << 400 << QColor(255, 0, 0);
}

void TestColorMath::colorOfHsv()
{
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QFETCH(int, value);
    QFETCH(QColor, expected);
    const QColor color = colorFromHsv(hue, saturation, value);
    QVERIFY2(color.isValid(), qPrintable(describe(color)));
    QCOMPARE(describe(color.toRgb()), describe(expected));
    // The optional fourth argument sets alpha.
    QCOMPARE(colorFromHsv(hue, saturation, value, 90).alpha(), 90);
}

void TestColorMath::roundTripKeepsTheColour_data()
{
    QTest::addColumn<QColor>("color");
    for (const QColor &color : basicColors())
        QTest::newRow(qPrintable(describe(color))) << color;
    QTest::newRow("near white") << QColor(254, 255, 255);
    QTest::newRow("near black") << QColor(0, 0, 1);
}

void TestColorMath::roundTripKeepsTheColour()
{
    // Whole-number hue, saturation and value lose a little (half a degree of hue moves the
    // middle channel by up to two steps): a colour comes back within three steps per channel,
    // never further. This is why the colour dialog keeps the RGB numbers of a picked colour.
    QFETCH(QColor, color);
    const Hsv hsv = hsvOf(color);
    const QColor back = colorFromHsv(hsv.hue, hsv.saturation, hsv.value).toRgb();
    QVERIFY2(qAbs(back.red() - color.red()) <= 3 && qAbs(back.green() - color.green()) <= 3 &&
                 qAbs(back.blue() - color.blue()) <= 3,
             qPrintable(describe(back)));
    // A grey stays a grey after the round trip, and a colour with a hue keeps one.
    QCOMPARE(hsvOf(back).hue == -1, hsv.hue == -1);
    // And the numbers themselves are stable: a second trip changes nothing.
    QCOMPARE(hsvOf(back),
             hsvOf(colorFromHsv(hsvOf(back).hue, hsvOf(back).saturation, hsvOf(back).value)));
}

void TestColorMath::hexFormatting_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("expected");
    QTest::newRow("black") << QColor(0, 0, 0) << "000000";
    QTest::newRow("white") << QColor(255, 255, 255) << "ffffff";
    // Each channel is padded to two digits: 1 gives 01, 10 gives 0a and 15 gives 0f.
    QTest::newRow("small parts keep their zero") << QColor(1, 10, 15) << "010a0f";
    QTest::newRow("alpha left out") << QColor(207, 42, 39, 12) << "cf2a27";
}

void TestColorMath::hexFormatting()
{
    QFETCH(QColor, color);
    QFETCH(QString, expected);
    QCOMPARE(hexText(color), expected);
    // QColor(color.rgb()) is the same colour made opaque, which is what parsing the hex text gives
    // back.
    QCOMPARE(colorFromHexText(expected), QColor(color.rgb()));
}

void TestColorMath::typedHexText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<QString>("completed");

    // typed is the text so far, shown the colour it reads as, and completed the text once editing
    // ends.
    QTest::newRow("empty") << "" << QColor(0, 0, 0) << "000000";
    QTest::newRow("one digit is blue") << "f" << QColor(0, 0, 15) << "00000f";
    QTest::newRow("two digits are blue") << "ff" << QColor(0, 0, 255) << "0000ff";
    QTest::newRow("three digits doubled") << "abc" << QColor(170, 187, 204) << "aabbcc";
    // Four digits are green and blue, with red 0.
    QTest::newRow("four: green and blue") << "1234" << QColor(0, 0x12, 0x34) << "001234";
    QTest::newRow("five: one red digit") << "12345" << QColor(1, 35, 69) << "012345";
    QTest::newRow("six") << "a1b2c3" << QColor(0xa1, 0xb2, 0xc3) << "a1b2c3";
    // Seven digits read as black, and completion leaves the text as it is.
    QTest::newRow("seven is black, kept") << "1234567" << QColor(0, 0, 0) << "1234567";
    // Completion doubles three non-hex characters just as it doubles hex digits, but the colour
    // stays black.
    QTest::newRow("not hexadecimal is black") << "xyz" << QColor(0, 0, 0) << "xxyyzz";
}

void TestColorMath::typedHexText()
{
    QFETCH(QString, typed);
    QFETCH(QColor, shown);
    QFETCH(QString, completed);
    QCOMPARE(describe(colorFromHexText(typed)), describe(shown));
    QCOMPARE(completedHexText(typed), completed);
    // The completed text reads as the colour shown while typing.
    QCOMPARE(describe(colorFromHexText(completedHexText(typed))), describe(shown));
}

void TestColorMath::hexField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Only zero to six lower-case hex digits match. The empty text is allowed so that a cleared
    // field stays editable.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("one digit") << "7" << true;
    QTest::newRow("letters after digits") << "09af" << true;
    QTest::newRow("digits after letters") << "fa90" << true;
    QTest::newRow("six") << "abcdef" << true;
    QTest::newRow("seven") << "abcdef0" << false;
    QTest::newRow("twelve") << "1a1a1a1a1a1a" << false;
    QTest::newRow("upper case") << "ABC" << false;
    QTest::newRow("beyond f") << "g" << false;
    QTest::newRow("hash sign") << "#fff" << false;
    QTest::newRow("space") << "12 34" << false;
    // A trailing line break must not be accepted as the end of the text.
    QTest::newRow("line break after") << "fff\n" << false;
}

void TestColorMath::hexField()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(hexFieldExpression().match(text).hasMatch(), accepted);
}

void TestColorMath::basicColorTable_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("first") << 0 << 0 << QColor(0, 0, 0);
    QTest::newRow("end of the greys") << 0 << 7 << QColor(255, 255, 255);
    QTest::newRow("first strong") << 1 << 0 << QColor(207, 42, 39);
    QTest::newRow("middle") << 3 << 4 << QColor(118, 165, 175);
    QTest::newRow("row 5 end") << 5 << 7 << QColor(116, 27, 71);
    QTest::newRow("last") << 6 << 7 << QColor(71, 17, 48);
}

void TestColorMath::basicColorTable()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QColor, expected);
    // The table is laid out row by row: 7 rows of 8 columns, so row 3, column 4 is index 3*8+4 =
    // 28, and the last cell, row 6 and column 7, is 55.
    QCOMPARE(basicColors().size(), BasicColorRows * BasicColorColumns);
    QCOMPARE(basicColors().at(row * BasicColorColumns + column), expected);
}

void TestColorMath::basicColorsAreDistinct()
{
    QSet<QRgb> seen;
    for (const QColor &color : basicColors()) {
        // Every basic colour is opaque, and no two share the same RGB value.
        QVERIFY2(color.alpha() == 255, qPrintable(describe(color)));
        QVERIFY2(!seen.contains(color.rgb()), qPrintable(describe(color)));
        seen.insert(color.rgb());
    }
    // The first row runs from black to white through lighter and lighter greys.
    for (int column = 1; column < BasicColorColumns; ++column) {
        const QColor previous = basicColors().at(column - 1);
        const QColor color = basicColors().at(column);
        // Each cell of the first row has no hue and a higher value than the cell before it.
        QCOMPARE(hsvOf(color).hue, -1);
        QVERIFY(color.value() > previous.value());
    }
}

// QTEST_APPLESS_MAIN runs without an application object, which the math needs none of.
QTEST_APPLESS_MAIN(TestColorMath)
#include "tst_colormath.moc"
