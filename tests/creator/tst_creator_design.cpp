// Building a presentation in the designer's real window: pages of the three kinds, the
// navigation groups, components, selection with mouse and keys, alignment, copy and paste,
// deleting pages, canvas steps; and what ends up in the document the player reads.
#include "designfixture.h"
#include "modalanswer.h"

#include "creator/designpagedata.h"
#include "creator/mainwindow.h"
#include "creator/masterlistview.h"
#include "creator/selection.h"
#include "dialogs/adjustgeometry.h"
#include "dialogs/canvassetup.h"
#include "dialogs/colordialog.h"
#include "dialogs/fontdialog.h"
#include "media/appearplayer.h"
#include "pages/lumoraapplication.h"
#include "pages/pageobjects.h"
#include "pages/presentationpages.h"
#include "pages/videopanehost.h"
#include "scheme/appearscheme.h"
#include "view3d/zorbwidget.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <functional>

using namespace designfixture;
using namespace modalanswer;

namespace {

// Opens a component's context menu and chooses entry in it.
void chooseInMenu(QWidget *component, const QString &entry)
{
    triggerMenuEntry(entry);
    // The answer is queued before the signal is emitted. onNext polls from a timer, so it also
    // fires while a menu opened inside this emit runs its own event loop.
    emit component->customContextMenuRequested(QPoint(5, 5));
}

// Whether the widget shows colour at point (within a small tolerance); a mismatch saves the
// picture beside the test output.
bool showsColourAt(QWidget *widget, QPoint point, QColor colour, const QString &name)
{
    // grab() renders the widget as it paints now, so the check sees style-sheet and background
    // painting, not just the palette.
    const QImage picture = widget->grab().toImage();
    const QColor seen = picture.pixelColor(point);
    // Each channel may differ by at most 3, which absorbs rounding from scaling or blending. For
    // example, (30, 90, 160) seen as (31, 92, 158) passes.
    const bool close = std::abs(seen.red() - colour.red()) <= 3 &&
                       std::abs(seen.green() - colour.green()) <= 3 &&
                       std::abs(seen.blue() - colour.blue()) <= 3;
    if (!close) {
        // On a mismatch the grabbed picture is written to the current directory, so it can be
        // looked at after the run.
        const QString path = QDir::current().filePath(name + QStringLiteral(".png"));
        picture.save(path);
        qWarning("%s: %s at (%d, %d) where %s was expected; saved %s", qPrintable(name),
                 qPrintable(seen.name()), point.x(), point.y(), qPrintable(colour.name()),
                 qPrintable(path));
    }
    return close;
}

} // namespace

// Each test function gets a fresh MainWindow and a fresh temporary folder from init. cleanup first
// drops answers still waiting, then closes the project and destroys the window.
class TestCreatorDesign : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newProjectShowsCanvas();
    void canvasStepKeys_data();
    void canvasStepKeys();
    void canvasDialogRescales_data();
    void canvasDialogRescales();
    void modelEditingWithoutModelPageCreatesOne();
    void cancelledModelChoiceLeavesEmptyPage();
    void picturePageFitsPicture_data();
    void picturePageFitsPicture();
    void failedImportChangesNothing_data();
    void failedImportChangesNothing();
    void scriptedSessionReachesDocumentAndPlayer();
    void selectionByMouseAndKeys();
    void handleResize();
    void alignmentCommands_data();
    void alignmentCommands();
    void copyAndPaste();
    void deletingPageRemovesItsButtons();
    void typingMarksModified();
    void rescaleTakesButtonsFromDocument();
    void rescaleMovesEveryCopyOnce_data();
    void rescaleMovesEveryCopyOnce();
    void missingModelShowsMessageAndPageStaysUsable();
    void oldOpenGlShowsMessageAndPageStaysUsable();
    void videoPlayTest();
    void textColourWithoutTextBox();
    void fontAndColourOfSelection_data();
    void fontAndColourOfSelection();
    void pictureMenu();
    void dubbingMenuAndAgain();
    void controlButtonMenuRemovesItEverywhere();
    void sameSizeKeepsOtherKinds();
    void backgrounds_data();
    void backgrounds();
    void groupFollowsPage();
    void newModelPageHidesButtons();
    void dragTwoBoxesToLeftBorder();
    void discardAfterDeletingPages();

private:
    void openWindow();
    // A picture page (or video page) through the "添加功能" group and the page dialog.
    QWidget *addPage(bool video, const QString &name);
    QPlainTextEdit *addTextAt(const QRect &geometry);
    // Chooses a new picture of that size for the page through "主题图片"; its label, or null.
    QLabel *placePicture(QWidget *page, QSize size, const QString &name = "picture.png",
                         QColor colour = Qt::red);

    // Replaced in each init. The pictures, sounds and models written into it are the files the
    // file dialogs are answered with, and QTemporaryDir removes the folder with its contents when
    // replaced.
    std::unique_ptr<QTemporaryDir> m_files;
    // Held by unique_ptr so cleanup can close the project before destroying the window, and so the
    // old-OpenGL case can drop the window early.
    std::unique_ptr<MainWindow> m_window;
};

void TestCreatorDesign::initTestCase()
{
    // Set once for the whole run, before any window exists, so anything keyed on the organization
    // name, such as default QSettings, is kept apart from a normal run's.
    QCoreApplication::setOrganizationName(QStringLiteral("Lumora Show Tests"));
}

void TestCreatorDesign::init()
{
    // A new folder for each test, so names like picture.png never meet a file left by an earlier
    // test.
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    openWindow();
}

void TestCreatorDesign::cleanup()
{
    // Waiting answers go first. Otherwise a timer could still fire during closeProject or the next
    // test, and act on its dialog with variables of a test that has ended.
    cancelPending();
    if (m_window) {
        if (m_window->isProjectOpen())
            m_window->closeProject();
        m_window.reset();
    }
    // The clipboard outlives the window; without this, components copied here could be pasted in
    // the next test.
    QApplication::clipboard()->clear();
}

void TestCreatorDesign::openWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // The window must be active: Ctrl shortcuts are sent to it as key events. qWaitForWindowActive
    // returns false, failing the test, if activation does not come within its timeout.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

QWidget *TestCreatorDesign::addPage(bool video, const QString &name)
{
    return designfixture::addPage(*m_window, video, name);
}

QPlainTextEdit *TestCreatorDesign::addTextAt(const QRect &geometry)
{
    MainWindow &w = *m_window;
    // Adds the box straight through MainWindow rather than through the 添加文字 button. The box gets
    // translucent black text (alpha 200), the default font and the text 文字, on the current design
    // page.
    return w.addTextBox(w.currentDesignPage(), geometry, QColor(0, 0, 0, 200), QFont(),
                        QStringLiteral("文字"));
}

QLabel *TestCreatorDesign::placePicture(QWidget *page, QSize size, const QString &name,
                                        QColor colour)
{
    const QString file = m_files->filePath(name);
    // The picture is written first and the file answer queued before the click, because the click
    // opens the file dialog modally and returns only once it is answered. An import that fails
    // leaves no DesignMedia label, so the result is null.
    if (!writePicture(file, size, colour))
        return nullptr;
    chooseFile(file);
    actionButton(*m_window, QStringLiteral("主题图片"))->click();
    return findDirectChild<QLabel>(page, PageObjects::DesignMedia);
}

void TestCreatorDesign::newProjectShowsCanvas()
{
    MainWindow &w = *m_window;
    // With no project open, the master list is disabled.
    QVERIFY(!w.masterList()->isEnabled());
    // startNewProject takes width, height and the two terms of the ratio; the tips text checked
    // below is built from those four numbers.
    w.startNewProject(1920, 1080, 16, 9);
    QVERIFY(w.isProjectOpen());
    QVERIFY(w.isModified());
    QVERIFY(w.masterList()->isEnabled());
    // The new project lands on group key 1, the canvas settings (stack index 0), with 画布大小
    // highlighted.
    QCOMPARE(w.masterList()->keyOf(w.masterList()->currentIndex()), 1);
    QCOMPARE(w.designStack()->currentIndex(), 0);
    QVERIFY(w.catalog().isCurrentGroup(1));
    QCOMPARE(w.canvasLabel()->size(), QSize(1920, 1080));
    QCOMPARE(w.canvasTips()->text(), QStringLiteral("比例 16:9 大小 1920,1080"));
    QVERIFY(w.canvasTips()->isVisible());
    QCOMPARE(w.highlightedAction()->text(), QStringLiteral("画布大小"));

    // A canvas picture off the ratio by more than two pixels is pointed out.
    const QString off = m_files->filePath("off.png");
    // For 16:9 at width 1920 the height should be 1080. Height 1083 is three pixels off and gets
    // the mismatch warning; 1082 is two off, is accepted and restores the normal tips.
    QVERIFY(writePicture(off, QSize(1920, 1083)));
    chooseFile(off);
    actionButton(w, QStringLiteral("背景图"))->click();
    QVERIFY(w.canvasTips()->text().contains(QStringLiteral("比例不一致")));
    const QString fits = m_files->filePath("fits.png");
    QVERIFY(writePicture(fits, QSize(1920, 1082)));
    chooseFile(fits);
    actionButton(w, QStringLiteral("背景图"))->click();
    QCOMPARE(w.canvasTips()->text(), QStringLiteral("比例 16:9 大小 1920,1080"));
}

