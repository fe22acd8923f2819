/*
 * Loads control-button pictures once per path and keeps a hue-shifted copy of each normal picture,
 * to serve as its hover face when the stored hover picture is missing or names the same file.
 * picture() fills m_pictures on first request. hoverPicture() either defers to picture() or fills
 * m_generated, keyed by the normal path, from picture(normal). clear() empties both maps, so later
 * calls read the files again.
 */
#include "pages/hoverpicturecache.h"

#include "scheme/fileutils.h"

#include <QColor>

bool needsGeneratedHover(const QString &normal, const QString &hover)
{
    return !normal.isEmpty() && (hover.isEmpty() || hover == normal);
}

QImage hueShiftedImage(const QImage &source, double shift)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Fully transparent pixels keep their value untouched.
            if (qAlpha(line[x]) == 0)
                continue;
            QColor c = QColor::fromRgba(line[x]);
            qreal h, s, v, a;
            c.getHsvF(&h, &s, &v, &a);
            // Grey pixels report hue -1, which the wrap below brings back into range.
            h += shift;
            // Example: hue 0.99 shifted by 0.03 gives 1.02, which wraps to 0.02.
            if (h < 0)
                h += 1;
            if (h > 1)
                h -= 1;
            c.setHsvF(h, s, v, a);
            line[x] = c.rgba();
        }
    }
    return image;
}

QPixmap loadButtonPicture(const QString &path)
{
    QPixmap pixmap;
    loadPixmapFile(pixmap, path);
    return pixmap;
}

QPixmap HoverPictureCache::picture(const QString &path)
{
    auto it = m_pictures.constFind(path);
    // Failed loads are stored too, as null pixmaps, so an unreadable file is not tried again until
    // clear().
    if (it == m_pictures.constEnd())
        it = m_pictures.insert(path, loadButtonPicture(path));
    return it.value();
}

QPixmap HoverPictureCache::hoverPicture(const QString &normal, const QString &hover)
{
    if (!needsGeneratedHover(normal, hover))
        return picture(hover);
    auto it = m_generated.constFind(normal);
    if (it == m_generated.constEnd()) {
        const QPixmap source = picture(normal);
        const QPixmap shifted =
            source.isNull() ? QPixmap() : QPixmap::fromImage(hueShiftedImage(source.toImage()));
        it = m_generated.insert(normal, shifted);
    }
    return it.value();
}

void HoverPictureCache::clear()
{
    m_pictures.clear();
    m_generated.clear();
}
