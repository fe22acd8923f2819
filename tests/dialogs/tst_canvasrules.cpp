/*
 * Checks the canvasrules functions without a GUI, through data-driven Qt Test rows. The rows cover
 * the landscape and portrait ratio lists, the size bounds each ratio implies and matching a ratio
 * or a screen size to a list index. They also cover turning sizes and ratios to an orientation,
 * the coupled side shown while typing, and the final check that accepts or refuses a typed canvas.
 * The rows pin exact integer rounding: rounded up and then lowered to even while typing, plain
 * floor when storing. QTEST_APPLESS_MAIN runs them with no application object.
 */
#include "dialogs/canvasrules.h"

#include <QtTest>

using namespace canvasrules;

// Registering both enums lets them serve as test data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(Orientation)
Q_DECLARE_METATYPE(CanvasField)

class TestCanvasRules : public QObject
{
    Q_OBJECT
private slots:
    void ratioLists_data();
    void ratioLists();
    void sizeBounds_data();
    void sizeBounds();
    void findRatio_data();
    void findRatio();
    void screenRatio_data();
    void screenRatio();
    void orientation_data();
    void orientation();
    void coupledSide_data();
    void coupledSide();
    void checkCanvas_data();
    void checkCanvas();
};

void TestCanvasRules::ratioLists_data()
{
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<QString>("texts");
    // This order is the index order that findRatio and findScreenRatio return. Portrait is the
    // landscape list with each pair swapped.
    QTest::newRow("landscape") << Orientation::Landscape
                               << QStringLiteral("16:9 16:10 15:9 15:10 4:3 5:4");
    QTest::newRow("portrait") << Orientation::Portrait
                              << QStringLiteral("9:16 10:16 9:15 10:15 3:4 4:5");
}

void TestCanvasRules::ratioLists()
{
    QFETCH(Orientation, orientation);
    QFETCH(QString, texts);
    QStringList actual;
    for (const Ratio &r : ratioList(orientation))
        actual << QStringLiteral("%1:%2").arg(r.width).arg(r.height);
    QCOMPARE(actual.join(QLatin1Char(' ')), texts);
}

void TestCanvasRules::sizeBounds_data()
{
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<int>("ratioWidth");
    QTest::addColumn<int>("ratioHeight");
    QTest::addColumn<QRect>("expected"); // minWidth, maxWidth, minHeight, maxHeight as x,y,w,h

    const auto row = [](const char *name, Orientation o, int rw, int rh, int a, int b, int c,
                        int d) { QTest::newRow(name) << o << rw << rh << QRect(a, b, c, d); };
    const auto L = Orientation::Landscape;
    const auto P = Orientation::Portrait;
    // Landscape widths run from 960 to 3120 and heights top out at 2080 for every ratio. The
    // minimum height is 960 scaled by the ratio, so 16:9 gives 960 * 9 / 16 = 540 and 5:4 gives
    // 768. Portrait swaps the roles: heights run from 960 to 3120, widths go up to 2080, and 9:16
    // has a minimum width of 540.
    row("landscape 16:9", L, 16, 9, 960, 3120, 540, 2080);
    row("landscape 16:10", L, 16, 10, 960, 3120, 600, 2080);
    row("landscape 15:9", L, 15, 9, 960, 3120, 576, 2080);
    row("landscape 15:10", L, 15, 10, 960, 3120, 640, 2080);
    row("landscape 4:3", L, 4, 3, 960, 3120, 720, 2080);
    row("landscape 5:4", L, 5, 4, 960, 3120, 768, 2080);
    row("portrait 9:16", P, 9, 16, 540, 2080, 960, 3120);
    row("portrait 10:16", P, 10, 16, 600, 2080, 960, 3120);
    row("portrait 9:15", P, 9, 15, 576, 2080, 960, 3120);
    row("portrait 10:15", P, 10, 15, 640, 2080, 960, 3120);
    row("portrait 3:4", P, 3, 4, 720, 2080, 960, 3120);
    row("portrait 4:5", P, 4, 5, 768, 2080, 960, 3120);
    // Integer division of the short side's minimum.
    row("landscape 7:3", L, 7, 3, 960, 3120, 411, 2080);
    // A ratio that cannot describe a canvas gives no minimum instead of dividing by zero.
    row("landscape 0:0", L, 0, 0, 960, 3120, 0, 2080);
    // Here the zero is the portrait divisor, so it is the minimum width that drops to 0.
    row("portrait 9:0", P, 9, 0, 0, 2080, 960, 3120);
}

