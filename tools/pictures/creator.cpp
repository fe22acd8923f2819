// Draws the designer's main-window pictures into res/creator/: the navigation group icons and
// their selected look, one icon per action with the action buttons' backgrounds, the title
// tool-button icons, the welcome picture of the empty canvas, the dubbing button of a page and
// the application icon. res/creator.qrc gives them the names the window asks for.
//
// From the source root, this program alone (writes into res/creator/):
//   bash tools/build.sh build -DLUMORA_PICTURES=ON -- pictures-creator
//   build/bin/pictures-creator
// or every picture program at once:
//   bash tools/build.sh build -DLUMORA_PICTURES=ON -- pictures

#include "picturekit.h"

#include <QFontInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <map>

using picturekit::cube;
using picturekit::draw;
using picturekit::roundPen;

namespace {

const QColor cyan(80, 231, 231);
const QColor white(236, 240, 248);
// The navigation list's text colour for a row that is not selected, so icon and label match.
const QColor navigationInk(137, 144, 176);
const QString wordFamily = QStringLiteral("DejaVu Sans");

// The two inks of a glyph: its lines, and the detail that tells one glyph from its neighbours.
struct Ink
{
    QColor line;
    QColor accent;
};

using Glyph = std::function<void(QPainter &, const Ink &)>;

// A size x size picture of one glyph in the given inks.
QImage glyphPicture(int size, const Glyph &glyph, const Ink &ink)
{
    return draw(size, size, [&glyph, &ink](QPainter &p) { glyph(p, ink); });
}

void setLine(QPainter &p, const QColor &colour, qreal width)
{
    p.setPen(roundPen(colour, width));
    p.setBrush(Qt::NoBrush);
}

// Two short wings at `tip`, for an arrow coming from `from`.
void arrowHead(QPainter &p, QPointF tip, QPointF from, qreal length)
{
    const QPointF d = tip - from;
    const qreal angle = qAtan2(d.y(), d.x());
    const qreal spread = qDegreesToRadians(35.0);
    const QPointF a(tip.x() - length * qCos(angle - spread),
                    tip.y() - length * qSin(angle - spread));
    const QPointF b(tip.x() - length * qCos(angle + spread),
                    tip.y() - length * qSin(angle + spread));
    p.drawPolyline(QPolygonF({a, tip, b}));
}

// A straight arrow with heads at both ends.
void doubleArrow(QPainter &p, QPointF a, QPointF b, qreal head)
{
    p.drawLine(a, b);
    arrowHead(p, a, b, head);
    arrowHead(p, b, a, head);
}

// A wire cube seen from a corner, `r` from its centre to its top corner.
void wireCube(QPainter &p, QPointF c, qreal r)
{
    const qreal w = r * 0.866;
    const QPointF top(c.x(), c.y() - r), upperRight(c.x() + w, c.y() - r / 2),
        lowerRight(c.x() + w, c.y() + r / 2), bottom(c.x(), c.y() + r),
        lowerLeft(c.x() - w, c.y() + r / 2), upperLeft(c.x() - w, c.y() - r / 2);
    p.drawPolygon(QPolygonF({top, upperRight, lowerRight, bottom, lowerLeft, upperLeft}));
    p.drawPolyline(QPolygonF({upperLeft, c, upperRight}));
    p.drawLine(c, bottom);
}

// A framed picture: hills along the bottom and a sun in the accent.
void framedPicture(QPainter &p, const QRectF &r, const Ink &ink, qreal width)
{
    setLine(p, ink.line, width);
    p.drawRoundedRect(r, 2.5, 2.5);
    const qreal u = r.width() / 20;
    p.drawPolyline(QPolygonF({QPointF(r.left() + u, r.bottom() - 2 * u),
                              QPointF(r.left() + 7 * u, r.top() + r.height() * 0.45),
                              QPointF(r.left() + 12 * u, r.bottom() - 4.5 * u),
                              QPointF(r.left() + 14.5 * u, r.bottom() - 7 * u),
                              QPointF(r.right() - u, r.bottom() - 2 * u)}));
    setLine(p, ink.accent, width);
    p.drawEllipse(QPointF(r.right() - 5 * u, r.top() + 5 * u), 2 * u, 2 * u);
}

// A magnifier with a plus in its lens, or a minus.
void magnifier(QPainter &p, const Ink &ink, bool plus)
{
    setLine(p, ink.line, 1.9);
    p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
    p.setPen(roundPen(ink.line, 3));
    p.drawLine(QPointF(17.8, 17.8), QPointF(24, 24));
    setLine(p, ink.accent, 1.9);
    p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
    if (plus)
        p.drawLine(QPointF(12, 8.5), QPointF(12, 15.5));
}

// An axis with an arrowed ellipse turning around it: across the axis when `vertical` (Y),
// up and down the axis otherwise (X).
void rotation(QPainter &p, const Ink &ink, bool vertical)
{
    p.save();
    if (!vertical) {
        p.translate(14, 14);
        p.rotate(90);
        p.translate(-14, -14);
    }
    setLine(p, ink.accent, 1.8);
    p.drawLine(QPointF(14, 3), QPointF(14, 25));
    arrowHead(p, QPointF(14, 3), QPointF(14, 8), 3.5);
    setLine(p, ink.line, 1.9);
    // The ellipse stops short of a full turn so that the head has a gap to point into.
    const QRectF orbit(3.5, 10, 21, 8);
    p.drawArc(orbit, 200 * 16, 300 * 16);
    const qreal end = qDegreesToRadians(140.0);
    const QPointF tip(14 + 10.5 * qCos(end), 14 - 4 * qSin(end));
    arrowHead(p, tip, QPointF(tip.x() + 3, tip.y() - 1.4), 4);
    p.restore();
}

// A capital A drawn with strokes, its foot on `base`.
void letterA(QPainter &p, qreal left, qreal base, qreal height)
{
    const qreal half = height * 0.38;
    p.drawPolyline(QPolygonF({QPointF(left, base), QPointF(left + half, base - height),
                              QPointF(left + 2 * half, base)}));
    p.drawLine(QPointF(left + half * 0.42, base - height * 0.36),
               QPointF(left + half * 1.58, base - height * 0.36));
}

// A capital T drawn with strokes.
void letterT(QPainter &p, qreal left, qreal top, qreal width, qreal height)
{
    p.drawLine(QPointF(left, top), QPointF(left + width, top));
    p.drawLine(QPointF(left + width / 2, top), QPointF(left + width / 2, top + height));
}

void microphone(QPainter &p, const Ink &ink, qreal width)
{
    setLine(p, ink.line, width);
    p.drawRoundedRect(QRectF(10.5, 3.5, 7, 13), 3.5, 3.5);
    p.drawArc(QRectF(6.5, 7.5, 15, 13), 180 * 16, 180 * 16);
    p.drawLine(QPointF(14, 20.5), QPointF(14, 24.5));
    p.drawLine(QPointF(10, 24.5), QPointF(18, 24.5));
    setLine(p, ink.accent, width);
    p.drawLine(QPointF(12.8, 7.5), QPointF(15.2, 7.5));
    p.drawLine(QPointF(12.8, 10.5), QPointF(15.2, 10.5));
}

enum class Edge
{
    Left,
    Right,
    Top,
    Bottom,
    CentreH,
    CentreV
};

// Two blocks of different lengths lined up against a guide line in the accent. The bars
// are drawn for a vertical guide and turned a quarter for a horizontal one.
void alignment(QPainter &p, const Ink &ink, Edge edge)
{
    p.save();
    const bool horizontalGuide = edge == Edge::Top || edge == Edge::Bottom || edge == Edge::CentreV;
    if (horizontalGuide) {
        // Top and bottom are left and right turned so that the guide lies across.
        p.translate(14, 14);
        p.rotate(edge == Edge::Bottom ? -90 : 90);
        if (edge == Edge::Top)
            p.scale(1, -1);
        p.translate(-14, -14);
    }
    const bool mirrored = edge == Edge::Right;
    const bool centred = edge == Edge::CentreH || edge == Edge::CentreV;
    const qreal guide = centred ? 14 : mirrored ? 23 : 5;
    auto block = [&](qreal y, qreal length) {
        const qreal left = centred ? 14 - length / 2 : mirrored ? guide - 3 - length : guide + 3;
        p.drawRoundedRect(QRectF(left, y, length, 5), 1.2, 1.2);
    };
    setLine(p, ink.line, 1.7);
    block(7, 16);
    block(16, 10);
    setLine(p, ink.accent, 1.9);
    p.drawLine(QPointF(guide, 3), QPointF(guide, 25));
    p.restore();
}

// Navigation groups: 32 x 32, one ink.

const std::map<int, Glyph> &groupGlyphs()
{
    static const std::map<int, Glyph> glyphs = {
        {1, // canvas settings: an easel
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             p.drawRoundedRect(QRectF(5, 5, 22, 15), 2, 2);
             p.drawLine(QPointF(11, 20), QPointF(8, 27));
             p.drawLine(QPointF(21, 20), QPointF(24, 27));
             p.drawLine(QPointF(16, 20), QPointF(16, 25));
             p.drawLine(QPointF(14, 3), QPointF(18, 3));
             setLine(p, ink.accent, 2);
             p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(13.5, 11), QPointF(17, 14),
                                       QPointF(19.5, 11.5), QPointF(23, 16)}));
         }},
        {2, // model import: a cube and an arrow down into it
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             wireCube(p, QPointF(13, 19), 9);
             setLine(p, ink.accent, 2);
             p.drawLine(QPointF(26, 3), QPointF(26, 13));
             arrowHead(p, QPointF(26, 13), QPointF(26, 3), 4);
         }},
        {3, // model editing: a cube with a pencil at work on it
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             wireCube(p, QPointF(12.5, 13), 9);
             setLine(p, ink.accent, 2);
             p.save();
             p.translate(18, 28);
             p.rotate(-45);
             p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(4.5, -3), QPointF(15, -3),
                                      QPointF(15, 3), QPointF(4.5, 3)}));
             p.drawLine(QPointF(4.5, -3), QPointF(4.5, 3));
             p.restore();
         }},
        {4, // text editing: a T with a caret beside it
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2.2);
             letterT(p, 5, 6, 16, 20);
             setLine(p, ink.accent, 2);
             p.drawLine(QPointF(25, 13), QPointF(25, 27));
             p.drawLine(QPointF(22.5, 13), QPointF(27.5, 13));
             p.drawLine(QPointF(22.5, 27), QPointF(27.5, 27));
         }},
        {5, // add pages and functions: stacked pages with a plus
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             p.drawPolyline(QPolygonF(
                 {QPointF(9, 8), QPointF(9, 4), QPointF(27, 4), QPointF(27, 21), QPointF(23, 21)}));
             p.drawRoundedRect(QRectF(5, 8, 18, 20), 2, 2);
             setLine(p, ink.accent, 2);
             p.drawLine(QPointF(14, 13), QPointF(14, 23));
             p.drawLine(QPointF(9, 18), QPointF(19, 18));
         }},
        {6, // page layout: a page split into a header and two columns
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             p.drawRoundedRect(QRectF(4, 5, 24, 22), 2.5, 2.5);
             p.drawLine(QPointF(4, 12), QPointF(28, 12));
             p.drawLine(QPointF(13, 12), QPointF(13, 27));
             setLine(p, ink.accent, 2);
             p.drawLine(QPointF(17, 17), QPointF(24, 17));
             p.drawLine(QPointF(17, 22), QPointF(22, 22));
         }},
    };
    return glyphs;
}

