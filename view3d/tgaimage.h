#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

// Reader for Truevision TGA pictures (colour-mapped, true-colour and greyscale, plain and
// run-length encoded). Decoding is bounded on both sides: it never reads past the file's
// bytes nor writes past width x height pixels; pixels the file does not provide stay 0.
class TgaImage
{
public:
    enum Format
    {
        None,
        Grey,
        RGB,
        RGBA
    };

    bool load(const char *fileName);
    // The same from bytes already in memory (the whole file).
    bool loadFromData(const QByteArray &data);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Format format() const { return m_format; }
    int bytesPerPixel() const;
    // true when the first row in the data is the top row (descriptor bit 5).
    bool topDown() const { return m_topDown; }
    const std::vector<uint8_t> &data() const { return m_data; }
    void clear();

    // Larger pictures are refused: no texture needs them and a hostile header could
    // otherwise ask for gigabytes.
    static constexpr int MaxSide = 16384;

private:
    bool decode(const uint8_t *file, size_t size);

    std::vector<uint8_t> m_data;
    int m_width = 0;
    int m_height = 0;
    Format m_format = None;
    bool m_topDown = false;
};
