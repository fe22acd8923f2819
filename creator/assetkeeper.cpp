/*
 * Moves the files of a project folder that were learned but are no longer named by the project
 * into one holding folder, so they can be brought back later. holdUnnamed moves them there,
 * creating the folder on first need, and bringBack returns the given names. dropUnnamed deletes
 * them from the project folder and discards the holding folder together with whatever it still
 * holds. reset forgets the known names and discards the holding folder too.
 */
#include "creator/assetkeeper.h"

#include "scheme/fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString inFolder(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace

AssetKeeper::AssetKeeper() = default;

AssetKeeper::~AssetKeeper() = default;

void AssetKeeper::reset()
{
    m_known.clear();
    m_held.clear();
    m_holding.reset();
}

void AssetKeeper::learn(const QStringList &names)
{
    // Names that fail isPlainFileName are never learned, so no later step joins them to a folder.
    for (const QString &name : names)
        if (isPlainFileName(name))
            m_known.insert(name);
}

QString AssetKeeper::holdingFolder() const
{
    return m_holding ? m_holding->path() : QString();
}

// Beside the project folder a held video moves by renaming; where that folder's parent cannot
// be written, the system's temporary folder does (QFile::rename copies across disks).
bool AssetKeeper::ensureHolding(const QString &folder)
{
    // Created once and kept; after a failure it stays null, so the next call tries again.
    if (m_holding)
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    m_holding = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/.lumora-history-XXXXXX"));
    if (!m_holding->isValid())
        m_holding = std::make_unique<QTemporaryDir>();
    if (m_holding->isValid())
        return true;
    m_holding.reset();
    return false;
}

QStringList AssetKeeper::holdUnnamed(const QString &folder, const QStringList &named)
{
    QStringList moved;
    for (const QString &name : qAsConst(m_known)) {
        const QString path = inFolder(folder, name);
        // Names still used, files already gone and a holding folder that cannot be made are all
        // skipped, leaving the file where it is.
        if (named.contains(name) || !QFileInfo::exists(path) || !ensureHolding(folder))
            continue;
        const QString held = inFolder(m_holding->path(), name);
        // A stale copy under the same name is removed first, since QFile::rename does not
        // overwrite.
        QFile::remove(held);
        if (QFile::rename(path, held)) {
            m_held.insert(name);
            moved.append(name);
        }
    }
    return moved;
}

void AssetKeeper::bringBack(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        // A name whose rename fails stays held, so a later call can try again.
        if (!m_held.contains(name))
            continue;
        QDir().mkpath(folder);
        const QString path = inFolder(folder, name);
        // A copy already in the folder is the same content under the same fresh name.
        if (QFileInfo::exists(path) || QFile::rename(inFolder(m_holding->path(), name), path))
            m_held.remove(name);
    }
}

void AssetKeeper::dropUnnamed(const QString &folder, const QStringList &named)
{
    for (const QString &name : qAsConst(m_known))
        if (!named.contains(name))
            QFile::remove(inFolder(folder, name));
    // Resetting the temporary folder deletes it along with every file still held there.
    m_held.clear();
    m_holding.reset();
}
