#include "scheme/assetimport.h"

#include "scheme/fileutils.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

// Hashes chunks on a thread of its own, one at a time and in order: MD5 is
// the slowest step of an import, and this way it overlaps reading and
// writing the next chunk instead of adding to them. Nothing but the bytes of
// the chunk handed over and the hash itself is shared with the thread.
class BackgroundHash
{
public:
    BackgroundHash() : m_thread([this] { run(); }) {}
    ~BackgroundHash()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    BackgroundHash(const BackgroundHash &) = delete;
    BackgroundHash &operator=(const BackgroundHash &) = delete;

    // Waits for the chunk handed over before (so its bytes may be reused once
    // this returns), then hashes data in the background; data must stay
    // untouched until the next add or result.
    void add(const char *data, qint64 size)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_data; });
        m_data = data;
        m_size = size;
        lock.unlock();
        m_changed.notify_all();
    }

    bool isValid() const { return m_hash != nullptr; }

    QString result()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_data; });
        uint8_t digest[16];
        av_md5_final(m_hash.get(), digest);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_data || m_stop; });
            if (!m_data)
                return;
            const char *data = m_data;
            const int size = int(m_size);
            lock.unlock();
            av_md5_update(m_hash.get(), reinterpret_cast<const uint8_t *>(data), size);
            lock.lock();
            m_data = nullptr;
            m_changed.notify_all();
        }
    }

    struct Free
    {
        void operator()(AVMD5 *md5) const { av_free(md5); }
    };
    // FFmpeg's MD5 runs about half again as fast as QCryptographicHash's, and hashing is
    // what an import waits for.
    std::unique_ptr<AVMD5, Free> m_hash{makeMd5()};
    static AVMD5 *makeMd5()
    {
        AVMD5 *md5 = av_md5_alloc();
        if (md5)
            av_md5_init(md5);
        return md5;
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const char *m_data = nullptr;
    qint64 m_size = 0;
    bool m_stop = false;
    std::thread m_thread; // last: starts once everything it uses exists
};

// Copies in to out while hashing; hash is set when the copy is complete.
AssetCopy::Status pump(QFile &in, QFile &out, const ImportProgressCallback &progress, QString &hash)
{
    const qint64 total = in.size();
    qint64 done = 0;
    if (progress && !progress(done, total))
        return AssetCopy::Status::Cancelled;
    // Two buffers: one is hashed while the next chunk is read into the other.
    QByteArray buffers[2] = {QByteArray(int(ImportChunk), Qt::Uninitialized),
                             QByteArray(int(ImportChunk), Qt::Uninitialized)};
    // Declared after the buffers, so it is done with them before they go.
    BackgroundHash hasher;
    if (!hasher.isValid())
        return AssetCopy::Status::Failed;
    for (int current = 0;; current ^= 1) {
        char *chunk = buffers[current].data();
        const qint64 n = in.read(chunk, ImportChunk);
        if (n < 0)
            return AssetCopy::Status::Failed;
        if (n == 0)
            break;
        if (out.write(chunk, n) != n)
            return AssetCopy::Status::Failed;
        hasher.add(chunk, n);
        done += n;
        // The file may grow while it is read: total stays what was announced.
        if (progress && !progress(done, qMax(total, done)))
            return AssetCopy::Status::Cancelled;
    }
    hash = hasher.result();
    return AssetCopy::Status::Copied;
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
    QString hash;
    result.status = pump(in, out, progress, hash);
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
    result.hash = hash;
    return result;
}
