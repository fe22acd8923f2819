// The designer's pages: the navigation groups, the page tabs, building and refreshing a
// page's widgets from the document, the canvas view and canvas size, backgrounds, and the
// unsaved marks.
#include "creator/designpagedata.h"
#include "creator/layoutrules.h"
#include "creator/mainwindow.h"
#include "creator/masterlistview.h"
#include "creator/selection.h"
#include "dialogs/canvassetup.h"
#include "dialogs/colordialog.h"
#include "dialogs/createrenderpage.h"
#include "dialogs/custommessagebox.h"
#include "dialogs/tooltip.h"
#include "pages/pagefactory.h"
#include "pages/pagemodel.h"
#include "pages/pageobjects.h"
#include "pages/schemewidgets.h"
#include "pages/videopanehost.h"
#include "scheme/appearscheme.h"
#include "view3d/zorbwidget.h"

#include <QApplication>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Set on each tab's container in buildPageWidgets; a style sheet cascades to child widgets, so the
// scroll area and the design page inside it share this transparent, borderless look.
const char ContainerStyle[] =
    "background-color:transparent;border:none;border-radius:6px;QToolTip {min-width:200px;}";
// The name given to the model page that choosing group 2 creates when the document has no model
// page yet.
const char ModelPageName[] = "三维展示";
// The widest the welcome picture is shown on the canvas label. A wider picture is scaled down
// keeping its proportions: 1100x600 becomes 550 by qRound(550 / 1100 * 600) = 300.
const int WelcomeWidth = 550;

// Names of the widgets that refreshPage hides while a model page is interactive and shows again
// otherwise. Unlike designComponentTypeOf, this also counts the dubbing button.
bool isComponentName(const QString &name)
{
    return name == QLatin1String(PageObjects::DesignText) ||
           name == QLatin1String(PageObjects::DesignButton) ||
           name == QLatin1String(PageObjects::DesignMedia) ||
           name == QLatin1String(PageObjects::DesignVideo) ||
           name == QLatin1String(PageObjects::DesignDubbingButton);
}

// Each tab holds a container whose direct child scroll area carries the design page. This gives
// null for a null container or for one without that scroll area, and every lookup below treats
// that as no page.
QWidget *designPageOfContainer(const QWidget *container)
{
    if (!container)
        return nullptr;
    auto *scroll = container->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
    return scroll ? scroll->widget() : nullptr;
}

