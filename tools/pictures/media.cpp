// Draws the pictures of the video pane: the control bar's buttons under res/mpv/ and the
// video placeholder res/video.png.
//
// From the source root, this program alone (writes into res/):
//   bash tools/build.sh build -DLUMORA_PICTURES=ON -- pictures-media && build/bin/pictures-media
// or every picture program at once:
//   bash tools/build.sh build -DLUMORA_PICTURES=ON -- pictures

#include "picturekit.h"

#include <QPainter>
#include <QPainterPath>

using picturekit::draw;
using picturekit::roundPen;

namespace {

const QColor ink(255, 255, 255, 220);
const QColor accent(146, 186, 126);

// Button pictures are 32 x 32: the bar shows them at that size, scaled by border-image or
// centred unscaled by background-image, and both must look the same.
QImage startPlay()
{
    return draw(32, 32, [](QPainter &p) {
        QPainterPath path;
        path.moveTo(11, 8);
        path.lineTo(24, 16);
        path.lineTo(11, 24);
        path.closeSubpath();
        p.setPen(roundPen(ink, 2));
        p.setBrush(ink);
        p.drawPath(path);
    });
}

QImage pause()
{
    return draw(32, 32, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(10, 8, 4.5, 16), 1.5, 1.5);
        p.drawRoundedRect(QRectF(17.5, 8, 4.5, 16), 1.5, 1.5);
    });
}

void speaker(QPainter &p)
{
    QPainterPath path;
    path.moveTo(6, 13);
    path.lineTo(10, 13);
    path.lineTo(15, 8.5);
    path.lineTo(15, 23.5);
    path.lineTo(10, 19);
    path.lineTo(6, 19);
    path.closeSubpath();
    p.setPen(roundPen(ink, 1.2));
    p.setBrush(ink);
    p.drawPath(path);
}

// The speaker with `level` sound arcs; none means muted and shows a cross instead.
QImage volume(int level)
{
    return draw(32, 32, [level](QPainter &p) {
        speaker(p);
        p.setBrush(Qt::NoBrush);
        p.setPen(roundPen(ink, 1.8));
        if (level == 0) {
            p.drawLine(QPointF(19, 13), QPointF(25, 19));
            p.drawLine(QPointF(25, 13), QPointF(19, 19));
            return;
        }
        // One arc per level, centred on the speaker's mouth.
        for (int i = 0; i < level; ++i) {
            const double r = 4.0 + 3.5 * i;
            p.drawArc(QRectF(15 - r, 16 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        }
    });
}

void corner(QPainter &p, QPointF tip, double dx, double dy)
{
    QPainterPath path;
    path.moveTo(tip.x() + dx, tip.y());
    path.lineTo(tip);
    path.lineTo(tip.x(), tip.y() + dy);
    p.drawPath(path);
}

enum class ScreenMode
{
    Enter,
    Leave
};

// Four corners pointing outwards (enter full screen) or inwards (leave it).
QImage fullScreen(ScreenMode mode)
{
    return draw(32, 32, [mode](QPainter &p) {
        p.setPen(roundPen(ink, 2.2));
        p.setBrush(Qt::NoBrush);
        const double a = 8, b = 24, len = 6, gap = 13;
        if (mode == ScreenMode::Enter) {
            corner(p, {a, a}, len, len);
            corner(p, {b, a}, -len, len);
            corner(p, {a, b}, len, -len);
            corner(p, {b, b}, -len, -len);
        } else {
            corner(p, {gap, gap}, -len, -len);
            corner(p, {32 - gap, gap}, len, -len);
            corner(p, {gap, 32 - gap}, -len, len);
            corner(p, {32 - gap, 32 - gap}, len, len);
        }
    });
}

// The placeholder of a video component: a film frame with a play mark.
QImage video()
{
    return draw(160, 120, [](QPainter &p) {
        const QRectF frame(8, 14, 144, 92);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 44, 60, 230));
        p.drawRoundedRect(frame, 10, 10);
        p.setBrush(QColor(255, 255, 255, 60));
        for (int i = 0; i < 8; ++i) {
            p.drawRoundedRect(QRectF(18 + i * 16.5, 19, 9, 6), 1.5, 1.5);
            p.drawRoundedRect(QRectF(18 + i * 16.5, 95, 9, 6), 1.5, 1.5);
        }
        p.setBrush(accent);
        p.drawEllipse(QPointF(80, 60), 24, 24);
        QPainterPath play;
        play.moveTo(72, 47);
        play.lineTo(93, 60);
        play.lineTo(72, 73);
        play.closeSubpath();
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawPath(play);
    });
}

} // namespace

int main(int argc, char **argv)
{
    return picturekit::run(argc, argv, "res", [](picturekit::PictureFolder &folder) {
        folder.save(startPlay(), "mpv/startplay.png");
        folder.save(pause(), "mpv/pause.png");
        for (int level = 0; level <= 3; ++level)
            folder.save(volume(level), QStringLiteral("mpv/volume-%1.png").arg(level));
        folder.save(fullScreen(ScreenMode::Enter), "mpv/f-screen.png");
        folder.save(fullScreen(ScreenMode::Leave), "mpv/f-screen-r.png");
        folder.save(video(), "video.png");
    });
}
