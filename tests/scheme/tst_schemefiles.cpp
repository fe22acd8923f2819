// Asset import into the project folder, pending file changes, saving, and the
// file helpers, all on real temporary folders.
#include "schemefixtures.h"

#include "scheme/appearscheme.h"
#include "scheme/fileutils.h"

#include <QCryptographicHash>
#include <QPixmap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/filesizelimit.h"

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// True when name is 32 lowercase hex digits, a dot, then exactly the suffix. The suffix is
// escaped, so its characters match literally. An empty suffix matches only names ending in that
// dot, e.g. 32 hex digits followed by ".", which is how a copy without a suffix is named.
bool isAssetName(const QString &name, const QString &suffix)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f]{32}\\.") +
                              QRegularExpression::escape(suffix) + QLatin1Char('$'))
        .match(name)
        .hasMatch();
}

// The same reference hash as in the import tests: lowercase hex MD5 of in-memory bytes.
QString md5Of(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

} // namespace

class TestSchemeFiles : public QObject
{
    Q_OBJECT

private slots:
    // Fresh source and project folders before every test function and every data row; resetting
    // the pointers deletes the previous ones.
    void init();

    // import
    void importPicture();
    void importSuffix_data();
    void importSuffix();
    void suffixWithSeparators_data();
    void suffixWithSeparators();
    void samePictureTwice();
    void pageBackgroundReplacesOnlyItsOwnPicture();
    void failedImportsChangeNothing_data();
    void failedImportsChangeNothing();
    void failedCopyChangesNothing();
    void replacePictureMediumKeepsId();
    void videoAndRemoveMedia();

    // pending changes
    void replaceDubbingThenSave();
    void replaceDubbingThenDiscard();
    void discardNeverSavedProject();
    void discardKeepsFolderHandedIn();
    void saveWithoutLocation();
    void failedSaveKeepsReplacedFiles();
    void writeCutShortKeepsProjectFile();
    void saveMakesTheFolder();
    void sharedCopyIsNotDeleted();
    void removedPageFilesGoWithTheSave();

    // save as
    void saveAsFromTemporaryFolder();
    void saveAsFromLocatedProject();
    void saveAsSameFolderOtherCase();
    void saveAsSameFolderThroughLink();
    void saveAsIntoOwnFolder();
    void saveAsRejectsEmptyBaseName();
    void openWithTwoDots();
    void reopenedProjectDecodesPictures();

    // hostile names
    void hostileNamesAreNotRead_data();
    void hostileNamesAreNotRead();
    void hostileNamesAreNotDeleted_data();
    void hostileNamesAreNotDeleted();
    void linkOutOfFolderIsNotRead();

    // files that are not regular files
    void sourcesThatAreNotFilesAreRefused();
    void unusablePicturesInFolderLoadAsMissing_data();
    void unusablePicturesInFolderLoadAsMissing();
    void projectFileThatIsNotAFile();

    // helpers
    void resolvePath_data();
    void resolvePath();
    void fileMd5Chunks_data();
    void fileMd5Chunks();
    void fileMd5Unreadable();
    void fileMd5LargeFileBoundedMemory();
    void copyFileReplacing();
    void copyDirectoryRecursive();
    void copyDirectoryKeepsExisting();
    void copyDirectorySkipsFolderLinks();
    void removeDirectoryRecursive();
    void removeDirectoryDoesNotFollowLinks();
    void loadPixmapFileFallsBackToContent();
    void plainFileNames_data();
    void plainFileNames();

private:
    QString source(const QString &name) const { return m_sources->filePath(name); }
    // Returns an empty path when the picture cannot be written.
    QString makePicture(const QString &name, const QColor &color)
    {
        const QString path = source(name);
        return writePicture(path, color) ? path : QString();
    }
    // Returns an empty path when the bytes cannot be written.
    QString makeFile(const QString &name, const QByteArray &content)
    {
        const QString path = source(name);
        return writeBytes(path, content) ? path : QString();
    }

    // Sources live apart from the projects, so listings of a project folder show only what the
    // document made.
    std::unique_ptr<QTemporaryDir> m_sources;
    std::unique_ptr<QTemporaryDir> m_projects;
};

void TestSchemeFiles::init()
{
    m_sources.reset(new QTemporaryDir);
    m_projects.reset(new QTemporaryDir);
    QVERIFY(m_sources->isValid());
    QVERIFY(m_projects->isValid());
}

void TestSchemeFiles::importPicture()
{
    const QString picture = makePicture(QStringLiteral("red.png"), Qt::red);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    // The constructor does not make the asset folder; the first import does.
    QVERIFY(!QFileInfo::exists(doc.projectDir()));

    QVERIFY(doc.setCanvasBackgroundImage(picture));
    const SchemeCanvas *canvas = doc.canvas();
    // The copy is named by 32 hex digits plus the source's suffix, and its recorded hash is the
    // source's MD5.
    QVERIFY(isAssetName(canvas->backgroundImage, QStringLiteral("png")));
    QCOMPARE(canvas->backgroundImageHash, md5Of(readBytes(picture)));
    QVERIFY(!canvas->backgroundPixmap.isNull());
    // The revision counts changes to the canvas, and one import brings it to 1.
    QCOMPARE(canvas->revision, 1);
    const QString copy = doc.folderPath(canvas->backgroundImage);
    QCOMPARE(readBytes(copy), readBytes(picture));
    // addedFiles holds the copy's full path, the form folderPath returns, and obsoleteFiles stays
    // empty because nothing was replaced.
    QCOMPARE(doc.addedFiles(), QStringList{copy});
    QVERIFY(doc.obsoleteFiles().isEmpty());
    QCOMPARE(filesIn(doc.projectDir()), QStringList{canvas->backgroundImage});
}

// The stored suffix is lower-cased and taken after the last dot only; a name without a dot gives
// an empty suffix.
void TestSchemeFiles::importSuffix_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("upper case") << "PHOTO.PNG"
                                << "png";
    QTest::newRow("mixed case") << "Photo.JpG"
                                << "jpg";
    QTest::newRow("two dots") << "my.holiday.Png"
                              << "png";
    QTest::newRow("no suffix") << "picture"
                               << "";
}

void TestSchemeFiles::importSuffix()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, suffix);
    // Written as PNG whatever the name says.
    QVERIFY(writePicture(source(sourceName), Qt::green, "PNG"));

    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QRect area;
    // The content is PNG in every row, so the stored suffix depends on the name alone, and even
    // the name without a suffix stays decodable.
    QVERIFY(doc.setPicture(page, area, source(sourceName)));
    const QString stored = page->media.first().file;
    QVERIFY2(isAssetName(stored, suffix), qPrintable(stored));
    QVERIFY(QFileInfo::exists(doc.folderPath(stored)));
}

void TestSchemeFiles::suffixWithSeparators_data()
{
    QTest::addColumn<QString>("sourceName");
    // Legal names here, but ':' and '\\' separate paths in projects made on Windows.
    QTest::newRow("colon") << "pic.png:1";
    QTest::newRow("backslash") << "pic.png\\2";
    // The whole suffix here is ":".
    QTest::newRow("colon only") << "pic.:";
}

