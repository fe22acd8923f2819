/*
 * Checks page-kind numbers against the three known kinds and maps each known kind to its
 * user-visible name.
 */
#include "scheme/schemekinds.h"

bool RenderPageKind::isValid(int kind)
{
    return kind == Model || kind == ImageText || kind == Video;
}

QString RenderPageKind::displayName(int kind)
{
    switch (kind) {
    case Model:
        return QStringLiteral("三维展示");
    case ImageText:
        return QStringLiteral("图文展示");
    case Video:
        return QStringLiteral("视频展示");
    // Any other number, negative or too large, gets an empty name.
    default:
        return QString();
    }
}
