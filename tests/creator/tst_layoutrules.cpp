/*
 * Exercises the designer's layoutrules geometry helpers with Qt Test's data-driven slots: each
 * slot ending in _data adds named rows of inputs and expected results, and the slot of the same
 * name without the suffix fetches each row and calls one layoutrules function on it. The covered
 * rules are component type names, alignment and same spacing of LayoutItem lists against a
 * reference index, resize handle placement and dragging, fitting pictures, heights from ratios,
 * rescaling coordinates, canvas size steps, ratio warnings, drop positions and random placement.
 * itemsOf and geometriesOf convert between plain rectangle lists and LayoutItem vectors around the
 * align calls. No state is shared between slots; every row builds its own items.
 */
#include "creator/designcomponenttype.h"
#include "creator/layoutrules.h"

#include <QRandomGenerator>
#include <QWidget>
#include <QtTest>

using namespace layoutrules;

// Lets these enum types be stored in QTest::addColumn columns and read back with QFETCH; without
// it the data slots would not compile.
Q_DECLARE_METATYPE(layoutrules::Alignment)
Q_DECLARE_METATYPE(layoutrules::HandlePlace)

// The designer's geometry rules: alignment, handle drags, picture fitting, canvas steps.
class TestLayoutRules : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in declaration order, and feeds each plain slot the rows
    // added by its _data partner.
    void componentTypes();
    void align_data();
    void align();
    void sameSpacing_data();
    void sameSpacing();
    void handleTopLeft_data();
    void handleTopLeft();
    void handleDrag_data();
    void handleDrag();
    void fitPicture_data();
    void fitPicture();
    void heightForRatio_data();
    void heightForRatio();
    void heightFor16by9_data();
    void heightFor16by9();
    void rescale_data();
    void rescale();
    void rescaleWithoutOldSize();
    void canvasStep_data();
    void canvasStep();
    void pictureRatio_data();
    void pictureRatio();
    void dropPosition_data();
    void dropPosition();
    void randomComponentPosition();
};

namespace {

// Default page for the align and same-spacing rows that name no other page, and for most
// fitPicture rows.
const QSize Page(1920, 1080);

// Pairs each geometry with the kind at the same index; QList::value falls back to DesignText when
// kinds is shorter, and extra kinds are ignored, so a three-entry kind list serves rows with one
// or two rectangles.
QVector<LayoutItem> itemsOf(const QList<QRect> &geometries, const QList<int> &kinds)
{
    QVector<LayoutItem> items;
    for (int i = 0; i < geometries.size(); ++i)
        items.append({geometries[i], kinds.value(i, DesignText)});
    return items;
}

// Reads the geometries back in item order, so comparing them with the expected list also checks
// that align neither reorders nor drops items.
QList<QRect> geometriesOf(const QVector<LayoutItem> &items)
{
    QList<QRect> geometries;
    for (const LayoutItem &item : items)
        geometries.append(item.geometry);
    return geometries;
}

} // namespace

// Checks that each selectable type maps to an object name and that an object with that name maps
// back to the same type.
void TestLayoutRules::componentTypes()
{
    const QList<QPair<DesignComponentType, QString>> names = {{DesignText, "designText"},
                                                              {DesignControlButton, "designButton"},
                                                              {DesignPicture, "designMedia"},
                                                              {DesignVideo, "designVideo"}};
    // Structured bindings over QPair give the type and its expected object name.
    for (const auto &[type, name] : names) {
        QCOMPARE(objectNameOf(type), name);
        QObject object;
        object.setObjectName(name);
        // designComponentTypeOf returns an int, so the enum is cast before comparing.
        QCOMPARE(designComponentTypeOf(&object), int(type));
    }
    // What cannot be selected: the viewport is the text box's, the dubbing button stays put.
    for (const char *name : {"designTextViewport", "designDubbingButton", "designPage", ""}) {
        QObject object;
        object.setObjectName(QLatin1String(name));
        // Every name outside the selectable set, the empty name included, gives -1.
        QCOMPARE(designComponentTypeOf(&object), -1);
    }
    // A null object also gives -1 rather than being dereferenced.
    QCOMPARE(designComponentTypeOf(nullptr), -1);
}

