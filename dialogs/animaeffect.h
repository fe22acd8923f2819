#pragma once

#include "dialogs/framelessdialog.h"

class QToolButton;

// The automatic rotation axis of a 3D page's model ("动画设置"): about the Y or the X axis.
// Made on the caller's stack for one question; it has no cancel button, the close button
// (or Escape) cancels.
class AnimaEffect : public FramelessDialog
{
    Q_OBJECT
public:
    explicit AnimaEffect(QWidget *parent = nullptr);

    // 1 selects the Y axis, any other value the X axis (the document's rotation axis).
    void setRotationAxis(int axis);
    bool isRotateY() const;

private slots:
    void onRotateYButton();
    void onRotateXButton();

private:
    void choose(bool rotateY);

    QToolButton *m_rotateY = nullptr;
    QToolButton *m_rotateX = nullptr;
};
