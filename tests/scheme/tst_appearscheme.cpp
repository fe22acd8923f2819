// Document operations: construction, pages, texts, media, control buttons.
#include "scheme/appearscheme.h"
#include "scheme/fileutils.h"
#include "schemefixtures.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Accepts exactly 32 lower-case hex digits with nothing around them. Project names and page ids
// are checked against this form.
bool isUuidHex(const QString &s)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(s).hasMatch();
}

// Filled only while captureDebug is the installed message handler. dumpPrintsDocument empties it
// before each capture.
QStringList capturedDebug;
// Keeps every message whatever its type and drops the context.
void captureDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedDebug.append(message);
}

} // namespace

class TestAppearScheme : public QObject
{
    Q_OBJECT

private slots:
    void newDocumentDefaults();
    void constructionFromPath_data();
    void constructionFromPath();
    void constructionFromFolderAndName();
    void pagesAndKinds();
    void removePage();
    void canvasOperations();
    void pageColourFollowsCanvas();
    void addAndClearTexts();
    void controlButton();
    void modelMedium();
    void mediumWithoutPage();
    void removeDubbingWithoutDubbing();
    void nullArguments();
    void clearReleasesEverything();
    void dumpPrintsDocument();
    void samePictureDecodedOnce();
};

void TestAppearScheme::newDocumentDefaults()
{
    AppearScheme doc;
    // A size of (-1, -1) marks a canvas that has not been sized yet. Each canvas setter raises the
    // revision from 0.
    QCOMPARE(doc.canvas()->size, QSize(-1, -1));
    QCOMPARE(doc.canvas()->ratio, QSize(-1, -1));
    QVERIFY(!doc.canvas()->backgroundColor.isValid());
    QVERIFY(doc.canvas()->backgroundImage.isEmpty());
    QVERIFY(doc.canvas()->backgroundPixmap.isNull());
    QCOMPARE(doc.canvas()->revision, 0);
    QCOMPARE(doc.pageCount(), 0);
    QVERIFY(doc.obsoleteFiles().isEmpty());
    QVERIFY(doc.addedFiles().isEmpty());

    // A new project lives in a temporary folder named after a fresh UUID,
    // which is not created until an asset needs it.
    QVERIFY(!doc.hasLocation());
    QVERIFY(!doc.isLocated());
    QVERIFY(doc.projectFilePath().isEmpty());
    QVERIFY(isUuidHex(doc.projectName()));
    // The project folder is the temp root joined with the generated name.
    QCOMPARE(doc.projectDir(), schemeTempRoot() + QLatin1Char('/') + doc.projectName());
    // The temp root sits under the application's own folder, not in the system temporary folder.
    QCOMPARE(schemeTempRoot(), QCoreApplication::applicationDirPath() + QStringLiteral("/temp"));
    QVERIFY(!QFileInfo::exists(doc.projectDir()));
    QVERIFY(isTempDirWritable());

    AppearScheme other;
    // Each document draws its own name.
    QVERIFY(other.projectName() != doc.projectName());

    // The first component id is 1.
    RenderPage *page = doc.createPage(RenderPageKind::Model, QStringLiteral("p"));
    // Setting a model does not require the file to exist.
    QVERIFY(doc.setModel(page, QRect(), QStringLiteral("/m.obj")));
    QCOMPARE(page->media.first().id, 1);
}

void TestAppearScheme::constructionFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("located");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");

    // The folder is the path without its suffix, and the name is the part before the first dot.
    QTest::newRow("plain") << "/data/shows/demo.lmra" << true << "/data/shows/demo"
                           << "demo";
    // The base name ends at the first dot: the folder and the file read are
    // named after the shorter text.
    QTest::newRow("two dots") << "/data/shows/demo.v2.lmra" << true << "/data/shows/demo"
                              << "demo";
    // Whatever suffix is given, the project file is the folder plus ".lmra":
    // "/data/shows/demo.txt" becomes "/data/shows/demo.lmra".
    QTest::newRow("other suffix") << "/data/shows/demo.txt" << true << "/data/shows/demo"
                                  << "demo";
    QTest::newRow("no suffix") << "/data/shows/demo" << true << "/data/shows/demo"
                               << "demo";
    QTest::newRow("chinese") << "/data/展示/演示.lmra" << true << "/data/展示/演示"
                             << "演示";
    QTest::newRow("root folder") << "/demo.lmra" << true << "/demo"
                                 << "demo";
    // An empty path, a blank path or a path with an empty base name falls back to an unlocated
    // project in a UUID-named temp folder, as with the default constructor.
    QTest::newRow("empty") << "" << false << QString() << QString();
    QTest::newRow("blank") << "   " << false << QString() << QString();
    QTest::newRow("no base name") << "/data/shows/.lmra" << false << QString() << QString();
}

