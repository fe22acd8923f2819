#include "scheme/appearscheme.h"

#include "scheme/fileutils.h"
#include "scheme/schemestream.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QUuid>

namespace {

const char ProjectSuffix[] = ".lmra";

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

const void *pixmapAddress(const QPixmap &pixmap)
{
    return pixmap.isNull() ? nullptr : &pixmap;
}

} // namespace

AppearScheme::AppearScheme(const QString &projectFile)
{
    if (projectFile.trimmed().isEmpty() || QFileInfo(projectFile).baseName().isEmpty()) {
        const QString id = freshId();
        m_location.dir = joinPath(schemeTempRoot(), id);
        m_location.name = id;
        m_location.hasLocation = false;
        m_location.temporaryFolder = true;
    } else {
        setLocation(projectFile);
    }
}

AppearScheme::AppearScheme(const QString &folder, const QString &name)
{
    m_location.dir = folder;
    m_location.name = name;
}

AppearScheme::~AppearScheme() = default;

void AppearScheme::clear()
{
    m_pages.clear();
    // A fresh canvas keeps canvas() usable for callers that still hold the document.
    m_canvas = SchemeCanvas();
    m_componentCounter = 1;
    m_obsoleteFiles.clear();
    m_addedFiles.clear();
    m_location = Location();
}

void AppearScheme::setLocation(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    m_location.name = info.baseName();
    m_location.dir = joinPath(info.absolutePath(), m_location.name);
    m_location.hasLocation = true;
    m_location.temporaryFolder = false;
}

bool AppearScheme::isLocated() const
{
    return m_location.hasLocation && !m_location.dir.isEmpty() && !m_location.name.isEmpty();
}

QString AppearScheme::projectFilePath() const
{
    return isLocated() ? m_location.dir + QLatin1String(ProjectSuffix) : QString();
}

int AppearScheme::pageCountOfKind(int kind) const
{
    int count = 0;
    for (const auto &page : m_pages) {
        if (page->kind == kind)
            ++count;
    }
    return count;
}

// ---------------------------------------------------------------- canvas

void AppearScheme::setCanvasSize(int width, int height, int ratioWidth, int ratioHeight)
{
    m_canvas.size = QSize(width, height);
    m_canvas.ratio = QSize(ratioWidth, ratioHeight);
    ++m_canvas.revision;
}

void AppearScheme::setCanvasBackgroundColor(const QColor &color)
{
    m_canvas.backgroundColor = color;
    ++m_canvas.revision;
    for (const auto &page : m_pages) {
        page->backgroundColor = color;
        ++page->revision;
    }
}

bool AppearScheme::setCanvasBackgroundImage(const QString &picturePath)
{
    const AssetSwap swap =
        swapAsset(picturePath, {m_canvas.backgroundImage, m_canvas.backgroundImageHash,
                                &m_canvas.backgroundPixmap, true});
    if (swap == AssetSwap::Replaced)
        ++m_canvas.revision;
    return swap != AssetSwap::Failed;
}

// ---------------------------------------------------------------- pages

RenderPage *AppearScheme::createPage(int kind, const QString &name)
{
    auto page = std::make_unique<RenderPage>();
    page->kind = kind;
    page->id = freshId();
    page->name = name;
    page->backgroundColor = m_canvas.backgroundColor;
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

std::unique_ptr<RenderPage> AppearScheme::removePage(const QString &pageId)
{
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        if ((*it)->id == pageId) {
            std::unique_ptr<RenderPage> page = std::move(*it);
            m_pages.erase(it);
            // The page's copies go with the next save; a copy another record still names stays.
            if (!page->useCanvasBackground)
                markObsolete(page->backgroundImage);
            if (page->hasDubbing)
                markObsolete(page->dubbingFile);
            for (const PageMedia &medium : page->media)
                if (medium.kind != MediaKind::Model)
                    markObsolete(medium.file);
            return page;
        }
    }
    return nullptr;
}

