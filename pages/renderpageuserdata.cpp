#include "pages/renderpageuserdata.h"

QPushButton *RenderPageUserData::buttonTo(const RenderPage *target) const
{
    for (const Button &entry : buttons)
        if (entry.target == target)
            return entry.button;
    return nullptr;
}

RenderPageUserData *RenderPageUserData::of(const QObject *widget)
{
    return widget ? widget->findChild<RenderPageUserData *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}
