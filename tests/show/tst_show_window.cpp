/*
 * Runs the player's MainWindow inside the test process and checks what it builds. initTestCase
 * makes one four-page project with showtest::makeProject in a temporary folder. Most tests open
 * that project through a command-line style argument list, wait for pagesBuilt and then inspect
 * the page stack, the page widgets and the shared model view. Tests that need other project
 * contents build their own variant in a fresh QTemporaryDir. A MessageCatcher is created before
 * each window, so a test can compare the texts it collected with the expected messages, or require
 * none. Some figures only hold on a 1920x1080 screen with no reserved area.
 */
#include "showfixture.h"
#include "showprojects.h"

#include "dialogs/tooltip.h"
#include "pages/canvasgeometry.h"
#include "pages/picturebutton.h"
#include "pages/presentationpages.h"
#include "pages/renderpageuserdata.h"
#include "pages/videopanehost.h"
#include "platform/schemehexfile.h"
#include "show/dubbingplayer.h"
#include "show/mainwindow.h"
#include "show/presenterkeys.h"
#include "show/screenrecorder.h"
#include "view3d/zorbwidget.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest>

// The player's window in process: building pages, switching, scaling, full screen, the
// command-line forms, drops and the model page drawing its model.
class TestShowWindow : public QObject
{
    Q_OBJECT
private slots:
    // Builds the shared project once; every test that opens m_project relies on this having
    // passed.
    void initTestCase();
    void buildsEveryPage();
    void scaledPositionsAcrossFullScreen();
    void controlButtonsSwitchPages();
    void modelPageDrawsModel();
    void dataForm_data();
    void dataForm();
    void badCommandLines_data();
    void badCommandLines();
    void modelFallbackAndMissingModel();
    void drops();
    void blankCanvas();
    void hostileButtonPictures_data();
    void hostileButtonPictures();
    void titleBarAndClosing();
    void edgeResizing();

private:
    // Path of the shared four-page project; the file lives inside m_dir and is removed with it.
    QString m_project;
    QTemporaryDir m_dir;
};

// The spy only sees emissions made after it exists, so this relies on pagesBuilt arriving after
// the MainWindow constructor has returned. It gives false after 30 s without the signal.
static bool waitBuilt(MainWindow &w)
{
    QSignalSpy spy(&w, &MainWindow::pagesBuilt);
    return spy.wait(30000);
}

// Only direct children named designButton count, so buttons nested deeper in a page are left out
// of the per-page counts.
static QList<QPushButton *> buttonsOf(QWidget *page)
{
    return page->findChildren<QPushButton *>(QStringLiteral("designButton"),
                                             Qt::FindDirectChildrenOnly);
}

// Both the full and the available geometry must be 1920x1080; a panel that takes room would change
// every scaled figure below.
static bool screenIs1920x1080()
{
    return QGuiApplication::primaryScreen()->geometry() == QRect(0, 0, 1920, 1080) &&
           QGuiApplication::primaryScreen()->availableGeometry() == QRect(0, 0, 1920, 1080);
}

void TestShowWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_project = m_dir.path() + "/p.lmra";
    QVERIFY(showtest::makeProject(m_project));
}

void TestShowWindow::buildsEveryPage()
{
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    QVERIFY(waitBuilt(w));
    QCOMPARE(w.pages()->stack()->count(), 4);
    QCOMPARE(w.pages()->stack()->currentIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        QWidget *page = w.pages()->designPage(i);
        QVERIFY(page);
        QCOMPARE(page->size(), w.pageSize());
        QCOMPARE(buttonsOf(page).size(), 3);
        auto *notice = page->findChild<QLabel *>("copyright", Qt::FindDirectChildrenOnly);
        QVERIFY(notice);
        // The notice sits in the page's bottom-right corner: with a 1792x1008 page its last pixel
        // is (1791,1007).
        QCOMPARE(notice->geometry().bottomRight(),
                 QPoint(w.pageSize().width() - 1, w.pageSize().height() - 1));
    }
    // The model page holds no view of its own: the pages share one, shown on the model page.
    QVERIFY(w.pages()->modelView());
    // The shared view is not yet under page 1 here; modelPageDrawsModel sees it become page 1's
    // child only after showPage(1).
    QVERIFY(!w.pages()->designPage(1)->findChild<ZorbWidget *>());
    QVERIFY(w.pages()->designPage(0)->findChild<QLabel *>("designMedia"));
    QVERIFY(w.pages()->designPage(2)->findChild<QLabel *>("designVideo"));
    auto *text = w.pages()->designPage(0)->findChild<QPlainTextEdit *>("designText");
    QVERIFY(text);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(), QString("文字 text"));
    // Every button carries a generated hover picture, a hue-turned copy of its own.
    auto *button = qobject_cast<PictureButton *>(buttonsOf(w.pages()->designPage(0)).first());
    QVERIFY(button);
    QVERIFY(!button->normalPicture().isNull());
    // The test compares against the bundled button-01.png, which the shared project's buttons are
    // expected to use.
    const QImage shifted = button->hoverPicture().toImage();
    QImage normal(":/res/dialog/controlButtons/button-01.png");
    QVERIFY(!shifted.isNull());
    QCOMPARE(shifted.size(), normal.size());
    // The reference is converted to the hover image's format, so the inequality reflects different
    // pixels and not a mere difference of format.
    QVERIFY(shifted != normal.convertToFormat(shifted.format()));
    QVERIFY(catcher.texts.isEmpty());
}