void TestSchemeFiles::suffixWithSeparators()
{
    QFETCH(QString, sourceName);
    QVERIFY(writePicture(source(sourceName), Qt::blue));
    const QString replacement = makePicture(QStringLiteral("other.png"), Qt::green);
    const QString file = m_projects->filePath(QStringLiteral("show.lmra"));
    {
        AppearScheme doc(file);
        RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
        // Each row's name has a last dot-part containing ':' or '\\'.
        QVERIFY(doc.setPicture(page, QRect(0, 0, 8, 6), source(sourceName)));
        // The copy is named as a source without suffix would be: a name the
        // document itself reads back.
        const QString stored = page->media.first().file;
        QVERIFY2(isAssetName(stored, QString()), qPrintable(stored));
        // assetPath resolves the stored name inside the folder. An empty result would mean the
        // document refuses its own name, as it does for names leading out of the folder.
        QVERIFY(!doc.assetPath(stored).isEmpty());
        // The scope ends this document before the project is read again.
        QVERIFY(doc.save());
    }

    AppearScheme reopened(file);
    QVERIFY(reopened.readProjectFile());
    RenderPage *page = reopened.page(0);
    const QString stored = page->media.first().file;
    // The reopened project decodes the copy: pixel (0,0) is the blue written into the source.
    QCOMPARE(page->media.first().pixmap.toImage().pixelColor(0, 0), QColor(Qt::blue));

    // Replaced and saved, the copy goes like any other.
    QVERIFY(reopened.setPicture(page, QRect(0, 0, 8, 6), replacement));
    // The replaced copy is queued by full path, and the save deletes it, leaving only the
    // replacement's copy in the folder.
    QCOMPARE(reopened.obsoleteFiles(), QStringList{reopened.folderPath(stored)});
    QVERIFY(reopened.save());
    QCOMPARE(filesIn(reopened.projectDir()), QStringList{page->media.first().file});
}

void TestSchemeFiles::samePictureTwice()
{
    const QString picture = makePicture(QStringLiteral("blue.png"), Qt::blue);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *first = doc.createPage(RenderPageKind::ImageText, QStringLiteral("1"));
    RenderPage *second = doc.createPage(RenderPageKind::ImageText, QStringLiteral("2"));

    QVERIFY(doc.setPageBackgroundImage(first, picture));
    const QString name = first->backgroundImage;
    QVERIFY(!first->useCanvasBackground);
    QCOMPARE(first->revision, 1);

    // Again into the same record: nothing happens.
    QVERIFY(doc.setPageBackgroundImage(first, picture));
    // Importing into the same record returns true but keeps the name and revision 1, with a single
    // copy both on disk and in addedFiles.
    QCOMPARE(first->backgroundImage, name);
    QCOMPARE(first->revision, 1);
    QCOMPARE(filesIn(doc.projectDir()).size(), 1);
    QCOMPARE(doc.addedFiles().size(), 1);

    // Into another page: a second copy under another name.
    QVERIFY(doc.setPageBackgroundImage(second, picture));
    // Copies belong to records, not to content: the second page gets its own file, though its hash
    // is the same.
    QVERIFY(second->backgroundImage != name);
    QCOMPARE(second->backgroundImageHash, first->backgroundImageHash);
    QCOMPARE(filesIn(doc.projectDir()).size(), 2);
    // Nothing was replaced, so nothing is obsolete.
    QVERIFY(doc.obsoleteFiles().isEmpty());
}

void TestSchemeFiles::pageBackgroundReplacesOnlyItsOwnPicture()
{
    const QString a = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString b = makePicture(QStringLiteral("b.png"), Qt::green);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QVERIFY(doc.setCanvasBackgroundImage(a));

    // The page used the canvas picture: the canvas's file is not the page's to drop.
    page->backgroundImage = doc.canvas()->backgroundImage;
    // useCanvasBackground is still true from createPage, so the name belongs to the canvas.
    // Replacing it must leave the canvas copy off the obsolete list.
    QVERIFY(doc.setPageBackgroundImage(page, b));
    QVERIFY(doc.obsoleteFiles().isEmpty());

    // Now the page has its own picture, and replacing it marks it.
    const QString own = doc.folderPath(page->backgroundImage);
    // Replacing the page's own copy queues that copy by full path.
    QVERIFY(doc.setPageBackgroundImage(page, a));
    QCOMPARE(doc.obsoleteFiles(), QStringList{own});
    QVERIFY(QFileInfo::exists(own)); // deleted only on save
    // The new picture is decoded into the page at once.
    QVERIFY(!page->backgroundPixmap.isNull());
}

void TestSchemeFiles::failedImportsChangeNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("sourceName");
    QTest::newRow("canvas missing") << "canvas"
                                    << "missing.png";
    QTest::newRow("canvas not a picture") << "canvas"
                                          << "text.png";
    QTest::newRow("page not a picture") << "page"
                                        << "text.png";
    QTest::newRow("picture not a picture") << "picture"
                                           << "text.png";
    // "folder" is a directory among the sources, named without a suffix.
    QTest::newRow("picture folder") << "picture"
                                    << "folder";
    QTest::newRow("dubbing missing") << "dubbing"
                                     << "missing.wav";
    QTest::newRow("video missing") << "video"
                                   << "missing.mp4";
}

void TestSchemeFiles::failedImportsChangeNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, sourceName);
    // Both odd sources are made for every row and only the named one is used. The missing.* names
    // are never created.
    makeFile(QStringLiteral("text.png"), "this is not a picture");
    QDir(m_sources->path()).mkdir(QStringLiteral("folder"));
    const QString path = source(sourceName);

    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QRect area;
    // Starts true, so an operation name that matches no branch fails the check below instead of
    // passing.
    bool result = true;
    if (operation == QLatin1String("canvas"))
        result = doc.setCanvasBackgroundImage(path);
    else if (operation == QLatin1String("page"))
        result = doc.setPageBackgroundImage(page, path);
    else if (operation == QLatin1String("picture"))
        result = doc.setPicture(page, area, path);
    else if (operation == QLatin1String("dubbing"))
        result = doc.setDubbing(page, path);
    else if (operation == QLatin1String("video"))
        result = doc.setVideo(page, area, path);
    QVERIFY(!result);
    // All state is checked whatever operation ran. A failed import of one kind must leave every
    // other kind alone too, and the asset folder must list nothing.
    QVERIFY(doc.canvas()->backgroundImage.isEmpty());
    QVERIFY(doc.canvas()->backgroundPixmap.isNull());
    QVERIFY(page->useCanvasBackground);
    QVERIFY(page->media.isEmpty());
    QVERIFY(!page->hasDubbing);
    QCOMPARE(page->revision, 0);
    QVERIFY(doc.addedFiles().isEmpty());
    QVERIFY(filesIn(doc.projectDir()).isEmpty());
}

void TestSchemeFiles::failedCopyChangesNothing()
{
    const QString a = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString b = makePicture(QStringLiteral("b.png"), Qt::blue);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QRect area;
    QVERIFY(doc.setPicture(page, area, a));
    const QString before = page->media.first().file;
    // An equal cacheKey after the failed call shows the old pixmap was kept as it was, not
    // reloaded.
    const qint64 pixmap = page->media.first().pixmap.cacheKey();

    // The project folder is replaced by a plain file: nothing can be copied into it.
    QVERIFY(removeDirectory(doc.projectDir()));
    // A regular file now takes the folder's path, so no copy can be created in it.
    QVERIFY(writeBytes(doc.projectDir(), "in the way"));
    QVERIFY(!doc.setPicture(page, area, b));
    QCOMPARE(page->media.first().file, before);
    QCOMPARE(page->media.first().pixmap.cacheKey(), pixmap);
    // The earlier copy stays in addedFiles though its file went with the folder; the failed call
    // adds nothing.
    QCOMPARE(doc.addedFiles().size(), 1);
    QVERIFY(doc.obsoleteFiles().isEmpty());
    // The dubbing import fails the same way and sets no dubbing.
    QVERIFY(!doc.setDubbing(page, a));
    QVERIFY(!page->hasDubbing);
}

