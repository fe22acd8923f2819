#include "scheme/appearscheme.h"

#include "scheme/fileutils.h"

#include <QAbstractButton>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QUuid>

#include <memory>

namespace {

constexpr int StreamVersion = QDataStream::Qt_5_12;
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

// Qt stores the colour spec byte straight into an enum; a damaged file could
// hold any value there, so anything outside the known specs reads as invalid.
void readColor(QDataStream &in, QColor &color)
{
    qint8 spec = 0;
    quint16 values[5] = {0, 0, 0, 0, 0};
    in >> spec;
    for (quint16 &v : values)
        in >> v;
    if (spec <= QColor::Invalid || spec > QColor::ExtendedRgb) {
        color = QColor();
        return;
    }
    QByteArray raw;
    QDataStream rebuilt(&raw, QIODevice::ReadWrite);
    rebuilt.setVersion(in.version());
    rebuilt << spec;
    for (quint16 v : values)
        rebuilt << v;
    rebuilt.device()->seek(0);
    rebuilt >> color;
}

void writePageText(QDataStream &out, const PageText &text)
{
    out << qint32(text.id) << text.geometry << qint32(text.reserved) << text.color << text.font
        << text.text;
}

void writePageMedia(QDataStream &out, const PageMedia &media)
{
    out << qint32(media.id) << media.geometry << qint32(media.reserved) << qint32(media.kind)
        << media.file << media.hash << qint32(media.rotationAxis) << media.cameraPosition;
}

void writeButton(QDataStream &out, const ControlButtonInfo &button)
{
    out << qint32(button.id) << button.geometry << qint32(button.reserved) << button.textColor
        << button.font << button.text << button.image << button.hoverImage << qint32(button.style)
        << button.visible;
}

qint32 readInt(QDataStream &in)
{
    qint32 value = 0;
    in >> value;
    return value;
}

} // namespace

AppearScheme::AppearScheme(const QString &projectFile)
    : m_canvas(new SchemeCanvas), m_componentCounter(new QAtomicInt(1))
{
    if (projectFile.trimmed().isEmpty() || QFileInfo(projectFile).baseName().isEmpty()) {
        const QString id = freshId();
        m_projectDir = joinPath(schemeTempRoot(), id);
        m_projectName = id;
        m_hasLocation = false;
        m_temporaryFolder = true;
    } else {
        setLocation(projectFile);
    }
}

AppearScheme::AppearScheme(const QString &folder, const QString &name)
    : m_projectDir(folder), m_projectName(name), m_canvas(new SchemeCanvas),
      m_componentCounter(new QAtomicInt(1))
{
}

AppearScheme::~AppearScheme()
{
    clear();
    delete m_canvas;
    delete m_componentCounter;
}

void AppearScheme::clear()
{
    qDeleteAll(m_pages);
    m_pages.clear();
    // The old canvas and counter go; fresh ones keep canvas() non-null for
    // callers that still hold the document.
    delete m_canvas;
    m_canvas = new SchemeCanvas;
    delete m_componentCounter;
    m_componentCounter = new QAtomicInt(1);
    m_obsoleteFiles.clear();
    m_addedFiles.clear();
    m_hasLocation = false;
    m_temporaryFolder = false;
    m_projectDir.clear();
    m_projectName.clear();
}

void AppearScheme::setLocation(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    m_projectName = info.baseName();
    m_projectDir = joinPath(info.absolutePath(), m_projectName);
    m_hasLocation = true;
    m_temporaryFolder = false;
}

bool AppearScheme::isLocated() const
{
    return m_hasLocation && !m_projectDir.isEmpty() && !m_projectName.isEmpty();
}

QString AppearScheme::projectFilePath() const
{
    return isLocated() ? m_projectDir + QLatin1String(ProjectSuffix) : QString();
}

int AppearScheme::pageCountOfKind(int kind) const
{
    int count = 0;
    for (const RenderPage *page : m_pages) {
        if (page->kind == kind)
            ++count;
    }
    return count;
}

int AppearScheme::nextComponentId()
{
    return m_componentCounter->fetchAndAddOrdered(1);
}

// ---------------------------------------------------------------- canvas

void AppearScheme::setCanvasSize(int width, int height, int ratioWidth, int ratioHeight)
{
    m_canvas->size = QSize(width, height);
    m_canvas->ratio = QSize(ratioWidth, ratioHeight);
    ++m_canvas->revision;
}

void AppearScheme::setCanvasBackgroundColor(const QColor &color)
{
    m_canvas->backgroundColor = color;
    ++m_canvas->revision;
    for (RenderPage *page : qAsConst(m_pages)) {
        page->backgroundColor = color;
        ++page->revision;
    }
}

