/*
 * Builds the designer's window out of three parts: the frame's title bar with the project tool
 * buttons and the recent-files menu, a navigation column beside a work area, and the catalogue's
 * action buttons wired to their slots by action id. The work area holds the action panel above a
 * stack whose first page is the canvas view and whose second page is the page tabs. The setup
 * order in the constructor matters: the central layout adds titleBar(), so setupTitleBar runs
 * first, and the action buttons need m_actionsParent, which setupWorkArea creates. Later,
 * showGroupActions lays out only the buttons of one group, and highlightAction marks one of them
 * as pressed. keyPressEvent maps the Ctrl shortcuts to the project and edit commands.
 */
#include "creator/mainwindow.h"

#include "creator/schemesnapshot.h"
#include "creator/toolbuttonproxystyle.h"
#include "dialogs/tooltip.h"
#include "pages/renderpageuserdata.h"
#include "pages/videopanehost.h"
#include "scheme/appearscheme.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ActionSlot = void (MainWindow::*)(QToolButton *);

// Which slot each action's button reaches.
ActionSlot slotOfAction(const QString &id)
{
    // Built once on first call and then shared. Ids absent from the table, such as "017", map to a
    // null slot through value's default.
    static const QMap<QString, ActionSlot> table{
        {"001", &MainWindow::onCanvasSizeAct},       {"002", &MainWindow::onBackgroundColorAct},
        {"003", &MainWindow::onBackgroundImageAct},  {"004", &MainWindow::onModelZoominAct},
        {"005", &MainWindow::onModelZoomoutAct},     {"006", &MainWindow::onRotateYAct},
        {"007", &MainWindow::onRotateXAct},          {"008", &MainWindow::onAnimationAct},
        {"009", &MainWindow::onDubbingAct},          {"010", &MainWindow::onSetControlButtonAct},
        {"011", &MainWindow::onAddTextEditAct},      {"012", &MainWindow::onSetTextFontAct},
        {"013", &MainWindow::onSetTextFontColorAct}, {"014", &MainWindow::onReplaceZorbAct},
        {"015", &MainWindow::onReplaceImageAct},     {"016", &MainWindow::onReplaceVideoAct},
        {"018", &MainWindow::onLeftAlignAct},        {"019", &MainWindow::onRightAlignAct},
        {"020", &MainWindow::onTopAlignAct},         {"021", &MainWindow::onBottomAlignAct},
        {"022", &MainWindow::onHorizontalCenterAct}, {"023", &MainWindow::onVerticalCenterAct},
        {"024", &MainWindow::onSameSizeAct},         {"025", &MainWindow::onSameSpacingAct}};
    return table.value(id, nullptr);
}

const int TitleBarHeight = 96;

// Swaps the button's look for a pressed-state border image. highlightAction clears it by setting
// an empty style sheet.
const char HighlightStyle[] = "QToolButton{border-image:url(\":/res/action/01-2.png\");}";

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : FramelessMainWindow(parent), m_scheme(std::make_unique<AppearScheme>()),
      m_titleStyle(new ToolButtonProxyStyle(10)), m_actionStyle(new ToolButtonProxyStyle(5))
{
    // The styles are not owned by the buttons that use them.
    m_titleStyle->setParent(this);
    m_actionStyle->setParent(this);
    resize(960, 600);
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Lumora设计器"));
    setAcceptDrops(true);

    // Order matters: setupWorkArea adds the title bar to the central layout, and
    // setupActionButtons parents its buttons to the panel that setupWorkArea creates.
    setupTitleBar();
    setupWorkArea();
    setupActionButtons();
    setupDesignArea();

    // The tooltip has no parent and is owned by the unique_ptr. Turning off delete-on-close keeps
    // a close from freeing the object the pointer still holds.
    m_tooltip = std::make_unique<Tooltip>(nullptr);
    m_tooltip->setAttribute(Qt::WA_DeleteOnClose, false);
    // Queued, so onTerminated runs from the event loop after the code that emitted terminated has
    // returned.
    connect(this, &FramelessMainWindow::terminated, this, &MainWindow::onTerminated,
            Qt::QueuedConnection);
    updateTitleButtons();
    updateRecentFileActions();
    // Runs once from the normal 960 x 600 state, so the toggle opens the window maximized, with
    // that size to restore to.
    onMaximize();
    activateWindow();
    centralWidget()->setFocus();
    setCloseGuard(true);
}

