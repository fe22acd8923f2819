#pragma once

#include "show/renderrequest.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <memory>

class AppearScheme;
class PresentationPages;
class QStackedWidget;

// How drawing a page ended; the values are the exit status of "show --render-page".
enum class RenderStatus
{
    Drawn = 0,     // the picture shows everything on the page
    Failed = 1,    // nothing was written
    Incomplete = 3 // the picture was written, but the page's model, picture or video frame
                   // could not be drawn into it
};

// Draws one page of a project file into a PNG picture without showing a window: the pages
// are built as the player builds them, in a window that never appears on screen, and the
// page is taken once it says it is ready (a model page once its model is drawn or its
// failure is known). A video page shows its video's first frame, read by ffmpeg.
class PageRender : public QObject
{
    Q_OBJECT
public:
    explicit PageRender(const PageRenderRequest &request, QObject *parent = nullptr);
    ~PageRender() override;

    // Begins drawing; finished() follows, possibly before start() returns.
    void start();
    RenderStatus status() const { return m_status; }
    // What went wrong or was left out, one line each.
    QStringList messages() const { return m_messages; }

    // The whole command: the application object, the drawing and its messages on standard
    // error; returns the exit status.
    static int run(int &argc, char **argv, const PageRenderRequest &request);

signals:
    void finished();

private:
    bool loadProject();
    bool checkOutput();
    void keepOnlyRenderedMedium();
    void onPageReady(int index);
    QImage drawPage(QWidget *designPage) const;
    void noteMissingMedia(QWidget *designPage);
    void drawVideoFrame(QImage &page);
    QImage framed(const QImage &page) const;
    void write(const QImage &picture);
    void fail(const QString &text);
    void finish(RenderStatus status);

    PageRenderRequest m_request;
    RenderFrame m_frame;
    std::unique_ptr<AppearScheme> m_scheme;
    std::unique_ptr<QStackedWidget> m_host;
    PresentationPages *m_pages = nullptr;
    // The video of the drawn page, kept out of the page so the player's pane never starts.
    QString m_videoPath;
    QRect m_videoGeometry;
    QStringList m_problems; // what the pages reported while being built
    QStringList m_messages;
    bool m_incomplete = false;
    bool m_done = false;
    RenderStatus m_status = RenderStatus::Failed;
    QTimer m_timeout;
};
