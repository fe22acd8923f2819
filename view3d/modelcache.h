#pragma once

#include "view3d/modeldata.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// Converted models kept on disk, so that opening a model again skips the import and the
// conversion: an entry is mapped and its meshes and pictures are handed out in place, with
// no copy of the vertex data before the upload.
//
// An entry belongs to one model file (by absolute path) and is valid for one state of it:
// size, modification time and a hash of the whole content. Entries are written to a
// temporary file and renamed into place, so readers in this or another process see a whole
// entry or none. Everything an entry says is checked before it is used; a damaged, truncated
// or foreign entry is removed and counts as a miss. Least recently used entries are removed
// when a store takes the folder over its budget. A folder that cannot be made or written
// means no cache: find() misses and store() does nothing.
//
// All members may be called from several threads at once.
class ModelCache
{
public:
    // What an entry is valid for.
    struct Key
    {
        QString path;          // absolute
        qint64 size = -1;      // bytes; -1: the file could not be read
        qint64 modified = 0;   // milliseconds since the epoch
        uint64_t hash[2] = {}; // XXH3, 128 bits, of the whole content

        bool isValid() const { return size >= 0 && !path.isEmpty(); }
        bool operator==(const Key &other) const;
        bool operator!=(const Key &other) const { return !(*this == other); }
    };

    static constexpr qint64 DefaultBudget = qint64(2) << 30;

    // folder: where entries live; by default the user's cache folder + "/models".
    explicit ModelCache(qint64 budgetBytes = DefaultBudget, const QString &folder = QString());

    static QString defaultFolder();
    QString folder() const { return m_folder; }
    qint64 budget() const { return m_budget; }
    bool isUsable() const { return m_usable; }

    // Reads the whole file once to hash it. Invalid when the file cannot be read.
    static Key keyFor(const QString &modelPath);

    // The entry stored for key, mapped; null on a miss. A hit marks the entry recently used.
    std::shared_ptr<ModelData> find(const Key &key) const;
    // Writes model as the entry for key (replacing an older one of the same file), then
    // evicts least recently used entries until the folder fits the budget. False when
    // nothing was stored (no cache folder, no room, an entry larger than the budget).
    bool store(const Key &key, const ModelData &model) const;
    // The entry file that holds key's model (whether or not it exists).
    QString entryPath(const Key &key) const;
    // Bytes the entries take now.
    qint64 usage() const;

    // Reads entry bytes: null unless every offset, count, index and checksum holds. The
    // result's storage keeps storage alive; *key receives what the entry is valid for.
    static std::shared_ptr<ModelData> readEntry(const uchar *data, size_t size,
                                                std::shared_ptr<const void> storage, Key *key);

private:
    void evict() const;

    QString m_folder;
    qint64 m_budget;
    bool m_usable = false;
};
