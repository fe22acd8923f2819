#pragma once

#include <QColor>
#include <QPlainTextEdit>

class CustomPlainTextEditProxyStyle;
class QTimer;

// The edit of every text box on a design page. The platform's text cursor is hidden (its
// width is 0 in the style and in the edit) and a cursor of the edit's own blinks in the
// text colour, so that it stays visible on any page background.
class CustomPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CustomPlainTextEdit(QWidget *parent = nullptr);
    ~CustomPlainTextEdit() override;

    void setCursorColor(const QColor &color);
    QColor cursorColor() const { return m_cursorColor; }
    bool isCursorVisible() const { return m_cursorVisible; }

public slots:
    // One blink: toggles the cursor and repaints where it is.
    void updateCursorRect();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The line the cursor is drawn as, in viewport coordinates.
    QRect cursorLine() const;

    CustomPlainTextEditProxyStyle *m_style = nullptr;
    QTimer *m_blinkTimer = nullptr;
    bool m_cursorVisible = true;
    QColor m_cursorColor{0, 0, 0, 255};
};