RenderPage *AppearScheme::insertPage(int index, const RenderPage &record)
{
    const auto at = m_pages.begin() + qBound(0, index, pageCount());
    return m_pages.insert(at, std::make_unique<RenderPage>(record))->get();
}

void AppearScheme::setPageBackgroundColor(RenderPage *page, const QColor &color)
{
    if (!page)
        return;
    page->backgroundColor = color;
    ++page->revision;
}

bool AppearScheme::setPageBackgroundImage(RenderPage *page, const QString &picturePath)
{
    m_importCancelled = false;
    if (!page)
        return false;
    // While the page shows the canvas picture, its own fields name nothing of its own.
    const AssetSwap swap =
        swapAsset(picturePath, {page->backgroundImage, page->backgroundImageHash,
                                &page->backgroundPixmap, !page->useCanvasBackground});
    if (swap == AssetSwap::Replaced) {
        page->useCanvasBackground = false;
        ++page->revision;
    }
    return swap != AssetSwap::Failed;
}

// ---------------------------------------------------------------- texts

bool AppearScheme::addText(RenderPage *page, const PageText &text)
{
    if (!page)
        return false;
    PageText record = text;
    record.id = nextComponentId();
    record.reserved = 0;
    page->texts.append(record);
    return true;
}

void AppearScheme::clearTexts(RenderPage *page)
{
    if (page)
        page->texts.clear();
}

// ---------------------------------------------------------------- dubbing

bool AppearScheme::setDubbing(RenderPage *page, const QString &audioPath)
{
    m_importCancelled = false;
    if (!page || audioPath.isEmpty())
        return false;
    const AssetSwap swap =
        swapAsset(audioPath, {page->dubbingFile, page->dubbingHash, nullptr, page->hasDubbing});
    if (swap == AssetSwap::Replaced) {
        page->hasDubbing = true;
        ++page->revision;
    }
    return swap != AssetSwap::Failed;
}

void AppearScheme::removeDubbing(RenderPage *page)
{
    if (!page)
        return;
    ensureFolder();
    if (page->hasDubbing && !page->dubbingFile.isEmpty())
        markObsolete(page->dubbingFile);
    page->hasDubbing = false;
    page->dubbingFile.clear();
    page->dubbingHash.clear();
    ++page->revision;
}

// ---------------------------------------------------------------- main medium

bool AppearScheme::setPicture(RenderPage *page, const QRect &geometry, const QString &picturePath)
{
    return setFileMedium(page, geometry, picturePath, MediaKind::Picture);
}

bool AppearScheme::setVideo(RenderPage *page, const QRect &geometry, const QString &videoPath)
{
    return setFileMedium(page, geometry, videoPath, MediaKind::Video);
}

// A picture or video becomes the page's main medium: a copy in the project
// folder. The medium is changed as a copy and put back in place, so a failed
// import leaves it untouched and a replaced one keeps its id.
bool AppearScheme::setFileMedium(RenderPage *page, const QRect &geometry, const QString &path,
                                 int kind)
{
    m_importCancelled = false;
    if (!page || path.isEmpty())
        return false;
    const bool hadMedium = !page->media.isEmpty();
    PageMedia medium = hadMedium ? page->media.first() : PageMedia();
    const bool picture = kind == MediaKind::Picture;
    const AssetSwap swap =
        swapAsset(path, {medium.file, medium.hash, picture ? &medium.pixmap : nullptr, hadMedium});
    if (swap == AssetSwap::Failed)
        return false;
    if (swap == AssetSwap::Unchanged)
        return true;
    if (!picture)
        medium.pixmap = QPixmap();
    medium.geometry = geometry;
    medium.kind = kind;
    if (hadMedium) {
        page->media.first() = medium;
    } else {
        medium.id = nextComponentId();
        page->media.append(medium);
    }
    ++page->revision;
    return true;
}

