#pragma once

#include "dialogs/framelessdialog.h"

#include <QSize>

class QButtonGroup;
class QLineEdit;

// Name, size and picture of a page's control button ("控制按钮设置"). Made on the caller's
// stack for one question.
class ControlButton : public FramelessDialog
{
    Q_OBJECT
public:
    explicit ControlButton(QWidget *parent = nullptr);

    void setButtonName(const QString &name);
    void setButtonSize(int width, int height);
    // Selects the picture with that number (1 to 12); any other number changes nothing.
    void selectPicture(int pictureNumber);

    QString buttonName() const;
    // The typed size, at least 50 by 25 (and at most the largest canvas side).
    QSize buttonSize() const;
    int pictureNumber() const;
    QString picturePath() const;

public slots:
    // Stays open, with the focus in the name field, while the name is empty.
    void onOk() override;

private:
    void buildPictureChoices();

    QLineEdit *m_nameEdit = nullptr;
    QLineEdit *m_widthEdit = nullptr;
    QLineEdit *m_heightEdit = nullptr;
    QButtonGroup *m_pictureGroup = nullptr;
};