void TestShowWindow::scaledPositionsAcrossFullScreen()
{
    // The figures below are worked out for the screen the test command gives every test.
    QVERIFY2(screenIs1920x1080(), "the test display must be 1920x1080 (tools/with-display.sh)");
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    QVERIFY(waitBuilt(w));
    // Available 1920x1080 less margins and title bar: room 1918 x 1008 -> 1792 x 1008.
    QCOMPARE(w.pageSize(), QSize(1792, 1008));
    auto *text = w.pages()->designPage(0)->findChild<QPlainTextEdit *>("designText");
    QPushButton *button = buttonsOf(w.pages()->designPage(0)).first();
    // s = 1792 / 1920: truncated when built.
    QCOMPARE(text->geometry(), QRect(280, 140, 280, 140));
    // Positions are multiplied by 1792/1920 ≈ 0.9333 and truncated at build time; for example, 100
    // gives 93.33, which becomes 93.
    QCOMPARE(button->geometry(), QRect(93, 840, 186, 56));
    // The 30-point font scales by the same factor, giving 28 points.
    QCOMPARE(text->font().pointSizeF(), 30.0 * 1792 / 1920);

    w.onFullscreen();
    // Full screen covers the whole screen plus one row above it, and the title bar is hidden.
    QCOMPARE(w.geometry(), QRect(0, -1, 1920, 1081));
    QVERIFY(!w.titleBar()->isVisible());
    // In full screen the width of 1918 limits the page: 1918*9/16 = 1078.875, truncated to 1078.
    QCOMPARE(w.pageSize(), QSize(1918, 1078));
    QCOMPARE(text->geometry(), QRect(300, 150, 301, 151));
    QCOMPARE(w.pages()->designPage(0)->size(), QSize(1918, 1078));

    // Opening is refused while full screen.
    w.onOpenScheme();

    // Escape leaves full screen and restores the windowed page size and the title bar.
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(w.pageSize(), QSize(1792, 1008));
    QVERIFY(w.titleBar()->isVisible());
    // Rounded up after a re-layout.
    QCOMPARE(text->geometry(), QRect(280, 140, 281, 141));
    // After the re-layout the same scale is rounded up instead: 93.33 becomes 94 and 186.67
    // becomes 187, while exact values such as 840 and 56 stay.
    QCOMPARE(button->geometry(), QRect(94, 840, 187, 56));
    auto *picture = w.pages()->designPage(0)->findChild<QLabel *>("designMedia");
    QCOMPARE(picture->geometry(), QRect(94, 374, 374, 280));
    QVERIFY(catcher.texts.isEmpty());
}

// On pages 0 to 2 the buttons are labelled with the letter of their target page ('A' + index),
// including a button that leads to the page it sits on.
void TestShowWindow::controlButtonsSwitchPages()
{
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    QVERIFY(waitBuilt(w));
    for (int from = 0; from < 3; ++from) {
        for (int to : {2, 0, 1}) {
            w.pages()->stack()->setCurrentIndex(from);
            QPushButton *button = nullptr;
            // If several buttons carry the letter, the last one found is clicked; a page with none
            // fails the QVERIFY below.
            for (QPushButton *b : buttonsOf(w.pages()->designPage(from)))
                if (b->text() == QString(QChar('A' + to)))
                    button = b;
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(w.pages()->stack()->currentIndex(), to);
        }
    }
    // The page without a button can only be the start page; no button leads to it.
    for (int i = 0; i < 4; ++i)
        for (QPushButton *b : buttonsOf(w.pages()->designPage(i)))
            QVERIFY(b->text() != "D");
}

