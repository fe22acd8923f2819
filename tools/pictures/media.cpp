// Draws the pictures of the video pane: the control bar's buttons under res/mpv/ and the
// video placeholder res/video.png.
//
// Build and run from the source root:
//   g++ -std=c++17 -fPIC tools/pictures/media.cpp -o /tmp/media-pictures \
//       $(pkg-config --cflags --libs Qt5Gui) && /tmp/media-pictures res
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor ink(255, 255, 255, 220);
const QColor accent(146, 186, 126);

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
}

// Button pictures are 32 x 32: the bar shows them at that size, scaled by border-image or
// centred unscaled by background-image, and both must look the same.
QImage startPlay()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    prepare(p);
    QPainterPath path;
    path.moveTo(11, 8);
    path.lineTo(24, 16);
    path.lineTo(11, 24);
    path.closeSubpath();
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(path);
    return image;
}

QImage pause()
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    prepare(p);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(10, 8, 4.5, 16), 1.5, 1.5);
    p.drawRoundedRect(QRectF(17.5, 8, 4.5, 16), 1.5, 1.5);
    return image;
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
    p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(path);
}

QImage volume(int level)
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    prepare(p);
    speaker(p);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
    if (level == 0) {
        p.drawLine(QPointF(19, 13), QPointF(25, 19));
        p.drawLine(QPointF(25, 13), QPointF(19, 19));
        return image;
    }
    // One arc per level, centred on the speaker's mouth.
    for (int i = 0; i < level; ++i) {
        const double r = 4.0 + 3.5 * i;
        p.drawArc(QRectF(15 - r, 16 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    return image;
}

void corner(QPainter &p, QPointF tip, double dx, double dy)
{
    QPainterPath path;
    path.moveTo(tip.x() + dx, tip.y());
    path.lineTo(tip);
    path.lineTo(tip.x(), tip.y() + dy);
    p.drawPath(path);
}

// Four corners pointing outwards (enter full screen) or inwards (leave it).
QImage fullScreen(bool restore)
{
    QImage image = canvas(32, 32);
    QPainter p(&image);
    prepare(p);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double a = 8, b = 24, len = 6, gap = 13;
    if (!restore) {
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
    return image;
}

// The placeholder of a video component: a film frame with a play mark.
QImage video()
{
    QImage image = canvas(160, 120);
    QPainter p(&image);
    prepare(p);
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
    return image;
}

bool save(const QImage &image, const QString &path)
{
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString res = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("res");
    QDir().mkpath(res + QStringLiteral("/mpv"));
    const QString mpv = res + QStringLiteral("/mpv/");
    bool ok = save(startPlay(), mpv + QStringLiteral("startplay.png"));
    ok = save(pause(), mpv + QStringLiteral("pause.png")) && ok;
    for (int level = 0; level <= 3; ++level)
        ok = save(volume(level), mpv + QStringLiteral("volume-%1.png").arg(level)) && ok;
    ok = save(fullScreen(false), mpv + QStringLiteral("f-screen.png")) && ok;
    ok = save(fullScreen(true), mpv + QStringLiteral("f-screen-r.png")) && ok;
    ok = save(video(), res + QStringLiteral("/video.png")) && ok;
    return ok ? 0 : 1;
}
