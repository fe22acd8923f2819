#pragma once

#include "creator/actioncatalog.h"
#include "creator/assetkeeper.h"
#include "creator/designcomponenttype.h"
#include "creator/edithistory.h"
#include "dialogs/framelessmainwindow.h"
#include "pages/hoverpicturecache.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class AppearScheme;
class CanvasSetup;
class DesignPageData;
class MasterListView;
class QAbstractButton;
class QAction;
class QDropEvent;
class QFont;
class QResizeEvent;
class QHBoxLayout;
class QItemSelection;
class QLabel;
class QMenu;
class QModelIndex;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class SchemeSnapshot;
class Selection;
class Tooltip;
class ToolButtonProxyStyle;
class VideoPaneHost;
class ZorbWidget;
struct ControlButtonInfo;
struct RenderPage;
struct SchemeCanvas;

// The designer's one window, on the frame it shares with the player: the title bar with the
// project tool buttons, the navigation column, the action panel whose buttons follow the
// navigation group, and the work area for the canvas view and the page tabs.
class MainWindow : public FramelessMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    AppearScheme *scheme() const { return m_scheme.get(); }
    ActionCatalog &catalog() { return m_catalog; }
    bool isProjectOpen() const { return m_projectOpen; }
    bool isModified() const { return m_modified; }
    QToolButton *highlightedAction() const { return m_highlighted; }
    QWidget *actionPanel() const { return m_actionsParent; }
    QStackedWidget *designStack() const { return m_designStack; }
    QMenu *recentFilesMenu() const { return m_recentMenu; }
    MasterListView *masterList() const { return m_masterList; }
    QTabWidget *designPagesWidget() const { return m_pagesWidget; }
    QLabel *canvasLabel() const { return m_canvasLabel; }
    QLabel *canvasTips() const { return m_canvasTips; }
    VideoPaneHost *videoPane() const { return m_videoHost; }
    QColor defaultTextColor() const { return m_defaultTextColor; }
    const EditHistory &editHistory() const { return m_history; }
    QToolButton *undoButton() const { return m_undoButton; }
    QToolButton *redoButton() const { return m_redoButton; }

    // The design widget ("designPage") of a tab, or null.
    QWidget *designPageAt(int index) const;
    QWidget *currentDesignPage() const;
    // The page's selection, or null.
    static Selection *selectionOf(const QWidget *designPage);

    // A project in hand: a new one of that canvas, or one read from path (false, with no
    // project open, when it cannot be read). The project commands put their questions and
    // file choosers around these.
    void startNewProject(int width, int height, int ratioWidth, int ratioHeight);
    bool loadProject(const QString &path);
    void closeProject();
    // The project commands. saveProject is false when the user cancelled or the save failed
    // (the work is then still unsaved and nothing that follows may drop it).
    bool saveProject();
    void openProject(const QString &path);
    void previewProject();
    void exportProject();
    void addRecentFile(const QString &path);
    void updateRecentFileActions();
    QStringList recentFiles() const;

    // Writes what lives only in the widgets (the text boxes, the media geometry) into the
    // document, before it is saved or previewed.
    void commitDesignPages(bool forPreview);

    // Page building and upkeep.
    QWidget *buildNewPage(RenderPage *page, int group);
    QWidget *buildPage(RenderPage *page, int group);
    void refreshPage(QWidget *container, int group);
    void updateCanvasView();
    void rescalePages(bool shrinking);
    // One ratio step smaller (direction -1) or larger (+1), as Ctrl+- and Ctrl+= do.
    bool stepCanvas(int direction);

    // Components.
    QPlainTextEdit *addTextBox(QWidget *designPage, const QRect &geometry, const QColor &color,
                               const QFont &font, const QString &text);
    void copyComponents();
    bool pasteComponents();

    // The edit history: Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) and the title bar's buttons.
    // False when there was nothing to take back or bring again.
    bool undoEdit();
    bool redoEdit();

    // Shows the buttons of a navigation group's variant in the action panel; a variant the
    // group lacks leaves the panel empty.
    void showGroupActions(int groupKey, int variant);
    // Draws button as pressed (null: none).
    void highlightAction(QToolButton *button);

    static constexpr int RecentFileCount = 5;

signals:
    void pageChanged(int index, QWidget *page);