bool AppearScheme::setCanvasBackgroundImage(const QString &picturePath)
{
    const QString hash = fileMd5(picturePath);
    if (hash.isEmpty())
        return false;
    if (hash == m_canvas->backgroundImageHash && m_canvas->backgroundPixmap)
        return true;
    QString name;
    QPixmap *pixmap = nullptr;
    if (!importAsset(picturePath, true, &name, &pixmap))
        return false;
    const QString old = m_canvas->backgroundImage;
    m_canvas->backgroundImage = name;
    m_canvas->backgroundImageHash = hash;
    delete m_canvas->backgroundPixmap;
    m_canvas->backgroundPixmap = pixmap;
    if (!old.isEmpty())
        markObsolete(old);
    ++m_canvas->revision;
    return true;
}

// ---------------------------------------------------------------- pages

RenderPage *AppearScheme::createPage(int kind, const QString &name)
{
    auto *page = new RenderPage;
    page->kind = kind;
    page->id = freshId();
    page->name = name;
    page->backgroundColor = m_canvas->backgroundColor;
    m_pages.append(page);
    return page;
}

RenderPage *AppearScheme::removePage(const QString &pageId)
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i)->id == pageId)
            return m_pages.takeAt(i);
    }
    return nullptr;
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
    if (!page)
        return false;
    const QString hash = fileMd5(picturePath);
    if (hash.isEmpty())
        return false;
    if (!page->useCanvasBackground && hash == page->backgroundImageHash && page->backgroundPixmap)
        return true;
    QString name;
    QPixmap *pixmap = nullptr;
    if (!importAsset(picturePath, true, &name, &pixmap))
        return false;
    const QString old = page->useCanvasBackground ? QString() : page->backgroundImage;
    page->useCanvasBackground = false;
    page->backgroundImage = name;
    page->backgroundImageHash = hash;
    delete page->backgroundPixmap;
    page->backgroundPixmap = pixmap;
    if (!old.isEmpty())
        markObsolete(old);
    ++page->revision;
    return true;
}

// ---------------------------------------------------------------- texts

bool AppearScheme::addText(RenderPage *page, const QPlainTextEdit *edit)
{
    if (!page || !edit)
        return false;
    auto *text = new PageText;
    text->id = nextComponentId();
    text->geometry = edit->geometry();
    text->reserved = 0;
    text->color = edit->palette().color(QPalette::Text);
    text->font = edit->font();
    text->text = edit->toPlainText();
    page->texts.append(text);
    return true;
}

void AppearScheme::clearTexts(RenderPage *page)
{
    if (page)
        page->deleteTexts();
}

// ---------------------------------------------------------------- dubbing