bool AppearScheme::setModel(RenderPage *page, const QRect &geometry, const QString &modelPath)
{
    if (!page)
        return false;
    if (page->media.isEmpty()) {
        PageMedia medium;
        medium.id = nextComponentId();
        page->media.append(medium);
    }
    PageMedia &medium = page->media.first();
    medium.kind = page->kind;
    medium.geometry = geometry;
    medium.file = modelPath;
    medium.hash.clear();
    medium.pixmap = QPixmap();
    medium.rotationAxis = 1;
    medium.cameraPosition = QVector3D(0, 0, 3);
    ++page->revision;
    return true;
}

void AppearScheme::updateMediaGeometry(RenderPage *page, const QRect &geometry)
{
    if (!page || page->media.isEmpty())
        return;
    PageMedia &medium = page->media.first();
    medium.geometry = geometry;
    medium.reserved = 0;
}

bool AppearScheme::setModelCamera(RenderPage *page, float x, float y, float z)
{
    if (!page || page->media.isEmpty())
        return false;
    page->media.first().cameraPosition = QVector3D(x, y, z);
    return true;
}

bool AppearScheme::setModelRotationAxis(RenderPage *page, int axis)
{
    if (!page || page->media.isEmpty())
        return false;
    page->media.first().rotationAxis = axis;
    return true;
}

void AppearScheme::removeMedia(RenderPage *page)
{
    if (!page)
        return;
    ensureFolder();
    for (const PageMedia &medium : qAsConst(page->media))
        markObsolete(medium.file);
    page->media.clear();
    ++page->revision;
}

// ---------------------------------------------------------------- control button

void AppearScheme::saveControlButton(RenderPage *page, const ControlButtonFace &face)
{
    if (!page)
        return;
    ControlButtonInfo &info = page->button;
    if (info.id == 0)
        info.id = nextComponentId();
    info.visible = true;
    info.geometry = face.geometry;
    info.textColor = face.textColor;
    info.font = face.font;
    info.text = face.text;
}

void AppearScheme::setControlButton(RenderPage *page, const ControlButtonFace &face, int style,
                                    const QString &image, const QString &hoverImage)
{
    if (!page)
        return;
    saveControlButton(page, face);
    page->button.style = style;
    page->button.image = image;
    page->button.hoverImage = hoverImage;
}

void AppearScheme::clearControlButton(RenderPage *page)
{
    if (!page)
        return;
    page->button.id = 0;
    page->button.visible = false;
    page->button.text = QStringLiteral("");
}

// ---------------------------------------------------------------- stream

QByteArray AppearScheme::serialize() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::ReadWrite);
    out.setVersion(SchemeStream::Version);
    SchemeStream::writeFormat(out);
    SchemeStream::writeCanvas(out, m_canvas);
    SchemeStream::writeCount(out, pageCount());
    for (const auto &page : m_pages)
        SchemeStream::writePage(out, *page);
    return bytes;
}

bool AppearScheme::deserialize(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QDataStream in(bytes);
    in.setVersion(SchemeStream::Version);
    if (!SchemeStream::readFormat(in))
        return false;

    SchemeCanvas canvas;
    SchemeStream::readCanvas(in, canvas);
    PageList pages;
    const int count = SchemeStream::readCount(in);
    for (int p = 0; p < count && SchemeStream::isReadable(in); ++p) {
        auto page = std::make_unique<RenderPage>();
        SchemeStream::readPage(in, *page);
        pages.push_back(std::move(page));
    }
    // Half a project is not offered as a project: saved again, it would lose
    // the rest of the pages for good.
    if (!SchemeStream::isReadable(in))
        return false;

    m_canvas = canvas;
    // Copies are named by their content, so pages naming one file show one picture: it is
    // decoded once and shared, not held once per page.
    QHash<QString, QPixmap> decoded;
    if (!m_canvas.backgroundImage.isEmpty())
        m_canvas.backgroundPixmap = decodeAsset(m_canvas.backgroundImage, m_canvas.backgroundImageHash, decoded);
    for (auto &page : pages) {
        adoptLoadedPage(*page, decoded);
        m_pages.push_back(std::move(page));
    }
    return true;
}