void TestSchemeFiles::replacePictureMediumKeepsId()
{
    const QString a = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString b = makePicture(QStringLiteral("b.jpg"), Qt::blue);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QRect area(1, 2, 30, 40);
    QVERIFY(doc.setPicture(page, area, a));
    const PageMedia first = page->media.first();
    // A page's first medium gets id 1, kind Picture, the given rectangle, and zero rotation axis
    // and camera position.
    QCOMPARE(first.id, 1);
    QCOMPARE(first.kind, MediaKind::Picture);
    QCOMPARE(first.geometry, QRect(1, 2, 30, 40));
    QCOMPARE(first.rotationAxis, 0);
    QCOMPARE(first.cameraPosition, QVector3D());
    QCOMPARE(page->revision, 1);
    const QString old = doc.folderPath(first.file);

    area = QRect(5, 5, 50, 50);
    // The replacement reuses the single medium: same id, new geometry, a copy with the new
    // source's suffix, a fresh pixmap decoded from it, revision 2, and the old copy queued as
    // obsolete.
    QVERIFY(doc.setPicture(page, area, b));
    QCOMPARE(page->media.size(), 1);
    const PageMedia &media = page->media.first();
    QCOMPARE(media.id, 1);
    QCOMPARE(media.geometry, QRect(5, 5, 50, 50));
    QVERIFY(isAssetName(media.file, QStringLiteral("jpg")));
    QVERIFY(!media.pixmap.isNull());
    QVERIFY(media.pixmap.cacheKey() != first.pixmap.cacheKey());
    QCOMPARE(media.pixmap.toImage().pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(page->revision, 2);
    QCOMPARE(doc.obsoleteFiles(), QStringList{old});
}

void TestSchemeFiles::videoAndRemoveMedia()
{
    // Seventy thousand 'v' bytes are no real video, yet setVideo accepts them; the copy's hash is
    // still checked against the same bytes.
    const QString video = makeFile(QStringLiteral("clip.MP4"), QByteArray(70000, 'v'));
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::Video, QStringLiteral("p"));
    const QRect area(0, 0, 320, 240);
    QVERIFY(doc.setVideo(page, area, video));
    const PageMedia media = page->media.first();
    QCOMPARE(media.kind, MediaKind::Video);
    // Videos get no pixmap.
    QVERIFY(media.pixmap.isNull());
    // "clip.MP4" is stored with its suffix in lower case.
    QVERIFY(isAssetName(media.file, QStringLiteral("mp4")));
    QCOMPARE(media.hash, md5Of(QByteArray(70000, 'v')));
    const QString copy = doc.folderPath(media.file);

    // removeMedia queues the copy, and only the save below deletes it.
    doc.removeMedia(page);
    QVERIFY(page->media.isEmpty());
    QCOMPARE(doc.obsoleteFiles(), QStringList{copy});
    QVERIFY(doc.save());
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(filesIn(doc.projectDir()).isEmpty());
}

void TestSchemeFiles::replaceDubbingThenSave()
{
    const QString one = makeFile(QStringLiteral("one.wav"), "first voice");
    const QString two = makeFile(QStringLiteral("two.wav"), "second voice");
    const QString three = makeFile(QStringLiteral("three.WAV"), "third voice");
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QVERIFY(doc.setDubbing(page, one));
    QVERIFY(doc.save());
    // A save clears addedFiles, so the saved copy is no longer a pending addition.
    QVERIFY(doc.addedFiles().isEmpty());

    // Two replacements before the next save leave three copies: the saved one and the added copies
    // of two and three.
    QVERIFY(doc.setDubbing(page, two));
    QVERIFY(doc.setDubbing(page, three));
    QVERIFY(page->hasDubbing);
    QCOMPARE(filesIn(doc.projectDir()).size(), 3);
    // The save deletes both the replaced saved copy and the intermediate added copy, keeping only
    // the last.
    QVERIFY(doc.save());
    QCOMPARE(filesIn(doc.projectDir()), QStringList{page->dubbingFile});
    QCOMPARE(readBytes(doc.folderPath(page->dubbingFile)), QByteArray("third voice"));
    QVERIFY(doc.obsoleteFiles().isEmpty());
    QVERIFY(doc.addedFiles().isEmpty());

    // The saved project names exactly that file.
    AppearScheme reopened(doc.projectFilePath());
    QVERIFY(reopened.readProjectFile());
    QCOMPARE(reopened.page(0)->dubbingFile, page->dubbingFile);
}

void TestSchemeFiles::replaceDubbingThenDiscard()
{
    const QString one = makeFile(QStringLiteral("one.wav"), "first voice");
    const QString two = makeFile(QStringLiteral("two.wav"), "second voice");
    const QString three = makeFile(QStringLiteral("three.wav"), "third voice");
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QVERIFY(doc.setDubbing(page, one));
    QVERIFY(doc.save());
    const QString saved = page->dubbingFile;
    // The same file again changes nothing.
    QVERIFY(doc.setDubbing(page, one));
    // The same file again keeps the saved name and adds nothing.
    QCOMPARE(page->dubbingFile, saved);
    QVERIFY(doc.addedFiles().isEmpty());

    QVERIFY(doc.setDubbing(page, two));
    QVERIFY(doc.setDubbing(page, three));
    // commitFiles(false) discards pending changes. The added copies of two and three are deleted,
    // while the saved copy and the project file stay.
    doc.commitFiles(false);
    QCOMPARE(filesIn(doc.projectDir()), QStringList{saved});
    QVERIFY(QFileInfo::exists(doc.projectFilePath()));

    // A stale hash left on a page without dubbing does not stop a new dubbing.
    RenderPage *other = doc.createPage(RenderPageKind::ImageText, QStringLiteral("q"));
    // The hash equals the source's. With hasDubbing false it must count for nothing, so the import
    // still makes a copy.
    other->dubbingHash = fileMd5(one);
    QVERIFY(doc.setDubbing(other, one));
    QVERIFY(other->hasDubbing);
    QVERIFY(QFileInfo::exists(doc.folderPath(other->dubbingFile)));
    // The discard deletes this added copy too.
    doc.commitFiles(false);

    // removeDubbing then discard keeps the saved copy too.
    AppearScheme again(doc.projectFilePath());
    // A second document reads the saved project, so its pending lists start empty.
    QVERIFY(again.readProjectFile());
    again.removeDubbing(again.page(0));
    // removeDubbing queues the saved copy, and the discard below drops that queue without deleting
    // it.
    QCOMPARE(again.obsoleteFiles(), QStringList{again.folderPath(saved)});
    again.commitFiles(false);
    QCOMPARE(filesIn(doc.projectDir()), QStringList{saved});
}

void TestSchemeFiles::discardNeverSavedProject()
{
    const QString picture = makePicture(QStringLiteral("p.png"), Qt::red);
    // A default-constructed document has no location; its asset folder is made under
    // schemeTempRoot() at the first import.
    AppearScheme doc;
    QVERIFY(doc.setCanvasBackgroundImage(picture));
    QVERIFY(QFileInfo(doc.projectDir()).isDir());
    QVERIFY(doc.projectDir().startsWith(schemeTempRoot()));
    // Discarding a never-saved project removes its whole temporary folder, while the source stays.
    doc.commitFiles(false);
    QVERIFY(!QFileInfo::exists(doc.projectDir()));
    QVERIFY(QFileInfo::exists(picture));
}

void TestSchemeFiles::discardKeepsFolderHandedIn()
{
    // The player's route: a document on a folder it was given. Discarding its
    // imports must never take the folder itself.
    const QString folder = m_projects->filePath(QStringLiteral("given"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeBytes(folder + QStringLiteral("/user.txt"), "keep me"));
    // With a folder and a name, the constructor takes that folder as the asset folder itself.
    AppearScheme doc(folder, QStringLiteral("given"));
    const QString picture = makePicture(QStringLiteral("p.png"), Qt::red);
    QVERIFY(doc.setCanvasBackgroundImage(picture));
    // The discard removes only the added copy, never the folder handed in or the other file in it.
    doc.commitFiles(false);
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("user.txt")});
}

