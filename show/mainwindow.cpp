#include "show/mainwindow.h"

#include "dialogs/custommessagebox.h"
#include "dialogs/tooltip.h"
#include "media/appearplayer.h"
#include "platform/audiodevices.h"
#include "platform/recordercommand.h"
#include "scheme/appearscheme.h"
#include "pages/canvasgeometry.h"
#include "show/controlbuttonuserdata.h"
#include "show/hoverpicture.h"
#include "show/projectdrop.h"
#include "show/renderpageuserdata.h"
#include "show/screencapture.h"
#include "show/showcommandline.h"
#include "view3d/zorbwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QMediaPlaylist>
#include <QMessageBox>
#include <QMetaEnum>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const int TitleBarHeight = 70;

const QString DesignPageName = QStringLiteral("designPage");

QString recorderIdleStyle()
{
    return QStringLiteral("QPushButton{border-image: url(:/res/recorder.png);} "
                          "QPushButton:hover {border-image: url(:/res/recorder-1.png);}");
}

QString recorderBusyStyle()
{
    return QStringLiteral("QPushButton{border-image: url(:/res/recorder-2.png);} "
                          "QPushButton:hover {border-image: url(:/res/recorder-2.png);}");
}

QString colorStyle(const QColor &c)
{
    return QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue());
}

// The rights notice in the corner of every page.
QString noticeText()
{
    return QStringLiteral("Lumora Show 演示播放器");
}

QRect primaryAvailable()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

QRect primaryGeometry()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1280, 720);
}

bool benchEnabled()
{
    return qEnvironmentVariableIntValue("LUMORA_BENCH") == 1;
}

} // namespace

MainWindow::MainWindow(const QStringList &arguments, QWidget *parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("Lumora"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setAcceptDrops(true);
    setMouseTracking(true);

    setupTitleBar();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("window-central"));
    central->setMouseTracking(true);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    m_stack = new QStackedWidget(central);
    m_stack->setObjectName(QStringLiteral("window-pages"));
    layout->addWidget(m_stack);
    setCentralWidget(central);
    m_maxButton->hide();

    handleCommandLine(arguments);

    m_pageSize = normalFit();
    applyWindowSizeForPage();
    const QRect area = primaryAvailable();
    move(area.center() - rect().center());
    updateTitleTips();

    createVideoPane();
    m_closeGuard = true;

    if (m_playMode == 1)
        enterFullScreen();
    else
        showNormal();
    activateWindow();
    central->setFocus();

    if (m_scheme) {
        QTimer::singleShot(100, this, [this] {
            buildAllPages();
            activateWindow();
        });
    }
}

MainWindow::~MainWindow()
{
    if (m_recorderProcess) {
        m_recorderProcess->disconnect(this);
        stopScreenRecording();
    }
    releaseDubbing();
    deleteVideoPane();
    // Page widgets point into the document, so they go first.
    while (m_stack->count() > 0) {
        QWidget *page = m_stack->widget(0);
        m_stack->removeWidget(page);
        delete page;
    }
    delete m_scheme;
    m_scheme = nullptr;
    qDeleteAll(m_hoverPictures);
    m_hoverPictures.clear();
    delete m_helpTip;
}

void MainWindow::setupTitleBar()
{
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("window-title"));
    m_titleBar->setFixedHeight(TitleBarHeight);
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setMouseTracking(true);
    auto *icon = new QLabel(m_titleBar);
    icon->setObjectName(QStringLiteral("window-icon"));
    auto makeButton = [this](const char *name) {
        auto *button = new QPushButton(m_titleBar);
        button->setObjectName(QLatin1String(name));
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
    m_helpTip = new Tooltip(nullptr);
    // The tip deletes itself on close; the window owns it and deletes it itself.
    m_helpTip->setAttribute(Qt::WA_DeleteOnClose, false);

    auto *layout = new QHBoxLayout(m_titleBar);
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

    connect(m_shortcutButton, &QPushButton::clicked, this, &MainWindow::showShortcutHelp);
    connect(m_openButton, &QPushButton::clicked, this, [this] {
        m_openButton->setEnabled(false);
        onOpenScheme();
        QTimer::singleShot(500, this, [this] { m_openButton->setEnabled(true); });
    });
    connect(m_recorderButton, &QPushButton::clicked, this, [this] {
        m_recorderButton->setEnabled(false);
        onScreenRecorder();
        QTimer::singleShot(500, this, [this] { m_recorderButton->setEnabled(true); });
    });
    connect(m_fullButton, &QPushButton::clicked, this, &MainWindow::onFullscreen);
    connect(m_minButton, &QPushButton::clicked, this, &MainWindow::onMinimize);
    connect(m_maxButton, &QPushButton::clicked, this, &MainWindow::onMaximize);
    connect(m_closeButton, &QPushButton::clicked, this, &MainWindow::onClose);
    connect(this, &MainWindow::terminated, this, &MainWindow::onTerminated, Qt::QueuedConnection);
}

