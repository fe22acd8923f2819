/*
 * Canvas sizing arithmetic: the three fit functions subtract the margins, plus the title height
 * except for full screen, then share fitInto, while the scaling helpers map canvas coordinates
 * onto the page by the factor pageScale gives.
 */
#include "pages/canvasgeometry.h"

#include <cmath>

QSize effectiveCanvasSize(const QSize &canvas)
{
    if (canvas.width() > 0 && canvas.height() > 0)
        return canvas;
    return QSize(960, 540);
}

static double ratioOf(const QSize &canvas)
{
    if (canvas.width() > 0 && canvas.height() > 0)
        return double(canvas.width()) / double(canvas.height());
    return 16.0 / 9.0;
}

// Space below 1 pixel is taken as 1. Uncapped, or when the canvas is wider than the space, the
// full width is tried with height W / r, falling back to the full height when that is too tall.
// Capped, a canvas that fits in width is kept if its height fits too, else shrunk to the height.
// Example, capped: canvas 960 x 540 in 800 x 600 gives 800 x int(800 / 1.777...) = 800 x 450.
static QSize fitInto(int W, int H, const QSize &canvas, bool capAtCanvas)
{
    const QSize c = effectiveCanvasSize(canvas);
    const double r = ratioOf(canvas);
    W = qMax(W, 1);
    H = qMax(H, 1);
    if (!capAtCanvas || c.width() > W) {
        const int w = W;
        const int h = int(W / r);
        if (H >= h)
            return QSize(w, h);
        return QSize(int(r * H), H);
    }
    if (c.height() <= H)
        return c;
    return QSize(int(r * H), H);
}

QSize fitCanvasNormal(const QRect &area, const QMargins &m, int titleHeight, const QSize &canvas)
{
    return fitInto(area.width() - m.left() - m.right(),
                   area.height() - m.top() - m.bottom() - titleHeight, canvas, true);
}

QSize fitCanvasMaximized(const QRect &area, const QMargins &m, int titleHeight, const QSize &canvas)
{
    return fitInto(area.width() - m.left() - m.right(),
                   area.height() - m.top() - m.bottom() - titleHeight, canvas, false);
}

QSize fitCanvasFullScreen(const QRect &screen, const QMargins &m, const QSize &canvas)
{
    return fitInto(screen.width() - m.left() - m.right(), screen.height() - m.top() - m.bottom(),
                   canvas, false);
}

double pageScale(const QSize &pageSize, const QSize &canvas)
{
    if (canvas.width() <= 0 || canvas.height() <= 0)
        return 0.0;
    return double(pageSize.width()) / double(canvas.width());
}

static int convert(double v, ScaleRounding rounding)
{
    // Truncation goes toward zero, so a negative coordinate such as -2.7 becomes -2.
    return rounding == ScaleRounding::Up ? int(std::ceil(v)) : int(v);
}

QRect scaleCanvasRect(const QRect &rect, double s, ScaleRounding rounding)
{
    // Right minus x plus one is the rectangle's width, and the origin and the size are scaled
    // apart, so each is rounded on its own.
    return QRect(convert(s * rect.x(), rounding), convert(s * rect.y(), rounding),
                 convert(s * (rect.right() - rect.x() + 1), rounding),
                 convert(s * (rect.bottom() - rect.y() + 1), rounding));
}

QFont scaleCanvasFont(const QFont &font, double s)
{
    QFont scaled = font;
    // A font set in pixels has no point size (pointSizeF is -1), and a non-positive scale would
    // give no usable size, so both leave the font unchanged.
    if (font.pointSizeF() > 0 && s > 0)
        scaled.setPointSizeF(font.pointSizeF() * s);
    return scaled;
}

QRect fullScreenTarget(const QRect &screen)
{
    QRect target = screen;
    // Only the top edge moves and the bottom stays, so a 1920 x 1080 screen at y 0 becomes y -1
    // with height 1081.
    target.setTop(-1);
    return target;
}
