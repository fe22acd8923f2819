#include "scheme/fileutils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

QString fileMd5(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Videos can be gigabytes: hash in chunks instead of reading the file at once.
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return QString();
        if (n == 0)
            break;
        hash.addData(chunk.constData(), static_cast<int>(n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool copyFileReplacing(const QString &source, const QString &destination)
{
    // Removing the destination first would delete the source itself.
    if (isSameFile(source, destination))
        return true;
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
        if (!QFile::remove(destination))
            return false;
    }
    return QFile::copy(source, destination);
}

static bool copyDirectoryInto(const QString &source, const QString &destination, bool overwrite,
                              const QString &topDestination)
{
    if (isSameFile(source, destination))
        return true;
    if (!QFileInfo::exists(destination)) {
        if (!QDir().mkdir(QFileInfo(destination).absoluteFilePath()))
            return false;
    }
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A destination inside the source shows up in the listing; copying it
        // into itself would never end.
        if (isSameFile(entry.absoluteFilePath(), topDestination))
            continue;
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            // A link to a folder may point back up the tree.
            if (entry.isSymLink())
                continue;
            if (!copyDirectoryInto(entry.absoluteFilePath(), target, overwrite, topDestination))
                return false;
            continue;
        }
        if (QFileInfo::exists(target)) {
            if (!overwrite)
                continue;
            QFile::remove(target);
        }
        if (!copyFileReplacing(entry.absoluteFilePath(), target))
            return false;
    }
    return true;
}

bool copyDirectory(const QString &source, const QString &destination, bool overwrite)
{
    if (source.isEmpty() || destination.isEmpty())
        return false;
    return copyDirectoryInto(source, destination, overwrite, destination);
}

bool removeDirectory(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    // Removing through a link would empty the folder it points to.
    if (info.isSymLink())
        return QFile::remove(folder);
    QDir dir(folder);
    if (!dir.exists())
        return true;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            removeDirectory(entry.absoluteFilePath());
        else
            dir.remove(entry.fileName());
    }
    return dir.rmdir(dir.absolutePath());
}

bool loadPixmapFile(QPixmap &pixmap, const QString &path)
{
    if (pixmap.load(path))
        return true;
    // The suffix may not match the content (a PNG saved as .jpg).
    QFile file(path);
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    return pixmap.loadFromData(content);
}

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const QFileInfo ia(a), ib(b);
    return ia.exists() && ib.exists() &&
           QDir::cleanPath(ia.absoluteFilePath())
                   .compare(QDir::cleanPath(ib.absoluteFilePath()), Qt::CaseInsensitive) == 0;
#else
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0)
        return false;
    if (::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Backslashes and drive colons are separators for projects made on Windows.
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c == QChar(0))
            return false;
    }
    return true;
}

QString schemeTempRoot()
{
    const QString appDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!appDir.isEmpty()) {
        const QString appTemp = appDir + QStringLiteral("/temp");
        const QFileInfo temp(appTemp);
        const bool usable =
            temp.exists() ? (temp.isDir() && temp.isWritable()) : QFileInfo(appDir).isWritable();
        if (usable)
            return appTemp;
    }
    // An installed program sits in a folder the user cannot write.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/temp");
}

bool isTempDirWritable()
{
    const QString root = schemeTempRoot();
    if (!QDir().mkpath(root))
        return false;
    return QFileInfo(root).isWritable();
}