// Ids in a file mean nothing in this run: a loaded page's components draw
// fresh ones in stream order (texts, medium, button), and its pictures are
// decoded from the project folder.
void AppearScheme::adoptLoadedPage(RenderPage &page, QHash<QString, QPixmap> &decoded)
{
    if (!page.useCanvasBackground)
        page.backgroundPixmap = decodeAsset(page.backgroundImage, page.backgroundImageHash, decoded);
    for (PageText &text : page.texts)
        text.id = nextComponentId();
    for (PageMedia &medium : page.media) {
        medium.id = nextComponentId();
        if (medium.kind == MediaKind::Picture && !medium.file.isEmpty())
            medium.pixmap = decodeAsset(medium.file, medium.hash, decoded);
    }
    page.button.id = nextComponentId();
}

// Names that could reach outside the project folder are not read at all; a
// picture that cannot be used stays null, as a missing one does.
QPixmap AppearScheme::decodeAsset(const QString &name, const QString &hash,
                                  QHash<QString, QPixmap> &decoded) const
{
    const QString path = assetPath(name);
    if (path.isEmpty())
        return QPixmap();
    // Every import makes a copy of its own, so one picture used on many pages is many files
    // of one content. The size comes along so that a damaged hash alone cannot swap pictures.
    const QString key = hash.isEmpty()
                            ? QStringLiteral("name:") + name
                            : QStringLiteral("md5:%1:%2").arg(hash).arg(QFileInfo(path).size());
    const auto known = decoded.constFind(key);
    if (known != decoded.constEnd())
        return known.value();
    QPixmap pixmap;
    loadPixmapFile(pixmap, path);
    decoded.insert(key, pixmap);
    return pixmap;
}

bool AppearScheme::writeProjectFile() const
{
    if (!isLocated())
        return false;
    // Written beside and renamed over the old file, so a failed or interrupted
    // write never leaves a half-written project.
    // Unbuffered: a buffered write fails only when the buffer is flushed inside commit(), and
    // QSaveFile then renames the cut-short file over the project all the same.
    QSaveFile file(projectFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = serialize();
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool AppearScheme::readProjectFile()
{
    if (!isLocated())
        return false;
    QFile file;
    if (!openRegularFile(file, projectFilePath()))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty())
        return true;
    return deserialize(bytes);
}

// ---------------------------------------------------------------- project folder

void AppearScheme::ensureFolder() const
{
    if (!m_location.dir.isEmpty() && !QFileInfo::exists(m_location.dir))
        QDir().mkpath(m_location.dir);
}

QString AppearScheme::folderPath(const QString &name) const
{
    return m_location.dir + QLatin1Char('/') + name;
}

QString AppearScheme::resolvePath(const QString &storedPath) const
{
    if (storedPath.isEmpty())
        return storedPath;
    if (QDir::isAbsolutePath(storedPath))
        return storedPath;
    return folderPath(storedPath);
}

QString AppearScheme::assetPath(const QString &name) const
{
    if (!isPlainFileName(name) || m_location.dir.isEmpty())
        return QString();
    const QString path = folderPath(name);
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // A link planted in a project folder must not lead the document to
        // read or copy a file elsewhere.
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty() &&
            QFileInfo(target).absolutePath() != QDir(m_location.dir).canonicalPath())
            return QString();
    }
    return path;
}

QString AppearScheme::uniqueAssetName(const QString &sourcePath) const
{
    QString suffix = QFileInfo(sourcePath).suffix().toLower();
    // Linux allows ':' and '\' in a suffix, but stored names holding them are
    // refused on reading (they are separators in projects made on Windows):
    // such a copy would be lost on reopening. The copy goes without suffix,
    // as for a source that has none; pictures are recognised by content.
    if (!isPlainFileName(suffix))
        suffix.clear();
    return freshId() + QLatin1Char('.') + suffix;
}

