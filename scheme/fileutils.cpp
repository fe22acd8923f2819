#include "scheme/fileutils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int CopyChunk = 1 << 16;

// Copies an open source into a new file; an existing destination (or a link
// planted there meanwhile) makes it fail instead of being written through.
bool copyOpenFile(QFile &source, const QString &sourcePath, const QString &destination)
{
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    QByteArray chunk(CopyChunk, Qt::Uninitialized);
    bool ok = true;
    for (;;) {
        const qint64 n = source.read(chunk.data(), chunk.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (out.write(chunk.constData(), n) != n) {
            ok = false;
            break;
        }
    }
    if (!out.flush())
        ok = false;
    out.close();
    if (!ok) {
        out.remove();
        return false;
    }
    // As QFile::copy does: the copy keeps the source's permissions.
    out.setPermissions(QFileInfo(sourcePath).permissions());
    return true;
}

} // namespace

bool openRegularFile(QFile &file, const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    file.setFileName(path);
    // A compiled-in resource (the control-button pictures) is never a FIFO or a device.
    if (path.startsWith(QLatin1Char(':')))
        return file.open(QIODevice::ReadOnly);
#ifdef Q_OS_WIN
    return file.open(QIODevice::ReadOnly);
#else
    // The name may be swapped for a FIFO between the check above and the
    // open: open without blocking and check what was actually opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    // From here the QFile owns the descriptor, also when open fails.
    return file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
#endif
}

QString fileMd5(const QString &path)
{
    QFile file;
    if (!openRegularFile(file, path))
        return QString();
    // Videos can be gigabytes: hash in chunks instead of reading the file at once.
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray chunk(CopyChunk, Qt::Uninitialized);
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
    // The source is opened first: a source that cannot be read leaves the
    // destination as it was.
    QFile in;
    if (!openRegularFile(in, source))
        return false;
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
        if (!QFile::remove(destination))
            return false;
    }
    return copyOpenFile(in, source, destination);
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
    pixmap = QPixmap();
    QFile file;
    if (!openRegularFile(file, path))
        return false;
    // Decoded straight from the file rather than from a copy of it in memory:
    // a large video picked as a picture costs only the bytes that show it is none.
    // First as QPixmap::load would, with the format the suffix names; then by
    // content alone, since the suffix may not match it (a PNG saved as .jpg).
    QImage image = QImageReader(&file, QFileInfo(path).suffix().toLower().toLatin1()).read();
    if (image.isNull() && file.seek(0))
        image = QImageReader(&file).read();
    if (image.isNull())
        return false;
    pixmap = QPixmap::fromImage(image);
    return !pixmap.isNull();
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
