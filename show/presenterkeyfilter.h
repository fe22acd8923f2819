#pragma once

#include "show/presenterkeys.h"

#include <QObject>

class QWidget;

// Catches the presenter keys pressed anywhere in one window before the focused widget sees
// them: a focused control button would otherwise spend the arrows on moving the focus, and a
// model view would swallow them. A focused widget that needs a key for itself keeps it, and so
// does every other window (dialogs, a video played full screen on its own).
class PresenterKeyFilter : public QObject
{
    Q_OBJECT
public:
    // Watches the whole application for key presses meant for window; lives as long as window.
    explicit PresenterKeyFilter(QWidget *window);

signals:
    void commandPressed(PresenterCommand command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
