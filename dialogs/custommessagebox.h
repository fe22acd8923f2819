#pragma once

#include "dialogs/framelessdialog.h"

class QHBoxLayout;

// The one way both programs tell the user something: a modal box with an icon, a text and up
// to three buttons. Create it with the calling window as parent (null before a window exists),
// call showMessage() once and destroy it.
class CustomMessageBox : public FramelessDialog
{
    Q_OBJECT
public:
    // Icon kinds; any other value shows the information picture.
    enum IconKind
    {
        Information = 1,
        Warning = 2,
        Critical = 3,
        Question = 4
    };

    explicit CustomMessageBox(QWidget *parent = nullptr);

    // buttons is an or of QMessageBox::StandardButton values (Yes, No, Cancel, Ok are used).
    // Returns the answer: QMessageBox::Yes for the first button (also when it reads "确定"),
    // QMessageBox::No, or QMessageBox::Cancel for the cancel button, the close button and Escape.
    int showMessage(const QString &title, const QString &text, int iconKind, int buttons);

    // The picture shown for an icon kind.
    static QString iconPath(int iconKind);

public slots:
    void onYes();
    void onNo();
    void onCancel() override;
    void onOk() override;

protected:
    int cancelResult() const override;

private:
    void arrangeButtons(int buttons);
    void fitMessage();

    QWidget *m_body = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_buttonsParent = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    QPushButton *m_yesBtn = nullptr;
    QPushButton *m_noBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
};