void TestCanvasRules::sizeBounds()
{
    QFETCH(Orientation, orientation);
    QFETCH(int, ratioWidth);
    QFETCH(int, ratioHeight);
    QFETCH(QRect, expected);
    const Bounds b = canvasrules::bounds(orientation, Ratio{ratioWidth, ratioHeight});
    QCOMPARE(QRect(b.minWidth, b.maxWidth, b.minHeight, b.maxHeight), expected);
}

void TestCanvasRules::findRatio_data()
{
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<int>("ratioWidth");
    QTest::addColumn<int>("ratioHeight");
    QTest::addColumn<int>("id");
    // Matching is by proportion, not by the pair itself: 8:5 is found as 16:10 and 32:18 as 16:9.
    // A pair of the other orientation, one not offered, zero or negative gives -1.
    QTest::newRow("16:9") << Orientation::Landscape << 16 << 9 << 0;
    QTest::newRow("5:4") << Orientation::Landscape << 5 << 4 << 5;
    QTest::newRow("8:5 is 16:10") << Orientation::Landscape << 8 << 5 << 1;
    QTest::newRow("5:3 is 15:9") << Orientation::Landscape << 5 << 3 << 2;
    QTest::newRow("3:2 is 15:10") << Orientation::Landscape << 3 << 2 << 3;
    QTest::newRow("32:18 is 16:9") << Orientation::Landscape << 32 << 18 << 0;
    QTest::newRow("9:16 not in landscape") << Orientation::Landscape << 9 << 16 << -1;
    QTest::newRow("3:4 portrait") << Orientation::Portrait << 3 << 4 << 4;
    QTest::newRow("21:9 offered nowhere") << Orientation::Landscape << 21 << 9 << -1;
    QTest::newRow("0:0") << Orientation::Landscape << 0 << 0 << -1;
    QTest::newRow("negative") << Orientation::Landscape << -16 << -9 << -1;
}

void TestCanvasRules::findRatio()
{
    QFETCH(Orientation, orientation);
    QFETCH(int, ratioWidth);
    QFETCH(int, ratioHeight);
    QFETCH(int, id);
    QCOMPARE(canvasrules::findRatio(ratioList(orientation), Ratio{ratioWidth, ratioHeight}), id);
}

void TestCanvasRules::screenRatio_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("id");
    // The screen size is matched as a ratio against the landscape list. 1280x768 is 5:3, that is
    // 15:9 (id 2), and 1440x960 is 3:2, that is 15:10 (id 3). 1366x768 misses 16:9 because 1366 *
    // 9 = 12294 while 768 * 16 = 12288. An invalid QSize gives -1.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 0;
    QTest::newRow("1920x1200") << QSize(1920, 1200) << 1;
    QTest::newRow("1280x768") << QSize(1280, 768) << 2;
    QTest::newRow("1440x960") << QSize(1440, 960) << 3;
    QTest::newRow("1024x768") << QSize(1024, 768) << 4;
    QTest::newRow("1280x1024") << QSize(1280, 1024) << 5;
    QTest::newRow("2560x1080") << QSize(2560, 1080) << -1;
    QTest::newRow("1366x768 is not quite 16:9") << QSize(1366, 768) << -1;
    QTest::newRow("no screen") << QSize() << -1;
}

void TestCanvasRules::screenRatio()
{
    QFETCH(QSize, screen);
    QFETCH(int, id);
    QCOMPARE(findScreenRatio(ratioList(Orientation::Landscape), screen), id);
}

