#include "scheme/assetimport.h"

#include "scheme/fileutils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// Large enough that the per-chunk costs (a progress call, a system call pair)
// vanish beside the copying; small enough to be nothing in memory.
constexpr qint64 ImportChunk = 1 << 20;

// Hidden, so a leftover from a crash mid-import is not listed (nor copied by
// "save as") with the project's assets; unique, so two imports never meet.
QString temporaryBeside(const QString &destination)
{
    const QFileInfo info(destination);
    return info.path() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
}

AssetCopy::Status pump(QFile &in, QFile &out, QCryptographicHash &hash,
                       const ImportProgressCallback &progress)
{
    const qint64 total = in.size();
    qint64 done = 0;
    if (progress && !progress(done, total))
        return AssetCopy::Status::Cancelled;
    QByteArray chunk(int(ImportChunk), Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), ImportChunk);
        if (n < 0)
            return AssetCopy::Status::Failed;
        if (n == 0)
            return AssetCopy::Status::Copied;
        hash.addData(chunk.constData(), int(n));
        if (out.write(chunk.constData(), n) != n)
            return AssetCopy::Status::Failed;
        done += n;
        // The file may grow while it is read: total stays what was announced.
        if (progress && !progress(done, qMax(total, done)))
            return AssetCopy::Status::Cancelled;
    }
}

} // namespace

AssetCopy copyHashing(const QString &source, const QString &destination,
                      const ImportProgressCallback &progress)
{
    AssetCopy result;
    QFile in;
    if (destination.isEmpty() || !openRegularFile(in, source))
        return result;
    QFile out(temporaryBeside(destination));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return result;
    QCryptographicHash hash(QCryptographicHash::Md5);
    result.status = pump(in, out, hash, progress);
    // Buffered bytes may fail only now (a full disk).
    if (!out.flush() && result.status == AssetCopy::Status::Copied)
        result.status = AssetCopy::Status::Failed;
    out.close();
    if (result.status == AssetCopy::Status::Copied) {
        // As QFile::copy does: the copy keeps the source's permissions.
        out.setPermissions(in.permissions());
        // QFile::rename never replaces an existing file, so nothing planted
        // at destination meanwhile is overwritten.
        if (!out.rename(destination))
            result.status = AssetCopy::Status::Failed;
    }
    if (result.status != AssetCopy::Status::Copied) {
        out.remove();
        return result;
    }
    result.hash = QString::fromLatin1(hash.result().toHex());
    return result;
}
