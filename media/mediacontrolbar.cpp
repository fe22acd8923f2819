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

// QSlider holds int; a file longer than about 24 days keeps working, with a coarser end.
int sliderValue(int64_t ms)
{
    if (ms < 0)
        return 0;
    if (ms > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

// The widest text the time label can show at font: every digit of "00:00:00/00:00:00" (hours
// stop at 23, as whole days are dropped) set in the font's widest digit.
int widestTimeTextWidth(const QFont &font)
{
    const QFontMetrics metrics(font);
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    }
    QString text = mediaTimeLabel(0, 0);
    text.replace(QLatin1Char('0'), widest);
    // Glyphs may reach past their advance (bold and italic faces do).
    return qMax(metrics.horizontalAdvance(text), metrics.boundingRect(text).width());
}

} // namespace

MediaControlBar::MediaControlBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MediaControlBar"));
    resize(480, 48);
    setWindowTitle(tr("Form"));

    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setMinimumSize(320, 36);
    setMaximumHeight(36);
    setStyleSheet(QString::fromLatin1(barStyle));

    playButton = new QPushButton(this);
    playButton->setStyleSheet(QString::fromLatin1(startPlayStyle));

    timeLabel = new QLabel(this);
    timeLabel->setStyleSheet(QStringLiteral("QLabel{border:none;color:rgba(255,255,255,80%);}"));
    QFont labelFont(QStringLiteral("Microsoft YaHei"), 9, 63, false);
    timeLabel->setFont(labelFont);
    timeLabel->setText(QStringLiteral("00:00:00/00:00:00"));
    timeLabel->setAlignment(Qt::AlignCenter);
    fitTimeLabel();
    // The label's font can still change (a style sheet, a screen of another resolution).
    timeLabel->installEventFilter(this);

    positionSlider = new QSlider(Qt::Horizontal, this);
    positionSlider->setRange(0, 1000);
    positionSlider->setSingleStep(10);
    positionSlider->setStyleSheet(QString::fromLatin1(positionSliderStyle));

    volumeButton = new QPushButton(this);
    volumeButton->setStyleSheet(volumeIconStyle(2));

    volumeSlider = new QSlider(Qt::Horizontal, this);
    volumeSlider->setRange(0, 100);
    volumeSlider->setSingleStep(5);
    volumeSlider->setValue(100);
    volumeSlider->setMaximumWidth(50);
    volumeSlider->setStyleSheet(QString::fromLatin1(volumeSliderStyle));

    fullScreenButton = new QPushButton(this);
    fullScreenButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/res/mpv/f-screen.png);}"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 2);
    layout->setSpacing(0);
    layout->addWidget(playButton);
    layout->addWidget(timeLabel);
    layout->addSpacing(4);
    layout->addWidget(positionSlider);
    layout->addWidget(volumeButton);
    layout->addWidget(volumeSlider);
    layout->addWidget(fullScreenButton);

    const QList<QWidget *> children = {playButton,   timeLabel,    positionSlider,
                                       volumeButton, volumeSlider, fullScreenButton};
    for (QWidget *child : children)
        child->setFocusPolicy(Qt::NoFocus);

    connect(positionSlider, &QSlider::sliderPressed, this,
            &MediaControlBar::onPositionSliderPressed);
    connect(positionSlider, &QSlider::sliderReleased, this, &MediaControlBar::onPositionReleased);
    connect(positionSlider, &QSlider::actionTriggered, this,
            &MediaControlBar::onPositionSliderAction);
    connect(playButton, &QPushButton::clicked, this, &MediaControlBar::onPlay);
    connect(fullScreenButton, &QPushButton::clicked, this, &MediaControlBar::onFullScreen);
    // Connected after the value 100 is set, so the icon stays as constructed until the user
    // moves the slider.
    connect(volumeSlider, &QSlider::valueChanged, this,
            &MediaControlBar::onVolumeSliderValueChanged);
}

MediaControlBar::~MediaControlBar() = default;

