/*
 * Decodes TGA file bytes into a tightly packed pixel buffer held by TgaImage. load and
 * loadFromData each clear the object and pass the whole file to decode. decode reads the 18-byte
 * header through a bounds-checked Reader and picks Grey, RGB or RGBA from the colour-map entry
 * size or the pixel depth. It then fills width × height pixels from palette indices, raw pixels or
 * run-length packets, storing colour pixels with their first and third bytes exchanged. Rows stay
 * in file order, and topDown records which way they run.
 */
#include "view3d/tgaimage.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// Cursor over the file bytes. u8 and u16 do not check bounds themselves, so callers test has
// first; u16 is little-endian, e.g. bytes 0x00 0x02 give 512.
struct Reader
{
    const uint8_t *p;
    size_t size;
    size_t pos = 0;

    // Written as n <= size - pos so a large n cannot overflow a sum; pos only advances after such
    // a check, so it never passes size and the subtraction does not wrap.
    bool has(size_t n) const { return n <= size - pos; }
    uint8_t u8() { return p[pos++]; }
    uint16_t u16()
    {
        const uint16_t v = uint16_t(p[pos] | (p[pos + 1] << 8));
        pos += 2;
        return v;
    }
};

// Copies one pixel of srcSize bytes into dstSize bytes, turning BGR(A) into RGB(A) when swap.
inline void putPixel(uint8_t *dst, size_t dstSize, const uint8_t *src, size_t srcSize, bool swap)
{
    // Only the shorter of the two sizes is copied, so a 4-byte source into a 3-byte RGB slot drops
    // the fourth byte.
    const size_t n = std::min(dstSize, srcSize);
    std::memcpy(dst, src, n);
    if (swap && n >= 3)
        std::swap(dst[0], dst[2]);
}

} // namespace

// Size of one stored pixel in m_data; 0 while nothing is loaded.
int TgaImage::bytesPerPixel() const
{
    switch (m_format) {
    case Grey:
        return 1;
    case RGB:
        return 3;
    case RGBA:
        return 4;
    case None:
        break;
    }
    return 0;
}

void TgaImage::clear()
{
    // Swapping with an empty vector gives the memory back, which std::vector::clear alone would
    // keep.
    std::vector<uint8_t>().swap(m_data);
    m_width = m_height = 0;
    m_format = None;
    m_topDown = false;
}

