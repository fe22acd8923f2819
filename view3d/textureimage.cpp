#include "view3d/textureimage.h"

#include "view3d/tgaimage.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

QImage tgaToImage(const TgaImage &tga)
{
    QImage::Format format = QImage::Format_Invalid;
    switch (tga.format()) {
    case TgaImage::Grey:
        format = QImage::Format_Grayscale8;
        break;
    case TgaImage::RGB:
        format = QImage::Format_RGB888;
        break;
    case TgaImage::RGBA:
        // The shaders draw opaque models, so the fourth byte is not used as alpha.
        format = QImage::Format_RGBX8888;
        break;
    case TgaImage::None:
        return QImage();
    }
    QImage image(tga.width(), tga.height(), format);
    if (image.isNull())
        return image;
    // Rows are copied one by one into an image that owns its pixels (QImage pads rows, the
    // reader does not). TGA rows are stored bottom-up unless the descriptor says otherwise.
    const size_t rowBytes = size_t(tga.width()) * size_t(tga.bytesPerPixel());
    const uint8_t *data = tga.data().data();
    for (int y = 0; y < tga.height(); ++y) {
        const int row = tga.topDown() ? y : tga.height() - 1 - y;
        std::memcpy(image.scanLine(row), data + size_t(y) * rowBytes, rowBytes);
    }
    return image;
}

QImage loadTextureImage(const QString &filePath)
{
    // Only regular files: a model naming a device or a pipe must not block or stream forever.
    if (!QFileInfo(filePath).isFile())
        return QImage();
    if (QFileInfo(filePath).suffix().compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0) {
        TgaImage tga;
        if (!tga.load(QFile::encodeName(filePath).constData()))
            return QImage();
        return tgaToImage(tga);
    }
    QImage image;
    image.load(filePath);
    return image;
}
