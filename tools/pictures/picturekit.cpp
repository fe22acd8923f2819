#include "picturekit.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>

#include <cstdio>

namespace picturekit {

namespace {

// PNG and ICO store straight (not premultiplied) alpha. Qt's image conversion picks a path by
// the processor's features, and its SIMD paths use an approximate reciprocal, so a channel
// landing exactly halfway between two values rounded either way and the pictures changed in a
// few edge pixels with the machine that drew them. qUnpremultiply() is plain integer
// arithmetic (halves round up): the same bytes everywhere.
QImage straightAlpha(const QImage &picture)
{
    const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage straight(premultiplied.size(), QImage::Format_ARGB32);
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(straight.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x)
            out[x] = qUnpremultiply(in[x]);
    }
    return straight;
}

} // namespace

QImage draw(int width, int height, const std::function<void(QPainter &)> &paint)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return image;
}

QImage cube(int size)
{
    return draw(size, size, [size](QPainter &p) {
        const qreal s = size / 64.0;
        p.scale(s, s);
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
    });
}

QPen roundPen(const QColor &colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

PictureFolder::PictureFolder(const QString &path) : m_path(path) {}

void PictureFolder::save(const QImage &image, const QString &name)
{
    const QString path = m_path + QLatin1Char('/') + name;
    if (!QDir().mkpath(QFileInfo(path).path())) {
        fail(QStringLiteral("cannot create the folder of %1").arg(path));
        return;
    }
    QImageWriter writer(path);
    if (!writer.write(straightAlpha(image)))
        fail(QStringLiteral("cannot write %1: %2").arg(path, writer.errorString()));
}

void PictureFolder::fail(const QString &reason)
{
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    m_ok = false;
}

int run(int argc, char **argv, const char *defaultFolder,
        const std::function<void(PictureFolder &)> &drawAll)
{
    // Drawing needs no screen; without this the program would abort where no display is
    // reachable (a build over ssh, a container).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    PictureFolder folder(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QString::fromLatin1(defaultFolder));
    drawAll(folder);
    return folder.ok() ? 0 : 1;
}

} // namespace picturekit