void TestCreatorDesign::canvasStepKeys_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<int>("key");
    QTest::addColumn<QSize>("expected");
    // Ctrl+= grows and Ctrl+- shrinks the canvas by one step of 16 x 9 pixels: 1920 x 1080 becomes
    // 1936 x 1089 or 1904 x 1071. At 3120 x 1755 and 960 x 540 the canvas must stay as it is.
    QTest::newRow("larger at the top bound")
        << QSize(3120, 1755) << int(Qt::Key_Equal) << QSize(3120, 1755);
    QTest::newRow("smaller at the bottom bound")
        << QSize(960, 540) << int(Qt::Key_Minus) << QSize(960, 540);
    QTest::newRow("one step smaller")
        << QSize(1920, 1080) << int(Qt::Key_Minus) << QSize(1904, 1071);
    QTest::newRow("one step larger")
        << QSize(1920, 1080) << int(Qt::Key_Equal) << QSize(1936, 1089);
}

void TestCreatorDesign::canvasStepKeys()
{
    QFETCH(QSize, canvas);
    QFETCH(int, key);
    QFETCH(QSize, expected);
    MainWindow &w = *m_window;
    w.startNewProject(canvas.width(), canvas.height(), 16, 9);
    QVERIFY(addPage(false, QStringLiteral("p")));
    QPlainTextEdit *box = addTextAt(QRect(301, 301, 100, 40));
    // The key goes to the window itself, so the step is a window-level shortcut, whichever widget
    // has focus.
    QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
    // Canvas record, canvas label and current design page must all take the new size together.
    QCOMPARE(w.scheme()->canvas()->size, expected);
    QCOMPARE(w.canvasLabel()->size(), expected);
    QCOMPARE(w.currentDesignPage()->size(), expected);
    if (expected == canvas) {
        // At a bound nothing rescales, so the box keeps its exact place.
        QCOMPARE(box->pos(), QPoint(301, 301));
    } else {
        // Positions follow the canvas, rounded toward the inside when shrinking.
        const double fx = double(expected.width()) / canvas.width();
        // For example, shrinking to 1904 gives 301 × 1904/1920 = 298.49, floored to 298. Growing
        // to 1936 gives 301 × 1936/1920 = 303.51, rounded up to 304.
        const int x = key == Qt::Key_Minus ? int(std::floor(301 * fx)) : int(std::ceil(301 * fx));
        QCOMPARE(box->x(), x);
        // Only the position scales; the size stays 100 x 40.
        QCOMPARE(box->size(), QSize(100, 40));
        // The document's text record follows the widget with no commit in between.
        QCOMPARE(w.scheme()->page(0)->texts.size(), 1);
        QCOMPARE(w.scheme()->page(0)->texts.first().geometry.topLeft(), box->pos());
    }
    // Ctrl+Shift is not Ctrl.
    QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
    // The size is unchanged after Ctrl+Shift.
    QCOMPARE(w.scheme()->canvas()->size, expected);
}

void TestCreatorDesign::canvasDialogRescales_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("chosen");
    QTest::addColumn<QPoint>("expected");
    // 301 x 2/3 = 200.67 goes down, 301 x 1.5 = 451.5 goes up.
    QTest::newRow("shrinking") << QSize(1920, 1080) << QSize(1280, 720) << QPoint(200, 200);
    QTest::newRow("growing") << QSize(1280, 720) << QSize(1920, 1080) << QPoint(452, 452);
}

void TestCreatorDesign::canvasDialogRescales()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, chosen);
    QFETCH(QPoint, expected);
    MainWindow &w = *m_window;
    w.startNewProject(canvas.width(), canvas.height(), 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QPlainTextEdit *box = addTextAt(QRect(301, 301, 100, 40));
    // Key 1 shows the canvas group, where the 画布大小 button is.
    w.masterList()->selectKey(1);
    // Queued before the click that opens CanvasSetup modally. From inside the dialog's loop it
    // sets the chosen size with the 16:9 ratio and presses OK.
    onNext("CanvasSetup", [chosen](QWidget *dialog) {
        qobject_cast<CanvasSetup *>(dialog)->setCanvas(chosen.width(), chosen.height(), 16, 9);
        dialog->findChild<QPushButton *>(QStringLiteral("okBtn"))->click();
        // A refused size keeps the dialog open; close it rather than wait forever.
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialog->isVisible()) {
                qWarning("the canvas dialog refused the size");
                // invokeMethod calls onCancel by name through the meta-object, so onCancel must be
                // a slot or invokable on the dialog.
                QMetaObject::invokeMethod(dialog, "onCancel");
            }
        });
    });
    actionButton(w, QStringLiteral("画布大小"))->click();
    // Once the dialog has closed, canvas record, canvas label, page, box and text record must all
    // agree on the new size and the rounded position.
    QCOMPARE(w.scheme()->canvas()->size, chosen);
    QCOMPARE(w.canvasLabel()->size(), chosen);
    QCOMPARE(page->size(), chosen);
    QCOMPARE(box->geometry(), QRect(expected, QSize(100, 40)));
    QCOMPARE(w.scheme()->page(0)->texts.size(), 1);
    QCOMPARE(w.scheme()->page(0)->texts.first().geometry, box->geometry());
}

void TestCreatorDesign::modelEditingWithoutModelPageCreatesOne()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    // The file answer is queued before selecting group 3, which leads to a model file dialog on
    // the way to making the page.
    const QString cube = m_files->filePath("cube.obj");
    QVERIFY(writeCube(cube));
    chooseFile(cube);
    w.masterList()->selectKey(3);
    // QTRY_COMPARE keeps processing events until the page count reaches 1 or the timeout passes,
    // so the page may appear after selectKey returns.
    QTRY_COMPARE(w.designPagesWidget()->count(), 1);
    // "模型编辑" without a model page went to "模型导入", which made the page.
    QVERIFY(w.catalog().isCurrentGroup(2));
    QCOMPARE(w.masterList()->keyOf(w.masterList()->currentIndex()), 2);
    QCOMPARE(w.designStack()->currentIndex(), 1);
    // The trailing " *" marks a page with unsaved changes.
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("三维展示 *"));
    RenderPage *page = w.scheme()->page(0);
    // kind is an int in RenderPage, hence the cast of the enum value.
    QCOMPARE(page->kind, int(RenderPageKind::Model));
    QCOMPARE(page->media.size(), 1);
    QCOMPARE(page->media.first().file, cube);
    auto *view = qobject_cast<ZorbWidget *>(w.currentDesignPage());
    QVERIFY(view);
    QCOMPARE(view->size(), QSize(1280, 720));

    // Model steps write the camera into the document.
    const QVector3D before = page->media.first().cameraPosition;
    // 替换模型 is only found while group 2 is shown, which confirms the group before moving to 3.
    QVERIFY(actionButton(w, QStringLiteral("替换模型")));
    w.masterList()->selectKey(3);
    QVERIFY(w.catalog().isCurrentGroup(3));
    // A real mouse click on 放大(W). The camera must change, and the document's camera must equal
    // the view's, so the step writes back at once.
    QTest::mouseClick(actionButton(w, QStringLiteral("放大(W)")), Qt::LeftButton);
    QVERIFY(page->media.first().cameraPosition != before);
    QCOMPARE(page->media.first().cameraPosition, view->cameraPosition());
}

void TestCreatorDesign::cancelledModelChoiceLeavesEmptyPage()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    // Cancelling the model file still makes a model page, with no media.
    cancelFile();
    w.masterList()->selectKey(2);
    QTRY_COMPARE(w.designPagesWidget()->count(), 1);
    QCOMPARE(w.scheme()->pageCount(), 1);
    QVERIFY(w.scheme()->page(0)->media.isEmpty());
    // Going back to the group brings the same page forward rather than making another.
    w.masterList()->selectKey(1);
    // Stack index 0 is the canvas settings and 1 the design pages.
    QCOMPARE(w.designStack()->currentIndex(), 0);
    w.masterList()->selectKey(2);
    QCOMPARE(w.designStack()->currentIndex(), 1);
    QCOMPARE(w.scheme()->pageCount(), 1);
}

void TestCreatorDesign::picturePageFitsPicture_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("label");
    // The expected rectangles scale the picture to fit 1152 x 648 (three fifths of the canvas each
    // way) and centre it. 800 x 200 times 1.44 is 1152 x 288 at ((1920 − 1152)/2, (1080 − 288)/2)
    // = (384, 396). 200 x 800 times 0.81 is 162 x 648 at (879, 216).
    QTest::newRow("wide") << QSize(800, 200) << QRect(384, 396, 1152, 288);
    QTest::newRow("tall") << QSize(200, 800) << QRect(879, 216, 162, 648);
}

void TestCreatorDesign::picturePageFitsPicture()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, label);
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("图片页"));
    QVERIFY(page);
    QVERIFY(w.catalog().isCurrentGroup(5));
    QVERIFY(actionButton(w, QStringLiteral("主题图片")));
    const QString file = m_files->filePath("picture.png");
    QVERIFY(writePicture(file, picture));
    chooseFile(file);
    actionButton(w, QStringLiteral("主题图片"))->click();
    auto *shown = findDirectChild<QLabel>(page, PageObjects::DesignMedia);
    QVERIFY(shown);
    QCOMPARE(shown->geometry(), label);
    const RenderPage *record = w.scheme()->page(0);
    QCOMPARE(record->media.size(), 1);
    QCOMPARE(record->media.first().geometry, label);
    // The document keeps the picture at its own size, not the size shown.
    QCOMPARE(record->media.first().pixmap.size(), picture);
    // folderPath resolves the stored file name inside the project folder, where the import must
    // have left a copy.
    QVERIFY(QFileInfo::exists(w.scheme()->folderPath(record->media.first().file)));
}

