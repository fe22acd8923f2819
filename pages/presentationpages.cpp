#include "pages/presentationpages.h"

#include "media/appearplayer.h"
#include "pages/canvasgeometry.h"
#include "pages/controlbuttonuserdata.h"
#include "pages/pagefactory.h"
#include "pages/pagemodel.h"
#include "pages/pageobjects.h"
#include "pages/renderpageuserdata.h"
#include "pages/videopanehost.h"
#include "scheme/appearscheme.h"
#include "view3d/modelloader.h"
#include "view3d/zorbwidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// The rights notice in the corner of every page.
QString noticeText()
{
    return QStringLiteral("Lumora Show 演示播放器");
}

} // namespace

PresentationPages::PresentationPages(QStackedWidget *stack, QObject *parent)
    : QObject(parent), m_stack(stack), m_videoHost(new VideoPaneHost(stack, this)),
      m_loader(new ModelLoader(this))
{
    connect(m_loader, &ModelLoader::loaded, this, &PresentationPages::onModelLoaded);
}

PresentationPages::~PresentationPages()
{
    m_videoHost->destroy();
    delete m_modelView;
    // Page widgets point into the document, so they go before it.
    while (m_stack->count() > 0) {
        QWidget *page = m_stack->widget(0);
        m_stack->removeWidget(page);
        delete page;
    }
}

int PresentationPages::count() const
{
    return m_stack->count();
}

int PresentationPages::currentIndex() const
{
    return m_stack->currentIndex();
}

bool PresentationPages::isPageReady(int index) const
{
    return index >= 0 && index < m_ready.size() && m_ready[index];
}

void PresentationPages::markReady(int index)
{
    if (index < 0 || index >= m_ready.size() || m_ready[index])
        return;
    m_ready[index] = true;
    emit pageReady(index);
    // The page the others waited for may be this one: they may load once it has been drawn
    // (a zero timer runs after the paint its model asked for).
    QTimer::singleShot(0, this, [this] { requestModels(currentIndex()); });
}

QWidget *PresentationPages::designPage(int index)
{
    completePage(index);
    return innerOf(index);
}

QWidget *PresentationPages::innerOf(int index) const
{
    return findDirectChild<QWidget>(m_stack->widget(index), PageObjects::DesignPage);
}

void PresentationPages::completePage(int index)
{
    if (index < 0 || index >= m_complete.size() || m_complete[index] || !m_scheme)
        return;
    m_complete[index] = true;
    // A page of a canvas without a size has no place for components.
    QWidget *inner = innerOf(index);
    if (!inner || !RenderPageUserData::of(inner))
        return;
    const RenderPage &page = *m_scheme->page(index);
    const double s = pageScale(m_pageSize, m_scheme->canvas()->size);
    addControlButtons(inner, s);
    addTexts(inner, page, s);
    addNotice(inner);
    addMainMedium(inner, page, s);
}

void PresentationPages::scheduleCompletion()
{
    if (m_completionScheduled)
        return;
    m_completionScheduled = true;
    // A zero timer runs after the events already queued (paints, input, models that arrived),
    // so the shown page keeps answering while the others are built one at a time.
    QTimer::singleShot(0, this, [this] {
        m_completionScheduled = false;
        const int pages = m_complete.size();
        for (int k = 0; k < pages; ++k) {
            m_nextToComplete = (m_nextToComplete + 1) % pages;
            if (!m_complete[m_nextToComplete]) {
                completePage(m_nextToComplete);
                scheduleCompletion();
                return;
            }
        }
    });
}

bool PresentationPages::prefetchModel(int index)
{
    if (!m_scheme || index < 0 || index >= m_scheme->pageCount())
        return false;
    const RenderPage *page = m_scheme->page(index);
    if (page->kind != RenderPageKind::Model || page->media.isEmpty())
        return false;
    const PageModelLoad load = resolvePageModel(*m_scheme, page->media.first());
    if (load.result != PageModelLoad::Result::Loaded)
        return false;
    if (m_prefetch.path != load.path) {
        m_prefetch = Prefetch();
        m_prefetch.path = load.path;
    }
    // A file waiting or under way is imported once however often it is asked for.
    if (!m_prefetch.arrived)
        m_loader->request(load.path, 0);
    return true;
}

