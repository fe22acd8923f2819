/*
 * Builds the rotation-axis dialog: two checkable picture buttons, of which choose keeps exactly
 * one checked, and a create button. Clicks, the Left and Right arrow shortcuts and setRotationAxis
 * all go through choose, and the caller reads the answer with isRotateY. The Y choice is checked
 * from the start.
 */
#include "dialogs/animaeffect.h"

#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace {

const QSize FormSize(425, 278);

// Each choice is 140 × 138 pixels, with a 112-pixel icon above its text.
QToolButton *addChoice(QWidget *parent, const char *name, const QString &icon, const QString &text,
                       const QPoint &pos)
{
    auto *choice = new QToolButton(parent);
    choice->setObjectName(QLatin1String(name));
    choice->setIcon(QIcon(icon));
    choice->setText(text);
    // Checkable, so the checked rule of the style sheet marks the chosen axis.
    choice->setCheckable(true);
    choice->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    choice->setIconSize(QSize(112, 112));
    choice->setGeometry(QRect(pos, QSize(140, 138)));
    return choice;
}

} // namespace

AnimaEffect::AnimaEffect(QWidget *parent) : FramelessDialog(parent)
{
    setObjectName(QStringLiteral("AnimaEffect"));
    setWindowTitle(QStringLiteral("动画设置"));
    QWidget *body = createFrameWidgets(FormSize);
    m_rotateY = addChoice(body, "rotateYButton", QStringLiteral(":/res/dialog/rotate-1.png"),
                          QStringLiteral("绕Y轴旋转"), QPoint(45, 10));
    m_rotateX = addChoice(body, "rotateXButton", QStringLiteral(":/res/dialog/rotate-2.png"),
                          QStringLiteral("绕X轴旋转"), QPoint(225, 10));
    connect(m_rotateY, &QToolButton::clicked, this, &AnimaEffect::onRotateYButton);
    connect(m_rotateX, &QToolButton::clicked, this, &AnimaEffect::onRotateXButton);
    // Y stays chosen until setRotationAxis or the user picks otherwise.
    choose(true);

    auto *ok = new QPushButton(QStringLiteral("创建"), body);
    ok->setObjectName(QStringLiteral("okBtn"));
    ok->setFixedSize(72, 30);
    // move takes body coordinates, so subtracting the body's offset puts the button at 300, 190 in
    // the dialog's own coordinates.
    ok->move(QPoint(300, 190) - body->pos());

    // Shortcuts rather than key handlers: the focused OK button would take the arrow keys
    // for moving the focus. Return is already the OK button's own shortcut.
    const auto onKey = [this](Qt::Key key, void (AnimaEffect::*slot)()) {
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, slot);
    };
    onKey(Qt::Key_Left, &AnimaEffect::onRotateYButton);
    onKey(Qt::Key_Right, &AnimaEffect::onRotateXButton);
    // Key_Enter is the keypad key; Return is handled by the OK button.
    onKey(Qt::Key_Enter, &AnimaEffect::onOk);
    setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: 1px solid transparent;"
                       " border-radius: 6px; padding: 4px; }"
                       "QToolButton:hover { background-color: rgba(255, 255, 255, 20); }"
                       "QToolButton:checked { border: 1px solid #3d7eff;"
                       " background-color: rgba(61, 126, 255, 60); }"));
    // No cancel button is passed.
    setupFrame(QString(), ok);
}

void AnimaEffect::setRotationAxis(int axis)
{
    // Any value other than 1 selects X, so 0 and 2 give the same result.
    choose(axis == 1);
}

bool AnimaEffect::isRotateY() const
{
    return m_rotateY->isChecked();
}

void AnimaEffect::onRotateYButton()
{
    choose(true);
}

void AnimaEffect::onRotateXButton()
{
    choose(false);
}

void AnimaEffect::choose(bool rotateY)
{
    m_rotateY->setChecked(rotateY);
    m_rotateX->setChecked(!rotateY);
    update();
}