void TestAppearScheme::constructionFromPath()
{
    QFETCH(QString, path);
    QFETCH(bool, located);
    QFETCH(QString, dir);
    QFETCH(QString, name);

    AppearScheme doc(path);
    QCOMPARE(doc.isLocated(), located);
    QCOMPARE(doc.hasLocation(), located);
    if (located) {
        QCOMPARE(doc.projectDir(), dir);
        QCOMPARE(doc.projectName(), name);
        // This is built from the folder, not taken from the path given: "demo.v2.lmra" reads as
        // "/data/shows/demo.lmra".
        QCOMPARE(doc.projectFilePath(), dir + QStringLiteral(".lmra"));
    } else {
        QVERIFY(isUuidHex(doc.projectName()));
        QVERIFY(doc.projectDir().startsWith(schemeTempRoot() + QLatin1Char('/')));
        QVERIFY(doc.projectFilePath().isEmpty());
    }
}

void TestAppearScheme::constructionFromFolderAndName()
{
    AppearScheme doc(QStringLiteral("/data/shows/demo"), QStringLiteral("demo"));
    QCOMPARE(doc.projectDir(), QStringLiteral("/data/shows/demo"));
    QCOMPARE(doc.projectName(), QStringLiteral("demo"));
    // This constructor sets the folder and the name but no project file, so the document is not
    // located.
    QVERIFY(!doc.isLocated());
    QVERIFY(doc.projectFilePath().isEmpty());
    // Saving needs a project file path, so it fails here.
    QVERIFY(!doc.save());
    // folderPath joins a relative name under the project folder.
    QCOMPARE(doc.folderPath(QStringLiteral("a.png")), QStringLiteral("/data/shows/demo/a.png"));
}

void TestAppearScheme::pagesAndKinds()
{
    AppearScheme doc;
    // A page made before the canvas colour is set has an invalid colour.
    RenderPage *first = doc.createPage(RenderPageKind::Video, QStringLiteral("视频"));
    QVERIFY(!first->backgroundColor.isValid());
    QCOMPARE(first->kind, RenderPageKind::Video);
    QCOMPARE(first->name, QStringLiteral("视频"));
    // Page ids take the same 32-digit form as generated project names.
    QVERIFY(isUuidHex(first->id));
    QVERIFY(first->useCanvasBackground);
    QVERIFY(first->texts.isEmpty() && first->media.isEmpty());
    QVERIFY(!first->hasDubbing);
    // A button id of 0 stands for a page without a control button.
    QCOMPARE(first->button.id, 0);
    QVERIFY(!first->button.visible);
    QVERIFY(!first->button.textColor.isValid());
    QCOMPARE(first->button.font, QFont());

    doc.setCanvasBackgroundColor(Qt::white);
    RenderPage *second = doc.createPage(RenderPageKind::Model, QStringLiteral("模型"));
    RenderPage *third = doc.createPage(RenderPageKind::Model, QStringLiteral("模型2"));
    // Pages created after the canvas colour is set start with that colour.
    QCOMPARE(second->backgroundColor, QColor(Qt::white));
    QVERIFY(second->id != third->id);
    QCOMPARE(doc.pageCount(), 3);
    // page() takes a zero-based index in creation order.
    QCOMPARE(doc.page(1), second);
    QCOMPARE(doc.pageCountOfKind(RenderPageKind::Model), 2);
    // modelPageCount agrees with pageCountOfKind for Model.
    QCOMPARE(doc.modelPageCount(), 2);
    QCOMPARE(doc.pageCountOfKind(RenderPageKind::ImageText), 0);
    QCOMPARE(RenderPageKind::displayName(RenderPageKind::Model), QStringLiteral("三维展示"));
    QCOMPARE(RenderPageKind::displayName(RenderPageKind::ImageText), QStringLiteral("图文展示"));
    QCOMPARE(RenderPageKind::displayName(RenderPageKind::Video), QStringLiteral("视频展示"));
}