void PresentationPages::build(const QSize &pageSize, int startPage)
{
    if (!m_scheme || m_scheme->pageCount() == 0)
        return;
    m_pageSize = pageSize;
    const int pages = m_scheme->pageCount();
    m_models = QVector<ModelSlot>(pages);
    m_ready = QVector<bool>(pages, false);
    m_glChecked = false;
    const int start = (startPage >= 0 && startPage < pages) ? startPage : 0;
    // The start page's model is asked for before any page is built: a worker imports it while
    // the pages are built here, and a longer show does not make it come later.
    m_models[start].requested = prefetchModel(start);
    m_complete = QVector<bool>(pages, false);
    m_rounding = ScaleRounding::Truncate;
    QVector<bool> readyAtOnce(pages, false);
    for (int i = 0; i < pages; ++i) {
        buildShell(i);
        readyAtOnce[i] = m_models[i].scene < 0 || m_models[i].path.isEmpty();
        if (readyAtOnce[i])
            m_ready[i] = true;
    }
    // Only the start page gets its components now: a page holds a button for every page, so
    // building them all took time that grew with the square of the page count. The others
    // follow between events, the next pages first, or at once when asked for.
    completePage(start);
    m_nextToComplete = start;
    scheduleCompletion();
    m_stack->setCurrentIndex(start);
    if (m_modelView) {
        attachModelView(start);
        requestModels(start);
    }
    // A model that arrived while the window waited comes in as the loader would hand it.
    // The model is not kept here past that: the view holds what it needs.
    const Prefetch early = std::exchange(m_prefetch, Prefetch());
    if (m_models[start].requested && early.arrived)
        QTimer::singleShot(0, this,
                           [this, early] { onModelLoaded(early.path, early.data, early.error); });
    if (m_scheme->page(start)->kind == RenderPageKind::Video)
        startVideo(designPage(start));
    emit pageShown(start);
    emit built();
    QPointer<PresentationPages> alive(this);
    for (int i = 0; i < pages && alive; ++i)
        if (readyAtOnce[i])
            emit pageReady(i);
}

