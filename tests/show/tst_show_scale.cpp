// The player with many model pages: the start page comes first, models load off the GUI
// thread into one shared view, and every page keeps its own camera.
#include "pages/canvasgeometry.h"
#include "pages/pageobjects.h"
#include "pages/presentationpages.h"
#include "pages/renderpageuserdata.h"
#include "scheme/appearscheme.h"
#include "show/mainwindow.h"
#include "showfixture.h"
#include "showprojects.h"
#include "view3d/zorbwidget.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>

namespace {

constexpr int ModelPages = 5;
constexpr int BrokenPage = ModelPages + 1;

// Page 0: a picture page. Pages 1..5: model pages, each with a globe of its own file.
// Page 6: a model page whose file no importer can read.
QString makeManyModelProject(const QString &folder)
{
    const QString file = folder + QStringLiteral("/many.lmra");
    AppearScheme scheme(file);
    scheme.ensureFolder();
    const QString dir = scheme.projectDir();
    scheme.setCanvasSize(1920, 1080, 16, 9);
    scheme.setCanvasBackgroundColor(showtest::PageColor);
    RenderPage *start = scheme.createPage(RenderPageKind::ImageText, QStringLiteral("start"));
    showtest::addButton(scheme, start, QRect(100, 900, 200, 60), QStringLiteral("S"));
    for (int i = 1; i <= ModelPages; ++i) {
        const QString name = QStringLiteral("globe%1").arg(i);
        // Globes of different detail, so no two pages share a file.
        if (!writeGlobeModel(dir, name, 60 + 10 * i, 120))
            return QString();
        RenderPage *page = scheme.createPage(RenderPageKind::Model, name);
        scheme.setModel(page, QRect(0, 0, 1920, 1080), dir + "/" + name + ".obj");
    }
    QFile broken(dir + QStringLiteral("/broken.fbx"));
    if (!broken.open(QIODevice::WriteOnly) ||
        broken.write(QByteArray("Kaydara FBX Binary  \0\x1a\0", 23) + QByteArray(300, '\xff')) <= 0)
        return QString();
    broken.close();
    RenderPage *page = scheme.createPage(RenderPageKind::Model, QStringLiteral("broken"));
    scheme.setModel(page, QRect(0, 0, 1920, 1080), broken.fileName());
    return scheme.save() ? file : QString();
}

// A Wavefront OBJ of a grid of size x size squares, two triangles each: a text format the
// importer takes a while over, unlike binary STL, which is read straight from its bytes.
bool writeGridObj(const QString &path, int size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    auto flush = [&file, &chunk] {
        const bool ok = file.write(chunk) == chunk.size();
        chunk.clear();
        return ok;
    };
    for (int y = 0; y <= size; ++y) {
        for (int x = 0; x <= size; ++x)
            chunk += "v " + QByteArray::number(x) + ' ' + QByteArray::number(y) + " 0\n";
        if (!flush())
            return false;
    }
    const int stride = size + 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int a = y * stride + x + 1, b = a + 1, c = a + stride, d = c + 1;
            chunk += "f " + QByteArray::number(a) + ' ' + QByteArray::number(b) + ' ' +
                     QByteArray::number(c) + "\nf " + QByteArray::number(b) + ' ' +
                     QByteArray::number(d) + ' ' + QByteArray::number(c) + '\n';
        }
        if (!flush())
            return false;
    }
    return file.flush();
}

// One model page (the start page) showing the given file.
QString makeOneModelProject(const QString &folder, const QString &model)
{
    const QString file = folder + QStringLiteral("/one.lmra");
    AppearScheme scheme(file);
    scheme.ensureFolder();
    scheme.setCanvasSize(1920, 1080, 16, 9);
    scheme.setCanvasBackgroundColor(showtest::PageColor);
    RenderPage *page = scheme.createPage(RenderPageKind::Model, QStringLiteral("model"));
    scheme.setModel(page, QRect(0, 0, 1920, 1080), model);
    return scheme.save() ? file : QString();
}