// The one import sequence of every asset: decode (pictures), copy under a
// fresh name while hashing, then put the copy in the slot and mark the slot's
// earlier copy obsolete. Nothing changes unless the copy succeeded.
AppearScheme::AssetSwap AppearScheme::swapAsset(const QString &sourcePath, const AssetSlot &slot)
{
    m_importCancelled = false;
    // Before anything is copied: a file that is missing or no picture fails
    // without creating the project folder or copying what may be gigabytes.
    if (!QFileInfo(sourcePath).isFile())
        return AssetSwap::Failed;
    QPixmap decoded;
    if (slot.picture && !loadPixmapFile(decoded, sourcePath))
        return AssetSwap::Failed;
    ensureFolder();
    const QString name = uniqueAssetName(sourcePath);
    const QString destination = folderPath(name);
    const AssetCopy copy = copyHashing(sourcePath, destination, m_importProgress);
    if (copy.status != AssetCopy::Status::Copied) {
        m_importCancelled = copy.status == AssetCopy::Status::Cancelled;
        return AssetSwap::Failed;
    }
    // Hashing and copying are one pass, so the content is known to equal the
    // slot's own only once the copy exists; the copy is then surplus.
    if (slot.held && copy.hash == slot.hash && (!slot.picture || !slot.picture->isNull())) {
        QFile::remove(destination);
        return AssetSwap::Unchanged;
    }
    m_addedFiles.append(destination);

    const QString old = slot.held ? slot.name : QString();
    slot.name = name;
    slot.hash = copy.hash;
    if (slot.picture)
        *slot.picture = decoded;
    if (!old.isEmpty())
        markObsolete(old);
    return AssetSwap::Replaced;
}

void AppearScheme::markObsolete(const QString &name)
{
    const QString path = assetPath(name);
    if (path.isEmpty() || !QFileInfo::exists(path) || m_obsoleteFiles.contains(path))
        return;
    m_obsoleteFiles.append(path);
}

bool AppearScheme::isOwnedFile(const QString &path) const
{
    const QFileInfo info(path);
    return isPlainFileName(info.fileName()) && !m_location.dir.isEmpty() &&
           QDir::cleanPath(info.absolutePath()) ==
               QDir::cleanPath(QFileInfo(m_location.dir).absoluteFilePath());
}

QStringList AppearScheme::referencedNames() const
{
    QStringList names;
    const auto add = [&names](const QString &name) {
        if (!name.isEmpty())
            names.append(name);
    };
    add(m_canvas.backgroundImage);
    for (const auto &page : m_pages) {
        if (!page->useCanvasBackground)
            add(page->backgroundImage);
        if (page->hasDubbing)
            add(page->dubbingFile);
        for (const PageMedia &medium : page->media)
            add(medium.file);
    }
    return names;
}

void AppearScheme::commitFiles(bool keep)
{
    if (keep) {
        // A file still named by a record stays, even when it was marked
        // (two records of an older project may share one copy).
        const QStringList referenced = referencedNames();
        for (const QString &path : qAsConst(m_obsoleteFiles)) {
            if (!isOwnedFile(path) || referenced.contains(QFileInfo(path).fileName()))
                continue;
            if (QFileInfo::exists(path))
                QFile::remove(path);
        }
    } else {
        for (const QString &path : qAsConst(m_addedFiles)) {
            if (isOwnedFile(path) && QFileInfo::exists(path))
                QFile::remove(path);
        }
    }
    m_obsoleteFiles.clear();
    m_addedFiles.clear();
    // Only a folder this document made up is removed as a whole; a folder
    // handed in by the caller may be the user's own.
    if (!keep && !isLocated() && m_location.temporaryFolder)
        removeDirectory(m_location.dir);
}

bool AppearScheme::save()
{
    if (!isLocated())
        return false;
    // A saved project is its file and its folder, even before anything is
    // imported: an exported presentation looks for that folder beside it.
    ensureFolder();
    // Files are deleted only once the project file that no longer names them
    // is safely on disk; a failed write keeps the old project complete.
    if (!writeProjectFile())
        return false;
    commitFiles(true);
    return true;
}

