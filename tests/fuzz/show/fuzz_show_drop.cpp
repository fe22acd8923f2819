// What a drag carries: the URI list of a drop, checked for a local project file.
#include "show/projectdrop.h"

#include <QMimeData>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), bytes);
    const QString path = droppedProjectFile(&mime);
    if (!path.isEmpty() && !isProjectFileName(path.section(QLatin1Char('/'), -1)))
        __builtin_trap();
    isProjectFileName(QString::fromUtf8(bytes));
    return 0;
}