// Pages of pictures, each with a control button and a text box, so that every page holds a
// button for every page.
QString makeManyPictureProject(const QString &folder, int pages, QSize canvas = QSize(1920, 1080))
{
    const QString file = folder + QStringLiteral("/pictures.lmra");
    AppearScheme scheme(file);
    scheme.ensureFolder();
    scheme.setCanvasSize(canvas.width(), canvas.height(), 16, 9);
    for (int i = 0; i < pages; ++i) {
        RenderPage *page =
            scheme.createPage(RenderPageKind::ImageText, QStringLiteral("page%1").arg(i));
        showtest::addButton(scheme, page, QRect(37 + 131 * i, 901, 127, 61), QString::number(i));
        PageText text;
        text.geometry = QRect(103 + 7 * i, 77 + 11 * i, 333, 97);
        text.color = Qt::white;
        text.font.setPointSizeF(21);
        text.text = QStringLiteral("text %1").arg(i);
        if (!scheme.addText(page, text))
            return QString();
    }
    return scheme.save() ? file : QString();
}

bool differs(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 30;
}

} // namespace

class TestShowScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startPageComesBeforeModels();
    void everyModelPageShowsItsModel();
    void cameraStaysWithItsPage();
    void windowAnswersWhileModelsLoad_data();
    void windowAnswersWhileModelsLoad();
    void shownModelLoadsAlone();
    void leavingBeforeTheStartModel_data();
    void leavingBeforeTheStartModel();
    void startModelImportedWhileTheWindowWaits();
    void laterPagesPlacedAsTheFirst();
    void builtShowRestsTheProcessor_data();
    void builtShowRestsTheProcessor();

private:
    // A slow model on the start page (0), quick ones on pages 1 to 3, a picture page (4).
    QString slowStartProject();

    QTemporaryDir m_dir;
    QString m_project;
};

void TestShowScale::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A cache of our own: every model here is imported, not read back from an earlier run.
    QVERIFY(m_dir.path().size() > 1);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/cache")));
    m_project = makeManyModelProject(m_dir.path());
    QVERIFY(!m_project.isEmpty());
}

