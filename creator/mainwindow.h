#pragma once

#include "creator/actioncatalog.h"
#include "dialogs/framelessmainwindow.h"

#include <QList>

#include <memory>

class AppearScheme;
class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class Tooltip;
class ToolButtonProxyStyle;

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

    // Shows the buttons of a navigation group's variant in the action panel; a variant the
    // group lacks leaves the panel empty.
    void showGroupActions(int groupKey, int variant);
    // Draws button as pressed (null: none).
    void highlightAction(QToolButton *button);

    static constexpr int RecentFileCount = 5;

signals:
    void pageChanged(int index, QWidget *page);

public slots:
    void onMinimize();
    void onMaximize();
    void onClose();
    void onTerminated();

    // Project commands.
    void onCreateButton();
    void onOpenButton();
    void onRecentButton();
    void onSaveButton();
    void onPreviewButton();
    void onExportButton();
    void openRecentFile();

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupTitleBar();
    void setupWorkArea();
    void setupActionButtons();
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
    QMenu *m_recentMenu = nullptr;
    QList<QAction *> m_recentFileActions;

    QWidget *m_navigation = nullptr;
    QWidget *m_actionsParent = nullptr;
    QHBoxLayout *m_actionsLayout = nullptr;
    QStackedWidget *m_designStack = nullptr;
    QStackedWidget *m_outerStack = nullptr;
    std::unique_ptr<Tooltip> m_tooltip;
    ToolButtonProxyStyle *m_titleStyle = nullptr;
    ToolButtonProxyStyle *m_actionStyle = nullptr;
};
