#pragma once

#include <QObject>
#include <QString>

// Object names that both programs give the widgets of a page and find them by again.
namespace PageObjects {
constexpr char DesignPage[] = "designPage";
constexpr char DesignCanvas[] = "designCanvas";
constexpr char DesignText[] = "designText";
constexpr char DesignTextViewport[] = "designTextViewport";
constexpr char DesignButton[] = "designButton";
constexpr char DesignDubbingButton[] = "designDubbingButton";
constexpr char DesignMedia[] = "designMedia";
constexpr char DesignVideo[] = "designVideo";
constexpr char AppearPlayer[] = "appearPlayer";
constexpr char Copyright[] = "copyright";
constexpr char Selection[] = "selection";
constexpr char RubberBand[] = "rubberBand";
} // namespace PageObjects

// The direct child of parent with that object name and type, or null. Pages nest widgets
// of the same names (a text box's viewport, a model view's own children), so only direct
// children count.
template <class T = QWidget> T *findDirectChild(const QObject *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QLatin1String(name), Qt::FindDirectChildrenOnly)
                  : nullptr;
}
