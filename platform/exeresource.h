#pragma once

#include <QByteArray>
#include <QString>

// Resources carried inside an executable file. An exported presentation is a copy of the
// runtime with the project appended; executables run unchanged with data after their end.
//
// Each record is the content followed by a fixed trailer:
//   type name (UTF-8) | type length (u32) | id (u32) | language (u32) | content length (u64)
//   | magic "LMRARES1"
// all integers big-endian. Readers walk the records backwards from the end of the file, so
// the newest record of a type, id and language wins.

// Appends a record. False when the file cannot be written; the file is then left as it was.
bool writeExeResource(const QString &path, int id, const QString &type, const QByteArray &content,
                      int language = 2052);

// The content of the newest record with that type, id and language. False when there is
// none, the file cannot be read, or the records are damaged.
bool readExeResource(const QString &path, int id, const QString &type, QByteArray *content,
                     int language = 2052);