void TestCanvasRules::orientation_data()
{
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("ratio");
    QTest::addColumn<QSize>("orientedSize");
    QTest::addColumn<QSize>("orientedRatio");
    const auto L = Orientation::Landscape;
    const auto P = Orientation::Portrait;
    // Sizes and ratios are swapped only when they point the other way, and each on its own, so a
    // landscape size with a 9:16 ratio comes back as 1280x720 with 16:9. A square is left alone,
    // and a zero width is carried along.
    QTest::newRow("landscape to portrait")
        << P << QSize(1280, 720) << QSize(16, 9) << QSize(720, 1280) << QSize(9, 16);
    QTest::newRow("portrait to landscape")
        << L << QSize(720, 1280) << QSize(9, 16) << QSize(1280, 720) << QSize(16, 9);
    QTest::newRow("already landscape")
        << L << QSize(1280, 720) << QSize(4, 3) << QSize(1280, 720) << QSize(4, 3);
    QTest::newRow("already portrait")
        << P << QSize(720, 1280) << QSize(3, 4) << QSize(720, 1280) << QSize(3, 4);
    QTest::newRow("square stays") << P << QSize(1000, 1000) << QSize(1, 1) << QSize(1000, 1000)
                                  << QSize(1, 1);
    QTest::newRow("size and ratio each on their own")
        << L << QSize(1280, 720) << QSize(9, 16) << QSize(1280, 720) << QSize(16, 9);
    QTest::newRow("empty field") << P << QSize(0, 720) << QSize(16, 9) << QSize(0, 720)
                                 << QSize(9, 16);
}

void TestCanvasRules::orientation()
{
    QFETCH(Orientation, orientation);
    QFETCH(QSize, size);
    QFETCH(QSize, ratio);
    QFETCH(QSize, orientedSize);
    QFETCH(QSize, orientedRatio);
    QCOMPARE(canvasrules::orientedSize(size, orientation), orientedSize);
    const Ratio r = canvasrules::orientedRatio(Ratio{ratio.width(), ratio.height()}, orientation);
    QCOMPARE(QSize(r.width, r.height), orientedRatio);
    // orientationOf must call a size portrait only when width < height, so a square counts as
    // landscape.
    QCOMPARE(orientationOf(orientedSize), orientedSize.width() < orientedSize.height()
                                              ? Orientation::Portrait
                                              : Orientation::Landscape);
}

void TestCanvasRules::coupledSide_data()
{
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("thisPart");
    QTest::addColumn<int>("otherPart");
    QTest::addColumn<int>("other");
    // The other side is the exact proportion rounded up, then lowered by one when odd. For 1281 at
    // 16:9, 720.56 rounds up to 721 and drops to 720. For 1001, 563.06 rounds up to 564, which is
    // even and stays. Width 1 gives 0.56, up to 1, then down to 0. A zero input or a zero ratio
    // part gives 0.
    QTest::newRow("width 1280 at 16:9") << 1280 << 16 << 9 << 720;
    QTest::newRow("width 1281 at 16:9, 721 is odd") << 1281 << 16 << 9 << 720;
    QTest::newRow("width 1001 at 16:9, ceil 564") << 1001 << 16 << 9 << 564;
    QTest::newRow("width 1283 at 16:9, ceil 722") << 1283 << 16 << 9 << 722;
    QTest::newRow("width 1 at 16:9") << 1 << 16 << 9 << 0;
    QTest::newRow("height 720 at 16:9") << 720 << 9 << 16 << 1280;
    QTest::newRow("height 1600 at portrait 9:16") << 1600 << 16 << 9 << 900;
    QTest::newRow("width 1024 at 4:3") << 1024 << 4 << 3 << 768;
    QTest::newRow("width 1025 at 4:3, ceil 769 is odd") << 1025 << 4 << 3 << 768;
    QTest::newRow("nothing typed") << 0 << 16 << 9 << 0;
    QTest::newRow("no ratio") << 1280 << 0 << 9 << 0;
    // 2000000000 * 2 does not fit in an int, and the row expects 2147483646, the largest even int.
    QTest::newRow("huge value does not overflow") << 2000000000 << 1 << 2 << 2147483646;
}

void TestCanvasRules::coupledSide()
{
    QFETCH(int, edited);
    QFETCH(int, thisPart);
    QFETCH(int, otherPart);
    QFETCH(int, other);
    QCOMPARE(canvasrules::coupledSide(edited, thisPart, otherPart), other);
}