void TestAppearScheme::removePage()
{
    AppearScheme doc;
    RenderPage *a = doc.createPage(RenderPageKind::Model, QStringLiteral("a"));
    RenderPage *b = doc.createPage(RenderPageKind::Model, QStringLiteral("b"));

    QVERIFY(!doc.removePage(QStringLiteral("no-such-id")));
    // Ids are matched exactly, so the upper-case form finds nothing. Both failed calls return an
    // empty pointer and leave both pages in place.
    QVERIFY(!doc.removePage(a->id.toUpper()));
    QCOMPARE(doc.pageCount(), 2);

    QVERIFY(doc.addText(a, PageText()));
    // The removed page comes back in a unique_ptr holding the same object the document had.
    std::unique_ptr<RenderPage> taken = doc.removePage(a->id);
    QCOMPARE(taken.get(), a);
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.page(0), b);
    // The caller owns the page now, with its records; the document no longer
    // reaches it.
    QCOMPARE(taken->texts.size(), 1);
    doc.setCanvasBackgroundColor(Qt::red);
    // The detached page no longer follows canvas colour changes, while the page still in the
    // document does.
    QVERIFY(taken->backgroundColor != QColor(Qt::red));
    QCOMPARE(b->backgroundColor, QColor(Qt::red));
}

void TestAppearScheme::canvasOperations()
{
    AppearScheme doc;
    // The arguments are width, height, and then the two ratio terms. Each canvas setter adds one
    // to the revision: 0, then 1, then 2.
    doc.setCanvasSize(1600, 900, 16, 9);
    QCOMPARE(doc.canvas()->size, QSize(1600, 900));
    QCOMPARE(doc.canvas()->ratio, QSize(16, 9));
    QCOMPARE(doc.canvas()->revision, 1);
    doc.setCanvasBackgroundColor(QColor(1, 2, 3));
    QCOMPARE(doc.canvas()->backgroundColor, QColor(1, 2, 3));
    QCOMPARE(doc.canvas()->revision, 2);
}

void TestAppearScheme::pageColourFollowsCanvas()
{
    AppearScheme doc;
    doc.setCanvasBackgroundColor(Qt::white);
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    // The page's own colour is applied and the page revision goes from 0 to 1, but
    // useCanvasBackground stays true.
    doc.setPageBackgroundColor(page, Qt::red);
    QCOMPARE(page->backgroundColor, QColor(Qt::red));
    QCOMPARE(page->revision, 1);
    QVERIFY(page->useCanvasBackground);

    // A later canvas colour overrides the page's own colour.
    doc.setCanvasBackgroundColor(Qt::blue);
    QCOMPARE(page->backgroundColor, QColor(Qt::blue));
    // The canvas change raises the page revision again, to 2.
    QCOMPARE(page->revision, 2);
}

