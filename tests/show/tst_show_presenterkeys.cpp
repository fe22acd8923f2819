/*
 * Checks the presenter's page, full-screen and blank keys at two levels. The pure functions
 * presenterCommand, presenterTargetPage and focusKeepsKey are driven by data tables. The window
 * tests share one MainWindow on a three-page project with a picture, video and model page, built
 * in initTestCase and kept across every slot. Since each slot inherits the previous one's page,
 * focus and blank state, each starts with showWithFocus, and press sends keys through the window
 * handle so they reach the focused widget. A MessageCatcher answers message boxes for the whole
 * run, and cleanupTestCase fails if any appeared. Colour checks either grab the window or read the
 * screen back, and save the picture when it does not match.
 */
#include "showfixture.h"
#include "showprojects.h"
#include "tests/media/mediafixture.h"

#include "dialogs/tooltip.h"
#include "media/appearplayer.h"
#include "pages/presentationpages.h"
#include "pages/renderpageuserdata.h"
#include "pages/videopanehost.h"
#include "show/blankscreen.h"
#include "show/mainwindow.h"
#include "show/presenterkeys.h"
#include "view3d/zorbwidget.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest>

// Registered so PresenterCommand can be a QTest data column and be fetched and compared.
Q_DECLARE_METATYPE(PresenterCommand)

