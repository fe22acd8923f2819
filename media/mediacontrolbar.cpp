/*
 * Runs the playback bar: play button, time label, position slider, volume button and slider, and
 * full-screen button. attachPlayer routes the MediaPlayer's load, position and end signals to
 * onReady/onStart, onPos and onEnd, which rewrite the label and slider. Clicks and slider moves go
 * back to the player as pause options, seeks and volume. m_state moves between Idle, Playing,
 * Paused and Ended, and each change goes out through playStateChanged, with playEnd also sent at
 * the end of a file. While the position handle is held, m_sliderPressed stops position reports
 * from moving it until the release seeks.
 */
#include "media/mediacontrolbar.h"

#include "media/mediaplayer.h"
#include "media/mediarules.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <limits>

namespace {

const char *const barStyle =
    "QWidget{background-color:transparent;border:none;}QPushButton{height: 32px;width: "
    "32px;min-width: 32px;max-width: 32px;min-height: 32px;max-height: "
    "32px;background-repeat: no-repeat;background-position: center;margin: 0;padding: "
    "0;outline: none;}";

const char *const positionSliderStyle =
    "QSlider::groove:horizontal {height:8px;border: none;border-radius: "
    "3px;}QSlider::handle:horizontal {width: 8px;background: rgba(255, 255, "
    "255,80%);margin: -1px 0px -1px 0px;border-radius: "
    "3px;}QSlider::add-page:horizontal{background: "
    "rgba(160,160,160,80%);border-top-right-radius: 3px;border-bottom-right-radius: "
    "3px;}QSlider::sub-page:horizontal{background: "
    "rgba(146,186,126,80%);border-top-left-radius: 3px;border-bottom-left-radius: 3px;}";

const char *const volumeSliderStyle =
    "QSlider::groove:horizontal {height:2px;border: none;border-radius: "
    "2px;}QSlider::handle:horizontal {width: 6px;background: rgba(255, 255, "
    "255,80%);margin: -2px 0px -2px 0px;border-radius: "
    "2px;}QSlider::add-page:horizontal{background: "
    "rgba(160,160,160,80%);border-top-right-radius: 2px;border-bottom-right-radius: "
    "2px;}QSlider::sub-page:horizontal{background: #008098;border-top-left-radius: "
    "2px;border-bottom-left-radius: 2px;}";

const char *const startPlayStyle = "QPushButton{border-image: url(:/res/mpv/startplay.png);}";
const char *const pauseStyle = "QPushButton{border-image: url(:/res/mpv/pause.png);}";

// QSlider holds int: positions past about 24 days keep the slider at its end.
int sliderValue(int64_t ms)
{
    // Negative times clamp to 0, the slider's minimum.
    if (ms < 0)
        return 0;
    // Clamps instead of wrapping: INT_MAX milliseconds is about 24.8 days.
    if (ms > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

// The widest text the time label can show at font: every digit of "00:00:00/00:00:00" (hours
// stop at 23, as whole days are dropped) set in the font's widest digit.
int widestTimeTextWidth(const QFont &font)
{
    const QFontMetrics metrics(font);
    // Starts from '0' and keeps only a digit that is strictly wider, so in a font whose digits
    // share one width '0' stays.
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    // The label for position and duration zero serves as the pattern; every '0' in it becomes the
    // widest digit.
    QString text = mediaTimeLabel(0, 0);
    text.replace(QLatin1Char('0'), widest);
    // Glyphs may reach past their advance (bold and italic faces do).
    return qMax(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
}

} // namespace

MediaControlBar::MediaControlBar(QWidget *parent) : QWidget(parent)
{
    // Lets queued connections and signal spies carry the state argument.
    qRegisterMetaType<MediaControlBar::PlayState>();
    setObjectName(QStringLiteral("MediaControlBar"));
    // Only a starting size: the maximum height set below cuts it to 36, and the owner later sets
    // the width.
    resize(480, 48);
    setWindowTitle(tr("Form"));

    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // SplashScreen makes the bar a frameless top-level window that its owner places in screen
    // coordinates; with NoFocus it never takes keyboard focus.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setMinimumSize(320, 36);
    setMaximumHeight(36);
    setStyleSheet(QString::fromLatin1(barStyle));

    m_playButton = new QPushButton(this);
    m_playButton->setStyleSheet(QString::fromLatin1(startPlayStyle));

    m_timeLabel = new QLabel(this);
    m_timeLabel->setStyleSheet(QStringLiteral("QLabel{border:none;color:rgba(255,255,255,80%);}"));
    QFont labelFont(QStringLiteral("Microsoft YaHei"), 9, 63, false);
    m_timeLabel->setFont(labelFont);
    // Shown until setDuration writes the loaded file's times.
    m_timeLabel->setText(QStringLiteral("00:00:00/00:00:00"));
    m_timeLabel->setAlignment(Qt::AlignCenter);
    // Sized for the constructed font now; the filter installed next refits the label on later font
    // changes.
    fitTimeLabel();
    // The label's font can still change (a style sheet, a screen of another resolution).
    m_timeLabel->installEventFilter(this);

    m_positionSlider = new QSlider(Qt::Horizontal, this);
    // A placeholder range until a file loads; setDuration then switches it to milliseconds of the
    // file.
    m_positionSlider->setRange(0, 1000);
    m_positionSlider->setSingleStep(10);
    m_positionSlider->setStyleSheet(QString::fromLatin1(positionSliderStyle));

    m_volumeButton = new QPushButton(this);
    m_volumeButton->setStyleSheet(volumeIconStyle(2));

    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->setSingleStep(5);
    m_volumeSlider->setValue(100);
    m_volumeSlider->setMaximumWidth(50);
    m_volumeSlider->setStyleSheet(QString::fromLatin1(volumeSliderStyle));

    m_fullScreenButton = new QPushButton(this);
    m_fullScreenButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/res/mpv/f-screen.png);}"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 2);
    layout->setSpacing(0);
    layout->addWidget(m_playButton);
    layout->addWidget(m_timeLabel);
    layout->addSpacing(4);
    layout->addWidget(m_positionSlider);
    layout->addWidget(m_volumeButton);
    layout->addWidget(m_volumeSlider);
    layout->addWidget(m_fullScreenButton);

    const QList<QWidget *> children = {m_playButton,   m_timeLabel,    m_positionSlider,
                                       m_volumeButton, m_volumeSlider, m_fullScreenButton};
    // None of the bar's parts take focus, so clicking them leaves keyboard focus on the pane
    // below, which handles Escape.
    for (QWidget *child : children)
        child->setFocusPolicy(Qt::NoFocus);

    // Press and release bracket a handle drag; actionTriggered covers groove clicks, keys and the
    // wheel, which seek on their own.
    connect(m_positionSlider, &QSlider::sliderPressed, this,
            &MediaControlBar::onPositionSliderPressed);
    connect(m_positionSlider, &QSlider::sliderReleased, this, &MediaControlBar::onPositionReleased);
    connect(m_positionSlider, &QSlider::actionTriggered, this,
            &MediaControlBar::onPositionSliderAction);
    connect(m_playButton, &QPushButton::clicked, this, &MediaControlBar::onPlay);
    connect(m_fullScreenButton, &QPushButton::clicked, this, &MediaControlBar::onFullScreen);
    // Connected after the value 100 is set, so the icon stays as constructed until the user
    // moves the slider.
    connect(m_volumeSlider, &QSlider::valueChanged, this,
            &MediaControlBar::onVolumeSliderValueChanged);
}

MediaControlBar::~MediaControlBar() = default;

void MediaControlBar::fitTimeLabel()
{
    // 118 x 30 is the bar's designed look; the label only grows where the font in use (a
    // substituted family, a larger scale) would otherwise cut the time off at both ends.
    const QMargins margins = m_timeLabel->contentsMargins();
    // Horizontal room the label adds around its text: both contents margins plus margin() on each
    // side.
    const int frame = margins.left() + margins.right() + 2 * m_timeLabel->margin();
    // Example: widest text 104 px with no margins gives 106, so the 118 floor below still decides
    // the width.
    const int width = widestTimeTextWidth(m_timeLabel->font()) + frame + 2;
    const int height =
        QFontMetrics(m_timeLabel->font()).height() + margins.top() + margins.bottom();
    m_timeLabel->setFixedSize(qMax(118, width), qMax(30, height));
}

bool MediaControlBar::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; it still goes on to the label.
    if (watched == m_timeLabel && event->type() == QEvent::FontChange)
        fitTimeLabel();
    return QWidget::eventFilter(watched, event);
}

