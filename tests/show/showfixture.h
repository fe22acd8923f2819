#pragma once

#include "dialogs/custommessagebox.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>

// Answers every message box that opens while it lives (they run their own modal loops) and
// keeps their texts, so a test can check what the user was told.
class MessageCatcher : public QObject
{
public:
    MessageCatcher()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget *w : windows) {
                auto *box = qobject_cast<CustomMessageBox *>(w);
                if (!box || !box->isVisible() || !box->isRunning())
                    continue;
                auto *label = box->findChild<QLabel *>(QStringLiteral("message"));
                texts.append(label ? label->text() : QString());
                box->onYes();
            }
        });
        m_timer.start();
    }
    QStringList texts;

private:
    QTimer m_timer;
};