public slots:
    void masterListViewSelectionChanged(const QItemSelection &selected,
                                        const QItemSelection &deselected);
    void masterListViewClicked(const QModelIndex &index);
    void onCurrentChangedDesignPage(int index);
    void onCloseDesignPage(int index);
    void onDesignPageChanged(int index, QWidget *page);

    void onDesignPageMousePressed(QObject *sender, QMouseEvent *event);
    void onDesignPageMouseMove(QObject *sender, QMouseEvent *event);
    void onDesignPageMouseRelease(QObject *sender, QMouseEvent *event);
    void onDesignComponentMousePressed(QWidget *sender, DesignComponentType componentType,
                                       QMouseEvent *event);
    void onDesignComponentMouseMove(QWidget *sender, DesignComponentType componentType,
                                    QMouseEvent *event);
    void onDesignComponentSizeChanged(QWidget *widget, const QRect &old, const QRect &now);
    void onShortcutKeyOperated(int key);

    void onTextEditContextMenuRequested(const QPoint &pos);
    void onDubbingContextMenuRequested(const QPoint &pos);
    void onControlButtonContextMenuRequested(const QPoint &pos);
    void onMediaContextMenuRequested(const QPoint &pos);
    void onVideoContextMenuRequested(const QPoint &pos);

    void onMinimize();
    void onMaximize();
    void onClose();
    void onTerminated();

    // Project commands.
    void onCreateButton(QToolButton *button = nullptr);
    void onOpenButton(QToolButton *button = nullptr);
    void onRecentButton(QToolButton *button = nullptr);
    void onSaveButton(QToolButton *button = nullptr);
    void onPreviewButton(QToolButton *button = nullptr);
    void onExportButton(QToolButton *button = nullptr);
    void openRecentFile();
    void onUndoButton(QToolButton *button = nullptr);
    void onRedoButton(QToolButton *button = nullptr);

    // Canvas and pages.
    void onCanvasSizeAct(QToolButton *button);
    void onBackgroundColorAct(QToolButton *button);
    void onBackgroundImageAct(QToolButton *button);
    // Models.
    void onModelZoominAct(QToolButton *button);
    void onModelZoomoutAct(QToolButton *button);
    void onRotateYAct(QToolButton *button);
    void onRotateXAct(QToolButton *button);
    void onAnimationAct(QToolButton *button);
    // Components.
    void onDubbingAct(QToolButton *button);
    void onSetControlButtonAct(QToolButton *button);
    void onAddTextEditAct(QToolButton *button);
    void onSetTextFontAct(QToolButton *button);
    void onSetTextFontColorAct(QToolButton *button);
    void onReplaceZorbAct(QToolButton *button);
    void onReplaceImageAct(QToolButton *button);
    void onReplaceVideoAct(QToolButton *button);
    // Alignment.
    void onLeftAlignAct(QToolButton *button);
    void onRightAlignAct(QToolButton *button);
    void onTopAlignAct(QToolButton *button);
    void onBottomAlignAct(QToolButton *button);
    void onHorizontalCenterAct(QToolButton *button);
    void onVerticalCenterAct(QToolButton *button);
    void onSameSizeAct(QToolButton *button);
    void onSameSpacingAct(QToolButton *button);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // How an edit joins the history: a gesture (a drag, a held key or button, typing into one
    // box) keeps adding to its step while it goes on, under its key.
    struct Gesture
    {
        QString key;
        bool merge = false;     // goes on in the open step of the same key
        bool staysOpen = false; // the next edit of the same key may go on in it
    };
    // One edit of the user: whatever the slot changes, across the dialogs and event loops it
    // runs, becomes one step of the history when it returns.
    class EditStep
    {
    public:
        explicit EditStep(MainWindow *window);
        EditStep(MainWindow *window, Gesture gesture);
        ~EditStep();
        EditStep(const EditStep &) = delete;
        EditStep &operator=(const EditStep &) = delete;

    private:
        MainWindow *m_window;
        Gesture m_gesture;
    };
    static Gesture heldButtonGesture(const QToolButton *button);

    // The history.
    QByteArray captureState(QStringList *assetNames);
    void resetHistory(bool saved);
    void scheduleRecord();
    void recordEdit(const Gesture &gesture);
    bool stepHistory(bool forward);
    void restoreState(const SchemeSnapshot &before, const SchemeSnapshot &after);
    const SchemeSnapshot &savedSnapshot();
    void restoreCanvas(const SchemeCanvas &record);
    RenderPage withPictures(const RenderPage &record, const RenderPage *shown) const;
    void rebuildComponents(QWidget *designPage, bool reloadModel);
    bool updateComponents(QWidget *designPage, const RenderPage &shown, const RenderPage &record);
    void updatePageMarks(const SchemeSnapshot &shown);
    void clearPageMarks();
    void updateHistoryButtons();
    QStringList holdUnsavedCopies();
    void dropUnsavedCopies();
    void finishSave();

    // Project commands.
    void runCommand(QToolButton *button, void (MainWindow::*command)(QToolButton *));
    // The unsaved-changes question and closing the project; false when the user stays.
    bool closeWithPrompt();
    void leave(bool ask);
    bool refuseDottedName(const QString &path);
    int tell(const QString &title, const QString &text, int icon, int buttons);

    // Pages.
    QWidget *buildPageWidgets(RenderPage *page, int group, int index = -1);
    QWidget *buildPageAt(RenderPage *page, int group, int index);
    void dropPage(QWidget *container);
    void writePageComponents(QWidget *designPage);
    void applyPageSize(QWidget *designPage, const RenderPage &page);
    void syncControlButtons(QWidget *designPage);
    void createStoredComponents(QWidget *designPage, RenderPage *page);
    void loadStoredModel(ZorbWidget *view, RenderPage *page);
    void chooseModelFor(ZorbWidget *view, RenderPage *page);
    bool bringModelPageForward();
    void runCreatePageDialog();
    void createPageOfKind(int kind, const QString &name);
    void showPageGroup(int kind);
    void selectGroupRow(int key);
    void setListClickConnected(bool connected);
    int indexOfDesignPage(const QWidget *designPage) const;
    int indexOfPage(const RenderPage *page) const;
    DesignPageData *currentPageData() const;
    RenderPage *currentPage() const;
    void emitPageChanged();
    void removeButtonsTo(RenderPage *target);
    void markModified();

    // Components.
    QPushButton *createControlButton(QWidget *designPage, RenderPage *target,
                                     const ControlButtonInfo &info);
    void restyleControlButton(QPushButton *button, const ControlButtonInfo &info);
    void saveButton(QAbstractButton *button);
    static void recolourTextBox(QPlainTextEdit *edit, const QColor &color);
    QWidget *ensureDubbingButton(QWidget *designPage);
    QLabel *ensurePictureLabel(QWidget *designPage);
    QLabel *ensureVideoPlaceholder(QWidget *designPage);
    void showPicture(QWidget *designPage, QLabel *label, const QPixmap &picture);
    QString chooseFile(const QString &title, const QString &filter);
    QString chooseModelFile();
    bool importing(const std::function<bool()> &import);
    void reportImportFailure(const QString &path, const QString &what);
    void reportUnplayable(const QString &path, const QString &what, const QString &reason);
    void playVideoTest(QWidget *designPage);
    void deleteComponent(QWidget *component);
    void discardComponent(QWidget *component);
    void lowerComponent(QWidget *component);
    void adjustComponentGeometry(QWidget *component);
    void runComponentMenu(QMenu *menu, const QPoint &globalPos);
    ZorbWidget *currentModelView() const;
    void storeModelCamera();

    // Selection.
    void moveSelectionBy(int dx, int dy);
    void runAlignment(int alignment);
    bool dropComponents(QWidget *target, QDropEvent *event);
    void dragSelection(QWidget *designPage, QWidget *grabbed);

    void setupTitleBar();
    void setupWorkArea();
    void setupActionButtons();
    void setupDesignArea();
    void updateTitleButtons();
    QToolButton *makeTitleToolButton(const QString &icon, const QString &text);

    std::unique_ptr<AppearScheme> m_scheme;
    bool m_projectOpen = false;
    bool m_modified = false;
    ActionCatalog m_catalog;
    QToolButton *m_highlighted = nullptr;

    QPushButton *m_minButton = nullptr;
    QPushButton *m_maxButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QToolButton *m_newButton = nullptr;
    QToolButton *m_openButton = nullptr;
    QToolButton *m_recentButton = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_previewButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QToolButton *m_undoButton = nullptr;
    QToolButton *m_redoButton = nullptr;
    QMenu *m_recentMenu = nullptr;
    QList<QAction *> m_recentFileActions;

    QWidget *m_navigation = nullptr;
    QWidget *m_actionsParent = nullptr;
    QHBoxLayout *m_actionsLayout = nullptr;
    QStackedWidget *m_designStack = nullptr;
    QStackedWidget *m_outerStack = nullptr;
    MasterListView *m_masterList = nullptr;
    QLabel *m_canvasTips = nullptr;
    QLabel *m_canvasLabel = nullptr;
    QTabWidget *m_pagesWidget = nullptr;
    CanvasSetup *m_canvasDialog = nullptr;
    VideoPaneHost *m_videoHost = nullptr;
    bool m_listClickConnected = false;
    QPoint m_dragOffset;
    // The components of the drag in progress; a drop names them by their place in this list.
    QList<QPointer<QWidget>> m_dragged;
    QPoint m_rubberOrigin;
    QColor m_defaultTextColor{0, 0, 0, 200};
    HoverPictureCache m_hovers;
    std::unique_ptr<Tooltip> m_tooltip;
    ToolButtonProxyStyle *m_titleStyle = nullptr;
    ToolButtonProxyStyle *m_actionStyle = nullptr;

    EditHistory m_history;
    AssetKeeper m_assets;
    // Read back once: the document shown since the last undo or redo (until the next edit),
    // and the saved one with the state it was read from.
    std::unique_ptr<SchemeSnapshot> m_shownSnapshot;
    std::unique_ptr<SchemeSnapshot> m_savedSnapshot;
    QByteArray m_savedSnapshotState;
    int m_editDepth = 0;
    // Rebuilding from the history or from a file is no edit of the user's.
    bool m_historyPaused = false;
    bool m_recordPending = false;
    bool m_recordTimerArmed = false;
    Gesture m_pendingGesture;
    QString m_openGesture;
};
