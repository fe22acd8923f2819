#pragma once

#include <QImage>
#include <QString>

class TgaImage;

// Reads a texture picture from disk: TGA files (by suffix, any case) through our own reader,
// everything else through Qt's image readers. Returns a null image on failure.
QImage loadTextureImage(const QString &filePath);

// A decoded TGA as an upright image (first row at the top), or a null image.
QImage tgaToImage(const TgaImage &tga);
