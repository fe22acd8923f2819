/*
 * Reports a text cursor width of 0 so the platform cursor draws nothing; other metrics pass
 * through.
 */
#include "pages/customplaintexteditproxystyle.h"

int CustomPlainTextEditProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                               const QWidget *widget) const
{
    if (metric == QStyle::PM_TextCursorWidth)
        return 0;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
