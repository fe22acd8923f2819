/*
 * Gives the widget's first direct RenderPageUserData child, or null for a null widget.
 */
#include "show/renderpageuserdata.h"

RenderPageUserData *RenderPageUserData::of(const QObject *widget)
{
    return widget ? widget->findChild<RenderPageUserData *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}