void TestLayoutRules::align_data()
{
    // reference is an index into geometries; changed is what align returns, which the rows show is
    // false whenever nothing is applied.
    QTest::addColumn<Alignment>("alignment");
    QTest::addColumn<QList<QRect>>("geometries");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QList<QRect>>("expected");
    QTest::addColumn<bool>("changed");

    // Three kinds, enough for every row; shorter rows just ignore the rest.
    const QList<int> texts{DesignText, DesignText, DesignText};
    const QList<QRect> three{{10, 20, 50, 30}, {200, 100, 80, 60}, {300, 400, 40, 20}};

    // The reference at index 1 has x = 200, so the other boxes take that x while keeping their y
    // and size, and the reference itself stays put.
    QTest::newRow("left") << Alignment::Left << three << texts << 1
                          << QList<QRect>{{200, 20, 50, 30}, three[1], {200, 400, 40, 20}} << true;
    // Nothing moves, so align reports false.
    QTest::newRow("left already aligned")
        << Alignment::Left << QList<QRect>{{200, 20, 50, 30}, three[1]} << texts << 1
        << QList<QRect>{{200, 20, 50, 30}, three[1]} << false;
    // A 50-wide box against a reference whose right edge is 399.
    QTest::newRow("right") << Alignment::Right << QList<QRect>{{10, 10, 50, 20}, {300, 80, 100, 40}}
                           << texts << 1 << QList<QRect>{{350, 10, 50, 20}, {300, 80, 100, 40}}
                           << true;
    // Every box takes the reference's top, y = 20.
    QTest::newRow("top") << Alignment::Top << three << texts << 0
                         << QList<QRect>{three[0], {200, 20, 80, 60}, {300, 20, 40, 20}} << true;
    // The reference's bottom edge is 400 + 20 - 1 = 419, so the 30-high box goes to 419 - 30 + 1 =
    // 390 and the 60-high one to 360.
    QTest::newRow("bottom") << Alignment::Bottom << three << texts << 2
                            << QList<QRect>{{10, 390, 50, 30}, {200, 360, 80, 60}, three[2]}
                            << true;
    // A single box has nothing to align to, even with a valid reference.
    QTest::newRow("left needs two") << Alignment::Left << QList<QRect>{three[0]} << texts << 0
                                    << QList<QRect>{three[0]} << false;
    // Reference -1 means none: the edge commands refuse and leave every box as it was.
    QTest::newRow("right needs a reference")
        << Alignment::Right << three << texts << -1 << three << false;
    // An index equal to the item count is treated like no reference.
    QTest::newRow("top with a reference out of range")
        << Alignment::Top << three << texts << 3 << three << false;

    // The centre commands need no reference and move the reference too.
    QTest::newRow("horizontal centre")
        << Alignment::HorizontalCenter << QList<QRect>{{0, 5, 301, 10}, {50, 6, 1920, 10}} << texts
        << -1 << QList<QRect>{{809, 5, 301, 10}, {0, 6, 1920, 10}} << true;
    // (1080 - 101) / 2 = 489.5 is truncated to 489; the horizontal row above likewise gives (1920
    // - 301) / 2 = 809 and 0 for a page-wide box.
    QTest::newRow("vertical centre") << Alignment::VerticalCenter << QList<QRect>{{7, 0, 10, 101}}
                                     << texts << 0 << QList<QRect>{{7, 489, 10, 101}} << true;
    // (1920 - 1931) / 2 = -5.5 truncates toward zero to -5, so the box is allowed to start left of
    // the page.
    QTest::newRow("centre of a box wider than the page")
        << Alignment::HorizontalCenter << QList<QRect>{{0, 0, 1931, 10}} << texts << 0
        << QList<QRect>{{-5, 0, 1931, 10}} << true;
    // Centring reports true even when the box is already at (1080 - 100) / 2 = 490 and nothing
    // moves.
    QTest::newRow("centre of what is centred already")
        << Alignment::VerticalCenter << QList<QRect>{{7, 490, 10, 100}} << texts << 0
        << QList<QRect>{{7, 490, 10, 100}} << true;
    // An empty selection is the one case where a centre command reports false.
    QTest::newRow("centre of nothing")
        << Alignment::HorizontalCenter << QList<QRect>{} << texts << -1 << QList<QRect>{} << false;

    // Same size only reaches components of the reference's kind.
    QTest::newRow("same size") << Alignment::SameSize << three
                               << QList<int>{DesignText, DesignText, DesignControlButton} << 0
                               << QList<QRect>{three[0], {200, 100, 50, 30}, three[2]} << true;
    // The reference is a text box and the only other item is a button, so same size reaches
    // nothing and reports false; in the row above the second text box takes the reference's 50 x
    // 30 size at its own position while the button keeps its size.
    QTest::newRow("same size of a button beside a current text box")
        << Alignment::SameSize << QList<QRect>{three[0], three[1]}
        << QList<int>{DesignText, DesignControlButton} << 0 << QList<QRect>{three[0], three[1]}
        << false;
    // Same size, unlike centring, needs a reference.
    QTest::newRow("same size needs a reference")
        << Alignment::SameSize << three << texts << -1 << three << false;
}

// align changes the items in place; both its return value and the resulting geometries are
// checked.
void TestLayoutRules::align()
{
    QFETCH(Alignment, alignment);
    QFETCH(QList<QRect>, geometries);
    QFETCH(QList<int>, kinds);
    QFETCH(int, reference);
    QFETCH(QList<QRect>, expected);
    QFETCH(bool, changed);

    QVector<LayoutItem> items = itemsOf(geometries, kinds);
    QCOMPARE(layoutrules::align(alignment, items, reference, Page), changed);
    QCOMPARE(geometriesOf(items), expected);
}

