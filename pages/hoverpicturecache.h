#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>

// Control buttons carry one picture; the player derives the picture under the mouse by
// turning the hue a little.

// True when a hover picture must be made: a normal picture exists and the stored hover
// picture is missing or the same file.
bool needsGeneratedHover(const QString &normal, const QString &hover);

// Every pixel that is not fully transparent gets its hue turned by 0.03 of the circle.
QImage hueShiftedImage(const QImage &image, double shift = 0.03);

// A picture a project names, or a null pixmap; read as the document reads pictures, so only
// regular files and compiled-in resources (a project may name a FIFO, whose read never ends).
QPixmap loadButtonPicture(const QString &path);

// The pictures of control buttons, each file read once per window however many pages show
// its button, with the generated hover pictures beside them.
class HoverPictureCache
{
public:
    QPixmap picture(const QString &path);
    // The picture under the mouse: the stored hover picture, or one made from normal.
    QPixmap hoverPicture(const QString &normal, const QString &hover);
    void clear();

private:
    QHash<QString, QPixmap> m_pictures;
    QHash<QString, QPixmap> m_generated;
};
