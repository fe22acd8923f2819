#pragma once

#include <QWidget>

// The one dialog of type T that a window keeps for the whole run: made on first use with the
// window as parent (so it dies with the window) and found again among the window's children
// afterwards, which lets the dialog carry its state from one use to the next. Null without a
// window.
template <typename T> T *dialogInstance(QWidget *window)
{
    if (!window)
        return nullptr;
    if (T *existing = window->findChild<T *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new T(window);
}