void TestLayoutRules::sameSpacing_data()
{
    // page is a column here because spacing clamps boxes to the page's edges.
    QTest::addColumn<QList<QRect>>("geometries");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<int>("reference");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QList<QRect>>("expected");
    QTest::addColumn<bool>("changed");

    // Five kinds cover the widest row, the five-box cross.
    const QList<int> texts{DesignText, DesignText, DesignText, DesignText, DesignText};
    // Boxes are 50 high and share y = 100 by default, so they form a row; box(x) spans x to x +
    // 49.
    auto box = [](int x, int y = 100, int width = 50) { return QRect(x, y, width, 50); };

    // The gap is 300 - 249 = 51: the third stays, the first goes to 200 - 51 - 50 + 1 = 100,
    // leaving two visible gaps of 50.
    QTest::newRow("reference in the middle")
        << QList<QRect>{box(10), box(200), box(300)} << texts << 1 << Page
        << QList<QRect>{box(100), box(200), box(300)} << true;
    // Items are ordered by left edge, not by their place in the list: box(200) at index 2 is still
    // the middle of the row.
    QTest::newRow("selection order is not row order")
        << QList<QRect>{box(300), box(10), box(200)} << texts << 2 << Page
        << QList<QRect>{box(300), box(100), box(200)} << true;
    // With the reference leftmost, the gap is taken to its right neighbour, 200 - 149 = 51, so the
    // box after that goes to 249 + 51 = 300.
    QTest::newRow("reference first") << QList<QRect>{box(400), box(100), box(200)} << texts << 1
                                     << Page << QList<QRect>{box(300), box(100), box(200)} << true;
    // Last: the gap is measured to the left, 300 - 149 = 151; the first entry stops at 0.
    QTest::newRow("reference last") << QList<QRect>{box(300), box(100), box(10)} << texts << 0
                                    << Page << QList<QRect>{box(300), box(100), box(0)} << true;
    // On the 400-wide page the gap 250 - 149 = 101 would put the third box at 299 + 101 = 400; it
    // is held at 350 so that its right edge is 399.
    QTest::newRow("forward stops at the page's right edge")
        << QList<QRect>{box(100), box(250), box(260)} << texts << 0 << QSize(400, 300)
        << QList<QRect>{box(100), box(250), box(350)} << true;
    // A box with the reference's left edge goes after it: gap 100 - 149 = -49.
    QTest::newRow("tie with the reference")
        << QList<QRect>{box(100), box(100), box(300)} << texts << 0 << Page
        << QList<QRect>{box(100), box(100), box(100)} << true;
    // Two boxes tied with each other keep their selection order: the 80-wide one is next to
    // the reference, so the gap is 300 - 179 = 121.
    QTest::newRow("tie between two others")
        << QList<QRect>{box(100), box(100, 100, 80), box(300)} << texts << 2 << Page
        << QList<QRect>{box(0), box(100, 100, 80), box(300)} << true;
    // The button at 300 is left out, so the row is 10, 200, 500: the gap 500 - 249 = 251 would put
    // the first box at 200 - 251 - 50 + 1 = -100, held at 0.
    QTest::newRow("widgets of another kind stay out of the row")
        << QList<QRect>{box(10), box(200), box(300), box(500)}
        << QList<int>{DesignText, DesignText, DesignControlButton, DesignText} << 1 << Page
        << QList<QRect>{box(0), box(200), box(300), box(500)} << true;
    // box(20, 151) spans y 151 to 200 and so misses the row's 100 to 149; it stays where it is.
    QTest::newRow("a box that does not overlap the row stays")
        << QList<QRect>{box(10), box(200), box(300), box(20, 151)} << texts << 1 << Page
        << QList<QRect>{box(100), box(200), box(300), box(20, 151)} << true;
    // box(300, 149) reaches y 149, the row's last line, and so counts as in the row.
    QTest::newRow("touching the row's bottom edge is overlapping")
        << QList<QRect>{box(10), box(200), box(300, 149)} << texts << 1 << Page
        << QList<QRect>{box(100), box(200), box(300, 149)} << true;
    // Same spacing reports true whenever there is a row of three, even if nothing moves.
    QTest::newRow("evenly spaced already still counts")
        << QList<QRect>{box(100), box(200), box(300)} << texts << 1 << Page
        << QList<QRect>{box(100), box(200), box(300)} << true;
    // Three boxes are selected, but only two lie in the row, so nothing is spaced.
    QTest::newRow("only two in the row")
        << QList<QRect>{box(10), box(200), box(300, 400)} << texts << 1 << Page
        << QList<QRect>{box(10), box(200), box(300, 400)} << false;
    // Fewer than three selected boxes are refused outright.
    QTest::newRow("needs three selected") << QList<QRect>{box(10), box(200)} << texts << 1 << Page
                                          << QList<QRect>{box(10), box(200)} << false;
    // Without a reference there is no gap to copy.
    QTest::newRow("needs a reference")
        << QList<QRect>{box(10), box(200), box(300)} << texts << -1 << Page
        << QList<QRect>{box(10), box(200), box(300)} << false;

    // A column: gap 400 - 249 = 151 between bottom and top edges; backward stops at 0.
    QTest::newRow("column") << QList<QRect>{box(500, 10), box(500, 200), box(500, 400)} << texts
                            << 1 << Page << QList<QRect>{box(500, 0), box(500, 200), box(500, 400)}
                            << true;
    // On the 300-high page the gap 200 - 149 = 51 would put the last box at 249 + 51 = 300; it is
    // held at 250 so its bottom is 299.
    QTest::newRow("column stops at the page's bottom")
        << QList<QRect>{box(500, 100), box(500, 200), box(500, 260)} << texts << 0
        << QSize(800, 300) << QList<QRect>{box(500, 100), box(500, 200), box(500, 250)} << true;
    // A cross around the reference: both passes space their line.
    QTest::newRow("row and column")
        << QList<QRect>{box(200, 200), box(10, 200), box(300, 200), box(200, 10), box(200, 300)}
        << texts << 0 << Page
        << QList<QRect>{box(200, 200), box(100, 200), box(300, 200), box(200, 100), box(200, 300)}
        << true;
}

