#ifndef LUMORA_SHOW_MAINWINDOW_H
#define LUMORA_SHOW_MAINWINDOW_H

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QSize>

class AppearPlayer;
class AppearScheme;
class QMediaPlayer;
class QPushButton;
class QStackedWidget;
class QTemporaryFile;
struct RenderPage;
class ScreenCapture;
class Tooltip;
class ZorbWidget;

// The player's one window: a frameless frame with its own title bar, a stack of pages built
// from the project, full screen, the dubbing, the shared video pane and the screen recorder.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens a project file, replacing the current project (the file dialog and drops end here).
    bool openProjectFile(const QString &path);
    // Builds every page of the current project and shows the start page.
    void buildAllPages();
    void startScreenRecording();
    void stopScreenRecording();
    void pauseOrResumeDubbing();
    void enterFullScreen();
    void leaveFullScreen();
    bool isFullScreenShown() const;

    AppearScheme *scheme() const { return m_scheme; }
    QSize pageSize() const { return m_pageSize; }
    int playMode() const { return m_playMode; }
    int startPage() const { return m_startPage; }
    QStackedWidget *stack() const { return m_stack; }
    QWidget *titleBar() const { return m_titleBar; }
    QMediaPlayer *dubbingPlayer() const { return m_dubbing; }
    AppearPlayer *videoPane() const;
    QProcess *recorderProcess() const { return m_recorderProcess; }
    ScreenCapture *captureDialog() const { return m_capture; }
    QMargins centralMargins() const;
    // The "designPage" widget of a stacked entry, or null.
    QWidget *designPage(int index) const;

signals:
    void terminated();
    void moved();
    // Every page has been built and the start page is current.
    void pagesBuilt();

public slots:
    void onScreenRecorder();
    void onFullscreen();
    void onMinimize();
    void onMaximize();
    void onClose();
    void onTerminated();
    void onControlButtonCliked();
    void onScreenRecorderProcessError(QProcess::ProcessError error);
    void onScreenRecorderProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void onOpenScheme();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setupTitleBar();
    void handleCommandLine(const QStringList &arguments);
    void updateTitleTips();
    void showShortcutHelp();
    QSize normalFit() const;
    void applyWindowSizeForPage();
    void showError(const QString &title, const QString &text);

    // Pages
    void closeProject();
    void buildPage(int index);
    QPushButton *createControlButton(RenderPage *target, QWidget *parent);
    QString hoverPictureFor(const QString &normal, const QString &hover);
    void relayoutPages(const QSize &size);
    void startVideo(QWidget *designPage);
    void stopPageMedia();
    void playDubbing(const QString &path);
    void releaseDubbing();
    void createVideoPane();
    void deleteVideoPane();
    void setRecorderIdleLook();
    void runBenchSwitches();

    AppearScheme *m_scheme = nullptr;
    int m_playMode = 0;
    int m_startPage = 0;
    QSize m_pageSize;
    QRect m_normalGeometry;
    bool m_dragging = false;
    QPoint m_lastGlobalPos;
    int m_resizeEdge = 0;
    bool m_resizing = false;
    QPoint m_pressPos;
    bool m_closeGuard = false;

    QWidget *m_titleBar = nullptr;
    QPushButton *m_shortcutButton = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_recorderButton = nullptr;
    QPushButton *m_fullButton = nullptr;
    QPushButton *m_minButton = nullptr;
    QPushButton *m_maxButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    Tooltip *m_helpTip = nullptr;

    QMediaPlayer *m_dubbing = nullptr;
    QPointer<AppearPlayer> m_videoPane;
    QMap<QString, QTemporaryFile *> m_hoverPictures;
    // Model views that are not drawn (nor turned) until all pages are built.
    struct HeldView
    {
        QPointer<ZorbWidget> view;
        bool rotating;
    };
    QList<HeldView> m_heldViews;
    QPointer<QProcess> m_recorderProcess;
    ScreenCapture *m_capture = nullptr;
};

#endif