void TestSchemeFiles::saveWithoutLocation()
{
    AppearScheme doc;
    // save returns false both for a document without a location and for one built on a folder and
    // a name.
    QVERIFY(!doc.save());
    AppearScheme given(m_projects->path(), QStringLiteral("x"));
    QVERIFY(!given.save());
}

void TestSchemeFiles::failedSaveKeepsReplacedFiles()
{
    const QString a = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString b = makePicture(QStringLiteral("b.png"), Qt::blue);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    QVERIFY(doc.setCanvasBackgroundImage(a));
    QVERIFY(doc.save());
    const QString saved = doc.folderPath(doc.canvas()->backgroundImage);
    const QByteArray savedProject = readBytes(doc.projectFilePath());

    // b replaces the saved copy of a, queueing it as obsolete.
    QVERIFY(doc.setCanvasBackgroundImage(b));
    // The project file cannot be written (its place is taken by a folder).
    QVERIFY(QFile::remove(doc.projectFilePath()));
    // A directory now stands where the project file goes, so writing it fails.
    QVERIFY(QDir().mkdir(doc.projectFilePath()));
    QVERIFY(!doc.save());
    // The replaced copy is still there, and still pending.
    QVERIFY(QFileInfo::exists(saved));
    QCOMPARE(doc.obsoleteFiles(), QStringList{saved});

    // With the directory gone, the retry succeeds, deletes the queued copy and writes a project
    // that names b's copy.
    QVERIFY(QDir().rmdir(doc.projectFilePath()));
    QVERIFY(doc.save());
    QVERIFY(!QFileInfo::exists(saved));
    QVERIFY(readBytes(doc.projectFilePath()) != savedProject);
}

void TestSchemeFiles::writeCutShortKeepsProjectFile()
{
    // A write that stops part way (a full disk; here a file-size limit, which binds root too)
    // must fail the save and leave the project file that was there.
    const QString picture = makePicture(QStringLiteral("a.png"), Qt::red);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    QVERIFY(doc.setCanvasBackgroundImage(picture));
    QVERIFY(doc.save());
    const QByteArray savedProject = readBytes(doc.projectFilePath());
    // The extra page gives the save something new to write.
    doc.createPage(RenderPageKind::ImageText, QStringLiteral("more"));

    bool saved = true;
    {
        // The limit of 16 holds only inside this block, so the checks below run without it.
        const FileSizeLimit limit(16);
        // isActive is checked so the test cannot pass merely because no limit took effect.
        QVERIFY(limit.isActive());
        saved = doc.save();
    }

    QVERIFY(!saved);
    // The old project bytes are intact, so the cut-short write never landed on the project file.
    QCOMPARE(readBytes(doc.projectFilePath()), savedProject);
    // No temporary file is left beside it.
    QCOMPARE(filesIn(m_projects->path()), QStringList{QStringLiteral("show.lmra")});
}

void TestSchemeFiles::saveMakesTheFolder()
{
    // Nothing imported yet: the project is still its file and its folder.
    AppearScheme doc(m_projects->filePath(QStringLiteral("bare.lmra")));
    doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    // The save creates the asset folder "bare" beside bare.lmra even with nothing imported; the
    // folder is named after the file without .lmra.
    QVERIFY(doc.save());
    QVERIFY(QFileInfo(m_projects->filePath(QStringLiteral("bare"))).isDir());
    QVERIFY(QFileInfo(doc.projectFilePath()).isFile());
}

void TestSchemeFiles::sharedCopyIsNotDeleted()
{
    // Two records naming one copy (a project written by hand or by an older
    // version): dropping one of them must not delete the other's file.
    const QString a = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString b = makePicture(QStringLiteral("b.png"), Qt::blue);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QVERIFY(doc.setCanvasBackgroundImage(a));
    QVERIFY(doc.save());
    // Hand-made sharing: the page stops using the canvas background but names the canvas's copy as
    // its own.
    page->useCanvasBackground = false;
    page->backgroundImage = doc.canvas()->backgroundImage;

    // Replacing the page's background and saving must keep that file, since the canvas still names
    // it.
    QVERIFY(doc.setPageBackgroundImage(page, b));
    QVERIFY(doc.save());
    QVERIFY(QFileInfo::exists(doc.folderPath(doc.canvas()->backgroundImage)));
}

void TestSchemeFiles::removedPageFilesGoWithTheSave()
{
    const QString picture = makePicture(QStringLiteral("p.png"), Qt::red);
    const QString voice = makeFile(QStringLiteral("v.mp3"), "voice");
    const QString back = makePicture(QStringLiteral("b.png"), Qt::blue);
    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *gone = doc.createPage(RenderPageKind::ImageText, QStringLiteral("gone"));
    RenderPage *kept = doc.createPage(RenderPageKind::ImageText, QStringLiteral("kept"));
    QVERIFY(doc.setPicture(gone, QRect(0, 0, 10, 10), picture));
    QVERIFY(doc.setDubbing(gone, voice));
    QVERIFY(doc.setPageBackgroundImage(gone, back));
    // The same source imported into the second page gets a separate copy; the paths are compared
    // further down.
    QVERIFY(doc.setPicture(kept, QRect(0, 0, 10, 10), picture));
    QVERIFY(doc.save());
    const QString pictureCopy = doc.folderPath(gone->media.first().file);
    const QString keptCopy = doc.folderPath(kept->media.first().file);
    const QString voiceCopy = doc.folderPath(gone->dubbingFile);
    const QString backCopy = doc.folderPath(gone->backgroundImage);

    // Deleting a page takes nothing from disk until the save: a discard keeps every file.
    QVERIFY(doc.removePage(gone->id));
    // removePage queues the page's picture, dubbing and background copies by full path.
    // obsoleteFiles may hold more, so each is checked with contains.
    for (const QString &path : {pictureCopy, voiceCopy, backCopy})
        QVERIFY2(doc.obsoleteFiles().contains(path), qPrintable(path));
    doc.commitFiles(false);
    for (const QString &path : {pictureCopy, keptCopy, voiceCopy, backCopy})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    // Once the project is saved without the page, its own copies are gone; the other
    // page's copy of the same picture stays.
    AppearScheme reopened(doc.projectFilePath());
    // Reading the saved project again brings back both pages with empty pending lists, because the
    // discard left the project file as saved.
    QVERIFY(reopened.readProjectFile());
    QCOMPARE(reopened.pageCount(), 2);
    QVERIFY(reopened.removePage(reopened.page(0)->id));
    // The save deletes the removed page's three copies. The other page's picture stays because it
    // is a copy of its own.
    QVERIFY(reopened.save());
    QVERIFY(pictureCopy != keptCopy);
    for (const QString &path : {pictureCopy, voiceCopy, backCopy})
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    QVERIFY(QFileInfo::exists(keptCopy));
    // After the removal the kept page is page 0 and still names its copy.
    QCOMPARE(reopened.page(0)->media.first().file, QFileInfo(keptCopy).fileName());
}

