#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// Told how far an import has got: called with done = 0 before the first
// byte is read and again after every chunk. Returning false cancels the import.
using ImportProgressCallback = std::function<bool(qint64 done, qint64 total)>;

struct AssetCopy
{
    enum class Status
    {
        Copied,
        Failed,
        Cancelled
    };
    Status status = Status::Failed;
    // MD5 of the bytes copied, 32 lower-case hex digits; empty unless Copied.
    QString hash;
};

// Copies a regular file to destination and hashes it in the same pass, so a
// large video is read once, in chunks, with memory bounded whatever its size.
// The bytes go to a hidden temporary file beside destination that is renamed
// into place only when complete: destination never holds a partial copy, and
// on failure or cancel nothing is left behind. Fails when destination exists.
AssetCopy copyHashing(const QString &source, const QString &destination,
                      const ImportProgressCallback &progress = ImportProgressCallback());