void MainWindow::handleCommandLine(const QStringList &arguments)
{
    const ShowCommandLine line = ShowCommandLine::parse(arguments);
    if (line.form == ShowCommandLine::ProjectFile) {
        m_scheme = new AppearScheme(line.projectFile);
        if (!m_scheme->readProjectFile()) {
            delete m_scheme;
            m_scheme = nullptr;
            showError(QString(), QStringLiteral("文件数据加载失败！"));
        }
    } else if (line.form == ShowCommandLine::SchemeData) {
        QByteArray stream;
        m_scheme = new AppearScheme(line.folder, line.name);
        // A text that is not whole hexadecimal would decode into a corrupt stream.
        if (!readShowSchemeData(line.dataArgument, &stream) || !m_scheme->deserialize(stream)) {
            delete m_scheme;
            m_scheme = nullptr;
            showError(QString(), QStringLiteral("数据加载失败！"));
        } else {
            m_playMode = line.playMode;
            m_startPage = line.startPage;
        }
    }
}

void MainWindow::showError(const QString &title, const QString &text)
{
    CustomMessageBox box(isVisible() ? this : nullptr);
    box.showMessage(title, text, CustomMessageBox::Critical, QMessageBox::Ok);
}

QMargins MainWindow::centralMargins() const
{
    if (centralWidget() && centralWidget()->layout())
        return centralWidget()->layout()->contentsMargins();
    return QMargins(1, 1, 1, 1);
}

QSize MainWindow::normalFit() const
{
    const QSize canvas = m_scheme ? m_scheme->canvas()->size : QSize();
    return fitCanvasNormal(primaryAvailable(), centralMargins(), m_titleBar->height(), canvas);
}

void MainWindow::applyWindowSizeForPage()
{
    const QMargins m = centralMargins();
    const QSize size(m_pageSize.width() + m.left() + m.right(),
                     m_pageSize.height() + m_titleBar->height() + m.top() + m.bottom());
    setBaseSize(size);
    resize(size);
}

void MainWindow::updateTitleTips()
{
    m_shortcutButton->setToolTip(QStringLiteral("快捷键提示"));
    m_openButton->setToolTip(QStringLiteral("打开文件"));
    m_recorderButton->setToolTip(QStringLiteral("录制屏幕"));
    m_fullButton->setToolTip(QStringLiteral("全屏"));
    m_minButton->setToolTip(QStringLiteral("最小化"));
    m_closeButton->setToolTip(QStringLiteral("关闭"));
    if (windowState() == Qt::WindowMaximized) {
        m_maxButton->setStyleSheet(
            QStringLiteral("QPushButton{border-image: url(:/res/maximize.png);} "
                           "QPushButton:hover{border-image: url(:/res/maximize-1.png);}"));
        m_maxButton->setToolTip(QStringLiteral("还原"));
    } else {
        m_maxButton->setStyleSheet(QString());
        m_maxButton->setToolTip(QStringLiteral("最大化"));
    }
}

void MainWindow::showShortcutHelp()
{
    const QPoint corner = m_shortcutButton->pos() + QPoint(0, m_shortcutButton->height());
    const QPoint global = m_titleBar->mapToGlobal(corner);
    m_helpTip->showTip(global.x(), global.y(),
                       QStringLiteral("CTRL+O：打开文件\r\nCTRL+R：开始录屏\r\nCTRL+Q：停止录屏"
                                      "\r\nCTRL+P：暂停/恢复音频播放"),
                       3000);
}

// ---------------------------------------------------------------- full screen

bool MainWindow::isFullScreenShown() const
{
    return isFullScreen() || geometry() == fullScreenTarget(primaryGeometry());
}

void MainWindow::enterFullScreen()
{
    const QRect target = fullScreenTarget(primaryGeometry());
    if (geometry() == target)
        return;
    m_helpTip->hide();
    m_normalGeometry = geometry();
    m_titleBar->hide();
    m_stack->hide();
    setGeometry(target);
    show();
    activateWindow();
    QCoreApplication::processEvents();
    m_pageSize = fitCanvasFullScreen(primaryGeometry(), centralMargins(),
                                     m_scheme ? m_scheme->canvas()->size : QSize());
    relayoutPages(m_pageSize);
    m_stack->show();
}

