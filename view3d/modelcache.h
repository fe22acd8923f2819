#pragma once

#include "view3d/modeldata.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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
    // The state of another file an import read or looked for.
    struct Source
    {
        enum : qint64
        {
            Missing = -1,
            NotAFile = -2
        };
        QString path;          // absolute
        qint64 size = Missing; // bytes, or Missing, or NotAFile (never opened: it may block)
        qint64 modified = 0;   // milliseconds since the epoch
        uint64_t hash = 0;     // XXH3, 64 bits, of the whole content

        bool operator==(const Source &other) const;
        bool operator!=(const Source &other) const { return !(*this == other); }
    };

    // What an entry is valid for: the model file's state and, from its import, the states of
    // the other files it read. An entry is found by the model file's state alone; the other
    // files are then checked against what the entry recorded.
    struct Key
    {
        QString path;          // absolute
        qint64 size = -1;      // bytes; -1: the file could not be read
        qint64 modified = 0;   // milliseconds since the epoch
        uint64_t hash[2] = {}; // XXH3, 128 bits, of the whole content
        std::vector<Source> sources;

        bool isValid() const { return size >= 0 && !path.isEmpty(); }
        // The model file's state, the sources aside.
        bool sameModelFile(const Key &other) const;
    };

    static constexpr qint64 DefaultBudget = qint64(2) << 30;

    // folder: where entries live; by default the user's cache folder + "/models".
    explicit ModelCache(qint64 budgetBytes = DefaultBudget, const QString &folder = QString());

    static QString defaultFolder();
    QString folder() const { return m_folder; }
    qint64 budget() const { return m_budget; }
    bool isUsable() const { return m_usable; }

    // Reads the whole file once to hash it. Invalid when the file cannot be read. Has no
    // sources: they are known once the file is imported.
    static Key keyFor(const QString &modelPath);
    // The states of the files an import read besides the model (ModelData::sources).
    static std::vector<Source> sourceStates(const std::vector<QString> &paths);

    // The entry stored for key's model file, mapped, when every source it recorded is as it
    // was; null on a miss. A hit marks the entry recently used.
    std::shared_ptr<ModelData> find(const Key &key) const;
    // Writes model as the entry for key, sources included (replacing an older one of the
    // same file), then evicts least recently used entries until the folder fits the budget.
    // False when nothing was stored (no cache folder, no room, an entry larger than the
    // budget).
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
