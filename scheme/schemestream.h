#pragma once

#include <QDataStream>
#include <QString>

struct RenderPage;
struct SchemeCanvas;

// The scheme stream's records, each read function beside the write function
// whose bytes it reads. Readers only read: fresh component ids and decoded
// pictures are the document's business once a whole stream has been read.
//
// A reader that meets a value no writer produces (a negative count, a colour
// spec Qt does not know) marks the stream corrupt, and loops stop making
// records once the stream has failed, so a damaged stream's counts cannot
// make the reader allocate more than its bytes could hold.
namespace SchemeStream {

constexpr int Version = QDataStream::Qt_5_12;

void writeFormat(QDataStream &out);
// True when the stream starts with the format this reader understands.
bool readFormat(QDataStream &in);

void writeCount(QDataStream &out, int count);
int readCount(QDataStream &in);

void writeCanvas(QDataStream &out, const SchemeCanvas &canvas);
void readCanvas(QDataStream &in, SchemeCanvas &canvas);

void writePage(QDataStream &out, const RenderPage &page);
void readPage(QDataStream &in, RenderPage &page);

inline bool isReadable(const QDataStream &in)
{
    return in.status() == QDataStream::Ok;
}

} // namespace SchemeStream