bool AppearScheme::saveAs(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    const QString baseName = info.baseName();
    if (baseName.isEmpty())
        return false;
    const QString destination = joinPath(info.absolutePath(), baseName);

    const Location before = m_location;
    bool moved = false;
    if (m_location.dir.trimmed().isEmpty()) {
        setLocation(projectFile);
    } else if (m_location.dir == destination || isSameFile(m_location.dir, destination)) {
        // Same folder, however spelled (letter case on a case-insensitive
        // disk, a link): save in place. Copying a folder onto itself would
        // delete it.
        m_location.hasLocation = true;
        m_location.temporaryFolder = false;
        if (m_location.name.isEmpty())
            m_location.name = baseName;
    } else {
        if (!copyDirectory(m_location.dir, destination, true))
            return false;
        setLocation(projectFile);
        moved = true;
    }
    // Files are settled only once the new project file is on disk; until
    // then the document still belongs where it was.
    if (!writeProjectFile()) {
        m_location = before;
        return false;
    }
    if (moved)
        settleFilesAfterMove(before);
    else
        commitFiles(true);
    return true;
}

// After a move, the new folder drops the copies the new project file no
// longer names, and the old folder goes back to what its own project file
// names (or goes altogether when it was a temporary one).
void AppearScheme::settleFilesAfterMove(const Location &old)
{
    const QStringList referenced = referencedNames();
    for (const QString &path : qAsConst(m_obsoleteFiles)) {
        const QString name = QFileInfo(path).fileName();
        if (isPlainFileName(name) && !referenced.contains(name))
            QFile::remove(folderPath(name));
    }
    if (old.temporaryFolder && !old.hasLocation) {
        removeDirectory(old.dir);
    } else if (old.hasLocation) {
        // The old project file stays as it was, so its folder keeps what it
        // names: the replaced copies stay, the copies made since its last
        // save (which it never named) go.
        const QString oldRoot = QDir::cleanPath(QFileInfo(old.dir).absoluteFilePath());
        for (const QString &path : qAsConst(m_addedFiles)) {
            const QFileInfo added(path);
            if (isPlainFileName(added.fileName()) &&
                QDir::cleanPath(added.absolutePath()) == oldRoot)
                QFile::remove(path);
        }
    }
    m_obsoleteFiles.clear();
    m_addedFiles.clear();
}

// ---------------------------------------------------------------- diagnostics

void AppearScheme::dump() const
{
    qDebug() << "Print AppearScheme info...";
    qDebug() << "canvas:" << m_canvas.size << m_canvas.ratio << m_canvas.backgroundColor
             << m_canvas.backgroundImage << m_canvas.backgroundImageHash
             << pixmapAddress(m_canvas.backgroundPixmap);
    qDebug() << "renderPages:" << m_pages.size();
    for (int i = 0; i < pageCount(); ++i) {
        const RenderPage *page = m_pages.at(size_t(i)).get();
        qDebug() << "renderPage..............................:" << i << page->kind << page->id
                 << page->name << page->backgroundColor;
        qDebug() << "background:" << (page->useCanvasBackground ? "true" : "false");
        qDebug() << "background:" << page->backgroundImage;
        qDebug() << "background:" << page->backgroundImageHash;
        qDebug() << "background:" << pixmapAddress(page->backgroundPixmap);
        qDebug() << "Total texts:..." << page->texts.size();
        for (int t = 0; t < page->texts.size(); ++t) {
            const PageText &text = page->texts.at(t);
            qDebug() << "Text:..." << t << text.id << text.geometry << text.reserved << text.color
                     << text.font << text.text;
        }
        qDebug() << "Dubbing:..." << page->hasDubbing << page->dubbingFile << page->dubbingHash;
        const ControlButtonInfo &b = page->button;
        qDebug() << "ControlButton:..." << b.id << b.geometry << b.reserved << b.textColor << b.font
                 << b.text << b.image << b.hoverImage << b.style << b.visible << page->revision;
    }
}