// Same spacing goes through align with Alignment::SameSpacing and the row's own page size.
void TestLayoutRules::sameSpacing()
{
    QFETCH(QList<QRect>, geometries);
    QFETCH(QList<int>, kinds);
    QFETCH(int, reference);
    QFETCH(QSize, page);
    QFETCH(QList<QRect>, expected);
    QFETCH(bool, changed);

    QVector<LayoutItem> items = itemsOf(geometries, kinds);
    QCOMPARE(layoutrules::align(Alignment::SameSpacing, items, reference, page), changed);
    QCOMPARE(geometriesOf(items), expected);
}

// expected[i] belongs to HandlePlace(i), so the list follows the enum's order, which the points
// show runs clockwise from the top-left handle.
void TestLayoutRules::handleTopLeft_data()
{
    QTest::addColumn<QRect>("target");
    QTest::addColumn<QList<QPoint>>("expected");
    QTest::newRow("even size") << QRect(10, 20, 100, 50)
                               << QList<QPoint>{{7, 17},   {57, 17}, {106, 17}, {106, 42},
                                                {106, 67}, {57, 66}, {7, 66},   {7, 41}};
    QTest::newRow("odd size") << QRect(0, 0, 11, 21)
                              << QList<QPoint>{{-3, -3}, {2, -3}, {7, -3},  {7, 7},
                                               {7, 18},  {2, 17}, {-3, 17}, {-3, 6}};
}

// Reads HandleCount points, so each row must give that many.
void TestLayoutRules::handleTopLeft()
{
    QFETCH(QRect, target);
    QFETCH(QList<QPoint>, expected);
    for (int i = 0; i < HandleCount; ++i)
        QCOMPARE(layoutrules::handleTopLeft(HandlePlace(i), target), expected[i]);
}

