// The designer's edit history: every edit of the project becomes a step that Ctrl+Z takes back
// and Ctrl+Shift+Z brings again. A step keeps the whole document (EditHistory keeps it
// compressed); going back or forth compares the two documents page by page and rebuilds only
// what differs, so that a step costs about what the edit did.
#include "creator/designpagedata.h"
#include "creator/mainwindow.h"
#include "creator/schemesnapshot.h"
#include "creator/selection.h"
#include "dialogs/tooltip.h"
#include "pages/pageobjects.h"
#include "pages/videopanehost.h"
#include "scheme/appearscheme.h"
#include "scheme/fileutils.h"
#include "view3d/zorbwidget.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

bool isRebuiltComponent(const QString &name)
{
    return name == QLatin1String(PageObjects::DesignText) ||
           name == QLatin1String(PageObjects::DesignMedia) ||
           name == QLatin1String(PageObjects::DesignVideo) ||
           name == QLatin1String(PageObjects::DesignDubbingButton);
}

// The parts of a page that an undo or redo brings up to date each in its own way.
enum class PagePart
{
    Components, // texts, medium and dubbing
    Background,
    Button,
};

// The bytes of one part of a page, to tell whether a step changed it.
QByteArray partBytes(const RenderPage &page, PagePart part)
{
    RenderPage parts;
    switch (part) {
    case PagePart::Components:
        parts.texts = page.texts;
        parts.media = page.media;
        parts.hasDubbing = page.hasDubbing;
        parts.dubbingFile = page.dubbingFile;
        break;
    case PagePart::Background:
        parts.backgroundColor = page.backgroundColor;
        parts.useCanvasBackground = page.useCanvasBackground;
        parts.backgroundImage = page.backgroundImage;
        parts.backgroundImageHash = page.backgroundImageHash;
        break;
    case PagePart::Button:
        parts.button = page.button;
        break;
    }
    return SchemeSnapshot::recordBytes(parts);
}

bool differs(const RenderPage &a, const RenderPage &b, PagePart part)
{
    return partBytes(a, part) != partBytes(b, part);
}

// Whether a page shows the same components as before, only placed or styled otherwise: the
// same number of texts, the same medium and the same dubbing.
bool sameComponents(const RenderPage &a, const RenderPage &b)
{
    const auto file = [](const RenderPage &page) {
        return page.media.isEmpty() ? QString() : page.media.first().file;
    };
    return a.texts.size() == b.texts.size() && a.media.size() == b.media.size() &&
           file(a) == file(b) && a.hasDubbing == b.hasDubbing;
}

bool sameModel(const RenderPage &a, const RenderPage &b)
{
    if (a.media.isEmpty() || b.media.isEmpty())
        return a.media.isEmpty() == b.media.isEmpty();
    const PageMedia &x = a.media.first();
    const PageMedia &y = b.media.first();
    return x.file == y.file && x.cameraPosition == y.cameraPosition &&
           x.rotationAxis == y.rotationAxis;
}

QPixmap decodedCopy(const AppearScheme &scheme, const QString &name)
{
    QPixmap pixmap;
    const QString path = scheme.assetPath(name);
    if (!path.isEmpty())
        loadPixmapFile(pixmap, path);
    return pixmap;
}

} // namespace

// ---------------------------------------------------------------- steps

MainWindow::EditStep::EditStep(MainWindow *window) : EditStep(window, Gesture()) {}

MainWindow::EditStep::EditStep(MainWindow *window, Gesture gesture)
    : m_window(window), m_gesture(std::move(gesture))
{
    ++m_window->m_editDepth;
}

MainWindow::EditStep::~EditStep()
{
    if (--m_window->m_editDepth == 0)
        m_window->recordEdit(m_gesture);
}

// An auto-repeating button reports clicks while it is held and one more when let go.
MainWindow::Gesture MainWindow::heldButtonGesture(const QToolButton *button)
{
    if (!button)
        return {};
    return {QStringLiteral("button %1").arg(quintptr(button)), true, button->isDown()};
}

QByteArray MainWindow::captureState(QStringList *assetNames)
{
    for (int i = 0; i < m_pagesWidget->count(); ++i)
        writePageComponents(designPageAt(i));
    return SchemeSnapshot::capture(*m_scheme, assetNames);
}

