#pragma once

#include <QProxyStyle>

// The application style with the text of tool buttons moved right by an offset, so that text
// under an icon lines up with the pictures the buttons are drawn on.
class ToolButtonProxyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit ToolButtonProxyStyle(int textOffset = 10);

    int textOffset() const { return m_textOffset; }

    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                      bool enabled, const QString &text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;

private:
    int m_textOffset;
};
