/*
 * Turns a screen size into recording sizes, and a recording into one ffmpeg command line, without
 * any window. defaultRecorderResolution derives its heights through recorderProportionalSide,
 * which rounds up and then drops to an even number. recorderCommandLine joins a grab input, up to
 * two audio inputs, a mixing filter when both are present, and a scaling and output tail. The
 * platform-free overload fills in the running platform, and splitRecorderCommandLine splits the
 * text the way QProcess does, which reads back the triple quotes that quoted() writes.
 */
#include "platform/recordercommand.h"

#include <QProcess>
#include <QRegularExpression>

#include <limits>

int recorderProportionalSide(int side, int other, int value)
{
    // A size that is zero or negative yields 0 instead of dividing by zero.
    if (side <= 0 || other <= 0 || value <= 0)
        return 0;
    // The product is taken in 64 bits and clamped back to int, so a large screen cannot overflow.
    // For side 1366, other 768 and value 1280: 983040 / 1366 is 719.6, which rounds up to 720,
    // already even.
    const qint64 num = qint64(other) * value;
    const qint64 result = (num + side - 1) / side;
    return recorderEvenDown(int(qMin<qint64>(result, std::numeric_limits<int>::max())));
}

RecorderResolution defaultRecorderResolution(int w, int h)
{
    RecorderResolution r;
    if (w <= 0 || h <= 0)
        return r;
    // Screens up to 1280 wide keep their own size as the maximum; only wider ones are scaled down
    // to 1280.
    if (w <= 1280) {
        r.maxWidth = w;
        r.maxHeight = h;
    } else {
        r.maxWidth = 1280;
        // Exact proportions, compared by cross-multiplication so no rounding can creep in.
        const qint64 W = w, H = h;
        // A 1920x1200 screen matches 8:5 here (9600 equals 9600) and gets height 800; a size that
        // matches none of these is scaled by proportion.
        if (W * 4 == H * 5)
            r.maxHeight = 1024;
        else if (W * 3 == H * 4)
            r.maxHeight = 960;
        else if (W * 2 == H * 3)
            r.maxHeight = 854;
        else if (W * 3 == H * 5)
            r.maxHeight = 768;
        else if (W * 5 == H * 8)
            r.maxHeight = 800;
        else if (W * 9 == H * 16)
            r.maxHeight = 720;
        else
            r.maxHeight = recorderProportionalSide(w, h, 1280);
    }
    // The proposed width is 960; 1920x1080 gives 1036800 / 1920 = 540.
    r.ratioWidth = 960;
    r.ratioHeight = recorderProportionalSide(w, h, 960);
    return r;
}

RecorderPlatform currentRecorderPlatform()
{
#ifdef Q_OS_WIN
    return RecorderPlatform::Windows;
#else
    return RecorderPlatform::X11;
#endif
}

QString systemSoundDevice(RecorderPlatform platform)
{
    return platform == RecorderPlatform::Windows ? QStringLiteral("virtual-audio-capturer")
                                                 : QStringLiteral("@DEFAULT_MONITOR@");
}

QString recorderDisplay()
{
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    // Only an optional host, a colon, a display number and an optional screen number pass.
    // Anything else, such as a value holding a space, falls back to :0.
    static const QRegularExpression usable(QStringLiteral("^[A-Za-z0-9._/-]*:[0-9]+(\\.[0-9]+)?$"));
    if (display.isEmpty() || !usable.match(display).hasMatch())
        return QStringLiteral(":0");
    return display;
}

// Inside double quotes QProcess reads three quotes as one literal quote, so a path or
// device name holding a quote still reaches ffmpeg intact instead of splitting the line.
static QString quoted(const QString &text)
{
    QString escaped = text;
    // For example, a"b becomes "a"""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString recorderCommandLine(RecorderPlatform platform, int option, int width, int height,
                            const QString &outputPath, const QString &microphone,
                            const QString &display)
{
    const bool windows = platform == RecorderPlatform::Windows;
    const QString grab =
        windows
            ? QStringLiteral("ffmpeg.exe -y -to 1200 -f gdigrab -thread_queue_size 512 -i "
                             "desktop")
            : QStringLiteral("ffmpeg -y -to 1200 -f x11grab -thread_queue_size 512 -i ") + display;
    const QString audioInput =
        windows ? QStringLiteral(" -f dshow -thread_queue_size 512 -rtbufsize 500M -i audio=")
                : QStringLiteral(" -f pulse -thread_queue_size 512 -rtbufsize 500M -i ");
    const auto audio = [&audioInput](const QString &device) { return audioInput + quoted(device); };
    const QString system = audio(systemSoundDevice(platform));
    const QString tail = QStringLiteral(" -vf scale=%1:%2 -pix_fmt yuv420p ")
                             .arg(QString::number(width), QString::number(height)) +
                         quoted(outputPath);
    const QString mix =
        QStringLiteral(" -filter_complex amix=inputs=2:duration=first:dropout_transition=0");

    // An option value outside the enum records the screen without sound.
    switch (option) {
    case RecordScreenAndSystem:
        return grab + system + tail;
    case RecordScreenAndMicrophone:
        if (microphone.isEmpty())
            return grab + tail;
        return grab + audio(microphone) + tail;
    case RecordScreenSystemAndMicrophone:
        if (microphone.isEmpty())
            return grab + system + tail;
        // The amix filter is added only when there are two audio inputs. Its length follows the
        // first input, which is the system sound.
        return grab + system + audio(microphone) + mix + tail;
    default:
        return grab + tail;
    }
}

QString recorderCommandLine(int option, int width, int height, const QString &outputPath,
                            const QString &microphone, const QString &display)
{
    return recorderCommandLine(currentRecorderPlatform(), option, width, height, outputPath,
                               microphone, display);
}

QStringList splitRecorderCommandLine(const QString &commandLine)
{
    return QProcess::splitCommand(commandLine);
}