void MainWindow::resetHistory(bool saved)
{
    m_openGesture.clear();
    m_pendingGesture = {};
    m_recordPending = false;
    m_shownSnapshot.reset();
    m_savedSnapshot.reset();
    m_assets.reset();
    if (m_projectOpen && m_scheme) {
        // The pages were just built from the document, which holds what they show: taken as it
        // is, an opened project stays exactly as read.
        QStringList names;
        m_history.reset(SchemeSnapshot::capture(*m_scheme, &names), saved);
        m_assets.learn(names);
    } else {
        m_history.reset(QByteArray(), true);
    }
    updateHistoryButtons();
}

// Edits outside an EditStep (typing, anything that only says the page changed) are taken
// once the event that made them is done.
void MainWindow::scheduleRecord()
{
    if (m_historyPaused || !m_projectOpen)
        return;
    m_recordPending = true;
    if (m_editDepth > 0 || m_recordTimerArmed)
        return;
    m_recordTimerArmed = true;
    QTimer::singleShot(0, this, [this] {
        m_recordTimerArmed = false;
        if (m_recordPending && m_editDepth == 0)
            recordEdit(Gesture(m_pendingGesture));
    });
}

void MainWindow::recordEdit(const Gesture &gesture)
{
    m_pendingGesture = {};
    m_recordPending = false;
    if (m_historyPaused || !m_projectOpen || !m_scheme)
        return;
    QStringList names;
    const QByteArray state = captureState(&names);
    const bool merge = gesture.merge && !gesture.key.isEmpty() && gesture.key == m_openGesture;
    // Only a gesture that changed something is one that later edits may go on in.
    if (m_history.record(state, gesture.key, merge)) {
        m_shownSnapshot.reset();
        m_assets.learn(names);
        m_openGesture = gesture.staysOpen ? gesture.key : QString();
    }
    m_modified = m_history.isModified();
    if (!m_modified)
        clearPageMarks();
    updateHistoryButtons();
}

bool MainWindow::undoEdit()
{
    return stepHistory(false);
}

bool MainWindow::redoEdit()
{
    return stepHistory(true);
}

void MainWindow::onUndoButton(QToolButton *button)
{
    Q_UNUSED(button)
    undoEdit();
}

void MainWindow::onRedoButton(QToolButton *button)
{
    Q_UNUSED(button)
    redoEdit();
}

bool MainWindow::stepHistory(bool forward)
{
    // Not from inside an edit's own dialog or drag.
    if (!m_projectOpen || m_editDepth > 0 || m_historyPaused)
        return false;
    if (m_recordPending)
        recordEdit(Gesture(m_pendingGesture));
    m_openGesture.clear();
    if (forward ? !m_history.canRedo() : !m_history.canUndo())
        return false;
    if (!m_shownSnapshot)
        m_shownSnapshot = std::make_unique<SchemeSnapshot>(m_history.current());
    auto after = std::make_unique<SchemeSnapshot>(forward ? m_history.redo() : m_history.undo());
    restoreState(*m_shownSnapshot, *after);
    m_shownSnapshot = std::move(after);
    updateHistoryButtons();
    return true;
}

void MainWindow::updateHistoryButtons()
{
    m_undoButton->setEnabled(m_projectOpen && m_history.canUndo());
    m_redoButton->setEnabled(m_projectOpen && m_history.canRedo());
}

// ---------------------------------------------------------------- saving

// The folder is to hold what the saved document names: the history's other copies wait
// aside until an undo or redo names them again. Returns the copies moved.
QStringList MainWindow::holdUnsavedCopies()
{
    recordEdit({});
    return m_assets.holdUnnamed(m_scheme->projectDir(),
                                SchemeSnapshot(m_history.current()).assetNames());
}

