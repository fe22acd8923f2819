#pragma once

// Answering the designer's dialogs, file choosers, message boxes and menus from inside their
// own event loops, as a user would.

#include "dialogs/framelessdialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace modalanswer {

// Owns the answers still waiting, so that a test can drop those its dialogs never needed.
inline QObject &pending()
{
    static QObject owner;
    return owner;
}

// Drops every answer still waiting (call it when a test ends: a waiting answer may point at
// the ended test's variables).
inline void cancelPending()
{
    qDeleteAll(pending().children());
}

// Runs act on the next modal dialog or popup menu of that class that opens.
inline void onNext(const char *className, const std::function<void(QWidget *)> &act)
{
    auto *timer = new QTimer(&pending());
    timer->setInterval(20);
    const QDeadlineTimer deadline(20000);
    QObject::connect(timer, &QTimer::timeout, [timer, act, deadline, className] {
        QWidget *w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (w && w->isVisible() && w->inherits(className)) {
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            qWarning("no %s opened", className);
        }
    });
    timer->start();
}

// Types path into the next file dialog's name field and accepts it.
inline void chooseFile(const QString &path)
{
    onNext("QFileDialog", [path](QWidget *w) {
        auto *dialog = static_cast<QFileDialog *>(w);
        // Typed, as a user does: a selection made before the dialog has read its folder is lost.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        else
            dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
        if (dialog->isVisible()) {
            qWarning("the file dialog did not take %s", qPrintable(path));
            dialog->reject();
        }
    });
}

inline void cancelFile()
{
    onNext("QFileDialog", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
}

// Presses the next framed dialog's OK button ("okBtn") after prepare has filled it in.
inline void acceptDialog(const std::function<void(QWidget *)> &prepare = {})
{
    onNext("FramelessDialog", [prepare](QWidget *w) {
        if (prepare)
            prepare(w);
        if (auto *ok = w->findChild<QPushButton *>(QStringLiteral("okBtn")))
            ok->click();
        else
            qWarning("dialog %s has no OK button", qPrintable(w->objectName()));
    });
}

inline void rejectDialog()
{
    onNext("FramelessDialog", [](QWidget *w) { static_cast<FramelessDialog *>(w)->onCancel(); });
}

// The texts a message box shows, joined by "|".
inline QString messageText(const QWidget *box)
{
    QStringList texts;
    for (const QLabel *label : box->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('|'));
}

// Remembers the next message box's texts and presses its button labelled button ("确定", "是",
// "否", "取消"), or closes it with its close button when button is empty.
inline void answerMessage(QString *text, const QString &button = QStringLiteral("确定"))
{
    onNext("CustomMessageBox", [text, button](QWidget *w) {
        if (text)
            *text = messageText(w);
        if (button.isEmpty()) {
            if (auto *close = w->findChild<QPushButton *>(QStringLiteral("dialog-close-button")))
                close->click();
            else
                static_cast<FramelessDialog *>(w)->onCancel();
            return;
        }
        // The first button reads "确定" alone and "是" beside "否"; both are the same answer.
        const bool yes = button == QStringLiteral("确定") || button == QStringLiteral("是");
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == button || (yes && (b->text() == QStringLiteral("确定") ||
                                                b->text() == QStringLiteral("是")))) {
                b->click();
                return;
            }
        qWarning("message box has no button %s: %s", qPrintable(button),
                 qPrintable(messageText(w)));
        static_cast<FramelessDialog *>(w)->onCancel();
    });
}

inline void triggerMenuEntry(const QString &entry)
{
    onNext("QMenu", [entry](QWidget *w) {
        auto *menu = static_cast<QMenu *>(w);
        for (QAction *action : menu->actions())
            if (action->text() == entry) {
                menu->close();
                action->trigger();
                return;
            }
        qWarning("no menu entry %s", qPrintable(entry));
        menu->close();
    });
}

} // namespace modalanswer
