// Draws the player's title-bar pictures and icon into res/show/.
// Build and run by hand from the repository root:
//   g++ -std=c++17 -fPIC tools/pictures/show.cpp -o /tmp/show-pictures \
//       $(pkg-config --cflags --libs Qt5Gui) && QT_QPA_PLATFORM=offscreen /tmp/show-pictures
//       res/show
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

static const QColor Cyan(80, 231, 231);
static const QColor Hover(255, 255, 255);

using Glyph = std::function<void(QPainter &, const QColor &)>;

static QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

static void save(const QImage &img, const QString &dir, const QString &name)
{
    img.save(dir + "/" + name);
}

// A 32 x 32 title-bar button: a glyph drawn with a round pen.
static void button(const QString &dir, const QString &name, const Glyph &glyph)
{
    for (int state = 0; state < 2; ++state) {
        QImage img = canvas(32, 32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = state ? Hover : Cyan;
        if (state) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 40));
            p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        }
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        glyph(p, c);
        p.end();
        save(img, dir, name + (state ? "-1.png" : ".png"));
    }
}

static QImage logo(int size)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 64.0;
    p.scale(s, s);
    // A cube seen from a corner: three faces in three shades.
    const QPointF top(32, 6), left(8, 19), right(56, 19), centre(32, 32), bl(8, 45), br(56, 45),
        bottom(32, 58);
    auto face = [&p](const QVector<QPointF> &pts, const QColor &c) {
        p.setPen(QPen(QColor(20, 40, 60), 1.5));
        p.setBrush(c);
        p.drawPolygon(pts.constData(), pts.size());
    };
    face({top, right, centre, left}, QColor(120, 240, 240));
    face({left, centre, bottom, bl}, QColor(40, 160, 200));
    face({centre, right, br, bottom}, QColor(20, 110, 160));
    return img;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? argv[1] : QStringLiteral(".");

    button(dir, "shortcut", [](QPainter &p, const QColor &) {
        p.drawRoundedRect(QRectF(5, 9, 22, 14), 2, 2);
        for (int i = 0; i < 4; ++i)
            p.drawPoint(QPointF(9 + i * 4.6, 13));
        p.drawLine(QPointF(11, 18.5), QPointF(21, 18.5));
    });
    button(dir, "open", [](QPainter &p, const QColor &) {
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
    button(dir, "full", [](QPainter &p, const QColor &) {
        p.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(6, 6), QPointF(13, 6)}));
        p.drawPolyline(QPolygonF({QPointF(19, 6), QPointF(26, 6), QPointF(26, 13)}));
        p.drawPolyline(QPolygonF({QPointF(26, 19), QPointF(26, 26), QPointF(19, 26)}));
        p.drawPolyline(QPolygonF({QPointF(13, 26), QPointF(6, 26), QPointF(6, 19)}));
    });
    button(dir, "min",
           [](QPainter &p, const QColor &) { p.drawLine(QPointF(8, 16), QPointF(24, 16)); });
    button(dir, "maximize", [](QPainter &p, const QColor &) {
        p.drawRect(QRectF(8, 11, 13, 13));
        p.drawPolyline(QPolygonF(
            {QPointF(12, 11), QPointF(12, 7), QPointF(25, 7), QPointF(25, 20), QPointF(21, 20)}));
    });
    button(dir, "close", [](QPainter &p, const QColor &) {
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
    });
    // Recorder: idle, hover and the red recording indicator.
    for (int state = 0; state < 3; ++state) {
        QImage img = canvas(32, 32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ring = state == 1 ? Hover : Cyan;
        if (state == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 40));
            p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        }
        p.setPen(QPen(ring, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(state == 2 ? QColor(235, 40, 40) : ring);
        p.drawEllipse(QPointF(16, 16), state == 2 ? 7 : 5, state == 2 ? 7 : 5);
        p.end();
        save(img, dir, state == 0 ? "recorder.png" : QString("recorder-%1.png").arg(state));
    }
    // Folder button of the recording dialog.
    {
        QImage img = canvas(24, 24);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(230, 190, 80).darker(140), 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(QPolygonF({QPointF(2, 5), QPointF(9, 5), QPointF(11, 8), QPointF(22, 8),
                                 QPointF(22, 20), QPointF(2, 20)}));
        p.end();
        save(img, dir, "folder.png");
    }
    // Title-bar logo: the cube and the product name.
    {
        QImage img = canvas(180, 48);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawImage(QPointF(2, 2), logo(44));
        QFont f("DejaVu Sans", 18, QFont::Bold);
        p.setFont(f);
        p.setPen(Cyan);
        p.drawText(QRectF(52, 0, 128, 48), Qt::AlignVCenter | Qt::AlignLeft, "Lumora");
        p.end();
        save(img, dir, "logo.png");
    }
    // Application icon (several sizes in one .ico).
    {
        QImageWriter writer(dir + "/icon.ico", "ico");
        writer.write(logo(64));
        logo(64).save(dir + "/icon.png");
    }
    // Title bar background: a dark blue band with a thin cyan line at the bottom.
    {
        QImage img = canvas(64, 70);
        QPainter p(&img);
        QLinearGradient g(0, 0, 0, 70);
        g.setColorAt(0, QColor(16, 32, 52));
        g.setColorAt(1, QColor(10, 20, 34));
        p.fillRect(img.rect(), g);
        p.fillRect(QRect(0, 68, 64, 2), QColor(80, 231, 231, 120));
        p.end();
        save(img, dir, "title.png");
    }
    return 0;
}
