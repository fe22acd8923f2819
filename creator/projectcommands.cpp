// The designer's project commands: new, open, recent files, save, preview, export and
// leaving, with the question that protects unsaved work.
#include "creator/designpagedata.h"
#include "creator/mainwindow.h"
#include "creator/masterlistview.h"
#include "dialogs/canvassetup.h"
#include "dialogs/custommessagebox.h"
#include "dialogs/tooltip.h"
#include "pages/pageobjects.h"
#include "pages/schemewidgets.h"
#include "pages/videopanehost.h"
#include "platform/exportfile.h"
#include "platform/presentationlaunch.h"
#include "scheme/appearscheme.h"
#include "scheme/fileutils.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

namespace {

// QSettings stores the recent paths as a string list under this key.
const char RecentFilesKey[] = "RecentFiles";
const char ProjectFilter[] = "设计文件(*.lmra)";

} // namespace

int MainWindow::tell(const QString &title, const QString &text, int icon, int buttons)
{
    // Runs modal and returns the button the user pressed.
    CustomMessageBox box(this);
    return box.showMessage(title, text, icon, buttons);
}

// A quick second click must not start the command again while it runs or just after.
void MainWindow::runCommand(QToolButton *button, void (MainWindow::*command)(QToolButton *))
{
    button->setEnabled(false);
    (this->*command)(button);
    // The button comes back 200 ms after the command returns. With this as the timer's context,
    // the call is dropped if the window is gone by then.
    QTimer::singleShot(200, this, [button] { button->setEnabled(true); });
}

bool MainWindow::closeWithPrompt()
{
    // With no open project there is nothing to lose, so closing goes ahead.
    if (!m_scheme || !m_projectOpen)
        return true;
    if (m_modified) {
        const int answer = tell(QStringLiteral("提示"), QStringLiteral("项目设计未保存，是否保存？"),
                                CustomMessageBox::Question,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            // A save that fails or whose dialog is cancelled keeps the project open.
            if (!saveProject())
                return false;
        } else if (answer != QMessageBox::No) {
            return false;
        }
    }
    closeProject();
    return true;
}

// A project's files are named after its base name up to the first dot; a file whose name has
// more dots would be saved or read under another name than the one the user chose.
bool MainWindow::refuseDottedName(const QString &path)
{
    const QFileInfo info(path);
    // For "demo.lmra" both names are "demo" and the file is accepted. "a.b.lmra" gives "a.b"
    // against "a", and ".lmra" gives an empty base name, so both are refused.
    if (info.completeBaseName() == info.baseName() && !info.baseName().isEmpty())
        return false;
    tell(QStringLiteral("错误"),
         QStringLiteral("文件名%1不能用作项目名称：项目名称中不能含有“.”，也不能为空。")
             .arg(info.fileName()),
         CustomMessageBox::Critical, QMessageBox::Ok);
    return true;
}

// ---------------------------------------------------------------- project in hand

void MainWindow::startNewProject(int width, int height, int ratioWidth, int ratioHeight)
{
    // Closes without asking; onCreateButton has already asked through closeWithPrompt.
    if (m_projectOpen)
        closeProject();
    m_canvasLabel->clear();
    // Replacing the pointer frees the previous scheme.
    m_scheme = std::make_unique<AppearScheme>();
    m_scheme->setCanvasBackgroundColor(QColor(255, 255, 255, 255));
    m_scheme->setCanvasSize(width, height, ratioWidth, ratioHeight);
    m_masterList->setEnabled(true);
    for (QToolButton *b : {m_saveButton, m_previewButton, m_exportButton})
        b->setEnabled(true);
    m_projectOpen = true;
    m_masterList->setCurrentRow(0);
    // A new project counts as modified from the start, so leaving it triggers the save question.
    m_modified = true;
    // Highlights this catalogue action only when the catalogue has it.
    if (CatalogAction *canvasSize = m_catalog.action(QStringLiteral("001")))
        highlightAction(canvasSize->button);
    updateCanvasView();
    resetHistory(false);
}