void TestShowScale::startPageComesBeforeModels()
{
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    bool startReady = false;
    int modelsReadyAtStart = -1;
    bool noticeShown = false;
    connect(&w, &MainWindow::pagesBuilt, this, [&] {
        PresentationPages *pages = w.pages();
        startReady = pages->currentIndex() == 0 && pages->isPageReady(0);
        modelsReadyAtStart = 0;
        for (int i = 1; i <= BrokenPage; ++i)
            modelsReadyAtStart += pages->isPageReady(i) ? 1 : 0;
        noticeShown = pages->modelView() &&
                      pages->modelView()->isSceneLoading(pages->modelView()->currentScene());
    });
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    QVERIFY(startReady);
    QCOMPARE(modelsReadyAtStart, 0);
    QVERIFY(noticeShown);
    // Each model page builds no view of its own.
    QCOMPARE(w.findChildren<ZorbWidget *>().size(), 1);

    for (int i = 1; i <= BrokenPage; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(w.pages()->isPageReady(i), 60000);
    QTRY_COMPARE(catcher.texts, QStringList{QStringLiteral(
                                    "模型文件broken.fbx无法读取，文件可能已损坏或格式不受支持！")});
    // The broken page shows its background, no notice and no model.
    QVERIFY(w.pages()->showPage(BrokenPage));
    ZorbWidget *view = w.pages()->modelView();
    QVERIFY(!view->model());
    QVERIFY(!view->isSceneLoading(view->currentScene()));
}

void TestShowScale::everyModelPageShowsItsModel()
{
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ZorbWidget *view = w.pages()->modelView();
    QVERIFY(view);
    const Model *previous = nullptr;
    for (int i = 1; i <= ModelPages; ++i) {
        QVERIFY(w.pages()->showPage(i));
        QTRY_VERIFY_WITH_TIMEOUT(w.pages()->isPageReady(i), 60000);
        QCOMPARE(view->parentWidget(), w.pages()->designPage(i));
        QVERIFY(view->model());
        QVERIFY(view->model() != previous);
        previous = view->model();
        const QImage frame = view->grabFramebuffer();
        const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        const QColor corner = frame.pixelColor(4, 4);
        if (differs(corner, showtest::PageColor) || !differs(centre, corner))
            frame.save(QDir::currentPath() + QStringLiteral("/tst_show_scale-page%1.png").arg(i));
        QVERIFY2(!differs(corner, showtest::PageColor), qPrintable(corner.name()));
        QVERIFY2(differs(centre, corner), qPrintable(centre.name()));
    }
}

void TestShowScale::cameraStaysWithItsPage()
{
    MessageCatcher catcher;
    MainWindow w({"show", "x", m_project});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    PresentationPages *pages = w.pages();
    ZorbWidget *view = pages->modelView();
    for (int i = 1; i <= 2; ++i) {
        QVERIFY(pages->showPage(i));
        QTRY_VERIFY_WITH_TIMEOUT(pages->isPageReady(i), 60000);
    }

    QVERIFY(pages->showPage(1));
    // A new axis starts from the front, so the axis comes before the zoom.
    view->rotateAroundX();
    for (int k = 0; k < 20; ++k)
        view->zoomIn();
    const QVector3D eyeOne = view->cameraPosition();
    const QVector3D stepOne = view->camera()->rotationStep();
    QVERIFY(pages->showPage(2));
    QVERIFY(view->cameraPosition() != eyeOne);
    for (int k = 0; k < 10; ++k)
        view->zoomOut();
    const QVector3D eyeTwo = view->cameraPosition();
    const float distanceTwo = eyeTwo.length();

    QVERIFY(pages->showPage(1));
    QCOMPARE(view->cameraPosition(), eyeOne);
    QCOMPARE(view->camera()->rotationStep(), stepOne);
    QVERIFY(eyeOne.length() < 3.0f * 0.7f);
    QTest::qWait(300); // turns on while shown
    QVERIFY(pages->showPage(2));
    QCOMPARE(view->cameraPosition(), eyeTwo);
    QVERIFY(distanceTwo > 3.0f);
}

void TestShowScale::windowAnswersWhileModelsLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: a large OBJ
    QTest::addColumn<bool>("readable");
    QTest::newRow("large OBJ") << "grid.obj" << QByteArray() << true;
    // A header that never ends keeps the PLY reader reading for ever.
    QTest::newRow("PLY without end") << "endless.ply"
                                     << QByteArray("ply\nformat ascii 1.0\nelement vertex 3\n")
                                            .append(QByteArray("comment x\n").repeated(5000))
                                     << false;
    QTest::newRow("OFF over-counting")
        << "huge.off" << QByteArray("OFF\n2000000000 2000000000 0\n0 0 0\n1 0 0\n0 1 0\n") << false;
    QByteArray stl(80, ' ');
    stl.append("\xff\xff\xff\x7f", 4).append(QByteArray(50, '\0'));
    QTest::newRow("STL over-counting") << "huge.stl" << stl << false;
}

void TestShowScale::windowAnswersWhileModelsLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    const QString model = dir.path() + "/" + name;
    if (content.isEmpty()) {
        QVERIFY(writeGridObj(model, 1000)); // 2 000 000 triangles
    } else {
        QFile file(model);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    const QString project = makeOneModelProject(dir.path(), model);
    QVERIFY(!project.isEmpty());

    MessageCatcher catcher;
    MainWindow w({"show", "x", project});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    QElapsedTimer clock;
    clock.start();
    // The GUI thread's pauses until the model is there (drawing it comes after): a load on
    // this thread would be one pause as long as the load itself.
    qint64 last = 0, longest = 0, total = -1;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    connect(w.pages(), &PresentationPages::pageReady, this, [&](int index) {
        if (index != 0 || total >= 0)
            return;
        total = clock.elapsed();
        longest = qMax(longest, total - last);
        ticker.stop();
    });
    ticker.start(10);
    QTRY_VERIFY_WITH_TIMEOUT(w.pages()->isPageReady(0), 60000);
    QVERIFY(total >= 0);
    qInfo("%s: ready in %lld ms, longest pause of the GUI thread %lld ms", qPrintable(name), total,
          longest);
    ZorbWidget *view = w.pages()->modelView();
    QCOMPARE(view->model() != nullptr, readable);
    QVERIFY(!view->isSceneLoading(view->currentScene()));
    if (readable) {
        QVERIFY(catcher.texts.isEmpty());
        QVERIFY2(
            longest < total / 2,
            qPrintable(QStringLiteral("longest pause %1 ms of %2 ms").arg(longest).arg(total)));
    } else {
        QTRY_COMPARE(
            catcher.texts,
            QStringList{
                QStringLiteral("模型文件%1无法读取，文件可能已损坏或格式不受支持！").arg(name)});
    }
}

