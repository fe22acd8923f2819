/*
 * Runs the player window: it builds the title bar and the page stack, loads a project from the
 * command line, a file dialog or a drop, and sizes the window so the canvas fits at m_pageSize.
 * Every change among normal, maximized and full screen recomputes m_pageSize and asks the pages to
 * relayout. Page changes stop the dubbing when a page is left and start it once the new page has
 * been drawn. Presenter commands and Ctrl keys drive the pages, the black screen, the recorder and
 * the dubbing, and teardown stops media before the pages go, and the pages before the document
 * they point into.
 */
#include "show/mainwindow.h"

#include "dialogs/custommessagebox.h"
#include "dialogs/tooltip.h"
#include "pages/canvasgeometry.h"
#include "pages/pageobjects.h"
#include "pages/presentationpages.h"
#include "pages/videopanehost.h"
#include "scheme/appearscheme.h"
#include "show/blankscreen.h"
#include "show/dubbingplayer.h"
#include "show/presenterkeyfilter.h"
#include "show/projectdrop.h"
#include "show/screenrecorder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// A call queued behind the window's pending repaint: Qt posts repaints at low priority, and
// posted events of one priority arrive in order.
class AfterRepaint : public QObject
{
public:
    // Parented to context, so if the context is deleted first this object goes with it, its posted
    // event is dropped and the call never runs.
    AfterRepaint(QObject *context, std::function<void()> call)
        : QObject(context), m_call(std::move(call))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Deletion is scheduled before the call runs, so each object makes its call once.
        deleteLater();
        m_call();
        return true;
    }

private:
    std::function<void()> m_call;
};

// The title bar's fixed height; the size computations read it back through titleBar()->height().
const int TitleBarHeight = 70;

QString recorderIdleStyle()
{
    return QStringLiteral("QPushButton{border-image: url(:/res/recorder.png);} "
                          "QPushButton:hover {border-image: url(:/res/recorder-1.png);}");
}

// The same picture on hover, so the button does not change under the mouse while a recording runs.
QString recorderBusyStyle()
{
    return QStringLiteral("QPushButton{border-image: url(:/res/recorder-2.png);} "
                          "QPushButton:hover {border-image: url(:/res/recorder-2.png);}");
}

// Falls back to 1280x720 when there is no primary screen, so the fitting functions still get an
// area; the available area leaves out the taskbars.
QRect primaryAvailable()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

// The whole screen, which is what full screen fills.
QRect primaryGeometry()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1280, 720);
}

// A title-bar command that cannot be started again until a moment after it returned: a
// double click must not open two file dialogs or start and stop a recording at once.
void guardedClick(QPushButton *button, int ms, const std::function<void()> &command)
{
    QObject::connect(button, &QPushButton::clicked, button, [button, ms, command] {
        // Disabled before the command runs, so the second click of a double click finds the button
        // dead; with 500 ms, a click 200 ms after the first is ignored.
        button->setEnabled(false);
        command();
        // The timer is parented to the button, so it never touches a deleted button.
        QTimer::singleShot(ms, button, [button] { button->setEnabled(true); });
    });
}

} // namespace

MainWindow::MainWindow(const QStringList &arguments, QWidget *parent) : FramelessMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Lumora"));
    setAcceptDrops(true);

    // The title bar must exist before the layout below adds titleBar() to it.
    setupTitleBar();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("window-central"));
    central->setMouseTracking(true);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar());
    auto *stack = new QStackedWidget(central);
    stack->setObjectName(QStringLiteral("window-pages"));
    layout->addWidget(stack);
    setCentralWidget(central);
    // Maximize stays reachable only through onMaximize; the button itself is never shown.
    m_maxButton->hide();

    // The pages must exist before setupConnections, which connects to them and to their video
    // host.
    m_pages = new PresentationPages(stack, this);
    m_dubbing = new DubbingPlayer(this);
    m_recorder = new ScreenRecorder(this);
    m_blank = new BlankScreen(stack);
    setupConnections();

    // Read before sizing: canvasSize comes from the loaded scheme, and a failed load leaves
    // m_scheme null.
    handleCommandLine(arguments);

    m_pageSize = normalFit();
    applyWindowSizeForPage();
    // Centered on the primary screen's available area.
    move(primaryAvailable().center() - rect().center());
    updateTitleTips();

    m_pages->videoHost()->ensurePane();
    // Stays on until onClose clears it; closeEvent hides the help tip only once it is off.
    setCloseGuard(true);

    // Only scheme data from the command line can set Presentation mode; project files always open
    // in Interactive mode.
    if (m_playMode == PlayMode::Presentation)
        enterFullScreen();
    else
        showNormal();
    activateWindow();
    central->setFocus();

    if (m_scheme) {
        // The media player takes tens of milliseconds to make: better while the window waits
        // to build the pages than when the start page's voice-over begins.
        for (int i = 0; i < m_scheme->pageCount(); ++i) {
            if (m_scheme->page(i)->hasDubbing) {
                QTimer::singleShot(0, m_dubbing, &DubbingPlayer::prepare);
                break;
            }
        }
        // The start page's model is fetched now, and the pages are built 100 ms later so the
        // window is already on screen; the window is activated again after the build.
        m_pages->prefetchModel(buildStartPage());
        QTimer::singleShot(100, this, [this] {
            buildPages();
            activateWindow();
        });
    }
}