MainWindow::~MainWindow() = default;

// Every title button shares m_titleStyle, which the window owns. NoFocus keeps a click from
// pulling keyboard focus off the widget that has it.
QToolButton *MainWindow::makeTitleToolButton(const QString &icon, const QString &text)
{
    auto *button = new QToolButton(titleBar());
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(QIcon(icon));
    button->setText(text);
    button->setStyle(m_titleStyle);
    return button;
}

void MainWindow::setupTitleBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("window-title"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setMouseTracking(true);
    // Room for the project tool buttons, which sit 40 px down with their text under the icon.
    bar->setFixedHeight(TitleBarHeight);
    setTitleBar(bar);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(1);
    auto *icon = new QLabel(bar);
    icon->setObjectName(QStringLiteral("window-icon"));
    layout->addWidget(icon);
    layout->addSpacing(45);

    m_newButton = makeTitleToolButton(QStringLiteral(":/res/bar/001.png"), QStringLiteral("新建"));
    m_openButton = makeTitleToolButton(QStringLiteral(":/res/bar/002.png"), QStringLiteral("打开"));
    m_recentButton =
        makeTitleToolButton(QStringLiteral(":/res/bar/003.png"), QStringLiteral("最近使用"));
    m_recentButton->setObjectName(QStringLiteral("recent"));
    m_saveButton = makeTitleToolButton(QStringLiteral(":/res/bar/004.png"), QStringLiteral("保存"));
    m_previewButton =
        makeTitleToolButton(QStringLiteral(":/res/bar/005.png"), QStringLiteral("预览"));
    m_exportButton =
        makeTitleToolButton(QStringLiteral(":/res/bar/006.png"), QStringLiteral("生成作品"));
    m_undoButton = makeTitleToolButton(QStringLiteral(":/res/bar/007.png"), QStringLiteral("撤销"));
    m_redoButton = makeTitleToolButton(QStringLiteral(":/res/bar/008.png"), QStringLiteral("重做"));
    m_undoButton->setToolTip(QStringLiteral("撤销"));
    m_redoButton->setToolTip(QStringLiteral("重做"));
    // These start disabled: at construction no project is open, since m_projectOpen is false.
    for (QToolButton *b :
         {m_saveButton, m_previewButton, m_exportButton, m_undoButton, m_redoButton})
        b->setEnabled(false);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 40, 0, 0);
    for (QToolButton *b : {m_newButton, m_openButton, m_recentButton, m_saveButton, m_previewButton,
                           m_exportButton, m_undoButton, m_redoButton})
        row->addWidget(b);
    layout->addLayout(row);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_recentMenu = new QMenu(this);
    m_recentMenu->setObjectName(QStringLiteral("recentFilesMenu"));
    m_recentMenu->setAttribute(Qt::WA_TranslucentBackground);
    m_recentMenu->setWindowFlags(m_recentMenu->windowFlags() | Qt::FramelessWindowHint |
                                 Qt::NoDropShadowWindowHint);
    m_recentMenu->installEventFilter(this);
    // A fixed pool of RecentFileCount (5) actions, made once and hidden. updateRecentFileActions
    // fills them in later, and each one reaches openRecentFile.
    for (int i = 0; i < RecentFileCount; ++i) {
        auto *action = new QAction(QIcon(QStringLiteral(":/res/bar/003.png")), QString(), this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &MainWindow::openRecentFile);
        m_recentMenu->addAction(action);
        m_recentFileActions.append(action);
    }
    m_recentButton->setMenu(m_recentMenu);

    // The frame buttons are added after the expanding spacer, so they sit at the right end of the
    // bar. Unlike the tool buttons, they take focus on click.
    auto makeFrameButton = [bar, layout](const char *name) {
        auto *button = new QPushButton(bar);
        button->setObjectName(QLatin1String(name));
        button->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(button);
        return button;
    };
    m_minButton = makeFrameButton("window-min-button");
    m_maxButton = makeFrameButton("window-max-button");
    m_closeButton = makeFrameButton("window-close-button");

    // The lambda copies button and slot, so each click reaches runCommand with its own pair.
    const auto command = [this](QToolButton *button, void (MainWindow::*slot)(QToolButton *)) {
        connect(button, &QToolButton::clicked, this, [=] { runCommand(button, slot); });
    };
    command(m_newButton, &MainWindow::onCreateButton);
    command(m_openButton, &MainWindow::onOpenButton);
    command(m_recentButton, &MainWindow::onRecentButton);
    command(m_saveButton, &MainWindow::onSaveButton);
    command(m_previewButton, &MainWindow::onPreviewButton);
    command(m_exportButton, &MainWindow::onExportButton);
    // Not through runCommand: their enabled state says whether there is a step to take.
    connect(m_undoButton, &QToolButton::clicked, this, [this] { onUndoButton(m_undoButton); });
    connect(m_redoButton, &QToolButton::clicked, this, [this] { onRedoButton(m_redoButton); });
    connect(m_minButton, &QPushButton::clicked, this, &MainWindow::onMinimize);
    connect(m_maxButton, &QPushButton::clicked, this, &MainWindow::onMaximize);
    connect(m_closeButton, &QPushButton::clicked, this, &MainWindow::onClose);
}

