// What a drag carries: the URI list of a drop, checked for a local project file.
#include "show/projectdrop.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace {
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), bytes);
    const QString path = droppedProjectFile(&mime);
    if (path.isEmpty())
        return 0;
    // What is opened is an absolute local path of a ".lmra" file with a name before the
    // suffix, and nothing but a file URL can lead to it.
    check(path.startsWith(QLatin1Char('/')));
    check(path.endsWith(QLatin1String(".lmra")));
    check(!path.endsWith(QLatin1String("/.lmra")));
    check(!path.contains(QChar(0)));
    check(bytes.toLower().contains("file:"));
    // Dropping the same file again, as a file manager would send it (its path in clean form),
    // opens the same file.
    const QString clean = QDir::cleanPath(path);
    QMimeData again;
    again.setUrls({QUrl::fromLocalFile(clean)});
    check(QDir::cleanPath(droppedProjectFile(&again)) == clean);
    return 0;
}
