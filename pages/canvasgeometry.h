#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>

// Fitting the canvas into the window or the screen, and scaling canvas pixels to the page.
// Conversions to int truncate unless rounding up is asked for.

// The canvas to fit: the project's when both sides are positive, else 960 x 540.
QSize effectiveCanvasSize(const QSize &canvas);

// In a window: never larger than the canvas, keeping its proportion.
QSize fitCanvasNormal(const QRect &availableArea, const QMargins &margins, int titleHeight,
                      const QSize &canvas);

// In a maximised window: as in a window, but the canvas may be enlarged.
QSize fitCanvasMaximized(const QRect &availableArea, const QMargins &margins, int titleHeight,
                         const QSize &canvas);

// Full screen: the whole screen less the margins, keeping the proportion (may enlarge).
QSize fitCanvasFullScreen(const QRect &screenGeometry, const QMargins &margins,
                          const QSize &canvas);

enum class ScaleRounding
{
    Truncate,
    Up
};

// Page width / canvas width, or 0 without a valid canvas.
double pageScale(const QSize &pageSize, const QSize &canvas);

// A canvas rectangle at scale s: position and size each scaled and converted.
QRect scaleCanvasRect(const QRect &rect, double scale, ScaleRounding rounding);

// The font at scale s (point size scaled; fonts without a point size are left alone).
QFont scaleCanvasFont(const QFont &font, double scale);

// The rectangle where full screen puts the window: the screen, one pixel taller at the top.
QRect fullScreenTarget(const QRect &screenGeometry);