namespace {

// What has the keyboard focus when a key is pressed.
enum class Focus
{
    // The shown page's control button whose target is that same page, as ownButton finds it.
    OwnButton,
    // A control button on the shown page that leads to a different page.
    OtherButton,
    // The model view of the model page, focused once the page reports ready.
    Model,
    // The shared video pane itself.
    VideoPane
};

// Page indices follow the order in which makeThreePageProject creates the pages.
const int PicturePage = 0;
const int VideoPage = 1;
const int ModelPage = 2;
// Canvas colour; pageShows probes for it to tell a shown page from the black cover.
const QColor Background(30, 140, 60);

// A tetrahedron: enough of a model for a page to load and draw.
bool writeSmallModel(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // OBJ faces use 1-based vertex indices, so the four faces close the tetrahedron.
    file.write("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
               "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    // Reports success once the file opens; the result of the write is not checked.
    return true;
}

// Picture page, video page, model page, in that order, each with its control button.
QString makeThreePageProject(const QString &dir)
{
    // The project file and its media sources are written into the same directory.
    const QString file = dir + QStringLiteral("/keys.lmra");
    AppearScheme scheme(file);
    scheme.ensureFolder();
    scheme.setCanvasSize(1920, 1080, 16, 9);
    scheme.setCanvasBackgroundColor(Background);

    RenderPage *picture = scheme.createPage(RenderPageKind::ImageText, QStringLiteral("P"));
    const QString pictureFile = dir + QStringLiteral("/picture.png");
    if (!writePicture(pictureFile, QStringLiteral("picture"), 320, 180) ||
        !scheme.setPicture(picture, QRect(100, 100, 400, 300), pictureFile))
        return QString();
    showtest::addButton(scheme, picture, QRect(100, 900, 200, 60), QStringLiteral("P"));

    RenderPage *video = scheme.createPage(RenderPageKind::Video, QStringLiteral("V"));
    const QString videoFile = dir + QStringLiteral("/video.mp4");
    // makeTestVideo returns an error text, empty on success, which is logged before giving up.
    const QString error = makeTestVideo(videoFile, 20);
    if (!error.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return QString();
    }
    if (!scheme.setVideo(video, QRect(320, 260, 640, 360), videoFile))
        return QString();
    showtest::addButton(scheme, video, QRect(400, 900, 200, 60), QStringLiteral("V"));

    RenderPage *model = scheme.createPage(RenderPageKind::Model, QStringLiteral("M"));
    const QString modelFile = dir + QStringLiteral("/tetra.obj");
    if (!writeSmallModel(modelFile) || !scheme.setModel(model, QRect(0, 0, 1920, 1080), modelFile))
        return QString();
    showtest::addButton(scheme, model, QRect(700, 900, 200, 60), QStringLiteral("M"));
    // An empty string stands for any failure, which initTestCase checks with isEmpty.
    return scheme.save() ? file : QString();
}

QPushButton *ownButton(MainWindow &w, int page)
{
    // The button is found through the page's user data as the entry leading to data->page; a page
    // without user data gives null.
    const RenderPageUserData *data = RenderPageUserData::of(w.pages()->designPage(page));
    return data ? data->buttonTo(data->page) : nullptr;
}

// A control button on the shown page that leads somewhere else.
QPushButton *otherButton(MainWindow &w)
{
    const int current = w.pages()->currentIndex();
    const RenderPageUserData *data = RenderPageUserData::of(w.pages()->designPage(current));
    // Takes the first button whose target is not the page's own; null when every button leads back
    // to it.
    for (const auto &entry : data->buttons)
        if (entry.target != data->page)
            return entry.button;
    return nullptr;
}

AppearPlayer *pane(MainWindow &w)
{
    return w.pages()->videoHost()->pane();
}

// Whether the shown page, in an empty stretch of its background, has the colour expected;
// the window's picture is saved beside the test output when it does not.
bool pageShows(MainWindow &w, const QColor &expected, const QString &name)
{
    QWidget *page = w.pages()->designPage(w.pages()->currentIndex());
    const QImage shot = w.grab().toImage();
    // Probe at three quarters of the width and an eighth of the height: on a 1920 x 1080 page that
    // is (1440, 135), right of the picture at x 100 to 500 and above the buttons at y 900.
    const QPoint probe = page->mapTo(&w, QPoint(page->width() * 3 / 4, page->height() / 8));
    // The grab is in device pixels, so the logical point is scaled by the image's pixel ratio.
    const QColor seen = shot.pixelColor(probe * shot.devicePixelRatio());
    // Each channel may differ by up to 12, to allow for scaling and colour conversion.
    const bool same = qAbs(seen.red() - expected.red()) <= 12 &&
                      qAbs(seen.green() - expected.green()) <= 12 &&
                      qAbs(seen.blue() - expected.blue()) <= 12;
    if (!same) {
        const QString file =
            QDir::currentPath() + QStringLiteral("/presenterkeys-%1.png").arg(name);
        shot.save(file);
        qWarning("%s: saw %s, expected %s; picture in %s", qPrintable(name),
                 qPrintable(seen.name()), qPrintable(expected.name()), qPrintable(file));
    }
    return same;
}

// Whether the screen where widget is shows black (blank) or a picture, read back from the
// display itself: the video draws into a window of its own that a widget grab never sees.
// The screen's picture is saved beside the test output when it is not as expected.
bool screenBlack(QWidget *widget, bool blank, const QString &name)
{
    // The widget's area in global coordinates, because the grab below reads the whole screen
    // rather than one widget.
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    // Window id 0 grabs from the screen itself, so the separately drawn video is included.
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    // An empty grab fails both expectations, blank and not blank.
    if (shot.isNull() || shot.width() * shot.height() == 0)
        return false;
    qint64 black = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x)
            black += qMax(qMax(qRed(line[x]), qGreen(line[x])), qBlue(line[x])) <= 12;
    }
    const double share = double(black) / (qint64(shot.width()) * shot.height());
    // Blank needs more than 99% black, while a picture needs less than half; a share between the
    // two satisfies neither.
    const bool as = blank ? share > 0.99 : share < 0.5;
    if (!as)
        shot.save(QDir::currentPath() + QStringLiteral("/presenterkeys-%1.png").arg(name));
    return as;
}

} // namespace

// Registered so Focus can be a data column in pageKeysInWindow_data.
Q_DECLARE_METATYPE(Focus)

class TestShowPresenterKeys : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void keyCommands_data();
    void keyCommands();
    void targetPages_data();
    void targetPages();
    void focusedWidgetsKeepTheirKeys_data();
    void focusedWidgetsKeepTheirKeys();

    void pageKeysInWindow_data();
    void pageKeysInWindow();
    void specifiedKeysKeepTheirMeaning();
    void fullScreenKey();
    void blankKey();
    void helpListsTheKeys();
    void reopenedProjectIsSeenAndKeyed();