void MainWindow::leaveFullScreen()
{
    if (isFullScreen()) {
        QWidget *current = m_stack->currentWidget();
        QWidget *page =
            current ? current->findChild<QWidget *>(DesignPageName, Qt::FindDirectChildrenOnly)
                    : nullptr;
        if (page)
            page->setUpdatesEnabled(false);
        m_pageSize = normalFit();
        relayoutPages(m_pageSize);
        m_titleBar->show();
        showNormal();
        if (page)
            page->setUpdatesEnabled(true);
    } else if (geometry() == fullScreenTarget(primaryGeometry())) {
        m_titleBar->hide();
        m_stack->hide();
        m_pageSize = normalFit();
        relayoutPages(m_pageSize);
        setGeometry(m_normalGeometry);
        setBaseSize(m_normalGeometry.size());
        resize(m_normalGeometry.size());
        show();
        activateWindow();
        m_titleBar->show();
        m_stack->show();
    }
}

void MainWindow::onFullscreen()
{
    enterFullScreen();
    updateTitleTips();
}

void MainWindow::onMinimize()
{
    if (!(windowState() & Qt::WindowMinimized))
        setWindowState(windowState() | Qt::WindowMinimized);
    updateTitleTips();
}

void MainWindow::onMaximize()
{
    const QSize canvas = m_scheme ? m_scheme->canvas()->size : QSize();
    if (windowState() == Qt::WindowMaximized) {
        showNormal();
        m_pageSize = normalFit();
    } else {
        showMaximized();
        m_pageSize =
            fitCanvasMaximized(primaryAvailable(), centralMargins(), m_titleBar->height(), canvas);
    }
    relayoutPages(m_pageSize);
    updateTitleTips();
}

// ---------------------------------------------------------------- closing

void MainWindow::onClose()
{
    stopScreenRecording();
    stopPageMedia();
    deleteVideoPane();
    m_closeGuard = false;
    close();
    QApplication::closeAllWindows();
}

void MainWindow::onTerminated()
{
    onClose();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_closeGuard) {
        event->ignore();
        emit terminated();
        return;
    }
    m_helpTip->hide();
    QMainWindow::closeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    emit moved();
}

// ---------------------------------------------------------------- keys and mouse

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_O:
            onOpenScheme();
            break;
        case Qt::Key_R:
            startScreenRecording();
            break;
        case Qt::Key_Q:
            stopScreenRecording();
            break;
        case Qt::Key_P:
            pauseOrResumeDubbing();
            break;
        default:
            break;
        }
    } else if (event->key() == Qt::Key_Escape) {
        if (m_playMode == 1)
            onClose();
        else
            leaveFullScreen();
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_titleBar->isVisible() &&
        m_titleBar->geometry().contains(event->globalPos() - frameGeometry().topLeft())) {
        m_dragging = true;
        m_lastGlobalPos = event->globalPos();
    } else {
        m_dragging = false;
    }
    if (m_resizeEdge != 0) {
        m_resizing = true;
        m_pressPos = event->pos();
    } else {
        m_resizing = false;
    }
    event->ignore();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (windowState() & Qt::WindowMaximized) {
        event->ignore();
        return;
    }
    if (m_dragging) {
        move(pos() + event->globalPos() - m_lastGlobalPos);
        m_lastGlobalPos = event->globalPos();
    } else if (!m_resizing) {
        if (m_titleBar->isVisible() && m_titleBar->geometry().contains(event->pos())) {
            if (m_resizeEdge != 0) {
                m_resizeEdge = 0;
                setCursor(Qt::ArrowCursor);
            }
        } else if (windowState() == Qt::WindowNoState) {
            const bool right = width() - event->pos().x() <= 2;
            const bool bottom = height() - event->pos().y() <= 2;
            if (right && bottom) {
                m_resizeEdge = 3;
                setCursor(Qt::SizeFDiagCursor);
            } else if (right) {
                m_resizeEdge = 1;
                setCursor(Qt::SizeHorCursor);
            } else if (bottom) {
                m_resizeEdge = 2;
                setCursor(Qt::SizeVerCursor);
            } else {
                m_resizeEdge = 0;
                setCursor(Qt::ArrowCursor);
            }
        }
    } else if (m_pressPos != QPoint(0, 0)) {
        const QPoint p = event->pos();
        if (m_resizeEdge == 1)
            resize(p.x(), height());
        else if (m_resizeEdge == 2)
            resize(width(), p.y());
        else if (m_resizeEdge == 3)
            resize(p.x(), p.y());
    }
    event->ignore();
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_resizing = false;
        m_pressPos = QPoint(0, 0);
        m_resizeEdge = 0;
        setCursor(Qt::ArrowCursor);
    }
    event->ignore();
}

// ---------------------------------------------------------------- opening