void TestAppearScheme::addAndClearTexts()
{
    AppearScheme doc;
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    PageText box;
    box.id = 77;      // the document draws its own
    box.reserved = 5; // always written as 0
    box.geometry = QRect(12, 34, 200, 80);
    box.color = QColor(10, 200, 30);
    box.font = QFont(QStringLiteral("Microsoft YaHei"));
    box.font.setPointSize(30);
    box.text = QStringLiteral("第一行\nsecond line");

    // Adding the same box twice gives two records. Each takes the next id from the document's
    // counter (1, then 2), ignoring the box's own id and reserved value.
    QVERIFY(doc.addText(page, box));
    QVERIFY(doc.addText(page, box));
    QCOMPARE(page->texts.size(), 2);
    const PageText &text = page->texts.first();
    QCOMPARE(text.id, 1);
    QCOMPARE(page->texts.at(1).id, 2);
    QCOMPARE(text.geometry, QRect(12, 34, 200, 80));
    QCOMPARE(text.reserved, 0);
    QCOMPARE(text.color, QColor(10, 200, 30));
    QCOMPARE(text.font.family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(text.font.pointSize(), 30);
    QCOMPARE(text.text, QStringLiteral("第一行\nsecond line"));

    doc.clearTexts(page);
    QVERIFY(page->texts.isEmpty());
    // Ids keep counting after a clear.
    QVERIFY(doc.addText(page, box));
    // The count went 1, 2, and the clear did not reset it, so this text gets 3.
    QCOMPARE(page->texts.first().id, 3);
    // The texts are not part of the page's revision.
    QCOMPARE(page->revision, 0);
}

void TestAppearScheme::controlButton()
{
    AppearScheme doc;
    RenderPage *page = doc.createPage(RenderPageKind::Model, QStringLiteral("p"));
    ControlButtonFace face;
    face.text = QStringLiteral("下一页");
    face.geometry = QRect(5, 6, 120, 40);
    face.textColor = QColor(200, 100, 0);
    face.font = QFont(QStringLiteral("Microsoft YaHei"));
    face.font.setPixelSize(22);
    const QString picture = QStringLiteral(":/res/dialog/controlButtons/button-03.png");

    // The arguments after the face are the style and then the normal and hover pictures. The
    // button draws id 1 and becomes visible.
    doc.setControlButton(page, face, 3, picture, picture);
    const ControlButtonInfo &info = page->button;
    QCOMPARE(info.id, 1);
    QVERIFY(info.visible);
    QCOMPARE(info.geometry, QRect(5, 6, 120, 40));
    QCOMPARE(info.textColor, QColor(200, 100, 0));
    QCOMPARE(info.font.pixelSize(), 22);
    QCOMPARE(info.text, QStringLiteral("下一页"));
    QCOMPARE(info.style, 3);
    QCOMPARE(info.image, picture);
    QCOMPARE(info.hoverImage, picture);

    // Saving again keeps the id and the pictures.
    face.text = QStringLiteral("返回");
    face.geometry = QRect(7, 8, 90, 30);
    // Updates the face fields from the face passed in, leaving the id, style and pictures as they
    // were.
    doc.saveControlButton(page, face);
    QCOMPARE(info.id, 1);
    QCOMPARE(info.text, QStringLiteral("返回"));
    QCOMPARE(info.geometry, QRect(7, 8, 90, 30));
    QCOMPARE(info.image, picture);

    // Clearing keeps geometry, colour, font and pictures; the next save draws a new id.
    doc.clearControlButton(page);
    QCOMPARE(info.id, 0);
    QVERIFY(!info.visible);
    QVERIFY(info.text.isEmpty());
    QCOMPARE(info.geometry, QRect(7, 8, 90, 30));
    QCOMPARE(info.textColor, QColor(200, 100, 0));
    QCOMPARE(info.font.pixelSize(), 22);
    QCOMPARE(info.image, picture);
    QCOMPARE(info.style, 3);
    doc.saveControlButton(page, face);
    // The counter has moved on since id 1, so this save gets 2.
    QCOMPARE(info.id, 2);
    QVERIFY(info.visible);
}

void TestAppearScheme::modelMedium()
{
    AppearScheme doc;
    RenderPage *page = doc.createPage(RenderPageKind::Model, QStringLiteral("p"));
    // A new model medium takes rotation axis 1 and camera (0, 0, 3), has an empty hash, and raises
    // the page revision to 1.
    QVERIFY(doc.setModel(page, QRect(10, 10, 640, 480), QStringLiteral("/models/a.obj")));
    QCOMPARE(page->media.size(), 1);
    const PageMedia &media = page->media.first();
    QCOMPARE(media.id, 1);
    QCOMPARE(media.kind, MediaKind::Model);
    QCOMPARE(media.geometry, QRect(10, 10, 640, 480));
    QCOMPARE(media.file, QStringLiteral("/models/a.obj"));
    QVERIFY(media.hash.isEmpty());
    QCOMPARE(media.rotationAxis, 1);
    QCOMPARE(media.cameraPosition, QVector3D(0, 0, 3));
    QCOMPARE(page->revision, 1);

    // The camera and axis setters succeed because the page now has a medium.
    QVERIFY(doc.setModelCamera(page, 1.f, 2.f, 5.f));
    QVERIFY(doc.setModelRotationAxis(page, 0));
    QCOMPARE(page->media.first().cameraPosition, QVector3D(1, 2, 5));
    QCOMPARE(page->media.first().rotationAxis, 0);

    page->media.first().reserved = 7;
    // The geometry update also zeroes reserved. Neither it nor the camera and axis setters touch
    // the page revision, which is still 1.
    doc.updateMediaGeometry(page, QRect(0, 0, 100, 100));
    QCOMPARE(page->media.first().geometry, QRect(0, 0, 100, 100));
    QCOMPARE(page->media.first().reserved, 0);
    QCOMPARE(page->revision, 1);

    // Another model replaces the medium in place: same id, the rotation axis
    // and camera back to their defaults.
    QVERIFY(doc.setModel(page, QRect(0, 0, 100, 100), QStringLiteral("relative/b.fbx")));
    QCOMPARE(page->media.size(), 1);
    QCOMPARE(page->media.first().id, 1);
    QCOMPARE(page->media.first().file, QStringLiteral("relative/b.fbx"));
    QCOMPARE(page->media.first().rotationAxis, 1);
    QCOMPARE(page->media.first().cameraPosition, QVector3D(0, 0, 3));

    const int revision = page->revision;
    doc.removeMedia(page);
    QVERIFY(page->media.isEmpty());
    // Removing the medium raises the revision by one.
    QCOMPARE(page->revision, revision + 1);
    // A model file is never the project's to delete.
    QVERIFY(doc.obsoleteFiles().isEmpty());
    doc.commitFiles(false);
    // With nothing to commit, the project folder is still not created.
    QVERIFY(!QFileInfo::exists(doc.projectDir()));
}

void TestAppearScheme::mediumWithoutPage()
{
    AppearScheme doc;
    RenderPage *page = doc.createPage(RenderPageKind::Model, QStringLiteral("p"));
    const int revision = page->revision;
    // With no medium on the page, the setters return false and the geometry update does nothing,
    // so the revision is unchanged.
    QVERIFY(!doc.setModelCamera(page, 1, 2, 3));
    QVERIFY(!doc.setModelRotationAxis(page, 0));
    doc.updateMediaGeometry(page, QRect(1, 2, 3, 4));
    QVERIFY(page->media.isEmpty());
    QCOMPARE(page->revision, revision);
}

void TestAppearScheme::removeDubbingWithoutDubbing()
{
    AppearScheme doc;
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    doc.removeDubbing(page);
    // Removing dubbing raises the revision from 0 to 1 even when there was none, and schedules no
    // file for deletion.
    QCOMPARE(page->revision, 1);
    QVERIFY(!page->hasDubbing);
    QVERIFY(doc.obsoleteFiles().isEmpty());
    doc.commitFiles(false);
}

void TestAppearScheme::nullArguments()
{
    AppearScheme doc;
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("p"));
    const QRect geometry(1, 2, 30, 40);
    // Each setter refuses a null page, and the file setters also refuse an empty path.
    QVERIFY(!doc.addText(nullptr, PageText()));
    QVERIFY(!doc.setPicture(nullptr, geometry, QStringLiteral("/x.png")));
    QVERIFY(!doc.setPicture(page, geometry, QString()));
    QVERIFY(!doc.setVideo(nullptr, geometry, QStringLiteral("/x.mp4")));
    QVERIFY(!doc.setVideo(page, geometry, QString()));
    QVERIFY(!doc.setModel(nullptr, geometry, QStringLiteral("/x.obj")));
    QVERIFY(!doc.setDubbing(nullptr, QStringLiteral("/x.wav")));
    QVERIFY(!doc.setDubbing(page, QString()));
    QVERIFY(!doc.setPageBackgroundImage(nullptr, QStringLiteral("/x.png")));
    QVERIFY(!doc.setModelCamera(nullptr, 0, 0, 0));
    QVERIFY(!doc.setModelRotationAxis(nullptr, 1));
    // The void operations ignore a null page without failing.
    doc.setPageBackgroundColor(nullptr, Qt::red);
    doc.clearTexts(nullptr);
    doc.removeDubbing(nullptr);
    doc.removeMedia(nullptr);
    doc.updateMediaGeometry(nullptr, geometry);
    doc.saveControlButton(nullptr, ControlButtonFace());
    doc.setControlButton(nullptr, ControlButtonFace(), 1, QString(), QString());
    doc.clearControlButton(nullptr);
    QCOMPARE(page->button.id, 0);
    QVERIFY(page->media.isEmpty());
    // None of the calls reached the real page, and none created the project folder.
    QCOMPARE(page->revision, 0);
    QVERIFY(!QFileInfo::exists(doc.projectDir()));
}