// atPress and press are the component and pointer at mouse press, pointer is where the pointer is
// now, and ratio is the width-to-height proportion the corners keep.
void TestLayoutRules::handleDrag_data()
{
    QTest::addColumn<HandlePlace>("place");
    QTest::addColumn<QRect>("atPress");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QRect>("expected");

    // A 100 x 50 component at (100, 100) on a 400 x 300 page.
    const QRect target(100, 100, 100, 50);
    // A zero minimum leaves only the rules' own stops in force.
    const QSize none(0, 0);
    // A maximum of QWIDGETSIZE_MAX is effectively no upper limit.
    const QSize any(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    using P = HandlePlace;
    // Builds an accepted row: the ratio comes from atPress, with qMax guarding a zero height, and
    // the maximum is always unbounded.
    auto row = [&](const char *name, P place, QPoint press, QPoint pointer, QRect expected,
                   QSize minimum = QSize(0, 0), QRect atPress = QRect(100, 100, 100, 50)) {
        QTest::newRow(name) << place << atPress
                            << double(atPress.width()) / qMax(1, atPress.height()) << press
                            << pointer << minimum << QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) << true
                            << expected;
    };
    // Builds a refused row on the default component with ratio 2; its expected rectangle is never
    // compared.
    auto refused = [&](const char *name, P place, QPoint press, QPoint pointer,
                       QSize maximum = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) {
        QTest::newRow(name) << place << target << 2.0 << press << pointer << none << maximum
                            << false << QRect();
    };

    // Each handle: the corners keep the proportion, the edges change one side; the handles
    // on the left and top keep the opposite edges in place.
    row("top-left", P::TopLeft, {100, 100}, {80, 0}, {80, 90, 120, 60});
    // The top handle moves the top edge by 80 - 100 = -20 and ignores the pointer's x, giving
    // height 70.
    row("top", P::Top, {150, 100}, {0, 80}, {100, 80, 100, 70});
    // Corners use only the horizontal movement: 20 more wide gives 120 x 60 at ratio 2, and y =
    // 150 - 60 = 90 keeps the bottom edge.
    row("top-right ignores the pointer's height", P::TopRight, {200, 100}, {220, 290},
        {100, 90, 120, 60});
    // The right edge moves by 230 - 200 = 30.
    row("right", P::Right, {200, 125}, {230, 0}, {100, 100, 130, 50});
    // dx = 40 gives width 140 and height 140 / 2 = 70; the pointer's y is not used.
    row("bottom-right", P::BottomRight, {200, 150}, {240, 170}, {100, 100, 140, 70});
    // The bottom edge moves by 180 - 150 = 30.
    row("bottom", P::Bottom, {150, 150}, {0, 180}, {100, 100, 100, 80});
    // dx = +20 narrows to 80 x 40 and moves x to 120 so the right edge stays at 199, while the top
    // stays.
    row("bottom-left", P::BottomLeft, {100, 150}, {120, 150}, {120, 100, 80, 40});
    // dx = -30 widens to 130 and moves x to 70, keeping the right edge.
    row("left", P::Left, {100, 125}, {70, 125}, {70, 100, 130, 50});

    // Heights from the proportion are rounded to nearest, halves up.
    row("half rounded up", P::BottomRight, {200, 150}, {221, 150}, {100, 100, 121, 61});
    // At press the component is 90 x 30, ratio 3; dx = 10 gives width 100 and height 100 / 3 =
    // 33.3, rounded to 33.
    row("third rounded down", P::BottomRight, {190, 130}, {200, 130}, {100, 100, 100, 33}, none,
        {100, 100, 90, 30});
    // The pointer counts only within the page.
    row("pointer beyond the right side", P::Right, {200, 125}, {1000, 125}, {100, 100, 299, 50});
    // The pointer is held at x = 0, so dx = -100 and the component grows to 200 wide from x = 0;
    // in the row above it is held at 399, giving 100 + 199 = 299.
    row("pointer beyond the left side", P::Left, {100, 125}, {-50, 125}, {0, 100, 200, 50});

    // Within 14 pixels of the far side the move is ignored; at 14 it is taken.
    refused("left handle at 13 from the right side", P::Left, {100, 125}, {387, 125});
    // 400 - 386 = 14 is just far enough to be taken; the resulting width is then held at 20 with
    // the right edge kept, so x = 180.
    row("left handle at 14 from the right side", P::Left, {100, 125}, {386, 125},
        {180, 100, 20, 50});
    // A corner is refused by its left side too: 400 - 387 = 13 from the right.
    refused("bottom-left handle at 13 from the right side", P::BottomLeft, {100, 150}, {387, 150});
    // 300 - 287 = 13 from the bottom.
    refused("top handle at 13 from the bottom", P::Top, {150, 100}, {150, 287});
    // The corner's size follows only dx, yet a pointer 13 from the bottom still refuses the move.
    refused("top-left handle at 13 from the bottom", P::TopLeft, {100, 100}, {100, 287});
    // A right-side handle is refused when the pointer is within 13 of the left side.
    refused("right handle at 13 from the left side", P::Right, {200, 125}, {13, 125});
    // Accepted at 14, but the width 14 - 200 + 100 would be negative, so it is held at 16, the
    // stop for handles that keep the origin.
    row("right handle at 14 from the left side", P::Right, {200, 125}, {14, 125},
        {100, 100, 16, 50});
    // A pointer near the left side refuses the top-right handle as well.
    refused("top-right handle at 13 from the left side", P::TopRight, {200, 100}, {13, 100});
    // Bottom-side handles are refused near the top side instead.
    refused("bottom-right handle at 13 from the top", P::BottomRight, {200, 150}, {250, 13});
    refused("bottom handle at 13 from the top", P::Bottom, {150, 150}, {150, 13});
    refused("bottom-left handle at 13 from the top", P::BottomLeft, {100, 150}, {100, 13});

    // Handles that move the origin stop at 20 x 20 or the minimum size, keeping the far edges.
    row("top handle stops at 20", P::Top, {150, 100}, {150, 145}, {100, 130, 100, 20});
    // The minimum width 60 overrides the 20 stop: the width 30 becomes 60 and x = 200 - 60 = 140;
    // the height 50 already meets the minimum 27.
    row("left handle stops at the minimum", P::Left, {100, 125}, {170, 125}, {140, 100, 60, 50},
        {60, 27});
    // dx = 90 leaves 10 wide; both sides stop at 20 with the right and bottom edges kept, giving
    // (180, 130).
    row("top-left handle stops at 20 both ways", P::TopLeft, {100, 100}, {190, 100},
        {180, 130, 20, 20});
    // A component narrower than 20 whose width the move leaves alone keeps its x.
    row("narrow component with an unchanged width", P::Left, {100, 125}, {100, 125},
        {100, 100, 20, 50}, none, {100, 100, 10, 50});
    // dx = 1 makes the 10-wide component 9 wide, so it is held at 20 with its right edge at 109,
    // which moves x to 90.
    row("narrow component made narrower", P::Left, {100, 125}, {101, 125}, {90, 100, 20, 50}, none,
        {100, 100, 10, 50});
    // Handles that keep the origin stop at 16 x 16 or the minimum size.
    row("bottom handle stops at 16", P::Bottom, {150, 150}, {150, 105}, {100, 100, 100, 16});
    // The minimum height 20 replaces the 16 stop for a drag that would leave 5.
    row("bottom handle stops at the minimum", P::Bottom, {150, 150}, {150, 105},
        {100, 100, 100, 20}, {40, 20});
    // dx = -90 leaves 10 wide; the corner stops at 16 x 16 rather than following the ratio.
    row("bottom-right handle stops at 16", P::BottomRight, {200, 150}, {110, 150},
        {100, 100, 16, 16});

    // Beyond the maximum: refused by the handles that move the origin, held by the others.
    refused("left handle beyond the maximum", P::Left, {100, 125}, {40, 125}, {150, 150});
    // The maximum 10 x 10 is below the 20 stop of origin-moving handles, so the move cannot be
    // satisfied and is refused; in the row above, 160 wide exceeds the maximum 150 and is refused.
    refused("top handle below a maximum smaller than 20", P::Top, {150, 100}, {150, 140}, {10, 10});
    // The right handle keeps the origin, so a width of 200 is held at the maximum 150 instead of
    // being refused.
    QTest::newRow("right handle held at the maximum")
        << P::Right << target << 2.0 << QPoint(200, 125) << QPoint(300, 125) << none
        << QSize(150, 150) << true << QRect(100, 100, 150, 50);
    // A component attached without height has no proportion: corners keep the height.
    QTest::newRow("no proportion")
        << P::BottomRight << target << 0.0 << QPoint(200, 150) << QPoint(240, 170) << none << any
        << true << QRect(100, 100, 140, 50);
}

