#ifndef LUMORA_SHOW_HOVERPICTURE_H
#define LUMORA_SHOW_HOVERPICTURE_H

#include <QImage>
#include <QString>

// Control buttons carry one picture; the player derives the picture under the mouse by
// turning the hue a little.

// True when a hover picture must be made: a normal picture exists and the stored hover
// picture is missing or the same file.
bool needsGeneratedHover(const QString &normal, const QString &hover);

// Every pixel that is not fully transparent gets its hue turned by 0.03 of the circle.
QImage hueShiftedImage(const QImage &image, double shift = 0.03);

#endif
