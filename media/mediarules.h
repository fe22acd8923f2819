#pragma once

// Plain rules of the video pane and its control bar, kept apart from the widgets so they can
// be checked without a window or a running player.

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

// HH:MM:SS of a time in ms, whole days dropped (25 h reads 01:00:00). Negative times read as 0.
QString formatMediaTime(int64_t ms);

// "position/duration" as the control bar's time label shows it.
QString mediaTimeLabel(int64_t positionMs, int64_t durationMs);

// Which volume picture (0..3) stands for value on a slider from 0 to maximum.
int volumeIconLevel(int value, int maximum);

// Style sheet of the volume button for a picture level 0..3.
QString volumeIconStyle(int level);

// Seek target in seconds with two decimals ("83.46" for 83456 ms). mpv reads a negative
// absolute target as counted from the end, so targets before the start become "0.00".
QByteArray seekTargetText(int64_t ms);

// Position in ms of an mpv time in seconds, truncated toward zero (12.3456 s -> 12345).
int64_t mediaPositionMs(double seconds);

// Where the floating control bar goes, in pane coordinates: 10 pixels in from the left and
// right edges and 5 pixels above the bottom edge.
QRect controlBarRect(const QSize &pane, int barHeight);