bool MainWindow::loadProject(const QString &path)
{
    if (m_projectOpen)
        closeProject();
    m_canvasLabel->clear();
    // The scheme is replaced before the read. On failure m_projectOpen stays false and the save,
    // preview and export buttons are left as they were.
    m_scheme = std::make_unique<AppearScheme>(path);
    if (!m_scheme->readProjectFile())
        return false;
    m_projectOpen = true;
    // The flag is raised while pages are built and lowered before the history is reset.
    m_historyPaused = true;
    updateCanvasView();
    m_masterList->setEnabled(true);
    // Moves the stack off its first page only when there are pages and it still shows that page.
    if (m_scheme->pageCount() > 0 && m_designStack->currentIndex() == 0)
        m_designStack->setCurrentIndex(1);
    // Model pages are built with a different group argument from all other pages.
    for (const auto &page : m_scheme->pages())
        buildPage(page.get(), page->kind == RenderPageKind::Model ? 3 : 5);
    if (m_scheme->modelPageCount() >= 1)
        selectGroupRow(3);
    else if (m_scheme->pageCount() == 0)
        selectGroupRow(1);
    else
        selectGroupRow(5);
    for (QToolButton *b : {m_saveButton, m_previewButton, m_exportButton})
        b->setEnabled(true);
    m_historyPaused = false;
    resetHistory(true);
    // Cleared last, after all building, so a freshly loaded project asks nothing on close.
    m_modified = false;
    return true;
}

void MainWindow::closeProject()
{
    // The video is stopped and parked before the page widgets are scheduled for deletion.
    m_videoHost->stop();
    m_videoHost->park();
    // QTabWidget::clear() removes tabs without deleting their pages, so the pages are collected
    // first and deleted afterwards.
    QList<QWidget *> containers;
    for (int i = 0; i < m_pagesWidget->count(); ++i)
        containers.append(m_pagesWidget->widget(i));
    // The tabs go first: their removal must not run the tab-change rules on a closing project.
    m_projectOpen = false;
    m_pagesWidget->clear();
    for (QWidget *container : containers)
        container->deleteLater();
    m_canvasLabel->clear();
    m_canvasLabel->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
    m_canvasTips->clear();
    // Only a scheme that exists has copies to drop and files to commit.
    if (m_scheme) {
        dropUnsavedCopies();
        m_scheme->commitFiles(false);
    }
    resetHistory(false);
    m_saveButton->setToolTip(QString());
    m_catalog.resetCurrentGroup();
    highlightAction(nullptr);
    showGroupActions(-1, 0);
    m_masterList->clearSelection();
    // Disabling the list also stops its hover backdrop until a project opens again.
    m_masterList->setEnabled(false);
    m_modified = false;
}

// ---------------------------------------------------------------- new and open

void MainWindow::onCreateButton(QToolButton *button)
{
    Q_UNUSED(button)
    if (!closeWithPrompt())
        return;
    // The dialog is created once and reused; resetCanvas() clears the previous choices on each
    // use.
    if (!m_canvasDialog)
        m_canvasDialog = new CanvasSetup(this);
    m_canvasDialog->resetCanvas();
    m_canvasDialog->setWindowModality(Qt::ApplicationModal);
    // By now the old project is already closed, so cancelling here leaves no project open.
    if (m_canvasDialog->exec() != QDialog::Accepted)
        return;
    const QSize size = m_canvasDialog->canvasSize();
    const QPair<int, int> ratio = m_canvasDialog->canvasRatio();
    startNewProject(size.width(), size.height(), ratio.first, ratio.second);
    // Only a warning; the new project stays open.
    if (!isTempDirWritable())
        tell(QStringLiteral("错误"),
             QStringLiteral("目录%1无写权限，将导致部分功能异常！").arg(QStringLiteral("temp")),
             CustomMessageBox::Critical, QMessageBox::Ok);
}

void MainWindow::onOpenButton(QToolButton *button)
{
    Q_UNUSED(button)
    openProject(QString());
}

void MainWindow::openProject(const QString &chosen)
{
    if (!closeWithPrompt())
        return;
    QString path = chosen;
    // A recent file that has gone missing is reported and nothing is opened.
    if (!path.isEmpty() && !QFileInfo::exists(path)) {
        tell(QStringLiteral("错误"), QStringLiteral("文件不存在！"), CustomMessageBox::Critical,
             QMessageBox::Ok);
        return;
    }
    if (path.isEmpty()) {
        QFileDialog dialog(this);
        dialog.setWindowTitle(QStringLiteral("选择项目设计文件"));
        dialog.setNameFilters({QStringLiteral("项目文件(*.lmra)")});
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setViewMode(QFileDialog::Detail);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().first();
    }
    // An absolute path gives each file one entry in the recent list, since removeAll() matches
    // exact strings.
    path = QFileInfo(path).absoluteFilePath();
    if (refuseDottedName(path))
        return;
    if (!loadProject(path)) {
        tell(QStringLiteral("错误"), QStringLiteral("文件打开失败！"), CustomMessageBox::Critical,
             QMessageBox::Ok);
        return;
    }
    // Only a successful load enters the recent list.
    addRecentFile(path);
    m_saveButton->setToolTip(path);
}