private:
    // Shows a page and moves the focus to a known widget, so each test starts the same whatever
    // the slot before it left behind.
    void showWithFocus(int page, Focus focus);
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    QTemporaryDir m_dir;
    QString m_project;
    // Created before the window, so message boxes raised while the pages are built are answered
    // and recorded.
    std::unique_ptr<MessageCatcher> m_catcher;
    // One window for every window test, which is why state carries from slot to slot.
    std::unique_ptr<MainWindow> m_window;
};

void TestShowPresenterKeys::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_project = makeThreePageProject(m_dir.path());
    QVERIFY(!m_project.isEmpty());
    m_catcher = std::make_unique<MessageCatcher>();
    m_window = std::make_unique<MainWindow>(QStringList{"show", "x", m_project});
    QSignalSpy built(m_window.get(), &MainWindow::pagesBuilt);
    // Building the pages, including the video, can take up to a minute.
    QVERIFY(built.wait(60000));
    QCOMPARE(m_window->pages()->count(), 3);
    QVERIFY(m_window->pages()->modelView());
    QVERIFY(pane(*m_window));
    QVERIFY2(pane(*m_window)->isAvailable(), qPrintable(pane(*m_window)->errorString()));
    // The window must be active for keys sent to its handle to reach the focused widget.
    QApplication::setActiveWindow(m_window.get());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestShowPresenterKeys::cleanupTestCase()
{
    // m_window is set only after m_catcher, so a window implies a catcher; any recorded message
    // text fails the run and is printed.
    if (m_window)
        QVERIFY2(m_catcher->texts.isEmpty(), qPrintable(m_catcher->texts.join('\n')));
    // The window is destroyed here, while the catcher still exists.
    m_window.reset();
}

// Through the window system, so the key goes to the focused widget as a real one does.
void TestShowPresenterKeys::press(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window->windowHandle(), Qt::Key(key), modifiers);
}

void TestShowPresenterKeys::keyCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Auto-repeat marks a held key: held PageDown still moves on, while held F11 and B give None,
    // so holding a toggle does not flip it back and forth.
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<PresenterCommand>("command");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << none << false
                              << PresenterCommand::NextPage;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << false << PresenterCommand::NextPage;
    // The keypad modifier does not stop an arrow from being a page key.
    QTest::newRow("keypad Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << false << PresenterCommand::NextPage;
    QTest::newRow("held PageDown")
        << int(Qt::Key_PageDown) << none << true << PresenterCommand::NextPage;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << none << false
                            << PresenterCommand::PreviousPage;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << false << PresenterCommand::PreviousPage;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << false << PresenterCommand::FirstPage;
    QTest::newRow("End") << int(Qt::Key_End) << none << false << PresenterCommand::LastPage;
    QTest::newRow("F11") << int(Qt::Key_F11) << none << false << PresenterCommand::ToggleFullScreen;
    QTest::newRow("held F11") << int(Qt::Key_F11) << none << true << PresenterCommand::None;
    QTest::newRow("B") << int(Qt::Key_B) << none << false << PresenterCommand::ToggleBlank;
    QTest::newRow("held B") << int(Qt::Key_B) << none << true << PresenterCommand::None;
    // Any Ctrl, Shift or Alt modifier turns a page or toggle key into None.
    QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << false << PresenterCommand::None;
    QTest::newRow("Shift+PageDown")
        << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false
        << PresenterCommand::None;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                            << PresenterCommand::None;
    QTest::newRow("Alt+F11") << int(Qt::Key_F11) << Qt::KeyboardModifiers(Qt::AltModifier) << false
                             << PresenterCommand::None;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << false << PresenterCommand::None;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << false << PresenterCommand::None;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << false << PresenterCommand::None;
    // The row name is the key's text from QKeySequence; these letters are no presenter commands,
    // and specifiedKeysKeepTheirMeaning shows that Y and W still reach the model view.
    for (const int key : {int(Qt::Key_W), int(Qt::Key_S), int(Qt::Key_X), int(Qt::Key_Y)})
        QTest::newRow(qPrintable(QKeySequence(key).toString()))
            << key << none << false << PresenterCommand::None;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << false << PresenterCommand::None;
}