void TestSchemeFiles::saveAsFromTemporaryFolder()
{
    const QString picture = makePicture(QStringLiteral("p.png"), Qt::red);
    const QString voice = makeFile(QStringLiteral("v.mp3"), "voice");
    const QString other = makePicture(QStringLiteral("o.png"), Qt::blue);
    AppearScheme doc;
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QVERIFY(doc.setCanvasBackgroundImage(picture));
    QVERIFY(doc.setDubbing(page, voice));
    QVERIFY(doc.setCanvasBackgroundImage(other)); // the first copy is now obsolete
    // The temporary folder is remembered so the test can check that saveAs removes it.
    const QString temp = doc.projectDir();

    // A non-ASCII name checks that the project name and folder are derived from the file name as
    // text.
    const QString file = m_projects->filePath(QStringLiteral("新项目.lmra"));
    // saveAs turns the temporary project into a located one. The name comes from the file's base
    // name, and the folder of that name sits beside the file.
    QVERIFY(doc.saveAs(file));
    QVERIFY(doc.isLocated());
    QCOMPARE(doc.projectName(), QStringLiteral("新项目"));
    QCOMPARE(doc.projectDir(), m_projects->filePath(QStringLiteral("新项目")));
    QCOMPARE(doc.projectFilePath(), file);
    // The obsolete first canvas copy is not carried over: the new folder holds just the current
    // canvas copy and the dubbing.
    QVERIFY(!QFileInfo::exists(temp));
    QStringList expected{doc.canvas()->backgroundImage, page->dubbingFile};
    expected.sort();
    QCOMPARE(filesIn(doc.projectDir()), expected);
    // After saveAs nothing is pending.
    QVERIFY(doc.obsoleteFiles().isEmpty() && doc.addedFiles().isEmpty());

    AppearScheme reopened(file);
    QVERIFY(reopened.readProjectFile());
    QCOMPARE(reopened.canvas()->backgroundImage, doc.canvas()->backgroundImage);
    // The reopened project decodes its canvas from the new folder.
    QVERIFY(!reopened.canvas()->backgroundPixmap.isNull());
}

void TestSchemeFiles::saveAsFromLocatedProject()
{
    const QString a = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString b = makePicture(QStringLiteral("b.png"), Qt::blue);
    const QString c = makePicture(QStringLiteral("c.png"), Qt::green);
    const QString oldFile = m_projects->filePath(QStringLiteral("old.lmra"));
    AppearScheme doc(oldFile);
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QRect area;
    QVERIFY(doc.setCanvasBackgroundImage(a));
    QVERIFY(doc.save());
    const QString savedName = doc.canvas()->backgroundImage;
    const QByteArray oldProject = readBytes(oldFile);

    QVERIFY(doc.setCanvasBackgroundImage(b)); // replaces the saved copy
    QVERIFY(doc.setPicture(page, area, c)); // new since the last save
    const QString oldDir = doc.projectDir();

    const QString newFile = m_projects->filePath(QStringLiteral("sub/new.lmra"));
    QVERIFY(QDir().mkpath(m_projects->filePath(QStringLiteral("sub"))));
    QVERIFY(doc.saveAs(newFile));
    QCOMPARE(doc.projectFilePath(), newFile);
    QStringList expected{doc.canvas()->backgroundImage, page->media.first().file};
    expected.sort();
    // The new folder gets exactly the current assets, the copies of b and c, and not the replaced
    // copy of a.
    QCOMPARE(filesIn(doc.projectDir()), expected);

    // The old project is left as it was saved: its file unchanged and every
    // file it names still in its folder.
    QCOMPARE(readBytes(oldFile), oldProject);
    AppearScheme old(oldFile);
    QVERIFY(old.readProjectFile());
    QCOMPARE(old.canvas()->backgroundImage, savedName);
    QVERIFY(!old.canvas()->backgroundPixmap.isNull());
    // The old folder holds only the saved copy. The copies added after the save are gone from it,
    // and the copy they replaced was not deleted.
    QCOMPARE(filesIn(oldDir), QStringList{savedName});
}

void TestSchemeFiles::saveAsSameFolderOtherCase()
{
    const QString picture = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString lower = m_projects->filePath(QStringLiteral("demo.lmra"));
    AppearScheme doc(lower);
    QVERIFY(doc.setCanvasBackgroundImage(picture));
    QVERIFY(doc.save());
    const QString name = doc.canvas()->backgroundImage;

    // On this case-sensitive disk "Demo" is another folder: a new project
    // beside the old one, nothing lost on either side.
    const QString upper = m_projects->filePath(QStringLiteral("Demo.lmra"));
    QVERIFY(doc.saveAs(upper));
    QCOMPARE(doc.projectName(), QStringLiteral("Demo"));
    QCOMPARE(doc.projectFilePath(), upper);
    QVERIFY(QFileInfo::exists(upper));
    QVERIFY(QFileInfo::exists(lower));
    // Each folder holds the asset under the same name, so the copy keeps names.
    QCOMPARE(filesIn(m_projects->filePath(QStringLiteral("Demo"))), QStringList{name});
    QCOMPARE(filesIn(m_projects->filePath(QStringLiteral("demo"))), QStringList{name});
}

void TestSchemeFiles::saveAsSameFolderThroughLink()
{
    // Another spelling of the same folder (here a link; a case-insensitive
    // disk does the same with letter case): saved in place, no copy onto
    // itself that would delete the assets.
    const QString picture = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString real = m_projects->filePath(QStringLiteral("real"));
    QVERIFY(QDir().mkpath(real));
    AppearScheme doc(real + QStringLiteral("/demo.lmra"));
    QVERIFY(doc.setCanvasBackgroundImage(picture));
    QVERIFY(doc.save());
    const QString name = doc.canvas()->backgroundImage;
    // "alias" is a symbolic link to "real", so alias/demo is the same folder reached by another
    // path.
    QVERIFY(QFile::link(real, m_projects->filePath(QStringLiteral("alias"))));

    QVERIFY(doc.saveAs(m_projects->filePath(QStringLiteral("alias/demo.lmra"))));
    // projectDir keeps its spelling through "real", and the asset is still there with its content.
    // The folder is recognised as the same one, not by its spelling.
    QCOMPARE(doc.projectDir(), real + QStringLiteral("/demo"));
    QCOMPARE(filesIn(doc.projectDir()), QStringList{name});
    QCOMPARE(readBytes(doc.folderPath(name)), readBytes(picture));
}