// ---------------------------------------------------------------- recent files

QStringList MainWindow::recentFiles() const
{
    // An absent key yields an empty list.
    return QSettings().value(QLatin1String(RecentFilesKey)).toStringList();
}

void MainWindow::addRecentFile(const QString &path)
{
    QStringList files = recentFiles();
    // A path already listed moves to the front. Adding b to [a, b, c] gives [b, a, c], trimmed to
    // RecentFileCount.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > RecentFileCount)
        files.removeLast();
    QSettings().setValue(QLatin1String(RecentFilesKey), files);
    updateRecentFileActions();
}

void MainWindow::updateRecentFileActions()
{
    const QStringList files = recentFiles();
    const int shown = qMin(files.size(), RecentFileCount);
    // Walks the fixed set of actions: the first entries show paths, and the rest are hidden.
    for (int i = 0; i < m_recentFileActions.size(); ++i) {
        QAction *action = m_recentFileActions.at(i);
        if (i < shown) {
            // "&" makes the number the menu mnemonic, counting from 1.
            action->setText(tr("&%1 %2").arg(i + 1).arg(files.at(i)));
            // openRecentFile reads the path back from here.
            action->setData(files.at(i));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

void MainWindow::onRecentButton(QToolButton *button)
{
    Q_UNUSED(button)
    if (!recentFiles().isEmpty())
        m_recentMenu->popup(m_recentButton->mapToGlobal(QPoint(0, m_recentButton->height())));
}

void MainWindow::openRecentFile()
{
    // Reached through an action's signal; sender() names the action that was chosen.
    if (auto *action = qobject_cast<QAction *>(sender()))
        openProject(action->data().toString());
}

// ---------------------------------------------------------------- save

void MainWindow::onSaveButton(QToolButton *button)
{
    if (saveProject() && button && m_scheme && !m_scheme->projectFilePath().isEmpty())
        button->setToolTip(m_scheme->projectFilePath());
}

bool MainWindow::saveProject()
{
    // No project means nothing to save, so callers such as closeWithPrompt go on.
    if (!m_projectOpen || !m_scheme)
        return true;
    bool written = false;
    QStringList held;
    // A project that already has a file is saved in place, with no dialog.
    if (m_scheme->isLocated()) {
        commitDesignPages(false);
        // The held copies are given back by bringBack if the write fails.
        held = holdUnsavedCopies();
        written = m_scheme->save();
    } else {
        QFileDialog dialog(this, QStringLiteral("保存设计文件"), QString(),
                           QString::fromUtf8(ProjectFilter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The question below asks about the file and its folder together.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(QStringLiteral("lmra"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QString file = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
        if (refuseDottedName(file))
            return false;
        const QFileInfo info(file);
        // The resource folder sits beside the file: "/x/demo.lmra" uses "/x/demo".
        const QString folder = info.absolutePath() + QLatin1Char('/') + info.baseName();
        // One question names everything the save replaces; only a plain yes goes on.
        const bool folderTaken = QFileInfo::exists(folder);
        const bool fileTaken = QFileInfo::exists(file);
        if (folderTaken || fileTaken) {
            QString text =
                folderTaken
                    ? QStringLiteral("资源文件目录%1已存在，是否继续使用该文件名进行保存？").arg(folder)
                    : QStringLiteral("项目文件%1已存在，是否替换？").arg(file);
            if (folderTaken && fileTaken)
                text += QStringLiteral("\n项目文件%1将被替换。").arg(file);
            const int answer = tell(QStringLiteral("提示"), text, CustomMessageBox::Question,
                                    QMessageBox::Yes | QMessageBox::No);
            if (answer != QMessageBox::Yes)
                return false;
        }
        // Pages are committed only after every question, so a refusal leaves the page widgets as
        // they were.
        commitDesignPages(false);
        held = holdUnsavedCopies();
        written = m_scheme->saveAs(file);
    }
    if (!written) {
        // The message names the project folder only when the scheme has one.
        m_assets.bringBack(m_scheme->projectDir(), held);
        tell(QStringLiteral("错误"),
             QStringLiteral("项目保存失败，请检查磁盘空间和目录%1的写权限。之前保存的项目文件未被改动。")
                 .arg(m_scheme->isLocated() ? m_scheme->projectDir() : QStringLiteral("")),
             CustomMessageBox::Critical, QMessageBox::Ok);
        return false;
    }
    finishSave();
    // The path enters the recent list only after a successful save.
    addRecentFile(m_scheme->projectFilePath());
    return true;
}

void MainWindow::commitDesignPages(bool forPreview)
{
    for (int i = 0; i < m_pagesWidget->count(); ++i) {
        QWidget *designPage = designPageAt(i);
        // Tabs without DesignPageData are skipped.
        DesignPageData *data = DesignPageData::of(designPage);
        if (!data)
            continue;
        writePageComponents(designPage);
        // Preview clears the modified flags too; only the tab titles wait for a real save.
        data->modified = false;
        if (!forPreview)
            m_pagesWidget->setTabText(i, data->page->name);
    }
}

// What lives only in the page's widgets (its text boxes, the media geometry) into the document.
void MainWindow::writePageComponents(QWidget *designPage)
{
    DesignPageData *data = DesignPageData::of(designPage);
    if (!data)
        return;
    // The texts are cleared before they are added back from the current edits, so deleted text
    // boxes leave the document.
    m_scheme->clearTexts(data->page);
    const QObjectList children = designPage->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        const QString name = widget->objectName();
        // Each child is recognised by its object name, not by its type.
        if (name == QLatin1String(PageObjects::DesignText)) {
            if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
                addText(*m_scheme, data->page, edit);
        } else if (name == QLatin1String(PageObjects::DesignMedia) ||
                   name == QLatin1String(PageObjects::DesignVideo)) {
            updateMediaGeometry(*m_scheme, data->page, widget);
        }
    }
}

// ---------------------------------------------------------------- preview and export

void MainWindow::onPreviewButton(QToolButton *button)
{
    Q_UNUSED(button)
    if (m_projectOpen && m_scheme)
        previewProject();
}

void MainWindow::previewProject()
{
    commitDesignPages(true);
    // The player is looked for next to the designer's executable.
    const QString player = QCoreApplication::applicationDirPath() + QStringLiteral("/show");
    const QStringList arguments =
        previewArguments(m_scheme->pageCount(), m_scheme->projectDir(), m_scheme->projectName(),
                         m_scheme->serialize());
    // Each of the three failures gives the same message. Empty arguments stop the attempt before
    // any launch.
    if (arguments.isEmpty() || !isPlayerProgram(player) || !launchPlayer(player, arguments))
        tell(QStringLiteral("错误"), QStringLiteral("无法启动播放程序%1进行预览！").arg(player),
             CustomMessageBox::Critical, QMessageBox::Ok);
}

void MainWindow::onExportButton(QToolButton *button)
{
    Q_UNUSED(button)
    if (m_projectOpen && m_scheme)
        exportProject();
}

void MainWindow::exportProject()
{
    // Export works only from a saved project that is unchanged since its last save.
    if (!m_scheme->isLocated() || m_modified) {
        tell(QStringLiteral("提示"), QStringLiteral("请先保存项目设计！"),
             CustomMessageBox::Information, QMessageBox::Ok);
        return;
    }
    const QString starter = QCoreApplication::applicationDirPath() + QStringLiteral("/starter");
    // The output sits beside the project folder, under its name with ".run" added.
    const QString destination = m_scheme->projectDir() + QStringLiteral(".run");
    QString error;
    // The serialized project is passed as hex text.
    if (writeExportedPresentation(starter, destination, m_scheme->serialize().toHex(), &error)) {
        tell(QStringLiteral("提示"), QStringLiteral("作品可执行文件%1已生成！").arg(destination),
             CustomMessageBox::Information, QMessageBox::Ok);
    } else {
        tell(QStringLiteral("错误"), QStringLiteral("生成作品失败！"), CustomMessageBox::Critical,
             QMessageBox::Ok);
    }
}

// ---------------------------------------------------------------- leaving

void MainWindow::leave(bool ask)
{
    // With ask false the save question is skipped, and any unsaved changes are dropped.
    if (ask && !closeWithPrompt())
        return;
    if (m_projectOpen)
        closeProject();
    // The video host is destroyed only after the project has closed.
    m_videoHost->destroy();
    setCloseGuard(false);
    m_tooltip->hide();
    close();
    // Also closes any other top-level windows that remain.
    QApplication::closeAllWindows();
}

void MainWindow::onClose()
{
    leave(true);
}

// A close from the window manager, the task bar or a logout asks about unsaved work just as
// the close button does: leaving without a word would lose it.
void MainWindow::onTerminated()
{
    leave(true);
}