// Video pages use variant 1 of the page functions group's actions; every other kind uses variant
// 0.
int groupVariantOfKind(int kind)
{
    return kind == RenderPageKind::Video ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------- construction

void MainWindow::setupDesignArea()
{
    // The navigation list shows the catalog's groups, and a change in its selection drives
    // masterListViewSelectionChanged. It starts disabled.
    m_masterList = new MasterListView(m_navigation);
    m_masterList->setGroups(m_catalog);
    QFont listFont(QStringLiteral("Microsoft YaHei"), 11);
    listFont.setWeight(QFont::Normal);
    m_masterList->setFont(listFont);
    m_masterList->setEnabled(false);
    m_navigation->layout()->addWidget(m_masterList);
    connect(m_masterList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::masterListViewSelectionChanged);

    // Stack page 0 is the canvas: a tips bar above a scroll area holding the canvas label. The
    // label shows the welcome picture until updateCanvasView sizes it to the canvas.
    QWidget *canvasPack = m_designStack->widget(0);
    auto *canvasLayout = new QVBoxLayout(canvasPack);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->setSpacing(0);
    m_canvasTips = new QLabel(canvasPack);
    m_canvasTips->setObjectName(QStringLiteral("designCanvasTips"));
    m_canvasTips->setFixedHeight(32);
    m_canvasTips->setAlignment(Qt::AlignCenter);
    m_canvasTips->hide();
    auto *canvasScroll = new QScrollArea(canvasPack);
    canvasScroll->setFrameShape(QFrame::NoFrame);
    canvasScroll->setWidgetResizable(true);
    canvasScroll->setAlignment(Qt::AlignCenter);
    m_canvasLabel = new QLabel;
    m_canvasLabel->setObjectName(QLatin1String(PageObjects::DesignCanvas));
    m_canvasLabel->setScaledContents(true);
    m_canvasLabel->setAcceptDrops(true);
    // Events on the canvas label, drops included, reach the window's event filter.
    m_canvasLabel->installEventFilter(this);
    const QPixmap welcome(QStringLiteral(":/res/first.png"));
    // When the resource cannot be read, the label stays empty and is not given a fixed size.
    if (!welcome.isNull()) {
        QSize size = welcome.size();
        if (size.width() > WelcomeWidth)
            size = QSize(WelcomeWidth, qRound(double(WelcomeWidth) / size.width() * size.height()));
        m_canvasLabel->setFixedSize(size);
        m_canvasLabel->setPixmap(
            welcome.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    canvasScroll->setWidget(m_canvasLabel);
    canvasLayout->addWidget(m_canvasTips);
    canvasLayout->addWidget(canvasScroll, 1);

    // Stack page 1 holds the design pages as closable tabs. The tab bar takes no focus, so
    // keyboard input stays with the pages.
    QWidget *pagesPack = m_designStack->widget(1);
    auto *pagesLayout = new QVBoxLayout(pagesPack);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    m_pagesWidget = new QTabWidget(pagesPack);
    m_pagesWidget->setObjectName(QStringLiteral("designPagesWidget"));
    m_pagesWidget->setTabsClosable(true);
    m_pagesWidget->tabBar()->setFocusPolicy(Qt::NoFocus);
    pagesLayout->addWidget(m_pagesWidget);
    connect(m_pagesWidget, &QTabWidget::currentChanged, this,
            &MainWindow::onCurrentChangedDesignPage);
    connect(m_pagesWidget, &QTabWidget::tabCloseRequested, this, &MainWindow::onCloseDesignPage);
    // Every pageChanged, whether emitted here or elsewhere, schedules a history record and puts
    // unsaved marks on the tabs.
    connect(this, &MainWindow::pageChanged, this, &MainWindow::onDesignPageChanged);

    // The pane waits on the window between videos, so deleting a page never takes it along.
    m_videoHost = new VideoPaneHost(this, this);
    connect(this, &FramelessMainWindow::moved, m_videoHost, &VideoPaneHost::onWindowMoved);
}

// ---------------------------------------------------------------- lookups

QWidget *MainWindow::designPageAt(int index) const
{
    // Null for an index out of range, because QTabWidget::widget returns null then.
    return designPageOfContainer(m_pagesWidget->widget(index));
}

QWidget *MainWindow::currentDesignPage() const
{
    return designPageOfContainer(m_pagesWidget->currentWidget());
}

Selection *MainWindow::selectionOf(const QWidget *designPage)
{
    // Finds the Selection that buildPageWidgets made as the page's direct child, by its object
    // name. A null page gives null.
    return designPage ? designPage->findChild<Selection *>(QLatin1String(PageObjects::Selection),
                                                           Qt::FindDirectChildrenOnly)
                      : nullptr;
}

DesignPageData *MainWindow::currentPageData() const
{
    return DesignPageData::of(currentDesignPage());
}

RenderPage *MainWindow::currentPage() const
{
    const DesignPageData *data = currentPageData();
    return data ? data->page : nullptr;
}

// A linear search over the tabs. It gives -1 when no tab shows the page, for example once the page
// has been dropped.
int MainWindow::indexOfDesignPage(const QWidget *designPage) const
{
    for (int i = 0; i < m_pagesWidget->count(); ++i)
        if (designPageAt(i) == designPage)
            return i;
    return -1;
}

// Matches on the document page that each tab's data describes. A page built while the canvas had
// no size has no data, so it is never found here.
int MainWindow::indexOfPage(const RenderPage *page) const
{
    for (int i = 0; i < m_pagesWidget->count(); ++i) {
        const DesignPageData *data = DesignPageData::of(designPageAt(i));
        if (data && data->page == page)
            return i;
    }
    return -1;
}

void MainWindow::emitPageChanged()
{
    emit pageChanged(m_pagesWidget->currentIndex(), currentDesignPage());
}

// The flag is set at once. The history records the state when the current event or the outer
// EditStep ends, and recordEdit then sets the flag to what the history reports.
void MainWindow::markModified()
{
    m_modified = true;
    scheduleRecord();
}

// ---------------------------------------------------------------- navigation

void MainWindow::selectGroupRow(int key)
{
    m_masterList->selectKey(key);
}

void MainWindow::setListClickConnected(bool connected)
{
    // The flag guard keeps the clicked signal from being connected twice, which would run
    // masterListViewClicked twice for each click.
    if (connected == m_listClickConnected)
        return;
    m_listClickConnected = connected;
    if (connected)
        connect(m_masterList, &QAbstractItemView::clicked, this,
                &MainWindow::masterListViewClicked);
    else
        disconnect(m_masterList, &QAbstractItemView::clicked, this,
                   &MainWindow::masterListViewClicked);
}

void MainWindow::showPageGroup(int kind)
{
    highlightAction(nullptr);
    showGroupActions(ActionCatalog::PageFunctionsGroup, groupVariantOfKind(kind));
}

bool MainWindow::bringModelPageForward()
{
    // True when a model page is already current or has just been made current. The first model
    // page in document order is used. Its data takes the current group before the tab changes, so
    // onCurrentChangedDesignPage finds the two groups equal and does not select another row.
    if (m_scheme->modelPageCount() == 0)
        return false;
    const RenderPage *current = currentPage();
    if (current && current->kind == RenderPageKind::Model)
        return true;
    for (const auto &page : m_scheme->pages()) {
        if (page->kind != RenderPageKind::Model)
            continue;
        const int index = indexOfPage(page.get());
        if (DesignPageData *data = DesignPageData::of(designPageAt(index)))
            data->group = m_catalog.currentGroup();
        m_pagesWidget->setCurrentIndex(index);
        return true;
    }
    return false;
}

void MainWindow::createPageOfKind(int kind, const QString &name)
{
    // The page group's actions are shown for the kind and the pages stack is brought up before the
    // new tab is built and filed under the page functions group.
    showPageGroup(kind);
    m_designStack->setCurrentIndex(1);
    buildNewPage(m_scheme->createPage(kind, name), ActionCatalog::PageFunctionsGroup);
}

void MainWindow::runCreatePageDialog()
{
    CreateRenderPage dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        createPageOfKind(dialog.pageType(), dialog.pageName());
}

void MainWindow::masterListViewSelectionChanged(const QItemSelection &selected,
                                                const QItemSelection &deselected)
{
    Q_UNUSED(deselected)
    // Choosing a group may make a page.
    const EditStep step(this);
    // With an empty selection, the list's current index is used instead.
    const QModelIndex index =
        selected.indexes().isEmpty() ? m_masterList->currentIndex() : selected.indexes().first();
    const int key = m_masterList->keyOf(index);
    // -1 means no group. Without an open project nothing happens, and the EditStep's record is
    // then skipped as well.
    if (key == -1 || !m_projectOpen)
        return;

    if (key == ActionCatalog::PageFunctionsGroup) {
        const RenderPage *current = currentPage();
        const int kind = current ? current->kind : -1;
        const auto onlyModelPages = [this] {
            return m_scheme->pageCount() == m_scheme->modelPageCount();
        };
        // An image-text or video page that is already current, arriving from another group, only
        // needs its kind's actions and a refresh under the new group.
        if ((kind == RenderPageKind::ImageText || kind == RenderPageKind::Video) &&
            !m_catalog.isCurrentGroup(key)) {
            showPageGroup(kind);
            m_designStack->setCurrentIndex(1);
            refreshPage(m_pagesWidget->currentWidget(), m_catalog.currentGroup());
        } else {
            // When every page is a model page, or there are no pages, the dialog offers a new one.
            // On cancel the list goes back to row 0 if there is no model page, or else to the
            // current group's row (row 1 when that group is 0 or below). If other pages exist
            // after the cancel, the first of them is shown.
            bool useExisting = !onlyModelPages();
            if (!useExisting) {
                CreateRenderPage dialog(this);
                if (dialog.exec() == QDialog::Accepted) {
                    createPageOfKind(dialog.pageType(), dialog.pageName());
                } else if (onlyModelPages()) {
                    if (m_scheme->modelPageCount() == 0)
                        m_masterList->setCurrentRow(0);
                    else
                        selectGroupRow(m_catalog.currentGroup() > 0 ? m_catalog.currentGroup() : 1);
                } else {
                    useExisting = true;
                }
            }
            if (useExisting) {
                // The first non-model page in document order is made current and refreshed with
                // its kind's actions.
                for (const auto &page : m_scheme->pages()) {
                    if (page->kind == RenderPageKind::Model)
                        continue;
                    showPageGroup(page->kind);
                    m_designStack->setCurrentIndex(1);
                    const int index = indexOfPage(page.get());
                    m_pagesWidget->setCurrentIndex(index);
                    refreshPage(m_pagesWidget->widget(index), m_catalog.currentGroup());
                    break;
                }
            }
        }
        // A click on the row that is already current adds another page, but not the click
        // that just selected it.
        QTimer::singleShot(200, this, [this] {
            // Checked when the timer fires: if another group was chosen within the 200 ms, clicks
            // stay disconnected.
            if (m_catalog.isCurrentGroup(ActionCatalog::PageFunctionsGroup))
                setListClickConnected(true);
        });
        return;
    }

    // Any other group drops the click connection, so a click on its row makes no page.
    setListClickConnected(false);
    // Group 1 works on the canvas: the canvas stack page with group 1's actions.
    if (key == 1) {
        m_designStack->setCurrentIndex(0);
        highlightAction(nullptr);
        showGroupActions(1, 0);
        return;
    }
    // Groups 3 and 4 need a model page. Without one, the list moves to group 2, whose selection
    // creates it.
    if ((key == 3 || key == 4) && m_scheme->modelPageCount() == 0) {
        selectGroupRow(2);
        return;
    }
    highlightAction(nullptr);
    showGroupActions(key, 0);
    // Group 2 brings the model page forward and refreshes it as interactive. When there is none,
    // it builds a new model page, which asks for its model file.
    if (key == 2) {
        m_designStack->setCurrentIndex(1);
        if (bringModelPageForward())
            refreshPage(m_pagesWidget->currentWidget(), 2);
        else
            buildNewPage(
                m_scheme->createPage(RenderPageKind::Model, QString::fromUtf8(ModelPageName)), 2);
    } else if (key == 3 || key == 4) {
        m_designStack->setCurrentIndex(1);
        bringModelPageForward();
        refreshPage(m_pagesWidget->currentWidget(), key);
    } else if (key == 6) {
        if (m_pagesWidget->count() > 0)
            m_designStack->setCurrentIndex(1);
        DesignPageData *data = currentPageData();
        if (data && data->kind == RenderPageKind::Model && data->group == 2)
            refreshPage(m_pagesWidget->currentWidget(), 3);
    }
}

void MainWindow::masterListViewClicked(const QModelIndex &index)
{
    // Only a click on the already current page functions row asks for a new page, and only while
    // that group is current and a project is open; setListClickConnected keeps the click that
    // selected the row from getting here.
    if (index != m_masterList->currentIndex() ||
        m_masterList->keyOf(index) != ActionCatalog::PageFunctionsGroup ||
        !m_catalog.isCurrentGroup(ActionCatalog::PageFunctionsGroup) || !m_projectOpen)
        return;
    const EditStep step(this);
    runCreatePageDialog();
}

// ---------------------------------------------------------------- building pages

QWidget *MainWindow::buildPageWidgets(RenderPage *page, int group, int index)
{
    // The container holds a scroll area, which holds the design page. designPageOfContainer and
    // every lookup depend on this nesting.
    auto *container = new QWidget(m_pagesWidget);
    container->setStyleSheet(QLatin1String(ContainerStyle));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *scroll = new QScrollArea(container);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(scroll);

    // The factory picks the page widget for the kind. A model page (ZorbWidget) reports shortcut
    // keys to the window; other pages take focus on click.
    QWidget *designPage = PageFactory::createDesignPage(page->kind, nullptr);
    if (auto *view = qobject_cast<ZorbWidget *>(designPage)) {
        connect(view, &ZorbWidget::shortcutKeyOperated, this, &MainWindow::onShortcutKeyOperated);
    } else {
        designPage->setFocusPolicy(Qt::ClickFocus);
    }
    // The Selection is a child of the page, and a resize through its handles reaches
    // onDesignComponentSizeChanged.
    auto *selection = new Selection(designPage);
    connect(selection, &Selection::sizeChanged, this, &MainWindow::onDesignComponentSizeChanged);
    designPage->installEventFilter(this);
    scroll->setWidget(designPage);

    // Making the new tab current leaves the previous page (its video stops); the new page has
    // no data yet, so the tab rules stop there.
    index = m_pagesWidget->insertTab(index, container, page->name);
    m_pagesWidget->setCurrentIndex(index);
    if (QWidget *close = m_pagesWidget->tabBar()->tabButton(index, QTabBar::RightSide))
        close->setToolTip(QStringLiteral("删除关闭"));

    // Page data, and with it the size, background and buttons, is made only when the canvas has a
    // size. Otherwise the tab shows a page without data, which the lookups and refreshes skip.
    const SchemeCanvas *canvas = m_scheme->canvas();
    if (canvas->size.width() > 0 && canvas->size.height() > 0) {
        auto *data = new DesignPageData(designPage);
        data->describe(page, *canvas);
        data->group = group;
        applyPageSize(designPage, *page);
        designPage->update();
        QCoreApplication::processEvents();
        syncControlButtons(designPage);
    }
    return container;
}

QWidget *MainWindow::buildNewPage(RenderPage *page, int group)
{
    QWidget *container = buildPageWidgets(page, group);
    // A model page made for model interaction must not show the other pages' buttons.
    refreshPage(container, group);
    // A new model page asks for its model file at once. A cancelled or failed choice leaves the
    // page without a model.
    if (auto *view = qobject_cast<ZorbWidget *>(designPageOfContainer(container)))
        chooseModelFor(view, page);
    // Emitted with the new page, so its tab gets the unsaved mark and a history record is
    // scheduled.
    emit pageChanged(m_pagesWidget->currentIndex(), designPageOfContainer(container));
    return container;
}

QWidget *MainWindow::buildPage(RenderPage *page, int group)
{
    return buildPageAt(page, group, -1);
}

// index: the tab to put the page at, -1 after the last.
QWidget *MainWindow::buildPageAt(RenderPage *page, int group, int index)
{
    // Unlike buildNewPage, the page's texts, medium, dubbing and model come from what the document
    // stores, and this method emits no pageChanged itself. That suits pages rebuilt from a read or
    // restored document.
    QWidget *container = buildPageWidgets(page, group, index);
    QWidget *designPage = designPageOfContainer(container);
    createStoredComponents(designPage, page);
    if (auto *view = qobject_cast<ZorbWidget *>(designPage))
        loadStoredModel(view, page);
    // Set again here because buildPageWidgets sets the group only when it made the data.
    if (DesignPageData *data = DesignPageData::of(designPage))
        data->group = group;
    return container;
}

void MainWindow::applyPageSize(QWidget *designPage, const RenderPage &page)
{
    // The page always takes the canvas size; the page record and the canvas together decide the
    // background.
    designPage->setFixedSize(m_scheme->canvas()->size);
    PageFactory::applyBackground(designPage, page, *m_scheme->canvas());
}

void MainWindow::refreshPage(QWidget *container, int group)
{
    QWidget *designPage = designPageOfContainer(container);
    DesignPageData *data = DesignPageData::of(designPage);
    if (!data)
        return;
    data->group = group;
    const SchemeCanvas *canvas = m_scheme->canvas();
    // Size and background are applied only when the canvas or the page has moved to a new revision
    // since the page last took them, e.g. canvas revision 4 against the 3 recorded here. A canvas
    // without a size applies nothing.
    if ((data->canvasRevision != canvas->revision || data->pageRevision != data->page->revision) &&
        canvas->size.width() > 0 && canvas->size.height() > 0) {
        data->canvasRevision = canvas->revision;
        applyPageSize(designPage, *data->page);
        data->pageRevision = data->page->revision;
    }
    // Buttons are synced on every refresh, whether or not the revisions moved.
    syncControlButtons(designPage);

    auto *view = qobject_cast<ZorbWidget *>(designPage);
    if (!view)
        return;
    // Group 2 makes a model page interactive: its components are hidden and dropped from the
    // selection so the model takes the input. Any other group keeps the model still and shows the
    // components again.
    const bool interactive = group == 2;
    view->setInteractionMode(interactive ? ZorbWidget::InteractionMode::Interactive
                                         : ZorbWidget::InteractionMode::Still);
    Selection *selection = selectionOf(designPage);
    const QObjectList children = designPage->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || !isComponentName(widget->objectName()))
            continue;
        if (interactive) {
            widget->hide();
            if (selection)
                selection->remove(widget);
        } else {
            widget->show();
        }
    }
}

// Every page shows the buttons of all pages whose button is on; each is brought to what the
// document holds, never to another page's copy of it.
void MainWindow::syncControlButtons(QWidget *designPage)
{
    DesignPageData *data = DesignPageData::of(designPage);
    if (!data)
        return;
    // Walks backwards so that removeAt leaves the indexes still to be visited valid. A copy goes
    // when its target page is gone from the document or that page's button is off (id 0 or
    // hidden).
    for (int i = data->buttons.size() - 1; i >= 0; --i) {
        const RenderPageUserData::Button entry = data->buttons.at(i);
        bool wanted = false;
        for (const auto &page : m_scheme->pages())
            if (page.get() == entry.target)
                wanted = page->button.id != 0 && page->button.visible;
        if (!wanted) {
            data->buttons.removeAt(i);
            discardComponent(entry.button);
        }
    }
    // Then every page whose button is on has a copy here: an existing copy is restyled from the
    // document, and a missing one is created.
    for (const auto &page : m_scheme->pages()) {
        if (page->button.id == 0 || !page->button.visible)
            continue;
        if (QPushButton *button = data->buttonTo(page.get()))
            restyleControlButton(button, page->button);
        else
            createControlButton(designPage, page.get(), page->button);
    }
}

void MainWindow::createStoredComponents(QWidget *designPage, RenderPage *page)
{
    if (page->hasDubbing)
        ensureDubbingButton(designPage);
    for (const PageText &text : page->texts)
        addTextBox(designPage, text.geometry, text.color, text.font, text.text);
    // Only the first medium is shown. A video page gets a placeholder and an image-text page a
    // picture label, each at the stored geometry. A medium without a file, or on a model page,
    // adds nothing here; loadStoredModel loads a model page's file.
    if (page->media.isEmpty())
        return;
    const PageMedia &medium = page->media.first();
    if (page->kind == RenderPageKind::Video && !medium.file.isEmpty()) {
        ensureVideoPlaceholder(designPage)->setGeometry(medium.geometry);
    } else if (page->kind == RenderPageKind::ImageText && !medium.file.isEmpty()) {
        QLabel *label = ensurePictureLabel(designPage);
        label->setGeometry(medium.geometry);
        label->setPixmap(medium.pixmap);
    }
}

void MainWindow::loadStoredModel(ZorbWidget *view, RenderPage *page)
{
    // The loading text takes the font and colour of the page's own button when that button is on.
    if (page->button.id != 0 && page->button.visible)
        view->setLoadingTextStyle(page->button.font, page->button.textColor);
    if (page->media.isEmpty() || page->media.first().file.isEmpty())
        return;
    const PageModelLoad load = loadPageModel(*view, *m_scheme, page->media.first());
    const QString message = load.message(*m_scheme, *view);
    // A load that fails shows its message in a box, but the page stays built either way.
    if (!message.isEmpty()) {
        CustomMessageBox box(this);
        box.showMessage(QStringLiteral("错误"), message, CustomMessageBox::Critical,
                        QMessageBox::Ok);
    }
}

void MainWindow::chooseModelFor(ZorbWidget *view, RenderPage *page)
{
    // Loading a model needs OpenGL major version 2 or higher. A lower version gets an error, and
    // no file is asked for.
    if (view->glMajorVersion() < 2) {
        CustomMessageBox box(this);
        box.showMessage(QStringLiteral("错误"),
                        QStringLiteral("系统Opengl版本(%1.%2)太低，不支持模型加载！")
                            .arg(view->glMajorVersion())
                            .arg(view->glMinorVersion()),
                        CustomMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    const QString file = chooseModelFile();
    if (file.isEmpty())
        return;
    // The document takes the model only after the view has loaded it, so a failed import leaves
    // the page as it was.
    if (!view->loadModel(file)) {
        reportImportFailure(file, QStringLiteral("三维模型"));
        return;
    }
    setModel(*m_scheme, page, view, file);
}

// ---------------------------------------------------------------- tabs

void MainWindow::onCurrentChangedDesignPage(int index)
{
    if (!m_projectOpen)
        return;
    QWidget *container = m_pagesWidget->widget(index);
    // With no tab left (index -1 after the last close), the list goes back to row 0.
    if (!container) {
        m_masterList->setCurrentRow(0);
        return;
    }
    // Leaving a page stops and parks its video and hides the tooltip before anything else runs.
    m_tooltip->hide();
    m_videoHost->stop();
    m_videoHost->park();
    DesignPageData *data = DesignPageData::of(designPageOfContainer(container));
    // A page without data, which is the state of a tab still being built, stops here.
    if (!data)
        return;
    int group = m_catalog.currentGroup();
    // Group 6 keeps the list where it is and refreshes the page under its own group, except that a
    // model page remembered as interactive is shown still, as group 3.
    if (group == 6) {
        group = data->group;
        if (group == 2 && data->kind == RenderPageKind::Model)
            group = 3;
    } else if (data->group != group) {
        selectGroupRow(data->group);
        return;
    } else {
        highlightAction(nullptr);
        if (data->group == ActionCatalog::PageFunctionsGroup && data->kind != RenderPageKind::Model)
            showPageGroup(data->kind);
    }
    refreshPage(container, group);
}

void MainWindow::onCloseDesignPage(int index)
{
    if (!m_projectOpen)
        return;
    QWidget *container = m_pagesWidget->widget(index);
    QWidget *designPage = designPageOfContainer(container);
    DesignPageData *data = DesignPageData::of(designPage);
    if (!data)
        return;
    CustomMessageBox box(this);
    const int answer =
        box.showMessage(QStringLiteral("删除页面"), QStringLiteral("确认要删除该设计页面吗？"),
                        CustomMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes)
        return;
    // The deletion becomes one undo step. pageChanged with a null page marks the document and
    // every remaining tab.
    const EditStep step(this);
    dropPage(container);
    emit pageChanged(index, nullptr);
}

// The page goes from the document and from the tabs, with every button that leads to it.
void MainWindow::dropPage(QWidget *container)
{
    QWidget *designPage = designPageOfContainer(container);
    DesignPageData *data = DesignPageData::of(designPage);
    if (!data)
        return;
    // The video is stopped and parked on the window first, so deleting the page does not take the
    // pane with it.
    m_videoHost->stop();
    m_videoHost->park();
    RenderPage *page = data->page;
    // Buttons that lead to the page leave every tab, and the page's own button leaves the
    // document, before the page itself is removed.
    removeButtonsTo(page);
    m_scheme->clearControlButton(page);
    m_scheme->removePage(page->id);
    if (Selection *selection = selectionOf(designPage))
        selection->clearAndDelete();
    // The data goes before the tab, so the tab change that follows no longer finds this page
    // through its data.
    delete data;
    m_pagesWidget->removeTab(m_pagesWidget->indexOf(container));
    // The container is deleted once control returns to the event loop.
    container->deleteLater();
}

void MainWindow::removeButtonsTo(RenderPage *target)
{
    for (int i = 0; i < m_pagesWidget->count(); ++i) {
        QWidget *designPage = designPageAt(i);
        DesignPageData *data = DesignPageData::of(designPage);
        if (!data)
            continue;
        // Walks backwards so that removeAt keeps the remaining indexes valid.
        for (int b = data->buttons.size() - 1; b >= 0; --b) {
            if (data->buttons.at(b).target != target)
                continue;
            QPushButton *button = data->buttons.at(b).button;
            data->buttons.removeAt(b);
            discardComponent(button);
        }
    }
}

void MainWindow::onDesignPageChanged(int index, QWidget *page)
{
    // Scheduled before the marks, so the record follows this change even when every tab is already
    // marked.
    scheduleRecord();
    const auto mark = [this](int tab) {
        DesignPageData *data = DesignPageData::of(designPageAt(tab));
        if (!data || data->modified)
            return;
        data->modified = true;
        m_pagesWidget->setTabText(tab, data->page->name + QStringLiteral(" *"));
        markModified();
    };
    // A change on one page marks only its tab. A null page, as after a drop, marks the document
    // and every tab. A tab already marked is skipped, which keeps its text from being set again.
    if (page) {
        mark(index);
        return;
    }
    markModified();
    for (int i = 0; i < m_pagesWidget->count(); ++i)
        mark(i);
}

// ---------------------------------------------------------------- canvas

void MainWindow::updateCanvasView()
{
    const SchemeCanvas *canvas = m_scheme->canvas();
    // Nothing happens while the canvas has no size.
    if (canvas->size.width() <= 0 || canvas->size.height() <= 0)
        return;
    m_canvasLabel->clear();
    m_canvasLabel->setFixedSize(canvas->size);
    // The colour becomes a style sheet, e.g. red 255, green 128, blue 0 gives #FF8000. A
    // background picture, when there is one, is shown over it.
    m_canvasLabel->setStyleSheet(
        QString::asprintf("QWidget{background-color:#%02X%02X%02X;}", canvas->backgroundColor.red(),
                          canvas->backgroundColor.green(), canvas->backgroundColor.blue()));
    if (!canvas->backgroundPixmap.isNull())
        m_canvasLabel->setPixmap(canvas->backgroundPixmap);
    m_canvasLabel->show();
    // The tips warn when the picture's proportions do not fit the canvas ratio.
    const bool mismatch =
        !canvas->backgroundPixmap.isNull() &&
        layoutrules::pictureRatioMismatch(canvas->backgroundPixmap.size(), canvas->ratio);
    m_canvasTips->setText(layoutrules::canvasTips(canvas->size, canvas->ratio, mismatch));
    m_canvasTips->show();
    // While restoreState runs, the history is paused, so this sets the flag without scheduling a
    // record.
    markModified();
    QCoreApplication::processEvents();
}

bool MainWindow::stepCanvas(int direction)
{
    if (!m_projectOpen)
        return false;
    const SchemeCanvas *canvas = m_scheme->canvas();
    // layoutrules::canvasStep gives the next size in the direction for the current ratio, which is
    // passed back unchanged, or no size when there is no next step; a negative direction is taken
    // as shrinking.
    const std::optional<QSize> size =
        layoutrules::canvasStep(canvas->size, canvas->ratio, direction);
    if (!size)
        return false;
    const EditStep step(this);
    m_scheme->setCanvasSize(size->width(), size->height(), canvas->ratio.width(),
                            canvas->ratio.height());
    updateCanvasView();
    rescalePages(direction < 0);
    return true;
}

void MainWindow::rescalePages(bool shrinking)
{
    const SchemeCanvas *canvas = m_scheme->canvas();
    if (canvas->size.width() <= 0 || canvas->size.height() <= 0)
        return;
    // Only pages whose size or background is behind the canvas revision or their page's revision
    // are rescaled.
    QList<QWidget *> pages;
    for (int i = 0; i < m_pagesWidget->count(); ++i) {
        QWidget *designPage = designPageAt(i);
        const DesignPageData *data = DesignPageData::of(designPage);
        if (data && (data->canvasRevision != canvas->revision ||
                     data->pageRevision != data->page->revision))
            pages.append(designPage);
    }
    // Every copy of a button moves from where the document had it before any page is done:
    // buttons are edited from any page, and a page rescaled earlier writes its own button's
    // new place, which a later page would otherwise move a second time.
    for (QWidget *designPage : qAsConst(pages))
        syncControlButtons(designPage);
    for (QWidget *designPage : qAsConst(pages)) {
        DesignPageData *data = DesignPageData::of(designPage);
        const QSize oldSize = designPage->size();
        data->canvasRevision = canvas->revision;
        applyPageSize(designPage, *data->page);
        data->pageRevision = data->page->revision;
        const QSize newSize = canvas->size;
        // A page whose size did not change, or that had no size yet, keeps its components where
        // they are.
        if (oldSize == newSize || oldSize.isEmpty())
            continue;

        // The page's texts are cleared from the document and written again from the text boxes in
        // child order, each at its rescaled place. This keeps the document's text order equal to
        // child order, which updateComponents depends on.
        m_scheme->clearTexts(data->page);
        const QObjectList children = designPage->children();
        for (QObject *child : children) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget || designComponentTypeOf(widget) < 0)
                continue;
            widget->move(layoutrules::rescalePosition(widget->pos(), oldSize, newSize, shrinking));
            const QString name = widget->objectName();
            if (name == QLatin1String(PageObjects::DesignText)) {
                addText(*m_scheme, data->page, qobject_cast<QPlainTextEdit *>(widget));
            } else if (name == QLatin1String(PageObjects::DesignMedia) ||
                       name == QLatin1String(PageObjects::DesignVideo)) {
                updateMediaGeometry(*m_scheme, data->page, widget);
            } else if (name == QLatin1String(PageObjects::DesignButton)) {
                // Only the page's own button writes its place into the document. Copies of other
                // pages' buttons were already brought to the document above.
                if (data->buttonTo(data->page) == widget)
                    saveControlButton(*m_scheme, data->page, qobject_cast<QPushButton *>(widget));
            }
        }
        // The selection handles are shown again around the moved widgets.
        if (Selection *selection = selectionOf(designPage))
            for (QWidget *selected : selection->selectedWidgets())
                selection->show(selected);
    }
}

void MainWindow::onCanvasSizeAct(QToolButton *button)
{
    // The step opens before the project check, so an early return still closes it. With no change
    // the history records nothing.
    const EditStep step(this);
    highlightAction(button);
    if (!m_projectOpen)
        return;
    // The dialog is made once and kept for later use.
    if (!m_canvasDialog)
        m_canvasDialog = new CanvasSetup(this);
    const SchemeCanvas *canvas = m_scheme->canvas();
    m_canvasDialog->setCanvas(canvas->size.width(), canvas->size.height(), canvas->ratio.width(),
                              canvas->ratio.height());
    if (m_canvasDialog->exec() != QDialog::Accepted)
        return;
    const int oldWidth = canvas->size.width();
    const QSize size = m_canvasDialog->canvasSize();
    const QPair<int, int> ratio = m_canvasDialog->canvasRatio();
    m_scheme->setCanvasSize(size.width(), size.height(), ratio.first, ratio.second);
    updateCanvasView();
    // Components move as for shrinking when the new width is smaller than the old one.
    rescalePages(size.width() < oldWidth);
}

void MainWindow::onBackgroundColorAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    if (!m_projectOpen)
        return;
    ColorDialog *dialog = ColorDialog::instanceFor(this);
    // In group 1 the colour goes to the canvas; in the page functions group it goes to the current
    // page. Any other group changes nothing.
    if (m_catalog.isCurrentGroup(1)) {
        dialog->setColor(m_scheme->canvas()->backgroundColor);
        if (dialog->exec() != QDialog::Accepted)
            return;
        m_scheme->setCanvasBackgroundColor(dialog->color(true));
        updateCanvasView();
        // Pages behind the canvas revision take the new look; since their size is unchanged, their
        // components stay where they are.
        rescalePages(false);
    } else if (m_catalog.isCurrentGroup(ActionCatalog::PageFunctionsGroup) && currentPage()) {
        dialog->setColor(currentPage()->backgroundColor);
        if (dialog->exec() != QDialog::Accepted)
            return;
        m_scheme->setPageBackgroundColor(currentPage(), dialog->color(true));
        refreshPage(m_pagesWidget->currentWidget(), m_catalog.currentGroup());
        // A page's own change goes through pageChanged, which marks its tab.
        emitPageChanged();
    }
}