// A closed project's folder goes back to what its project file names: the copies only the
// history named go. Nothing goes when the file cannot be read.
void MainWindow::dropUnsavedCopies()
{
    if (!m_scheme || !m_scheme->isLocated())
        return;
    QFile file(m_scheme->projectFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const SchemeSnapshot saved(file.readAll());
    if (saved.isValid())
        m_assets.dropUnnamed(m_scheme->projectDir(), saved.assetNames());
}

void MainWindow::finishSave()
{
    m_history.markSaved();
    m_modified = false;
    m_openGesture.clear();
    updateHistoryButtons();
}

// ---------------------------------------------------------------- restoring

void MainWindow::restoreState(const SchemeSnapshot &before, const SchemeSnapshot &after)
{
    if (!after.isValid())
        return;
    const QScopedValueRollback<bool> quiet(m_historyPaused, true);
    const QWidget *shownPage = currentDesignPage();
    m_tooltip->hide();
    m_videoHost->stop();
    m_videoHost->park();
    m_assets.bringBack(m_scheme->projectDir(), after.assetNames());

    const bool canvasChanged = before.canvasBytes() != after.canvasBytes();
    if (canvasChanged)
        restoreCanvas(after.canvas());
    bool buttonsChanged = false;
    for (int i = m_scheme->pageCount() - 1; i >= 0; --i) {
        RenderPage *page = m_scheme->page(i);
        if (after.indexOf(page->id) >= 0)
            continue;
        buttonsChanged = true;
        dropPage(m_pagesWidget->widget(indexOfPage(page)));
    }

    QList<QWidget *> changed;
    QList<QWidget *> refreshed;
    for (int i = 0; i < after.pageCount(); ++i) {
        const RenderPage &record = after.page(i);
        RenderPage *page = i < m_scheme->pageCount() ? m_scheme->page(i) : nullptr;
        if (!page || page->id != record.id) {
            // A removed page comes back where it was.
            page = m_scheme->insertPage(i, withPictures(record, nullptr));
            buildPageAt(page, record.kind == RenderPageKind::Model ? 3 : 5, i);
            changed.append(designPageAt(i));
            buttonsChanged = true;
            continue;
        }
        const int was = before.indexOf(record.id);
        if (was >= 0 && before.pageBytes(was) == after.pageBytes(i))
            continue;
        QWidget *designPage = designPageAt(indexOfPage(page));
        const bool background = differs(*page, record, PagePart::Background);
        buttonsChanged = buttonsChanged || differs(*page, record, PagePart::Button);
        const RenderPage shown = *page;
        *page = withPictures(record, page);
        // The background is applied again when the page's revision moves on.
        page->revision = shown.revision + (background ? 1 : 0);
        if (background)
            refreshed.append(designPage);
        if (differs(shown, record, PagePart::Components) &&
            !updateComponents(designPage, shown, record)) {
            rebuildComponents(designPage, !sameModel(shown, record));
            refreshed.append(designPage);
        }
        changed.append(designPage);
    }

    // The buttons of a page show on every page.
    for (int i = 0; i < m_pagesWidget->count(); ++i) {
        const DesignPageData *data = DesignPageData::of(designPageAt(i));
        if (data && (canvasChanged || buttonsChanged || refreshed.contains(designPageAt(i))))
            refreshPage(m_pagesWidget->widget(i), data->group);
    }
    updatePageMarks(after);
    if (!changed.isEmpty() && !changed.contains(currentDesignPage()))
        m_pagesWidget->setCurrentIndex(indexOfDesignPage(changed.first()));
    // A page brought back is made current before it has its data, so the tab rules that put
    // the navigation on its group have not run yet.
    if (currentDesignPage() != shownPage && m_pagesWidget->count() > 0)
        onCurrentChangedDesignPage(m_pagesWidget->currentIndex());
}

void MainWindow::restoreCanvas(const SchemeCanvas &record)
{
    SchemeCanvas *canvas = m_scheme->canvas();
    canvas->size = record.size;
    canvas->ratio = record.ratio;
    canvas->backgroundColor = record.backgroundColor;
    if (canvas->backgroundImage != record.backgroundImage) {
        canvas->backgroundImage = record.backgroundImage;
        canvas->backgroundPixmap = record.backgroundImage.isEmpty()
                                       ? QPixmap()
                                       : decodedCopy(*m_scheme, record.backgroundImage);
    }
    canvas->backgroundImageHash = record.backgroundImageHash;
    ++canvas->revision;
    updateCanvasView();
}

// The record as the document holds pages: with its pictures decoded, taken from the page
// shown where they are the same copies.
RenderPage MainWindow::withPictures(const RenderPage &record, const RenderPage *shown) const
{
    RenderPage page = record;
    page.revision = shown ? shown->revision + 1 : 0;
    if (!page.useCanvasBackground && !page.backgroundImage.isEmpty()) {
        page.backgroundPixmap =
            shown && !shown->useCanvasBackground && shown->backgroundImage == page.backgroundImage
                ? shown->backgroundPixmap
                : decodedCopy(*m_scheme, page.backgroundImage);
    }
    for (PageMedia &medium : page.media) {
        if (medium.kind != MediaKind::Picture || medium.file.isEmpty())
            continue;
        const bool same =
            shown && !shown->media.isEmpty() && shown->media.first().file == medium.file;
        medium.pixmap = same ? shown->media.first().pixmap : decodedCopy(*m_scheme, medium.file);
    }
    return page;
}

// The page's texts, medium and dubbing are made again from its record; its buttons follow
// the document when the page is refreshed.
void MainWindow::rebuildComponents(QWidget *designPage, bool reloadModel)
{
    DesignPageData *data = DesignPageData::of(designPage);
    if (!data)
        return;
    if (Selection *selection = selectionOf(designPage))
        selection->clear();
    const QObjectList children = designPage->children();
    for (QObject *child : children) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && isRebuiltComponent(widget->objectName()))
            discardComponent(widget);
    }
    createStoredComponents(designPage, data->page);
    auto *view = qobject_cast<ZorbWidget *>(designPage);
    if (view && reloadModel) {
        view->unloadModel();
        loadStoredModel(view, data->page);
    }
}