void TestCreatorDesign::failedImportChangesNothing_data()
{
    QTest::addColumn<bool>("videoPage");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QString>("component");
    // Each row gives a page kind, the action, a file that cannot be used and the object name of
    // the component that must not appear. The sound row renames a real WAV to .mp4, so the file
    // holds audio but no pictures.
    QTest::newRow("picture that is text") << false << "主题图片"
                                          << "notapicture.png" << false << "designMedia";
    QTest::newRow("video that is text") << true << "主题视频"
                                        << "notavideo.mp4" << false << "designVideo";
    QTest::newRow("video without pictures") << true << "主题视频"
                                            << "onlysound.mp4" << true << "designVideo";
    QTest::newRow("dubbing that is text") << false << "配置音频"
                                          << "notsound.mp3" << false << "designDubbingButton";
}

void TestCreatorDesign::failedImportChangesNothing()
{
    QFETCH(bool, videoPage);
    QFETCH(QString, action);
    QFETCH(QString, fileName);
    QFETCH(bool, sound);
    QFETCH(QString, component);
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(videoPage, QStringLiteral("页"));
    QVERIFY(page);
    const QString path = m_files->filePath(fileName);
    if (sound) {
        QVERIFY(writeWave(m_files->filePath("tone.wav")));
        QVERIFY(QFile::rename(m_files->filePath("tone.wav"), path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Text bytes under a media extension.
        file.write("this is text, not a picture, a video or a sound");
    }
    QString message;
    // Two answers are queued in order of appearance: the file dialog first, then the message box
    // about the failure. Each polls for its own class, so neither takes the other's window.
    chooseFile(path);
    answerMessage(&message);
    actionButton(w, action)->click();
    // The message is captured inside the box's loop; QTRY_VERIFY allows for it arriving after the
    // click returns.
    QTRY_VERIFY(!message.isEmpty());
    // The message must name the rejected file.
    QVERIFY2(message.contains(fileName), qPrintable(message));
    // The column holds the object name as text, converted to the form findDirectChild is given
    // elsewhere through the PageObjects names.
    QVERIFY(!findDirectChild<QWidget>(page, component.toLatin1().constData()));
    const RenderPage *record = w.scheme()->page(0);
    QVERIFY(record->media.isEmpty());
    QVERIFY(!record->hasDubbing);
    // No copy may remain in the project: the folder either was never made or holds no files.
    QVERIFY(!QDir(w.scheme()->projectDir()).exists() ||
            QDir(w.scheme()->projectDir()).entryList(QDir::Files).isEmpty());
}

void TestCreatorDesign::scriptedSessionReachesDocumentAndPlayer()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    const QString cube = m_files->filePath("cube.obj");
    const QString picture = m_files->filePath("picture.png");
    const QString voice = m_files->filePath("voice.wav");
    const QString video = m_files->filePath("video.mp4");
    QVERIFY(writeCube(cube));
    QVERIFY(writePicture(picture, QSize(800, 200)));
    QVERIFY(writeWave(voice));
    QVERIFY(writeVideo(video));

    // A model page.
    chooseFile(cube);
    w.masterList()->selectKey(2);
    QTRY_COMPARE(w.designPagesWidget()->count(), 1);

    // A picture page with its picture, a text box, a dubbing and a control button.
    QWidget *picturePage = addPage(false, QStringLiteral("图片页"));
    QVERIFY(picturePage);
    QCOMPARE(w.designPagesWidget()->count(), 2);
    chooseFile(picture);
    actionButton(w, QStringLiteral("主题图片"))->click();
    actionButton(w, QStringLiteral("添加文字"))->click();
    QList<QPlainTextEdit *> texts =
        componentsOf<QPlainTextEdit>(picturePage, PageObjects::DesignText);
    QCOMPARE(texts.size(), 1);
    QPlainTextEdit *text = texts.first();
    // 添加文字 places a 200 x 50 box with its own label as text, somewhere from 10 to 109 on each
    // axis, so only that range is checked.
    QVERIFY(text->x() >= 10 && text->x() <= 109 && text->y() >= 10 && text->y() <= 109);
    QCOMPARE(text->size(), QSize(200, 50));
    QCOMPARE(text->toPlainText(), QStringLiteral("添加文字"));
    // Moved by hand to (500, 700); the document must carry this place after commit.
    text->move(500, 700);
    chooseFile(voice);
    actionButton(w, QStringLiteral("配置音频"))->click();
    auto *dubbing = findDirectChild<QWidget>(picturePage, PageObjects::DesignDubbingButton);
    QVERIFY(dubbing);
    // The dubbing button sits on the left edge, vertically centred: (1080 − 56) / 2 = 512.
    QCOMPARE(dubbing->geometry(), QRect(0, (1080 - 56) / 2, 80, 56));
    // Answers the control button's settings dialog with its defaults before 控制按钮 opens it.
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    QList<QPushButton *> buttons =
        componentsOf<QPushButton>(picturePage, PageObjects::DesignButton);
    QCOMPARE(buttons.size(), 1);
    RenderPage *pictureRecord = w.scheme()->page(1);
    QVERIFY(pictureRecord->button.visible);
    // 图文展示 is the default button text.
    QCOMPARE(pictureRecord->button.text, QStringLiteral("图文展示"));
    QCOMPARE(pictureRecord->button.geometry, buttons.first()->geometry());

    // Move the button with the mouse selection and Ctrl+arrows; the document follows at once.
    QTest::mouseClick(buttons.first(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(MainWindow::selectionOf(picturePage)->current(), buttons.first());
    const QPoint buttonAt = buttons.first()->pos();
    QTest::keyClick(buttons.first(), Qt::Key_Right, Qt::ControlModifier);
    // Ctrl+Right and Ctrl+Shift+Down each move one pixel, so the net move is (+1, +1).
    QTest::keyClick(buttons.first(), Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(buttons.first()->pos(), buttonAt + QPoint(1, 1));
    QCOMPARE(pictureRecord->button.geometry.topLeft(), buttonAt + QPoint(1, 1));

    // A video page.
    QWidget *videoPage = addPage(true, QStringLiteral("视频页"));
    QVERIFY(videoPage);
    QVERIFY(actionButton(w, QStringLiteral("主题视频")));
    chooseFile(video);
    actionButton(w, QStringLiteral("主题视频"))->click();
    auto *placeholder = findDirectChild<QLabel>(videoPage, PageObjects::DesignVideo);
    QVERIFY(placeholder);
    // The video placeholder takes the full 1152 x 648 box, centred at (384, 216).
    QCOMPARE(placeholder->geometry(), QRect(384, 216, 1152, 648));
    // The picture page's button shows here too, at the stored place.
    const QList<QPushButton *> shownHere =
        componentsOf<QPushButton>(videoPage, PageObjects::DesignButton);
    QCOMPARE(shownHere.size(), 1);
    QCOMPARE(shownHere.first()->geometry(), pictureRecord->button.geometry);

    // Everything reaches the document.
    w.commitDesignPages(false);
    AppearScheme copy(w.scheme()->projectDir(), w.scheme()->projectName());
    QVERIFY(copy.deserialize(w.scheme()->serialize()));
    QCOMPARE(copy.pageCount(), 3);
    // One entry per page, in page order. medium is left invalid where any place will do, and
    // dubbing and button say whether the page has them.
    struct Expected
    {
        int kind;
        QString name;
        int texts;
        QRect medium;
        bool dubbing;
        bool button;
    };
    const QList<Expected> expected{
        {RenderPageKind::Model, QStringLiteral("三维展示"), 0, QRect(), false, false},
        {RenderPageKind::ImageText, QStringLiteral("图片页"), 1, QRect(384, 396, 1152, 288), true,
         true},
        {RenderPageKind::Video, QStringLiteral("视频页"), 0, QRect(384, 216, 1152, 648), false,
         false},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const RenderPage *page = copy.page(i);
        QCOMPARE(page->kind, expected.at(i).kind);
        QCOMPARE(page->name, expected.at(i).name);
        QCOMPARE(page->texts.size(), expected.at(i).texts);
        // Each page has exactly one medium, the model page included.
        QCOMPARE(page->media.size(), 1);
        // An invalid QRect skips the geometry check; only the model page uses it.
        if (expected.at(i).medium.isValid())
            QCOMPARE(page->media.first().geometry, expected.at(i).medium);
        QCOMPARE(page->hasDubbing, expected.at(i).dubbing);
        QCOMPARE(page->button.visible, expected.at(i).button);
    }
    QCOMPARE(copy.page(0)->media.first().file, cube);
    // The text box's moved place and its default size from the session above.
    QCOMPARE(copy.page(1)->texts.first().geometry, QRect(500, 700, 200, 50));
    QCOMPARE(copy.page(1)->texts.first().text, QStringLiteral("添加文字"));
    // The button's two one-pixel steps survive the stream.
    QCOMPARE(copy.page(1)->button.geometry.topLeft(), buttonAt + QPoint(1, 1));

    // The player builds those pages from the same stream.
    QStackedWidget stack;
    stack.resize(1920, 1080);
    // The player builds from the copy, not the designer's scheme, so it reads the same stream.
    PresentationPages player(&stack);
    player.setScheme(&copy);
    player.build(QSize(1920, 1080), 1);
    QCOMPARE(player.count(), 3);
    // Page 1 is the picture page; its text, button and fitted picture must be rebuilt.
    QWidget *shown = player.designPage(1);
    QVERIFY(shown);
    QCOMPARE(componentsOf<QPlainTextEdit>(shown, PageObjects::DesignText).size(), 1);
    QCOMPARE(componentsOf<QPushButton>(shown, PageObjects::DesignButton).size(), 1);
    auto *playerPicture = findDirectChild<QLabel>(shown, PageObjects::DesignMedia);
    QVERIFY(playerPicture);
    QCOMPARE(playerPicture->geometry(), QRect(384, 396, 1152, 288));
    player.clear();
}

void TestCreatorDesign::selectionByMouseAndKeys()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QPlainTextEdit *a = addTextAt(QRect(0, 100, 100, 40));
    QPlainTextEdit *b = addTextAt(QRect(300, 100, 100, 40));
    // a and b share a row and c is apart, so a band along the row catches only the first two.
    QPlainTextEdit *c = addTextAt(QRect(600, 600, 100, 40));
    Selection *selection = MainWindow::selectionOf(page);
    QVERIFY(selection);

    // A click selects one box and shows where it is.
    QTest::mouseClick(a->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(selection->selectedWidgets(), QList<QWidget *>{a});
    QCOMPARE(selection->current(), a);
    // Ctrl+Left at the border goes past it.
    QTest::keyClick(a, Qt::Key_Left, Qt::ControlModifier);
    // From x = 0 the step gives -1; a one-pixel move is not clamped to the page.
    QCOMPARE(a->pos(), QPoint(-1, 100));

    // A rubber band over the first two selects both; the later one in child order is current.
    dragBand(page, QPoint(5, 90), QPoint(350, 130));
    QCOMPARE(selection->selectedWidgets().size(), 2);
    QVERIFY(selection->isSelected(a) && selection->isSelected(b) && !selection->isSelected(c));
    // The click raised a above b, so a is now the later one in child order.
    QCOMPARE(selection->current(), a);
    // Both move together.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(a->pos(), QPoint(-1, 99));
    QCOMPARE(b->pos(), QPoint(300, 99));
    QCOMPARE(c->pos(), QPoint(600, 600));
    // The moved boxes mark the current tab as changed.
    QVERIFY(w.designPagesWidget()->tabText(w.designPagesWidget()->currentIndex()).endsWith(" *"));

    // Pressing an already selected box keeps the group for a drag.
    QTest::mousePress(b->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    // Press and release are sent separately with no movement between them. The selection keeps
    // both boxes, and current stays a.
    QTest::mouseRelease(b->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(selection->selectedWidgets().size(), 2);
    QCOMPARE(selection->current(), a);

    // A press on the empty page clears the selection.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(1000, 900));
    // The press at (1000, 900) is clear of all three boxes.
    QVERIFY(selection->selectedWidgets().isEmpty());
}

void TestCreatorDesign::handleResize()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QPlainTextEdit *box = addTextAt(QRect(100, 100, 200, 50));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    // The bottom handle (index 5) sits at (cx, y + h - 4).
    QWidget *bottom = nullptr;
    // For this box the expected handle place is (100 + 100 − 3, 100 + 50 − 4) = (197, 146); only a
    // visible handle there counts.
    for (QWidget *handle : page->findChildren<WidgetHandle *>())
        if (handle->isVisible() && handle->pos() == QPoint(100 + 200 / 2 - 3, 100 + 50 - 4))
            bottom = handle;
    QVERIFY(bottom);
    QTest::mousePress(bottom, Qt::LeftButton, {}, QPoint(3, 3));
    // The move is built by hand so its buttons state carries LeftButton, as a drag's would. Moving
    // 30 pixels down takes the bottom edge from 150 to 180, so the height goes from 50 to 80.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 33), bottom->mapToGlobal(QPoint(3, 33)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bottom, &move);
    QTest::mouseRelease(bottom, Qt::LeftButton, {}, QPoint(3, 33));
    QCOMPARE(box->geometry(), QRect(100, 100, 200, 80));
    QVERIFY(w.designPagesWidget()->tabText(w.designPagesWidget()->currentIndex()).endsWith(" *"));
}

void TestCreatorDesign::alignmentCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<QRect>>("boxes");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<QRect>>("expected");
    // Box 1 is the reference. Boxes 1 and 2 sit 100 apart, so box 0 moves from x = 10 to 100, and
    // the three end up evenly spaced.
    QTest::newRow("same spacing")
        << QStringLiteral("等间距")
        << QList<QRect>{{10, 100, 50, 40}, {200, 100, 50, 40}, {300, 100, 50, 40}} << 1
        << QList<QRect>{{100, 100, 50, 40}, {200, 100, 50, 40}, {300, 100, 50, 40}};
    // The reference box's right edge is 300 + 100 = 400, so the 50-wide box moves to x = 350.
    QTest::newRow("right") << QStringLiteral("右对齐")
                           << QList<QRect>{{10, 10, 50, 40}, {300, 200, 100, 40}} << 1
                           << QList<QRect>{{350, 10, 50, 40}, {300, 200, 100, 40}};
    QTest::newRow("left") << QStringLiteral("左对齐")
                          << QList<QRect>{{10, 10, 50, 40}, {300, 200, 100, 40}} << 1
                          << QList<QRect>{{300, 10, 50, 40}, {300, 200, 100, 40}};
    // The reference is box 0 at y = 10, so box 1 moves up to 10.
    QTest::newRow("top") << QStringLiteral("上对齐")
                         << QList<QRect>{{10, 10, 50, 40}, {300, 200, 100, 40}} << 0
                         << QList<QRect>{{10, 10, 50, 40}, {300, 10, 100, 40}};
    // The reference's bottom is 200 + 60 = 260, so the 40-high box moves to y = 220.
    QTest::newRow("bottom") << QStringLiteral("下对齐")
                            << QList<QRect>{{10, 10, 50, 40}, {300, 200, 100, 60}} << 1
                            << QList<QRect>{{10, 220, 50, 40}, {300, 200, 100, 60}};
    // Centred on the 1920 canvas: (1920 − 301) / 2 = 809.5, kept as 809. The odd width shows the
    // rounding.
    QTest::newRow("horizontal centre")
        << QStringLiteral("水平居中") << QList<QRect>{{10, 10, 301, 40}} << 0
        << QList<QRect>{{809, 10, 301, 40}};
    // (1080 − 41) / 2 = 519.5, kept as 519.
    QTest::newRow("vertical centre")
        << QStringLiteral("垂直居中") << QList<QRect>{{10, 10, 301, 41}} << 0
        << QList<QRect>{{10, 519, 301, 41}};
    // Box 0 takes the reference's 100 x 60 and keeps its place.
    QTest::newRow("same size") << QStringLiteral("等大小")
                               << QList<QRect>{{10, 10, 50, 40}, {300, 200, 100, 60}} << 1
                               << QList<QRect>{{10, 10, 100, 60}, {300, 200, 100, 60}};
}

void TestCreatorDesign::alignmentCommands()
{
    QFETCH(QString, command);
    QFETCH(QList<QRect>, boxes);
    QFETCH(int, current);
    QFETCH(QList<QRect>, expected);
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QList<QPlainTextEdit *> edits;
    Selection *selection = MainWindow::selectionOf(page);
    for (const QRect &box : boxes) {
        edits << addTextAt(box);
        // Boxes are added to the selection directly, not by mouse, and the reference is set
        // explicitly as current, because the commands align to current.
        selection->add(edits.last());
    }
    selection->setCurrent(edits.at(current));
    // Group 6 holds the alignment actions.
    w.masterList()->selectKey(6);
    QVERIFY(w.catalog().isCurrentGroup(6));
    actionButton(w, command)->click();
    for (int i = 0; i < edits.size(); ++i)
        QCOMPARE(edits.at(i)->geometry(), expected.at(i));
}

void TestCreatorDesign::copyAndPaste()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *first = addPage(false, QStringLiteral("a"));
    QVERIFY(first);
    QPlainTextEdit *box = addTextAt(QRect(40, 50, 120, 30));
    box->setPlainText(QStringLiteral("复制我"));
    addTextAt(QRect(400, 500, 120, 30));
    // A band from (1, 1) to (700, 700) takes both boxes.
    dragBand(first, QPoint(1, 1), QPoint(700, 700));
    QCOMPARE(MainWindow::selectionOf(first)->selectedWidgets().size(), 2);

    // Pasting onto the page copied from finds boxes at the same places and makes none.
    QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
    // The copy is carried under the "Component" MIME format.
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat("Component"));
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
    // Pasting back onto the source page adds nothing, because boxes already sit at those places;
    // the count stays at 2.
    QCOMPARE(componentsOf<QPlainTextEdit>(first, PageObjects::DesignText).size(), 2);

    QWidget *second = addPage(false, QStringLiteral("b"));
    QVERIFY(second);
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
    QList<QPlainTextEdit *> pasted = componentsOf<QPlainTextEdit>(second, PageObjects::DesignText);
    QCOMPARE(pasted.size(), 2);
    // Pasted boxes keep their places and text.
    QCOMPARE(pasted.first()->geometry(), QRect(40, 50, 120, 30));
    QCOMPARE(pasted.first()->toPlainText(), QStringLiteral("复制我"));
    QTest::keyClick(&w, Qt::Key_V, Qt::ControlModifier);
    // A second paste onto the same page finds the first paste's boxes and again adds none.
    QCOMPARE(componentsOf<QPlainTextEdit>(second, PageObjects::DesignText).size(), 2);

    // A foreign or damaged record and an empty clipboard paste nothing.
    QWidget *third = addPage(false, QStringLiteral("c"));
    QVERIFY(third);
    // A record that does not parse, and an empty one. Each becomes the whole clipboard content;
    // the clipboard takes ownership of the QMimeData. pasteComponents must refuse both.
    for (const QByteArray &bytes : {QByteArray("\x00\x00\x00\x08garbage", 11), QByteArray()}) {
        auto *data = new QMimeData;
        data->setData("Component", bytes);
        QApplication::clipboard()->setMimeData(data);
        QVERIFY(!w.pasteComponents());
    }
    QApplication::clipboard()->setText(QStringLiteral("plain text"));
    // Plain text without the "Component" format is refused too, as is an empty clipboard.
    QVERIFY(!w.pasteComponents());
    QApplication::clipboard()->clear();
    QVERIFY(!w.pasteComponents());
    QCOMPARE(componentsOf<QPlainTextEdit>(third, PageObjects::DesignText).size(), 0);

    // Copy with nothing selected leaves the clipboard alone.
    QApplication::clipboard()->setText(QStringLiteral("keep"));
    w.copyComponents();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("keep"));
}

void TestCreatorDesign::deletingPageRemovesItsButtons()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *first = addPage(false, QStringLiteral("a"));
    QVERIFY(first);
    const QString picture = m_files->filePath("picture.png");
    QVERIFY(writePicture(picture, QSize(100, 100)));
    chooseFile(picture);
    actionButton(w, QStringLiteral("主题图片"))->click();
    // Answers the button dialog with defaults. A page's button appears on the other pages as well,
    // which is why page b shows one.
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    QWidget *second = addPage(false, QStringLiteral("b"));
    QVERIFY(second);
    QCOMPARE(componentsOf<QPushButton>(second, PageObjects::DesignButton).size(), 1);
    // The project copy of page a's picture; deleting a must list it as obsolete.
    const QString copy = w.scheme()->folderPath(w.scheme()->page(0)->media.first().file);

    // Refusing the question keeps the page.
    onNext("CustomMessageBox", [](QWidget *box) {
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("取消"))
                b->click();
    });
    // The signal is emitted directly, as the tab's close button would; the question box opens
    // inside the handler.
    emit w.designPagesWidget()->tabCloseRequested(0);
    QCOMPARE(w.designPagesWidget()->count(), 2);

    QString question;
    // With its default the answer presses 确定 and keeps the box's texts in question.
    answerMessage(&question);
    emit w.designPagesWidget()->tabCloseRequested(0);
    QVERIFY(question.contains(QStringLiteral("确认要删除该设计页面吗？")));
    QCOMPARE(w.designPagesWidget()->count(), 1);
    QCOMPARE(w.scheme()->pageCount(), 1);
    QCOMPARE(w.scheme()->page(0)->name, QStringLiteral("b"));
    // Page a's button disappears from page b too.
    QCOMPARE(componentsOf<QPushButton>(second, PageObjects::DesignButton).size(), 0);
    // The copy is listed as obsolete rather than checked on disk.
    QVERIFY(w.scheme()->obsoleteFiles().contains(copy));

    // Deleting the last page goes back to the canvas settings.
    answerMessage(&question);
    emit w.designPagesWidget()->tabCloseRequested(0);
    QCOMPARE(w.designPagesWidget()->count(), 0);
    QCOMPARE(w.masterList()->keyOf(w.masterList()->currentIndex()), 1);
    QCOMPARE(w.designStack()->currentIndex(), 0);
}