bool AppearScheme::setDubbing(RenderPage *page, const QString &audioPath)
{
    if (!page || audioPath.isEmpty())
        return false;
    const QString hash = fileMd5(audioPath);
    if (hash.isEmpty())
        return false;
    if (page->hasDubbing && hash == page->dubbingHash)
        return true;
    QString name;
    if (!importAsset(audioPath, false, &name, nullptr))
        return false;
    const QString old = page->hasDubbing ? page->dubbingFile : QString();
    page->hasDubbing = true;
    page->dubbingFile = name;
    page->dubbingHash = hash;
    if (!old.isEmpty())
        markObsolete(old);
    ++page->revision;
    return true;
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

bool AppearScheme::setPicture(RenderPage *page, const QLabel *label, const QString &picturePath)
{
    return setFileMedium(page, label, picturePath, MediaKind::Picture);
}

bool AppearScheme::setVideo(RenderPage *page, const QWidget *videoWidget, const QString &videoPath)
{
    return setFileMedium(page, videoWidget, videoPath, MediaKind::Video);
}

// A picture or video becomes the page's main medium: a copy in the project
// folder, replacing the earlier medium in place so that it keeps its id.
bool AppearScheme::setFileMedium(RenderPage *page, const QWidget *widget, const QString &path,
                                 int kind)
{
    if (!page || !widget || path.isEmpty())
        return false;
    const QString hash = fileMd5(path);
    if (hash.isEmpty())
        return false;
    PageMedia *media = page->media.value(0);
    if (media && hash == media->hash)
        return true;
    const bool picture = kind == MediaKind::Picture;
    QString name;
    QPixmap *pixmap = nullptr;
    if (!importAsset(path, picture, &name, picture ? &pixmap : nullptr))
        return false;
    QString old;
    if (media) {
        old = media->file;
    } else {
        media = new PageMedia;
        media->id = nextComponentId();
        page->media.append(media);
    }
    media->geometry = widget->geometry();
    media->kind = kind;
    media->file = name;
    media->hash = hash;
    delete media->pixmap;
    media->pixmap = pixmap;
    if (!old.isEmpty())
        markObsolete(old);
    ++page->revision;
    return true;
}

bool AppearScheme::setModel(RenderPage *page, const QWidget *modelView, const QString &modelPath)
{
    if (!page || !modelView)
        return false;
    PageMedia *media = page->media.value(0);
    if (!media) {
        media = new PageMedia;
        media->id = nextComponentId();
        page->media.append(media);
    }
    media->kind = page->kind;
    media->geometry = modelView->geometry();
    media->file = modelPath;
    media->hash.clear();
    delete media->pixmap;
    media->pixmap = nullptr;
    media->rotationAxis = 1;
    media->cameraPosition = QVector3D(0, 0, 3);
    ++page->revision;
    return true;
}

void AppearScheme::updateMediaGeometry(RenderPage *page, const QWidget *widget)
{
    if (!page || !widget || page->media.isEmpty())
        return;
    PageMedia *media = page->media.first();
    media->geometry = widget->geometry();
    media->reserved = 0;
}

bool AppearScheme::setModelCamera(RenderPage *page, float x, float y, float z)
{
    if (!page || page->media.isEmpty())
        return false;
    page->media.first()->cameraPosition = QVector3D(x, y, z);
    return true;
}

bool AppearScheme::setModelRotationAxis(RenderPage *page, int axis)
{
    if (!page || page->media.isEmpty())
        return false;
    page->media.first()->rotationAxis = axis;
    return true;
}

void AppearScheme::removeMedia(RenderPage *page)
{
    if (!page)
        return;
    ensureFolder();
    for (const PageMedia *media : qAsConst(page->media))
        markObsolete(media->file);
    page->deleteMedia();
    ++page->revision;
}

// ---------------------------------------------------------------- control button

void AppearScheme::saveControlButton(RenderPage *page, const QAbstractButton *button)
{
    if (!page || !button)
        return;
    ControlButtonInfo &info = page->button;
    if (info.id == 0)
        info.id = nextComponentId();
    info.visible = true;
    info.geometry = button->geometry();
    info.textColor = button->palette().color(QPalette::ButtonText);
    info.font = button->font();
    info.text = button->text();
}

void AppearScheme::setControlButton(RenderPage *page, const QAbstractButton *button, int style,
                                    const QString &image, const QString &hoverImage)
{
    if (!page || !button)
        return;
    saveControlButton(page, button);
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
    out.setVersion(StreamVersion);
    out << QStringLiteral("1.0") << QStringLiteral("serialize");
    out << m_canvas->size << m_canvas->ratio << m_canvas->backgroundColor
        << m_canvas->backgroundImage << m_canvas->backgroundImageHash;
    out << qint32(m_pages.size());
    for (const RenderPage *page : m_pages) {
        out << qint32(page->kind) << page->id << page->name << page->backgroundColor
            << page->useCanvasBackground << page->backgroundImage << page->backgroundImageHash;
        out << qint32(page->texts.size());
        for (const PageText *text : page->texts)
            writePageText(out, *text);
        out << qint32(page->media.size());
        for (const PageMedia *media : page->media)
            writePageMedia(out, *media);
        out << page->hasDubbing << page->dubbingFile << page->dubbingHash;
        writeButton(out, page->button);
        out << qint32(page->revision);
    }
    return bytes;
}

bool AppearScheme::deserialize(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    QDataStream in(bytes);
    in.setVersion(StreamVersion);

    // Decodes a picture stored by name; names that could reach outside the
    // project folder are not read at all.
    const auto decode = [this](const QString &name) -> QPixmap * {
        const QString path = assetPath(name);
        if (path.isEmpty())
            return nullptr;
        QPixmap pixmap;
        if (!loadPixmapFile(pixmap, path))
            return nullptr;
        return new QPixmap(pixmap);
    };
    // Counts are not trusted: a damaged stream can claim billions of records
    // in a few bytes. Once the stream has failed, no further record is made;
    // the record in progress keeps the defaults Qt gives past the end.
    const auto streamOk = [&in]() { return in.status() == QDataStream::Ok; };

    QString format, kind;
    in >> format >> kind;

    in >> m_canvas->size >> m_canvas->ratio;
    readColor(in, m_canvas->backgroundColor);
    in >> m_canvas->backgroundImage >> m_canvas->backgroundImageHash;
    delete m_canvas->backgroundPixmap;
    m_canvas->backgroundPixmap =
        m_canvas->backgroundImage.isEmpty() ? nullptr : decode(m_canvas->backgroundImage);

    const qint32 pageCount = readInt(in);
    for (qint32 p = 0; p < pageCount && streamOk(); ++p) {
        std::unique_ptr<RenderPage> page(new RenderPage);
        page->kind = readInt(in);
        in >> page->id >> page->name;
        readColor(in, page->backgroundColor);
        in >> page->useCanvasBackground >> page->backgroundImage >> page->backgroundImageHash;
        if (!page->useCanvasBackground)
            page->backgroundPixmap = decode(page->backgroundImage);

        const qint32 textCount = readInt(in);
        for (qint32 t = 0; t < textCount && streamOk(); ++t) {
            auto *text = new PageText;
            readInt(in);
            in >> text->geometry;
            text->reserved = readInt(in);
            readColor(in, text->color);
            in >> text->font >> text->text;
            text->id = nextComponentId();
            page->texts.append(text);
        }

        const qint32 mediaCount = readInt(in);
        for (qint32 m = 0; m < mediaCount && streamOk(); ++m) {
            auto *media = new PageMedia;
            readInt(in);
            in >> media->geometry;
            media->reserved = readInt(in);
            media->kind = readInt(in);
            in >> media->file >> media->hash;
            media->rotationAxis = readInt(in);
            in >> media->cameraPosition;
            media->id = nextComponentId();
            if (media->kind == MediaKind::Picture && !media->file.isEmpty())
                media->pixmap = decode(media->file);
            page->media.append(media);
        }

        in >> page->hasDubbing >> page->dubbingFile >> page->dubbingHash;

        ControlButtonInfo &button = page->button;
        readInt(in);
        in >> button.geometry;
        button.reserved = readInt(in);
        readColor(in, button.textColor);
        in >> button.font >> button.text >> button.image >> button.hoverImage;
        button.style = readInt(in);
        in >> button.visible;
        button.id = nextComponentId();

        readInt(in); // the stored revision means nothing in this run
        m_pages.append(page.release());
    }
    return true;
}

bool AppearScheme::writeProjectFile() const
{
    if (!isLocated())
        return false;
    // Written beside and renamed over the old file, so a failed or interrupted
    // write never leaves a half-written project.
    QSaveFile file(projectFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool AppearScheme::readProjectFile()
{
    if (!isLocated())
        return false;
    QFile file(projectFilePath());
    if (!file.open(QIODevice::ReadOnly))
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
    if (!m_projectDir.isEmpty() && !QFileInfo::exists(m_projectDir))
        QDir().mkpath(m_projectDir);
}

QString AppearScheme::folderPath(const QString &name) const
{
    return m_projectDir + QLatin1Char('/') + name;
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
    if (!isPlainFileName(name) || m_projectDir.isEmpty())
        return QString();
    const QString path = folderPath(name);
    const QFileInfo info(path);
    if (info.isSymLink()) {
        // A link planted in a project folder must not lead the document to
        // read or copy a file elsewhere.
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty() &&
            QFileInfo(target).absolutePath() != QDir(m_projectDir).canonicalPath())
            return QString();
    }
    return path;
}

QString AppearScheme::uniqueAssetName(const QString &sourcePath) const
{
    return freshId() + QLatin1Char('.') + QFileInfo(sourcePath).suffix().toLower();
}

bool AppearScheme::importAsset(const QString &sourcePath, bool decodePicture, QString *newName,
                               QPixmap **newPixmap)
{
    std::unique_ptr<QPixmap> pixmap;
    if (decodePicture) {
        pixmap.reset(new QPixmap);
        if (!loadPixmapFile(*pixmap, sourcePath))
            return false;
    }
    ensureFolder();
    const QString name = uniqueAssetName(sourcePath);
    const QString destination = folderPath(name);
    if (!copyFileReplacing(sourcePath, destination))
        return false;
    m_addedFiles.append(destination);
    *newName = name;
    if (newPixmap)
        *newPixmap = pixmap.release();
    return true;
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
    return isPlainFileName(info.fileName()) && !m_projectDir.isEmpty() &&
           QDir::cleanPath(info.absolutePath()) ==
               QDir::cleanPath(QFileInfo(m_projectDir).absoluteFilePath());
}

QStringList AppearScheme::referencedNames() const
{
    QStringList names;
    const auto add = [&names](const QString &name) {
        if (!name.isEmpty())
            names.append(name);
    };
    add(m_canvas->backgroundImage);
    for (const RenderPage *page : m_pages) {
        if (!page->useCanvasBackground)
            add(page->backgroundImage);
        if (page->hasDubbing)
            add(page->dubbingFile);
        for (const PageMedia *media : page->media)
            add(media->file);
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
    if (!keep && !isLocated() && m_temporaryFolder)
        removeDirectory(m_projectDir);
}

bool AppearScheme::save()
{
    if (!isLocated())
        return false;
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

    if (m_projectDir.trimmed().isEmpty()) {
        setLocation(projectFile);
        if (!writeProjectFile()) {
            m_hasLocation = false;
            m_projectDir.clear();
            m_projectName.clear();
            return false;
        }
        commitFiles(true);
        return true;
    }

    // Same folder, however spelled (letter case on a case-insensitive disk, a
    // link): save in place. Copying a folder onto itself would delete it.
    if (m_projectDir == destination || isSameFile(m_projectDir, destination)) {
        const bool wasLocated = m_hasLocation;
        const QString oldName = m_projectName;
        m_hasLocation = true;
        m_temporaryFolder = false;
        if (m_projectName.isEmpty())
            m_projectName = baseName;
        if (!writeProjectFile()) {
            m_hasLocation = wasLocated;
            m_projectName = oldName;
            return false;
        }
        commitFiles(true);
        return true;
    }

    const QString oldDir = m_projectDir;
    const QString oldName = m_projectName;
    const bool oldLocated = m_hasLocation;
    const bool oldTemporary = m_temporaryFolder;
    if (!copyDirectory(oldDir, destination, true))
        return false;
    setLocation(projectFile);
    if (!writeProjectFile()) {
        m_projectDir = oldDir;
        m_projectName = oldName;
        m_hasLocation = oldLocated;
        m_temporaryFolder = oldTemporary;
        return false;
    }

    // The new folder drops the copies the new project file no longer names.
    const QStringList referenced = referencedNames();
    for (const QString &path : qAsConst(m_obsoleteFiles)) {
        const QString name = QFileInfo(path).fileName();
        if (isPlainFileName(name) && !referenced.contains(name))
            QFile::remove(folderPath(name));
    }
    if (oldTemporary && !oldLocated) {
        removeDirectory(oldDir);
    } else if (oldLocated) {
        // The old project file stays as it was, so its folder keeps what it
        // names: the replaced copies stay, the copies made since its last
        // save (which it never named) go.
        const QString oldRoot = QDir::cleanPath(QFileInfo(oldDir).absoluteFilePath());
        for (const QString &path : qAsConst(m_addedFiles)) {
            const QFileInfo added(path);
            if (isPlainFileName(added.fileName()) &&
                QDir::cleanPath(added.absolutePath()) == oldRoot)
                QFile::remove(path);
        }
    }
    m_obsoleteFiles.clear();
    m_addedFiles.clear();
    return true;
}

// ---------------------------------------------------------------- diagnostics

void AppearScheme::dump() const
{
    qDebug() << "Print AppearScheme info...";
    qDebug() << "canvas:" << m_canvas->size << m_canvas->ratio << m_canvas->backgroundColor
             << m_canvas->backgroundImage << m_canvas->backgroundImageHash
             << static_cast<const void *>(m_canvas->backgroundPixmap);
    qDebug() << "renderPages:" << m_pages.size();
    for (int i = 0; i < m_pages.size(); ++i) {
        const RenderPage *page = m_pages.at(i);
        qDebug() << "renderPage..............................:" << i << page->kind << page->id
                 << page->name << page->backgroundColor;
        qDebug() << "background:" << (page->useCanvasBackground ? "true" : "false");
        qDebug() << "background:" << page->backgroundImage;
        qDebug() << "background:" << page->backgroundImageHash;
        qDebug() << "background:" << static_cast<const void *>(page->backgroundPixmap);
        qDebug() << "Total texts:..." << page->texts.size();
        for (int t = 0; t < page->texts.size(); ++t) {
            const PageText *text = page->texts.at(t);
            qDebug() << "Text:..." << t << text->id << text->geometry << text->reserved
                     << text->color << text->font << text->text;
        }
        qDebug() << "Dubbing:..." << page->hasDubbing << page->dubbingFile << page->dubbingHash;
        const ControlButtonInfo &b = page->button;
        qDebug() << "ControlButton:..." << b.id << b.geometry << b.reserved << b.textColor << b.font
                 << b.text << b.image << b.hoverImage << b.style << b.visible << page->revision;
    }
}