void TestShowWindow::modelPageDrawsModel()
{
    // Also registered with Mesa promising an OpenGL version whose shading language it then
    // refuses: the model page must say it cannot show models instead of staying blank.
    if (qEnvironmentVariableIsSet("LUMORA_EXPECT_SHADERS_REFUSED")) {
        MessageCatcher catcher;
        MainWindow w({"show", "x", m_project});
        QVERIFY(waitBuilt(w));
        ZorbWidget *view = w.pages()->modelView();
        QVERIFY(view);
        QTRY_VERIFY(w.pages()->isPageReady(1));
        QVERIFY(view->glMajorVersion() >= 3);
        QVERIFY(!view->model());
        QTRY_COMPARE(catcher.texts,
                     QStringList{QStringLiteral("系统Opengl版本(%1.%2)太低，不支持模型加载！")
                                     .arg(view->glMajorVersion())
                                     .arg(view->glMinorVersion())});
        return;
    }
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    QVERIFY(waitBuilt(w));
    // The frame is grabbed from the view later, which needs the window to be exposed on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ZorbWidget *view = w.pages()->modelView();
    QVERIFY(view);
    QVERIFY(w.pages()->showPage(1));
    QTRY_VERIFY_WITH_TIMEOUT(w.pages()->isPageReady(1), 30000);
    QVERIFY(view->glMajorVersion() >= 2);
    QVERIFY(view->model());
    // Showing page 1 moves the shared view onto that page.
    QCOMPARE(view->parentWidget(), w.pages()->designPage(1));
    // The wait gives the view time to draw before its framebuffer is read.
    QTest::qWait(300);
    const QImage frame = view->grabFramebuffer();
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    const QColor corner = frame.pixelColor(5, 5);
    // The corner shows the page colour, the centre the textured globe (blue sea, green land).
    const bool background = qAbs(corner.red() - showtest::PageColor.red()) < 8 &&
                            qAbs(corner.blue() - showtest::PageColor.blue()) < 8;
    const bool globe = (centre.blue() > 90 || centre.green() > 90) && centre != corner;
    // On failure the frame is saved in the working directory so the picture can be inspected.
    if (!background || !globe)
        frame.save(QDir::currentPath() + "/tst_show_window-model.png");
    QVERIFY2(background, qPrintable(corner.name()));
    QVERIFY2(globe, qPrintable(centre.name()));
    QVERIFY(catcher.texts.isEmpty());
}

// The mode letter picks the play mode: after lower-casing, "p" means presentation and any other
// accepted letter means window mode. A start index outside 0..3 (4 or -1 here) falls back to page
// 0.
void TestShowWindow::dataForm_data()
{
    QTest::addColumn<bool>("viaFile");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("current");
    QTest::newRow("hexadecimal argument") << false << "p"
                                          << "2" << 2;
    QTest::newRow("@file") << true << "p"
                           << "2" << 2;
    QTest::newRow("window mode S") << false << "S"
                                   << "1" << 1;
    QTest::newRow("start beyond the pages") << false << "s"
                                            << "4" << 0;
    QTest::newRow("negative start") << false << "s"
                                    << "-1" << 0;
}

void TestShowWindow::dataForm()
{
    QFETCH(bool, viaFile);
    QFETCH(QString, mode);
    QFETCH(QString, start);
    QFETCH(int, current);
    AppearScheme source(m_project);
    QVERIFY(source.readProjectFile());
    // The serialized scheme is passed as hexadecimal text, either directly or through a file named
    // after "@".
    const QByteArray hex = source.serialize().toHex();
    QString argument = QString::fromLatin1(hex);
    QString file;
    if (viaFile) {
        file = writeSchemeHexFile(hex);
        QVERIFY(!file.isEmpty());
        argument = "@" + file;
    }
    MessageCatcher catcher;
    MainWindow w({"show", mode, start, source.projectDir(), source.projectName(), argument});
    QVERIFY(waitBuilt(w));
    if (viaFile)
        QVERIFY(!QFile::exists(file));
    const bool presentation = mode.toLower() == "p";
    QCOMPARE(w.playMode(), presentation ? PlayMode::Presentation : PlayMode::Window);
    QCOMPARE(w.pages()->stack()->count(), 4);
    QCOMPARE(w.pages()->stack()->currentIndex(), current);
    // Presentation mode starts full screen, window mode in a window.
    QCOMPARE(w.isFullScreenShown(), presentation);
    if (presentation)
        QCOMPARE(w.geometry(), fullScreenTarget(QGuiApplication::primaryScreen()->geometry()));
    QVERIFY(catcher.texts.isEmpty());
}