void TestCreatorDesign::typingMarksModified()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QVERIFY(addPage(false, QStringLiteral("p")));
    addTextAt(QRect(10, 10, 200, 50));
    // Committed, saved and reloaded, so the project starts out unmodified.
    w.commitDesignPages(false);
    const QString file = m_files->filePath("typing.lmra");
    QVERIFY(w.scheme()->saveAs(file));
    QVERIFY(w.loadProject(file));
    QVERIFY(!w.isModified());
    QWidget *page = w.currentDesignPage();
    QVERIFY(page);
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p"));
    QList<QPlainTextEdit *> boxes = componentsOf<QPlainTextEdit>(page, PageObjects::DesignText);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->toPlainText(), QStringLiteral("文字"));
    QTest::mouseClick(boxes.first()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // A single key typed into a box must mark both the window and the tab.
    QTest::keyClick(boxes.first(), Qt::Key_A);
    QVERIFY(w.isModified());
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p *"));
}

void TestCreatorDesign::rescaleTakesButtonsFromDocument()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *a = addPage(false, QStringLiteral("a"));
    QVERIFY(a);
    QWidget *b = addPage(false, QStringLiteral("b"));
    QVERIFY(b);
    // If the button dialog has nameEdit, it gets 去B页 before OK; the last check confirms the name
    // reached B's record.
    acceptDialog([](QWidget *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("nameEdit"));
        if (name)
            name->setText(QStringLiteral("去B页"));
    });
    actionButton(w, QStringLiteral("控制按钮"))->click();
    RenderPage *recordB = w.scheme()->page(1);
    QVERIFY(recordB->button.visible);

    // Edit B's button from page A: move it far.
    w.designPagesWidget()->setCurrentIndex(0);
    QList<QPushButton *> onA = componentsOf<QPushButton>(a, PageObjects::DesignButton);
    QCOMPARE(onA.size(), 1);
    // move() first puts the copy at (900, 600). After Ctrl+Right, B's record reads (901, 600), the
    // place the rescale starts from.
    onA.first()->move(900, 600);
    QTest::mouseClick(onA.first(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keyClick(onA.first(), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(recordB->button.geometry.topLeft(), QPoint(901, 600));

    // A larger canvas moves the button from where the document has it.
    QTest::keyClick(&w, Qt::Key_Equal, Qt::ControlModifier);
    const double fx = 1936.0 / 1920.0;
    const double fy = 1089.0 / 1080.0;
    // The x check is 901 × 1936/1920 = 908.51, rounded up to 909.
    const QPoint expected(int(std::ceil(901 * fx)), int(std::ceil(600 * fy)));
    QCOMPARE(recordB->button.geometry.topLeft(), expected);
    w.designPagesWidget()->setCurrentIndex(1);
    // Page B's own copy is checked after switching to it, at the place scaled from the record.
    QCOMPARE(componentsOf<QPushButton>(b, PageObjects::DesignButton).first()->pos(), expected);
    QCOMPARE(recordB->button.text, QStringLiteral("去B页"));
}

void TestCreatorDesign::rescaleMovesEveryCopyOnce_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("key");
    // The rows cover the page in view being the first or the last, and growing or shrinking.
    QTest::newRow("growing, first page shown") << 0 << int(Qt::Key_Equal);
    QTest::newRow("growing, last page shown") << 1 << int(Qt::Key_Equal);
    QTest::newRow("shrinking, last page shown") << 1 << int(Qt::Key_Minus);
}

void TestCreatorDesign::rescaleMovesEveryCopyOnce()
{
    QFETCH(int, shown);
    QFETCH(int, key);
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    // Each page has its button, and each shows both.
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")}) {
        QVERIFY(addPage(false, name));
        acceptDialog();
        actionButton(w, QStringLiteral("控制按钮"))->click();
    }
    w.designPagesWidget()->setCurrentIndex(0);
    // Switching to 0 and then to the row's page means the page in view was entered through a
    // switch, even when it is page 0.
    w.designPagesWidget()->setCurrentIndex(shown);
    QTest::keyClick(&w, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(w.scheme()->canvas()->size,
             key == Qt::Key_Equal ? QSize(1936, 1089) : QSize(1904, 1071));
    // The page in view shows every button where the document has it, without a refresh.
    QWidget *page = w.designPageAt(shown);
    const QList<QPushButton *> copies = componentsOf<QPushButton>(page, PageObjects::DesignButton);
    QCOMPARE(copies.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QRect stored = w.scheme()->page(i)->button.geometry;
        // Counting matches catches a copy left out of place (zero matches) and two copies on one
        // place (two matches).
        int matching = 0;
        for (QPushButton *copy : copies)
            matching += copy->geometry() == stored;
        QVERIFY2(matching == 1, qPrintable(QStringLiteral("button of page %1 not at %2,%3")
                                               .arg(i)
                                               .arg(stored.x())
                                               .arg(stored.y())));
    }
}

void TestCreatorDesign::missingModelShowsMessageAndPageStaysUsable()
{
    MainWindow &w = *m_window;
    // A project naming a model that is not there.
    const QString project = m_files->filePath("lost.lmra");
    {
        AppearScheme doc(project);
        doc.setCanvasBackgroundColor(Qt::white);
        doc.setCanvasSize(1280, 720, 16, 9);
        RenderPage *page = doc.createPage(RenderPageKind::Model, QStringLiteral("模型"));
        // The model path is under gone/, a folder that is never created.
        QVERIFY(doc.setModel(page, QRect(0, 0, 1280, 720), m_files->filePath("gone/lost.obj")));
        QVERIFY(doc.save());
    }
    QString message;
    // Queued before loadProject, because the missing model is reported while loading.
    answerMessage(&message);
    QVERIFY(w.loadProject(project));
    QTRY_VERIFY(!message.isEmpty());
    QVERIFY2(message.contains(QStringLiteral("lost.obj")), qPrintable(message));
    QCOMPARE(w.designPagesWidget()->count(), 1);
    // The loaded model page comes up in group 3.
    QVERIFY(w.catalog().isCurrentGroup(3));
    // The page still takes components.
    w.masterList()->selectKey(4);
    actionButton(w, QStringLiteral("添加文字"))->click();
    QCOMPARE(componentsOf<QPlainTextEdit>(w.currentDesignPage(), PageObjects::DesignText).size(),
             1);
}

void TestCreatorDesign::oldOpenGlShowsMessageAndPageStaysUsable()
{
    // Mesa only promises an old OpenGL to a process started that way, so this case runs in a
    // copy of this test program.
    if (!qEnvironmentVariableIsSet("LUMORA_TEST_OLD_OPENGL")) {
        // The parent's window is released here; the child process makes its own.
        m_window.reset();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("1.5"));
        environment.insert(QStringLiteral("LUMORA_TEST_OLD_OPENGL"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The child runs only this test function, named as its argument.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("oldOpenGlShowsMessageAndPageStaysUsable")});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
        // Exit code 0 is not enough on its own: the output must report this function as passed,
        // which also shows it was not skipped.
        QVERIFY2(
            output.contains("PASS   : TestCreatorDesign::oldOpenGlShowsMessageAndPageStaysUsable"),
            output.constData());
        return;
    }
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    QString message;
    answerMessage(&message);
    // Queued before selecting group 2, whose model page shows the version message as it is made.
    w.masterList()->selectKey(2);
    QTRY_COMPARE(w.designPagesWidget()->count(), 1);
    QTRY_VERIFY(!message.isEmpty());
    auto *view = qobject_cast<ZorbWidget *>(w.currentDesignPage());
    QVERIFY(view);
    // The expected message is built from the version the view reports, for example 1.5 when the
    // override takes effect.
    const QString expected = QStringLiteral("系统Opengl版本(%1.%2)太低，不支持模型加载！")
                                 .arg(view->glMajorVersion())
                                 .arg(view->glMinorVersion());
    // Major version 1 shows that the override reached the view's context.
    QVERIFY2(view->glMajorVersion() == 1, qPrintable(message));
    QVERIFY2(message.contains(expected), qPrintable(message));
    // The page is there without a model and takes components.
    QVERIFY(w.scheme()->page(0)->media.isEmpty());
    w.masterList()->selectKey(4);
    actionButton(w, QStringLiteral("添加文字"))->click();
    QCOMPARE(componentsOf<QPlainTextEdit>(view, PageObjects::DesignText).size(), 1);
}