bool TgaImage::load(const char *fileName)
{
    clear();
    // decodeName turns the local 8-bit file name into a QString for QFile.
    QFile file(QFile::decodeName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // The whole file is read at once; bytes stays alive until decode returns, so the raw pointer
    // stays valid.
    return decode(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

bool TgaImage::loadFromData(const QByteArray &data)
{
    clear();
    return decode(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
}

bool TgaImage::decode(const uint8_t *file, size_t size)
{
    Reader in{file, size};
    // The fixed header is 18 bytes, so the header reads below need no checks of their own.
    if (!in.has(18))
        return false;
    const uint8_t idLength = in.u8();
    const uint8_t colorMapType = in.u8();
    const uint8_t imageType = in.u8();
    in.u16(); // first colour-map entry: indices are used as they stand
    const uint16_t colorMapLength = in.u16();
    const uint8_t colorMapEntryBits = in.u8();
    in.u16(); // x origin
    in.u16(); // y origin
    const int width = in.u16();
    const int height = in.u16();
    const uint8_t pixelDepth = in.u8();
    const uint8_t descriptor = in.u8();
    // The image ID field is skipped unread, but it must fit in the file.
    if (!in.has(idLength))
        return false;
    in.pos += idLength;

    // Whole bytes per palette entry: 24-bit entries give 3, while 15- and 16-bit ones give 1 and
    // 2, which the size switch below either treats as grey or refuses.
    const size_t entryBytes = colorMapEntryBits / 8;
    const uint8_t *palette = nullptr;
    size_t paletteBytes = 0;
    if (colorMapType == 1) {
        // The palette must lie wholly inside the file; its bytes are used in place, not copied.
        paletteBytes = size_t(colorMapLength) * entryBytes;
        if (!in.has(paletteBytes))
            return false;
        palette = file + in.pos;
        in.pos += paletteBytes;
    }

    // The stored pixel size comes from the palette entry when a colour map is declared and from
    // the pixel depth otherwise: 24-bit palette entries with 8-bit indices give 3 (RGB), and a
    // 32-bit true-colour file gives 4 (RGBA).
    const size_t b = colorMapLength != 0 ? entryBytes : size_t(pixelDepth / 8);
    Format format = None;
    switch (b) {
    case 1:
        format = Grey;
        break;
    case 3:
        format = RGB;
        break;
    case 4:
        format = RGBA;
        break;
    default:
        return false;
    }
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return false;

    // Both sides are at most 16384, so the product fits easily in size_t.
    const size_t pixels = size_t(width) * size_t(height);
    const uint8_t *data = file + in.pos;
    const size_t dataSize = size - in.pos;
    // Even run-length packets cover at most 128 pixels per byte; a file far too short for
    // its header's size is not a picture.
    if (pixels / 128 > dataSize)
        return false;

    // Any pixel the data does not reach stays zero here.
    std::vector<uint8_t> out(pixels * b, 0);
    const size_t depthBytes = pixelDepth / 8;

    // An image type not listed, or a depth its case refuses, leaves the zeroed buffer and still
    // returns true with the header's size and format.
    switch (imageType) {
    case 1: { // colour-mapped
        if (pixelDepth != 8 && pixelDepth != 16)
            break;
        const size_t indexBytes = pixelDepth / 8;
        // Without a colour map paletteBytes is 0, so there are no entries; every index is then
        // skipped and its pixel stays zero.
        const size_t entries = entryBytes ? paletteBytes / entryBytes : 0;
        // Never more indices than the data holds, e.g. 1000 bytes of 16-bit indices give at most
        // 500 pixels.
        const size_t count = std::min(pixels, dataSize / indexBytes);
        for (size_t i = 0; i < count; ++i) {
            size_t index = data[i * indexBytes];
            if (indexBytes == 2)
                index |= size_t(data[i * indexBytes + 1]) << 8;
            if (index >= entries)
                continue;
            putPixel(&out[i * b], b, palette + index * entryBytes, entryBytes, true);
        }
        break;
    }
    case 2: { // true colour
        if (pixelDepth != 24 && pixelDepth != 32)
            break;
        // A file cut short fills only the leading pixels it has bytes for.
        const size_t count = std::min(pixels, dataSize / depthBytes);
        for (size_t i = 0; i < count; ++i)
            putPixel(&out[i * b], b, data + i * depthBytes, depthBytes, true);
        break;
    }
    case 3: // greyscale
        if (pixelDepth != 8)
            break;
        std::memcpy(out.data(), data, std::min(out.size(), dataSize));
        break;
    case 10:
    case 11: {
        const bool grey = imageType == 11;
        if (grey ? pixelDepth != 8 : (pixelDepth != 24 && pixelDepth != 32))
            break;
        size_t pos = 0;
        size_t written = 0;
        while (written < pixels && pos < dataSize) {
            const uint8_t header = data[pos++];
            // The low seven bits plus one give 1 to 128 pixels: header 0x85 repeats the next pixel
            // 6 times, and 0x02 is followed by 3 raw pixels. The count is clipped to the pixels
            // still missing, so no packet writes past the picture.
            const size_t count = std::min(size_t(header & 0x7F) + 1, pixels - written);
            if (header & 0x80) {
                // A run needs one whole pixel after its header; otherwise decoding stops with what
                // has been written.
                if (depthBytes > dataSize - pos)
                    break;
                for (size_t k = 0; k < count; ++k)
                    putPixel(&out[(written + k) * b], b, data + pos, depthBytes, !grey);
                pos += depthBytes;
                written += count;
            } else {
                for (size_t k = 0; k < count; ++k) {
                    // A raw packet cut short ends the outer loop too, by moving pos to the end of
                    // the data.
                    if (depthBytes > dataSize - pos) {
                        pos = dataSize;
                        break;
                    }
                    putPixel(&out[written * b], b, data + pos, depthBytes, !grey);
                    pos += depthBytes;
                    ++written;
                }
            }
        }
        break;
    }
    default:
        break;
    }

    // Results go into the members only here; every earlier failure leaves the object as clear()
    // left it.
    m_data.swap(out);
    m_width = width;
    m_height = height;
    m_format = format;
    // Descriptor bit 5 set means the first stored row is the top one.
    m_topDown = (descriptor & 0x20) != 0;
    return true;
}
