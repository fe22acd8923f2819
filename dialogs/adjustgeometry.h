#pragma once

#include "dialogs/framelessdialog.h"

#include <QRect>

class QLineEdit;

// Position and size of a page's picture or video ("设置大小"), in canvas pixels. Made on the
// caller's stack for one question.
class AdjustGeometry : public FramelessDialog
{
    Q_OBJECT
public:
    explicit AdjustGeometry(QWidget *parent = nullptr);

    void setComponentGeometry(const QRect &geometry);
    QRect componentGeometry() const;

public slots:
    // Refuses a geometry without width or height, with the focus on the empty side.
    void onOk() override;

private:
    QLineEdit *m_left = nullptr;
    QLineEdit *m_top = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
};
