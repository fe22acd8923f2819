/*
 * Builds test media on demand by running the ffmpeg command line, so tests can play real files
 * without keeping any in the tree. The caller picks the output path, usually inside a
 * QTemporaryDir. A failure comes back as text rather than failing a test, so each caller decides
 * how to report it.
 */
#pragma once

// Media made at test time with ffmpeg, so the tests play real files without keeping any.

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// Writes a 320x240 test picture with a 440 Hz tone, seconds long, as path (H.264 + AAC in MP4).
// Returns an error text, empty on success.
inline QString makeTestVideo(const QString &path, int seconds = 3)
{
    // Searching the path first means a missing ffmpeg is reported by name, not as an ffmpeg
    // failure with no output.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        return QStringLiteral("ffmpeg is not installed");
    QProcess ffmpeg;
    // Merged channels let readAll below also return the messages ffmpeg writes to stderr, where
    // "-v error" sends them.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    const QString length = QString::number(seconds);
    // Both inputs are lavfi generators: testsrc makes the picture and sine makes the tone. "-t"
    // sets the length in seconds, and "-y" overwrites an existing file at path.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"),
                                            QStringLiteral("error"),
                                            QStringLiteral("-y"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("testsrc=size=320x240:rate=25"),
                                            QStringLiteral("-f"),
                                            QStringLiteral("lavfi"),
                                            QStringLiteral("-i"),
                                            QStringLiteral("sine=frequency=440:sample_rate=44100"),
                                            QStringLiteral("-t"),
                                            length,
                                            QStringLiteral("-c:v"),
                                            QStringLiteral("libx264"),
                                            QStringLiteral("-pix_fmt"),
                                            QStringLiteral("yuv420p"),
                                            QStringLiteral("-c:a"),
                                            QStringLiteral("aac"),
                                            QStringLiteral("-shortest"),
                                            path});
    // A run longer than 60000 ms, a crash and a nonzero exit code all return the collected output
    // as the error.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0)
        return QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAll());
    return QString();
}
