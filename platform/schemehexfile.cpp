/*
 * Carries a project's hexadecimal text between programs through a prefixed file in the temporary
 * folder when the text is too long for one argument. writeSchemeHexFile creates the file.
 * readSchemeHexArgument reads it back and removes it only when isDisposableSchemeHexFile confirms
 * it is such a file. decodeSchemeHex then turns the text into bytes.
 */
#include "platform/schemehexfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

QString schemeHexFilePrefix()
{
    return QStringLiteral("lumora-scheme-");
}

QString writeSchemeHexFile(const QByteArray &hexText)
{
    // QDir::tempPath() is empty when TMPDIR names no folder; the file would then be made in
    // the root folder, where the player never removes it.
    const QString temp = QDir::tempPath();
    if (temp.isEmpty())
        return QString();
    QTemporaryFile file(temp + QLatin1Char('/') + schemeHexFilePrefix() +
                        QStringLiteral("XXXXXX.hex"));
    // The file has to outlive this object so the receiving program can read it; removal is left to
    // the reader or to launchPlayer.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    const bool written = file.write(hexText) == hexText.size() && file.flush();
    const QString path = file.fileName();
    file.close();
    if (!written) {
        // A partly written file is removed rather than handed on.
        QFile::remove(path);
        return QString();
    }
    return path;
}

bool isDisposableSchemeHexFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.fileName().startsWith(schemeHexFilePrefix()) || !info.isFile())
        return false;
    // Canonical paths make links and other spellings of the temporary folder compare equal. A
    // folder that does not exist gives an empty path and is refused.
    const QString folder = info.absoluteDir().canonicalPath();
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    return !folder.isEmpty() && folder == temp;
}

bool readSchemeHexArgument(const QString &argument, QByteArray *hexText)
{
    if (!argument.startsWith(QLatin1Char('@'))) {
        *hexText = argument.toUtf8();
        return true;
    }
    const QString path = argument.mid(1);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    *hexText = file.readAll().trimmed();
    file.close();
    if (isDisposableSchemeHexFile(path))
        QFile::remove(path);
    return true;
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool decodeSchemeHex(const QByteArray &hexText, QByteArray *bytes)
{
    if (hexText.size() % 2)
        return false;
    QByteArray out(hexText.size() / 2, Qt::Uninitialized);
    for (int i = 0; i < out.size(); ++i) {
        const int hi = hexValue(hexText.at(2 * i));
        const int lo = hexValue(hexText.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            return false;
        // Two digits make one byte, the high one first: "4a" gives 4 * 16 + 10 = 74.
        out[i] = char(hi * 16 + lo);
    }
    *bytes = out;
    return true;
}
