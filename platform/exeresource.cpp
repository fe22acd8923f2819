/*
 * Appends tagged records to the end of an existing file and reads them back. Each record is the
 * content, then the UTF-8 type name, then a fixed trailer holding the big-endian type length, id,
 * language and content size, followed by the magic. Reading walks backwards from the file's end
 * one trailer at a time, so the record written last is found first.
 */
#include "platform/exeresource.h"

#include <QFile>
#include <QtEndian>

namespace {

const QByteArray Magic("LMRARES1");
// 4+4+4+8+8 = 28 bytes: three 32-bit fields, the 64-bit size and the 8-byte magic.
constexpr qint64 FixedTrailer = 4 + 4 + 4 + 8 + 8; // lengths, id, language, size, magic
constexpr quint32 MaxTypeLength = 256;

void appendU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void appendU64(QByteArray &out, quint64 v)
{
    char b[8];
    qToBigEndian(v, b);
    out.append(b, 8);
}

} // namespace

bool writeExeResource(const QString &path, int id, const QString &type, const QByteArray &content,
                      int language)
{
    const QByteArray typeName = type.toUtf8();
    if (typeName.size() > int(MaxTypeLength))
        return false;
    QFile file(path);
    // The file must already exist, because ReadWrite would otherwise create it.
    if (!file.exists() || !file.open(QIODevice::ReadWrite))
        return false;
    const qint64 originalSize = file.size();
    QByteArray trailer = typeName;
    appendU32(trailer, quint32(typeName.size()));
    appendU32(trailer, quint32(id));
    appendU32(trailer, quint32(language));
    appendU64(trailer, quint64(content.size()));
    trailer.append(Magic);
    bool ok = file.seek(originalSize) && file.write(content) == content.size() &&
              file.write(trailer) == trailer.size() && file.flush();
    if (!ok) {
        // Nothing half-written may stay behind: cut the file back to what it was.
        file.resize(originalSize);
    }
    file.close();
    return ok;
}

bool readExeResource(const QString &path, int id, const QString &type, QByteArray *content,
                     int language)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = type.toUtf8();
    qint64 end = file.size();
    while (end >= FixedTrailer) {
        if (!file.seek(end - FixedTrailer))
            return false;
        const QByteArray fixed = file.read(FixedTrailer);
        if (fixed.size() != FixedTrailer || !fixed.endsWith(Magic))
            return false; // no (further) records
        const uchar *p = reinterpret_cast<const uchar *>(fixed.constData());
        const quint32 typeLength = qFromBigEndian<quint32>(p);
        const quint32 recordId = qFromBigEndian<quint32>(p + 4);
        const quint32 recordLanguage = qFromBigEndian<quint32>(p + 8);
        const quint64 size = qFromBigEndian<quint64>(p + 12);
        const qint64 room = end - FixedTrailer;
        // Each length is checked against the bytes before the trailer, so damaged values can
        // neither seek before the file's start nor overflow the subtractions below.
        if (typeLength > MaxTypeLength || qint64(typeLength) > room ||
            size > quint64(room - typeLength))
            return false; // damaged: lengths that reach before the file
        const qint64 typeStart = room - typeLength;
        // Example: a 141-byte file holding one record with a 3-byte type and 10 bytes of content
        // gives room 113, typeStart 110 and contentStart 100.
        const qint64 contentStart = typeStart - qint64(size);
        if (!file.seek(typeStart))
            return false;
        const QByteArray recordType = file.read(typeLength);
        if (recordType == wanted && recordId == quint32(id) &&
            recordLanguage == quint32(language)) {
            if (!file.seek(contentStart))
                return false;
            const QByteArray data = file.read(qint64(size));
            if (data.size() != qint64(size))
                return false;
            *content = data;
            return true;
        }
        // A record that does not match is skipped by moving end to its start; the next trailer, if
        // any, must end right there.
        end = contentStart;
    }
    return false;
}