void TestCreatorDesign::videoPlayTest()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    const QString video = m_files->filePath("video.mp4");
    QVERIFY(writeVideo(video));
    QWidget *page = addPage(true, QStringLiteral("v"));
    QVERIFY(page);
    chooseFile(video);
    actionButton(w, QStringLiteral("主题视频"))->click();
    auto *placeholder = findDirectChild<QLabel>(page, PageObjects::DesignVideo);
    QVERIFY(placeholder);

    // "调整大小为16:9" keeps the width.
    placeholder->resize(500, 300);
    triggerMenuEntry(QStringLiteral("调整大小为16:9"));
    emit placeholder->customContextMenuRequested(QPoint(5, 5));
    // At width 500, 16:9 gives 500 × 9 / 16 = 281.25, which becomes 281.
    QCOMPARE(placeholder->size(), QSize(500, 281));

    // 播放测试 moves a shared player pane onto the page, over the placeholder, and starts it.
    triggerMenuEntry(QStringLiteral("播放测试"));
    emit placeholder->customContextMenuRequested(QPoint(5, 5));
    AppearPlayer *pane = w.videoPane()->pane();
    QVERIFY(pane);
    QCOMPARE(pane->parentWidget(), page);
    QCOMPARE(pane->geometry(), placeholder->geometry());
    // Playback starts later; up to 20 seconds is allowed.
    QTRY_VERIFY_WITH_TIMEOUT(pane->isPlaying(), 20000);

    // Leaving the page stops and parks the pane.
    QVERIFY(addPage(false, QStringLiteral("p")));
    QVERIFY(!pane->isPlaying());
    QVERIFY(pane->parentWidget() != page);

    // Deleting the page the pane plays on, the last one, leaves the pane to the window.
    QString question;
    answerMessage(&question);
    // Closing tab 1, the picture page, returns to the video page, where the pane is played again.
    emit w.designPagesWidget()->tabCloseRequested(1);
    QCOMPARE(w.designPagesWidget()->count(), 1);
    QCOMPARE(w.currentDesignPage(), page);
    triggerMenuEntry(QStringLiteral("播放测试"));
    emit placeholder->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(pane->parentWidget(), page);
    QTRY_VERIFY_WITH_TIMEOUT(pane->isPlaying(), 20000);
    // QPointers show whether the page was destroyed and the pane kept, without touching freed
    // memory.
    const QPointer<QWidget> gone(page);
    const QPointer<AppearPlayer> kept(pane);
    answerMessage(&question);
    emit w.designPagesWidget()->tabCloseRequested(0);
    QCOMPARE(w.designPagesWidget()->count(), 0);
    // The page is deleted later, so QTRY waits for the deferred delete.
    QTRY_VERIFY(!gone);
    QVERIFY(kept);
    QCOMPARE(w.videoPane()->pane(), pane);
    QVERIFY(!pane->isPlaying());
    // The pane is now parented within the main window.
    QCOMPARE(pane->window(), static_cast<QWidget *>(&w));
}

