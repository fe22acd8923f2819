#include "media/appearplayer.h"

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
    // The pane needs a native window of its own (the surface's parent must be one), but the
    // page it is shown on need not: native ancestors would be mapped and exposed on every
    // page switch.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Only matter while the pane is a top-level window in full screen.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setStyleSheet(QStringLiteral("background-color:#121220;MediaControlBar{background-color:rgba("
                                 "128,128,128,200);border:none;border-radius:0px;}"));

    m_videoSurface = new QWidget(this);
    m_videoSurface->setMouseTracking(true);
    m_videoSurface->installEventFilter(this);

    m_player = MediaPlayer::create(m_videoSurface, &m_engineError);

    m_controlBar = new MediaControlBar(this);
    m_controlBar->attachPlayer(m_player, m_videoSurface);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_videoSurface);

    if (!m_player) {
        // Tell the user on the pane itself why no video will come, whatever the page does.
        m_errorLabel = new QLabel(m_videoSurface);
        m_errorLabel->setObjectName(QStringLiteral("videoUnavailable"));
        m_errorLabel->setAlignment(Qt::AlignCenter);
        m_errorLabel->setWordWrap(true);
        m_errorLabel->setStyleSheet(QStringLiteral("color:#c0c0c8;background:transparent;"));
        m_errorLabel->setText(QStringLiteral("无法播放视频（%1）").arg(m_engineError));
        auto *surfaceLayout = new QVBoxLayout(m_videoSurface);
        surfaceLayout->addWidget(m_errorLabel);
    }

    connect(this, &AppearPlayer::changed, this, &AppearPlayer::onChanged, Qt::QueuedConnection);
    connect(m_controlBar, &MediaControlBar::playRequested, this, &AppearPlayer::onPlayRequested);
    connect(m_controlBar, &MediaControlBar::playEnd, this, &AppearPlayer::onEnd,
            Qt::QueuedConnection);
    connect(m_controlBar, &MediaControlBar::playStateChanged, this,
            &AppearPlayer::onPlayStateChanged);
    connect(m_controlBar, &MediaControlBar::fullScreenRequested, this,
            &AppearPlayer::onFullScreenRequested);

    m_hideTimer.start(hideDelayMs, this);
    m_controlBar->hide();
}

AppearPlayer::~AppearPlayer() = default;

bool AppearPlayer::playFile(const QString &path, bool popupMode)
{
    activateWindow();
    m_filePath = path;
    m_popup = popupMode;
    return play();
}

void AppearPlayer::onPlayRequested()
{
    play();
}

bool AppearPlayer::play()
{
    if (m_filePath.isEmpty())
        return false;
    if (!m_player) {
        emit unavailable(m_engineError);
        return false;
    }
    m_player->setOption(QStringLiteral("pause"), QStringLiteral("no"));
    return m_player->loadFile(m_filePath);
}

bool AppearPlayer::stopAndWait()
{
    if (!m_player || !m_player->stop())
        return !m_playing;
    // The end of the file comes back through mpv's event queue, so the event loop has to
    // run; the timer only makes sure the wait wakes up at the deadline.
    QPointer<AppearPlayer> alive(this);
    QElapsedTimer clock;
    clock.start();
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(stopWaitMs);
    while (alive && m_playing && clock.elapsed() < stopWaitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return alive && !m_playing;
}

void AppearPlayer::setControlBarVisible(bool visible)
{
    m_controlBar->setVisible(visible);
}

void AppearPlayer::onEnd()
{
    m_playing = false;
}

void AppearPlayer::onPlayStateChanged(MediaControlBar::PlayState state)
{
    using PlayState = MediaControlBar::PlayState;
    if (state == PlayState::Playing) {
        m_playing = true;
        if (m_popup)
            show();
        return;
    }
    m_playing = false;
    if (!m_popup)
        return;
    switch (state) {
    case PlayState::Paused: {
        QPointer<AppearPlayer> alive(this);
        stopAndWait();
        if (alive)
            detachFromParent();
        break;
    }
    case PlayState::Ended:
        detachFromParent();
        break;
    case PlayState::Idle:
    case PlayState::Playing:
        show();
        break;
    }
}

void AppearPlayer::detachFromParent()
{
    hide();
    m_controlBar->hide();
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
    const QRect target = controlBarRect(size(), m_controlBar->height());
    if (m_controlBar->width() != target.width())
        m_controlBar->resize(target.width(), m_controlBar->height());
    const QPoint globalTopLeft = mapToGlobal(target.topLeft());
    if (m_controlBar->pos() != globalTopLeft)
        m_controlBar->move(globalTopLeft);
    if (isVisible()) {
        if (show)
            m_controlBar->show();
    } else {
        m_controlBar->hide();
    }
}

void AppearPlayer::toggleFullScreen()
{
    if (isFullScreen()) {
        exitFullScreen();
        return;
    }
    m_savedParent = parentWidget();
    m_savedGeometry = geometry();
    setParent(nullptr);
    showFullScreen();
    m_controlBar->setFullScreenIcon(true);
    show();
    repaint();
    // Keys such as Escape come to the pane while it is its own window.
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    m_controlBar->raise();
}

void AppearPlayer::exitFullScreen()
{
    showNormal();
    m_controlBar->setFullScreenIcon(false);
    if (m_savedParent && !parentWidget()) {
        setParent(m_savedParent);
        // Back where the page had placed it, not where the full-screen window was.
        setGeometry(m_savedGeometry);
    }
    show();
    repaint();
    QCoreApplication::processEvents();
    m_controlBar->raise();
}

bool AppearPlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_videoSurface && event->type() == QEvent::MouseMove) {
        m_hideTimer.stop();
        if (m_controlBar->isHidden())
            m_controlBar->show();
        m_hideTimer.start(hideDelayMs, this);
    }
    return QWidget::eventFilter(watched, event);
}

void AppearPlayer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_hideTimer.timerId()) {
        m_controlBar->hide();
        m_hideTimer.stop();
        return;
    }
    QWidget::timerEvent(event);
}

void AppearPlayer::keyPressEvent(QKeyEvent *event)
{
    // Only a pane that left its page has anything to come back from. Over an embedded pane
    // Escape belongs to the window around it (leaving full screen, quitting the player), so
    // it goes on to the parent.
    if (event->key() == Qt::Key_Escape && (isFullScreen() || (m_savedParent && !parentWidget()))) {
        exitFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppearPlayer::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    if (m_controlBar->isHidden()) {
        repositionControlBar(false);
        m_controlBar->show();
    }
    if (!(window()->isActiveWindow() && hasFocus())) {
        activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

void AppearPlayer::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_controlBar->geometry().contains(QCursor::pos()))
        m_controlBar->hide();
    clearFocus();
}

void AppearPlayer::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_controlBar->isHidden()) {
        emit changed(false);
    } else {
        m_controlBar->hide();
        emit changed(true);
    }
}

void AppearPlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_controlBar->isHidden()) {
        emit changed(false);
    } else {
        m_controlBar->hide();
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
    m_controlBar->hide();
}
