#include "show/blankscreen.h"

#include <QEvent>
#include <QPainter>

BlankScreen::BlankScreen(QWidget *covered) : QWidget(covered->parentWidget()), m_covered(covered)
{
    setObjectName(QStringLiteral("blankScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_covered->installEventFilter(this);
    parentWidget()->installEventFilter(this);
}

void BlankScreen::followCovered()
{
    const QWidget *area = parentWidget();
    setGeometry(0, m_covered->y(), area->width(), area->height() - m_covered->y());
}

void BlankScreen::setBlank(bool blank)
{
    if (blank == m_blank)
        return;
    m_blank = blank;
    if (blank) {
        // The video draws into a native window of its own, which only a native window
        // stacked above it can cover. Qt happens to make siblings of native widgets native
        // too; the cover does not rely on that. Made native on first use so a show that
        // never blanks keeps its widgets as they are.
        setAttribute(Qt::WA_NativeWindow);
        followCovered();
        show();
        raise();
    } else {
        hide();
    }
    emit blankChanged(blank);
}

bool BlankScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        followCovered();
    return QWidget::eventFilter(watched, event);
}

void BlankScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}