// The page is always 400 x 300 here, and atPress serves both as the rectangle recorded at press
// and as the current geometry.
void TestLayoutRules::handleDrag()
{
    QFETCH(HandlePlace, place);
    QFETCH(QRect, atPress);
    QFETCH(double, ratio);
    QFETCH(QPoint, press);
    QFETCH(QPoint, pointer);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QFETCH(bool, accepted);
    QFETCH(QRect, expected);

    const HandleDrag drag{place, atPress, ratio, press, QSize(400, 300), minimum, maximum};
    // An empty optional means the move was refused.
    const std::optional<QRect> result = layoutrules::handleDrag(drag, atPress, pointer);
    QCOMPARE(result.has_value(), accepted);
    // The rectangle is compared only for accepted moves, since refused rows carry an empty one.
    if (accepted)
        QCOMPARE(*result, expected);
}

// The default box is 60 percent of the 1920 x 1080 page, 1152 x 648, centred at (384, 216);
// pictures are fitted inside it.
void TestLayoutRules::fitPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRect>("expected");
    const QRect box(384, 216, 1152, 648);
    // A 4:1 picture fills the width, 1152 / 4 = 288 high, centred at y = 216 + (648 - 288) / 2 =
    // 396.
    QTest::newRow("wide picture") << QSize(800, 200) << Page << QRect(384, 396, 1152, 288);
    // Height limited to 648, width trunc(0.25 x 648).
    QTest::newRow("tall picture") << QSize(200, 800) << Page << QRect(879, 216, 162, 648);
    // A picture with the page's own proportion fills the whole box.
    QTest::newRow("the page's proportion") << QSize(1280, 720) << Page << box;
    // A square picture is limited by the box's shorter side, giving 301 x 301 centred on the 1001
    // x 501 page at (350, 100).
    QTest::newRow("odd page") << QSize(100, 100) << QSize(1001, 501) << QRect(350, 100, 301, 301);
    // Pictures without a usable size get the whole box.
    QTest::newRow("null picture") << QSize() << Page << box;
    QTest::newRow("picture without height") << QSize(100, 0) << Page << box;
    QTest::newRow("picture without width") << QSize(0, 100) << Page << box;
    // A 1-high picture scaled to 1152 wide gets height 0, centred at y = 540, with no overflow
    // from INT_MAX.
    QTest::newRow("extremely wide") << QSize(INT_MAX, 1) << Page << QRect(384, 540, 1152, 0);
    // Likewise a 1-wide picture gets width 0, centred at x = 960.
    QTest::newRow("extremely tall") << QSize(1, INT_MAX) << Page << QRect(960, 216, 0, 648);
}

void TestLayoutRules::fitPicture()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, page);
    QFETCH(QRect, expected);
    QCOMPARE(layoutrules::fitPicture(picture, page), expected);
}

// Gives the height that keeps the picture's proportion at the given width.
void TestLayoutRules::heightForRatio_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("expected");
    // 500 x 1080 / 1920 = 281.25, truncated to 281.
    QTest::newRow("16:9 truncated") << 500 << QSize(1920, 1080) << 281;
    QTest::newRow("4:3 exact") << 640 << QSize(1024, 768) << 480;
    // 35 / (21 / 9) comes out as 14.999... in floating point.
    QTest::newRow("exact where floating point falls short") << 35 << QSize(21, 9) << 15;
    // 100 / 3 = 33.3 truncates to 33.
    QTest::newRow("3:1") << 100 << QSize(300, 100) << 33;
    // With no usable picture the height equals the width.
    QTest::newRow("null picture gives a square") << 120 << QSize() << 120;
    QTest::newRow("picture without height gives a square") << 120 << QSize(50, 0) << 120;
    // 100 x INT_MAX does not fit in an int; the result is capped at QWIDGETSIZE_MAX.
    QTest::newRow("extremely tall picture") << 100 << QSize(1, INT_MAX) << QWIDGETSIZE_MAX;
}

void TestLayoutRules::heightForRatio()
{
    QFETCH(int, width);
    QFETCH(QSize, picture);
    QFETCH(int, expected);
    QCOMPARE(layoutrules::heightForRatio(width, picture), expected);
}

// Same idea with a fixed 16:9 proportion.
void TestLayoutRules::heightFor16by9_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    QTest::newRow("500") << 500 << 281;
    QTest::newRow("1920") << 1920 << 1080;
    // 15 x 9 / 16 = 8.44, truncated to 8.
    QTest::newRow("15") << 15 << 8;
    QTest::newRow("0") << 0 << 0;
}

void TestLayoutRules::heightFor16by9()
{
    QFETCH(int, width);
    QFETCH(int, expected);
    QCOMPARE(layoutrules::heightFor16by9(width), expected);
}

// Shrinking rounds down and growing rounds up, which the negative rows show is floor and ceiling
// rather than toward zero.
void TestLayoutRules::rescale_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected");
    // 301 x 1280 / 1920 = 200.67.
    QTest::newRow("shrinking rounds down") << 301 << 1920 << 1280 << 200;
    // 201 x 1.5 = 301.5 becomes 302.
    QTest::newRow("growing rounds up") << 201 << 1280 << 1920 << 302;
    QTest::newRow("growing exactly") << 200 << 1280 << 1920 << 300;
    QTest::newRow("shrinking exactly") << 300 << 1920 << 1280 << 200;
    // 1008 / 960 = 1.05 is not exact in floating point: 20 must still become 21, not 22.
    QTest::newRow("growing by an inexact factor") << 20 << 960 << 1008 << 21;
    // 21 x 960 / 1008 is exactly 20 but may come out just under in floating point; it must stay
    // 20, not drop to 19.
    QTest::newRow("shrinking by an inexact factor") << 21 << 1008 << 960 << 20;
    // A component moved past the left edge with Ctrl+Left.
    QTest::newRow("negative shrinking") << -1 << 1920 << 1280 << -1;
    // -3 x 1.5 = -4.5 rounds up to -4; the row above floors -0.67 to -1.
    QTest::newRow("negative growing") << -3 << 1280 << 1920 << -4;
    QTest::newRow("zero") << 0 << 1920 << 960 << 0;
}

