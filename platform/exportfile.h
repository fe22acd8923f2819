#pragma once

#include <QByteArray>
#include <QString>

// Resource under which an exported presentation carries its project: type "DATA", id 130,
// language 2052 (the language is writeExeResource's default).
constexpr int exportResourceId = 130;
QString exportResourceType();

// Writes an exported presentation: a copy of the runtime at starterPath with hexText appended
// as its project resource, made executable (rwxr-xr-x) and put in place at destination in one
// rename. The copy is built under a temporary name in the destination's folder, so on any
// failure nothing partial is left behind and an earlier file at destination stays as it was.
// On failure error (when given) receives a short description.
bool writeExportedPresentation(const QString &starterPath, const QString &destination,
                               const QByteArray &hexText, QString *error);
