#include "media/mediaplayer.h"

#include "media/mediarules.h"

#include <QDebug>
#include <QPair>
#include <QPointer>

#include <clocale>
#include <mpv/client.h>

namespace {

const char *const createError = "can't create mpv instance";
const char *const initializeError = "mpv failed to initialize";

// Options the embedding needs on X11.
// - gpu with opengl-sw=yes: the gpu output otherwise turns down software OpenGL (Mesa llvmpipe,
//   virtual machines, Xvfb) and goes on probing other contexts, and that failing probe broke
//   the application's own X connection in our tests; accepting software GL renders the same
//   picture without the probe. x11 stays as the fallback when there is no OpenGL at all.
// - input-cursor=no keeps mpv's window from taking the pointer, so the surface below still
//   sees the mouse moves that bring up the control bar; cursor-autohide=no leaves the pointer
//   visible over the video.
const char *const builtInOptions[][2] = {
    {"vo", "gpu,x11,"},
    {"opengl-sw", "yes"},
    {"input-cursor", "no"},
    {"cursor-autohide", "no"},
};

bool applyOption(mpv_handle *h, const QByteArray &name, const QByteArray &value)
{
    return mpv_set_option_string(h, name.constData(), value.constData()) >= 0;
}

using OptionList = QList<QPair<QByteArray, QByteArray>>;

// "name=value;name" with a bare name meaning "yes". An item without a name makes the whole
// value unusable (false), the same as an option mpv refuses.
bool parseEnvironmentOptions(const QByteArray &spec, OptionList *options)
{
    for (const QByteArray &item : spec.split(';')) {
        const QByteArray trimmed = item.trimmed();
        if (trimmed.isEmpty())
            continue;
        const int eq = trimmed.indexOf('=');
        const QByteArray name = (eq < 0 ? trimmed : trimmed.left(eq)).trimmed();
        const QByteArray value = eq < 0 ? QByteArray("yes") : trimmed.mid(eq + 1).trimmed();
        if (name.isEmpty())
            return false;
        options->append({name, value});
    }
    return true;
}

enum class Setup
{
    Done,
    NotCreated,
    ExtraRefused,
    Failed
};

// A new handle set up to draw into window wid with the built-in options and then `extra`,
// or null and why not. mpv cannot take an option back, so a refused one costs the handle.
mpv_handle *configuredHandle(int64_t wid, const OptionList &extra, Setup *result)
{
    mpv_handle *h = mpv_create();
    if (!h) {
        *result = Setup::NotCreated;
        return nullptr;
    }
    *result = Setup::Failed;
    bool ok = mpv_set_option(h, "wid", MPV_FORMAT_INT64, &wid) >= 0;
    for (const auto &option : builtInOptions)
        ok = ok && applyOption(h, option[0], option[1]);
    if (ok) {
        for (const auto &option : extra) {
            if (!applyOption(h, option.first, option.second)) {
                *result = Setup::ExtraRefused;
                ok = false;
                break;
            }
        }
    }
    ok = ok && mpv_observe_property(h, 0, "time-pos", MPV_FORMAT_DOUBLE) >= 0;
    ok = ok && mpv_observe_property(h, 0, "duration", MPV_FORMAT_DOUBLE) >= 0;
    if (!ok) {
        mpv_terminate_destroy(h);
        return nullptr;
    }
    *result = Setup::Done;
    return h;
}

} // namespace

MediaPlayer::MediaPlayer(QWidget *parent) : QWidget(parent)
{
    // The widget draws nothing and must not cover the surface or catch its mouse moves.
    hide();
}

