#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

struct mpv_handle;

// One libmpv instance that renders into the native window of the widget it is created on,
// and reports progress back on the GUI thread as signals.
//
// A MediaPlayer exists only when libmpv could be created and initialised, so it is made
// through create(), which returns null and the reason instead of a half-working object:
//   "can't create mpv instance"  - mpv_create failed (or no surface was given);
//   "mpv failed to initialize"   - a built-in option was refused or mpv_initialize failed.
// Callers keep going without video when create() returns null.
//
// The environment variable LUMORA_MPV_OPTIONS adds mpv options, "name=value" pairs separated
// by ";" (for example "vo=x11;hwdec=auto"), applied after the built-in ones. A malformed value
// or an option mpv refuses is reported with qWarning and the built-in options are used alone;
// options mpv accepts but cannot start with (mpv_initialize fails) leave no player.
class MediaPlayer : public QWidget
{
    Q_OBJECT

public:
    // The player becomes a hidden child of surface; the video goes into surface's native
    // window.
    [[nodiscard]] static MediaPlayer *create(QWidget *surface, QString *errorString);
    ~MediaPlayer() override;

    // False once mpv has shut down; loadFile and stop then return false and the other calls
    // do nothing.
    bool hasHandle() const { return m_handle != nullptr; }

    void setOption(const QString &name, const QString &value);
    int64_t duration() const;
    void setVolume(int volume);
    void seek(int64_t ms);
    bool loadFile(const QString &path);
    bool stop();

signals:
    void events();
    void playReady();
    void playStart();
    void timePos(int64_t position);
    void playEnd();

public slots:
    void onEvents();

private:
    explicit MediaPlayer(QWidget *parent);
    static void wakeup(void *context);
    void destroyHandle();

    mpv_handle *m_handle = nullptr;
};