void TestAppearScheme::clearReleasesEverything()
{
    AppearScheme doc(QStringLiteral("/data/demo.lmra"));
    doc.setCanvasSize(10, 10, 1, 1);
    doc.setCanvasBackgroundColor(Qt::red);
    RenderPage *page = doc.createPage(RenderPageKind::Model, QStringLiteral("a"));
    doc.setModel(page, QRect(), QStringLiteral("/m.obj"));
    doc.clear();
    QCOMPARE(doc.pageCount(), 0);
    // Unlike a new document, a cleared one has no folder and no name at all, so it cannot be
    // saved.
    QVERIFY(!doc.hasLocation());
    QVERIFY(doc.projectDir().isEmpty());
    QVERIFY(doc.projectName().isEmpty());
    QCOMPARE(doc.canvas()->size, QSize(-1, -1));
    QVERIFY(!doc.canvas()->backgroundColor.isValid());
    QCOMPARE(doc.canvas()->revision, 0);
    QVERIFY(!doc.save());
    // The counter starts again at 1.
    page = doc.createPage(RenderPageKind::Model, QStringLiteral("b"));
    QVERIFY(doc.addText(page, PageText()));
    // The component counter restarts with the clear, so this text gets id 1 again.
    QCOMPARE(page->texts.first().id, 1);
}