void TestCanvasRules::checkCanvas_data()
{
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<QSize>("ratio"); // invalid: no ratio selected
    QTest::addColumn<QSize>("typed");
    QTest::addColumn<CanvasField>("refused");
    QTest::addColumn<QSize>("stored");
    const auto L = Orientation::Landscape;
    const auto P = Orientation::Portrait;
    const auto None = CanvasField::None;
    // The stored height is the plain floor of width times the ratio, unlike the typing rule. 1001
    // * 9 / 16 = 563.06 stores 563 while the form showed 564. 3120 stores 1755 whatever height was
    // typed, so with a ratio the typed height does not decide the result.
    QTest::newRow("1280 at 16:9") << L << QSize(16, 9) << QSize(1280, 720) << None
                                  << QSize(1280, 720);
    QTest::newRow("1001 at 16:9 stores 563, not the typed 564")
        << L << QSize(16, 9) << QSize(1001, 564) << None << QSize(1001, 563);
    QTest::newRow("3000 at 16:9") << L << QSize(16, 9) << QSize(3000, 0) << None
                                  << QSize(3000, 1687);
    QTest::newRow("smallest width")
        << L << QSize(16, 9) << QSize(960, 540) << None << QSize(960, 540);
    QTest::newRow("largest width")
        << L << QSize(16, 9) << QSize(3120, 1754) << None << QSize(3120, 1755);
    QTest::newRow("width 900 too small")
        << L << QSize(16, 9) << QSize(900, 506) << CanvasField::Width << QSize();
    QTest::newRow("width 3121 too large")
        << L << QSize(16, 9) << QSize(3121, 1755) << CanvasField::Width << QSize();
    QTest::newRow("empty width") << L << QSize(16, 9) << QSize(0, 540) << CanvasField::Width
                                 << QSize();
    // A refusal names the field that falls out of bounds. Portrait 9:16 width 2000 is within the
    // 2080 width limit, but its height 2000 * 16 / 9 = 3555 exceeds 3120, so Height is refused.
    // Landscape 5:4 width 3000 gives a height of 2400, over 2080.
    QTest::newRow("portrait 9:16 width 2000 gives height 3555")
        << P << QSize(9, 16) << QSize(2000, 3556) << CanvasField::Height << QSize();
    QTest::newRow("portrait 9:16 width 1755")
        << P << QSize(9, 16) << QSize(1755, 0) << None << QSize(1755, 3120);
    QTest::newRow("portrait width 539 too small")
        << P << QSize(9, 16) << QSize(539, 958) << CanvasField::Width << QSize();
    QTest::newRow("landscape 5:4 width 3000 gives height 2400")
        << L << QSize(5, 4) << QSize(3000, 0) << CanvasField::Height << QSize();
    // With no ratio both typed sides are kept and checked against the bounds of the list's first
    // ratio, so a height of 500 falls under the 540 minimum of 16:9.
    QTest::newRow("no ratio, both typed")
        << L << QSize() << QSize(1000, 700) << None << QSize(1000, 700);
    QTest::newRow("no ratio, height too small")
        << L << QSize() << QSize(1000, 500) << CanvasField::Height << QSize();
}

void TestCanvasRules::checkCanvas()
{
    QFETCH(Orientation, orientation);
    QFETCH(QSize, ratio);
    QFETCH(QSize, typed);
    QFETCH(CanvasField, refused);
    QFETCH(QSize, stored);
    const Ratio r{ratio.width(), ratio.height()};
    // An invalid QSize marks "no ratio": checkCanvas then gets a null pointer, while bounds still
    // need a ratio and use the list's first one.
    const Ratio boundsRatio = ratio.isValid() ? r : ratioList(orientation)[0];
    const CanvasCheck check = canvasrules::checkCanvas(
        typed, ratio.isValid() ? &r : nullptr, canvasrules::bounds(orientation, boundsRatio));
    QCOMPARE(check.refused, refused);
    // The stored size is compared only when nothing was refused.
    if (refused == CanvasField::None)
        QCOMPARE(check.size, stored);
}

QTEST_APPLESS_MAIN(TestCanvasRules)
#include "tst_canvasrules.moc"
