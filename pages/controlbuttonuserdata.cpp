/*
 * Finds a button's page data as a direct child object; a null button, or one without it, gives
 * null.
 */
#include "pages/controlbuttonuserdata.h"

ControlButtonUserData *ControlButtonUserData::of(const QObject *button)
{
    return button
               ? button->findChild<ControlButtonUserData *>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}