// "abc" has an odd number of digits and "zz" is not hexadecimal, so both fail to decode. The
// letter q and empty data fail without any message, and the two-argument form with a missing path
// gets the file message.
void TestShowWindow::badCommandLines_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("odd hex") << QStringList{"show", "s", "0", "/tmp", "n", "abc"}
                             << "数据加载失败！";
    QTest::newRow("non-hex") << QStringList{"show", "s", "0", "/tmp", "n", "zz"}
                             << "数据加载失败！";
    QTest::newRow("missing @file")
        << QStringList{"show", "s", "0", "/tmp", "n", "@/no/such"} << "数据加载失败！";
    QTest::newRow("missing project")
        << QStringList{"show", "", "/no/such/p.lmra"} << "文件数据加载失败！";
    QTest::newRow("unknown letter") << QStringList{"show", "q", "0", "/tmp", "n", "00"} << "";
    QTest::newRow("empty data") << QStringList{"show", "p", "0", "/tmp", "n", ""} << "";
}

void TestShowWindow::badCommandLines()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    MessageCatcher catcher;
    MainWindow w(args);
    // No build signal is expected on these lines, so a fixed wait gives any message time to
    // arrive.
    QTest::qWait(300);
    QCOMPARE(catcher.texts, message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(!w.scheme());
    QCOMPARE(w.pages()->stack()->count(), 0);
    // On every failure the window stays visible in interactive mode with no scheme and no pages.
    QCOMPARE(w.playMode(), PlayMode::Interactive);
    QVERIFY(w.isVisible());
}

void TestShowWindow::modelFallbackAndMissingModel()
{
    QTemporaryDir dir;
    // The stored path is gone, but a file of that name lies in the project folder.
    showtest::ProjectOptions moved;
    moved.modelPath = dir.path() + "/elsewhere/globe.obj";
    moved.video = moved.dubbing = false;
    // makeProject is expected to put a globe.obj in the project folder, which the window uses once
    // the stored path is gone.
    QVERIFY(showtest::makeProject(dir.path() + "/moved.lmra", moved));
    {
        MessageCatcher catcher;
        MainWindow w({"show", "x", dir.path() + "/moved.lmra"});
        QVERIFY(waitBuilt(w));
        QVERIFY(w.pages()->showPage(1));
        QTRY_VERIFY_WITH_TIMEOUT(w.pages()->isPageReady(1), 30000);
        QVERIFY(catcher.texts.isEmpty());
        ZorbWidget *view = w.pages()->modelView();
        QVERIFY(view && view->model());
    }
    showtest::ProjectOptions missing = moved;
    missing.modelPath = dir.path() + "/elsewhere/nothing.obj";
    QVERIFY(showtest::makeProject(dir.path() + "/missing.lmra", missing));
    MessageCatcher catcher;
    MainWindow w({"show", "x", dir.path() + "/missing.lmra"});
    QVERIFY(waitBuilt(w));
    QCOMPARE(catcher.texts.size(), 1);
    // The message names the project folder, which is the .lmra path without its extension
    // (dir/missing here); the window still builds all four pages.
    QCOMPARE(catcher.texts.first(),
             QString("模型文件nothing.obj不存在，请将模型文件及数据复制到%1目录下后重新加载")
                 .arg(dir.path() + "/missing"));
    QCOMPARE(w.pages()->stack()->count(), 4);
}

// The drop is sent only if the enter event was accepted, so a refused drag returns false without a
// drop. The mime data lives for both events.
static bool sendDrop(MainWindow &w, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    return drop.isAccepted();
}

