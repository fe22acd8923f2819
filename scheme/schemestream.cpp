/*
 * Writes and reads the canvas and page records on a QDataStream, each reader taking the fields in
 * exactly the order its writer puts them, so a field added to one side must be added at the same
 * place on the other. Ints go out as 32-bit values and lists as a count followed by the records.
 * Colours and counts are checked as they are read, and list reading stops once the stream has
 * failed.
 */
#include "scheme/schemestream.h"

#include "scheme/renderpage.h"
#include "scheme/schemecanvas.h"

namespace {

// Written by hand so that both formats are spelled in one place.
const QString FormatVersion = QStringLiteral("1.0");
const QString FormatKind = QStringLiteral("serialize");

// Fixed at 32 bits, so the platform's int width never changes the bytes.
void writeInt(QDataStream &out, int value)
{
    out << qint32(value);
}

int readInt(QDataStream &in)
{
    // Starts at 0, so a short read yields 0 while the stream's status records the failure.
    qint32 value = 0;
    in >> value;
    return value;
}

void writeColor(QDataStream &out, const QColor &color)
{
    out << color;
}

// Qt stores the colour spec byte straight into an enum; a damaged file could
// hold any value there, so the reader checks it before Qt sees it.
void readColor(QDataStream &in, QColor &color)
{
    // The same layout Qt writes for a colour: one spec byte and five 16-bit values.
    qint8 spec = 0;
    quint16 values[5] = {0, 0, 0, 0, 0};
    in >> spec;
    for (quint16 &v : values)
        in >> v;
    // All eleven bytes are consumed before the check, so a rejected colour still leaves the stream
    // at the next field.
    if (spec < QColor::Invalid || spec > QColor::ExtendedRgb) {
        in.setStatus(QDataStream::ReadCorruptData);
        color = QColor();
        return;
    }
    // The checked bytes are written into a scratch buffer with the same stream version, so Qt
    // decodes the values by its own rules.
    QByteArray raw;
    QDataStream rebuilt(&raw, QIODevice::ReadWrite);
    rebuilt.setVersion(in.version());
    rebuilt << spec;
    for (quint16 v : values)
        rebuilt << v;
    // Writing left the buffer at its end; without the seek the read would find nothing.
    rebuilt.device()->seek(0);
    rebuilt >> color;
}

void writeText(QDataStream &out, const PageText &text)
{
    writeInt(out, text.id);
    out << text.geometry;
    writeInt(out, text.reserved);
    writeColor(out, text.color);
    out << text.font << text.text;
}

// Must stay in step with writeText field for field.
void readText(QDataStream &in, PageText &text)
{
    text.id = readInt(in);
    in >> text.geometry;
    text.reserved = readInt(in);
    readColor(in, text.color);
    in >> text.font >> text.text;
}

void writeMedia(QDataStream &out, const PageMedia &media)
{
    writeInt(out, media.id);
    out << media.geometry;
    writeInt(out, media.reserved);
    writeInt(out, media.kind);
    out << media.file << media.hash;
    writeInt(out, media.rotationAxis);
    out << media.cameraPosition;
}

void readMedia(QDataStream &in, PageMedia &media)
{
    media.id = readInt(in);
    in >> media.geometry;
    media.reserved = readInt(in);
    media.kind = readInt(in);
    in >> media.file >> media.hash;
    media.rotationAxis = readInt(in);
    in >> media.cameraPosition;
}

void writeButton(QDataStream &out, const ControlButtonInfo &button)
{
    writeInt(out, button.id);
    out << button.geometry;
    writeInt(out, button.reserved);
    writeColor(out, button.textColor);
    out << button.font << button.text << button.image << button.hoverImage;
    writeInt(out, button.style);
    out << button.visible;
}

void readButton(QDataStream &in, ControlButtonInfo &button)
{
    button.id = readInt(in);
    in >> button.geometry;
    button.reserved = readInt(in);
    readColor(in, button.textColor);
    in >> button.font >> button.text >> button.image >> button.hoverImage;
    button.style = readInt(in);
    in >> button.visible;
}

template <typename Record, typename Write>
void writeList(QDataStream &out, const QVector<Record> &records, Write write)
{
    // Count first, so the reader knows how many records follow.
    SchemeStream::writeCount(out, records.size());
    for (const Record &record : records)
        write(out, record);
}

template <typename Record, typename Read>
void readList(QDataStream &in, QVector<Record> &records, Read read)
{
    const int count = SchemeStream::readCount(in);
    // The record being read when the stream fails is still appended, so a damaged list can end
    // with one partly default record.
    for (int i = 0; i < count && SchemeStream::isReadable(in); ++i) {
        Record record;
        read(in, record);
        records.append(record);
    }
}

} // namespace

void SchemeStream::writeFormat(QDataStream &out)
{
    out << FormatVersion << FormatKind;
}

// Both strings are read, so the stream is left past the header either way.
bool SchemeStream::readFormat(QDataStream &in)
{
    QString version, kind;
    in >> version >> kind;
    // The second string has never meant anything to a reader.
    return isReadable(in) && version == FormatVersion;
}

void SchemeStream::writeCount(QDataStream &out, int count)
{
    writeInt(out, count);
}

int SchemeStream::readCount(QDataStream &in)
{
    const int count = readInt(in);
    // A negative count marks the stream corrupt and becomes 0, so the caller's loop makes no
    // records.
    if (count < 0) {
        in.setStatus(QDataStream::ReadCorruptData);
        return 0;
    }
    return count;
}

// Only the stored fields: the picture and the revision are run time only.
void SchemeStream::writeCanvas(QDataStream &out, const SchemeCanvas &canvas)
{
    out << canvas.size << canvas.ratio;
    writeColor(out, canvas.backgroundColor);
    out << canvas.backgroundImage << canvas.backgroundImageHash;
}

void SchemeStream::readCanvas(QDataStream &in, SchemeCanvas &canvas)
{
    in >> canvas.size >> canvas.ratio;
    readColor(in, canvas.backgroundColor);
    in >> canvas.backgroundImage >> canvas.backgroundImageHash;
}

void SchemeStream::writePage(QDataStream &out, const RenderPage &page)
{
    writeInt(out, page.kind);
    out << page.id << page.name;
    writeColor(out, page.backgroundColor);
    out << page.useCanvasBackground << page.backgroundImage << page.backgroundImageHash;
    writeList(out, page.texts, writeText);
    writeList(out, page.media, writeMedia);
    out << page.hasDubbing << page.dubbingFile << page.dubbingHash;
    writeButton(out, page.button);
    // Kept only to fill its place in the layout; readPage reads it and drops it.
    writeInt(out, page.revision);
}

// The lists are appended to, not cleared, so a page passed in with texts or media keeps them ahead
// of the ones read.
void SchemeStream::readPage(QDataStream &in, RenderPage &page)
{
    page.kind = readInt(in);
    in >> page.id >> page.name;
    readColor(in, page.backgroundColor);
    in >> page.useCanvasBackground >> page.backgroundImage >> page.backgroundImageHash;
    readList(in, page.texts, readText);
    readList(in, page.media, readMedia);
    in >> page.hasDubbing >> page.dubbingFile >> page.dubbingHash;
    readButton(in, page.button);
    readInt(in); // a revision counts changes within one run; a loaded page starts at 0
}