QTEST_MAIN(TestShowScale)

// The shown page's model comes before any other: with a slow start model and quick models
// elsewhere, none of the others is there when the start page is.
void TestShowScale::shownModelLoadsAlone()
{
    const QString file = slowStartProject();
    QVERIFY(!file.isEmpty());
    MessageCatcher catcher;
    MainWindow w({"show", "x", file});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    PresentationPages *pages = w.pages();
    QCOMPARE(pages->currentIndex(), 0);
    int othersReadyFirst = -1;
    connect(pages, &PresentationPages::pageReady, this, [&](int index) {
        if (index != 0)
            return;
        othersReadyFirst = 0;
        for (int i = 1; i <= 3; ++i)
            othersReadyFirst += pages->isPageReady(i) ? 1 : 0;
    });
    QTRY_VERIFY_WITH_TIMEOUT(pages->isPageReady(0), 60000);
    QCOMPARE(othersReadyFirst, 0);
    for (int i = 1; i < pages->count(); ++i)
        QTRY_VERIFY_WITH_TIMEOUT(pages->isPageReady(i), 60000);
    QVERIFY(catcher.texts.isEmpty());
}

// Leaving the start page before its model is there: the page shown instead gets its model,
// and so do the others, the start page included.
void TestShowScale::leavingBeforeTheStartModel_data()
{
    QTest::addColumn<int>("shownInstead");
    QTest::newRow("for a model page") << 2;
    QTest::newRow("for a picture page") << 4;
}

void TestShowScale::leavingBeforeTheStartModel()
{
    QFETCH(int, shownInstead);
    const QString file = slowStartProject();
    QVERIFY(!file.isEmpty());
    MessageCatcher catcher;
    MainWindow w({"show", "x", file});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    PresentationPages *pages = w.pages();
    QVERIFY(!pages->isPageReady(0));
    QVERIFY(pages->showPage(shownInstead));
    QTRY_VERIFY_WITH_TIMEOUT(pages->isPageReady(shownInstead), 60000);
    for (int i = 0; i < pages->count(); ++i)
        QTRY_VERIFY_WITH_TIMEOUT(pages->isPageReady(i), 60000);
    QVERIFY(catcher.texts.isEmpty());
}

QString TestShowScale::slowStartProject()
{
    const QString folder = m_dir.path() + QStringLiteral("/slow-start");
    const QString file = folder + QStringLiteral("/slow.lmra");
    if (QFileInfo::exists(file))
        return file;
    if (!QDir().mkpath(folder))
        return QString();
    AppearScheme scheme(file);
    scheme.ensureFolder();
    const QString dir = scheme.projectDir();
    scheme.setCanvasSize(1920, 1080, 16, 9);
    if (!writeGridObj(dir + QStringLiteral("/slow.obj"), 300))
        return QString();
    RenderPage *start = scheme.createPage(RenderPageKind::Model, QStringLiteral("slow"));
    scheme.setModel(start, QRect(0, 0, 1920, 1080), dir + QStringLiteral("/slow.obj"));
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("quick%1").arg(i);
        if (!writeGlobeModel(dir, name, 8 + i, 16))
            return QString();
        RenderPage *page = scheme.createPage(RenderPageKind::Model, name);
        scheme.setModel(page, QRect(0, 0, 1920, 1080), dir + "/" + name + ".obj");
    }
    scheme.createPage(RenderPageKind::ImageText, QStringLiteral("picture"));
    return scheme.save() ? file : QString();
}

