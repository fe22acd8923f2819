#pragma once

#include "dialogs/framelessmainwindow.h"
#include "show/presenterkeys.h"
#include "show/showcommandline.h"

#include <QRect>
#include <QSize>

#include <memory>

class AppearScheme;
class BlankScreen;
class DubbingPlayer;
class PresentationPages;
class QPushButton;
class ScreenRecorder;
class Tooltip;

// The player's one window: its title bar and commands, fitting the canvas into the window or
// the screen, full screen, keys and drops. The pages, the dubbing and the recorder are parts
// of their own; the window owns them and wires them together.
class MainWindow : public FramelessMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens a project file, replacing the current project (the file dialog and drops end here).
    bool openProjectFile(const QString &path);
    bool isFullScreenShown() const;

    AppearScheme *scheme() const { return m_scheme.get(); }
    PresentationPages *pages() const { return m_pages; }
    DubbingPlayer *dubbing() const { return m_dubbing; }
    ScreenRecorder *recorder() const { return m_recorder; }
    BlankScreen *blankScreen() const { return m_blank; }
    QSize pageSize() const { return m_pageSize; }
    PlayMode playMode() const { return m_playMode; }

signals:
    // Every page has been built and the start page is current.
    void pagesBuilt();

public slots:
    void onScreenRecorder();
    void onFullscreen();
    void onMinimize();
    void onMaximize();
    void onClose();
    void onTerminated();
    void onOpenScheme();
    // A presenter key (or a clicker): page keys act as the page's control button would.
    void onPresenterCommand(PresenterCommand command);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void enterFullScreen();
    void leaveFullScreen();
    QMargins centralMargins() const;
    void setupTitleBar();
    void setupConnections();
    void handleCommandLine(const QStringList &arguments);
    void updateTitleTips();
    void showShortcutHelp();
    QSize normalFit() const;
    QSize canvasSize() const;
    void applyWindowSizeForPage();
    void showError(const QString &title, const QString &text);
    void closeProject();
    void buildPages();
    // The page a build shows first: the command line's, else the first.
    int buildStartPage() const;
    void playDubbingOf(int pageIndex);

    std::unique_ptr<AppearScheme> m_scheme;
    PlayMode m_playMode = PlayMode::Interactive;
    int m_startPage = 0;
    QSize m_pageSize;
    QRect m_normalGeometry;

    QPushButton *m_shortcutButton = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_recorderButton = nullptr;
    QPushButton *m_fullButton = nullptr;
    QPushButton *m_minButton = nullptr;
    QPushButton *m_maxButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    std::unique_ptr<Tooltip> m_helpTip;

    PresentationPages *m_pages = nullptr;
    DubbingPlayer *m_dubbing = nullptr;
    ScreenRecorder *m_recorder = nullptr;
    BlankScreen *m_blank = nullptr;
};
