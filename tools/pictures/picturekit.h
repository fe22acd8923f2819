#pragma once
// What the programs that draw the pictures under res/ share: a transparent canvas with an
// antialiased painter, the round-capped pen of every glyph, and a folder that writes the
// pictures the same way on every machine.

#include <QImage>
#include <QPen>
#include <QString>

#include <functional>

class QPainter;

namespace picturekit {

// A fully transparent width x height picture painted by `paint` with antialiasing on. The
// painter has ended by the time the picture is handed back.
QImage draw(int width, int height, const std::function<void(QPainter &)> &paint);

// The products' cube seen from a corner, three faces in three shades: the player's icon and
// logo, and the heart of the designer's icon and welcome picture.
QImage cube(int size);

// The pen of strokes and glyphs: round caps and joins, so ends and corners stay soft.
QPen roundPen(const QColor &colour, qreal width);

// Writes pictures under one folder and remembers whether any could not be written, so a
// program still draws the rest and then exits non-zero.
class PictureFolder
{
public:
    explicit PictureFolder(const QString &path);

    // Writes `image` as `name` (which may hold sub-folders) in the format its suffix names.
    void save(const QImage &image, const QString &name);
    // Reports a picture that cannot be drawn as it should; the program will exit non-zero.
    void fail(const QString &reason);
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = true;
};

// Runs one drawing program: argv[1] is the folder to write into, `defaultFolder` (relative to
// the source root) when none is given. Returns main()'s exit code.
int run(int argc, char **argv, const char *defaultFolder,
        const std::function<void(PictureFolder &)> &drawAll);

} // namespace picturekit