void drawGroups(picturekit::PictureFolder &folder)
{
    for (const auto &[key, glyph] : groupGlyphs()) {
        const QString number = QStringLiteral("%1").arg(key, 3, 10, QLatin1Char('0'));
        // The list shows the icon on its own dark column, so one ink reads better than two.
        for (const bool selected : {false, true}) {
            const QColor colour = selected ? cyan : navigationInk;
            folder.save(glyphPicture(32, glyph, {colour, colour}),
                        QStringLiteral("list/%1%2.png").arg(selected ? "s" : "", number));
        }
    }
}

// Actions: 28 x 28, white lines and a cyan detail.

const std::map<int, Glyph> &actionGlyphs()
{
    static const std::map<int, Glyph> glyphs = {
        {1, // canvas size: a frame with a resize arrow across it
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 1.8);
             p.drawRoundedRect(QRectF(3.5, 5.5, 21, 17), 2, 2);
             setLine(p, ink.accent, 1.8);
             doubleArrow(p, QPointF(8.5, 17.5), QPointF(19.5, 10.5), 3.5);
         }},
        {2, // background colour: a palette
         [](QPainter &p, const Ink &ink) {
             QPainterPath palette;
             palette.addEllipse(QRectF(3.5, 4.5, 21, 19));
             QPainterPath thumb;
             thumb.addEllipse(QPointF(17.5, 17.5), 3, 3);
             setLine(p, ink.line, 1.8);
             p.drawPath(palette.subtracted(thumb));
             p.setPen(Qt::NoPen);
             p.setBrush(ink.accent);
             p.drawEllipse(QPointF(9.5, 12), 1.9, 1.9);
             p.drawEllipse(QPointF(14.5, 9), 1.9, 1.9);
             p.setBrush(ink.line);
             p.drawEllipse(QPointF(19.5, 11), 1.9, 1.9);
             p.drawEllipse(QPointF(9.5, 17.5), 1.9, 1.9);
         }},
        {3, // background picture: a picture on a page behind it
         [](QPainter &p, const Ink &ink) {
             framedPicture(p, QRectF(3, 8, 18, 16), ink, 1.7);
             setLine(p, ink.line, 1.7);
             p.drawPolyline(QPolygonF({QPointF(7, 4.5), QPointF(25, 4.5), QPointF(25, 20)}));
         }},
        {4, [](QPainter &p, const Ink &ink) { magnifier(p, ink, true); }},
        {5, [](QPainter &p, const Ink &ink) { magnifier(p, ink, false); }},
        {6, [](QPainter &p, const Ink &ink) { rotation(p, ink, true); }},
        {7, [](QPainter &p, const Ink &ink) { rotation(p, ink, false); }},
        {8, // animation effect: a star trailing motion lines
         [](QPainter &p, const Ink &ink) {
             QPainterPath star;
             const QPointF c(17, 12);
             for (int i = 0; i < 10; ++i) {
                 const qreal r = i % 2 ? 3.6 : 8.5;
                 const qreal a = qDegreesToRadians(-90.0 + 36 * i);
                 const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
                 if (i == 0)
                     star.moveTo(pt);
                 else
                     star.lineTo(pt);
             }
             star.closeSubpath();
             setLine(p, ink.line, 1.7);
             p.drawPath(star);
             setLine(p, ink.accent, 1.8);
             p.drawLine(QPointF(4, 19), QPointF(10, 19));
             p.drawLine(QPointF(6, 23), QPointF(13, 23));
             p.drawLine(QPointF(3, 15), QPointF(7, 15));
         }},
        {9, [](QPainter &p, const Ink &ink) { microphone(p, ink, 1.8); }},
        {10, // control button: a button with a pointer pressing it
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 1.8);
             p.drawRoundedRect(QRectF(3, 5, 20, 11), 5.5, 5.5);
             QPainterPath pointer;
             pointer.moveTo(14, 11);
             pointer.lineTo(14, 25);
             pointer.lineTo(17.5, 21.5);
             pointer.lineTo(20.5, 26);
             pointer.lineTo(22.5, 25);
             pointer.lineTo(19.8, 20.5);
             pointer.lineTo(24.5, 20);
             pointer.closeSubpath();
             p.setPen(roundPen(ink.accent, 1.5));
             p.setBrush(QColor(20, 20, 32));
             p.drawPath(pointer);
         }},
        {11, // add text: a T and a plus
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             letterT(p, 3.5, 5, 14, 18);
             setLine(p, ink.accent, 1.9);
             p.drawLine(QPointF(21, 14), QPointF(21, 24));
             p.drawLine(QPointF(16, 19), QPointF(26, 19));
         }},
        {12, // font: a large A and a small a
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 1.9);
             letterA(p, 3, 23, 17);
             setLine(p, ink.accent, 1.8);
             p.drawEllipse(QPointF(21, 19.5), 3, 3.3);
             p.drawLine(QPointF(24, 15.5), QPointF(24, 23));
         }},
        {13, // text colour: an A over a bar of colour
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 1.9);
             letterA(p, 7, 19, 15);
             p.setPen(Qt::NoPen);
             p.setBrush(ink.accent);
             p.drawRoundedRect(QRectF(4, 21.5, 20, 4), 1.5, 1.5);
         }},
        {14, // replace model: a cube between two turning arrows
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 1.7);
             wireCube(p, QPointF(14, 14), 6);
             setLine(p, ink.accent, 1.8);
             const QRectF ring(3, 3, 22, 22);
             p.drawArc(ring, 30 * 16, 120 * 16);
             p.drawArc(ring, 210 * 16, 120 * 16);
             const auto onRing = [](qreal degrees) {
                 const qreal a = qDegreesToRadians(degrees);
                 return QPointF(14 + 11 * qCos(a), 14 - 11 * qSin(a));
             };
             arrowHead(p, onRing(30), onRing(48), 3.5);
             arrowHead(p, onRing(210), onRing(228), 3.5);
         }},
        {15, // theme picture: a framed picture
         [](QPainter &p, const Ink &ink) { framedPicture(p, QRectF(3, 5, 22, 18), ink, 1.8); }},
        {16, // theme video: a film frame with a play mark
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 1.8);
             p.drawRoundedRect(QRectF(3, 5, 22, 18), 2.5, 2.5);
             p.drawLine(QPointF(3, 9), QPointF(25, 9));
             p.drawLine(QPointF(3, 19), QPointF(25, 19));
             QPainterPath play;
             play.moveTo(12, 11);
             play.lineTo(17.5, 14);
             play.lineTo(12, 17);
             play.closeSubpath();
             p.setPen(roundPen(ink.accent, 1.4));
             p.setBrush(ink.accent);
             p.drawPath(play);
         }},
        {18, [](QPainter &p, const Ink &ink) { alignment(p, ink, Edge::Left); }},
        {19, [](QPainter &p, const Ink &ink) { alignment(p, ink, Edge::Right); }},
        {20, [](QPainter &p, const Ink &ink) { alignment(p, ink, Edge::Top); }},
        {21, [](QPainter &p, const Ink &ink) { alignment(p, ink, Edge::Bottom); }},
        {22, [](QPainter &p, const Ink &ink) { alignment(p, ink, Edge::CentreH); }},
        {23, [](QPainter &p, const Ink &ink) { alignment(p, ink, Edge::CentreV); }},
        {24, // same size: two equal blocks, each measured by the same arrow
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 1.7);
             p.drawRoundedRect(QRectF(3, 5, 9.5, 12), 1.5, 1.5);
             p.drawRoundedRect(QRectF(15.5, 5, 9.5, 12), 1.5, 1.5);
             setLine(p, ink.accent, 1.6);
             doubleArrow(p, QPointF(3.5, 22), QPointF(12, 22), 2.8);
             doubleArrow(p, QPointF(16, 22), QPointF(24.5, 22), 2.8);
         }},
        {25, // same spacing: three blocks with equal gaps marked between them
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 1.7);
             for (const qreal x : {3.0, 12.0, 21.0})
                 p.drawRoundedRect(QRectF(x, 5, 4, 13), 1.2, 1.2);
             setLine(p, ink.accent, 1.6);
             p.drawLine(QPointF(7, 22.5), QPointF(12, 22.5));
             p.drawLine(QPointF(16, 22.5), QPointF(21, 22.5));
             for (const qreal x : {7.0, 12.0, 16.0, 21.0})
                 p.drawLine(QPointF(x, 20.5), QPointF(x, 24.5));
         }},
    };
    return glyphs;
}

