#pragma once

#include "dialogs/framelessdialog.h"

class QButtonGroup;
class QLineEdit;

// Name and kind of a new function page ("添加功能"). Made on the caller's stack for one
// question; exec() runs it with the focus in the name field.
class CreateRenderPage : public FramelessDialog
{
    Q_OBJECT
public:
    explicit CreateRenderPage(QWidget *parent = nullptr);

    QString pageName() const;
    // The page kind of the chosen type: 1 for "图文", 2 for "视频".
    int pageType() const;

public slots:
    // Stays open, with the focus in the name field, while the name is empty.
    void onOk() override;

private:
    QLineEdit *m_nameEdit = nullptr;
    QButtonGroup *m_typeGroup = nullptr;
};