void TestShowWindow::drops()
{
    QTemporaryDir dir;
    MessageCatcher catcher;
    MainWindow w({"show"});
    QTest::qWait(200);
    // Refused: a file that is not a project, the extension in capitals, and a remote URL. So only
    // local files ending in lower-case .lmra are taken.
    QVERIFY(!sendDrop(w, {QUrl::fromLocalFile(dir.path() + "/picture.png")}));
    QVERIFY(!sendDrop(w, {QUrl::fromLocalFile(dir.path() + "/P.LMRA")}));
    QVERIFY(!sendDrop(w, {QUrl("http://example.com/p.lmra")}));

    // A damaged file with the right name: told, and nothing is built from it.
    QFile junk(dir.path() + "/junk.lmra");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // Sixty-four 0xff bytes, which the project reader must reject.
    junk.write(QByteArray(64, '\xff'));
    junk.close();
    QVERIFY(sendDrop(w, {QUrl::fromLocalFile(junk.fileName())}));
    QTRY_COMPARE(catcher.texts, QStringList{"文件数据加载失败！"});
    QVERIFY(w.isVisible());
    QVERIFY(!w.scheme());
    QCOMPARE(w.pages()->count(), 0);

    catcher.texts.clear();
    QVERIFY(sendDrop(w, {QUrl::fromLocalFile(m_project)}));
    // The spy is set up after the drop returns, so the pages are expected to be built later.
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    QCOMPARE(w.pages()->stack()->count(), 4);
    QVERIFY(catcher.texts.isEmpty());

    // A missing project file replaces the open one with an empty window and a message.
    QVERIFY(sendDrop(w, {QUrl::fromLocalFile(dir.path() + "/gone.lmra")}));
    QTRY_COMPARE(catcher.texts, QStringList{"文件数据加载失败！"});
    // After the failed drop the previously built project is gone too.
    QCOMPARE(w.pages()->stack()->count(), 0);
    QVERIFY(!w.scheme());
}