void MainWindow::onOpenScheme()
{
    if (isFullScreenShown())
        return;
    QFileDialog dialog(this, QStringLiteral("选择项目设计文件"));
    dialog.setNameFilter(QStringLiteral("项目文件(*.lmra)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    openProjectFile(dialog.selectedFiles().first());
}

void MainWindow::closeProject()
{
    if (!m_scheme && m_stack->count() == 0)
        return;
    stopPageMedia();
    releaseDubbing();
    // The pane may sit on a page that is about to go; keep it on the stack instead.
    if (m_videoPane && m_videoPane->parentWidget() != m_stack) {
        m_videoPane->hide();
        m_videoPane->setParent(m_stack);
        m_videoPane->setGeometry(-1, -1, 1, 1);
        m_videoPane->show();
    }
    while (m_stack->count() > 0) {
        QWidget *page = m_stack->widget(0);
        m_stack->removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    // The pages still exist until deleteLater runs and point into the document.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_scheme;
    m_scheme = nullptr;
    QCoreApplication::processEvents();
}

bool MainWindow::openProjectFile(const QString &path)
{
    closeProject();
    m_scheme = new AppearScheme(path);
    if (!m_scheme->readProjectFile()) {
        delete m_scheme;
        m_scheme = nullptr;
        // Said aloud: a silent empty window looks like the player did nothing.
        showError(QStringLiteral("错误"), QStringLiteral("文件数据加载失败！"));
        return false;
    }
    m_playMode = 0;
    m_pageSize = normalFit();
    applyWindowSizeForPage();
    const QRect area = primaryAvailable();
    if (frameGeometry().right() > area.right() || frameGeometry().bottom() > area.bottom())
        move(area.center() - rect().center());
    updateTitleTips();
    QCoreApplication::processEvents();
    buildAllPages();
    return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedProjectFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QString path = droppedProjectFile(event->mimeData());
    if (path.isEmpty() || isFullScreenShown()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Opening shows message boxes and loads models; leave the drag-and-drop code first.
    QTimer::singleShot(0, this, [this, path] { openProjectFile(path); });
}

// ---------------------------------------------------------------- pages

QWidget *MainWindow::designPage(int index) const
{
    QWidget *entry = m_stack->widget(index);
    return entry ? entry->findChild<QWidget *>(DesignPageName, Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void MainWindow::buildAllPages()
{
    if (!m_scheme || m_scheme->pageCount() == 0)
        return;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < m_scheme->pageCount(); ++i)
        buildPage(i);
    // Models are drawn and turn only once every page is there (see buildPage).
    for (const HeldView &held : qAsConst(m_heldViews)) {
        if (!held.view)
            continue;
        held.view->setUpdatesEnabled(true);
        if (held.rotating)
            held.view->camera()->setAutoRotate(true);
    }
    m_heldViews.clear();
    int start = 0;
    if ((m_playMode == 1 || m_playMode == 2) && m_startPage >= 0 &&
        m_startPage < m_scheme->pageCount())
        start = m_startPage;
    m_stack->setCurrentIndex(start);
    RenderPage *page = m_scheme->page(start);
    if (page->hasDubbing && !page->dubbingFile.isEmpty())
        playDubbing(m_scheme->assetPath(page->dubbingFile));
    QWidget *inner = designPage(start);
    if (page->kind == RenderPageKind::Video && RenderPageUserData::of(inner))
        startVideo(inner);
    if (benchEnabled()) {
        QCoreApplication::processEvents();
        fprintf(stderr, "lumora-bench: pages-built %lld ms\n", qint64(clock.elapsed()));
        fflush(stderr);
        if (qEnvironmentVariableIntValue("LUMORA_BENCH_SWITCH") == 1)
            QTimer::singleShot(500, this, &MainWindow::runBenchSwitches);
    }
    emit pagesBuilt();
}

// Measures page switches through the real buttons, reports the peak memory, and quits.
void MainWindow::runBenchSwitches()
{
    // Switch times by the kind of the page switched to: videos start mpv, models draw.
    QVector<qint64> times[3];
    const int pages = m_stack->count();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < pages; ++i) {
            const int target = (m_stack->currentIndex() + 1 + i) % pages;
            RenderPageUserData *data = RenderPageUserData::of(designPage(m_stack->currentIndex()));
            if (!data)
                continue;
            QPushButton *button = nullptr;
            for (const auto &entry : qAsConst(data->buttons))
                if (entry.first == m_scheme->page(target))
                    button = entry.second;
            if (!button || target == m_stack->currentIndex())
                continue;
            QElapsedTimer clock;
            clock.start();
            button->click();
            m_stack->currentWidget()->repaint();
            QCoreApplication::processEvents();
            const int kind = qBound(0, m_scheme->page(target)->kind, 2);
            times[kind].append(clock.nsecsElapsed() / 1000);
        }
    }
    static const char *const names[3] = {"model", "picture", "video"};
    for (int kind = 0; kind < 3; ++kind) {
        qint64 total = 0, worst = 0;
        for (qint64 t : qAsConst(times[kind])) {
            total += t;
            worst = qMax(worst, t);
        }
        const int n = times[kind].size();
        fprintf(stderr, "lumora-bench: switch-to-%s %d avg %.2f ms max %.2f ms\n", names[kind], n,
                n ? total / 1000.0 / n : 0.0, worst / 1000.0);
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                fprintf(stderr, "lumora-bench: peak-rss %s\n", line.mid(6).trimmed().constData());
    }
    fflush(stderr);
    onClose();
}

void MainWindow::buildPage(int index)
{
    RenderPage *page = m_scheme->page(index);
    SchemeCanvas *canvas = m_scheme->canvas();
    const double s = pageScale(m_pageSize, canvas->size);

    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *inner;
    ZorbWidget *view = nullptr;
    QLabel *label = nullptr;
    if (page->kind == RenderPageKind::Model) {
        view = new ZorbWidget(container);
        inner = view;
    } else {
        label = new QLabel(container);
        label->setScaledContents(true);
        inner = label;
    }
    inner->setObjectName(DesignPageName);
    inner->setAcceptDrops(true);
    layout->addWidget(inner, 0, Qt::AlignCenter);
    m_stack->addWidget(container);
    if (view)
        m_stack->setCurrentWidget(container);

    if (canvas->size.width() <= 0 || canvas->size.height() <= 0)
        return;

    auto *data = new RenderPageUserData(inner);
    data->pageId = page->id;
    data->kind = page->kind;
    data->page = page;
    data->canvasRevision = canvas->revision;
    data->pageRevision = page->revision;
    inner->setMinimumSize(m_pageSize);
    inner->setMaximumSize(m_pageSize);
    inner->resize(m_pageSize);

    const bool canvasPicture = page->useCanvasBackground;
    const QString pictureKey =
        canvasPicture ? canvas->backgroundImageHash : page->backgroundImageHash;
    const QPixmap *picture = canvasPicture ? &canvas->backgroundPixmap : &page->backgroundPixmap;
    if (view) {
        view->setBackgroundColor(page->backgroundColor);
        view->setBackgroundImage(pictureKey, picture);
    } else {
        label->setStyleSheet(QStringLiteral("QWidget{background-color:") +
                             colorStyle(page->backgroundColor) + QStringLiteral(";}"));
        if (picture && !picture->isNull())
            label->setPixmap(*picture);
    }
    inner->repaint();
    QCoreApplication::processEvents();

    for (int k = 0; k < m_scheme->pageCount(); ++k) {
        RenderPage *target = m_scheme->page(k);
        if (!target->button.visible)
            continue;
        QPushButton *button = createControlButton(target, inner);
        button->setGeometry(scaleCanvasRect(target->button.geometry, s, ScaleRounding::Truncate));
        button->setFont(scaleCanvasFont(target->button.font, s));
        new ControlButtonUserData(button, k, target->id);
        connect(button, &QPushButton::clicked, this, &MainWindow::onControlButtonCliked);
        data->buttons.append(qMakePair(target, button));
    }

    for (const PageText &text : qAsConst(page->texts)) {
        auto *edit = new QPlainTextEdit(inner);
        edit->setObjectName(QStringLiteral("designText"));
        edit->viewport()->setObjectName(QStringLiteral("designTextViewport"));
        edit->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setMinimumSize(40, 20);
        edit->setFont(scaleCanvasFont(text.font, s));
        QPalette palette = edit->palette();
        palette.setBrush(QPalette::All, QPalette::Text, text.color);
        edit->setPalette(palette);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setGeometry(scaleCanvasRect(text.geometry, s, ScaleRounding::Truncate));
        edit->setPlainText(text.text);
        edit->show();
        edit->lower();
        data->texts.append({edit, text.geometry, text.font});
    }

    auto *notice = new QLabel(noticeText(), inner);
    notice->setObjectName(QStringLiteral("copyright"));
    notice->setStyleSheet(QStringLiteral("background:transparent;border:none;color:#00ffff;"
                                         "font-family:\"Microsoft YaHei\";font-size:10pt;"
                                         "font-weight:500;"));
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setAlignment(Qt::AlignCenter);
    notice->ensurePolished();
    const int noticeWidth = notice->fontMetrics().horizontalAdvance(notice->text()) + 10;
    notice->resize(noticeWidth, 30);
    notice->move(m_pageSize.width() - noticeWidth, m_pageSize.height() - 30);
    notice->show();

    if (page->media.isEmpty())
        return;
    const PageMedia *media = &page->media.first();
    if (page->kind == RenderPageKind::ImageText) {
        auto *picture =
            inner->findChild<QLabel *>(QStringLiteral("designMedia"), Qt::FindDirectChildrenOnly);
        if (!picture) {
            picture = new QLabel(inner);
            picture->setObjectName(QStringLiteral("designMedia"));
            picture->setStyleSheet(QStringLiteral("background:transparent;border-radius:5px;"));
            picture->setScaledContents(true);
            const QSize size(qRound(inner->width() * 0.6), qRound(inner->height() * 0.6));
            picture->setGeometry(QRect(QPoint(0, 0), size)
                                     .translated((inner->width() - size.width()) / 2,
                                                 (inner->height() - size.height()) / 2));
            picture->show();
        }
        data->media.append({picture, media->geometry});
        picture->setGeometry(scaleCanvasRect(media->geometry, s, ScaleRounding::Truncate));
        if (!media->pixmap.isNull())
            picture->setPixmap(media->pixmap);
        picture->lower();
    } else if (page->kind == RenderPageKind::Video) {
        auto *marker =
            inner->findChild<QLabel *>(QStringLiteral("designVideo"), Qt::FindDirectChildrenOnly);
        if (!marker) {
            marker = new QLabel(inner);
            marker->setObjectName(QStringLiteral("designVideo"));
            marker->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
            marker->hide();
        }
        data->media.append({marker, media->geometry});
        marker->setGeometry(scaleCanvasRect(media->geometry, s, ScaleRounding::Truncate));
        marker->lower();
    } else if (view) {
        if (view->glMajorVersion() > 1) {
            if (page->button.id != 0 && page->button.visible)
                view->setLoadingTextStyle(page->button.font, page->button.textColor);
            const QString path = m_scheme->resolvePath(media->file);
            bool loaded = false;
            if (!media->file.isEmpty() && QFileInfo(path).isFile()) {
                loaded = view->loadModel(path, media->cameraPosition, media->rotationAxis == 1);
            } else {
                const QString fileName = QFileInfo(path).fileName();
                const QString fallback =
                    fileName.isEmpty() ? QString() : m_scheme->resolvePath(fileName);
                if (!fallback.isEmpty() && QFileInfo(fallback).isFile()) {
                    loaded =
                        view->loadModel(fallback, media->cameraPosition, media->rotationAxis == 1);
                } else {
                    showError(QStringLiteral("错误"),
                              QStringLiteral("模型文件%1不存在，请将模型文件及数据复制到%2目录"
                                             "下后重新加载")
                                  .arg(fileName, m_scheme->projectDir()));
                }
            }
            // A model frame is costly for a large model, and the event passes of the pages
            // still to be built would draw this one (and redraw it at every rotation step)
            // while it is about to be covered by the next page anyway. buildAllPages lets it
            // draw and turn once the start page is current.
            if (loaded) {
                const bool rotating = view->camera()->isRotationTimerActive();
                view->camera()->setAutoRotate(false);
                view->setUpdatesEnabled(false);
                m_heldViews.append({view, rotating});
            }
        } else {
            showError(QStringLiteral("错误"),
                      QStringLiteral("系统Opengl版本(%1.%2)太低，不支持模型加载！")
                          .arg(view->glMajorVersion())
                          .arg(view->glMinorVersion()));
        }
    }
}

QPushButton *MainWindow::createControlButton(RenderPage *target, QWidget *parent)
{
    const ControlButtonInfo &info = target->button;
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("designButton"));
    QPalette palette = button->palette();
    palette.setBrush(QPalette::All, QPalette::ButtonText, info.textColor);
    const QString hover = hoverPictureFor(info.image, info.hoverImage);
    button->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border-image:url(%1);"
                                         "outline: none;} QPushButton:hover{border-image:url(%2);}")
                              .arg(info.image, hover));
    button->setMinimumSize(60, 30);
    button->setFont(info.font);
    button->setPalette(palette);
    button->setText(info.text);
    button->setGeometry(info.geometry);
    button->installEventFilter(this);
    button->show();
    return button;
}