enum class ActionState
{
    Normal,
    Hover,
    Pressed
};

// The background of an action button: the style sheet stretches it over the 115 x 46 button.
QImage actionBackground(ActionState state)
{
    return draw(115, 46, [state](QPainter &p) {
        const QRectF r(1.5, 1.5, 112, 43);
        QColor fill(255, 255, 255, 10), border(255, 255, 255, 22);
        if (state == ActionState::Hover) {
            fill = QColor(80, 231, 231, 28);
            border = QColor(80, 231, 231, 110);
        } else if (state == ActionState::Pressed) {
            fill = QColor(80, 231, 231, 60);
            border = cyan;
        }
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawRoundedRect(r, 8, 8);
        if (state == ActionState::Pressed) {
            // A bar along the bottom marks the action whose dialog or mode is in use.
            p.setPen(Qt::NoPen);
            p.setBrush(cyan);
            p.drawRoundedRect(QRectF(40, 40, 35, 3), 1.5, 1.5);
        }
    });
}

void drawActions(picturekit::PictureFolder &folder)
{
    for (const auto &[id, glyph] : actionGlyphs()) {
        // The window names these without a suffix; the PNG is recognised by its content.
        folder.save(glyphPicture(28, glyph, {white, cyan}),
                    QStringLiteral("action/icon-%1.png").arg(id, 3, 10, QLatin1Char('0')));
    }
    folder.save(actionBackground(ActionState::Normal), "action/01-0.png");
    folder.save(actionBackground(ActionState::Hover), "action/01-1.png");
    folder.save(actionBackground(ActionState::Pressed), "action/01-2.png");
}

