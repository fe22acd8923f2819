/*
 * Draws all item text of the wrapped style shifted right by m_textOffset pixels and leaves every
 * other drawing to the base style.
 */
#include "creator/toolbuttonproxystyle.h"

ToolButtonProxyStyle::ToolButtonProxyStyle(int textOffset) : m_textOffset(textOffset) {}

void ToolButtonProxyStyle::drawItemText(QPainter *painter, const QRect &rect, int flags,
                                        const QPalette &palette, bool enabled, const QString &text,
                                        QPalette::ColorRole textRole) const
{
    // Only the rectangle moves and keeps its size: with the default of 10, a rectangle from x 0 to
    // 80 becomes one from 10 to 90.
    QProxyStyle::drawItemText(painter, rect.translated(m_textOffset, 0), flags, palette, enabled,
                              text, textRole);
}