void TestShowPresenterKeys::keyCommands()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(PresenterCommand, command);
    QCOMPARE(presenterCommand(key, modifiers, autoRepeat), command);
}

void TestShowPresenterKeys::targetPages_data()
{
    QTest::addColumn<PresenterCommand>("command");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("target");
    QTest::newRow("next") << PresenterCommand::NextPage << 0 << 3 << 1;
    // -1 means there is no page to go to, as at either end, on a single page or for a command that
    // is not a page move.
    QTest::newRow("next at last") << PresenterCommand::NextPage << 2 << 3 << -1;
    QTest::newRow("previous") << PresenterCommand::PreviousPage << 2 << 3 << 1;
    QTest::newRow("previous at first") << PresenterCommand::PreviousPage << 0 << 3 << -1;
    QTest::newRow("first") << PresenterCommand::FirstPage << 2 << 3 << 0;
    QTest::newRow("first at first") << PresenterCommand::FirstPage << 0 << 3 << -1;
    QTest::newRow("last") << PresenterCommand::LastPage << 0 << 3 << 2;
    QTest::newRow("last at last") << PresenterCommand::LastPage << 2 << 3 << -1;
    QTest::newRow("one page") << PresenterCommand::LastPage << 0 << 1 << -1;
    QTest::newRow("no pages") << PresenterCommand::FirstPage << -1 << 0 << -1;
    // With nothing shown yet (current -1), NextPage goes to page 0.
    QTest::newRow("nothing shown yet") << PresenterCommand::NextPage << -1 << 3 << 0;
    QTest::newRow("not a page command") << PresenterCommand::ToggleBlank << 0 << 3 << -1;
}

void TestShowPresenterKeys::targetPages()
{
    QFETCH(PresenterCommand, command);
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, target);
    QCOMPARE(presenterTargetPage(command, current, count), target);
}

void TestShowPresenterKeys::focusedWidgetsKeepTheirKeys_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keeps");
    QTest::newRow("slider Right") << "slider" << int(Qt::Key_Right) << true;
    QTest::newRow("slider PageDown") << "slider" << int(Qt::Key_PageDown) << true;
    QTest::newRow("slider Home") << "slider" << int(Qt::Key_Home) << true;
    // The slider keeps its navigation keys but not B or F11, so those still act as presenter keys.
    QTest::newRow("slider B") << "slider" << int(Qt::Key_B) << false;
    QTest::newRow("slider F11") << "slider" << int(Qt::Key_F11) << false;
    QTest::newRow("line edit B") << "lineEdit" << int(Qt::Key_B) << true;
    QTest::newRow("line edit Left") << "lineEdit" << int(Qt::Key_Left) << true;
    // A read-only editor, like a button, gives its movement keys up to the presenter.
    QTest::newRow("read-only line edit Left") << "readOnlyLineEdit" << int(Qt::Key_Left) << false;
    QTest::newRow("read-only text box End") << "readOnlyText" << int(Qt::Key_End) << false;
    QTest::newRow("button Right") << "button" << int(Qt::Key_Right) << false;
    QTest::newRow("button Left") << "button" << int(Qt::Key_Left) << false;
    // An unknown name gives a null widget from the map, which stands for nothing being focused.
    QTest::newRow("nothing focused") << "" << int(Qt::Key_Right) << false;
}

void TestShowPresenterKeys::focusedWidgetsKeepTheirKeys()
{
    QFETCH(QString, widget);
    QFETCH(int, key);
    QFETCH(bool, keeps);
    QSlider slider;
    QLineEdit lineEdit;
    QLineEdit readOnlyLineEdit;
    readOnlyLineEdit.setReadOnly(true);
    QPlainTextEdit readOnlyText;
    readOnlyText.setReadOnly(true);
    QPushButton button;
    const QMap<QString, QWidget *> widgets = {{"slider", &slider},
                                              {"lineEdit", &lineEdit},
                                              {"readOnlyLineEdit", &readOnlyLineEdit},
                                              {"readOnlyText", &readOnlyText},
                                              {"button", &button}};
    QCOMPARE(focusKeepsKey(widgets.value(widget), key), keeps);
}