// Title tool buttons: 32 x 32.

void document(QPainter &p)
{
    QPainterPath page;
    page.moveTo(19, 4);
    page.lineTo(8, 4);
    page.quadTo(6, 4, 6, 6);
    page.lineTo(6, 26);
    page.quadTo(6, 28, 8, 28);
    page.lineTo(24, 28);
    page.quadTo(26, 28, 26, 26);
    page.lineTo(26, 11);
    page.closeSubpath();
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(19, 4), QPointF(19, 11), QPointF(26, 11)}));
}

// A step back: an arrow that leaves to the left and bends round below, as a path taken back.
// Redo draws it mirrored.
void turningArrow(QPainter &p, const Ink &ink)
{
    setLine(p, ink.line, 2);
    QPainterPath hook;
    hook.moveTo(6, 12);
    hook.lineTo(18, 12);
    hook.cubicTo(28.5, 12, 28.5, 26, 18, 26);
    hook.lineTo(11, 26);
    p.drawPath(hook);
    setLine(p, ink.accent, 2.4);
    arrowHead(p, QPointF(5.5, 12), QPointF(12, 12), 6);
}

const std::map<int, Glyph> &barGlyphs()
{
    static const std::map<int, Glyph> glyphs = {
        {1, // new: a page with a plus
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             document(p);
             setLine(p, ink.accent, 2.2);
             p.drawLine(QPointF(16, 14), QPointF(16, 23));
             p.drawLine(QPointF(11.5, 18.5), QPointF(20.5, 18.5));
         }},
        {2, // open: an opened folder
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             QPainterPath back;
             back.moveTo(5, 25);
             back.lineTo(5, 8);
             back.lineTo(12, 8);
             back.lineTo(14.5, 11);
             back.lineTo(24, 11);
             back.lineTo(24, 15);
             p.drawPath(back);
             setLine(p, ink.accent, 2);
             p.drawPolygon(
                 QPolygonF({QPointF(5, 25), QPointF(9, 15), QPointF(28, 15), QPointF(24, 25)}));
         }},
        {3, // recent: a clock with a turning arrow round it
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             p.drawArc(QRectF(5, 5, 22, 22), 160 * 16, -320 * 16);
             arrowHead(p, QPointF(5.3, 13.5), QPointF(4.6, 17.5), 4);
             setLine(p, ink.accent, 2.2);
             p.drawPolyline(QPolygonF({QPointF(16, 10), QPointF(16, 16.5), QPointF(20.5, 19)}));
         }},
        {4, // save: a floppy disk
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             QPainterPath disk;
             disk.moveTo(22, 5);
             disk.lineTo(7, 5);
             disk.quadTo(5, 5, 5, 7);
             disk.lineTo(5, 25);
             disk.quadTo(5, 27, 7, 27);
             disk.lineTo(25, 27);
             disk.quadTo(27, 27, 27, 25);
             disk.lineTo(27, 10);
             disk.closeSubpath();
             p.drawPath(disk);
             p.drawPolyline(
                 QPolygonF({QPointF(10, 5), QPointF(10, 11), QPointF(20, 11), QPointF(20, 5)}));
             setLine(p, ink.accent, 2);
             p.drawRoundedRect(QRectF(10, 17, 12, 10), 1, 1);
         }},
        {5, // preview: an eye
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             QPainterPath eye;
             eye.moveTo(3, 16);
             eye.quadTo(16, 2, 29, 16);
             eye.quadTo(16, 30, 3, 16);
             p.drawPath(eye);
             setLine(p, ink.accent, 2);
             p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
             p.setPen(Qt::NoPen);
             p.setBrush(ink.accent);
             p.drawEllipse(QPointF(16, 16), 1.8, 1.8);
         }},
        {6, // make the work: a package with an arrow rising out of it
         [](QPainter &p, const Ink &ink) {
             setLine(p, ink.line, 2);
             p.drawPolyline(QPolygonF({QPointF(11, 13), QPointF(5, 13), QPointF(5, 27),
                                       QPointF(27, 27), QPointF(27, 13), QPointF(21, 13)}));
             p.drawLine(QPointF(5, 20), QPointF(27, 20));
             setLine(p, ink.accent, 2.2);
             p.drawLine(QPointF(16, 23), QPointF(16, 4));
             arrowHead(p, QPointF(16, 4), QPointF(16, 12), 5);
         }},
        {7, // undo: an arrow turning back to the left
         [](QPainter &p, const Ink &ink) { turningArrow(p, ink); }},
        {8, // redo: the same arrow going forward to the right
         [](QPainter &p, const Ink &ink) {
             p.translate(32, 0);
             p.scale(-1, 1);
             turningArrow(p, ink);
         }},
    };
    return glyphs;
}

