#include "show/presenterkeyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

PresenterKeyFilter::PresenterKeyFilter(QWidget *window) : QObject(window), m_window(window)
{
    // A key press goes to the focused widget first, so only the application sees it in time.
    qApp->installEventFilter(this);
}

bool PresenterKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const PresenterCommand command =
        presenterCommand(key->key(), key->modifiers(), key->isAutoRepeat());
    if (command == PresenterCommand::None || focusKeepsKey(QApplication::focusWidget(), key->key()))
        return false;
    emit commandPressed(command);
    return true;
}
