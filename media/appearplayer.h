#pragma once

#include "media/mediacontrolbar.h"

#include <QBasicTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

class MediaPlayer;
class QLabel;
class QVBoxLayout;

// The video pane: a surface whose native window receives mpv's video, the MediaPlayer on it,
// and a floating MediaControlBar over its bottom edge that hides after 5 s without mouse
// movement. Page code moves one pane between pages, calls playFile and stopAndWait, and
// connects its main window's moved signal to onMoved so the bar follows the window.
//
// Without a video engine (libmpv could not be created or initialised) the pane still works
// as a widget: isAvailable() is false, errorString() says why ("can't create mpv instance" or
// "mpv failed to initialize"), the surface shows the reason to the user, and playFile with a
// path returns false and emits unavailable() instead of playing.
class AppearPlayer : public QWidget
{
    Q_OBJECT

public:
    explicit AppearPlayer(QWidget *parent = nullptr);
    ~AppearPlayer() override;

    bool isAvailable() const { return m_player != nullptr; }
    QString errorString() const { return m_engineError; }

    // Plays path from the start; popup panes show themselves when playback starts and hide
    // and leave their parent when it is paused or ends. An empty path does nothing. False
    // when nothing could be handed to the engine.
    bool playFile(const QString &path, bool popup = false);

    // Stops playback and waits (running the event loop) up to about 2 s for the end of the
    // file to come back from mpv. True when nothing plays any more.
    bool stopAndWait();

    void setControlBarVisible(bool visible);

    // Between the start of playback and its end (or pause).
    bool isPlaying() const { return m_playing; }
    bool isPopup() const { return m_popup; }

    MediaPlayer *mediaPlayer() const { return m_player; }
    MediaControlBar *mediaControlBar() const { return m_controlBar; }
    QWidget *videoSurfaceWidget() const { return m_videoSurface; }

signals:
    void changed(bool visible);
    // playFile was asked to play but the pane has no video engine; message = errorString().
    void unavailable(const QString &message);

public slots:
    void onPlayRequested();
    void onEnd();
    void onPlayStateChanged(MediaControlBar::PlayState state);
    void onFullScreenRequested();
    void onFullScreen();
    void onChanged(bool visible);
    void onMoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool play();
    void repositionControlBar(bool show);
    void toggleFullScreen();
    void exitFullScreen();
    void detachFromParent();

    QWidget *m_videoSurface = nullptr;
    QVBoxLayout *m_layout = nullptr;
    MediaPlayer *m_player = nullptr;
    MediaControlBar *m_controlBar = nullptr;
    QLabel *m_errorLabel = nullptr;
    QBasicTimer m_hideTimer;
    QString m_filePath;
    QString m_engineError;
    bool m_popup = false;
    bool m_playing = false;
    QPointer<QWidget> m_savedParent;
    QRect m_savedGeometry;
};
