#include "media/appearplayer.h"

#include "media/mediacontrolbar.h"
#include "media/mediaplayer.h"
#include "media/mediarules.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {
const int hideDelayMs = 5000;
const int stopWaitMs = 2000;
} // namespace

AppearPlayer::AppearPlayer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_MouseTracking);
    // Only matter while the pane is a top-level window in full screen.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setStyleSheet(QStringLiteral("background-color:#121220;MediaControlBar{background-color:rgba("
                                 "128,128,128,200);border:none;border-radius:0px;}"));

    videoSurface = new QWidget(this);
    videoSurface->setMouseTracking(true);
    videoSurface->installEventFilter(this);

    player = MediaPlayer::create(videoSurface, &engineError);

    controlBar = new MediaControlBar(this);
    controlBar->attachPlayer(player, videoSurface);

    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(videoSurface);

    if (!player) {
        // Tell the user on the pane itself why no video will come, whatever the page does.
        errorLabel = new QLabel(videoSurface);
        errorLabel->setObjectName(QStringLiteral("videoUnavailable"));
        errorLabel->setAlignment(Qt::AlignCenter);
        errorLabel->setWordWrap(true);
        errorLabel->setStyleSheet(QStringLiteral("color:#c0c0c8;background:transparent;"));
        errorLabel->setText(QStringLiteral("无法播放视频（%1）").arg(engineError));
        auto *surfaceLayout = new QVBoxLayout(videoSurface);
        surfaceLayout->addWidget(errorLabel);
    }

    connect(this, &AppearPlayer::changed, this, &AppearPlayer::onChanged, Qt::QueuedConnection);
    connect(controlBar, &MediaControlBar::playRequested, this, &AppearPlayer::onPlayRequested);
    connect(controlBar, &MediaControlBar::playEnd, this, &AppearPlayer::onEnd,
            Qt::QueuedConnection);
    connect(controlBar, &MediaControlBar::playStateChanged, this,
            &AppearPlayer::onPlayStateChanged);
    connect(controlBar, &MediaControlBar::fullScreenRequested, this,
            &AppearPlayer::onFullScreenRequested);

    hideTimer.start(hideDelayMs, this);
    controlBar->hide();
}

AppearPlayer::~AppearPlayer() = default;

bool AppearPlayer::playFile(const QString &path, bool popupMode)
{
    activateWindow();
    filePath = path;
    popup = popupMode;
    return play();
}

void AppearPlayer::onPlayRequested()
{
    play();
}

bool AppearPlayer::play()
{
    if (filePath.isEmpty())
        return false;
    if (!player) {
        emit unavailable(engineError);
        return false;
    }
    player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
    return player->loadFile(filePath);
}

bool AppearPlayer::stopAndWait()
{
    if (!player || !player->stop())
        return !playing;
    // The end of the file comes back through mpv's event queue, so the event loop has to
    // run; the timer only makes sure the wait wakes up at the deadline.
    QPointer<AppearPlayer> alive(this);
    QElapsedTimer clock;
    clock.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(stopWaitMs);
    while (alive && playing && clock.elapsed() < stopWaitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return alive && !playing;
}

void AppearPlayer::setControlBarVisible(bool visible)
{
    controlBar->setVisible(visible);
}

void AppearPlayer::onEnd()
{
    playing = false;
}

void AppearPlayer::onPlayStateChanged(int state)
{
    if (state == MediaControlBar::Playing) {
        playing = true;
        if (popup)
            show();
        return;
    }
    playing = false;
    if (!popup)
        return;
    switch (state) {
    case MediaControlBar::Paused: {
        QPointer<AppearPlayer> alive(this);
        stopAndWait();
        if (alive)
            detachFromParent();
        break;
    }
    case MediaControlBar::Ended:
        detachFromParent();
        break;
    default:
        show();
        break;
    }
}

void AppearPlayer::detachFromParent()
{
    hide();
    controlBar->hide();
    if (parentWidget())
        setParent(nullptr);
}

void AppearPlayer::onFullScreenRequested()
{
    toggleFullScreen();
}

void AppearPlayer::onFullScreen()
{
    toggleFullScreen();
}

void AppearPlayer::onChanged(bool visible)
{
    repositionControlBar(visible);
}

void AppearPlayer::onMoved()
{
    repositionControlBar(false);
}

void AppearPlayer::repositionControlBar(bool show)
{
    const QRect target = controlBarRect(size(), controlBar->height());
    if (controlBar->width() != target.width())
        controlBar->resize(target.width(), controlBar->height());
    const QPoint globalTopLeft = mapToGlobal(target.topLeft());
    if (controlBar->pos() != globalTopLeft)
        controlBar->move(globalTopLeft);
    if (isVisible()) {
        if (show)
            controlBar->show();
    } else {
        controlBar->hide();
    }
}

void AppearPlayer::toggleFullScreen()
{
    if (isFullScreen()) {
        exitFullScreen();
        return;
    }
    savedParent = parentWidget();
    savedGeometry = geometry();
    setParent(nullptr);
    showFullScreen();
    controlBar->setFullScreenIcon(true);
    show();
    repaint();
    // Keys such as Escape come to the pane while it is its own window.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    controlBar->raise();
}

void AppearPlayer::exitFullScreen()
{
    showNormal();
    controlBar->setFullScreenIcon(false);
    if (savedParent && !parentWidget()) {
        setParent(savedParent);
        // Back where the page had placed it, not where the full-screen window was.
        setGeometry(savedGeometry);
    }
    show();
    repaint();
    QCoreApplication::processEvents();
    controlBar->raise();
}

bool AppearPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == videoSurface && event->type() == QEvent::MouseMove) {
        hideTimer.stop();
        if (controlBar->isHidden())
            controlBar->show();
        hideTimer.start(hideDelayMs, this);
    }
    return QWidget::eventFilter(watched, event);
}

void AppearPlayer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == hideTimer.timerId()) {
        controlBar->hide();
        hideTimer.stop();
        return;
    }
    QWidget::timerEvent(event);
}

void AppearPlayer::keyPressEvent(QKeyEvent *event)
{
    // Only a pane that left its page has anything to come back from. Over an embedded pane
    // Escape belongs to the window around it (leaving full screen, quitting the player), so
    // it goes on to the parent.
    if (event->key() == Qt::Key_Escape && (isFullScreen() || (savedParent && !parentWidget()))) {
        exitFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppearPlayer::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    if (controlBar->isHidden()) {
        repositionControlBar(false);
        controlBar->show();
    }
    if (!(window()->isActiveWindow() && hasFocus())) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

void AppearPlayer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!controlBar->geometry().contains(QCursor::pos()))
        controlBar->hide();
    clearFocus();
}

void AppearPlayer::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (controlBar->isHidden()) {
        emit changed(false);
    } else {
        controlBar->hide();
        emit changed(true);
    }
}

void AppearPlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (controlBar->isHidden()) {
        emit changed(false);
    } else {
        controlBar->hide();
        emit changed(true);
    }
}

void AppearPlayer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ParentChange)
        emit changed(false);
}

void AppearPlayer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The bar is a window of its own: when the pane goes away with its page (a page switch,
    // a minimised window) the bar would otherwise float on over whatever is shown instead.
    controlBar->hide();
}
