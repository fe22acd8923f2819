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
#include "view3d/zorbwidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The rights notice in the corner of every page.
QString noticeText()
{
    return QStringLiteral("Lumora Show 演示播放器");
}

} // namespace

PresentationPages::PresentationPages(QStackedWidget *stack, QObject *parent)
    : QObject(parent), m_stack(stack), m_videoHost(new VideoPaneHost(stack, this))
{
}

PresentationPages::~PresentationPages()
{
    m_videoHost->destroy();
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
    return designPage(index) != nullptr;
}

QWidget *PresentationPages::designPage(int index) const
{
    return findDirectChild<QWidget>(m_stack->widget(index), PageObjects::DesignPage);
}

void PresentationPages::build(const QSize &pageSize, int startPage)
{
    if (!m_scheme || m_scheme->pageCount() == 0)
        return;
    m_pageSize = pageSize;
    for (int i = 0; i < m_scheme->pageCount(); ++i)
        buildPage(i);
    releaseHeldViews();
    const int start = (startPage >= 0 && startPage < m_scheme->pageCount()) ? startPage : 0;
    m_stack->setCurrentIndex(start);
    if (m_scheme->page(start)->kind == RenderPageKind::Video)
        startVideo(designPage(start));
    emit pageShown(start);
    emit built();
    for (int i = 0; i < count(); ++i)
        emit pageReady(i);
}

void PresentationPages::clear()
{
    stopMedia();
    // The pane may sit on a page that is about to go; keep it on the stack instead.
    m_videoHost->park();
    m_heldViews.clear();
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

// A model frame is costly for a large model, and the event passes of the pages still to be
// built would draw each model page (and redraw it at every rotation step) while it is about
// to be covered by the next page anyway. Views are held undrawn and still until every page
// is there.
void PresentationPages::releaseHeldViews()
{
    for (const HeldView &held : qAsConst(m_heldViews)) {
        if (!held.view)
            continue;
        held.view->setUpdatesEnabled(true);
        if (held.rotating)
            held.view->camera()->setAutoRotate(true);
    }
    m_heldViews.clear();
}

void PresentationPages::buildPage(int index)
{
    RenderPage *page = m_scheme->page(index);
    const SchemeCanvas *canvas = m_scheme->canvas();
    const double s = pageScale(m_pageSize, canvas->size);

    auto *container = new QWidget;
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget *inner = PageFactory::createDesignPage(page->kind, container);
    layout->addWidget(inner, 0, Qt::AlignCenter);
    m_stack->addWidget(container);
    // A model view initialises its OpenGL only once shown.
    if (page->kind == RenderPageKind::Model)
        m_stack->setCurrentWidget(container);

    if (canvas->size.width() <= 0 || canvas->size.height() <= 0)
        return;

    auto *data = new RenderPageUserData(inner);
    data->describe(page, *canvas);
    inner->setMinimumSize(m_pageSize);
    inner->setMaximumSize(m_pageSize);
    inner->resize(m_pageSize);

    PageFactory::applyBackground(inner, *page, *canvas);
    inner->repaint();
    QCoreApplication::processEvents();

    addControlButtons(inner, s);
    addTexts(inner, *page, s);
    addNotice(inner);
    addMainMedium(inner, *page, s);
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
        button->setGeometry(scaleCanvasRect(target->button.geometry, s, ScaleRounding::Truncate));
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
        edit->setGeometry(scaleCanvasRect(text.geometry, s, ScaleRounding::Truncate));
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
        picture->setGeometry(scaleCanvasRect(media.geometry, s, ScaleRounding::Truncate));
        if (!media.pixmap.isNull())
            picture->setPixmap(media.pixmap);
        picture->lower();
    } else if (page.kind == RenderPageKind::Video) {
        QLabel *marker = PageFactory::videoMarker(inner);
        data->media.append({marker, media.geometry});
        marker->setGeometry(scaleCanvasRect(media.geometry, s, ScaleRounding::Truncate));
        marker->lower();
    } else if (auto *view = qobject_cast<ZorbWidget *>(inner)) {
        loadModel(view, page);
    }
}

void PresentationPages::loadModel(ZorbWidget *view, const RenderPage &page)
{
    if (page.button.id != 0 && page.button.visible)
        view->setLoadingTextStyle(page.button.font, page.button.textColor);
    const PageModelLoad load = loadPageModel(*view, *m_scheme, page.media.first());
    if (load.result == PageModelLoad::Result::Loaded) {
        const bool rotating = view->camera()->isRotationTimerActive();
        view->camera()->setAutoRotate(false);
        view->setUpdatesEnabled(false);
        m_heldViews.append({view, rotating});
    }
    const QString message = load.message(*m_scheme, *view);
    if (!message.isEmpty())
        emit problem(message);
}

void PresentationPages::relayout(const QSize &size)
{
    m_pageSize = size;
    m_stack->resize(size);
    QCoreApplication::processEvents();
    if (!m_scheme)
        return;
    const double s = pageScale(size, m_scheme->canvas()->size);
    for (int i = 0; i < m_stack->count(); ++i) {
        QWidget *inner = designPage(i);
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
