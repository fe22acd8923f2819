#pragma once

#include "pages/pageobjects.h"

#include <QObject>
#include <QString>

// The components that can be selected, moved and resized on a design page. A plain enum with
// fixed values: the numbers travel through the window's event handling as they are.
enum DesignComponentType
{
    DesignText = 0,
    DesignControlButton = 1,
    DesignPicture = 2,
    DesignVideo = 3
};

// The object name that marks a component of that kind.
inline QString objectNameOf(DesignComponentType type)
{
    switch (type) {
    case DesignText:
        return QLatin1String(PageObjects::DesignText);
    case DesignControlButton:
        return QLatin1String(PageObjects::DesignButton);
    case DesignPicture:
        return QLatin1String(PageObjects::DesignMedia);
    case DesignVideo:
        return QLatin1String(PageObjects::DesignVideo);
    }
    return QString();
}

// The kind of a component told by its object name, or -1 for anything else (the dubbing
// button, a text box's viewport, the page itself, null).
inline int designComponentTypeOf(const QObject *object)
{
    if (!object)
        return -1;
    const QString name = object->objectName();
    for (const DesignComponentType type :
         {DesignText, DesignControlButton, DesignPicture, DesignVideo}) {
        if (name == objectNameOf(type))
            return type;
    }
    return -1;
}
