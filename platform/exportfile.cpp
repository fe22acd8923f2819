#include "platform/exportfile.h"

#include "platform/exeresource.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Streams the runtime into the open temporary file; it is a few megabytes at most, but
// nothing requires holding it in memory at once.
bool copyInto(const QString &source, QFile &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(error, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        if (target.write(chunk) != chunk.size())
            return fail(
                error,
                QStringLiteral("cannot write %1: %2").arg(target.fileName(), target.errorString()));
    }
    if (!target.flush())
        return fail(
            error,
            QStringLiteral("cannot write %1: %2").arg(target.fileName(), target.errorString()));
    return true;
}

// The new file must be whole on disk before it replaces the old one: after a crash between
// the rename and the write-back, a journalled file system could otherwise show an empty file
// where the earlier export used to be.
bool syncToDisk(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return true;
#else
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
#endif
}

// QFile::rename refuses to replace an existing file; the system's rename replaces it in one
// step, so readers see either the old export or the new one.
bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<const wchar_t *>(from.utf16()),
                       reinterpret_cast<const wchar_t *>(to.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

} // namespace

QString exportResourceType()
{
    return QStringLiteral("DATA");
}

bool writeExportedPresentation(const QString &starterPath, const QString &destination,
                               const QByteArray &hexText, QString *error)
{
    const QFileInfo starter(starterPath);
    if (!starter.isFile() || starter.size() == 0)
        return fail(error, QStringLiteral("no export runtime at %1").arg(starterPath));
    const QFileInfo target(destination);
    if (target.fileName().isEmpty() || target.isDir())
        return fail(error, QStringLiteral("%1 cannot be replaced by a file").arg(destination));

    // Hidden and in the same folder: a rename across file systems would not be one step.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fail(error, QStringLiteral("cannot create a file in %1: %2")
                               .arg(target.absolutePath(), temporary.errorString()));
    const QString temporaryPath = temporary.fileName();
    if (!copyInto(starterPath, temporary, error))
        return false; // the temporary file removes itself
    temporary.close();

    if (!writeExeResource(temporaryPath, exportResourceId, exportResourceType(), hexText))
        return fail(error, QStringLiteral("cannot write the project into %1").arg(temporaryPath));
    const QFile::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther;
    if (!QFile::setPermissions(temporaryPath, executable))
        return fail(error, QStringLiteral("cannot make %1 executable").arg(temporaryPath));
    if (!syncToDisk(temporaryPath))
        return fail(error, QStringLiteral("cannot write %1 to disk").arg(temporaryPath));
    if (!replaceFile(temporaryPath, target.absoluteFilePath()))
        return fail(error, QStringLiteral("cannot replace %1").arg(destination));
    // The file now lives under its real name; nothing is left for the guard to remove.
    temporary.setAutoRemove(false);
    return true;
}
