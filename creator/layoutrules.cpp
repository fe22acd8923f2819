#include "creator/layoutrules.h"

#include <QRandomGenerator>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace layoutrules {

namespace {

bool hasReference(const QVector<LayoutItem> &items, int reference, int needed)
{
    return items.size() >= needed && reference >= 0 && reference < items.size();
}

// Applies place to every item but the reference; whether any geometry changed.
template <class Place> bool placeOthers(QVector<LayoutItem> &items, int reference, Place place)
{
    bool changed = false;
    for (int i = 0; i < items.size(); ++i) {
        if (i == reference)
            continue;
        const QRect before = items[i].geometry;
        place(items[i]);
        changed = changed || items[i].geometry != before;
    }
    return changed;
}

// One direction of the same-spacing command: "along" is the axis the items are spaced on,
// "across" the one on which they must overlap the reference.
struct Axis
{
    int (*start)(const QRect &);
    int (*end)(const QRect &);
    int (*length)(const QRect &);
    void (*moveTo)(QRect &, int);
    int (*acrossStart)(const QRect &);
    int (*acrossEnd)(const QRect &);
    int pageLength;
};

Axis horizontal(QSize page)
{
    return {[](const QRect &r) { return r.left(); },
            [](const QRect &r) { return r.right(); },
            [](const QRect &r) { return r.width(); },
            [](QRect &r, int v) { r.moveLeft(v); },
            [](const QRect &r) { return r.top(); },
            [](const QRect &r) { return r.bottom(); },
            page.width()};
}

Axis vertical(QSize page)
{
    return {[](const QRect &r) { return r.top(); },
            [](const QRect &r) { return r.bottom(); },
            [](const QRect &r) { return r.height(); },
            [](QRect &r, int v) { r.moveTop(v); },
            [](const QRect &r) { return r.left(); },
            [](const QRect &r) { return r.right(); },
            page.height()};
}

// Spaces the reference's line of same-kind items evenly at the gap next to the reference;
// whether the line had the three entries that spacing needs.
bool spaceLine(QVector<LayoutItem> &items, int reference, const Axis &axis)
{
    const QRect ref = items[reference].geometry;
    QVector<int> line{reference};
    for (int i = 0; i < items.size(); ++i) {
        const QRect g = items[i].geometry;
        if (i == reference || items[i].kind != items[reference].kind ||
            axis.acrossEnd(g) < axis.acrossStart(ref) || axis.acrossStart(g) > axis.acrossEnd(ref))
            continue;
        // Ties go after the entries already there, so the reference leads its equals.
        const auto at = std::find_if(line.begin(), line.end(), [&](int entry) {
            return axis.start(items[entry].geometry) > axis.start(g);
        });
        line.insert(at, i);
    }
    if (line.size() < 3)
        return false;

    auto geometry = [&](int entry) -> QRect & { return items[line[entry]].geometry; };
    const int r = line.indexOf(reference);
    // Edges are inclusive, so the gap is the visible gap plus one.
    const int gap = r + 1 < line.size() ? axis.start(geometry(r + 1)) - axis.end(ref)
                                        : axis.start(ref) - axis.end(geometry(r - 1));
    for (int i = r + 1; i < line.size(); ++i) {
        QRect &g = geometry(i);
        axis.moveTo(g, std::min(axis.end(geometry(i - 1)) + gap, axis.pageLength - axis.length(g)));
    }
    for (int i = r - 1; i >= 0; --i) {
        QRect &g = geometry(i);
        axis.moveTo(g, std::max(axis.start(geometry(i + 1)) - gap - axis.length(g) + 1, 0));
    }
    return true;
}

bool spaceEvenly(QVector<LayoutItem> &items, int reference, QSize page)
{
    if (!hasReference(items, reference, 3))
        return false;
    // Both passes always run: the vertical one sees where the horizontal one put the items.
    const bool row = spaceLine(items, reference, horizontal(page));
    const bool column = spaceLine(items, reference, vertical(page));
    return row || column;
}

bool centre(QVector<LayoutItem> &items, QSize page, Qt::Orientation orientation)
{
    for (LayoutItem &item : items) {
        QRect &g = item.geometry;
        if (orientation == Qt::Horizontal)
            g.moveLeft((page.width() - g.width()) / 2);
        else
            g.moveTop((page.height() - g.height()) / 2);
    }
    return !items.isEmpty();
}

// No widget is larger than this, and it keeps every conversion below inside int.
int toWidgetRange(double value)
{
    return int(std::clamp(value, double(-QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX)));
}

int toWidgetRange(qint64 value)
{
    return int(std::clamp<qint64>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

// value x to / from without floating point, rounded down or up.
int scaleExactly(int value, int to, int from, bool roundDown)
{
    const qint64 product = qint64(value) * to;
    qint64 quotient = product / from;
    if (product % from != 0) {
        if (roundDown && product < 0)
            --quotient;
        else if (!roundDown && product > 0)
            ++quotient;
    }
    return toWidgetRange(quotient);
}

bool isOneOf(HandlePlace place, std::initializer_list<HandlePlace> places)
{
    return std::find(places.begin(), places.end(), place) != places.end();
}

// A pointer within two handle sizes of the far side would fold the component over.
bool tooCloseToFarSide(HandlePlace place, int mx, int my, QSize page)
{
    constexpr int Margin = 14;
    using P = HandlePlace;
    return (isOneOf(place, {P::TopLeft, P::BottomLeft, P::Left}) && mx > page.width() - Margin) ||
           (isOneOf(place, {P::TopLeft, P::Top}) && my > page.height() - Margin) ||
           (isOneOf(place, {P::TopRight, P::Right, P::BottomRight}) && mx < Margin) ||
           (isOneOf(place, {P::BottomRight, P::Bottom, P::BottomLeft}) && my < Margin);
}

// The size for a pointer dx, dy from the press, before any limit: counted from the size at
// press, so that a drag does not add up its own moves.
QSize draggedSize(const HandleDrag &drag, const QRect &current, int dx, int dy)
{
    const int w0 = drag.atPress.width();
    const int h0 = drag.atPress.height();
    // A component attached with no height has no proportion to keep: its height then stays.
    const bool keepsRatio = std::isfinite(drag.aspectRatio) && drag.aspectRatio > 0;
    auto heightFor = [&](int width) {
        return keepsRatio ? toWidgetRange(std::floor(width / drag.aspectRatio + 0.5)) : h0;
    };
    using P = HandlePlace;
    switch (drag.place) {
    case P::TopLeft:
    case P::BottomLeft:
        return {w0 - dx, heightFor(w0 - dx)};
    case P::TopRight:
    case P::BottomRight:
        return {w0 + dx, heightFor(w0 + dx)};
    case P::Top:
        return {current.width(), h0 - dy};
    case P::Bottom:
        return {current.width(), h0 + dy};
    case P::Right:
        return {w0 + dx, current.height()};
    case P::Left:
        return {w0 - dx, current.height()};
    }
    return current.size();
}

} // namespace

bool align(Alignment alignment, QVector<LayoutItem> &items, int reference, QSize page)
{
    switch (alignment) {
    case Alignment::HorizontalCenter:
        return centre(items, page, Qt::Horizontal);
    case Alignment::VerticalCenter:
        return centre(items, page, Qt::Vertical);
    case Alignment::SameSpacing:
        return spaceEvenly(items, reference, page);
    default:
        break;
    }
    if (!hasReference(items, reference, 2))
        return false;
    const LayoutItem ref = items[reference];
    switch (alignment) {
    case Alignment::Left:
        return placeOthers(items, reference,
                           [&](LayoutItem &item) { item.geometry.moveLeft(ref.geometry.left()); });
    case Alignment::Right:
        return placeOthers(items, reference, [&](LayoutItem &item) {
            item.geometry.moveLeft(ref.geometry.right() - item.geometry.width() + 1);
        });
    case Alignment::Top:
        return placeOthers(items, reference,
                           [&](LayoutItem &item) { item.geometry.moveTop(ref.geometry.top()); });
    case Alignment::Bottom:
        return placeOthers(items, reference, [&](LayoutItem &item) {
            item.geometry.moveTop(ref.geometry.bottom() - item.geometry.height() + 1);
        });
    case Alignment::SameSize:
        return placeOthers(items, reference, [&](LayoutItem &item) {
            if (item.kind == ref.kind)
                item.geometry.setSize(ref.geometry.size());
        });
    default:
        return false;
    }
}

QPoint handleTopLeft(HandlePlace place, const QRect &target)
{
    const int x = target.x();
    const int y = target.y();
    const int w = target.width();
    const int h = target.height();
    const int right = x + w - 1;
    const int bottom = y + h - 1;
    const int cx = (right - x + 1) / 2 + x - 3;
    const int cy = h / 2 + y - 3;
    // The bottom and left-middle handles sit a pixel higher than symmetry would put them;
    // kept so that the frame looks as it always has.
    switch (place) {
    case HandlePlace::TopLeft:
        return {x - 3, y - 3};
    case HandlePlace::Top:
        return {cx, y - 3};
    case HandlePlace::TopRight:
        return {right - 3, y - 3};
    case HandlePlace::Right:
        return {right - 3, cy};
    case HandlePlace::BottomRight:
        return {right - 3, y + h - 3};
    case HandlePlace::Bottom:
        return {cx, y + h - 4};
    case HandlePlace::BottomLeft:
        return {x - 3, y + h - 4};
    case HandlePlace::Left:
        return {x - 3, y + (bottom - y + 1) / 2 - 4};
    }
    return {x - 3, y - 3};
}

std::optional<QRect> handleDrag(const HandleDrag &drag, const QRect &current, QPoint pointer)
{
    const int mx = std::clamp(pointer.x(), 0, std::max(0, drag.page.width() - 1));
    const int my = std::clamp(pointer.y(), 0, std::max(0, drag.page.height() - 1));
    if (tooCloseToFarSide(drag.place, mx, my, drag.page))
        return std::nullopt;
    const QSize size = draggedSize(drag, current, mx - drag.press.x(), my - drag.press.y());
    const int w = size.width();
    const int h = size.height();

    using P = HandlePlace;
    if (isOneOf(drag.place, {P::Right, P::BottomRight, P::Bottom})) {
        const QSize floor = drag.minimum.expandedTo(QSize(16, 16));
        return QRect(current.topLeft(), size.expandedTo(floor).boundedTo(drag.maximum));
    }

    // Handles that move the origin keep the opposite edges where they are.
    int x = isOneOf(drag.place, {P::TopLeft, P::BottomLeft, P::Left})
                ? current.x() + current.width() - w
                : current.x();
    int y = isOneOf(drag.place, {P::TopLeft, P::Top, P::TopRight})
                ? current.y() + current.height() - h
                : current.y();
    const QSize floor = drag.minimum.expandedTo(QSize(20, 20));
    if (std::max(floor.width(), w) > drag.maximum.width() ||
        std::max(floor.height(), h) > drag.maximum.height())
        return std::nullopt;
    if (w < floor.width() && x != current.x())
        x -= floor.width() - w;
    if (h < floor.height() && y != current.y())
        y -= floor.height() - h;
    return QRect(x, y, std::max(floor.width(), w), std::max(floor.height(), h));
}

QRect fitPicture(QSize picture, QSize page)
{
    const QSize box(qRound(page.width() * 0.6), qRound(page.height() * 0.6));
    QSize size = box;
    if (picture.width() > 0 && picture.height() > 0) {
        // trunc(box width / (picture width / picture height)) in whole numbers: floating point
        // can land a hair below an exact result and lose a pixel.
        const qint64 height = qint64(box.width()) * picture.height() / picture.width();
        if (height > box.height())
            size.setWidth(toWidgetRange(qint64(picture.width()) * box.height() / picture.height()));
        else
            size.setHeight(int(height));
    }
    return QRect(QPoint((page.width() - size.width()) / 2, (page.height() - size.height()) / 2),
                 size);
}

int heightForRatio(int width, QSize picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return width;
    return std::max(0, toWidgetRange(qint64(width) * picture.height() / picture.width()));
}

int heightFor16by9(int width)
{
    return int(qint64(width) * 9 / 16);
}

int rescaleCoordinate(int value, double factor, bool shrinking)
{
    const double scaled = value * factor;
    const double nearest = std::round(scaled);
    // A product that is whole in exact arithmetic can come out a hair off it (20 x 1.05);
    // rounding that hair would move the component a pixel too far.
    if (std::abs(scaled - nearest) <= 1e-9 * std::max(1.0, std::abs(scaled)))
        return toWidgetRange(nearest);
    return toWidgetRange(shrinking ? std::floor(scaled) : std::ceil(scaled));
}

QPoint rescalePosition(QPoint position, QSize oldSize, QSize newSize, bool shrinking)
{
    if (oldSize.width() <= 0 || oldSize.height() <= 0 || newSize.width() <= 0 ||
        newSize.height() <= 0)
        return position;
    return {scaleExactly(position.x(), newSize.width(), oldSize.width(), shrinking),
            scaleExactly(position.y(), newSize.height(), oldSize.height(), shrinking)};
}

std::optional<QSize> canvasStep(QSize size, QSize ratio, int direction)
{
    if (ratio.width() <= 0 || ratio.height() <= 0 || direction == 0)
        return std::nullopt;
    const int step = direction > 0 ? 1 : -1;
    const qint64 width = qint64(size.width()) + step * ratio.width();
    const qint64 height = qint64(size.height()) + step * ratio.height();
    const qint64 larger = width >= height ? width : height;
    // A canvas whose sides do not follow its ratio could step into a side of zero or less.
    if (larger < 960 || larger > 3120 || width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(int(width), int(height));
}

bool pictureRatioMismatch(QSize picture, QSize ratio)
{
    if (ratio.width() <= 0 || ratio.height() <= 0 || picture.width() <= 0 || picture.height() <= 0)
        return false;
    // trunc(width / (ratio width / ratio height)) in whole numbers, so an exact fit such as
    // 1920 on 16:9 is 1080 and not 1079.99...
    const qint64 expected = qint64(picture.width()) * ratio.height() / ratio.width();
    return std::abs(expected - picture.height()) > 2;
}

QString canvasTips(QSize size, QSize ratio, bool mismatch)
{
    QString tips = QStringLiteral("比例 %1:%2 大小 %3,%4")
                       .arg(ratio.width())
                       .arg(ratio.height())
                       .arg(size.width())
                       .arg(size.height());
    if (mismatch)
        tips +=
            QStringLiteral("  ***当前选择背景图片与画布比例不一致，将导致一定的图像显示失真***");
    return tips;
}

QPoint dropPosition(const QRect &group, QPoint drop, QPoint grabbed, QSize page)
{
    const int x = drop.x() + group.x() - grabbed.x();
    const int y = drop.y() + group.y() - grabbed.y();
    // The lower limit last: a group wider or taller than the page starts at the page's edge.
    return QPoint(qMax(0, qMin(x, page.width() - group.width())),
                  qMax(0, qMin(y, page.height() - group.height())));
}

QPoint randomComponentPosition(QRandomGenerator &rng)
{
    // Two statements: x must take the first number drawn.
    const int x = int(rng.generate() % 100) + 10;
    const int y = int(rng.generate() % 100) + 10;
    return {x, y};
}

} // namespace layoutrules
