// Draws the dialog pictures compiled in under ":/res/dialog/": the title bar and body of the
// frameless dialogs, the close button, the four message icons, the twelve control-button
// backgrounds and the two rotation choices of the animation dialog. Run it again after
// changing a picture here and commit the PNGs.
//
// From the source root, this program alone (writes into res/dialog/):
//   bash tools/build.sh build -DLUMORA_PICTURES=ON -- pictures-dialog && build/bin/pictures-dialog
// or every picture program at once:
//   bash tools/build.sh build -DLUMORA_PICTURES=ON -- pictures

#include "picturekit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using picturekit::draw;
using picturekit::roundPen;

namespace {

// A rectangle with only the chosen corners rounded.
QPainterPath roundedCorners(const QRectF &r, qreal radius, bool top, bool bottom)
{
    QPainterPath path;
    const qreal d = radius * 2;
    path.moveTo(r.left(), r.top() + (top ? radius : 0));
    if (top) {
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
        path.lineTo(r.right() - radius, r.top());
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    } else {
        path.lineTo(r.left(), r.top());
        path.lineTo(r.right(), r.top());
    }
    if (bottom) {
        path.lineTo(r.right(), r.bottom() - radius);
        path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
        path.lineTo(r.left() + radius, r.bottom());
        path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    } else {
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
    }
    path.closeSubpath();
    return path;
}

// Title bar: dark slate with rounded top corners and a faint highlight along the top edge.
QImage titlePicture()
{
    return draw(48, 35, [](QPainter &p) {
        const QRectF r(0, 0, 48, 35);
        QLinearGradient g(0, 0, 0, 35);
        g.setColorAt(0, QColor(0x3a, 0x46, 0x5c));
        g.setColorAt(1, QColor(0x2c, 0x36, 0x48));
        p.fillPath(roundedCorners(r, 8, true, false), g);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.drawLine(QPointF(8, 0.5), QPointF(40, 0.5));
        p.setPen(QPen(QColor(0, 0, 0, 70), 1));
        p.drawLine(QPointF(0, 34.5), QPointF(48, 34.5));
    });
}

// Body: a slightly lighter slate with rounded bottom corners.
QImage mainPicture()
{
    return draw(48, 48, [](QPainter &p) {
        const QRectF r(0, 0, 48, 48);
        QLinearGradient g(0, 0, 0, 48);
        g.setColorAt(0, QColor(0x34, 0x3f, 0x53));
        g.setColorAt(1, QColor(0x2e, 0x38, 0x4a));
        p.fillPath(roundedCorners(r, 8, false, true), g);
    });
}

enum class CloseState
{
    Normal,
    Hover
};

QImage closePicture(CloseState state)
{
    return draw(24, 24, [state](QPainter &p) {
        const bool hover = state == CloseState::Hover;
        if (hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xe5, 0x48, 0x4d));
            p.drawEllipse(QRectF(1, 1, 22, 22));
        }
        p.setPen(roundPen(hover ? Qt::white : QColor(0xd6, 0xdc, 0xe6), 2));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
    });
}

// Message icon: a shaded disc (or triangle for warnings) with a white mark.
enum class Mark
{
    Info,
    Warning,
    Critical,
    Question
};

QPainterPath iconShape(Mark mark, int size)
{
    QPainterPath shape;
    if (mark == Mark::Warning) {
        // Rounded triangle.
        QPainterPath tri;
        tri.moveTo(32, 5);
        tri.lineTo(60, 56);
        tri.lineTo(4, 56);
        tri.closeSubpath();
        QPainterPathStroker stroker;
        stroker.setWidth(8);
        stroker.setJoinStyle(Qt::RoundJoin);
        shape = tri.united(stroker.createStroke(tri));
    } else {
        shape.addEllipse(QRectF(3, 3, size - 6, size - 6));
    }
    return shape;
}

void drawMark(QPainter &p, Mark mark)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (mark) {
    case Mark::Info:
        p.drawEllipse(QRectF(28.5, 14, 7, 7));
        p.drawRoundedRect(QRectF(28.5, 25, 7, 25), 3, 3);
        break;
    case Mark::Warning:
        p.drawRoundedRect(QRectF(28.5, 20, 7, 22), 3, 3);
        p.drawEllipse(QRectF(28.5, 45, 7, 7));
        break;
    case Mark::Critical:
        p.setPen(roundPen(Qt::white, 7));
        p.drawLine(QPointF(22, 22), QPointF(42, 42));
        p.drawLine(QPointF(42, 22), QPointF(22, 42));
        break;
    case Mark::Question: {
        QPainterPath q;
        q.moveTo(23, 25);
        q.cubicTo(23, 12, 41, 12, 41, 24);
        q.cubicTo(41, 31, 32, 31, 32, 39);
        p.setPen(roundPen(Qt::white, 7));
        p.setBrush(Qt::NoBrush);
        p.drawPath(q);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(28.5, 45, 7, 7));
        break;
    }
    }
}