void TestSchemeFiles::saveAsIntoOwnFolder()
{
    const QString picture = makePicture(QStringLiteral("a.png"), Qt::red);
    AppearScheme doc(m_projects->filePath(QStringLiteral("outer.lmra")));
    QVERIFY(doc.setCanvasBackgroundImage(picture));
    QVERIFY(doc.save());
    const QString name = doc.canvas()->backgroundImage;

    // The new folder lies inside the old one: it must not copy itself forever.
    const QString inner = doc.folderPath(QStringLiteral("inner.lmra"));
    // The target lies in outer's asset folder, so the new asset folder, outer/inner, sits inside
    // the old one. The checks require it to hold only the asset and no nested folders.
    QVERIFY(doc.saveAs(inner));
    QCOMPARE(filesIn(doc.projectDir()), QStringList{name});
    QVERIFY(QDir(doc.projectDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

void TestSchemeFiles::saveAsRejectsEmptyBaseName()
{
    AppearScheme doc(m_projects->filePath(QStringLiteral("a.lmra")));
    // ".lmra" has an empty base name. Both it and an empty path are refused, and the name stays
    // "a".
    QVERIFY(!doc.saveAs(m_projects->filePath(QStringLiteral(".lmra"))));
    QVERIFY(!doc.saveAs(QString()));
    QCOMPARE(doc.projectName(), QStringLiteral("a"));
}

void TestSchemeFiles::openWithTwoDots()
{
    AppearScheme writer(m_projects->filePath(QStringLiteral("demo.lmra")));
    writer.createPage(RenderPageKind::Video, QStringLiteral("v"));
    QVERIFY(writer.save());

    // "demo.v2.lmra" names the project "demo": its folder and file are read.
    AppearScheme reader(m_projects->filePath(QStringLiteral("demo.v2.lmra")));
    // projectFilePath is rebuilt from that name rather than kept as given.
    QCOMPARE(reader.projectFilePath(), m_projects->filePath(QStringLiteral("demo.lmra")));
    QVERIFY(reader.readProjectFile());
    QCOMPARE(reader.pageCount(), 1);
    QCOMPARE(reader.page(0)->name, QStringLiteral("v"));
}

void TestSchemeFiles::reopenedProjectDecodesPictures()
{
    const QString a = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString b = makePicture(QStringLiteral("b.png"), Qt::green);
    const QString c = makePicture(QStringLiteral("c.png"), Qt::blue);
    AppearScheme doc(m_projects->filePath(QStringLiteral("pics.lmra")));
    RenderPage *withOwn = doc.createPage(RenderPageKind::ImageText, QStringLiteral("own"));
    RenderPage *withCanvas = doc.createPage(RenderPageKind::ImageText, QStringLiteral("canvas"));
    QRect area;
    QVERIFY(doc.setCanvasBackgroundImage(a));
    QVERIFY(doc.setPageBackgroundImage(withOwn, b));
    // c goes into a medium on the page that keeps the canvas background.
    QVERIFY(doc.setPicture(withCanvas, area, c));
    QVERIFY(doc.save());

    AppearScheme reopened(doc.projectFilePath());
    QVERIFY(reopened.readProjectFile());
    QCOMPARE(reopened.canvas()->backgroundPixmap.toImage().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(reopened.page(0)->backgroundPixmap.toImage().pixelColor(0, 0), QColor(Qt::green));
    // That page has no background pixmap of its own; the canvas's is not copied into it.
    QVERIFY(reopened.page(1)->backgroundPixmap.isNull());
    QCOMPARE(reopened.page(1)->media.first().pixmap.toImage().pixelColor(0, 0), QColor(Qt::blue));
}

void TestSchemeFiles::hostileNamesAreNotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../outside.png";
    QTest::newRow("deeper") << "sub/../../outside.png";
    // "@ABS@" is replaced in the test body by the absolute path of the outside picture, which is
    // known only at run time.
    QTest::newRow("absolute") << "@ABS@";
    // A backslash counts as a separator here too, as with names from projects made on Windows.
    QTest::newRow("backslash") << "..\\outside.png";
}

void TestSchemeFiles::hostileNamesAreNotRead()
{
    QFETCH(QString, name);
    // A project whose pictures name a real picture beside the project folder.
    const QString outside = m_projects->filePath(QStringLiteral("outside.png"));
    // The picture sits in m_projects beside the "hostile" folder, exactly where "../outside.png"
    // from that folder points.
    QVERIFY(writePicture(outside, Qt::red));
    name.replace(QStringLiteral("@ABS@"), outside);
    const QString folder = m_projects->filePath(QStringLiteral("hostile"));
    QVERIFY(QDir().mkpath(folder));

    // writeProjectFile stores the names as given, without any import, so the project can name
    // anything.
    AppearScheme writer(folder + QStringLiteral(".lmra"));
    writer.canvas()->backgroundImage = name;
    RenderPage *page = writer.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    page->useCanvasBackground = false;
    page->backgroundImage = name;
    PageMedia media;
    media.kind = MediaKind::Picture;
    media.file = name;
    page->media.append(media);
    QVERIFY(writer.writeProjectFile());

    AppearScheme doc(folder + QStringLiteral(".lmra"));
    QVERIFY(doc.readProjectFile());
    // The names stay as stored, but nothing outside the folder was decoded.
    QCOMPARE(doc.canvas()->backgroundImage, name);
    QVERIFY(doc.canvas()->backgroundPixmap.isNull());
    QVERIFY(doc.page(0)->backgroundPixmap.isNull());
    QVERIFY(doc.page(0)->media.first().pixmap.isNull());
    // assetPath refuses these names with an empty path.
    QVERIFY(doc.assetPath(name).isEmpty());
}

void TestSchemeFiles::hostileNamesAreNotDeleted_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../victim.dat";
    QTest::newRow("deeper") << "x/../../victim.dat";
    QTest::newRow("absolute") << "@ABS@";
    // ".." names the projects folder that holds victim.dat.
    QTest::newRow("folder itself") << "..";
    // An empty name would resolve to the asset folder itself.
    QTest::newRow("empty") << "";
}

void TestSchemeFiles::hostileNamesAreNotDeleted()
{
    QFETCH(QString, name);
    const QString victim = m_projects->filePath(QStringLiteral("victim.dat"));
    QVERIFY(writeBytes(victim, "the user's own file"));
    name.replace(QStringLiteral("@ABS@"), victim);
    const QString a = makePicture(QStringLiteral("a.png"), Qt::red);
    const QString voice = makeFile(QStringLiteral("v.wav"), "voice");
    const QString clip = makeFile(QStringLiteral("c.mp4"), "clip");

    const QString file = m_projects->filePath(QStringLiteral("hostile.lmra"));
    {
        AppearScheme writer(file);
        writer.canvas()->backgroundImage = name;
        // The pages cover the image-text, video and model kinds, and the loop value also serves as
        // the medium's kind.
        for (int kind : {RenderPageKind::ImageText, RenderPageKind::Video,
                         RenderPageKind::ImageText, RenderPageKind::Model}) {
            RenderPage *page = writer.createPage(kind, QStringLiteral("p"));
            page->useCanvasBackground = false;
            page->backgroundImage = name;
            page->hasDubbing = true;
            page->dubbingFile = name;
            PageMedia media;
            media.kind = kind;
            media.file = name;
            page->media.append(media);
        }
        // save, unlike writeProjectFile, also creates the asset folder.
        QVERIFY(writer.save());
    }

    // Replace or remove every asset the hostile project names, save, and also
    // discard: the file outside the folder survives all of it.
    AppearScheme doc(file);
    QVERIFY(doc.readProjectFile());
    QRect area;
    QVERIFY(doc.setCanvasBackgroundImage(a));
    QVERIFY(doc.setPageBackgroundImage(doc.page(0), a));
    QVERIFY(doc.setDubbing(doc.page(0), voice));
    QVERIFY(doc.setPicture(doc.page(0), area, a));
    QVERIFY(doc.setVideo(doc.page(1), area, clip));
    // Page 1's dubbing goes, and pages 2 and 3 lose their media, so every stored name is replaced
    // or removed somewhere.
    doc.removeDubbing(doc.page(1));
    doc.removeMedia(doc.page(2));
    doc.removeMedia(doc.page(3));
    // Whatever got queued lies directly in the asset folder: no stored name turns into a path
    // outside it.
    for (const QString &path : doc.obsoleteFiles())
        QVERIFY2(QFileInfo(path).absolutePath() == doc.projectDir(), qPrintable(path));
    QVERIFY(doc.save());
    QCOMPARE(readBytes(victim), QByteArray("the user's own file"));

    // Loaded again, the names are still hostile; discarding and moving the
    // project elsewhere leave the file alone too.
    AppearScheme again(file);
    QVERIFY(again.readProjectFile());
    again.removeDubbing(again.page(2));
    QVERIFY(again.setPageBackgroundImage(again.page(3), a));
    // These changes queue nothing at all for the stored names.
    QVERIFY(again.obsoleteFiles().isEmpty());
    again.commitFiles(false);
    QVERIFY(QDir().mkpath(m_projects->filePath(QStringLiteral("elsewhere"))));
    // saveAs into another folder, which copies the project, leaves the outside file alone too.
    QVERIFY(again.saveAs(m_projects->filePath(QStringLiteral("elsewhere/copy.lmra"))));
    QCOMPARE(readBytes(victim), QByteArray("the user's own file"));
}

void TestSchemeFiles::linkOutOfFolderIsNotRead()
{
    const QString outside = m_projects->filePath(QStringLiteral("secret.png"));
    QVERIFY(writePicture(outside, Qt::red));
    const QString folder = m_projects->filePath(QStringLiteral("linked"));
    QVERIFY(QDir().mkpath(folder));
    // An asset-shaped name whose link points out of the folder.
    const QString linkName = QStringLiteral("0123456789abcdef0123456789abcdef.png");
    QVERIFY(QFile::link(outside, folder + QLatin1Char('/') + linkName));
    // A link to a file inside the folder is fine.
    const QString inside = QStringLiteral("fedcba9876543210fedcba9876543210.png");
    QVERIFY(writePicture(folder + QLatin1Char('/') + inside, Qt::blue));
    // in.png links to a file inside the folder, and its name is not asset-shaped.
    QVERIFY(QFile::link(folder + QLatin1Char('/') + inside, folder + QStringLiteral("/in.png")));

    AppearScheme writer(folder + QStringLiteral(".lmra"));
    writer.canvas()->backgroundImage = linkName;
    RenderPage *page = writer.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    page->useCanvasBackground = false;
    page->backgroundImage = QStringLiteral("in.png");
    QVERIFY(writer.writeProjectFile());

    AppearScheme doc(folder + QStringLiteral(".lmra"));
    QVERIFY(doc.readProjectFile());
    // The outside link is not decoded, while the inside one is. Loading follows where a link
    // points rather than rejecting links or names that are not asset-shaped.
    QVERIFY(doc.canvas()->backgroundPixmap.isNull());
    QVERIFY(!doc.page(0)->backgroundPixmap.isNull());
}

void TestSchemeFiles::sourcesThatAreNotFilesAreRefused()
{
    // A FIFO blocks whoever opens it for reading until a writer comes: every
    // step below would hang (and time out) if it opened one.
    const QString fifo = source(QStringLiteral("fifo.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString picture = makePicture(QStringLiteral("a.png"), Qt::red);

    QPixmap pixmap;
    QVERIFY(loadPixmapFile(pixmap, picture));
    // Failing on the FIFO also clears the pixmap that still held the earlier picture.
    QVERIFY(!loadPixmapFile(pixmap, fifo));
    QVERIFY(pixmap.isNull());
    QVERIFY(fileMd5(fifo).isEmpty());
    const QString copy = m_projects->filePath(QStringLiteral("copy.png"));
    QVERIFY(writeBytes(copy, "kept"));
    // The :: picks the global function, which the test slot of the same name hides inside member
    // functions. The FIFO source fails without touching the destination.
    QVERIFY(!::copyFileReplacing(fifo, copy));
    QCOMPARE(readBytes(copy), QByteArray("kept"));
    // A directory as source is refused too.
    QVERIFY(!::copyFileReplacing(m_sources->path(), copy));

    AppearScheme doc(m_projects->filePath(QStringLiteral("show.lmra")));
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    QVERIFY(!doc.setCanvasBackgroundImage(fifo));
    QVERIFY(!doc.setPageBackgroundImage(page, fifo));
    QVERIFY(!doc.setPicture(page, QRect(), fifo));
    QVERIFY(!doc.setVideo(page, QRect(), fifo));
    QVERIFY(!doc.setDubbing(page, fifo));
    // No import leaves a copy or a revision change.
    QVERIFY(doc.addedFiles().isEmpty());
    QCOMPARE(page->revision, 0);
}

void TestSchemeFiles::unusablePicturesInFolderLoadAsMissing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("missing") << "missing";
}

void TestSchemeFiles::unusablePicturesInFolderLoadAsMissing()
{
    QFETCH(QString, kind);
    const QString folder = m_projects->filePath(QStringLiteral("odd"));
    QVERIFY(QDir().mkpath(folder));
    // An asset-shaped name that is a FIFO, a folder or absent, depending on the row.
    const QString name = QStringLiteral("0123456789abcdef0123456789abcdef.png");
    const QString path = folder + QLatin1Char('/') + name;
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    const QString good = QStringLiteral("fedcba9876543210fedcba9876543210.png");
    QVERIFY(writePicture(folder + QLatin1Char('/') + good, Qt::blue));

    AppearScheme writer(folder + QStringLiteral(".lmra"));
    writer.canvas()->backgroundImage = name;
    RenderPage *page = writer.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    page->useCanvasBackground = false;
    page->backgroundImage = name;
    PageMedia media;
    media.kind = MediaKind::Picture;
    media.file = name;
    page->media.append(media);
    RenderPage *other = writer.createPage(RenderPageKind::ImageText, QStringLiteral("q"));
    other->useCanvasBackground = false;
    other->backgroundImage = good;
    QVERIFY(writer.writeProjectFile());

    // The project loads; the pictures that cannot be used are simply absent.
    AppearScheme doc(folder + QStringLiteral(".lmra"));
    // Reading succeeds with both pages and does not block on the FIFO.
    QVERIFY(doc.readProjectFile());
    QCOMPARE(doc.pageCount(), 2);
    QVERIFY(doc.canvas()->backgroundPixmap.isNull());
    QVERIFY(doc.page(0)->backgroundPixmap.isNull());
    QVERIFY(doc.page(0)->media.first().pixmap.isNull());
    // The usable picture on the second page still loads.
    QCOMPARE(doc.page(1)->backgroundPixmap.toImage().pixelColor(0, 0), QColor(Qt::blue));
}

void TestSchemeFiles::projectFileThatIsNotAFile()
{
    const QString file = m_projects->filePath(QStringLiteral("pipe.lmra"));
    QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    AppearScheme doc(file);
    // A FIFO as project file is refused without blocking, and no pages are made.
    QVERIFY(!doc.readProjectFile());
    QCOMPARE(doc.pageCount(), 0);
}

void TestSchemeFiles::resolvePath_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    // Absolute paths are kept, relative ones are joined onto the folder, Qt resource paths
    // starting with ":/" are kept, and an empty path stays empty.
    QTest::newRow("absolute model") << "/home/u/models/car.fbx"
                                    << "/home/u/models/car.fbx";
    QTest::newRow("bare name") << "0123.png"
                               << "/p/demo/0123.png";
    QTest::newRow("relative with folders") << "models/car.obj"
                                           << "/p/demo/models/car.obj";
    QTest::newRow("resource") << ":/res/dialog/controlButtons/button-01.png"
                              << ":/res/dialog/controlButtons/button-01.png";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSchemeFiles::resolvePath()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The folder is never created; resolving works on the path text alone.
    AppearScheme doc(QStringLiteral("/p/demo"), QStringLiteral("demo"));
    QCOMPARE(doc.resolvePath(stored), expected);
}

void TestSchemeFiles::fileMd5Chunks_data()
{
    QTest::addColumn<int>("size");
    // The sizes cover an empty file, one byte, each side of 65536 and a size spanning several such
    // lengths, so a hash read in pieces meets ends at many places. The row names read like "65536
    // bytes".
    for (int size : {0, 1, 65535, 65536, 65537, 300001})
        QTest::addRow("%d bytes", size) << size;
}

void TestSchemeFiles::fileMd5Chunks()
{
    QFETCH(int, size);
    QByteArray content(size, Qt::Uninitialized);
    // A byte pattern that varies with position and, through i >> 8, between 256-byte stretches, so
    // misplaced or repeated pieces change the hash.
    for (int i = 0; i < size; ++i)
        content[i] = char((i * 131) ^ (i >> 8));
    const QString path = makeFile(QStringLiteral("data.bin"), content);
    const QString md5 = fileMd5(path);
    QCOMPARE(md5, md5Of(content));
    // 32 lowercase hex digits.
    QCOMPARE(md5.size(), 32);
    QCOMPARE(md5, md5.toLower());
}

void TestSchemeFiles::fileMd5Unreadable()
{
    // A missing file, a directory and an empty path all give an empty string, as a FIFO does.
    QVERIFY(fileMd5(source(QStringLiteral("missing"))).isEmpty());
    QVERIFY(fileMd5(m_sources->path()).isEmpty());
    QVERIFY(fileMd5(QString()).isEmpty());
}

void TestSchemeFiles::fileMd5LargeFileBoundedMemory()
{
    // A 256 MiB file (sparse, so cheap to make): hashing it must not hold it in memory.
    const QString path = source(QStringLiteral("large.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(qint64(256) * 1024 * 1024));
    file.close();

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const QString md5 = fileMd5(path);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);

    QCOMPARE(md5, QStringLiteral("1f5039e50bd66b290c56684d8550c6c2")); // md5sum of the same bytes
    const long grownKiB = after.ru_maxrss - before.ru_maxrss;
    // The growth of the peak must stay under 32 MiB, an eighth of the file.
    QVERIFY2(grownKiB < 32 * 1024, qPrintable(QStringLiteral("grew %1 KiB").arg(grownKiB)));
}

void TestSchemeFiles::copyFileReplacing()
{
    const QString a = makeFile(QStringLiteral("a"), "new content");
    const QString b = makeFile(QStringLiteral("b"), "old content that is longer");
    // The :: again picks the global function. The longer old content is fully replaced, so the
    // destination is cut to the new length.
    QVERIFY(::copyFileReplacing(a, b));
    QCOMPARE(readBytes(b), QByteArray("new content"));
    // Onto itself: the file stays.
    QVERIFY(::copyFileReplacing(a, a));
    QCOMPARE(readBytes(a), QByteArray("new content"));
    // A missing source fails.
    QVERIFY(!::copyFileReplacing(source(QStringLiteral("missing")), source(QStringLiteral("c"))));
    // A destination whose parent folders are missing fails.
    QVERIFY(!::copyFileReplacing(a, source(QStringLiteral("no/such/folder/c"))));
}

void TestSchemeFiles::copyDirectoryRecursive()
{
    const QString from = m_sources->filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(from + QStringLiteral("/sub/deeper")));
    QVERIFY(writeBytes(from + QStringLiteral("/top.txt"), "top"));
    QVERIFY(writeBytes(from + QStringLiteral("/sub/deeper/leaf.txt"), "leaf"));
    const QString to = m_projects->filePath(QStringLiteral("copy"));
    QVERIFY(QDir().mkpath(to));
    // The stale file at the destination checks overwriting.
    QVERIFY(writeBytes(to + QStringLiteral("/top.txt"), "stale"));

    // With true, existing files are overwritten and nested folders are recreated.
    QVERIFY(copyDirectory(from, to, true));
    QCOMPARE(readBytes(to + QStringLiteral("/top.txt")), QByteArray("top"));
    QCOMPARE(readBytes(to + QStringLiteral("/sub/deeper/leaf.txt")), QByteArray("leaf"));
    // The source is untouched, and copying onto itself changes nothing.
    QVERIFY(copyDirectory(from, from, true));
    QCOMPARE(readBytes(from + QStringLiteral("/top.txt")), QByteArray("top"));
    // The destination's parent must exist.
    QVERIFY(!copyDirectory(from, m_projects->filePath(QStringLiteral("a/b/c")), true));
}

void TestSchemeFiles::copyDirectoryKeepsExisting()
{
    const QString from = m_sources->filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(from));
    QVERIFY(writeBytes(from + QStringLiteral("/a.txt"), "new"));
    QVERIFY(writeBytes(from + QStringLiteral("/b.txt"), "b"));
    const QString to = m_projects->filePath(QStringLiteral("copy"));
    QVERIFY(QDir().mkpath(to));
    QVERIFY(writeBytes(to + QStringLiteral("/a.txt"), "mine"));
    // With false, an existing file keeps its content while absent files are still added.
    QVERIFY(copyDirectory(from, to, false));
    QCOMPARE(readBytes(to + QStringLiteral("/a.txt")), QByteArray("mine"));
    QCOMPARE(readBytes(to + QStringLiteral("/b.txt")), QByteArray("b"));
}

void TestSchemeFiles::copyDirectorySkipsFolderLinks()
{
    const QString from = m_sources->filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(from));
    QVERIFY(writeBytes(from + QStringLiteral("/a.txt"), "a"));
    // "loop" links to the tree itself, so following it would recurse without end.
    QVERIFY(QFile::link(from, from + QStringLiteral("/loop")));
    const QString to = m_projects->filePath(QStringLiteral("copy"));
    // The destination does not exist yet and is created, and the link is left out.
    QVERIFY(copyDirectory(from, to, true));
    QCOMPARE(filesIn(to), QStringList{QStringLiteral("a.txt")});
    QVERIFY(!QFileInfo::exists(to + QStringLiteral("/loop")));
}