void TestCreatorDesign::textColourWithoutTextBox()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QLabel *picture = placePicture(page, QSize(800, 200));
    QVERIFY(picture);
    QPlainTextEdit *box = addTextAt(QRect(10, 10, 200, 50));
    const QColor before = box->palette().color(QPalette::Text);
    const QPalette pictureColours = picture->palette();
    // With the picture current, 文字颜色 only sets the colour for boxes made later.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(MainWindow::selectionOf(page)->current(), picture);

    const QColor chosen(10, 200, 30);
    // The ColorDialog is given the colour before its OK is pressed.
    acceptDialog(
        [chosen](QWidget *dialog) { qobject_cast<ColorDialog *>(dialog)->setColor(chosen); });
    actionButton(w, QStringLiteral("文字颜色"))->click();
    QCOMPARE(w.defaultTextColor(), chosen);
    QCOMPARE(box->palette().color(QPalette::Text), before);
    // The selected picture's palette is also untouched.
    QCOMPARE(picture->palette(), pictureColours);

    actionButton(w, QStringLiteral("添加文字"))->click();
    const QList<QPlainTextEdit *> boxes =
        componentsOf<QPlainTextEdit>(page, PageObjects::DesignText);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.last()->palette().color(QPalette::Text), chosen);
    w.commitDesignPages(false);
    // After commit, the new box's record carries the chosen colour.
    QCOMPARE(w.scheme()->page(0)->texts.last().color, chosen);
}

void TestCreatorDesign::fontAndColourOfSelection_data()
{
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("font");
    // Four rows: font or colour, each on a text box and on a control button.
    QTest::newRow("font of a text box") << false << true;
    QTest::newRow("colour of a text box") << false << false;
    QTest::newRow("font of a control button") << true << true;
    QTest::newRow("colour of a control button") << true << false;
}

void TestCreatorDesign::fontAndColourOfSelection()
{
    QFETCH(bool, button);
    QFETCH(bool, font);
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QWidget *target = nullptr;
    if (button) {
        acceptDialog();
        actionButton(w, QStringLiteral("控制按钮"))->click();
        const QList<QPushButton *> buttons =
            componentsOf<QPushButton>(page, PageObjects::DesignButton);
        QCOMPARE(buttons.size(), 1);
        target = buttons.first();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
    } else {
        target = addTextAt(QRect(10, 10, 200, 50));
        // For a text box the click goes to the viewport, as elsewhere.
        QTest::mouseClick(qobject_cast<QPlainTextEdit *>(target)->viewport(), Qt::LeftButton, {},
                          QPoint(5, 5));
    }
    QCOMPARE(MainWindow::selectionOf(page)->current(), target);
    // Saved: the tab loses its mark, so the change below must set it again.
    w.commitDesignPages(false);
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p"));

    // No installed font has this family. QFont still reports the requested family, so the check
    // sees the name, 31 points and the underline.
    QFont chosenFont(QStringLiteral("NoSuchFamilyForTests"), 31);
    chosenFont.setUnderline(true);
    const QColor chosenColour(200, 30, 40);
    acceptDialog([&](QWidget *dialog) {
        if (font)
            qobject_cast<FontDialog *>(dialog)->setCurrentFont(chosenFont);
        else
            qobject_cast<ColorDialog *>(dialog)->setColor(chosenColour);
    });
    actionButton(w, font ? QStringLiteral("字体设置") : QStringLiteral("文字颜色"))->click();
    // Buttons are checked through ButtonText and text boxes through Text.
    const QPalette::ColorRole role = button ? QPalette::ButtonText : QPalette::Text;
    if (font) {
        QCOMPARE(target->font().family(), chosenFont.family());
        QCOMPARE(target->font().pointSize(), 31);
        QVERIFY(target->font().underline());
    } else {
        QCOMPARE(target->palette().color(role), chosenColour);
    }
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p *"));
    if (!button && !font) {
        // A new page background polishes every box again; the chosen colour stays, on the page
        // and in the document.
        acceptDialog(
            [](QWidget *d) { qobject_cast<ColorDialog *>(d)->setColor(QColor(5, 5, 90)); });
        actionButton(w, QStringLiteral("背景色"))->click();
        QCOMPARE(target->palette().color(role), chosenColour);
        w.commitDesignPages(false);
        QCOMPARE(w.scheme()->page(0)->texts.first().color, chosenColour);
    }
    if (button) {
        // Written into the document at once, with no commit.
        const ControlButtonInfo &stored = w.scheme()->page(0)->button;
        if (font) {
            QCOMPARE(stored.font.pointSize(), 31);
            QVERIFY(stored.font.underline());
        } else {
            QCOMPARE(stored.textColor, chosenColour);
        }
    }
}

