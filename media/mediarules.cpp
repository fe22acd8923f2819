/*
 * Plain conversions for the video pane: time text, volume picture choice, seek arguments, mpv
 * seconds to ms, and the bar's place in the pane.
 */
#include "media/mediarules.h"

#include <cmath>

namespace {
const int64_t msPerDay = 86400000;
}

QString formatMediaTime(int64_t ms)
{
    if (ms < 0)
        ms = 0;
    // The remainder drops whole days before the split: 90061000 ms (25 h 1 min 1 s) leaves 3661 s,
    // shown as 01:01:01.
    const int64_t seconds = (ms % msPerDay) / 1000;
    const auto pad = [](int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return pad(seconds / 3600) + QLatin1Char(':') + pad(seconds / 60 % 60) + QLatin1Char(':') +
           pad(seconds % 60);
}

QString mediaTimeLabel(int64_t positionMs, int64_t durationMs)
{
    return QStringLiteral("%1/%2").arg(formatMediaTime(positionMs), formatMediaTime(durationMs));
}

int volumeIconLevel(int value, int maximum)
{
    if (maximum <= 0)
        return 0;
    // The ratio is taken in single precision and compared with double limits, which puts
    // 33/100 (0.33000001 as a float) on the louder side of 0.33.
    const double r = static_cast<float>(static_cast<double>(value) / maximum);
    // Under 1% of the range the lowest picture, 0, is chosen.
    if (r < 0.01)
        return 0;
    if (r <= 0.33)
        return 1;
    if (r <= 0.7)
        return 2;
    return 3;
}

QString volumeIconStyle(int level)
{
    if (level < 0)
        level = 0;
    if (level > 3)
        level = 3;
    return QStringLiteral("QPushButton{border-image: url(:/res/mpv/volume-%1.png);}").arg(level);
}

QByteArray seekTargetText(int64_t ms)
{
    if (ms < 0)
        ms = 0;
    // Two fixed decimals round the seconds: 83456 ms is 83.456 s and gives "83.46".
    return QByteArray::number(static_cast<double>(ms) / 1000.0, 'f', 2);
}

int64_t mediaPositionMs(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    // Keep the conversion defined for values no media file has.
    const double limit = 9.0e15;
    // 9.0e15 s is 9.0e18 ms, just under the int64 maximum of about 9.22e18, so the clamped cast
    // stays in range.
    if (seconds > limit)
        return static_cast<int64_t>(limit * 1000.0);
    if (seconds < -limit)
        return -static_cast<int64_t>(limit * 1000.0);
    return static_cast<int64_t>(seconds * 1000.0);
}

QRect controlBarRect(const QSize &pane, int barHeight)
{
    // For an 800 x 600 pane and a 40 pixel bar this gives x 10, y 555, width 780, height 40.
    return QRect(10, pane.height() - barHeight - 5, pane.width() - 20, barHeight);
}