MediaPlayer *MediaPlayer::create(QWidget *surface, QString *errorString)
{
    const auto fail = [errorString](const char *message) -> MediaPlayer * {
        if (errorString)
            *errorString = QString::fromLatin1(message);
        return nullptr;
    };
    if (errorString)
        errorString->clear();
    // Lets queued connections and signal spies carry the position argument.
    qRegisterMetaType<int64_t>("int64_t");
    if (!surface)
        return fail(createError);

    // libmpv refuses to start unless LC_NUMERIC is "C", and QApplication has set every category
    // from the user's environment, so a German or Chinese desktop would get no video at all.
    // The category stays "C" afterwards: mpv's own threads parse numbers with the C library
    // for as long as the handle lives. Qt formats numbers through QLocale, not through it.
    std::setlocale(LC_NUMERIC, "C");

    // Asking for the id makes the surface a native window; mpv embeds its own window in it.
    const int64_t wid = static_cast<int64_t>(surface->winId());

    // The variable is a diagnosis aid; a typo in it must cost a warning, not every video.
    const QByteArray spec = qgetenv("LUMORA_MPV_OPTIONS");
    OptionList extra;
    if (!parseEnvironmentOptions(spec, &extra)) {
        qWarning("LUMORA_MPV_OPTIONS \"%s\" is malformed; using the built-in video options",
                 spec.constData());
        extra.clear();
    }
    Setup setup = Setup::Done;
    mpv_handle *h = configuredHandle(wid, extra, &setup);
    if (setup == Setup::ExtraRefused) {
        qWarning("mpv refused an option of LUMORA_MPV_OPTIONS \"%s\"; using the built-in video "
                 "options",
                 spec.constData());
        h = configuredHandle(wid, OptionList(), &setup);
    }
    if (setup == Setup::NotCreated)
        return fail(createError);
    if (!h)
        return fail(initializeError);

    auto *player = new MediaPlayer(surface);
    player->m_handle = h;
    // mpv calls the wakeup callback on its own threads; the queued connection brings the
    // draining of the event queue onto the GUI thread, the only thread that uses the handle.
    connect(player, &MediaPlayer::events, player, &MediaPlayer::onEvents, Qt::QueuedConnection);
    mpv_set_wakeup_callback(h, &MediaPlayer::wakeup, player);
    if (mpv_initialize(h) < 0) {
        delete player;
        return fail(initializeError);
    }
    return player;
}

MediaPlayer::~MediaPlayer()
{
    destroyHandle();
}

void MediaPlayer::wakeup(void *context)
{
    emit static_cast<MediaPlayer *>(context)->events();
}

void MediaPlayer::destroyHandle()
{
    if (!m_handle)
        return;
    mpv_handle *h = m_handle;
    m_handle = nullptr;
    // mpv runs the callback under its own lock, so once this returns no thread is inside it
    // and none can emit on an object that is going away.
    mpv_set_wakeup_callback(h, nullptr, nullptr);
    mpv_terminate_destroy(h);
}

void MediaPlayer::setOption(const QString &name, const QString &value)
{
    if (!m_handle)
        return;
    mpv_set_option_string(m_handle, name.toLatin1().constData(), value.toLatin1().constData());
}

int64_t MediaPlayer::duration() const
{
    if (!m_handle)
        return 0;
    double seconds = 0;
    if (mpv_get_property(m_handle, "duration", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return 0;
    return mediaPositionMs(seconds);
}

void MediaPlayer::setVolume(int volume)
{
    if (!m_handle)
        return;
    int64_t value = volume;
    mpv_set_property(m_handle, "volume", MPV_FORMAT_INT64, &value);
}

void MediaPlayer::seek(int64_t ms)
{
    if (!m_handle)
        return;
    const QByteArray target = seekTargetText(ms);
    const char *args[] = {"seek", target.constData(), "absolute", nullptr};
    mpv_command_async(m_handle, 0, args);
}

bool MediaPlayer::loadFile(const QString &path)
{
    if (!m_handle)
        return false;
    const QByteArray file = path.toUtf8();
    const char *args[] = {"loadfile", file.constData(), nullptr};
    return mpv_command_async(m_handle, 0, args) >= 0;
}

bool MediaPlayer::stop()
{
    if (!m_handle)
        return false;
    const char *args[] = {"stop", nullptr};
    return mpv_command(m_handle, args) >= 0;
}

void MediaPlayer::onEvents()
{
    // A receiver may delete the player, or re-enter this slot through a nested event loop
    // (the pane waits for the end of playback that way); everything an event carries is
    // read before a signal goes out.
    QPointer<MediaPlayer> alive(this);
    while (alive && m_handle) {
        const mpv_event *event = mpv_wait_event(m_handle, 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            return;
        case MPV_EVENT_SHUTDOWN:
            destroyHandle();
            return;
        case MPV_EVENT_START_FILE:
            emit playStart();
            break;
        case MPV_EVENT_END_FILE:
            emit playEnd();
            break;
        case MPV_EVENT_FILE_LOADED:
            emit playReady();
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto *property = static_cast<const mpv_event_property *>(event->data);
            if (property && property->format == MPV_FORMAT_DOUBLE && property->data &&
                qstrcmp(property->name, "time-pos") == 0) {
                const int64_t position =
                    mediaPositionMs(*static_cast<const double *>(property->data));
                emit timePos(position);
            }
            break;
        }
        default:
            break;
        }
    }
}
