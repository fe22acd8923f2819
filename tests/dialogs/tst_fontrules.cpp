/*
 * Checks the font helpers behind a font dialog: the fixed table of point sizes and its filtering
 * by bounds, the mapping between a font's weight and italic flag and the four styles, building a
 * font from the dialog's choices, the style sheet that makes a label show a font, and the family
 * lists. Each data-driven slot reads rows from its _data function, one row per case. Several cases
 * name installed families (DejaVu and Noto CJK), so the machine running them needs those fonts.
 */
#include "dialogs/fontrules.h"

#include <QFontDatabase>
#include <QLabel>
#include <QtTest>

// FontStyle has to be registered as a metatype before it can serve as a QTest column type and be
// read back with QFETCH.
Q_DECLARE_METATYPE(FontStyle)

class TestFontRules : public QObject
{
    Q_OBJECT
private slots:
    void sizeTable();
    void sizesWithin_data();
    void sizesWithin();
    void styleOfFont_data();
    void styleOfFont();
    void fontFromChoices_data();
    void fontFromChoices();
    void styleSheetShowsTheFont_data();
    void styleSheetShowsTheFont();
    void chineseFamilyFilter();
    void scalableFamilyOffersEverySize();
};

void TestFontRules::sizeTable()
{
    // The table must come back with exactly these sixteen sizes in ascending order; other tests
    // rely on its ends being 8 and 72.
    const QVector<int> expected = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    QCOMPARE(fontSizeTable(), expected);
}

// Both bounds are inclusive and only table entries are ever returned. For example, 13 to 30 gives
// 14 through 28 and leaves out 36, and bounds past either end never add sizes.
void TestFontRules::sizesWithin_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("whole table") << 8 << 72 << fontSizeTable();
    QTest::newRow("bounds included") << 10 << 20 << QVector<int>{10, 11, 12, 14, 16, 18, 20};
    QTest::newRow("bounds between entries")
        << 13 << 30 << QVector<int>{14, 16, 18, 20, 22, 24, 26, 28};
    QTest::newRow("below the table") << 0 << 9 << QVector<int>{8, 9};
    QTest::newRow("above the table") << 40 << 200 << QVector<int>{48, 72};
    QTest::newRow("one size") << 36 << 36 << QVector<int>{36};
    QTest::newRow("no entry inside") << 13 << 13 << QVector<int>{};
    // Reversed bounds give an empty list rather than being swapped.
    QTest::newRow("reversed bounds") << 72 << 8 << QVector<int>{};
}

void TestFontRules::sizesWithin()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QVector<int>, expected);
    QCOMPARE(fontSizesWithin(min, max), expected);
}

// Bold starts at weight 58, so 57 still counts as regular and 58 counts as bold. The italic flag
// decides the italic half of the style on its own.
void TestFontRules::styleOfFont_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<FontStyle>("expected");
    QTest::newRow("normal") << 50 << false << FontStyle::Regular;
    QTest::newRow("weight 57 upright") << 57 << false << FontStyle::Regular;
    QTest::newRow("weight 58 upright") << 58 << false << FontStyle::Bold;
    QTest::newRow("weight 63 upright") << 63 << false << FontStyle::Bold;
    QTest::newRow("bold") << 75 << false << FontStyle::Bold;
    QTest::newRow("light italic") << 25 << true << FontStyle::Italic;
    QTest::newRow("weight 57 italic") << 57 << true << FontStyle::Italic;
    // Weight 63 is bold enough, so 63 with italic maps to BoldItalic.
    QTest::newRow("weight 63 italic") << 63 << true << FontStyle::BoldItalic;
    QTest::newRow("black italic") << 87 << true << FontStyle::BoldItalic;
}

void TestFontRules::styleOfFont()
{
    QFETCH(int, weight);
    QFETCH(bool, italic);
    QFETCH(FontStyle, expected);
    // The weight and italic flag are set after construction, so the font under test carries
    // exactly the row's values.
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    font.setWeight(weight);
    font.setItalic(italic);
    QCOMPARE(fontStyleOf(font), expected);
}

void TestFontRules::fontFromChoices_data()
{
    QTest::addColumn<FontStyle>("style");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("strikeout");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("weight");
    // The weight column is the result the test expects: 50 for Regular and Italic, 75 for Bold and
    // BoldItalic. Italic follows the style, while the two line flags pass straight through.
    QTest::newRow("regular") << FontStyle::Regular << 8 << false << false << false << 50;
    QTest::newRow("italic, struck out") << FontStyle::Italic << 12 << true << false << true << 50;
    QTest::newRow("bold, underlined") << FontStyle::Bold << 36 << false << true << false << 75;
    QTest::newRow("bold italic, both lines")
        << FontStyle::BoldItalic << 72 << true << true << true << 75;
}

