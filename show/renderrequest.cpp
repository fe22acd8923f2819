/*
 * Parses the --size value and turns a requested size and a canvas into the frame a page is built
 * and centred in: parse fills a RenderSize, and renderFrameFor combines it with the effective
 * canvas size.
 */
#include "show/renderrequest.h"

#include "pages/canvasgeometry.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool validSide(int side)
{
    return side >= 1 && side <= RenderSize::MaxSide;
}

// The canvas scaled to fit inside room, keeping its proportion; never below one pixel.
QSize fitInside(const QSize &canvas, const QSize &room)
{
    // Example: canvas 1920x1080 in room 800x800 scales by min(0.4167, 0.7407), giving 800x450;
    // qBound keeps rounding inside room.
    const double scale =
        qMin(double(room.width()) / canvas.width(), double(room.height()) / canvas.height());
    const int w = qBound(1, int(std::lround(canvas.width() * scale)), room.width());
    const int h = qBound(1, int(std::lround(canvas.height() * scale)), room.height());
    return QSize(w, h);
}

} // namespace

bool RenderSize::parse(const QString &text, RenderSize *size)
{
    // At most five digits per side, so toInt cannot overflow; "99999" matches but fails validSide,
    // as does "0".
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})(?:[xX](\\d{1,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const int width = match.captured(1).toInt();
    const bool square = match.captured(2).isEmpty();
    const int height = square ? width : match.captured(2).toInt();
    if (!validSide(width) || !validSide(height))
        return false;
    size->kind = square ? Kind::Fit : Kind::Exact;
    size->size = QSize(width, height);
    return true;
}

RenderFrame renderFrameFor(const RenderSize &size, const QSize &canvas)
{
    const QSize effective = effectiveCanvasSize(canvas);
    RenderFrame frame;
    switch (size.kind) {
    case RenderSize::Kind::Canvas:
        // A canvas too large to draw at its own size is drawn as large as a side may be.
        frame.page = fitInside(
            effective, effective.boundedTo(QSize(RenderSize::MaxSide, RenderSize::MaxSide)));
        frame.picture = frame.page;
        break;
    case RenderSize::Kind::Exact:
        // Example: Exact 800x800 with a 1920x1080 canvas builds the page at 800x450 in an 800x800
        // picture, offset (0, 175).
        frame.page = fitInside(effective, size.size);
        frame.picture = size.size;
        break;
    case RenderSize::Kind::Fit:
        frame.page = fitInside(effective, size.size);
        frame.picture = frame.page;
        break;
    }
    return frame;
}
