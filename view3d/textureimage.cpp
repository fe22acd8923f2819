#include "view3d/textureimage.h"

#include "view3d/tgaimage.h"

#include <QFile>
#include <QFileInfo>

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
    const int bytesPerLine = tga.width() * tga.bytesPerPixel();
    const QImage wrapped(tga.data().data(), tga.width(), tga.height(), bytesPerLine, format);
    // TGA rows are stored bottom-up unless the descriptor says otherwise; both copies
    // detach from the reader's buffer.
    return tga.topDown() ? wrapped.copy() : wrapped.mirrored(false, true);
}

QImage loadTextureImage(const QString &filePath)
{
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