void MediaControlBar::attachPlayer(MediaPlayer *mediaPlayer, QWidget *surface)
{
    Q_UNUSED(surface)
    m_player = mediaPlayer;
    // Without a player no signals are connected, and onPlay, both seek paths and the volume slot
    // return early because each checks m_player.
    if (!mediaPlayer)
        return;
    // Both run when the file has loaded: only then are the duration and the playing state
    // known. The engine's start signal comes before the file is open and is not used.
    connect(mediaPlayer, &MediaPlayer::playReady, this, &MediaControlBar::onReady);
    connect(mediaPlayer, &MediaPlayer::playReady, this, &MediaControlBar::onStart);
    connect(mediaPlayer, &MediaPlayer::timePos, this, &MediaControlBar::onPos);
    connect(mediaPlayer, &MediaPlayer::playEnd, this, &MediaControlBar::onEnd);
}

QString MediaControlBar::formatTime(int64_t ms)
{
    return formatMediaTime(ms);
}

void MediaControlBar::onPlay()
{
    if (!m_player)
        return;
    // Idle and Ended ask the owner to load the file again through playRequested; Playing and
    // Paused flip mpv's pause option in place and report the new state at once, without waiting
    // for the engine.
    switch (m_state) {
    case PlayState::Idle:
    case PlayState::Ended:
        // Cleared before the reload request so that the file loaded next does not start paused.
        m_player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
        emit playRequested();
        break;
    case PlayState::Playing:
        m_player->setOption(QStringLiteral("pause"), QStringLiteral("yes"));
        // Only the button icon changes (reset is false); time label and slider keep the paused
        // position.
        setPlaying(false, false);
        m_state = PlayState::Paused;
        emit playStateChanged(PlayState::Paused);
        break;
    case PlayState::Paused:
        m_player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
        setPlaying(true, false);
        m_state = PlayState::Playing;
        emit playStateChanged(PlayState::Playing);
        break;
    }
}