void TestCreatorDesign::pictureMenu()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QLabel *picture = placePicture(page, QSize(800, 200));
    QVERIFY(picture);
    QPlainTextEdit *box = addTextAt(QRect(10, 10, 200, 50));
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(20, 20));
    // The page's children list follows stacking order: an earlier child is lower.
    const auto stackedBelow = [page](QWidget *lower, QWidget *upper) {
        return page->children().indexOf(lower) < page->children().indexOf(upper);
    };
    // The click on the picture raised it above the box.
    QVERIFY(stackedBelow(box, picture));
    // Committed, so the tab is clean and 放到后面 must mark it again.
    w.commitDesignPages(false);

    chooseInMenu(picture, QStringLiteral("放到后面"));
    QVERIFY(stackedBelow(picture, box));
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p *"));

    // The geometry dialog must first show the picture's fitted place, 1152 x 288 at (384, 396),
    // before it is set to 400 x 300 at (100, 120).
    acceptDialog([](QWidget *dialog) {
        auto *adjust = qobject_cast<AdjustGeometry *>(dialog);
        QCOMPARE(adjust->componentGeometry(), QRect(384, 396, 1152, 288));
        adjust->setComponentGeometry(QRect(100, 120, 400, 300));
    });
    chooseInMenu(picture, QStringLiteral("调整大小"));
    QCOMPARE(picture->geometry(), QRect(100, 120, 400, 300));

    // 800 x 200: a quarter of the width.
    chooseInMenu(picture, QStringLiteral("调整大小为图片比例"));
    // The width of 400 is kept and the height becomes 400 × 200/800 = 100.
    QCOMPARE(picture->geometry(), QRect(100, 120, 400, 100));
    w.commitDesignPages(false);
    QCOMPARE(w.scheme()->page(0)->media.first().geometry, QRect(100, 120, 400, 100));

    // The copy's path is taken before deletion, so it can be checked against the obsolete list.
    const QString copy = w.scheme()->folderPath(w.scheme()->page(0)->media.first().file);
    chooseInMenu(picture, QStringLiteral("删除主题图片"));
    QVERIFY(componentsOf<QLabel>(page, PageObjects::DesignMedia).isEmpty());
    QVERIFY(w.scheme()->page(0)->media.isEmpty());
    QVERIFY(!MainWindow::selectionOf(page)->isSelected(picture));
    QVERIFY(w.scheme()->obsoleteFiles().contains(copy));

    // Another picture right away gets a label of its own, which stays.
    const QString tall = m_files->filePath("tall.png");
    QVERIFY(writePicture(tall, QSize(200, 800)));
    chooseFile(tall);
    actionButton(w, QStringLiteral("主题图片"))->click();
    // Deferred deletes are flushed, so the deleted label cannot still be counted or take the new
    // one with it; exactly one visible label must remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QLabel *> labels = componentsOf<QLabel>(page, PageObjects::DesignMedia);
    QCOMPARE(labels.size(), 1);
    QVERIFY(labels.first()->isVisible());
    // Fitted as in the tall row of picturePageFitsPicture.
    QCOMPARE(labels.first()->geometry(), QRect(879, 216, 162, 648));
    QCOMPARE(labels.first()->pixmap(Qt::ReturnByValue).size(), QSize(200, 800));
}

void TestCreatorDesign::dubbingMenuAndAgain()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    const QString voice = m_files->filePath("voice.wav");
    QVERIFY(writeWave(voice));
    chooseFile(voice);
    actionButton(w, QStringLiteral("配置音频"))->click();
    auto *dubbing = findDirectChild<QWidget>(page, PageObjects::DesignDubbingButton);
    QVERIFY(dubbing);
    const QRect leftEdge(0, (1080 - 56) / 2, 80, 56);
    // Moved away, so the check below shows that the new button starts again at the left edge, not
    // at this place.
    dubbing->move(300, 300);

    chooseInMenu(dubbing, QStringLiteral("删除配置音频"));
    QVERIFY(!w.scheme()->page(0)->hasDubbing);
    QVERIFY(componentsOf(page, PageObjects::DesignDubbingButton).isEmpty());

    chooseFile(voice);
    actionButton(w, QStringLiteral("配置音频"))->click();
    // Deferred deletes are flushed, as in pictureMenu, before counting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget *> again = componentsOf(page, PageObjects::DesignDubbingButton);
    QCOMPARE(again.size(), 1);
    QVERIFY(again.first()->isVisible());
    QCOMPARE(again.first()->geometry(), leftEdge);
    QVERIFY(w.scheme()->page(0)->hasDubbing);
}

void TestCreatorDesign::controlButtonMenuRemovesItEverywhere()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *a = addPage(false, QStringLiteral("a"));
    QVERIFY(a);
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    QWidget *b = addPage(false, QStringLiteral("b"));
    QVERIFY(b);
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    // Each page shows both buttons.
    w.designPagesWidget()->setCurrentIndex(0);
    QCOMPARE(componentsOf<QPushButton>(a, PageObjects::DesignButton).size(), 2);
    w.designPagesWidget()->setCurrentIndex(1);
    const QList<QPushButton *> onB = componentsOf<QPushButton>(b, PageObjects::DesignButton);
    QCOMPARE(onB.size(), 2);
    RenderPage *recordA = w.scheme()->page(0);
    QPointer<QPushButton> toA;
    // Both buttons carry the default text, so the copy that stands for page a is picked by a's
    // recorded geometry.
    for (QPushButton *button : onB)
        if (button->text() == QStringLiteral("图文展示") &&
            button->geometry() == recordA->button.geometry)
            toA = button;
    QVERIFY(toA);
    QTest::mouseClick(toA, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(MainWindow::selectionOf(b)->isSelected(toA));

    // 删除 on that copy on page b clears a's record, while b's own button stays visible.
    chooseInMenu(toA, QStringLiteral("删除"));
    QVERIFY(!recordA->button.visible);
    QVERIFY(w.scheme()->page(1)->button.visible);
    QVERIFY(MainWindow::selectionOf(b)->selectedWidgets().isEmpty());
    QCOMPARE(componentsOf<QPushButton>(b, PageObjects::DesignButton).size(), 1);
    QCOMPARE(componentsOf<QPushButton>(a, PageObjects::DesignButton).size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer becomes null only once the flushed deferred delete has destroyed the copy.
    QVERIFY(!toA);
    w.designPagesWidget()->setCurrentIndex(0);
    QCOMPARE(componentsOf<QPushButton>(a, PageObjects::DesignButton).size(), 1);
}

void TestCreatorDesign::sameSizeKeepsOtherKinds()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    QList<QPushButton *> buttons = componentsOf<QPushButton>(page, PageObjects::DesignButton);
    QCOMPARE(buttons.size(), 1);
    QPushButton *button = buttons.first();
    const QSize buttonSize = button->size();
    QPlainTextEdit *reference = addTextAt(QRect(10, 300, 300, 90));
    QPlainTextEdit *other = addTextAt(QRect(500, 300, 100, 40));
    Selection *selection = MainWindow::selectionOf(page);
    // The control button joins the selection, but 等大小 resizes only the text box to the current's
    // 300 x 90; the button and its record keep their size.
    selection->add(button);
    selection->add(other);
    selection->add(reference);
    selection->setCurrent(reference);
    w.masterList()->selectKey(6);
    actionButton(w, QStringLiteral("等大小"))->click();
    QCOMPARE(other->size(), QSize(300, 90));
    QCOMPARE(button->size(), buttonSize);
    QCOMPARE(w.scheme()->page(0)->button.geometry.size(), buttonSize);
}

void TestCreatorDesign::backgrounds_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("picture");
    // Group 1 sets the canvas colour for every page; group 5 sets the colour or picture of the
    // current page only.
    QTest::newRow("canvas colour") << 1 << false;
    QTest::newRow("page colour") << 5 << false;
    QTest::newRow("page picture") << 5 << true;
}

void TestCreatorDesign::backgrounds()
{
    QFETCH(int, group);
    QFETCH(bool, picture);
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QWidget *other = addPage(false, QStringLiteral("q"));
    QVERIFY(other);
    w.designPagesWidget()->setCurrentIndex(0);
    const QPoint corner(5, 5);
    // Pages start white at (5, 5), a spot no component covers.
    QVERIFY(showsColourAt(page, corner, Qt::white, QStringLiteral("background-before")));
    // Committed, so the tab is clean and the background change must mark it again.
    w.commitDesignPages(false);
    w.masterList()->selectKey(group);
    QVERIFY(w.catalog().isCurrentGroup(group));

    const QColor chosen(30, 90, 160);
    if (picture) {
        const QString file = m_files->filePath("background.png");
        // The background picture is a single colour, so the page shows the chosen colour wherever
        // the picture covers.
        QVERIFY(writePicture(file, QSize(640, 360), chosen));
        chooseFile(file);
        actionButton(w, QStringLiteral("背景图"))->click();
        QCOMPARE(w.scheme()->page(0)->backgroundPixmap.size(), QSize(640, 360));
    } else {
        acceptDialog(
            [chosen](QWidget *dialog) { qobject_cast<ColorDialog *>(dialog)->setColor(chosen); });
        actionButton(w, QStringLiteral("背景色"))->click();
    }
    if (group == 1) {
        QCOMPARE(w.scheme()->canvas()->backgroundColor, chosen);
        QVERIFY(showsColourAt(w.canvasLabel(), corner, chosen, QStringLiteral("canvas-colour")));
        // Every page takes the canvas colour.
        w.masterList()->selectKey(5);
        QVERIFY(showsColourAt(page, corner, chosen, QStringLiteral("page-from-canvas")));
        w.designPagesWidget()->setCurrentIndex(1);
        QVERIFY(showsColourAt(other, corner, chosen, QStringLiteral("other-from-canvas")));
        return;
    }
    if (!picture)
        QCOMPARE(w.scheme()->page(0)->backgroundColor, chosen);
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p *"));
    // (640, 360) is the centre of the 1280 x 720 page.
    QVERIFY(showsColourAt(page, QPoint(640, 360), chosen, QStringLiteral("page-background")));
    // Only that page.
    w.designPagesWidget()->setCurrentIndex(1);
    QVERIFY(showsColourAt(other, corner, Qt::white, QStringLiteral("other-page-background")));
    // The other tab stays unmarked.
    QCOMPARE(w.designPagesWidget()->tabText(1), QStringLiteral("q"));
}