void PresentationPages::clear()
{
    stopMedia();
    // The pane may sit on a page that is about to go; keep it on the stack instead.
    m_videoHost->park();
    m_loader->clear();
    m_prefetch = Prefetch();
    // The model view goes with the pages' scenes; a new project gets a fresh one.
    delete m_modelView;
    m_models.clear();
    m_ready.clear();
    m_complete.clear();
    while (m_stack->count() > 0) {
        QWidget *page = m_stack->widget(0);
        m_stack->removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    // The pages still exist until deleteLater runs and point into the document.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_hovers.clear();
}

void PresentationPages::stopMedia()
{
    m_videoHost->stop();
}

void PresentationPages::buildShell(int index)
{
    RenderPage *page = m_scheme->page(index);
    const SchemeCanvas *canvas = m_scheme->canvas();

    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const bool modelPage = page->kind == RenderPageKind::Model;
    QWidget *inner;
    if (modelPage) {
        // The shared model view comes in as the page's lowest child when the page is shown.
        inner = new QWidget(container);
        inner->setObjectName(QLatin1String(PageObjects::DesignPage));
        if (!m_modelView) {
            m_modelView = new ZorbWidget(m_stack);
            m_modelView->hide();
            connect(m_modelView, &ZorbWidget::modelReady, this, &PresentationPages::onModelReady);
        }
        m_models[index].scene = m_modelView->addScene();
        m_modelView->showScene(m_models[index].scene);
    } else {
        inner = PageFactory::createDesignPage(page->kind, container);
    }
    layout->addWidget(inner, 0, Qt::AlignCenter);
    m_stack->addWidget(container);

    if (canvas->size.width() <= 0 || canvas->size.height() <= 0)
        return;

    auto *data = new RenderPageUserData(inner);
    data->describe(page, *canvas);
    inner->setMinimumSize(m_pageSize);
    inner->setMaximumSize(m_pageSize);
    inner->resize(m_pageSize);

    PageFactory::applyBackground(modelPage ? m_modelView.data() : inner, *page, *canvas);
    // What each model needs is known from the start, so that every page's model loads.
    if (modelPage && !page->media.isEmpty())
        requestModel(index, *page);
}

void PresentationPages::addControlButtons(QWidget *inner, double s)
{
    RenderPageUserData *data = RenderPageUserData::of(inner);
    const PageFactory factory(&m_hovers);
    for (int k = 0; k < m_scheme->pageCount(); ++k) {
        RenderPage *target = m_scheme->page(k);
        if (!target->button.visible)
            continue;
        QPushButton *button = factory.createControlButton(target->button, inner);
        button->setGeometry(scaleCanvasRect(target->button.geometry, s, m_rounding));
        button->setFont(scaleCanvasFont(target->button.font, s));
        new ControlButtonUserData(button, k, target->id);
        connect(button, &QPushButton::clicked, this, &PresentationPages::onControlButtonCliked);
        data->buttons.append({target, button});
    }
}

void PresentationPages::addTexts(QWidget *inner, const RenderPage &page, double s)
{
    RenderPageUserData *data = RenderPageUserData::of(inner);
    for (const PageText &text : page.texts) {
        QPlainTextEdit *edit =
            PageFactory::createTextBox(text, scaleCanvasFont(text.font, s), true, inner);
        edit->setGeometry(scaleCanvasRect(text.geometry, s, m_rounding));
        edit->show();
        edit->lower();
        data->texts.append({edit, text.geometry, text.font});
    }
}

void PresentationPages::addNotice(QWidget *inner)
{
    auto *notice = new QLabel(noticeText(), inner);
    notice->setObjectName(QLatin1String(PageObjects::Copyright));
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
}

void PresentationPages::addMainMedium(QWidget *inner, const RenderPage &page, double s)
{
    if (page.media.isEmpty())
        return;
    const PageMedia &media = page.media.first();
    RenderPageUserData *data = RenderPageUserData::of(inner);
    if (page.kind == RenderPageKind::ImageText) {
        QLabel *picture = PageFactory::pictureLabel(inner);
        data->media.append({picture, media.geometry});
        picture->setGeometry(scaleCanvasRect(media.geometry, s, m_rounding));
        if (!media.pixmap.isNull())
            picture->setPixmap(media.pixmap);
        picture->lower();
    } else if (page.kind == RenderPageKind::Video) {
        QLabel *marker = PageFactory::videoMarker(inner);
        data->media.append({marker, media.geometry});
        marker->setGeometry(scaleCanvasRect(media.geometry, s, m_rounding));
        marker->lower();
    }
}

// Notes what the page's model needs; the import starts once every page is built.
void PresentationPages::requestModel(int index, const RenderPage &page)
{
    if (index < 0 || index >= m_models.size() || !m_modelView)
        return;
    ModelSlot &slot = m_models[index];
    if (page.button.id != 0 && page.button.visible)
        m_modelView->setLoadingTextStyle(page.button.font, page.button.textColor);
    const PageModelLoad load = resolvePageModel(*m_scheme, page.media.first());
    if (load.result != PageModelLoad::Result::Loaded) {
        emit problem(load.message(*m_scheme, *m_modelView));
        return;
    }
    slot.path = load.path;
    slot.fileName = load.fileName;
    slot.eye = page.media.first().cameraPosition;
    slot.rotateAroundY = page.media.first().rotationAxis == 1;
    m_modelView->setSceneLoading(slot.scene, true);
}

// The model of the page being shown (startPage) first; once that page is ready, the others,
// the pages after it in order, as a presenter goes on.
void PresentationPages::requestModels(int startPage)
{
    if (!ensureModelViewReady())
        return;
    const int pages = m_models.size();
    // While the shown page waits for its model, that import, its upload and its first frame
    // have the machine to themselves: other imports would take the cores they need.
    const int shown = startPage;
    const bool waiting = shown >= 0 && shown < pages && m_models[shown].scene >= 0 &&
                         !m_models[shown].path.isEmpty() && !isPageReady(shown);
    for (int k = 0; k < pages; ++k) {
        const int index = (startPage + k) % pages;
        ModelSlot &slot = m_models[index];
        if (slot.scene < 0 || slot.path.isEmpty() || slot.requested || (waiting && index != shown))
            continue;
        slot.requested = true;
        m_loader->request(slot.path, k);
    }
}

// The view learns its OpenGL version when first shown. It is shown once, at no visible size,
// so that models can be uploaded while the start page is another kind of page. False when
// models cannot be drawn (each model page then says so) or the window does not exist yet.
bool PresentationPages::ensureModelViewReady()
{
    if (!m_modelView)
        return false;
    if (m_modelView->glMajorVersion() == 0) {
        // A view initialises only inside a shown window; until the window is shown, ask again.
        QWidget *window = m_stack->window();
        if (!window->windowHandle() || !window->isVisible()) {
            if (!m_retryPending) {
                m_retryPending = true;
                QTimer::singleShot(100, this, [this] {
                    m_retryPending = false;
                    if (m_modelView && !m_models.isEmpty())
                        requestModels(currentIndex());
                });
            }
            return false;
        }
        QWidget *inner = designPage(currentIndex());
        if (!m_modelView->isVisible() && inner) {
            m_modelView->setParent(inner);
            m_modelView->setGeometry(0, 0, 1, 1);
            m_modelView->show();
            m_modelView->hide();
        }
        // Shown in an existing window yet without a version: there is no OpenGL at all, and
        // the model pages must say so rather than wait for ever.
    }
    if (m_modelView->isGlReady())
        return true;
    if (!m_glChecked) {
        m_glChecked = true;
        QPointer<PresentationPages> alive(this);
        for (int i = 0; i < m_models.size() && alive; ++i) {
            ModelSlot &slot = m_models[i];
            if (slot.scene < 0 || slot.path.isEmpty())
                continue;
            m_modelView->setSceneLoading(slot.scene, false);
            PageModelLoad tooOld;
            tooOld.result = PageModelLoad::Result::OpenGLTooOld;
            slot.path.clear();
            markReady(i);
            if (alive)
                emit problem(tooOld.message(*m_scheme, *m_modelView));
        }
    }
    return false;
}

void PresentationPages::attachModelView(int index)
{
    if (!m_modelView || index < 0 || index >= m_models.size())
        return;
    QWidget *inner = designPage(index);
    if (m_models[index].scene < 0 || !inner) {
        m_modelView->hide();
        return;
    }
    if (m_modelView->parentWidget() != inner)
        m_modelView->setParent(inner);
    m_modelView->setGeometry(QRect(QPoint(0, 0), inner->size()));
    m_modelView->showScene(m_models[index].scene);
    m_modelView->lower();
    m_modelView->show();
    // Models turn only while their page is shown; the requests wait for the first show.
    requestModels(index);
}

void PresentationPages::onModelLoaded(const QString &path, std::shared_ptr<const ModelData> data,
                                      const QString &error)
{
    if (!m_modelView || !m_scheme) {
        // Before the pages are built: kept for the start page until it is.
        if (path == m_prefetch.path) {
            m_prefetch.arrived = true;
            m_prefetch.data = data;
            m_prefetch.error = error;
        }
        return;
    }
    QList<int> failed;
    // The shown page's model may be ready before setSceneModel returns, and whoever hears of
    // it may close the show.
    QPointer<PresentationPages> alive(this);
    for (int i = 0; i < m_models.size(); ++i) {
        const ModelSlot slot = m_models[i];
        if (slot.scene < 0 || slot.path != path)
            continue;
        if (data)
            m_modelView->setSceneModel(slot.scene, data, path, slot.eye, slot.rotateAroundY);
        else
            failed.append(i);
        if (!alive || !m_modelView)
            return;
    }
    if (!data)
        qWarning().noquote() << "Model" << path << "cannot be shown:" << error;
    for (int i : qAsConst(failed)) {
        if (!alive || !m_modelView || i >= m_models.size())
            return;
        m_modelView->setSceneLoading(m_models[i].scene, false);
        PageModelLoad load;
        load.result = PageModelLoad::Result::ImportFailed;
        load.fileName = m_models[i].fileName;
        markReady(i);
        if (alive)
            emit problem(load.message(*m_scheme, *m_modelView));
    }
}

void PresentationPages::onModelReady(int scene, bool)
{
    for (int i = 0; i < m_models.size(); ++i) {
        if (m_models[i].scene != scene)
            continue;
        // The shown page's model takes the keys (zoom, axes) as soon as it is there.
        if (i == currentIndex() && m_modelView && m_modelView->isVisible())
            m_modelView->setFocus(Qt::OtherFocusReason);
        markReady(i);
        return;
    }
}

void PresentationPages::relayout(const QSize &size)
{
    m_pageSize = size;
    m_stack->resize(size);
    QCoreApplication::processEvents();
    if (!m_scheme)
        return;
    const double s = pageScale(size, m_scheme->canvas()->size);
    // Pages whose components come later get them at this size, placed the same way.
    m_rounding = ScaleRounding::Up;
    for (int i = 0; i < m_stack->count(); ++i) {
        QWidget *inner = innerOf(i);
        if (!inner)
            continue;
        inner->setMinimumSize(size);
        inner->setMaximumSize(size);
        RenderPageUserData *data = RenderPageUserData::of(inner);
        if (!data)
            continue;
        for (const auto &entry : qAsConst(data->buttons)) {
            entry.button->setGeometry(
                scaleCanvasRect(entry.target->button.geometry, s, ScaleRounding::Up));
            entry.button->setFont(scaleCanvasFont(entry.target->button.font, s));
        }
        for (const auto &text : qAsConst(data->texts)) {
            text.edit->setGeometry(scaleCanvasRect(text.geometry, s, ScaleRounding::Up));
            text.edit->setFont(scaleCanvasFont(text.font, s));
        }
        if (m_modelView && m_modelView->parentWidget() == inner)
            m_modelView->setGeometry(QRect(QPoint(0, 0), size));
        if (auto *notice = findDirectChild<QLabel>(inner, PageObjects::Copyright))
            notice->move(size.width() - notice->width(), size.height() - notice->height());
        AppearPlayer *pane = m_videoHost->pane();
        for (const auto &media : qAsConst(data->media)) {
            const QRect r = scaleCanvasRect(media.geometry, s, ScaleRounding::Up);
            media.widget->setGeometry(r);
            if (i == m_stack->currentIndex() && data->kind == RenderPageKind::Video && pane &&
                pane->parentWidget() == inner) {
                pane->setGeometry(r);
                break;
            }
        }
    }
}

void PresentationPages::onControlButtonCliked()
{
    ControlButtonUserData *target = ControlButtonUserData::of(sender());
    if (!target || !m_scheme)
        return;
    const RenderPageUserData *data = RenderPageUserData::of(designPage(target->pageIndex));
    // A button of a page built from another document, or a stale index.
    if (!data || data->pageId != target->pageId)
        return;
    showPage(target->pageIndex);
}

bool PresentationPages::showPage(int index)
{
    QWidget *entry = m_stack->widget(index);
    QWidget *inner = designPage(index);
    RenderPageUserData *data = RenderPageUserData::of(inner);
    if (!entry || !data || m_stack->currentWidget() == entry)
        return false;
    emit leavingPage(m_stack->currentIndex());
    stopMedia();
    attachModelView(index);
    m_stack->setCurrentWidget(entry);
    if (QPushButton *own = data->buttonTo(data->page))
        own->setFocus(Qt::OtherFocusReason);
    if (data->kind == RenderPageKind::Video)
        startVideo(inner);
    emit pageShown(index);
    return true;
}

void PresentationPages::startVideo(QWidget *inner)
{
    const RenderPageUserData *data = RenderPageUserData::of(inner);
    if (!data || data->kind != RenderPageKind::Video || data->page->media.isEmpty())
        return;
    m_videoHost->play(inner, m_scheme->assetPath(data->page->media.first().file));
}
