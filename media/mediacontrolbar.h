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
    enum State
    {
        Idle = 0,
        Playing = 1,
        Paused = 2,
        Ended = 3
    };

    explicit MediaControlBar(QWidget *parent = nullptr);
    ~MediaControlBar() override;

    // player may be null (no video engine); the bar then stays idle. surface is not used.
    void attachPlayer(MediaPlayer *player, QWidget *surface);

    void setDuration(int64_t ms);
    void setPosition(int64_t ms);
    void setPlaying(bool playing, bool reset);
    void setFullScreenIcon(bool full);

    static QString formatTime(int64_t ms);

    int playState() const { return state; }
    int64_t currentDuration() const { return duration; }
    QPushButton *playButtonWidget() const { return playButton; }
    QPushButton *volumeButtonWidget() const { return volumeButton; }
    QPushButton *fullScreenButtonWidget() const { return fullScreenButton; }
    QLabel *timeLabelWidget() const { return timeLabel; }
    QSlider *positionSliderWidget() const { return positionSlider; }
    QSlider *volumeSliderWidget() const { return volumeSlider; }

signals:
    void playRequested();
    void playEnd();
    void playStateChanged(int state);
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

    QPushButton *playButton = nullptr;
    QLabel *timeLabel = nullptr;
    QSlider *positionSlider = nullptr;
    QPushButton *volumeButton = nullptr;
    QSlider *volumeSlider = nullptr;
    QPushButton *fullScreenButton = nullptr;
    QPointer<MediaPlayer> player;
    int64_t duration = 0;
    bool sliderPressed = false;
    int state = Idle;
};
