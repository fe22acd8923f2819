// TGA reader: any bytes must decode within bounds or be refused, never crash.
#include "view3d/textureimage.h"
#include "view3d/tgaimage.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TgaImage tga;
    if (tga.loadFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)))) {
        // Each factor is widened to size_t before the multiplication, so the product is taken in
        // size_t and not in the factors' own type.
        const size_t expected =
            size_t(tga.width()) * size_t(tga.height()) * size_t(tga.bytesPerPixel());
        // A buffer whose size differs from width times height times bytes per pixel ends the run,
        // so the fuzzer keeps the input.
        if (tga.data().size() != expected)
            __builtin_trap();
        const QImage image = tgaToImage(tga);
        // Only a non-empty image must convert to a non-null QImage.
        if (image.isNull() && expected != 0)
            __builtin_trap();
    }
    return 0;
}
