/*
 * Checks a local file with a throwaway mpv instance that has no video or audio output. After the
 * path is checked, the handle is created, given its options and initialised, the file is loaded
 * with a blocking command, and events are drained until the file loads, ends, mpv shuts down or
 * the deadline passes. Handle destroys the mpv instance on every return, so each early failure
 * only fills in error. A loaded file reports which kinds of track mpv selected.
 */
#include "media/mediaprobe.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <mpv/client.h>

#include <memory>

namespace {

// Lets unique_ptr terminate and destroy the mpv instance whatever path probeMedia leaves by.
struct HandleDeleter
{
    void operator()(mpv_handle *h) const { mpv_terminate_destroy(h); }
};
using Handle = std::unique_ptr<mpv_handle, HandleDeleter>;

// True when mpv names a track for the property; a null result, "no" or an empty string all count
// as no track.
bool hasTrack(mpv_handle *h, const char *property)
{
    char *value = mpv_get_property_string(h, property);
    const bool present = value && QByteArray(value) != "no" && QByteArray(value) != "";
    mpv_free(value);
    return present;
}

} // namespace

MediaProbe probeMedia(const QString &path, int timeoutMs)
{
    MediaProbe probe;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        probe.error = QStringLiteral("not a readable file");
        return probe;
    }
    Handle h(mpv_create());
    if (!h) {
        probe.error = QStringLiteral("can't create mpv instance");
        return probe;
    }
    // No outputs, no user configuration, scripts or network helpers: only the demuxer runs.
    for (const auto &option : {std::pair<const char *, const char *>{"vo", "null"},
                               {"ao", "null"},
                               {"pause", "yes"},
                               {"config", "no"},
                               {"load-scripts", "no"},
                               {"ytdl", "no"},
                               {"terminal", "no"},
                               {"input-default-bindings", "no"},
                               {"idle", "yes"}})
        mpv_set_option_string(h.get(), option.first, option.second);
    if (mpv_initialize(h.get()) < 0) {
        probe.error = QStringLiteral("mpv failed to initialize");
        return probe;
    }
    // An absolute local path, so that nothing in the name is taken for a protocol.
    const QByteArray file = info.absoluteFilePath().toUtf8();
    const char *command[] = {"loadfile", file.constData(), nullptr};
    if (mpv_command(h.get(), command) < 0) {
        probe.error = QStringLiteral("mpv refused the file");
        return probe;
    }
    // The deadline starts only after loading is requested, so initialising mpv does not count
    // against timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // qMax keeps each wait at 1 ms or more, because a 0 s timeout makes mpv_wait_event return
        // at once; with 350 ms left the wait is 0.35 s.
        const mpv_event *event =
            mpv_wait_event(h.get(), double(qMax<qint64>(1, deadline.remainingTime())) / 1000.0);
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            probe.opened = true;
            probe.hasVideo = hasTrack(h.get(), "vid");
            probe.hasAudio = hasTrack(h.get(), "aid");
            return probe;
        }
        // The file ended before FILE_LOADED: only an error end carries mpv's own reason text, and
        // any other reason gets the generic message.
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<const mpv_event_end_file *>(event->data);
            probe.error = end && end->reason == MPV_END_FILE_REASON_ERROR
                              ? QString::fromUtf8(mpv_error_string(end->error))
                              : QStringLiteral("the file ended before it was loaded");
            return probe;
        }
        // After a shutdown no further events come, so the loop stops and falls through to the
        // timeout report.
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            break;
    }
    // Reached when the deadline passed or mpv shut down before the file loaded or ended.
    probe.error = QStringLiteral("timed out");
    return probe;
}