MainWindow::~MainWindow()
{
    // Recording stops and the media player is let go before the pages and the document go away.
    // m_pages is deleted by hand because, left as a child, QObject's destructor would delete it
    // only after the m_scheme member had already been destroyed.
    m_recorder->stop();
    m_dubbing->release();
    // Page widgets point into the document, so they go first.
    delete m_pages;
    m_pages = nullptr;
    m_scheme.reset();
}

void MainWindow::setupTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("window-title"));
    bar->setFixedHeight(TitleBarHeight);
    // Without this a plain QWidget does not paint its style sheet background.
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setMouseTracking(true);
    setTitleBar(bar);
    auto *icon = new QLabel(bar);
    icon->setObjectName(QStringLiteral("window-icon"));
    auto makeButton = [bar](const char *name) {
        auto *button = new QPushButton(bar);
        button->setObjectName(QLatin1String(name));
        // Buttons take no focus, so a click leaves keyboard focus where it was and the Ctrl keys
        // keep reaching keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_shortcutButton = makeButton("window-shortcutKey-button");
    m_openButton = makeButton("window-open-button");
    m_recorderButton = makeButton("window-recorder-button");
    m_fullButton = makeButton("window-full-button");
    m_minButton = makeButton("window-min-button");
    m_maxButton = makeButton("window-max-button");
    m_closeButton = makeButton("window-close-button");
    // No parent, so the tip is its own top-level window and can show outside the window's frame.
    m_helpTip = std::make_unique<Tooltip>(nullptr);
    // The tip deletes itself on close; the window owns it and deletes it itself.
    m_helpTip->setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(1);
    layout->addWidget(icon);
    layout->addSpacing(45);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(m_shortcutButton);
    layout->addSpacing(40);
    layout->addWidget(m_openButton);
    layout->addSpacing(5);
    layout->addWidget(m_recorderButton);
    layout->addSpacing(25);
    layout->addWidget(m_minButton);
    layout->addWidget(m_fullButton);
    layout->addWidget(m_maxButton);
    layout->addWidget(m_closeButton);
}

// Every connection of the window's parts, in one place.
void MainWindow::setupConnections()
{
    connect(m_shortcutButton, &QPushButton::clicked, this, &MainWindow::showShortcutHelp);
    // Open and record are guarded for 500 ms each; the other buttons act on every click.
    guardedClick(m_openButton, 500, [this] { onOpenScheme(); });
    guardedClick(m_recorderButton, 500, [this] { onScreenRecorder(); });
    connect(m_fullButton, &QPushButton::clicked, this, &MainWindow::onFullscreen);
    connect(m_minButton, &QPushButton::clicked, this, &MainWindow::onMinimize);
    connect(m_maxButton, &QPushButton::clicked, this, &MainWindow::onMaximize);
    connect(m_closeButton, &QPushButton::clicked, this, &MainWindow::onClose);
    // Queued, so closing runs after the code that emitted terminated has returned.
    connect(this, &MainWindow::terminated, this, &MainWindow::onTerminated, Qt::QueuedConnection);
    // The video host is told of every window move.
    connect(this, &MainWindow::moved, m_pages->videoHost(), &VideoPaneHost::onWindowMoved);
    // The filter is parented to the window and lives as long as it does.
    connect(new PresenterKeyFilter(this), &PresenterKeyFilter::commandPressed, this,
            &MainWindow::onPresenterCommand);

    // Leaving a page silences its dubbing before the next page's dubbing is set up by pageShown.
    connect(m_pages, &PresentationPages::leavingPage, m_dubbing, &DubbingPlayer::stop);
    connect(m_pages, &PresentationPages::pageShown, this, &MainWindow::playDubbingOf);
    connect(m_pages, &PresentationPages::built, this, &MainWindow::pagesBuilt);
    connect(m_pages, &PresentationPages::problem, this,
            [this](const QString &text) { showError(QStringLiteral("错误"), text); });

    connect(m_recorder, &ScreenRecorder::recordingChanged, this, [this](bool recording) {
        m_recorderButton->setStyleSheet(recording ? recorderBusyStyle() : recorderIdleStyle());
    });
    connect(m_recorder, &ScreenRecorder::failed, this,
            [this](const QString &text) { showError(QStringLiteral("错误"), text); });
}