void MediaControlBar::onFullScreen()
{
    emit fullScreenRequested();
}

void MediaControlBar::onReady()
{
    if (m_player)
        setDuration(m_player->duration());
}

void MediaControlBar::onStart()
{
    // Every playReady, including one after a reload from Ended, puts the bar into Playing and
    // shows the pause icon.
    m_state = PlayState::Playing;
    if (m_player)
        setDuration(m_player->duration());
    setPlaying(true, false);
    emit playStateChanged(PlayState::Playing);
}

void MediaControlBar::onPos(int64_t time)
{
    setPosition(time);
}

void MediaControlBar::onEnd()
{
    // Resetting zeroes the duration, label and slider; playEnd is emitted before
    // playStateChanged(Ended).
    m_state = PlayState::Ended;
    setPlaying(false, true);
    emit playEnd();
    emit playStateChanged(PlayState::Ended);
}

void MediaControlBar::onPositionSliderPressed()
{
    m_sliderPressed = true;
}

void MediaControlBar::onPositionReleased()
{
    // The handle's value is milliseconds once setDuration has set the range to the file's length.
    if (m_player)
        m_player->seek(m_positionSlider->value());
    // Cleared only after the seek, so position reports move the handle again from here on.
    m_sliderPressed = false;
}

void MediaControlBar::onPositionSliderAction(int action)
{
    // A click on the groove or a turn of the wheel moves the slider without pressing its
    // handle; without a seek the next position report would simply put it back.
    if (m_sliderPressed || !m_player || action == QAbstractSlider::SliderMove ||
        action == QAbstractSlider::SliderNoAction)
        return;
    // At actionTriggered the slider position already holds the action's target while value() still
    // holds the old one, so the seek goes to where the click or wheel is taking the handle;
    // SliderMove is left to the release.
    m_player->seek(m_positionSlider->sliderPosition());
}

void MediaControlBar::onVolumeSliderValueChanged(int value)
{
    if (!m_player)
        return;
    // The slider's 0..100 value goes to the player as is; the icon level comes from that value
    // against the slider maximum.
    m_player->setVolume(value);
    m_volumeButton->setStyleSheet(
        volumeIconStyle(volumeIconLevel(value, m_volumeSlider->maximum())));
}

void MediaControlBar::setDuration(int64_t ms)
{
    m_duration = ms;
    m_timeLabel->setText(mediaTimeLabel(0, m_duration));
    // For example, a 90 s file gives the range 0..90000, so an arrow key steps one second and a
    // page step five.
    m_positionSlider->setRange(0, sliderValue(m_duration));
    m_positionSlider->setSingleStep(1000);
    // What a click beside the handle skips.
    m_positionSlider->setPageStep(5000);
    // A held handle is left where the user has it, so a drag in progress is not pulled back to the
    // start.
    if (!m_sliderPressed)
        m_positionSlider->setValue(0);
}

void MediaControlBar::setPosition(int64_t ms)
{
    // The label updates even while the handle is held, so the running time stays visible during a
    // drag.
    m_timeLabel->setText(mediaTimeLabel(ms, m_duration));
    if (!m_sliderPressed)
        m_positionSlider->setValue(sliderValue(ms));
}

void MediaControlBar::setPlaying(bool playing, bool reset)
{
    m_playButton->setStyleSheet(QString::fromLatin1(playing ? pauseStyle : startPlayStyle));
    // Only onEnd passes true; pause and play keep the duration and position.
    if (reset) {
        m_duration = 0;
        m_timeLabel->setText(QStringLiteral("00:00:00/00:00:00"));
        if (!m_sliderPressed)
            m_positionSlider->setValue(0);
    }
}

void MediaControlBar::setFullScreenIcon(bool full)
{
    // AppearPlayer passes true on entering full screen and false on leaving it, so the button
    // shows the matching icon.
    m_fullScreenButton->setStyleSheet(
        full ? QStringLiteral("QPushButton{background-image: url(:/res/mpv/f-screen-r.png);}")
             : QStringLiteral("QPushButton{background-image: url(:/res/mpv/f-screen.png);}"));
}

void MediaControlBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-transparent grey plate with 6 px corners; with WA_TranslucentBackground the area
    // outside the rounded corners stays see-through.
    const QColor plate(50, 50, 50, 128);
    // Width 0 is a cosmetic one-pixel pen in the plate's own colour, so the outline does not show
    // as a separate border.
    painter.setPen(QPen(plate, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(plate);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 6, 6, Qt::AbsoluteSize);
}
