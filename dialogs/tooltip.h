#pragma once

#include <QBasicTimer>
#include <QWidget>

class QLabel;

// A small frameless hint window that hides itself after a given time. One object is kept by
// its owner and reused: every showTip() replaces the text and restarts the time.
class Tooltip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int OffsetBelow = 15;

    explicit Tooltip(QWidget *parent = nullptr);

    // Shows text with its top-left corner 15 pixels below the global point (x, y), kept on the
    // screen, for the given milliseconds.
    void showTip(int x, int y, const QString &text, int milliseconds);

    QString text() const;

    // Where a tip of the given size goes for the point: 15 pixels below it, shifted back
    // inside the screen's available area when it would leave it.
    static QPoint tipPosition(const QPoint &point, const QSize &tipSize, const QRect &screenArea);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QBasicTimer m_timer;
};