void MainWindow::handleCommandLine(const QStringList &arguments)
{
    const ShowCommandLine line = ShowCommandLine::parse(arguments);
    // A project file keeps the Interactive mode and start page 0; only scheme data that decodes
    // and deserializes sets the mode and start page.
    if (line.form == ShowCommandLine::Form::ProjectFile) {
        m_scheme = std::make_unique<AppearScheme>(line.projectFile);
        if (!m_scheme->readProjectFile()) {
            m_scheme.reset();
            showError(QString(), QStringLiteral("文件数据加载失败！"));
        }
    } else if (line.form == ShowCommandLine::Form::SchemeData) {
        QByteArray stream;
        m_scheme = std::make_unique<AppearScheme>(line.folder, line.name);
        // A text that is not whole hexadecimal would decode into a corrupt stream.
        if (!readShowSchemeData(line.dataArgument, &stream) || !m_scheme->deserialize(stream)) {
            m_scheme.reset();
            showError(QString(), QStringLiteral("数据加载失败！"));
        } else {
            m_playMode = line.playMode;
            m_startPage = line.startPage;
        }
    }
    // Called on every path, with null when nothing was loaded, so the pages always know the
    // current document.
    m_pages->setScheme(m_scheme.get());
}

void MainWindow::showError(const QString &title, const QString &text)
{
    // During construction the window is not visible yet, so the box has no parent.
    CustomMessageBox box(isVisible() ? this : nullptr);
    box.showMessage(title, text, CustomMessageBox::Critical, QMessageBox::Ok);
}

QMargins MainWindow::centralMargins() const
{
    // Read from the layout, with a fallback that matches the margins the constructor sets.
    if (centralWidget() && centralWidget()->layout())
        return centralWidget()->layout()->contentsMargins();
    return QMargins(1, 1, 1, 1);
}

QSize MainWindow::canvasSize() const
{
    return m_scheme ? m_scheme->canvas()->size : QSize();
}

QSize MainWindow::normalFit() const
{
    return fitCanvasNormal(primaryAvailable(), centralMargins(), titleBar()->height(),
                           canvasSize());
}

void MainWindow::applyWindowSizeForPage()
{
    const QMargins m = centralMargins();
    // The window is the page plus title bar plus margins: a 1280x720 page with 1-pixel margins and
    // a 70-pixel bar gives 1282x792.
    const QSize size(m_pageSize.width() + m.left() + m.right(),
                     m_pageSize.height() + titleBar()->height() + m.top() + m.bottom());
    setBaseSize(size);
    resize(size);
}

void MainWindow::updateTitleTips()
{
    m_shortcutButton->setToolTip(QStringLiteral("快捷键提示"));
    m_openButton->setToolTip(QStringLiteral("打开文件"));
    m_recorderButton->setToolTip(QStringLiteral("录制屏幕"));
    m_fullButton->setToolTip(QStringLiteral("全屏"));
    updateFrameButtons(m_minButton, m_maxButton, m_closeButton);
}

void MainWindow::showShortcutHelp()
{
    // Just below the button's bottom-left corner, in title bar coordinates, then mapped to the
    // screen.
    const QPoint corner = m_shortcutButton->pos() + QPoint(0, m_shortcutButton->height());
    const QPoint global = titleBar()->mapToGlobal(corner);
    const QStringList lines =
        QStringList{QStringLiteral("CTRL+O：打开文件"), QStringLiteral("CTRL+R：开始录屏"),
                    QStringLiteral("CTRL+Q：停止录屏"),
                    QStringLiteral("CTRL+P：暂停/恢复音频播放")} +
        presenterKeysHelp();
    // The tip shows the window's own Ctrl keys followed by the presenter keys, for 3000 ms.
    m_helpTip->showTip(global.x(), global.y(), lines.join(QStringLiteral("\r\n")), 3000);
}

bool MainWindow::isFullScreenShown() const
{
    // Full screen counts either as a window state or as the geometry enterFullScreen sets, because
    // enterFullScreen uses setGeometry rather than a full-screen state.
    return isFullScreen() || geometry() == fullScreenTarget(primaryGeometry());
}