void drawBar(picturekit::PictureFolder &folder)
{
    for (const auto &[id, glyph] : barGlyphs()) {
        folder.save(glyphPicture(32, glyph, {white, cyan}),
                    QStringLiteral("bar/%1.png").arg(id, 3, 10, QLatin1Char('0')));
    }
}

// Dubbing button, welcome picture, application icon.

// The dubbing button on a page, 80 x 56: a microphone with sound waves on a dark pill.
QImage dubbing()
{
    return draw(80, 56, [](QPainter &p) {
        p.setPen(QPen(QColor(80, 231, 231, 150), 1.5));
        p.setBrush(QColor(21, 20, 35, 210));
        p.drawRoundedRect(QRectF(1, 1, 78, 54), 12, 12);
        p.save();
        p.translate(8, 4);
        p.scale(1.7, 1.7);
        microphone(p, {white, cyan}, 1.4);
        p.restore();
        setLine(p, cyan, 2);
        for (int i = 0; i < 3; ++i) {
            const qreal r = 6 + 6 * i;
            p.drawArc(QRectF(46 - r, 25 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
        }
    });
}

QFont wordFont(int pixels)
{
    QFont font(wordFamily);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// A pencil along the x axis, its tip at the origin; the callers turn it to lie as they need.
void pencil(QPainter &p, qreal length, qreal thickness)
{
    const qreal h = thickness / 2, cone = thickness * 1.4;
    QPainterPath body;
    body.moveTo(cone, -h);
    body.lineTo(length, -h);
    body.lineTo(length, h);
    body.lineTo(cone, h);
    body.closeSubpath();
    p.setPen(QPen(QColor(20, 40, 60), thickness / 8));
    p.setBrush(QColor(245, 200, 80));
    p.drawPath(body);
    p.setBrush(QColor(240, 150, 150));
    p.drawRect(QRectF(length - thickness * 0.9, -h, thickness * 0.9, thickness));
    QPainterPath tip;
    tip.moveTo(0, 0);
    tip.lineTo(cone, -h);
    tip.lineTo(cone, h);
    tip.closeSubpath();
    p.setBrush(QColor(240, 225, 195));
    p.drawPath(tip);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 40, 60));
    p.drawPath(QPainterPath(tip).intersected([cone] {
        QPainterPath lead;
        lead.addRect(QRectF(0, -cone, cone * 0.4, 2 * cone));
        return lead;
    }()));
}

// The application icon: the player's cube with a pencil across it, for the designer.
QImage appIcon(int size)
{
    return draw(size, size, [size](QPainter &p) {
        const qreal s = size / 128.0;
        p.scale(s, s);
        p.drawImage(QRectF(0, 0, 112, 112), cube(224));
        p.translate(64, 120);
        p.rotate(-45);
        pencil(p, 74, 17);
    });
}

// The picture the empty canvas shows before any project is open: the cube on a design page
// with a selection round it, and the title-bar buttons that start a project pointed out.
QImage welcome()
{
    return draw(550, 330, [](QPainter &p) {
        const QRectF page(30, 20, 490, 290);
        p.setPen(QPen(QColor(255, 255, 255, 28), 1));
        p.setBrush(QColor(21, 20, 35));
        p.drawRoundedRect(page, 14, 14);

        // A faint grid: the design page waiting for content.
        p.setPen(QPen(QColor(255, 255, 255, 12), 1));
        for (int x = 60; x < 520; x += 30)
            p.drawLine(QPointF(x + 0.5, 21), QPointF(x + 0.5, 309));
        for (int y = 50; y < 310; y += 30)
            p.drawLine(QPointF(31, y + 0.5), QPointF(519, y + 0.5));

        p.drawImage(QRectF(70, 52, 150, 150), cube(300));
        QPen dashed(QColor(80, 231, 231, 200), 1.5, Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(66, 50, 158, 156));
        p.setPen(Qt::NoPen);
        p.setBrush(cyan);
        for (const QPointF &c : {QPointF(66, 50), QPointF(224, 50), QPointF(66, 206),
                                 QPointF(224, 206), QPointF(145, 50), QPointF(145, 206)})
            p.drawRect(QRectF(c.x() - 3.5, c.y() - 3.5, 7, 7));

        p.save();
        p.translate(236, 196);
        p.rotate(-45);
        pencil(p, 70, 14);
        p.restore();

        p.setFont(wordFont(40));
        p.setPen(cyan);
        p.drawText(QRectF(270, 70, 240, 50), Qt::AlignLeft | Qt::AlignVCenter, "Lumora");
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 60));
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(272, 134 + i * 16, i == 2 ? 120 : 200, 5), 2.5, 2.5);

        // New and open as the title bar shows them, with an arrow up to where they are.
        const auto &bar = barGlyphs();
        for (int i = 0; i < 2; ++i) {
            const QPointF corner(272 + i * 64, 214);
            p.setPen(QPen(QColor(80, 231, 231, 90), 1.2));
            p.setBrush(QColor(255, 255, 255, 12));
            p.drawRoundedRect(QRectF(corner, QSizeF(48, 48)), 10, 10);
            p.save();
            p.translate(corner + QPointF(8, 8));
            bar.at(i + 1)(p, {white, cyan});
            p.restore();
        }
        setLine(p, QColor(80, 231, 231, 160), 2);
        p.drawLine(QPointF(420, 254), QPointF(420, 222));
        arrowHead(p, QPointF(420, 222), QPointF(420, 254), 7);
    });
}

} // namespace

int main(int argc, char **argv)
{
    return picturekit::run(argc, argv, "res/creator", [](picturekit::PictureFolder &folder) {
        drawGroups(folder);
        drawActions(folder);
        drawBar(folder);
        folder.save(dubbing(), "dubbing.png");
        folder.save(appIcon(128), "icon.png");
        // Another family would draw a different word, or none: refuse instead.
        const QString family = QFontInfo(wordFont(40)).family();
        if (family == wordFamily)
            folder.save(welcome(), "first.png");
        else
            folder.fail(
                QStringLiteral("first.png needs the font %1, found %2").arg(wordFamily, family));
    });
}