void TestShowPresenterKeys::showWithFocus(int page, Focus focus)
{
    MainWindow &w = *m_window;
    w.pages()->showPage(page);
    QCOMPARE(w.pages()->currentIndex(), page);
    if (page == VideoPage)
        QTRY_VERIFY_WITH_TIMEOUT(pane(w)->isPlaying(), 15000);
    QWidget *target = nullptr;
    switch (focus) {
    case Focus::OwnButton:
        target = ownButton(w, page);
        break;
    case Focus::OtherButton:
        target = otherButton(w);
        break;
    case Focus::Model:
        // The model page may still be loading, and its view is only focused once the page is
        // ready.
        QTRY_VERIFY_WITH_TIMEOUT(w.pages()->isPageReady(ModelPage), 30000);
        target = w.pages()->modelView();
        break;
    case Focus::VideoPane:
        target = pane(w);
        break;
    }
    QVERIFY(target);
    target->setFocus(Qt::OtherFocusReason);
    // Focus can arrive later through the window system, hence the retrying compare.
    QTRY_COMPARE(QApplication::focusWidget(), target);
}

void TestShowPresenterKeys::pageKeysInWindow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<Focus>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    const int picture = PicturePage, video = VideoPage, model = ModelPage;
    // First page: nothing before it.
    QTest::newRow("first, Left") << picture << Focus::OwnButton << int(Qt::Key_Left) << picture;
    QTest::newRow("first, PageUp") << picture << Focus::OwnButton << int(Qt::Key_PageUp) << picture;
    QTest::newRow("first, Home") << picture << Focus::OwnButton << int(Qt::Key_Home) << picture;
    QTest::newRow("first, Right") << picture << Focus::OwnButton << int(Qt::Key_Right) << video;
    QTest::newRow("first, End") << picture << Focus::OwnButton << int(Qt::Key_End) << model;
    // A focused button spends arrows on focus moves; here they move pages.
    QTest::newRow("first, other button, Right")
        << picture << Focus::OtherButton << int(Qt::Key_Right) << video;
    // While the video plays, from its button and from the pane itself.
    QTest::newRow("video, PageDown") << video << Focus::OwnButton << int(Qt::Key_PageDown) << model;
    QTest::newRow("video, PageUp") << video << Focus::OwnButton << int(Qt::Key_PageUp) << picture;
    QTest::newRow("video, Left, pane focused")
        << video << Focus::VideoPane << int(Qt::Key_Left) << picture;
    QTest::newRow("video, End, pane focused")
        << video << Focus::VideoPane << int(Qt::Key_End) << model;
    QTest::newRow("video, Home, other button")
        << video << Focus::OtherButton << int(Qt::Key_Home) << picture;
    // Last page, with the model view focused.
    QTest::newRow("last, Right, model") << model << Focus::Model << int(Qt::Key_Right) << model;
    QTest::newRow("last, PageDown, model")
        << model << Focus::Model << int(Qt::Key_PageDown) << model;
    QTest::newRow("last, End, model") << model << Focus::Model << int(Qt::Key_End) << model;
    QTest::newRow("last, Left, model") << model << Focus::Model << int(Qt::Key_Left) << video;
    QTest::newRow("last, PageUp, model") << model << Focus::Model << int(Qt::Key_PageUp) << video;
    QTest::newRow("last, Home, model") << model << Focus::Model << int(Qt::Key_Home) << picture;
    QTest::newRow("last, Left, own button")
        << model << Focus::OwnButton << int(Qt::Key_Left) << video;
}

void TestShowPresenterKeys::pageKeysInWindow()
{
    QFETCH(int, from);
    QFETCH(Focus, focus);
    QFETCH(int, key);
    QFETCH(int, to);
    MainWindow &w = *m_window;
    showWithFocus(from, focus);
    // Captured so a key that moves nothing can be shown to have left the focus where it was.
    QWidget *focusBefore = QApplication::focusWidget();

    press(key);
    QCOMPARE(w.pages()->currentIndex(), to);
    if (to == from) {
        // Nothing moved: neither the focus nor the media.
        QCOMPARE(QApplication::focusWidget(), focusBefore);
        // The pane is playing only when the test stayed on the video page.
        QCOMPARE(pane(w)->isPlaying(), to == VideoPage);
        return;
    }
    // As after a click on the new page's button: its button has the focus, the old page's
    // video stopped and the new page's video (if any) started.
    QCOMPARE(QApplication::focusWidget(), ownButton(w, to));
    if (to == VideoPage) {
        QCOMPARE(pane(w)->parentWidget(), w.pages()->designPage(VideoPage));
        QTRY_VERIFY_WITH_TIMEOUT(pane(w)->isPlaying(), 15000);
    } else {
        QVERIFY(!pane(w)->isPlaying());
        // Off the video page, the pane is parked as a 1 x 1 rectangle at (-1, -1).
        QCOMPARE(pane(w)->geometry(), QRect(-1, -1, 1, 1));
    }
}

