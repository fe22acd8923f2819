#include "pages/customplaintextedit.h"

#include "pages/customplaintexteditproxystyle.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>

CustomPlainTextEdit::CustomPlainTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    m_style = new CustomPlainTextEditProxyStyle;
    // The widget does not own its style; the QObject parent makes the style go with it.
    m_style->setParent(this);
    setStyle(m_style);
    setCursorWidth(0);

    m_blinkTimer = new QTimer(this);
    connect(m_blinkTimer, &QTimer::timeout, this, &CustomPlainTextEdit::updateCursorRect);
    // A flash time of 0 or less is the system's "do not blink": a timer of 0 ms would toggle
    // the cursor on every pass of the event loop, so the cursor simply stays on.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (flashTime > 0) {
        m_blinkTimer->setInterval(flashTime / 2);
        m_blinkTimer->start();
    }
}

CustomPlainTextEdit::~CustomPlainTextEdit()
{
    // Back to the application's style before the children, the proxy among them, are deleted:
    // the base destructors must not reach a style that is already gone.
    setStyle(nullptr);
}

void CustomPlainTextEdit::setCursorColor(const QColor &color)
{
    m_cursorColor = color;
    viewport()->update(cursorRect());
}

QRect CustomPlainTextEdit::cursorLine() const
{
    const QRect r = cursorRect();
    const int x = (r.left() + r.right()) / 2;
    return QRect(QPoint(x, r.top() + 2), QPoint(x, r.bottom() - 2));
}

void CustomPlainTextEdit::updateCursorRect()
{
    m_cursorVisible = !m_cursorVisible;
    viewport()->update(cursorRect());
}

void CustomPlainTextEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!hasFocus() || !m_cursorVisible)
        return;
    QPainter painter(viewport());
    painter.fillRect(cursorLine(), m_cursorColor);
}