void TestFontRules::fontFromChoices()
{
    QFETCH(FontStyle, style);
    QFETCH(int, size);
    QFETCH(bool, strikeout);
    QFETCH(bool, underline);
    QFETCH(bool, italic);
    QFETCH(int, weight);
    const QFont font =
        fontFromChoice(QStringLiteral("Noto Sans CJK SC"), style, size, strikeout, underline);
    QCOMPARE(font.family(), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(font.pointSize(), size);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.weight(), weight);
    QCOMPARE(font.strikeOut(), strikeout);
    QCOMPARE(font.underline(), underline);
    // The style the font presets is the one it was built from.
    QCOMPARE(fontStyleOf(font), style);
}

void TestFontRules::styleSheetShowsTheFont_data()
{
    QTest::addColumn<QFont>("font");
    // The QFont constructor takes only family, size, weight and italic, so the lambda sets
    // strike-out and underline afterwards to cover all six attributes.
    auto font = [](const QString &family, int size, int weight, bool italic, bool strikeout,
                   bool underline) {
        QFont f(family, size, weight, italic);
        f.setStrikeOut(strikeout);
        f.setUnderline(underline);
        return f;
    };
    QTest::newRow("plain") << font(QStringLiteral("Noto Sans CJK SC"), 20, 50, false, false, false);
    QTest::newRow("bold italic") << font(QStringLiteral("DejaVu Serif"), 8, 75, true, false, false);
    // Weight 63 has to come through the style sheet unchanged, because the test compares weights
    // exactly and would fail if it were rounded to 75.
    QTest::newRow("demi-bold") << font(QStringLiteral("DejaVu Sans"), 72, 63, false, false, false);
    QTest::newRow("light, both lines")
        << font(QStringLiteral("DejaVu Sans"), 11, 25, false, true, true);
    QTest::newRow("underline only")
        << font(QStringLiteral("DejaVu Sans Mono"), 14, 50, true, false, true);
    // The family holds a double quote, and the test expects the shown family to equal it with the
    // quote removed.
    QTest::newRow("quote in the family")
        << font(QStringLiteral("Odd\"Family"), 12, 50, false, true, false);
}

void TestFontRules::styleSheetShowsTheFont()
{
    // Under a style that sets every widget's font, as the dialogs' common style does.
    QFETCH(QFont, font);
    QWidget parent;
    // The parent's sheet sets a different family and 9pt for every widget, so each attribute
    // passes only if the label's own sheet overrides it.
    parent.setStyleSheet(QStringLiteral("QWidget { font-family: \"Noto Serif CJK SC\"; "
                                        "font-size: 9pt; }"));
    auto *label = new QLabel(QStringLiteral("AaBbYyZz"), &parent);
    label->setStyleSheet(fontStyleSheet(font));
    // Polishing applies the style sheets now, so label->font() already reflects them without the
    // widgets ever being shown.
    parent.ensurePolished();
    label->ensurePolished();
    const QFont shown = label->font();
    QCOMPARE(shown.family(), QString(font.family()).remove(QLatin1Char('"')));
    QCOMPARE(shown.pointSize(), font.pointSize());
    QCOMPARE(shown.weight(), font.weight());
    QCOMPARE(shown.italic(), font.italic());
    QCOMPARE(shown.strikeOut(), font.strikeOut());
    QCOMPARE(shown.underline(), font.underline());
}

void TestFontRules::chineseFamilyFilter()
{
    QFontDatabase database;
    // Passing true keeps only families that write Simplified Chinese. Passing false must return
    // the database's full list in the same order.
    const QStringList chinese = fontFamilies(true);
    const QStringList all = fontFamilies(false);
    QVERIFY2(!chinese.isEmpty(), "no font that writes Simplified Chinese is installed");
    QCOMPARE(all, database.families());
    for (const QString &family : chinese) {
        QVERIFY2(all.contains(family), qPrintable(family));
        QVERIFY2(database.writingSystems(family).contains(QFontDatabase::SimplifiedChinese),
                 qPrintable(family));
    }
    // Every family that cannot write Chinese is left out, and there is at least one here.
    int leftOut = 0;
    for (const QString &family : all) {
        if (!database.writingSystems(family).contains(QFontDatabase::SimplifiedChinese)) {
            QVERIFY2(!chinese.contains(family), qPrintable(family));
            ++leftOut;
        }
    }
    // Requiring at least one left-out family makes sure the filter actually removes something on
    // this machine.
    QVERIFY(leftOut > 0);
    QVERIFY(chinese.contains(QStringLiteral("Noto Sans CJK SC")));
    QVERIFY(!chinese.contains(QStringLiteral("DejaVu Sans")));
}

void TestFontRules::scalableFamilyOffersEverySize()
{
    // A scalable family gets bounds equal to the table's ends, so filtering by them returns the
    // whole table.
    const FontSizeBounds bounds = fontSizeBounds(QStringLiteral("DejaVu Sans"));
    QCOMPARE(bounds.min, 8);
    QCOMPARE(bounds.max, 72);
    QCOMPARE(fontSizesWithin(bounds.min, bounds.max), fontSizeTable());
}

QTEST_MAIN(TestFontRules)
#include "tst_fontrules.moc"