QString MainWindow::hoverPictureFor(const QString &normal, const QString &hover)
{
    if (!needsGeneratedHover(normal, hover))
        return hover;
    if (QTemporaryFile *cached = m_hoverPictures.value(normal))
        return cached->fileName();
    auto *file = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/lumora-hover-XXXXXX.png"));
    if (!file->open()) {
        delete file;
        return hover;
    }
    m_hoverPictures.insert(normal, file);
    QImage image;
    if (image.load(normal)) {
        hueShiftedImage(image).save(file, "PNG");
        file->flush();
    }
    file->close();
    return file->fileName();
}

void MainWindow::relayoutPages(const QSize &size)
{
    m_stack->resize(size);
    QCoreApplication::processEvents();
    if (!m_scheme)
        return;
    const QSize canvas = m_scheme->canvas()->size;
    for (int i = 0; i < m_stack->count(); ++i) {
        QWidget *inner = designPage(i);
        if (!inner)
            continue;
        inner->setMinimumSize(size);
        inner->setMaximumSize(size);
        RenderPageUserData *data = RenderPageUserData::of(inner);
        if (!data)
            continue;
        const double s = pageScale(size, canvas);
        for (const auto &entry : qAsConst(data->buttons)) {
            entry.second->setGeometry(
                scaleCanvasRect(entry.first->button.geometry, s, ScaleRounding::Up));
            entry.second->setFont(scaleCanvasFont(entry.first->button.font, s));
        }
        for (const auto &text : qAsConst(data->texts)) {
            text.edit->setGeometry(scaleCanvasRect(text.geometry, s, ScaleRounding::Up));
            text.edit->setFont(scaleCanvasFont(text.font, s));
        }
        if (auto *notice =
                inner->findChild<QLabel *>(QStringLiteral("copyright"), Qt::FindDirectChildrenOnly))
            notice->move(size.width() - notice->width(), size.height() - notice->height());
        for (const auto &media : qAsConst(data->media)) {
            const QRect r = scaleCanvasRect(media.geometry, s, ScaleRounding::Up);
            media.widget->setGeometry(r);
            if (i == m_stack->currentIndex() && data->kind == RenderPageKind::Video &&
                m_videoPane && m_videoPane->parentWidget() == inner) {
                m_videoPane->setGeometry(r);
                break;
            }
        }
    }
}