void MainWindow::onBackgroundImageAct(QToolButton *button)
{
    const EditStep step(this);
    highlightAction(button);
    if (!m_projectOpen)
        return;
    // The image goes to the canvas in group 1, or to the current page in the page functions group.
    // Any other group asks for no file.
    const bool canvasGroup = m_catalog.isCurrentGroup(1);
    const bool pageGroup =
        m_catalog.isCurrentGroup(ActionCatalog::PageFunctionsGroup) && currentPage();
    if (!canvasGroup && !pageGroup)
        return;
    const QString file =
        chooseFile(QStringLiteral("选择图片"), QStringLiteral("图片(*.bmp *.jpg *jpeg *.png)"));
    if (file.isEmpty())
        return;
    if (canvasGroup) {
        // A failed import is reported, and neither view is refreshed.
        if (!importing([&] { return m_scheme->setCanvasBackgroundImage(file); })) {
            reportImportFailure(file, QStringLiteral("图片"));
            return;
        }
        updateCanvasView();
        rescalePages(false);
    } else {
        if (!importing([&] { return m_scheme->setPageBackgroundImage(currentPage(), file); })) {
            reportImportFailure(file, QStringLiteral("图片"));
            return;
        }
        refreshPage(m_pagesWidget->currentWidget(), m_catalog.currentGroup());
        emitPageChanged();
    }
}
