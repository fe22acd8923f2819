#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

class MediaPlayer;
class QLabel;
class QPushButton;
class QSlider;

// The floating bar of the video pane: play/pause, time, position, volume and full screen.
// It is its own frameless top-level window so that it can float above mpv's native video
// window. It drives the player it is attached to and reports what the user wants; the pane
// decides what that means for itself.
class MediaControlBar : public QWidget
{
    Q_OBJECT

public:
    // Idle until the first file has loaded; Ended also after a stop (mpv ends the file).
    enum class PlayState
    {
        Idle,
        Playing,
        Paused,
        Ended
    };
    Q_ENUM(PlayState)

    explicit MediaControlBar(QWidget *parent = nullptr);
    ~MediaControlBar() override;

    // player may be null (no video engine); the bar then stays idle. surface is not used.
    void attachPlayer(MediaPlayer *player, QWidget *surface);

    void setDuration(int64_t ms);
    void setPosition(int64_t ms);
    void setPlaying(bool playing, bool reset);
    void setFullScreenIcon(bool full);

    static QString formatTime(int64_t ms);

    PlayState playState() const { return m_state; }
    int64_t currentDuration() const { return m_duration; }
    QPushButton *playButtonWidget() const { return m_playButton; }
    QPushButton *volumeButtonWidget() const { return m_volumeButton; }
    QPushButton *fullScreenButtonWidget() const { return m_fullScreenButton; }
    QLabel *timeLabelWidget() const { return m_timeLabel; }
    QSlider *positionSliderWidget() const { return m_positionSlider; }
    QSlider *volumeSliderWidget() const { return m_volumeSlider; }

signals:
    void playRequested();
    void playEnd();
    void playStateChanged(MediaControlBar::PlayState state);
    void fullScreenRequested();

public slots:
    void onPlay();
    void onFullScreen();
    void onReady();
    void onStart();
    void onPos(int64_t time);
    void onEnd();
    void onPositionSliderPressed();
    void onPositionReleased();
    void onVolumeSliderValueChanged(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onPositionSliderAction(int action);

private:
    void fitTimeLabel();

    QPushButton *m_playButton = nullptr;
    QLabel *m_timeLabel = nullptr;
    QSlider *m_positionSlider = nullptr;
    QPushButton *m_volumeButton = nullptr;
    QSlider *m_volumeSlider = nullptr;
    QPushButton *m_fullScreenButton = nullptr;
    QPointer<MediaPlayer> m_player;
    int64_t m_duration = 0;
    bool m_sliderPressed = false;
    PlayState m_state = PlayState::Idle;
};
