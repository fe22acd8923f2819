// The player with many model pages: the start page comes first, models load off the GUI
// thread into one shared view, and every page keeps its own camera.
#include "pages/presentationpages.h"
#include "scheme/appearscheme.h"
#include "show/mainwindow.h"
#include "showfixture.h"
#include "showprojects.h"
#include "view3d/zorbwidget.h"

#include <QFile>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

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

private:
    QTemporaryDir m_dir;
    QString m_project;
};

void TestShowScale::initTestCase()
{
    QVERIFY(m_dir.isValid());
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
        noticeShown = pages->modelView() && pages->modelView()->isSceneLoading(
                                                 pages->modelView()->currentScene());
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
    QTRY_COMPARE(catcher.texts,
                 QStringList{QStringLiteral("模型文件broken.fbx无法读取，文件可能已损坏或格式不受支持！")});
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

QTEST_MAIN(TestShowScale)

#include "tst_show_scale.moc"