void MainWindow::setupWorkArea()
{
    m_navigation = new QWidget;
    m_navigation->setObjectName(QStringLiteral("navigationWidget"));
    // The fixed 120 px width overrides the 1:5 stretch given in the side layout, so the workspace
    // takes all the remaining width.
    m_navigation->setFixedWidth(120);
    m_navigation->setAttribute(Qt::WA_StyledBackground);
    auto *navigationLayout = new QVBoxLayout(m_navigation);
    navigationLayout->setContentsMargins(0, 10, 0, 0);

    auto *workspace = new QWidget;
    workspace->setObjectName(QStringLiteral("workspaceWidget"));
    auto *workLayout = new QVBoxLayout(workspace);
    workLayout->setContentsMargins(40, 0, 0, 0);
    workLayout->setSpacing(0);
    m_actionsParent = new QWidget(workspace);
    m_actionsParent->setObjectName(QStringLiteral("actionsParentWidget"));
    m_actionsLayout = new QHBoxLayout(m_actionsParent);
    m_actionsLayout->setContentsMargins(20, 0, 0, 0);
    m_actionsLayout->setSpacing(1);
    m_designStack = new QStackedWidget(workspace);
    m_designStack->setObjectName(QStringLiteral("designStackedWidget"));
    auto *canvasPack = new QWidget;
    canvasPack->setObjectName(QStringLiteral("designCanvasPack"));
    auto *pagesPack = new QWidget;
    pagesPack->setObjectName(QStringLiteral("designPagesPack"));
    // Index 0 is the canvas view and index 1 is the page tabs; resizeEvent tests for index 1.
    m_designStack->addWidget(canvasPack);
    m_designStack->addWidget(pagesPack);
    m_designStack->setCurrentIndex(0);
    workLayout->addWidget(m_actionsParent);
    workLayout->addWidget(m_designStack, 1);

    auto *side = new QWidget;
    auto *sideLayout = new QHBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    sideLayout->addWidget(m_navigation, 1);
    sideLayout->addWidget(workspace, 5);
    m_outerStack = new QStackedWidget;
    m_outerStack->addWidget(side);

    auto *central = new QWidget(this);
    central->setMouseTracking(true);
    auto *layout = new QVBoxLayout(central);
    // The 1 px margin leaves room for the window border, and updateTitleButtons drops it while the
    // window is maximized.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar());
    layout->addWidget(m_outerStack, 1);
    setCentralWidget(central);
}