void MainWindow::onControlButtonCliked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    ControlButtonUserData *target = ControlButtonUserData::of(button);
    if (!button || !target || !m_scheme)
        return;
    QWidget *entry = m_stack->widget(target->pageIndex);
    QWidget *inner = designPage(target->pageIndex);
    RenderPageUserData *data = RenderPageUserData::of(inner);
    if (!entry || !data || data->pageId != target->pageId)
        return;
    if (m_stack->currentWidget() == entry)
        return;
    stopPageMedia();
    if (m_dubbing)
        m_dubbing->stop();
    m_stack->setCurrentWidget(entry);
    for (const auto &b : qAsConst(data->buttons)) {
        if (b.first == data->page) {
            b.second->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    if (data->kind == RenderPageKind::Video)
        startVideo(inner);
    RenderPage *page = data->page;
    if (page->hasDubbing && !page->dubbingFile.isEmpty())
        playDubbing(m_scheme->assetPath(page->dubbingFile));
}

// ---------------------------------------------------------------- media

AppearPlayer *MainWindow::videoPane() const
{
    return m_videoPane.data();
}

void MainWindow::createVideoPane()
{
    if (m_videoPane)
        return;
    m_videoPane = new AppearPlayer(nullptr);
    m_videoPane->setObjectName(QStringLiteral("appearPlayer"));
    connect(this, &MainWindow::moved, m_videoPane.data(), &AppearPlayer::onMoved);
    m_videoPane->setParent(m_stack);
    m_videoPane->move(-1, -1);
    m_videoPane->resize(1, 1);
}

void MainWindow::deleteVideoPane()
{
    if (m_videoPane) {
        m_videoPane->stopAndWait();
        delete m_videoPane.data();
    }
}

void MainWindow::startVideo(QWidget *inner)
{
    auto *marker =
        inner->findChild<QLabel *>(QStringLiteral("designVideo"), Qt::FindDirectChildrenOnly);
    RenderPageUserData *data = RenderPageUserData::of(inner);
    if (!marker || !data || data->kind != RenderPageKind::Video || data->page->media.isEmpty())
        return;
    const QString path = m_scheme->assetPath(data->page->media.first().file);
    createVideoPane();
    m_videoPane->setParent(inner);
    m_videoPane->resize(marker->size());
    m_videoPane->move(marker->pos());
    m_videoPane->show();
    activateWindow();
    repaint();
    m_videoPane->playFile(path, false);
}

void MainWindow::stopPageMedia()
{
    if (!m_videoPane)
        return;
    m_videoPane->stopAndWait();
    if (!m_videoPane->visibleRegion().isEmpty() || m_videoPane->isVisible()) {
        m_videoPane->hide();
        m_videoPane->setControlBarVisible(false);
        m_videoPane->move(-1, -1);
        m_videoPane->resize(1, 1);
        m_videoPane->show();
    }
}

void MainWindow::playDubbing(const QString &path)
{
    if (!m_dubbing)
        m_dubbing = new QMediaPlayer(this);
    // Playback needs an output device; without one the dubbing stays silent.
    // An empty path is a stored name that would lead outside the project folder.
    if (path.isEmpty() || !hasDefaultAudioOutput()) {
        m_dubbing->stop();
        return;
    }
    QMediaPlaylist *playlist = m_dubbing->playlist();
    if (playlist)
        playlist->clear();
    else
        playlist = new QMediaPlaylist(this);
    playlist->addMedia(QUrl::fromLocalFile(path));
    playlist->setPlaybackMode(QMediaPlaylist::Loop);
    m_dubbing->setPlaylist(playlist);
    m_dubbing->play();
}

void MainWindow::pauseOrResumeDubbing()
{
    if (!m_dubbing)
        return;
    if (m_dubbing->state() == QMediaPlayer::PlayingState)
        m_dubbing->pause();
    else if (m_dubbing->state() == QMediaPlayer::PausedState)
        m_dubbing->play();
}

void MainWindow::releaseDubbing()
{
    if (!m_dubbing)
        return;
    if (m_dubbing->state() != QMediaPlayer::StoppedState)
        m_dubbing->stop();
    if (QMediaPlaylist *playlist = m_dubbing->playlist()) {
        playlist->clear();
        m_dubbing->setPlaylist(nullptr);
        playlist->deleteLater();
    }
    m_dubbing->deleteLater();
    m_dubbing = nullptr;
}

// ---------------------------------------------------------------- recording

void MainWindow::onScreenRecorder()
{
    if (m_recorderProcess)
        stopScreenRecording();
    else
        startScreenRecording();
}

void MainWindow::setRecorderIdleLook()
{
    m_recorderButton->setStyleSheet(recorderIdleStyle());
}

void MainWindow::startScreenRecording()
{
    if (m_recorderProcess)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize logical = screen ? screen->size() : QSize(1280, 720);
    const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
    const RecorderResolution res =
        defaultRecorderResolution(qRound(logical.width() * dpr), qRound(logical.height() * dpr));
    const QString defaultPath =
        QStringLiteral("%1/%2").arg(QDir::homePath(), QStringLiteral("capture.mp4"));
    if (!m_capture)
        m_capture = new ScreenCapture(this);
    m_capture->setResolution(res.maxWidth, res.maxHeight, res.ratioWidth, res.ratioHeight);
    if (m_capture->outputPathText().isEmpty())
        m_capture->setOutputPathText(defaultPath);
    if (m_capture->exec() != 1)
        return;

    const int option = m_capture->option();
    const int width = recorderEvenDown(m_capture->acceptedWidth());
    const int height = recorderEvenDown(m_capture->acceptedHeight());
    const QString path = m_capture->outputPath();

    if (QFileInfo::exists(path)) {
        if (!QFile::remove(path) || QFileInfo::exists(path))
            showError(QStringLiteral("错误"), QStringLiteral("文件:%1\r\n拒绝访问！").arg(path));
    }

    QString microphone;
    if (option == RecordScreenAndMicrophone || option == RecordScreenSystemAndMicrophone)
        microphone = audioInputDeviceNames(QAudio::AudioInput).value(0);
    const QString commandLine =
        recorderCommandLine(option, width, height, path, microphone, recorderDisplay());
    QStringList args = splitRecorderCommandLine(commandLine);
    const QString program = args.takeFirst();

    auto *process = new QProcess(this);
    m_recorderProcess = process;
    connect(process, &QProcess::errorOccurred, this, &MainWindow::onScreenRecorderProcessError);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &MainWindow::onScreenRecorderProcessFinished);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, args, QIODevice::ReadWrite);
    const bool started = process->waitForStarted(10000);
    if (started && process->state() == QProcess::Running) {
        m_recorderButton->setStyleSheet(recorderBusyStyle());
    } else {
        showError(QStringLiteral("错误"), QStringLiteral("录制屏幕失败！"));
    }
}

