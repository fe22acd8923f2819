#include "show/projectdrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

bool isProjectFileName(const QString &fileName)
{
    return fileName.size() > 5 && fileName.endsWith(QLatin1String(".lmra"), Qt::CaseSensitive);
}

QString droppedProjectFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return QString();
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty())
        return QString();
    const QUrl &url = urls.first();
    // Only local files can be opened; a remote URL would reach the reader as a bogus path.
    if (!url.isLocalFile())
        return QString();
    const QString path = url.toLocalFile();
    // "file:x.lmra" names no folder; it would be opened relative to wherever the player runs.
    // A path starting with ':' is one of the program's own resources to Qt, never a file; the
    // system would cut a path at a NUL and open another file than the one named.
    if (!QFileInfo(path).isAbsolute() || path.startsWith(QLatin1Char(':')) ||
        path.contains(QChar(0)) ||
        !isProjectFileName(QFileInfo(path).fileName()))
        return QString();
    return path;
}
