#pragma once

#include "pages/canvasgeometry.h"
#include "pages/hoverpicturecache.h"
#include "view3d/zorbwidget.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVector3D>
#include <QVector>

#include <memory>

class AppearScheme;
class ModelLoader;
struct ModelData;
class QStackedWidget;
class QWidget;
class VideoPaneHost;
struct RenderPage;

// The pages of the project being played, one stacked entry each: building them at a page
// size, placing them again when the size changes, and switching between them the way a
// control button does (the old page's video stops, the new page's video starts).
//
// Model pages share one model view, as video pages share one video pane: it moves to the
// model page shown and shows that page's scene (model, camera, background). Models are
// imported off the GUI thread, the start page's first and then the pages that follow it, so
// the start page appears at once whatever the project's size; a model page shown before its
// model is there shows the loading notice.
class PresentationPages : public QObject
{
    Q_OBJECT
public:
    // stack: where the pages go; it also parks the video pane between videos.
    explicit PresentationPages(QStackedWidget *stack, QObject *parent = nullptr);
    ~PresentationPages() override;

    // The document the pages are built from; it must outlive them (clear() first).
    void setScheme(AppearScheme *scheme) { m_scheme = scheme; }
    AppearScheme *scheme() const { return m_scheme; }
    QStackedWidget *stack() const { return m_stack; }
    VideoPaneHost *videoHost() const { return m_videoHost; }
    // The model view the model pages share; null until a project with model pages is built.
    ZorbWidget *modelView() const { return m_modelView; }
    QSize pageSize() const { return m_pageSize; }

    // Starts importing the model of the page at index, if it has one, before any page is
    // built: a window that waits before building gains that time. True when asked for.
    bool prefetchModel(int index);
    // Builds every page at pageSize and shows startPage (the first page when out of range).
    void build(const QSize &pageSize, int startPage);
    // Stops the media and deletes every page; the document may go afterwards.
    void clear();
    // Places every component again for a new page size.
    void relayout(const QSize &pageSize);
    // Shows the page at index as its control button does. False when it is already shown or
    // there is no such page.
    bool showPage(int index);
    // Stops the shown page's video.
    void stopMedia();

    int count() const;
    int currentIndex() const;
    // Whether the page shows everything it will show: its model drawn, or its model's
    // failure told. Pages without a model are ready once built.
    bool isPageReady(int index) const;
    // The "designPage" widget of a stacked entry with all its components, or null.
    QWidget *designPage(int index);

signals:
    // A page is about to be left for another.
    void leavingPage(int index);
    // A page became the shown one (its video, if any, has been started).
    void pageShown(int index);
    // Every page exists and the start page is shown with all its components; the other
    // pages' components follow between events (designPage() builds a page's at once).
    void built();
    // The page became ready (see isPageReady); pages ready when built emit it from build().
    void pageReady(int index);
    // A page could not show what it should; the window tells the user.
    void problem(const QString &text);

private slots:
    void onControlButtonCliked();
    void onModelLoaded(const QString &path, std::shared_ptr<const ModelData> data,
                       const QString &error);
    void onModelReady(int scene, bool hasModel);

private:
    // A page's entry, its background and what its model needs; completePage adds the
    // components (control buttons, texts, notice, picture or video marker).
    void buildShell(int index);
    void completePage(int index);
    void scheduleCompletion();
    QWidget *innerOf(int index) const;
    void addControlButtons(QWidget *designPage, double scale);
    void addTexts(QWidget *designPage, const RenderPage &page, double scale);
    void addNotice(QWidget *designPage);
    void addMainMedium(QWidget *designPage, const RenderPage &page, double scale);
    void requestModel(int index, const RenderPage &page);
    void requestModels(int startPage);
    void attachModelView(int index);
    bool ensureModelViewReady();
    void markReady(int index);
    void startVideo(QWidget *designPage);

    QStackedWidget *m_stack;
    VideoPaneHost *m_videoHost;
    AppearScheme *m_scheme = nullptr;
    QSize m_pageSize;
    HoverPictureCache m_hovers;
    QPointer<ZorbWidget> m_modelView;
    ModelLoader *m_loader;
    // A model asked for before the pages were built, and what came of it by then.
    struct Prefetch
    {
        QString path;
        bool arrived = false;
        std::shared_ptr<const ModelData> data;
        QString error;
    } m_prefetch;
    // What each page needs from the shared model view, by page index.
    struct ModelSlot
    {
        int scene = -1; // -1: not a model page
        QString path;   // empty: nothing to load (missing file, no model)
        QString fileName;
        QVector3D eye;
        bool rotateAroundY = true;
        bool requested = false;
    };
    QVector<ModelSlot> m_models;
    QVector<bool> m_ready;
    QVector<bool> m_complete; // by page index: components built
    int m_nextToComplete = 0;
    // Placement of components: truncated when built, rounded up once placed again.
    ScaleRounding m_rounding = ScaleRounding::Truncate;
    bool m_completionScheduled = false;
    bool m_glChecked = false;
    bool m_retryPending = false;
};