void MainWindow::enterFullScreen()
{
    const QRect target = fullScreenTarget(primaryGeometry());
    // Already covering the target: nothing to do, and m_normalGeometry keeps the size to return
    // to.
    if (geometry() == target)
        return;
    QStackedWidget *stack = m_pages->stack();
    m_helpTip->hide();
    m_normalGeometry = geometry();
    // Title bar and pages are hidden while the geometry changes, so no page is drawn at the old
    // size; processEvents lets the resize take effect before the new page size is computed.
    titleBar()->hide();
    stack->hide();
    setGeometry(target);
    show();
    activateWindow();
    QCoreApplication::processEvents();
    // The full-screen fit takes no title bar height, since the bar stays hidden.
    m_pageSize = fitCanvasFullScreen(primaryGeometry(), centralMargins(), canvasSize());
    m_pages->relayout(m_pageSize);
    stack->show();
}

void MainWindow::leaveFullScreen()
{
    QStackedWidget *stack = m_pages->stack();
    // Two kinds of full screen: a real full-screen window state is left with showNormal, with the
    // current page's updates off during relayout so it is not drawn half-changed; the geometry
    // kind restores m_normalGeometry. In any other state nothing happens.
    if (isFullScreen()) {
        QWidget *page = m_pages->designPage(m_pages->currentIndex());
        if (page)
            page->setUpdatesEnabled(false);
        m_pageSize = normalFit();
        m_pages->relayout(m_pageSize);
        titleBar()->show();
        showNormal();
        if (page)
            page->setUpdatesEnabled(true);
    } else if (geometry() == fullScreenTarget(primaryGeometry())) {
        titleBar()->hide();
        stack->hide();
        m_pageSize = normalFit();
        m_pages->relayout(m_pageSize);
        // Relaid out while hidden, then the saved normal geometry is restored before the title bar
        // and pages come back.
        setGeometry(m_normalGeometry);
        setBaseSize(m_normalGeometry.size());
        resize(m_normalGeometry.size());
        show();
        activateWindow();
        titleBar()->show();
        stack->show();
    }
}

void MainWindow::onFullscreen()
{
    enterFullScreen();
    updateTitleTips();
}

void MainWindow::onMinimize()
{
    // Only adds the minimized flag, keeping any maximized flag for the restore.
    if (!(windowState() & Qt::WindowMinimized))
        setWindowState(windowState() | Qt::WindowMinimized);
    updateTitleTips();
}

void MainWindow::onMaximize()
{
    // Read before the toggle, which changes the state; restoring goes back to the normal fit,
    // otherwise the canvas is fitted to the maximized area.
    const bool restoring = windowState() & Qt::WindowMaximized;
    toggleMaximized();
    m_pageSize = restoring ? normalFit()
                           : fitCanvasMaximized(primaryAvailable(), centralMargins(),
                                                titleBar()->height(), canvasSize());
    m_pages->relayout(m_pageSize);
    updateTitleTips();
}

void MainWindow::onScreenRecorder()
{
    m_recorder->toggle();
}

void MainWindow::onClose()
{
    // Recording, page media and the video pane are stopped before any window closes; the guard is
    // cleared before close(), and closeAllWindows then closes any other top-level window, such as
    // the help tip.
    m_recorder->stop();
    m_pages->stopMedia();
    m_pages->videoHost()->destroy();
    setCloseGuard(false);
    close();
    QApplication::closeAllWindows();
}

