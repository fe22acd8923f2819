/*
 * Fills and queries the record a built page carries on its "designPage" widget: describe() stamps
 * the page's identity and revisions, buttonTo() looks up a button by its target, and of() fetches
 * the record.
 */
#include "pages/renderpageuserdata.h"

#include "scheme/renderpage.h"
#include "scheme/schemecanvas.h"

void RenderPageUserData::describe(RenderPage *built, const SchemeCanvas &canvas)
{
    pageId = built->id;
    kind = built->kind;
    page = built;
    canvasRevision = canvas.revision;
    pageRevision = built->revision;
}

QPushButton *RenderPageUserData::buttonTo(const RenderPage *target) const
{
    for (const Button &entry : buttons)
        if (entry.target == target)
            return entry.button;
    return nullptr;
}

RenderPageUserData *RenderPageUserData::of(const QObject *widget)
{
    // Only direct children are searched, so a record attached to a nested widget is never
    // returned.
    return widget ? widget->findChild<RenderPageUserData *>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}