// The shrinking flag is derived from the sizes, as a caller would.
void TestLayoutRules::rescale()
{
    QFETCH(int, value);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expected);
    // Shrinking only when the new size is smaller; equal sizes count as growing.
    const bool shrinking = to < from;
    QCOMPARE(layoutrules::rescaleCoordinate(value, double(to) / from, shrinking), expected);
    // Both axes of a position follow the same rule, each with its own factor.
    const QPoint moved = layoutrules::rescalePosition(QPoint(value, value * 2), QSize(from, 1000),
                                                      QSize(to, 2000), shrinking);
    // x uses from and to, so it must match the single-coordinate result.
    QCOMPARE(moved.x(), expected);
    // y goes from 1000 to 2000, an exact doubling, so value * 2 becomes value * 4 whatever the
    // rounding direction.
    QCOMPARE(moved.y(), value * 4);
}

// With a zero old size or an invalid new size there is no factor, and the position is returned
// unchanged.
void TestLayoutRules::rescaleWithoutOldSize()
{
    QCOMPARE(layoutrules::rescalePosition({301, 40}, QSize(0, 0), QSize(1280, 720), true),
             QPoint(301, 40));
    QCOMPARE(layoutrules::rescalePosition({301, 40}, QSize(1920, 1080), QSize(), false),
             QPoint(301, 40));
}

// One step adds or removes one ratio unit on each side, 16 x 9 for 16:9; the larger side must stay
// between 960 and 3120.
void TestLayoutRules::canvasStep_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("ratio");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QSize>("expected"); // invalid: refused
    const QSize r169(16, 9);
    // 1920 + 16 and 1080 + 9.
    QTest::newRow("larger") << QSize(1920, 1080) << r169 << 1 << QSize(1936, 1089);
    QTest::newRow("smaller") << QSize(1920, 1080) << r169 << -1 << QSize(1904, 1071);
    // 3120 + 16 would exceed the largest size, so the step is refused.
    QTest::newRow("past the largest") << QSize(3120, 1755) << r169 << 1 << QSize();
    QTest::newRow("past the smallest") << QSize(960, 540) << r169 << -1 << QSize();
    // Landing exactly on the limit is allowed, in both directions.
    QTest::newRow("to the largest") << QSize(3104, 1746) << r169 << 1 << QSize(3120, 1755);
    QTest::newRow("to the smallest") << QSize(976, 549) << r169 << -1 << QSize(960, 540);
    // The larger side counts, the width when both are equal.
    QTest::newRow("portrait") << QSize(540, 960) << QSize(9, 16) << -1 << QSize();
    // A portrait ratio steps 9 wide and 16 high.
    QTest::newRow("portrait larger") << QSize(540, 960) << QSize(9, 16) << 1 << QSize(549, 976);
    // With equal sides the width counts, and 3120 is already the largest.
    QTest::newRow("square") << QSize(3120, 3120) << QSize(1, 1) << 1 << QSize();
    // A ratio with a zero side gives no step.
    QTest::newRow("no ratio width") << QSize(1920, 1080) << QSize(0, 9) << 1 << QSize();
    QTest::newRow("no ratio height") << QSize(1920, 1080) << QSize(16, 0) << -1 << QSize();
    // Direction 0 asks for no step and is refused.
    QTest::newRow("no direction") << QSize(1920, 1080) << r169 << 0 << QSize();
    // The larger side 1000 is in range, but the height 5 - 9 would drop below one.
    QTest::newRow("side stepping below one") << QSize(1000, 5) << r169 << -1 << QSize();
}

// An invalid expected size marks a refused step.
void TestLayoutRules::canvasStep()
{
    QFETCH(QSize, size);
    QFETCH(QSize, ratio);
    QFETCH(int, direction);
    QFETCH(QSize, expected);
    const std::optional<QSize> result = layoutrules::canvasStep(size, ratio, direction);
    QCOMPARE(result.has_value(), expected.isValid());
    if (result)
        QCOMPARE(*result, expected);
}

// A picture mismatches when its height is 3 or more away from width x ratio height / ratio width.
void TestLayoutRules::pictureRatio_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("ratio");
    QTest::addColumn<bool>("mismatch");
    const QSize r169(16, 9);
    // 1920 x 9 / 16 = 1080, and 1082 is 2 off.
    QTest::newRow("2 off") << QSize(1920, 1082) << r169 << false;
    QTest::newRow("3 off") << QSize(1920, 1083) << r169 << true;
    QTest::newRow("2 short") << QSize(1920, 1078) << r169 << false;
    QTest::newRow("3 short") << QSize(1920, 1077) << r169 << true;
    // 1000 x 9 / 16 = 562.5 truncates to 562, and 564 is 2 off.
    QTest::newRow("truncated expectation") << QSize(1000, 564) << r169 << false;
    // 1050 / (21 / 9) is 449.999... in floating point; the exact 450 is 2 off 452.
    QTest::newRow("21:9 exactly") << QSize(1050, 452) << QSize(21, 9) << false;
    QTest::newRow("4:3") << QSize(1024, 768) << QSize(4, 3) << false;
    // 16:9 expects 576 for a 1024-wide picture, far from 768.
    QTest::newRow("4:3 picture on 16:9") << QSize(1024, 768) << r169 << true;
    // Without a usable ratio or picture no mismatch is reported.
    QTest::newRow("no ratio width") << QSize(1920, 1080) << QSize(0, 9) << false;
    QTest::newRow("no ratio height") << QSize(1920, 1080) << QSize(16, 0) << false;
    QTest::newRow("no picture") << QSize() << r169 << false;
}

