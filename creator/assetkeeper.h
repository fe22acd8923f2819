#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

// Keeps the project folder's asset copies in step with an edit history. Every copy a state of
// the history names is known here; a save leaves in the folder exactly the known copies that
// the saved document names and holds the others aside, and an undo or redo that needs a held
// copy again brings it back. The holding folder lives beside the project folder (so that
// moving a copy is a rename) and goes, with what it holds, when the history is reset.
class AssetKeeper
{
public:
    AssetKeeper();
    ~AssetKeeper();
    AssetKeeper(const AssetKeeper &) = delete;
    AssetKeeper &operator=(const AssetKeeper &) = delete;

    // Forgets every copy and deletes the held ones.
    void reset();
    // Copies that some state of the history names.
    void learn(const QStringList &names);
    // Moves the known copies in folder that named does not list out of the folder; the
    // names moved.
    QStringList holdUnnamed(const QString &folder, const QStringList &named);
    // Puts those of names that are held back into folder.
    void bringBack(const QString &folder, const QStringList &names);
    // Deletes the known copies in folder that named does not list, held ones too (the
    // project is left as its file names it).
    void dropUnnamed(const QString &folder, const QStringList &named);

    bool isHeld(const QString &name) const { return m_held.contains(name); }
    QString holdingFolder() const;

private:
    bool ensureHolding(const QString &folder);

    QSet<QString> m_known;
    QSet<QString> m_held;
    std::unique_ptr<QTemporaryDir> m_holding;
};