void MainWindow::stopScreenRecording()
{
    if (!m_recorderProcess)
        return;
    QProcess *process = m_recorderProcess;
    if (process->state() == QProcess::Running) {
        process->write("q");
        process->waitForFinished(30000);
    }
    process->deleteLater();
    m_recorderProcess = nullptr;
    setRecorderIdleLook();
}

void MainWindow::onScreenRecorderProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (exitStatus == QProcess::CrashExit)
        showError(QStringLiteral("错误"), QStringLiteral("录制屏幕异常！"));
    else if (exitCode != 0)
        showError(QStringLiteral("错误"), QStringLiteral("录制屏幕失败！"));
    setRecorderIdleLook();
    if (auto *process = qobject_cast<QProcess *>(sender())) {
        if (process == m_recorderProcess)
            m_recorderProcess = nullptr;
        process->deleteLater();
    }
}

void MainWindow::onScreenRecorderProcessError(QProcess::ProcessError error)
{
    qDebug() << "error:" << QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error);
    if (auto *process = qobject_cast<QProcess *>(sender())) {
        // A process that never started leaves no finished signal behind, so forget it here
        // and let the next click start afresh.
        if (process == m_recorderProcess && error == QProcess::FailedToStart)
            m_recorderProcess = nullptr;
        process->deleteLater();
    }
}
