#include "show/pagerender.h"

#include "pages/canvasgeometry.h"
#include "pages/lumoraapplication.h"
#include "pages/presentationpages.h"
#include "scheme/appearscheme.h"
#include "view3d/model.h"
#include "view3d/zorbwidget.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QSurfaceFormat>

#include <cstdio>

namespace {

// Long enough for a model of millions of triangles on a slow machine; a page that never
// becomes ready must not leave a thumbnailer waiting for ever.
const int ReadyTimeoutMs = 300000;
const int FrameTimeoutMs = 30000;

QString quoted(const QString &path)
{
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// The first frame of a video, or a null image with the reason in why.
QImage firstVideoFrame(const QString &path, QString *why)
{
    if (!QFileInfo(path).isFile()) {
        *why = QStringLiteral("the video %1 does not exist").arg(quoted(path));
        return QImage();
    }
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        *why = QStringLiteral("ffmpeg, which reads the video's first frame, is not installed");
        return QImage();
    }
    QProcess process;
    process.start(ffmpeg,
                  {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                   QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"),
                   QStringLiteral("-f"), QStringLiteral("image2pipe"), QStringLiteral("-c:v"),
                   QStringLiteral("png"), QStringLiteral("-")});
    if (!process.waitForFinished(FrameTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    QImage frame;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        frame.loadFromData(process.readAllStandardOutput(), "PNG");
    if (frame.isNull())
        *why = QStringLiteral("the first frame of the video %1 could not be read: %2")
                   .arg(quoted(path),
                        QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return frame;
}

// The model view that shows a model page: the page's own widget, or the view the model pages
// share, which sits on the page shown as its child.
ZorbWidget *modelViewOf(QWidget *designPage)
{
    if (auto *view = qobject_cast<ZorbWidget *>(designPage))
        return view;
    return designPage ? designPage->findChild<ZorbWidget *>(QString(), Qt::FindDirectChildrenOnly)
                      : nullptr;
}

// The background picture a page shows, and its file name (empty for none).
const QPixmap &backgroundOf(const AppearScheme &scheme, const RenderPage &page, QString *file)
{
    *file = page.useCanvasBackground ? scheme.canvas()->backgroundImage : page.backgroundImage;
    return page.useCanvasBackground ? scheme.canvas()->backgroundPixmap : page.backgroundPixmap;
}

// Qt would otherwise insist on the X display, and abort when there is none: a thumbnailer
// or a script often runs without one. The offscreen platform draws everything but models
// (it has OpenGL only while an X display is reachable).
void choosePlatform(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // Qt takes its options with one dash or two.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return;
    qputenv("QT_QPA_PLATFORM",
            qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb;offscreen");
}

} // namespace

PageRender::PageRender(const PageRenderRequest &request, QObject *parent)
    : QObject(parent), m_request(request)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(ReadyTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("page %1 was not ready after %2 seconds")
                 .arg(m_request.page)
                 .arg(ReadyTimeoutMs / 1000));
    });
}

PageRender::~PageRender()
{
    // Page widgets point into the document, so they go first.
    delete m_pages;
    m_host.reset();
    m_scheme.reset();
}

int PageRender::run(int &argc, char **argv, const PageRenderRequest &request)
{
    choosePlatform(argc, argv);
    // No multisampling, as other viewers draw such pictures by default: on a software
    // renderer it doubles the time of a large model's frame, and a thumbnail gains little.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
    LumoraApplication app(argc, argv);
    PageRender render(request);
    connect(&render, &PageRender::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QTimer::singleShot(0, &render, &PageRender::start);
    app.exec();
    for (const QString &message : render.messages())
        std::fprintf(stderr, "show: %s\n", message.toLocal8Bit().constData());
    return int(render.status());
}

void PageRender::start()
{
    if (!loadProject() || !checkOutput())
        return;
    m_frame = renderFrameFor(m_request.size, m_scheme->canvas()->size);
    keepOnlyRenderedMedium();

    m_host = std::make_unique<QStackedWidget>();
    // Built, laid out and drawn like a shown window, but never mapped on the screen.
    m_host->setAttribute(Qt::WA_DontShowOnScreen);
    m_host->resize(m_frame.page);
    m_host->show();
    m_pages = new PresentationPages(m_host.get());
    m_pages->setScheme(m_scheme.get());
    connect(m_pages, &PresentationPages::problem, this,
            [this](const QString &text) { m_problems.append(text); });
    // Queued: the page is taken after the pass that made it ready, whether that is the build
    // itself or a later one.
    connect(m_pages, &PresentationPages::pageReady, this, &PageRender::onPageReady,
            Qt::QueuedConnection);
    m_timeout.start();
    m_pages->build(m_frame.page, m_request.page);
    if (m_pages->count() != m_scheme->pageCount()) {
        fail(QStringLiteral("the pages of %1 could not be built")
                 .arg(quoted(m_request.projectFile)));
        return;
    }
    // Without any OpenGL context a model is never loaded, so its page would wait for ever;
    // the page is drawn as it is and the model said to be left out.
    const ZorbWidget *view = modelViewOf(m_pages->designPage(m_request.page));
    if (!m_pages->isPageReady(m_request.page) && view && view->glMajorVersion() == 0)
        QTimer::singleShot(0, this, [this] { onPageReady(m_request.page); });
}

bool PageRender::loadProject()
{
    const QFileInfo file(m_request.projectFile);
    const QString name = quoted(m_request.projectFile);
    if (!file.exists()) {
        fail(QStringLiteral("cannot open the project %1: no such file").arg(name));
        return false;
    }
    if (!file.isFile() || !file.isReadable()) {
        fail(QStringLiteral("cannot open the project %1: %2")
                 .arg(name, file.isFile() ? QStringLiteral("permission denied")
                                          : QStringLiteral("not a file")));
        return false;
    }
    m_scheme = std::make_unique<AppearScheme>(m_request.projectFile);
    // The document reads "<folder>/<name>.lmra" for the path given; a file named otherwise
    // would have another file read in its place.
    if (QFileInfo(m_scheme->projectFilePath()).absoluteFilePath() != file.absoluteFilePath()) {
        fail(QStringLiteral("cannot open the project %1: a project file is named <name>.lmra")
                 .arg(name));
        return false;
    }
    if (!m_scheme->readProjectFile()) {
        fail(QStringLiteral("cannot read the project %1: it is damaged or not a Lumora Show "
                            "project")
                 .arg(name));
        return false;
    }
    const int count = m_scheme->pageCount();
    if (m_request.page >= count) {
        fail(count == 0 ? QStringLiteral("there is no page %1: the project has no pages")
                              .arg(m_request.page)
                        : QStringLiteral("there is no page %1: the project has %2 page(s), "
                                         "numbered 0 to %3")
                              .arg(m_request.page)
                              .arg(count)
                              .arg(count - 1));
        return false;
    }
    return true;
}

// Said before the page is drawn, which may take long for a large model.
bool PageRender::checkOutput()
{
    const QFileInfo output(m_request.output);
    const QString name = quoted(m_request.output);
    const QFileInfo folder(output.absolutePath());
    QString why;
    if (output.isDir())
        why = QStringLiteral("it is a folder");
    else if (!folder.isDir())
        why = QStringLiteral("the folder %1 does not exist").arg(quoted(folder.filePath()));
    else if (!folder.isWritable())
        why = QStringLiteral("the folder %1 is not writable").arg(quoted(folder.filePath()));
    if (why.isEmpty())
        return true;
    fail(QStringLiteral("cannot write %1: %2").arg(name, why));
    return false;
}

// Only the drawn page's medium matters: a model on any other page would be loaded for
// nothing. The drawn page's video is read by ffmpeg instead of being played. The document is
// never saved, so the records may change.
void PageRender::keepOnlyRenderedMedium()
{
    for (int i = 0; i < m_scheme->pageCount(); ++i) {
        RenderPage *page = m_scheme->page(i);
        if (i == m_request.page && page->kind == RenderPageKind::Video && !page->media.isEmpty()) {
            m_videoPath = m_scheme->assetPath(page->media.first().file);
            m_videoGeometry = page->media.first().geometry;
        }
        if (i != m_request.page || page->kind == RenderPageKind::Video)
            page->media.clear();
    }
}

void PageRender::onPageReady(int index)
{
    if (index != m_request.page || m_done)
        return;
    m_timeout.stop();
    QWidget *designPage = m_pages->designPage(index);
    if (!designPage) {
        fail(QStringLiteral("page %1 could not be built").arg(index));
        return;
    }
    // The model as it first appears, not turned on by the next steps of its rotation.
    if (ZorbWidget *view = modelViewOf(designPage))
        view->setInteractionMode(ZorbWidget::InteractionMode::Still);
    noteMissingMedia(designPage);
    QImage page = drawPage(designPage);
    if (page.isNull()) {
        fail(QStringLiteral("page %1 could not be drawn at %2x%3")
                 .arg(index)
                 .arg(m_frame.page.width())
                 .arg(m_frame.page.height()));
        return;
    }
    // A display that scales its windows gives a larger picture of the same page.
    if (page.size() != m_frame.page)
        page = page.scaled(m_frame.page, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    page = page.convertToFormat(QImage::Format_RGB32);
    if (!m_videoPath.isEmpty())
        drawVideoFrame(page);
    write(framed(page));
}

QImage PageRender::drawPage(QWidget *designPage) const
{
    const ZorbWidget *view = modelViewOf(designPage);
    if (!view || view->glMajorVersion() != 0)
        return designPage->grab().toImage();
    // Without any OpenGL context the model view draws nothing at all, not even the page's
    // background under the texts and buttons; it is drawn here as the view would draw it.
    const RenderPage *page = m_scheme->page(m_request.page);
    QImage image(designPage->size(), QImage::Format_RGB32);
    image.fill(page->backgroundColor.isValid() ? page->backgroundColor : QColor(Qt::white));
    QPainter painter(&image);
    QString file;
    const QPixmap &background = backgroundOf(*m_scheme, *page, &file);
    if (!background.isNull())
        painter.drawPixmap(image.rect(), background);
    designPage->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pages show what they can and say the rest (to the player's message boxes); a picture
// without its model or picture is told here the same way, on standard error.
void PageRender::noteMissingMedia(QWidget *designPage)
{
    const RenderPage *page = m_scheme->page(m_request.page);
    const auto leftOut = [this](const QString &what) {
        m_messages.append(QStringLiteral("page %1: %2").arg(m_request.page).arg(what));
        m_incomplete = true;
    };
    const QPixmap &background =
        page->useCanvasBackground ? m_scheme->canvas()->backgroundPixmap : page->backgroundPixmap;
    const QString &backgroundFile =
        page->useCanvasBackground ? m_scheme->canvas()->backgroundImage : page->backgroundImage;
    if (!backgroundFile.isEmpty() && background.isNull())
        leftOut(QStringLiteral("the background picture %1 could not be read")
                    .arg(quoted(m_scheme->assetPath(backgroundFile))));
    if (page->media.isEmpty())
        return;
    const PageMedia &media = page->media.first();
    if (page->kind == RenderPageKind::ImageText && media.pixmap.isNull())
        leftOut(QStringLiteral("the picture %1 could not be read")
                    .arg(quoted(m_scheme->assetPath(media.file))));
    const ZorbWidget *view = modelViewOf(designPage);
    if (page->kind != RenderPageKind::Model || !view)
        return;
    if (view->glMajorVersion() == 0) {
        leftOut(QStringLiteral("the model is left out: there is no OpenGL here (Qt's offscreen "
                               "platform has OpenGL only while an X display is reachable); "
                               "draw it under a display, e.g. with xvfb-run"));
    } else if (!m_problems.isEmpty()) {
        leftOut(QStringLiteral("the model is left out: ") + m_problems.join(QLatin1Char(' ')));
    } else if (!view->model() || view->model()->meshes().empty()) {
        leftOut(QStringLiteral("the model %1 could not be read")
                    .arg(quoted(m_scheme->resolvePath(media.file))));
    }
}

// The player's video pane stands where the page's video marker is and shows the video whole
// on black.
void PageRender::drawVideoFrame(QImage &page)
{
    QString why;
    const QImage frame = firstVideoFrame(m_videoPath, &why);
    if (frame.isNull()) {
        m_messages.append(QStringLiteral("page %1: %2").arg(m_request.page).arg(why));
        m_incomplete = true;
        return;
    }
    const double s = pageScale(page.size(), effectiveCanvasSize(m_scheme->canvas()->size));
    const QRect area = scaleCanvasRect(m_videoGeometry, s, ScaleRounding::Truncate);
    QRect target(QPoint(), frame.size().scaled(area.size(), Qt::KeepAspectRatio));
    target.moveCenter(area.center());
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(area, Qt::black);
    painter.drawImage(target, frame);
}

QImage PageRender::framed(const QImage &page) const
{
    if (m_frame.picture == page.size())
        return page;
    QImage picture(m_frame.picture, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawImage(m_frame.offset(), page);
    return picture;
}

void PageRender::write(const QImage &picture)
{
    // Written whole or not at all: a thumbnailer or a script must never find half a picture.
    QSaveFile file(m_request.output);
    QImageWriter writer(&file, "png");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(picture) || !file.commit()) {
        const QString why = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                         : file.errorString();
        fail(QStringLiteral("cannot write %1: %2").arg(quoted(m_request.output), why));
        return;
    }
    finish(m_incomplete ? RenderStatus::Incomplete : RenderStatus::Drawn);
}

void PageRender::fail(const QString &text)
{
    m_messages.append(text);
    finish(RenderStatus::Failed);
}

void PageRender::finish(RenderStatus status)
{
    if (m_done)
        return;
    m_done = true;
    m_timeout.stop();
    // Nothing more is drawn: a repaint still queued (the model stopped for the picture asks
    // for one) would draw the whole model again before the program ends.
    if (m_host)
        m_host->hide();
    m_status = status;
    emit finished();
}