QImage iconPicture(Mark mark)
{
    const int s = 64;
    return draw(s, s, [mark](QPainter &p) {
        QColor light, dark;
        switch (mark) {
        case Mark::Info:
            light = QColor(0x5b, 0xa8, 0xff), dark = QColor(0x1f, 0x6f, 0xe0);
            break;
        case Mark::Warning:
            light = QColor(0xff, 0xd1, 0x4d), dark = QColor(0xf0, 0x9a, 0x12);
            break;
        case Mark::Critical:
            light = QColor(0xff, 0x6b, 0x6b), dark = QColor(0xd6, 0x2a, 0x2f);
            break;
        case Mark::Question:
            light = QColor(0x4c, 0xd9, 0xa6), dark = QColor(0x13, 0x9c, 0x72);
            break;
        }
        QLinearGradient g(0, 2, 0, s - 2);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        const QPainterPath shape = iconShape(mark, s);
        p.setPen(Qt::NoPen);
        p.fillPath(shape.translated(0, 1.5), QColor(0, 0, 0, 60));
        p.fillPath(shape, g);
        // Gloss on the upper half.
        QLinearGradient gloss(0, 3, 0, 34);
        gloss.setColorAt(0, QColor(255, 255, 255, 90));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.save();
        p.setClipPath(shape);
        p.setBrush(gloss);
        p.drawEllipse(QRectF(8, -14, s - 16, 44));
        p.restore();
        drawMark(p, mark);
    });
}

// Control-button background: the player writes the page name on it in white, so every style
// keeps a mid to dark tone under the text.
struct ButtonStyle
{
    QColor top, bottom, border;
    qreal radius; // 24 gives a pill
    bool gloss;
};

QImage buttonPicture(const ButtonStyle &style)
{
    const int w = 160, h = 48;
    return draw(w, h, [&style](QPainter &p) {
        const QRectF outer(1, 1, w - 2, h - 3);
        const qreal r = qMin(style.radius, outer.height() / 2);
        // Soft drop shadow.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawRoundedRect(outer.translated(0, 1.5), r, r);
        QLinearGradient g(0, outer.top(), 0, outer.bottom());
        g.setColorAt(0, style.top);
        g.setColorAt(1, style.bottom);
        p.setBrush(g);
        p.setPen(QPen(style.border, 1.2));
        p.drawRoundedRect(outer.adjusted(0.6, 0.6, -0.6, -0.6), r, r);
        const QRectF inner = outer.adjusted(2, 2, -2, -2);
        const qreal ri = qMax<qreal>(0, r - 2);
        if (style.gloss) {
            QPainterPath clip;
            clip.addRoundedRect(inner, ri, ri);
            QLinearGradient shine(0, inner.top(), 0, inner.center().y());
            shine.setColorAt(0, QColor(255, 255, 255, 110));
            shine.setColorAt(1, QColor(255, 255, 255, 15));
            p.save();
            p.setClipPath(clip);
            p.setPen(Qt::NoPen);
            p.setBrush(shine);
            p.drawRoundedRect(
                QRectF(inner.left(), inner.top(), inner.width(), inner.height() * 0.5), ri, ri);
            p.restore();
        } else {
            // Flat style: a thin inner light edge only.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(255, 255, 255, 60), 1));
            p.drawRoundedRect(inner.adjusted(0.5, 0.5, -0.5, -0.5), ri, ri);
        }
    });
}