// The window waits a moment before it builds the pages; the start page's model is imported
// meanwhile, and that import is the one shown: the file may have changed since.
void TestShowScale::startModelImportedWhileTheWindowWaits()
{
    const QString folder = m_dir.path() + QStringLiteral("/early");
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/early.lmra");
    AppearScheme scheme(file);
    scheme.ensureFolder();
    const QString dir = scheme.projectDir();
    scheme.setCanvasSize(1920, 1080, 16, 9);
    scheme.setCanvasBackgroundColor(showtest::PageColor);
    QVERIFY(writeGlobeModel(dir, QStringLiteral("early"), 16, 32));
    const QString model = dir + QStringLiteral("/early.obj");
    scheme.setModel(scheme.createPage(RenderPageKind::Model, QStringLiteral("early")),
                    QRect(0, 0, 1920, 1080), model);
    scheme.createPage(RenderPageKind::ImageText, QStringLiteral("picture"));
    QVERIFY(scheme.save());

    MessageCatcher catcher;
    MainWindow w({"show", "x", file});
    // A worker imports while this thread holds the window's timers back.
    QThread::msleep(1500);
    QFile changed(model);
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(changed.write("not a model any more\n") > 0);
    changed.close();
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    QTRY_VERIFY_WITH_TIMEOUT(w.pages()->isPageReady(0), 30000);
    QVERIFY(w.pages()->modelView()->model());
    QVERIFY2(catcher.texts.isEmpty(), qPrintable(catcher.texts.join('\n')));
}

// Only the start page gets its components with the show; the others get theirs between
// events, or at once when asked for. A page that gets them after the window changed size is
// placed as one that had them before.
void TestShowScale::laterPagesPlacedAsTheFirst()
{
    const int count = 12;
    const QString folder = m_dir.path() + QStringLiteral("/later");
    QVERIFY(QDir().mkpath(folder));
    const QString file = makeManyPictureProject(folder, count);
    QVERIFY(!file.isEmpty());
    MainWindow w({"show", "x", file});
    PresentationPages *pages = w.pages();
    // A page size that scales the canvas by a fraction, set before the other pages are done.
    const QSize size(1000, 563);
    // Control buttons anywhere on the stack, built or not through designPage().
    auto controlButtons = [pages] {
        return pages->stack()
            ->findChildren<QPushButton *>(QLatin1String(PageObjects::DesignButton))
            .size();
    };
    bool relaidBeforeDone = false;
    connect(&w, &MainWindow::pagesBuilt, this, [&] {
        relaidBeforeDone = controlButtons() < count * count;
        pages->relayout(size);
    });
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    QVERIFY(relaidBeforeDone);
    QTRY_COMPARE(controlButtons(), count * count);
    QCOMPARE(pages->stack()->findChildren<QPlainTextEdit *>().size(), count);

    // The window may have placed the pages again since, at its own size.
    const double s = pageScale(pages->pageSize(), w.scheme()->canvas()->size);
    for (int i = 0; i < count; ++i) {
        const RenderPageUserData *data = RenderPageUserData::of(pages->designPage(i));
        QVERIFY(data);
        QCOMPARE(data->buttons.size(), count);
        for (const auto &entry : data->buttons) {
            QCOMPARE(entry.button->geometry(),
                     scaleCanvasRect(entry.target->button.geometry, s, ScaleRounding::Up));
            QCOMPARE(entry.button->font(), scaleCanvasFont(entry.target->button.font, s));
        }
        QCOMPARE(data->texts.size(), 1);
        QCOMPARE(data->texts.first().edit->geometry(),
                 scaleCanvasRect(data->texts.first().geometry, s, ScaleRounding::Up));
    }
}

// Once every page is built, a show of still pages does nothing until the user does: the
// processor stays idle (a page left to build for ever would keep it busy).
void TestShowScale::builtShowRestsTheProcessor_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::newRow("canvas of 1920 x 1080") << QSize(1920, 1080);
    QTest::newRow("canvas without a size") << QSize(0, 0);
}

void TestShowScale::builtShowRestsTheProcessor()
{
    QFETCH(QSize, canvas);
    const QString folder = m_dir.path() + QStringLiteral("/rest-%1").arg(canvas.width());
    QVERIFY(QDir().mkpath(folder));
    const QString file = makeManyPictureProject(folder, 6, canvas);
    QVERIFY(!file.isEmpty());
    MainWindow w({"show", "x", file});
    QSignalSpy built(&w, &MainWindow::pagesBuilt);
    QVERIFY(built.wait(30000));
    QTest::qWait(500);
    auto cpuMs = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    };
    const long before = cpuMs();
    QTest::qWait(1000);
    const long used = cpuMs() - before;
    QVERIFY2(used < 300, qPrintable(QStringLiteral("%1 ms of processor time").arg(used)));
}

#include "tst_show_scale.moc"