void MainWindow::onTerminated()
{
    onClose();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The guard is off only on the way out through onClose, so only then is the tip hidden with
    // the window.
    if (!closeGuard())
        m_helpTip->hide();
    FramelessMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl alone matches; Ctrl+Shift+O, for example, does nothing here.
    if (event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_O:
            onOpenScheme();
            break;
        case Qt::Key_R:
            m_recorder->start();
            break;
        case Qt::Key_Q:
            m_recorder->stop();
            break;
        case Qt::Key_P:
            m_dubbing->pauseOrResume();
            break;
        default:
            break;
        }
    } else if (event->key() == Qt::Key_Escape) {
        // In Presentation mode Escape quits the program; otherwise it leaves full screen, and does
        // nothing in a normal window.
        if (m_playMode == PlayMode::Presentation)
            onClose();
        else
            leaveFullScreen();
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::onPresenterCommand(PresenterCommand command)
{
    switch (command) {
    case PresenterCommand::None:
        return;
    case PresenterCommand::ToggleFullScreen:
        if (isFullScreenShown())
            leaveFullScreen();
        else
            enterFullScreen();
        updateTitleTips();
        return;
    case PresenterCommand::ToggleBlank:
        m_blank->setBlank(!m_blank->isBlank());
        return;
    default:
        break;
    }
    // Any other command is a page move; a negative target means there is no page to go to, and
    // then the black screen stays as it is.
    const int target = presenterTargetPage(command, m_pages->currentIndex(), m_pages->count());
    if (target < 0)
        return;
    // Moving on from a black screen means the presenter wants the audience to see again; a
    // page changed under the cover would pass unseen.
    m_blank->setBlank(false);
    m_pages->showPage(target);
}

void MainWindow::onOpenScheme()
{
    // Opening is refused in full screen; drops are refused there too.
    if (isFullScreenShown())
        return;
    QFileDialog dialog(this, QStringLiteral("选择项目设计文件"));
    dialog.setNameFilter(QStringLiteral("项目文件(*.lmra)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    // A cancelled dialog, or one with no file chosen, changes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openProjectFile(dialog.selectedFiles().first());
}

void MainWindow::closeProject()
{
    // Nothing is loaded and no pages exist: there is nothing to close.
    if (!m_scheme && m_pages->count() == 0)
        return;
    // The dubbing player goes first, before the pages and document it plays for are cleared.
    m_dubbing->release();
    // A project opened next starts seen, not under the previous one's black screen.
    m_blank->setBlank(false);
    m_pages->clear();
    m_pages->setScheme(nullptr);
    m_scheme.reset();
    QCoreApplication::processEvents();
}

bool MainWindow::openProjectFile(const QString &path)
{
    // The current project is closed even if the new file then fails to read, leaving an empty
    // window.
    closeProject();
    auto scheme = std::make_unique<AppearScheme>(path);
    if (!scheme->readProjectFile()) {
        // Said aloud: a silent empty window looks like the player did nothing.
        showError(QStringLiteral("错误"), QStringLiteral("文件数据加载失败！"));
        return false;
    }
    m_scheme = std::move(scheme);
    m_pages->setScheme(m_scheme.get());
    // Every opened file plays in Interactive mode, so buildStartPage gives page 0.
    m_playMode = PlayMode::Interactive;
    m_pageSize = normalFit();
    applyWindowSizeForPage();
    const QRect area = primaryAvailable();
    // Moved only when the resized window would reach past the right or bottom edge of the
    // available area.
    if (frameGeometry().right() > area.right() || frameGeometry().bottom() > area.bottom())
        move(area.center() - rect().center());
    updateTitleTips();
    // Events are handled so the resized window shows before the pages are built.
    QCoreApplication::processEvents();
    buildPages();
    return true;
}

int MainWindow::buildStartPage() const
{
    // m_startPage is set only together with these modes from the command line; a file opened later
    // resets the mode to Interactive and so starts at page 0.
    const bool fromCommandLine =
        m_playMode == PlayMode::Presentation || m_playMode == PlayMode::Window;
    return fromCommandLine ? m_startPage : 0;
}

void MainWindow::buildPages()
{
    m_pages->build(m_pageSize, buildStartPage());
}

void MainWindow::playDubbingOf(int pageIndex)
{
    // Indexes outside the document, or no document at all, play nothing.
    if (!m_scheme || pageIndex < 0 || pageIndex >= m_scheme->pageCount())
        return;
    const RenderPage *page = m_scheme->page(pageIndex);
    if (!page->hasDubbing || page->dubbingFile.isEmpty())
        return;
    // Starting the media player takes milliseconds of this thread: the page is drawn first.
    // A page left in the meantime, or a show replaced, keeps its silence.
    QPointer<PresentationPages> pages(m_pages);
    // The path is worked out now, from the page as it is; the deferred call is parented to the
    // dubbing player and checks that the same pages object is still current and still on this
    // page.
    new AfterRepaint(m_dubbing,
                     [this, pages, pageIndex, path = m_scheme->assetPath(page->dubbingFile)] {
                         if (pages && pages == m_pages && pages->currentIndex() == pageIndex)
                             m_dubbing->play(path);
                     });
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry a project file are accepted; anything else shows as refused.
    if (!droppedProjectFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedProjectFile(event->mimeData());
    // Refused in full screen, just as onOpenScheme refuses there.
    if (path.isEmpty() || isFullScreenShown()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opening shows message boxes and loads models; leave the drag-and-drop code first.
    QTimer::singleShot(0, this, [this, path] { openProjectFile(path); });
}