const ButtonStyle buttonStyles[12] = {
    {QColor(0x4f, 0x9b, 0xff), QColor(0x1d, 0x5f, 0xd1), QColor(0x15, 0x4a, 0xa8), 24,
     true}, // blue
    {QColor(0x4c, 0xd1, 0x7a), QColor(0x1c, 0x8f, 0x47), QColor(0x14, 0x6e, 0x36), 24,
     true}, // green
    {QColor(0xff, 0x6b, 0x6b), QColor(0xc9, 0x2a, 0x2a), QColor(0xa0, 0x1e, 0x1e), 24, true}, // red
    {QColor(0xff, 0xa9, 0x4d), QColor(0xdb, 0x6a, 0x10), QColor(0xb0, 0x52, 0x08), 24,
     true}, // orange
    {QColor(0xa7, 0x7b, 0xff), QColor(0x6a, 0x3c, 0xd6), QColor(0x53, 0x2c, 0xab), 24,
     true}, // purple
    {QColor(0x3f, 0xd0, 0xc9), QColor(0x12, 0x8f, 0x8a), QColor(0x0c, 0x6e, 0x6a), 24,
     true}, // teal
    {QColor(0xff, 0x7e, 0xb6), QColor(0xd1, 0x3f, 0x84), QColor(0xa8, 0x2e, 0x68), 10,
     false}, // pink
    {QColor(0xe8, 0xc1, 0x5a), QColor(0xb0, 0x84, 0x1c), QColor(0x8a, 0x66, 0x12), 10,
     false}, // gold
    {QColor(0x8a, 0x96, 0xa8), QColor(0x4e, 0x5a, 0x6c), QColor(0x3c, 0x46, 0x55), 10,
     false}, // slate
    {QColor(0x3b, 0x55, 0x8c), QColor(0x1b, 0x2a, 0x50), QColor(0x5d, 0x7b, 0xc0), 10,
     false}, // navy
    {QColor(0x38, 0xc6, 0xf4), QColor(0x0b, 0x83, 0xc4), QColor(0x08, 0x66, 0x9a), 10,
     false}, // sky
    {QColor(0x4a, 0x4f, 0x5a), QColor(0x1d, 0x20, 0x26), QColor(0xc9, 0xa2, 0x4c), 10,
     false}, // black and gold
};

// The two rotation choices of the animation dialog: a wire cube turning about an upright axis
// (Y) or a level one (X), with the arrow of the turn around the axis.
enum class Axis
{
    Y,
    X
};

QImage rotatePicture(Axis axis)
{
    const int s = 112;
    return draw(s, s, [axis](QPainter &p) {
        p.translate(s / 2.0, s / 2.0);
        if (axis == Axis::X)
            p.rotate(90);
        // Axis line through the cube.
        p.setPen(roundPen(QColor(0xff, 0xc8, 0x4a), 3));
        p.drawLine(QPointF(0, -50), QPointF(0, 50));
        // The cube, seen slightly from above: front and back squares joined at the corners.
        const QRectF front(-20, -14, 34, 34);
        const QRectF back = front.translated(8, -8);
        QLinearGradient face(front.topLeft(), front.bottomRight());
        face.setColorAt(0, QColor(0x6f, 0xb1, 0xff, 200));
        face.setColorAt(1, QColor(0x2a, 0x6b, 0xd8, 200));
        p.setPen(roundPen(QColor(0xd6, 0xe6, 0xff), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(back);
        p.setBrush(face);
        p.drawRect(front);
        p.drawLine(front.topLeft(), back.topLeft());
        p.drawLine(front.topRight(), back.topRight());
        p.drawLine(front.bottomRight(), back.bottomRight());
        // The turn: an open ellipse around the axis, ending in an arrow head.
        const QRectF orbit(-44, -10, 88, 30);
        QPainterPath arc;
        arc.arcMoveTo(orbit, 200);
        arc.arcTo(orbit, 200, 300);
        p.setBrush(Qt::NoBrush);
        p.setPen(roundPen(Qt::white, 3.5));
        p.drawPath(arc);
        const QPointF tip = arc.currentPosition();
        const qreal angle = arc.angleAtPercent(1.0);
        QPainterPath head;
        head.moveTo(10, 0);
        head.lineTo(-4, -7);
        head.lineTo(-4, 7);
        head.closeSubpath();
        p.save();
        p.translate(tip);
        p.rotate(-angle);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(head);
        p.restore();
    });
}

} // namespace

int main(int argc, char **argv)
{
    return picturekit::run(argc, argv, "res/dialog", [](picturekit::PictureFolder &folder) {
        folder.save(titlePicture(), "title.png");
        folder.save(mainPicture(), "main.png");
        folder.save(closePicture(CloseState::Normal), "close.png");
        folder.save(closePicture(CloseState::Hover), "close-1.png");
        folder.save(iconPicture(Mark::Info), "information.png");
        folder.save(iconPicture(Mark::Warning), "warning.png");
        folder.save(iconPicture(Mark::Critical), "critical.png");
        folder.save(iconPicture(Mark::Question), "question.png");
        folder.save(rotatePicture(Axis::Y), "rotate-1.png");
        folder.save(rotatePicture(Axis::X), "rotate-2.png");
        for (int i = 0; i < 12; ++i) {
            folder.save(
                buttonPicture(buttonStyles[i]),
                QStringLiteral("controlButtons/button-%1.png").arg(i + 1, 2, 10, QLatin1Char('0')));
        }
    });
}