void TestSchemeFiles::removeDirectoryRecursive()
{
    const QString tree = m_projects->filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/a/b")));
    QVERIFY(writeBytes(tree + QStringLiteral("/a/b/f"), "f"));
    QVERIFY(writeBytes(tree + QStringLiteral("/g"), "g"));
    QVERIFY(removeDirectory(tree));
    QVERIFY(!QFileInfo::exists(tree));
    QVERIFY(removeDirectory(tree)); // already gone
    // An empty path fails.
    QVERIFY(!removeDirectory(QString()));

    // A hidden file is not listed, so the folder cannot be removed.
    QVERIFY(QDir().mkpath(tree));
    QVERIFY(writeBytes(tree + QStringLiteral("/.hidden"), "h"));
    QVERIFY(writeBytes(tree + QStringLiteral("/shown"), "s"));
    // The call fails, yet "shown" is already gone, so a failure can leave a folder partly emptied.
    QVERIFY(!removeDirectory(tree));
    QCOMPARE(filesIn(tree), QStringList{QStringLiteral(".hidden")});
}

void TestSchemeFiles::removeDirectoryDoesNotFollowLinks()
{
    const QString precious = m_sources->filePath(QStringLiteral("precious"));
    QVERIFY(QDir().mkpath(precious));
    QVERIFY(writeBytes(precious + QStringLiteral("/keep.txt"), "keep"));
    const QString tree = m_projects->filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(tree));
    QVERIFY(QFile::link(precious, tree + QStringLiteral("/link")));
    QVERIFY(QFile::link(precious, m_projects->filePath(QStringLiteral("toplink"))));

    // The link inside the tree is removed as a link, and the folder it points to keeps its
    // content.
    QVERIFY(removeDirectory(tree));
    QVERIFY(!QFileInfo::exists(tree));
    // A link passed as the folder itself is removed as a link and counts as success.
    QVERIFY(removeDirectory(m_projects->filePath(QStringLiteral("toplink"))));
    QCOMPARE(readBytes(precious + QStringLiteral("/keep.txt")), QByteArray("keep"));
}