// Also checks that canvasTips appends its warning, after two spaces, only when a mismatch is
// reported.
void TestLayoutRules::pictureRatio()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, ratio);
    QFETCH(bool, mismatch);
    QCOMPARE(layoutrules::pictureRatioMismatch(picture, ratio), mismatch);

    const QString tips = layoutrules::canvasTips(QSize(1920, 1080), ratio, mismatch);
    const QString base =
        QStringLiteral("比例 %1:%2 大小 1920,1080").arg(ratio.width()).arg(ratio.height());
    QCOMPARE(tips, mismatch ? base + QStringLiteral("  ***当前选择背景图片与画布比例不一致，"
                                                    "将导致一定的图像显示失真***")
                            : base);
}

// The group's top-left moves by drop - grabbed and is then kept inside the 1920 x 1080 page.
void TestLayoutRules::dropPosition_data()
{
    QTest::addColumn<QRect>("group");
    QTest::addColumn<QPoint>("grabbed");
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<QPoint>("expected");
    // Two 100 x 40 boxes at x = 50 and 300, grabbed 10 pixels into the second one.
    const QRect two(50, 100, 350, 40);
    const QPoint grip(310, 110);
    // The move is (390, 390), giving (50 + 390, 100 + 390) = (440, 490).
    QTest::newRow("inside the page") << two << grip << QPoint(700, 500) << QPoint(440, 490);
    QTest::newRow("dropped where it was grabbed") << two << grip << grip << two.topLeft();
    // 100 - 310 = -210 would put the group at x = -160; it is held at 0.
    QTest::newRow("toward the left border") << two << grip << QPoint(100, 110) << QPoint(0, 100);
    // 260 - 310 = -50 lands exactly on x = 0.
    QTest::newRow("just inside the left border")
        << two << grip << QPoint(260, 110) << QPoint(0, 100);
    // y = 100 + 5 - 110 = -5 is held at 0.
    QTest::newRow("toward the top border") << two << grip << QPoint(700, 5) << QPoint(440, 0);
    // x = 50 + 1919 - 310 = 1659 is held at 1570 so the group's right edge stays on the page.
    QTest::newRow("toward the right border")
        << two << grip << QPoint(1919, 110) << QPoint(1920 - 350, 100);
    // y = 100 + 969 = 1069 is held at 1040.
    QTest::newRow("toward the bottom border")
        << two << grip << QPoint(500, 1079) << QPoint(240, 1080 - 40);
    QTest::newRow("into the bottom-right corner")
        << two << grip << QPoint(1919, 1079) << QPoint(1570, 1040);
    // A group wider than the page goes to x = 0; y still moves by 190 to 290.
    QTest::newRow("group wider than the page")
        << QRect(0, 100, 2000, 40) << QPoint(100, 110) << QPoint(900, 300) << QPoint(0, 290);
    // A group taller than the page dropped above it goes to y = 0; x moves by 190 to 290.
    QTest::newRow("group taller than the page dropped high")
        << QRect(100, 0, 50, 1200) << QPoint(110, 10) << QPoint(300, -50) << QPoint(290, 0);
}

// dropPosition takes the drop point before the grab point.
void TestLayoutRules::dropPosition()
{
    QFETCH(QRect, group);
    QFETCH(QPoint, grabbed);
    QFETCH(QPoint, drop);
    QFETCH(QPoint, expected);
    QCOMPARE(layoutrules::dropPosition(group, drop, grabbed, QSize(1920, 1080)), expected);
}

void TestLayoutRules::randomComponentPosition()
{
    // x takes the first number drawn and y the second.
    QRandomGenerator rng(20260101);
    // A generator with the same seed replays the same numbers, so the expected coordinates can be
    // computed here.
    QRandomGenerator twin(20260101);
    const QPoint first = layoutrules::randomComponentPosition(rng);
    // x is the first draw modulo 100, plus 10.
    QCOMPARE(first.x(), int(twin.generate() % 100) + 10);
    QCOMPARE(first.y(), int(twin.generate() % 100) + 10);

    int low = INT_MAX;
    int high = INT_MIN;
    // With a fixed seed the 2000 draws are repeatable, and they reach both ends of the range 10 to
    // 109.
    for (int i = 0; i < 2000; ++i) {
        const QPoint p = layoutrules::randomComponentPosition(rng);
        low = qMin(low, qMin(p.x(), p.y()));
        high = qMax(high, qMax(p.x(), p.y()));
    }
    QCOMPARE(low, 10);
    QCOMPARE(high, 109);
}

// Runs under a QCoreApplication; no window is created by these tests.
QTEST_GUILESS_MAIN(TestLayoutRules)
#include "tst_layoutrules.moc"