void TestShowWindow::blankCanvas()
{
    QTemporaryDir dir;
    showtest::ProjectOptions options;
    options.canvas = false;
    options.model = options.video = options.dubbing = false;
    QVERIFY(showtest::makeProject(dir.path() + "/blank.lmra", options));
    MessageCatcher catcher;
    MainWindow w({"show", "x", dir.path() + "/blank.lmra"});
    QVERIFY(waitBuilt(w));
    // Without a canvas the page takes 960x540, the same size an empty window keeps in
    // edgeResizing, and no page has buttons.
    QCOMPARE(w.pageSize(), QSize(960, 540));
    QCOMPARE(w.pages()->stack()->count(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY(buttonsOf(w.pages()->designPage(i)).isEmpty());
    QVERIFY(catcher.texts.isEmpty());
}

void TestShowWindow::hostileButtonPictures_data()
{
    // fifo makes the file a named pipe; usable puts a real PNG under the name. "." makes the
    // picture path the temporary folder itself.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("usable");
    // A name that would close the url() of a style sheet and restyle the button red.
    QTest::newRow("style text") << "b.png);background:red;border-image:url(b.png" << false << true;
    QTest::newRow("quote and backslash") << "q\"\\'.png" << false << true;
    // A FIFO never ends a read: building the pages must not wait on it.
    QTest::newRow("fifo") << "pipe.png" << true << false;
    QTest::newRow("folder") << "." << false << false;
}

void TestShowWindow::hostileButtonPictures()
{
    QFETCH(QString, name);
    QFETCH(bool, fifo);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    showtest::ProjectOptions options;
    options.model = options.video = options.dubbing = false;
    const QString file = dir.path() + "/hostile.lmra";
    QVERIFY(showtest::makeProject(file, options));
    // When neither fifo nor usable is set, nothing is created at this path beyond what already
    // exists.
    const QString picture = dir.path() + "/" + name;
    if (fifo)
        QCOMPARE(QProcess::execute("mkfifo", {picture}), 0);
    else if (usable)
        QVERIFY(QFile::copy(":/res/dialog/controlButtons/button-01.png", picture));
    {
        AppearScheme scheme(file);
        QVERIFY(scheme.readProjectFile());
        scheme.page(0)->button.image = picture;
        scheme.page(0)->button.hoverImage = picture;
        QVERIFY(scheme.writeProjectFile());
    }
    MessageCatcher catcher;
    MainWindow w({"show", "x", file});
    QVERIFY(waitBuilt(w));
    QVERIFY(catcher.texts.isEmpty());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The lookup finds the button on page 0 that leads to the scheme's page 0.
    auto *button = qobject_cast<PictureButton *>(
        RenderPageUserData::of(w.pages()->designPage(0))->buttonTo(w.scheme()->page(0)));
    QVERIFY(button);
    // The file name must appear in neither the button's nor the window's style sheet, whatever
    // characters it holds.
    QVERIFY(!button->styleSheet().contains(name));
    QVERIFY(!w.styleSheet().contains(name));
    QCOMPARE(button->normalPicture().isNull(), !usable);
    // The face shows the picture (or nothing), never a colour the name asked for.
    const QImage face = button->grab().toImage();
    // The sample is taken 4 pixels below the top of the face at mid-width; a strong red there
    // would mean the name restyled the button.
    const QColor centre = face.pixelColor(face.width() / 2, 4);
    QVERIFY2(!(centre.red() > 200 && centre.green() < 60 && centre.blue() < 60),
             qPrintable(centre.name()));
}

void TestShowWindow::titleBarAndClosing()
{
    MessageCatcher catcher;
    MainWindow w({"show"});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QString("Lumora"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.titleBar()->height(), 70);
    // Names and tips are in the same order, so index i pairs each button with its tooltip.
    const QStringList names{"window-shortcutKey-button", "window-open-button",
                            "window-recorder-button",    "window-full-button",
                            "window-min-button",         "window-close-button"};
    const QStringList tips{"快捷键提示", "打开文件", "录制屏幕", "全屏", "最小化", "关闭"};
    for (int i = 0; i < names.size(); ++i) {
        auto *b = w.titleBar()->findChild<QPushButton *>(names[i]);
        QVERIFY(b);
        QVERIFY(b->isVisible());
        QCOMPARE(b->toolTip(), tips[i]);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }
    // The maximize button exists but is hidden.
    QVERIFY(!w.titleBar()->findChild<QPushButton *>("window-max-button")->isVisible());

    // The shortcut help shows below the button.
    auto *help = w.titleBar()->findChild<QPushButton *>("window-shortcutKey-button");
    QTest::mouseClick(help, Qt::LeftButton);
    Tooltip *tip = nullptr;
    // The help opens as a separate top-level Tooltip; the last visible one found is used.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<Tooltip *>(top); t && t->isVisible())
            tip = t;
    QVERIFY(tip);
    // The four Ctrl lines first, then the presenter keys.
    QCOMPARE(tip->text(), QString("CTRL+O：打开文件\r\nCTRL+R：开始录屏\r\nCTRL+Q：停止录屏\r\n"
                                  "CTRL+P：暂停/恢复音频播放\r\n") +
                              presenterKeysHelp().join("\r\n"));
    // In global coordinates the tip's top lies at or below the help button's bottom edge.
    QVERIFY(tip->y() >= help->mapToGlobal(QPoint(0, help->height())).y());

    // Dragging the title bar moves the window.
    const QPoint before = w.pos();
    const QPoint grip = w.titleBar()->mapTo(&w, QPoint(300, 30));
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, grip);
    // The move event is built with the left button held, so the window treats it as a drag from
    // the grip.
    QMouseEvent move(QEvent::MouseMove, grip + QPoint(40, 25), w.mapToGlobal(grip + QPoint(40, 25)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 25));
    // The window must move by exactly the drag offset, (40,25).
    QTRY_COMPARE(w.pos(), before + QPoint(40, 25));

    // A close request from the system goes through the window's own closing.
    w.close();
    // close() does not hide the window at once; it stays visible here and hides later.
    QVERIFY(w.isVisible());
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(catcher.texts.isEmpty());
}

void TestShowWindow::edgeResizing()
{
    MainWindow w({"show"});
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize before = w.size();
    // Move events carry no triggering button, while press and release carry the left one; buttons
    // is the set held during the event.
    auto send = [&w](QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, w.mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    };
    // The bottom-right pixel of the window lies on both edges, which gives the diagonal resize
    // cursor.
    const QPoint corner(before.width() - 1, before.height() - 1);
    send(QEvent::MouseMove, corner, Qt::NoButton);
    QCOMPARE(w.cursor().shape(), Qt::SizeFDiagCursor);
    send(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    send(QEvent::MouseMove, corner + QPoint(60, 40), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, corner + QPoint(60, 40), Qt::NoButton);
    // The window is resized to the mouse position itself.
    QCOMPARE(w.size(), QSize(corner.x() + 60, corner.y() + 40));
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    // The page keeps its size; it stays centred in the larger window.
    QCOMPARE(w.pageSize(), QSize(960, 540));

    // The middle of the right edge gives the horizontal cursor, and the window's centre goes back
    // to the arrow.
    const QPoint right(w.width() - 1, w.height() / 2);
    send(QEvent::MouseMove, right, Qt::NoButton);
    QCOMPARE(w.cursor().shape(), Qt::SizeHorCursor);
    send(QEvent::MouseMove, QPoint(w.width() / 2, w.height() / 2), Qt::NoButton);
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestShowWindow)
#include "tst_show_window.moc"
