#pragma once

#include <QString>

// What libmpv makes of a file before the designer copies it into a project: whether it opens
// at all and which streams it has. A file mpv refuses would only show an error in the player.
struct MediaProbe
{
    bool opened = false;
    bool hasVideo = false;
    bool hasAudio = false;
    QString error; // mpv's reason when it did not open, or why the probe gave up
};

// Opens path with no video or audio output and waits until mpv has loaded or refused it,
// for at most timeoutMs. Only local files are probed; nothing is played.
MediaProbe probeMedia(const QString &path, int timeoutMs = 10000);