void TestCreatorDesign::groupFollowsPage()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    // The model file is cancelled, so the page has no model; that is enough for switching groups.
    cancelFile();
    w.masterList()->selectKey(2);
    QTRY_COMPARE(w.designPagesWidget()->count(), 1);
    auto *view = qobject_cast<ZorbWidget *>(w.currentDesignPage());
    QVERIFY(view);
    QWidget *picturePage = addPage(false, QStringLiteral("p"));
    QVERIFY(picturePage);
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    // Key of the master list's current row.
    const auto keyNow = [&w] { return w.masterList()->keyOf(w.masterList()->currentIndex()); };

    // Back on the model page its own group returns: model interaction, the buttons hidden.
    w.designPagesWidget()->setCurrentIndex(0);
    QCOMPARE(keyNow(), 2);
    QVERIFY(w.catalog().isCurrentGroup(2));
    QCOMPARE(view->interactionMode(), ZorbWidget::InteractionMode::Interactive);
    const QList<QPushButton *> onModel = componentsOf<QPushButton>(view, PageObjects::DesignButton);
    QCOMPARE(onModel.size(), 1);
    QVERIFY(onModel.first()->isHidden());

    // Another group shows them and stills the model.
    w.masterList()->selectKey(4);
    QVERIFY(w.catalog().isCurrentGroup(4));
    QVERIFY(!onModel.first()->isHidden());
    QCOMPARE(view->interactionMode(), ZorbWidget::InteractionMode::Still);
    // A text box added while group 4 is shown on the model page.
    QPlainTextEdit *box = addTextAt(QRect(20, 20, 100, 40));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(MainWindow::selectionOf(view)->isSelected(box));

    w.designPagesWidget()->setCurrentIndex(1);
    QCOMPARE(keyNow(), 5);
    QVERIFY(w.catalog().isCurrentGroup(5));
    QVERIFY(actionButton(w, QStringLiteral("主题图片")));

    w.designPagesWidget()->setCurrentIndex(0);
    // Returning to the model page restores group 4, the group last used there, not group 2.
    QCOMPARE(keyNow(), 4);
    QVERIFY(!box->isHidden());

    // Group 2 again hides the text box too and drops it from the selection.
    w.masterList()->selectKey(2);
    QVERIFY(box->isHidden());
    QVERIFY(onModel.first()->isHidden());
    QVERIFY(!MainWindow::selectionOf(view)->isSelected(box));
    QCOMPARE(w.scheme()->pageCount(), 2);
}

void TestCreatorDesign::newModelPageHidesButtons()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    QVERIFY(addPage(false, QStringLiteral("p")));
    acceptDialog();
    actionButton(w, QStringLiteral("控制按钮"))->click();
    // A model page made after a button exists must start interactive and receive that button
    // hidden.
    cancelFile();
    w.masterList()->selectKey(2);
    QTRY_COMPARE(w.designPagesWidget()->count(), 2);
    auto *view = qobject_cast<ZorbWidget *>(w.currentDesignPage());
    QVERIFY(view);
    QCOMPARE(view->interactionMode(), ZorbWidget::InteractionMode::Interactive);
    const QList<QPushButton *> buttons = componentsOf<QPushButton>(view, PageObjects::DesignButton);
    QCOMPARE(buttons.size(), 1);
    QVERIFY(buttons.first()->isHidden());
}

void TestCreatorDesign::dragTwoBoxesToLeftBorder()
{
    MainWindow &w = *m_window;
    w.startNewProject(1920, 1080, 16, 9);
    QWidget *page = addPage(false, QStringLiteral("p"));
    QVERIFY(page);
    QPlainTextEdit *a = addTextAt(QRect(300, 100, 100, 40));
    QPlainTextEdit *b = addTextAt(QRect(500, 100, 100, 40));
    QPlainTextEdit *c = addTextAt(QRect(300, 600, 100, 40));
    // The band from (250, 50) to (700, 200) holds a and b. b was added later, so it is current.
    dragBand(page, QPoint(250, 50), QPoint(700, 200));
    Selection *selection = MainWindow::selectionOf(page);
    QCOMPARE(selection->selectedWidgets().size(), 2);
    QCOMPARE(selection->current(), b);
    w.commitDesignPages(false);

    const QPoint grip(10, 10);
    // The grip in page coordinates, the frame of the drop point given to dragBody.
    const QPoint grabbed = page->mapFromGlobal(b->viewport()->mapToGlobal(grip));
    bool hiddenWhileDragged = false;
    // 400 pixels further left than the grip: the union would start at x = -100.
    const bool dropped = dragBody(b->viewport(), b, grip, grabbed - QPoint(400, 0), [&] {
        hiddenWhileDragged = a->isHidden() && b->isHidden() && !c->isHidden();
    });
    QVERIFY(dropped);
    QVERIFY(hiddenWhileDragged);
    // The group stops at the left border: it shifts by −300 instead of −400, so a goes to 0 and b
    // to 200, keeping their 200-pixel spacing.
    QCOMPARE(a->pos(), QPoint(0, 100));
    QCOMPARE(b->pos(), QPoint(200, 100));
    QCOMPARE(c->pos(), QPoint(300, 600));
    QVERIFY(a->isVisible() && b->isVisible());
    QCOMPARE(selection->selectedWidgets().size(), 2);
    QCOMPARE(selection->current(), b);
    QCOMPARE(w.designPagesWidget()->tabText(0), QStringLiteral("p *"));
}

void TestCreatorDesign::discardAfterDeletingPages()
{
    MainWindow &w = *m_window;
    w.startNewProject(1280, 720, 16, 9);
    QVERIFY(addPage(false, QStringLiteral("saved")));
    const QString first = m_files->filePath("first.png");
    QVERIFY(writePicture(first, QSize(100, 100)));
    chooseFile(first);
    actionButton(w, QStringLiteral("主题图片"))->click();
    w.commitDesignPages(false);
    const QString project = m_files->filePath("project/show.lmra");
    // The project is saved in its own subfolder; the copies checked below are resolved through
    // folderPath.
    QVERIFY(QDir().mkpath(m_files->filePath("project")));
    QVERIFY(w.scheme()->saveAs(project));
    const QString savedCopy = w.scheme()->folderPath(w.scheme()->page(0)->media.first().file);
    QVERIFY(QFileInfo::exists(savedCopy));

    QVERIFY(addPage(false, QStringLiteral("new")));
    const QString second = m_files->filePath("second.png");
    QVERIFY(writePicture(second, QSize(100, 100), Qt::blue));
    chooseFile(second);
    actionButton(w, QStringLiteral("主题图片"))->click();
    const QString newCopy = w.scheme()->folderPath(w.scheme()->page(1)->media.first().file);
    QVERIFY(QFileInfo::exists(newCopy));

    QString question;
    for (int i = 0; i < 2; ++i) {
        // Each deletion answers its own question. Tab 0 is used both times, because the remaining
        // tab moves to 0.
        answerMessage(&question);
        emit w.designPagesWidget()->tabCloseRequested(0);
    }
    QCOMPARE(w.scheme()->pageCount(), 0);
    // Both copies are listed as obsolete, including the one the saved project names.
    QVERIFY(w.scheme()->obsoleteFiles().contains(savedCopy));
    QVERIFY(w.scheme()->obsoleteFiles().contains(newCopy));

    // Discarding keeps what the saved project names and drops the copy made since.
    w.closeProject();
    QVERIFY(QFileInfo::exists(savedCopy));
    QVERIFY(!QFileInfo::exists(newCopy));
    // Reloading brings back the saved page with its 100 x 100 picture.
    QVERIFY(w.loadProject(project));
    QCOMPARE(w.scheme()->pageCount(), 1);
    QWidget *page = w.currentDesignPage();
    QVERIFY(page);
    auto *label = findDirectChild<QLabel>(page, PageObjects::DesignMedia);
    QVERIFY(label);
    QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(100, 100));
}

int main(int argc, char *argv[])
{
    // Widget-based dialogs are needed: chooseFile types into the dialog's fileNameEdit child, and
    // onNext looks for dialogs among the application's modal widgets.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    // The application style sheet is applied, so widgets are sized and painted as in the designer
    // when grabbed and measured.
    app.setStyleSheet(LumoraApplication::styleSheetText());
    TestCreatorDesign test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_creator_design.moc"