// The page's components stay and take the record's places, fonts, colours and texts: an undo
// of a move costs what the move did. False, with nothing changed, when the record has other
// components than the page shows.
bool MainWindow::updateComponents(QWidget *designPage, const RenderPage &shown,
                                  const RenderPage &record)
{
    if (!sameComponents(shown, record) || !sameModel(shown, record))
        return false;
    // The boxes in child order are the texts in the order the document took them.
    QList<QPlainTextEdit *> boxes;
    QWidget *medium = nullptr;
    for (QObject *child : designPage->children()) {
        const QString name = child->objectName();
        if (name == QLatin1String(PageObjects::DesignText))
            boxes.append(qobject_cast<QPlainTextEdit *>(child));
        else if (name == QLatin1String(PageObjects::DesignMedia) ||
                 name == QLatin1String(PageObjects::DesignVideo))
            medium = qobject_cast<QWidget *>(child);
    }
    if (boxes.size() != record.texts.size() || boxes.contains(nullptr) ||
        (medium == nullptr) != (record.media.isEmpty() || record.kind == RenderPageKind::Model))
        return false;
    for (int i = 0; i < boxes.size(); ++i) {
        QPlainTextEdit *box = boxes.at(i);
        const PageText &text = record.texts.at(i);
        if (box->geometry() != text.geometry)
            box->setGeometry(text.geometry);
        if (box->font() != text.font)
            box->setFont(text.font);
        if (box->palette().color(QPalette::Text) != text.color)
            recolourTextBox(box, text.color);
        if (box->toPlainText() != text.text)
            box->setPlainText(text.text);
    }
    if (medium && medium->geometry() != record.media.first().geometry)
        medium->setGeometry(record.media.first().geometry);
    return true;
}

// A page is marked unsaved where it differs from the saved document.
void MainWindow::updatePageMarks(const SchemeSnapshot &shown)
{
    m_modified = m_history.isModified();
    const SchemeSnapshot &saved = savedSnapshot();
    for (int i = 0; i < m_pagesWidget->count(); ++i) {
        DesignPageData *data = DesignPageData::of(designPageAt(i));
        if (!data)
            continue;
        const int a = shown.indexOf(data->page->id);
        const int s = saved.indexOf(data->page->id);
        data->modified = m_modified && (a < 0 || s < 0 || shown.pageBytes(a) != saved.pageBytes(s));
        // A tab's text lays the whole bar out again: only the marks that change are set.
        const QString text = data->page->name + (data->modified ? QStringLiteral(" *") : QString());
        if (m_pagesWidget->tabText(i) != text)
            m_pagesWidget->setTabText(i, text);
    }
}

const SchemeSnapshot &MainWindow::savedSnapshot()
{
    const QByteArray state = m_history.savedState();
    if (!m_savedSnapshot || state != m_savedSnapshotState) {
        m_savedSnapshotState = state;
        m_savedSnapshot = std::make_unique<SchemeSnapshot>(state);
    }
    return *m_savedSnapshot;
}

void MainWindow::clearPageMarks()
{
    for (int i = 0; i < m_pagesWidget->count(); ++i) {
        DesignPageData *data = DesignPageData::of(designPageAt(i));
        if (!data || !data->modified)
            continue;
        data->modified = false;
        m_pagesWidget->setTabText(i, data->page->name);
    }
}