void TestShowPresenterKeys::specifiedKeysKeepTheirMeaning()
{
    MainWindow &w = *m_window;
    // The camera's keys still turn the model while its view has the focus.
    showWithFocus(ModelPage, Focus::Model);
    ZorbWidget *view = w.pages()->modelView();
    QSignalSpy operated(view, &ZorbWidget::shortcutKeyOperated);
    // Y reaches the view's shortcut handling, which reports the key code in its signal, and the
    // page stays the same.
    press(Qt::Key_Y);
    QCOMPARE(operated.count(), 1);
    QCOMPARE(operated.first().first().toInt(), int(Qt::Key_Y));
    press(Qt::Key_W);
    QCOMPARE(operated.count(), 2);
    QCOMPARE(w.pages()->currentIndex(), ModelPage);

    // Space on a focused control button still clicks it, wherever it leads.
    showWithFocus(PicturePage, Focus::OwnButton);
    QPushButton *toModel = nullptr;
    const RenderPageUserData *data = RenderPageUserData::of(w.pages()->designPage(PicturePage));
    // Finds the picture page's button captioned M, which leads to the model page.
    for (const auto &entry : data->buttons)
        if (entry.button->text() == QLatin1String("M"))
            toModel = entry.button;
    QVERIFY(toModel);
    toModel->setFocus(Qt::OtherFocusReason);
    // Space clicks the focused button, so the page changes even though Space is no presenter key.
    press(Qt::Key_Space);
    QCOMPARE(w.pages()->currentIndex(), ModelPage);

    // Ctrl with an arrow is no page key.
    press(Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(w.pages()->currentIndex(), ModelPage);
}

void TestShowPresenterKeys::fullScreenKey()
{
    MainWindow &w = *m_window;
    showWithFocus(VideoPage, Focus::OwnButton);
    // The windowed page size, to compare against after leaving full screen.
    const QSize windowPage = w.pageSize();
    QVERIFY(!w.isFullScreenShown());

    press(Qt::Key_F11);
    QVERIFY(w.isFullScreenShown());
    // The page in full screen is at least as wide as it was in the window.
    QVERIFY(w.pageSize().width() >= windowPage.width());
    // The playing pane went along to the new page size.
    auto *marker = w.pages()->designPage(VideoPage)->findChild<QLabel *>("designVideo");
    QVERIFY(marker);
    // The playing pane is re-placed to match its marker label at the new size.
    QCOMPARE(pane(w)->geometry(), marker->geometry());
    QVERIFY(pane(w)->isPlaying());

    // Page keys work in full screen too.
    press(Qt::Key_Right);
    QCOMPARE(w.pages()->currentIndex(), ModelPage);
    QVERIFY(w.isFullScreenShown());

    press(Qt::Key_F11);
    QVERIFY(!w.isFullScreenShown());
    // Leaving full screen restores exactly the windowed page size.
    QCOMPARE(w.pageSize(), windowPage);

    // Escape still leaves full screen as before.
    press(Qt::Key_F11);
    QVERIFY(w.isFullScreenShown());
    press(Qt::Key_Escape);
    QVERIFY(!w.isFullScreenShown());
    QCOMPARE(w.pageSize(), windowPage);
}

void TestShowPresenterKeys::blankKey()
{
    MainWindow &w = *m_window;
    showWithFocus(PicturePage, Focus::OwnButton);
    // Checked before blanking, so a black result below can only come from the cover.
    QVERIFY(pageShows(w, Background, "shown"));

    press(Qt::Key_B);
    BlankScreen *blank = w.blankScreen();
    QVERIFY(blank->isBlank());
    QVERIFY(blank->isVisible());
    QVERIFY(pageShows(w, Qt::black, "blank"));
    // A click meant for a control button lands on the cover.
    QPushButton *button = ownButton(w, PicturePage);
    const QPoint onButton = button->mapTo(w.centralWidget(), button->rect().center());
    // At the button's centre, childAt finds the cover, so the cover lies above the page's buttons
    // and takes their clicks.
    QCOMPARE(w.centralWidget()->childAt(onButton), blank);

    press(Qt::Key_B);
    QVERIFY(!blank->isBlank());
    QVERIFY(!blank->isVisible());
    QVERIFY(pageShows(w, Background, "unblanked"));

    // Over a playing video, and a page key shows the screen again on the next page.
    showWithFocus(VideoPage, Focus::OwnButton);
    // The video draws into its own window, so this reads the screen and waits until less than half
    // of the pane's area is black.
    QTRY_VERIFY_WITH_TIMEOUT(screenBlack(pane(w), false, "video-screen"), 15000);
    press(Qt::Key_B);
    QVERIFY(blank->isVisible());
    QVERIFY(pageShows(w, Qt::black, "blank-video"));
    // The cover hides the video on screen as well, while playback goes on underneath.
    QTRY_VERIFY_WITH_TIMEOUT(screenBlack(pane(w), true, "blank-video-screen"), 5000);
    QVERIFY(pane(w)->isPlaying());
    // A page key lifts the cover and moves on, and the video stops because the model page has
    // none.
    press(Qt::Key_PageDown);
    QCOMPARE(w.pages()->currentIndex(), ModelPage);
    QVERIFY(!blank->isBlank());
    QVERIFY(!blank->isVisible());
    QVERIFY(!pane(w)->isPlaying());
}

void TestShowPresenterKeys::helpListsTheKeys()
{
    MainWindow &w = *m_window;
    // The help button is found by its object name and clicked to show the key list.
    auto *help = w.findChild<QPushButton *>("window-shortcutKey-button");
    QVERIFY(help);
    QTest::mouseClick(help, Qt::LeftButton);
    Tooltip *tip = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *candidate = qobject_cast<Tooltip *>(top); candidate && candidate->isVisible())
            tip = candidate;
    QVERIFY(tip);
    // The tip's lines are separated by CR LF; the first four are fixed entries and the rest must
    // name every presenter key.
    const QStringList lines = tip->text().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.mid(0, 4),
             (QStringList{QStringLiteral("CTRL+O：打开文件"), QStringLiteral("CTRL+R：开始录屏"),
                          QStringLiteral("CTRL+Q：停止录屏"),
                          QStringLiteral("CTRL+P：暂停/恢复音频播放")}));
    const QString rest = lines.mid(4).join('\n');
    for (const char *key : {"PageDown", "PageUp", "→", "←", "Home", "End", "F11", "B："})
        QVERIFY2(rest.contains(QString::fromUtf8(key)), key);
}

void TestShowPresenterKeys::reopenedProjectIsSeenAndKeyed()
{
    MainWindow &w = *m_window;
    showWithFocus(VideoPage, Focus::OwnButton);
    press(Qt::Key_B);
    QVERIFY(w.blankScreen()->isBlank());
    // Opening a project while blanked over a playing video lifts the cover, returns to the first
    // page and stops the pane.
    QVERIFY(w.openProjectFile(m_project));
    QVERIFY(!w.blankScreen()->isBlank());
    QVERIFY(!w.blankScreen()->isVisible());
    QCOMPARE(w.pages()->currentIndex(), PicturePage);
    QVERIFY(!pane(w)->isPlaying());
    // The keys act on the new pages.
    press(Qt::Key_PageDown);
    QCOMPARE(w.pages()->currentIndex(), VideoPage);
    QCOMPARE(QApplication::focusWidget(), ownButton(w, VideoPage));
    QTRY_VERIFY_WITH_TIMEOUT(pane(w)->isPlaying(), 15000);
}

QTEST_MAIN(TestShowPresenterKeys)
#include "tst_show_presenterkeys.moc"