void MainWindow::setupActionButtons()
{
    // One button per catalogue action, hidden until showGroupActions places it. The catalogue
    // keeps the pointer in action.button.
    for (CatalogAction &action : m_catalog.actions()) {
        auto *button = new QToolButton(m_actionsParent);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIcon(QIcon(action.icon));
        button->setText(action.text);
        button->setStyle(m_actionStyle);
        // Held down, a repeating button fires clicked after 200 ms and then every 20 ms, about 50
        // times a second.
        if (ActionCatalog::autoRepeats(action.id)) {
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(200);
            button->setAutoRepeatInterval(20);
        }
        action.button = button;
        const ActionSlot slot = slotOfAction(action.id);
        // Calls the looked-up member function on this, passing the button itself so the slot knows
        // which button sent it.
        connect(button, &QToolButton::clicked, this,
                [this, button, slot] { (this->*slot)(button); });
    }
}

void MainWindow::showGroupActions(int groupKey, int variant)
{
    // Hiding every button first means no button of the previous group lingers when the new variant
    // has fewer or none.
    for (const CatalogAction &action : m_catalog.actions())
        if (action.button)
            action.button->hide();
    while (QLayoutItem *item = m_actionsLayout->takeAt(0)) {
        // The buttons stay the catalogue's; only the layout lets go of them.
        delete item;
    }
    m_catalog.setCurrentGroup(groupKey);
    // Read only after setCurrentGroup, since the variant is looked up in the group just chosen.
    const QMap<int, CatalogAction *> shown = m_catalog.actionsOf(variant);
    // An empty variant leaves the panel empty, because everything was already hidden and taken out
    // of the layout above.
    if (shown.isEmpty())
        return;
    m_actionsLayout->setContentsMargins(20, 0, 0, 0);
    m_actionsLayout->setSpacing(1);
    // QMap iterates in key order, so the buttons appear left to right by ascending key.
    for (CatalogAction *action : shown) {
        m_actionsLayout->addWidget(action->button);
        action->button->show();
    }
    // The trailing spacer keeps the buttons packed to the left. The takeAt loop deletes it on the
    // next call.
    m_actionsLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void MainWindow::highlightAction(QToolButton *button)
{
    // Reselecting the highlighted button changes nothing and skips the event processing below.
    if (button == m_highlighted)
        return;
    if (m_highlighted)
        m_highlighted->setStyleSheet(QString());
    m_highlighted = button;
    if (button)
        button->setStyleSheet(QLatin1String(HighlightStyle));
    // Lets the restyled buttons repaint before control goes back to the caller.
    QCoreApplication::processEvents();
}

void MainWindow::updateTitleButtons()
{
    const bool maximized = windowState() & Qt::WindowMaximized;
    if (QLayout *layout = centralWidget()->layout())
        layout->setContentsMargins(maximized ? QMargins() : QMargins(1, 1, 1, 1));
    updateFrameButtons(m_minButton, m_maxButton, m_closeButton);
}

void MainWindow::onMinimize()
{
    if (!(windowState() & Qt::WindowMinimized))
        setWindowState(windowState() | Qt::WindowMinimized);
    updateTitleButtons();
}

void MainWindow::onMaximize()
{
    toggleMaximized();
    updateTitleButtons();
    repaint();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // The modifiers are compared exactly: Ctrl with Shift does not save or step the canvas, and
    // only Ctrl+Shift+Z is handled in that combination.
    if (event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_S:
            saveProject();
            break;
        case Qt::Key_Minus:
            stepCanvas(-1);
            break;
        case Qt::Key_Equal:
            stepCanvas(1);
            break;
        case Qt::Key_C:
            copyComponents();
            break;
        case Qt::Key_V:
            pasteComponents();
            break;
        case Qt::Key_Z:
            undoEdit();
            break;
        case Qt::Key_Y:
            redoEdit();
            break;
        default:
            break;
        }
    } else if (event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
               event->key() == Qt::Key_Z) {
        redoEdit();
    }
    // Every key, handled or not, still goes on to the frame's own handling.
    FramelessMainWindow::keyPressEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    FramelessMainWindow::resizeEvent(event);
    // Only while the page tabs are shown: focus goes to the current tab's design widget when it
    // carries page data, so its keys reach it after a resize.
    if (m_designStack && m_designStack->currentIndex() == 1)
        if (QWidget *designPage = currentDesignPage())
            if (RenderPageUserData::of(designPage))
                designPage->setFocus();
}
