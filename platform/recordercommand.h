#pragma once

#include <QString>
#include <QStringList>

// The screen recorder is the system's ffmpeg; everything the player decides about a
// recording (sizes, the command line) is computed here without any window.

struct RecorderResolution
{
    int maxWidth = 960;
    int maxHeight = 540;
    int ratioWidth = 960;
    int ratioHeight = 540;
};

// Odd sizes are refused by the yuv420p encoder, so every size goes one pixel down.
inline int recorderEvenDown(int value)
{
    return (value % 2) ? value - 1 : value;
}

// ceil(other * value / side), less 1 if odd: the partner of `value` keeping side:other.
int recorderProportionalSide(int side, int other, int value);

// Maximum and proposed size for a screen of the given size in device pixels.
RecorderResolution defaultRecorderResolution(int screenWidth, int screenHeight);

enum RecorderOption
{
    RecordScreen = 0,
    RecordScreenAndSystem = 1,
    RecordScreenAndMicrophone = 2,
    RecordScreenSystemAndMicrophone = 3
};

// Which ffmpeg the command line is for: the Windows build's (gdigrab desktop, DirectShow
// audio) or the X11 one's (x11grab display, PulseAudio).
enum class RecorderPlatform
{
    Windows,
    X11
};

// The platform this program runs on.
RecorderPlatform currentRecorderPlatform();

// The audio device that carries what the speakers play: the DirectShow capture device
// "virtual-audio-capturer" on Windows, the default sink's monitor on PulseAudio.
QString systemSoundDevice(RecorderPlatform platform);

// The X display to grab: $DISPLAY, or ":0" when unset or unusable on a command line.
QString recorderDisplay();

// The whole command line for one recording, program name first. `microphone` is the first
// audio input device name or empty; options that need a missing microphone fall back.
// `display` is the X display to grab (not used on Windows, which grabs the desktop).
QString recorderCommandLine(RecorderPlatform platform, int option, int width, int height,
                            const QString &outputPath, const QString &microphone,
                            const QString &display);
// The same for the platform this program runs on.
QString recorderCommandLine(int option, int width, int height, const QString &outputPath,
                            const QString &microphone, const QString &display);

// The command line split into program and arguments the way QProcess splits it.
QStringList splitRecorderCommandLine(const QString &commandLine);
