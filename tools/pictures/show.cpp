// Draws the player's title-bar pictures, its logo and its icon into res/show/.
//
// From the source root, this program alone (writes into res/show/):
//   bash tools/build.sh build -DLUMORA_PICTURES=ON -- pictures-show && build/bin/pictures-show
// or every picture program at once:
//   bash tools/build.sh build -DLUMORA_PICTURES=ON -- pictures

#include "picturekit.h"

#include <QFontInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using picturekit::cube;
using picturekit::draw;
using picturekit::roundPen;

namespace {

const QColor cyan(80, 231, 231);
const QColor hoverInk(255, 255, 255);
const QString logoFamily = QStringLiteral("DejaVu Sans");

using Glyph = std::function<void(QPainter &)>;

// The light square behind a title-bar button under the mouse.
void hoverBackdrop(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
}

// A 32 x 32 title-bar button, "name.png" and its hover picture "name-1.png": a glyph drawn
// with a round pen.
void button(picturekit::PictureFolder &folder, const QString &name, const Glyph &glyph)
{
    for (const bool hover : {false, true}) {
        const QImage image = draw(32, 32, [hover, &glyph](QPainter &p) {
            if (hover)
                hoverBackdrop(p);
            p.setPen(roundPen(hover ? hoverInk : cyan, 2.2));
            p.setBrush(Qt::NoBrush);
            glyph(p);
        });
        folder.save(image, name + (hover ? "-1.png" : ".png"));
    }
}

enum class RecorderState
{
    Idle,
    Hover,
    Recording
};

// A ring around a dot; the dot grows and turns red while recording.
QImage recorder(RecorderState state)
{
    return draw(32, 32, [state](QPainter &p) {
        const QColor ring = state == RecorderState::Hover ? hoverInk : cyan;
        if (state == RecorderState::Hover)
            hoverBackdrop(p);
        p.setPen(QPen(ring, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.setPen(Qt::NoPen);
        const bool recording = state == RecorderState::Recording;
        p.setBrush(recording ? QColor(235, 40, 40) : ring);
        p.drawEllipse(QPointF(16, 16), recording ? 7 : 5, recording ? 7 : 5);
    });
}

// Folder button of the recording dialog.
QImage folderButton()
{
    return draw(24, 24, [](QPainter &p) {
        p.setPen(QPen(QColor(230, 190, 80).darker(140), 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(9, 5), QPointF(11, 8), QPointF(22, 8),
                                 QPointF(22, 20), QPointF(2, 20)}));
    });
}

// Sized in pixels: a point size would follow the screen's resolution, and the logo with it.
QFont logoFont()
{
    QFont font(logoFamily);
    font.setPixelSize(25);
    font.setBold(true);
    return font;
}

// Title-bar logo: the cube and the product name.
QImage logo()
{
    return draw(180, 48, [](QPainter &p) {
        p.drawImage(QPointF(2, 2), cube(44));
        p.setFont(logoFont());
        p.setPen(cyan);
        p.drawText(QRectF(52, 0, 128, 48), Qt::AlignVCenter | Qt::AlignLeft, "Lumora");
    });
}

// Title bar background: a dark blue band with a thin cyan line at the bottom.
QImage titleBar()
{
    return draw(64, 70, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 70);
        g.setColorAt(0, QColor(16, 32, 52));
        g.setColorAt(1, QColor(10, 20, 34));
        p.fillRect(QRect(0, 0, 64, 70), g);
        p.fillRect(QRect(0, 68, 64, 2), QColor(80, 231, 231, 120));
    });
}

void drawButtons(picturekit::PictureFolder &folder)
{
    button(folder, "shortcut", [](QPainter &p) {
        p.drawRoundedRect(QRectF(5, 9, 22, 14), 2, 2);
        for (int i = 0; i < 4; ++i)
            p.drawPoint(QPointF(9 + i * 4.6, 13));
        p.drawLine(QPointF(11, 18.5), QPointF(21, 18.5));
    });
    button(folder, "open", [](QPainter &p) {
        QPainterPath path;
        path.moveTo(5, 25);
        path.lineTo(5, 8);
        path.lineTo(12, 8);
        path.lineTo(14, 11);
        path.lineTo(25, 11);
        path.lineTo(25, 15);
        p.drawPath(path);
        p.drawPolygon(
            QPolygonF({QPointF(5, 25), QPointF(9, 15), QPointF(28, 15), QPointF(24, 25)}));
    });
    button(folder, "full", [](QPainter &p) {
        p.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(6, 6), QPointF(13, 6)}));
        p.drawPolyline(QPolygonF({QPointF(19, 6), QPointF(26, 6), QPointF(26, 13)}));
        p.drawPolyline(QPolygonF({QPointF(26, 19), QPointF(26, 26), QPointF(19, 26)}));
        p.drawPolyline(QPolygonF({QPointF(13, 26), QPointF(6, 26), QPointF(6, 19)}));
    });
    button(folder, "min", [](QPainter &p) { p.drawLine(QPointF(8, 16), QPointF(24, 16)); });
    button(folder, "maximize", [](QPainter &p) {
        p.drawRect(QRectF(8, 11, 13, 13));
        p.drawPolyline(QPolygonF(
            {QPointF(12, 11), QPointF(12, 7), QPointF(25, 7), QPointF(25, 20), QPointF(21, 20)}));
    });
    button(folder, "close", [](QPainter &p) {
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
    });
}

} // namespace

int main(int argc, char **argv)
{
    return picturekit::run(argc, argv, "res/show", [](picturekit::PictureFolder &folder) {
        drawButtons(folder);
        folder.save(recorder(RecorderState::Idle), "recorder.png");
        folder.save(recorder(RecorderState::Hover), "recorder-1.png");
        folder.save(recorder(RecorderState::Recording), "recorder-2.png");
        folder.save(folderButton(), "folder.png");
        // Another family would draw a different logo without a word: refuse instead.
        const QString family = QFontInfo(logoFont()).family();
        if (family == logoFamily)
            folder.save(logo(), "logo.png");
        else
            folder.fail(
                QStringLiteral("logo.png needs the font %1, found %2").arg(logoFamily, family));
        folder.save(cube(64), "icon.png");
        folder.save(cube(64), "icon.ico");
        folder.save(titleBar(), "title.png");
    });
}