void MediaControlBar::fitTimeLabel()
{
    // 118 x 30 is the bar's designed look; the label only grows where the font in use (a
    // substituted family, a larger scale) would otherwise cut the time off at both ends.
    const QMargins margins = timeLabel->contentsMargins();
    const int frame = margins.left() + margins.right() + 2 * timeLabel->margin();
    const int width = widestTimeTextWidth(timeLabel->font()) + frame + 2;
    const int height = QFontMetrics(timeLabel->font()).height() + margins.top() + margins.bottom();
    timeLabel->setFixedSize(qMax(118, width), qMax(30, height));
}

bool MediaControlBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == timeLabel && event->type() == QEvent::FontChange)
        fitTimeLabel();
    return QWidget::eventFilter(watched, event);
}

void MediaControlBar::attachPlayer(MediaPlayer *mediaPlayer, QWidget *surface)
{
    Q_UNUSED(surface)
    player = mediaPlayer;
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
    if (!player)
        return;
    switch (state) {
    case Idle:
    case Ended:
        player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
        emit playRequested();
        break;
    case Playing:
        player->setOption(QStringLiteral("pause"), QStringLiteral("yes"));
        setPlaying(false, false);
        state = Paused;
        emit playStateChanged(Paused);
        break;
    case Paused:
        player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
        setPlaying(true, false);
        state = Playing;
        emit playStateChanged(Playing);
        break;
    default:
        break;
    }
}

void MediaControlBar::onFullScreen()
{
    emit fullScreenRequested();
}

void MediaControlBar::onReady()
{
    if (player)
        setDuration(player->duration());
}

void MediaControlBar::onStart()
{
    state = Playing;
    if (player)
        setDuration(player->duration());
    setPlaying(true, false);
    emit playStateChanged(Playing);
}

void MediaControlBar::onPos(int64_t time)
{
    setPosition(time);
}

void MediaControlBar::onEnd()
{
    state = Ended;
    setPlaying(false, true);
    emit playEnd();
    emit playStateChanged(Ended);
}

void MediaControlBar::onPositionSliderPressed()
{
    sliderPressed = true;
}

void MediaControlBar::onPositionReleased()
{
    if (player)
        player->seek(positionSlider->value());
    sliderPressed = false;
}

void MediaControlBar::onPositionSliderAction(int action)
{
    // A click on the groove or a turn of the wheel moves the slider without pressing its
    // handle; without a seek the next position report would simply put it back.
    if (sliderPressed || !player || action == QAbstractSlider::SliderMove ||
        action == QAbstractSlider::SliderNoAction)
        return;
    player->seek(positionSlider->sliderPosition());
}

void MediaControlBar::onVolumeSliderValueChanged(int value)
{
    if (!player)
        return;
    player->setVolume(value);
    volumeButton->setStyleSheet(volumeIconStyle(volumeIconLevel(value, volumeSlider->maximum())));
}

void MediaControlBar::setDuration(int64_t ms)
{
    duration = ms;
    timeLabel->setText(mediaTimeLabel(0, duration));
    positionSlider->setRange(0, sliderValue(duration));
    positionSlider->setSingleStep(1000);
    // What a click beside the handle skips.
    positionSlider->setPageStep(5000);
    if (!sliderPressed)
        positionSlider->setValue(0);
}

void MediaControlBar::setPosition(int64_t ms)
{
    timeLabel->setText(mediaTimeLabel(ms, duration));
    if (!sliderPressed)
        positionSlider->setValue(sliderValue(ms));
}

void MediaControlBar::setPlaying(bool playing, bool reset)
{
    playButton->setStyleSheet(QString::fromLatin1(playing ? pauseStyle : startPlayStyle));
    if (reset) {
        duration = 0;
        timeLabel->setText(QStringLiteral("00:00:00/00:00:00"));
        if (!sliderPressed)
            positionSlider->setValue(0);
    }
}

void MediaControlBar::setFullScreenIcon(bool full)
{
    fullScreenButton->setStyleSheet(
        full ? QStringLiteral("QPushButton{background-image: url(:/res/mpv/f-screen-r.png);}")
             : QStringLiteral("QPushButton{background-image: url(:/res/mpv/f-screen.png);}"));
}

void MediaControlBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor plate(50, 50, 50, 128);
    painter.setPen(QPen(plate, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(plate);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 6, 6, Qt::AbsoluteSize);
}
