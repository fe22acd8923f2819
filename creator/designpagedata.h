#pragma once

#include "pages/renderpageuserdata.h"

// What the designer remembers about a page beside what both programs do: the navigation
// group last used with it and whether its tab shows the unsaved mark.
class DesignPageData : public RenderPageUserData
{
    Q_OBJECT
public:
    using RenderPageUserData::RenderPageUserData;

    int group = 0;
    bool modified = false;

    static DesignPageData *of(const QObject *designPage)
    {
        return qobject_cast<DesignPageData *>(RenderPageUserData::of(designPage));
    }
};