void TestSchemeFiles::loadPixmapFileFallsBackToContent()
{
    // PNG content behind a JPEG suffix.
    const QString mislabelled = source(QStringLiteral("picture.jpg"));
    QVERIFY(writePicture(mislabelled, Qt::red, "PNG"));
    QPixmap pixmap;
    // The content decides the format when the suffix is wrong; 8 × 6 is the size writePicture
    // makes.
    QVERIFY(loadPixmapFile(pixmap, mislabelled));
    QCOMPARE(pixmap.size(), QSize(8, 6));

    QPixmap garbage;
    // Undecodable content fails and leaves the pixmap null.
    QVERIFY(!loadPixmapFile(garbage, makeFile(QStringLiteral("g.png"), "not a picture")));
    QVERIFY(garbage.isNull());
    QVERIFY(!loadPixmapFile(garbage, source(QStringLiteral("missing.png"))));
    QVERIFY(!loadPixmapFile(garbage, QString()));
}

void TestSchemeFiles::plainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("asset") << "0123456789abcdef0123456789abcdef.png" << true;
    QTest::newRow("two dots inside") << "a..b.png" << true;
    // A trailing dot still counts as a plain name.
    QTest::newRow("no suffix") << "abc." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b.png" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("backslash") << "..\\x.png" << false;
    // The Windows drive-relative form is not plain.
    QTest::newRow("drive") << "C:x.png" << false;
}

void TestSchemeFiles::plainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    // Each row states whether the name counts as a plain file name.
    QCOMPARE(isPlainFileName(name), plain);
}

// QTEST_MAIN supplies main and creates the Qt application object the pixmap code runs under. The
// moc include below is needed for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestSchemeFiles)
#include "tst_schemefiles.moc"
