#pragma once

#include "dialogs/framelessdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace dialogrun {

// exec() with inside() called from within the dialog's own loop once its window is active (key
// input needs it); a watchdog cancels a run the test failed to end.
inline int run(FramelessDialog &dialog, const std::function<void()> &inside)
{
    QTimer::singleShot(0, &dialog, [&dialog, inside] {
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("dialog window did not become active");
        inside();
    });
    QTimer::singleShot(20000, &dialog, [&dialog] {
        if (dialog.isRunning())
            dialog.onCancel();
    });
    return dialog.exec();
}

// Clicks a radio button on its indicator: a press past the end of its text misses it.
inline void clickRadio(QAbstractButton *radio)
{
    QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(8, radio->height() / 2));
}

// Types text into widget key by key; characters without a key of their own (Chinese) arrive
// as key events carrying the text, as a keyboard without an input method sends them.
inline void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces a field's text the way a user does: click into it, select all, type.
inline void retype(QLineEdit *field, const QString &text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        type(field, text);
}

template <class T = QWidget> T *child(const QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// The ways a user leaves a dialog without an answer: its cancel button ("cancelBtn"), the
// title bar's close button, or Escape.
enum class Leave
{
    CancelButton,
    CloseButton,
    EscapeKey
};

// Leaves the running dialog the given way (from within run()'s inside()).
inline void leave(FramelessDialog &dialog, Leave how)
{
    switch (how) {
    case Leave::CancelButton:
        QTest::mouseClick(child(dialog, "cancelBtn"), Qt::LeftButton);
        break;
    case Leave::CloseButton:
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
        break;
    case Leave::EscapeKey:
        // Escape reaches only the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    }
}

// Rows of a data-driven test over every way of leaving.
inline void addLeaveRows()
{
    QTest::addColumn<Leave>("leave");
    QTest::newRow("cancel button") << Leave::CancelButton;
    QTest::newRow("close button") << Leave::CloseButton;
    QTest::newRow("escape") << Leave::EscapeKey;
}

// The object name of the widget with the keyboard focus, or empty.
inline QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

} // namespace dialogrun

Q_DECLARE_METATYPE(dialogrun::Leave)
