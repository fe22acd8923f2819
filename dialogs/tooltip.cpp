#include "dialogs/tooltip.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimerEvent>

Tooltip::Tooltip(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // A hint must not take the keyboard from the window that shows it: the designer moves the
    // selected component with the arrow keys right after showing its position.
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);

    setStyleSheet(QStringLiteral(
        "QWidget {background-color: #a0ffffff;border: 1px solid #a0e0e0e0;border-radius:2px;"
        "padding:0px 5px 0px 5px;min-width:50px;min-height:20px;}"));
}

QString Tooltip::text() const
{
    return m_label->text();
}

QPoint Tooltip::tipPosition(const QPoint &point, const QSize &tipSize, const QRect &screenArea)
{
    QPoint pos(point.x(), point.y() + OffsetBelow);
    if (!screenArea.isValid())
        return pos;
    if (pos.x() + tipSize.width() > screenArea.right() + 1)
        pos.setX(screenArea.right() + 1 - tipSize.width());
    if (pos.y() + tipSize.height() > screenArea.bottom() + 1)
        pos.setY(screenArea.bottom() + 1 - tipSize.height());
    pos.setX(qMax(pos.x(), screenArea.left()));
    pos.setY(qMax(pos.y(), screenArea.top()));
    return pos;
}

void Tooltip::showTip(int x, int y, const QString &text, int milliseconds)
{
    m_timer.stop();
    m_label->setText(text);
    // The window keeps its largest size otherwise; a short text after a long one would sit in
    // an oversized box.
    adjustSize();
    const QPoint point(x, y);
    QScreen *screen = QGuiApplication::screenAt(point);
    move(tipPosition(point, size(), screen ? screen->availableGeometry() : QRect()));
    show();
    raise();
    m_timer.start(qMax(0, milliseconds), this);
}

void Tooltip::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId()) {
        m_timer.stop();
        hide();
        return;
    }
    QWidget::timerEvent(event);
}
