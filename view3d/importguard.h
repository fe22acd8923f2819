#pragma once

#include <QDir>
#include <QString>

#include <cstddef>

// Refuses model files that would make one of Assimp's readers hang, crash or reserve memory
// that the file's own bytes cannot back, before the importer sees them. Some readers trust
// element counts in headers and reserve (and clear) arrays for them, loop over a header until
// a keyword that never comes, recurse once per nesting level, or open whatever another file
// names (a pipe blocks forever). The checks read headers, node records and reference lines
// only: they compare declared counts times the smallest size an element can take with the
// bytes actually present. A file that passes may still fail to import; that is the importer's
// job to say.
//
// Both return an empty string when the file is plausible, otherwise a short English reason
// for the log. Safe to call from any thread.

// The file at path (its suffix and its content decide which readers could take it).
QString modelFileProblem(const QString &path);

// A whole file's bytes, as given to an import from memory. suffix: the format hint without a
// dot (may be empty); directory: where files the model names would be looked up.
QString modelDataProblem(const void *data, size_t size, const QString &suffix,
                         const QDir &directory);