void TestAppearScheme::dumpPrintsDocument()
{
    AppearScheme doc;
    doc.setCanvasSize(800, 600, 4, 3);
    RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("图文页"));
    PageText text;
    text.text = QStringLiteral("hello");
    doc.addText(page, text);

    capturedDebug.clear();
    // The previous handler is put back before any check, so failure messages go to the usual
    // output rather than into the list.
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    doc.dump();
    qInstallMessageHandler(previous);

    const QString all = capturedDebug.join(QLatin1Char('\n'));
    // The expected strings below are exact fragments of dump's output for this one-page, one-text
    // document. QString values appear in quotes, as qDebug prints them.
    QCOMPARE(capturedDebug.value(0), QStringLiteral("Print AppearScheme info..."));
    QVERIFY(all.contains(QStringLiteral("canvas: QSize(800, 600) QSize(4, 3)")));
    QVERIFY(all.contains(QStringLiteral("renderPages: 1")));
    QVERIFY(all.contains(QStringLiteral("renderPage..............................: 0 1")));
    QVERIFY(all.contains(page->id));
    QVERIFY(all.contains(QStringLiteral("background: true")));
    QVERIFY(all.contains(QStringLiteral("Total texts:... 1")));
    QVERIFY(all.contains(QStringLiteral("Text:... 0 1")));
    QVERIFY(all.contains(QStringLiteral("\"hello\"")));
    QVERIFY(all.contains(QStringLiteral("Dubbing:... false")));
    QVERIFY(all.contains(QStringLiteral("ControlButton:... 0")));
}

void TestAppearScheme::samePictureDecodedOnce()
{
    QTemporaryDir dir;
    const QString red = dir.filePath(QStringLiteral("red.png"));
    const QString blue = dir.filePath(QStringLiteral("blue.png"));
    QVERIFY(writePicture(red, Qt::red));
    QVERIFY(writePicture(blue, Qt::blue));
    const QString file = dir.filePath(QStringLiteral("p/p.lmra"));
    {
        AppearScheme doc(file);
        const QRect geometry(0, 0, 100, 100);
        // Pages 0 and 1 show the red picture and page 2 the blue one, and every page uses red as
        // its background.
        for (const QString &picture : {red, red, blue}) {
            RenderPage *page = doc.createPage(RenderPageKind::ImageText, QStringLiteral("x"));
            QVERIFY(doc.setPicture(page, geometry, picture));
            QVERIFY(doc.setPageBackgroundImage(page, red));
        }
        QVERIFY(doc.save());
    }
    AppearScheme read(file);
    // Loading the project file rebuilds the pages and decodes their pictures.
    QVERIFY(read.readProjectFile());
    QCOMPARE(read.pageCount(), 3);
    auto picture = [&read](int page) { return read.page(page)->media.first().pixmap; };
    // One file, one decoded picture, whichever pages and roles name it.
    QCOMPARE(picture(0).cacheKey(), picture(1).cacheKey());
    // Equal cache keys mean the same pixmap is shared: page 2's red background is the one decoded
    // for the media on pages 0 and 1.
    QCOMPARE(read.page(2)->backgroundPixmap.cacheKey(), picture(0).cacheKey());
    QVERIFY(picture(2).cacheKey() != picture(0).cacheKey());
    // The pixel checks confirm that each page received the picture from the right file.
    QCOMPARE(picture(2).toImage().pixelColor(1, 1), QColor(Qt::blue));
    QCOMPARE(picture(0).toImage().pixelColor(1, 1), QColor(Qt::red));
}

// A full application object is created because the tests build and compare pixmaps.
QTEST_MAIN(TestAppearScheme)
#include "tst_appearscheme.moc"
