#include "scheme/appearscheme.h"
#include "tools/make-demo/demobuilder.h"

#include <QtTest>

// The real player drawing pages of the bundled demo into pictures (show --render-page), run
// as a child process: real OpenGL under the test display, real ffmpeg for a video's frame.
// Demo pages: 0 model (white title, globe over the whole page), 1 picture over a background
// picture, 2 video; each has a control button at the bottom left.
class TestShowRenderPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void modelPage_data();
    void modelPage();
    void picturePage();
    void videoPage();
    void modelLeftOut_data();
    void modelLeftOut();
    void failures_data();
    void failures();

private:
    struct Run
    {
        int exitCode = -1;
        QString errors;
        QImage picture;
    };
    Run render(const QStringList &arguments, const QProcessEnvironment &environment);
    Run render(const QStringList &arguments)
    {
        return render(arguments, QProcessEnvironment::systemEnvironment());
    }
    QString output(const QString &name) const { return m_dir.filePath(name + ".png"); }
    // Keeps the picture beside the test's output when a check on it is about to fail.
    static bool kept(bool ok, const QImage &picture, const QString &name)
    {
        if (!ok)
            picture.save(QDir::currentPath() + "/tst_show_renderpage-" + name + ".png");
        return ok;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_cache;
    QString m_show;
    QString m_demo;
    QString m_broken; // a demo whose model file is gone
};

namespace {

const QColor PageColor(12, 22, 40);
const QSize Canvas(1920, 1080);
// The left part of the page title's box, where its white letters are.
const QRect TitleRect(80, 50, 600, 110);

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// A canvas point on a picture of the page drawn at that width.
QPoint at(const QImage &picture, int x, int y)
{
    const double s = double(picture.width()) / Canvas.width();
    return QPoint(int(x * s), int(y * s));
}

QRect at(const QImage &picture, const QRect &canvasRect)
{
    const double s = double(picture.width()) / Canvas.width();
    return QRect(int(canvasRect.x() * s), int(canvasRect.y() * s), int(canvasRect.width() * s),
                 int(canvasRect.height() * s));
}

// Mean difference per channel between a region of the picture and the expected image.
double meanDifference(const QImage &picture, const QRect &region, const QImage &expected)
{
    const QImage want =
        expected.scaled(region.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    double total = 0;
    // Away from the edges, where scaling blends in the surroundings.
    for (int y = 2; y < region.height() - 2; ++y)
        for (int x = 2; x < region.width() - 2; ++x) {
            const QColor a = picture.pixelColor(region.x() + x, region.y() + y);
            const QColor b = want.pixelColor(x, y);
            total +=
                qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        }
    return total / (3.0 * (region.width() - 4) * (region.height() - 4));
}

int brightPixels(const QImage &picture, const QRect &region)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++count;
        }
    return count;
}

} // namespace

void TestShowRenderPage::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_cache.isValid());
    m_show = qEnvironmentVariable("LUMORA_BIN_DIR") + "/show";
    QVERIFY(QFileInfo(m_show).isExecutable());
    DemoSpec spec;
    spec.voiceOver = false;
    QString error;
    m_demo = m_dir.filePath("demo/demo.lmra");
    QVERIFY2(buildDemoProject(m_demo, spec, &error), qPrintable(error));
    m_broken = m_dir.filePath("broken/demo.lmra");
    spec.globeRings = 6;
    spec.globeSegments = 12;
    QVERIFY2(buildDemoProject(m_broken, spec, &error), qPrintable(error));
    QVERIFY(QFile::remove(m_dir.filePath("broken/demo/globe.obj")));
}

TestShowRenderPage::Run TestShowRenderPage::render(const QStringList &arguments,
                                                   const QProcessEnvironment &environment)
{
    QProcessEnvironment env = environment;
    // A model cache of the run's own, never the user's.
    env.insert("XDG_CACHE_HOME", m_cache.path());
    QProcess show;
    show.setProcessEnvironment(env);
    show.start(m_show, arguments);
    Run run;
    if (!show.waitForFinished(180000)) {
        show.kill();
        show.waitForFinished();
        run.errors = "show did not finish";
        return run;
    }
    run.exitCode = show.exitStatus() == QProcess::NormalExit ? show.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(show.readAllStandardError());
    const int index = arguments.indexOf("--output");
    if (index >= 0 && index + 1 < arguments.size())
        run.picture.load(arguments.at(index + 1), "PNG");
    return run;
}

// The start page as a file manager or a script asks for it, at several sizes and on both the
// X platform and Qt's offscreen one (which still reaches the display's OpenGL).
void TestShowRenderPage::modelPage_data()
{
    QTest::addColumn<QStringList>("size");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<QRect>("page"); // where the page lies in the picture
    QTest::newRow("canvas size") << QStringList() << QString() << Canvas << QRect(QPoint(), Canvas);
    QTest::newRow("1280x720 offscreen") << QStringList{"--size", "1280x720"} << "offscreen"
                                        << QSize(1280, 720) << QRect(0, 0, 1280, 720);
    QTest::newRow("fitted in 480, with =")
        << QStringList{"--size=480"} << QString() << QSize(480, 270) << QRect(0, 0, 480, 270);
    // A square picture of a wide page: the page in the middle, black above and below.
    QTest::newRow("exactly 720x720") << QStringList{"--size", "720x720"} << QString()
                                     << QSize(720, 720) << QRect(0, 157, 720, 405);
}

void TestShowRenderPage::modelPage()
{
    QFETCH(QStringList, size);
    QFETCH(QString, platform);
    QFETCH(QSize, expected);
    QFETCH(QRect, page);
    const QString tag = QTest::currentDataTag();
    const QString file = output(tag);
    // An earlier picture of the same name is replaced.
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a picture");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!platform.isEmpty())
        env.insert("QT_QPA_PLATFORM", platform);
    const Run run = render(
        QStringList{"--render-page", "0", "--output", file} + size + QStringList{m_demo}, env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QVERIFY2(!run.errors.contains("show:"), qPrintable(run.errors));
    QCOMPARE(run.picture.size(), expected);
    if (page.top() > 0) {
        const QColor above = run.picture.pixelColor(expected.width() / 2, page.top() / 2);
        const QColor below = run.picture.pixelColor(expected.width() / 2, page.bottom() + 3);
        QVERIFY2(kept(above == Qt::black && below == Qt::black, run.picture, tag),
                 qPrintable(above.name() + below.name()));
    }
    const QImage p = run.picture.copy(page);

    // The globe (blue sea, green land) in the middle, the page colour in the corners away
    // from texts, buttons and the notice.
    const QColor centre = p.pixelColor(p.width() / 2, p.height() / 2);
    const bool globe = (centre.blue() > 90 || centre.green() > 90) && !near(centre, PageColor, 30);
    QVERIFY2(kept(globe, run.picture, tag), qPrintable(centre.name()));
    for (const QPoint &corner : {QPoint(2, 2), QPoint(p.width() - 3, 2), at(p, 10, 700),
                                 QPoint(p.width() - 3, p.height() / 2)}) {
        const QColor c = p.pixelColor(corner);
        QVERIFY2(kept(near(c, PageColor, 10), run.picture, tag),
                 qPrintable(QString("%1,%2 %3").arg(corner.x()).arg(corner.y()).arg(c.name())));
    }
    // The white title, and the blue face of the page's button at (80, 1000) 220 x 60, left of
    // its caption.
    const QRect title = at(p, TitleRect);
    const int bright = brightPixels(p, title);
    QVERIFY2(kept(bright > title.width() * title.height() / 50, run.picture, tag),
             qPrintable(QString::number(bright)));
    const QColor button = p.pixelColor(at(p, 80 + 45, 1000 + 30));
    QVERIFY2(kept(button.blue() > button.red() + 60 && button.blue() > 120, run.picture, tag),
             qPrintable(button.name()));
}

void TestShowRenderPage::picturePage()
{
    const Run run = render({"--render-page", "1", "--output", output("picture"), m_demo});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QImage &p = run.picture;
    QCOMPARE(p.size(), Canvas);
    AppearScheme scheme(m_demo);
    QVERIFY(scheme.readProjectFile());
    const RenderPage *page = scheme.page(1);
    QCOMPARE(page->media.size(), 1);
    // The picture where the page places it, and the page's background picture stretched
    // over the page (a spot clear of texts and buttons).
    const double picture =
        meanDifference(p, page->media.first().geometry, page->media.first().pixmap.toImage());
    QVERIFY2(kept(picture < 10, p, "picture"), qPrintable(QString::number(picture)));
    const QImage background = page->backgroundPixmap.toImage().scaled(Canvas);
    const QRect spot(1300, 750, 400, 200);
    const double backdrop = meanDifference(p, spot, background.copy(spot));
    QVERIFY2(kept(backdrop < 10, p, "picture"), qPrintable(QString::number(backdrop)));
}

// The video's first frame stands where the player's video pane would.
void TestShowRenderPage::videoPage()
{
    const Run run =
        render({"--render-page", "2", "--output", output("video"), "--size", "960x540", m_demo});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    const QImage &p = run.picture;
    QCOMPARE(p.size(), QSize(960, 540));
    AppearScheme scheme(m_demo);
    QVERIFY(scheme.readProjectFile());
    const PageMedia &video = scheme.page(2)->media.first();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-v", "error", "-i", scheme.assetPath(video.file),
                            "-frames:v", "1", "-f", "image2pipe", "-c:v", "png", "-"});
    QVERIFY(ffmpeg.waitForFinished(60000));
    const QImage frame = QImage::fromData(ffmpeg.readAllStandardOutput(), "PNG");
    QVERIFY(!frame.isNull());
    // The demo's video has the shape of its place on the page, so it fills it whole.
    const double difference = meanDifference(p, at(p, video.geometry), frame);
    QVERIFY2(kept(difference < 12, p, "video"), qPrintable(QString::number(difference)));
}

// What cannot be drawn is left out and said; the picture is still written, and the exit
// status tells a script that it is incomplete.
void TestShowRenderPage::modelLeftOut_data()
{
    QTest::addColumn<bool>("broken");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("said");
    QTest::newRow("model file gone") << true << true << "globe.obj";
    QTest::newRow("no display, no OpenGL") << false << false << "no OpenGL";
}

void TestShowRenderPage::modelLeftOut()
{
    QFETCH(bool, broken);
    QFETCH(bool, display);
    QFETCH(QString, said);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!display) {
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
    }
    const QString file = output(QTest::currentDataTag());
    const Run run =
        render({"--render-page", "0", "--output", file, broken ? m_broken : m_demo}, env);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.errors.contains("show: page 0: ") && run.errors.contains(said),
             qPrintable(run.errors));
    const QImage &p = run.picture;
    QCOMPARE(p.size(), Canvas);
    // The page without its model: page colour in the middle, its title still there.
    const QColor centre = p.pixelColor(p.width() / 2, p.height() / 2);
    QVERIFY2(kept(near(centre, PageColor, 10), p, QTest::currentDataTag()),
             qPrintable(centre.name()));
    QVERIFY(kept(brightPixels(p, TitleRect) > TitleRect.width() * TitleRect.height() / 50, p,
                 QTest::currentDataTag()));
}

void TestShowRenderPage::failures_data()
{
    QTest::addColumn<QStringList>("arguments"); // @project, @output and @dir are filled in
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    const QString project = "@project";
    QTest::newRow("page beyond the last")
        << QStringList{"--render-page", "3", "--output", "@output", project} << 1
        << "show: there is no page 3: the project has 3 page(s), numbered 0 to 2";
    QTest::newRow("negative page")
        << QStringList{"--render-page", "-1", "--output", "@output", project} << 2
        << "Invalid page number '-1'";
    QTest::newRow("missing project")
        << QStringList{"--render-page", "0", "--output", "@output", "@dir/none.lmra"} << 1
        << "cannot open the project '@dir/none.lmra': no such file";
    QTest::newRow("not a project")
        << QStringList{"--render-page", "0", "--output", "@output", "@dir/junk.lmra"} << 1
        << "cannot read the project '@dir/junk.lmra'";
    QTest::newRow("output folder missing")
        << QStringList{"--render-page", "0", "--output", "@dir/none/page.png", project} << 1
        << "cannot write '@dir/none/page.png': the folder '@dir/none' does not exist";
    QTest::newRow("output is a folder")
        << QStringList{"--render-page", "0", "--output", "@dir", project} << 1
        << "cannot write '@dir': it is a folder";
    QTest::newRow("size without height")
        << QStringList{"--render-page", "0", "--output", "@output", "--size", "640x", project} << 2
        << "Invalid size '640x'";
    QTest::newRow("size too large")
        << QStringList{"--render-page", "0", "--output", "@output", "--size", "9000", project} << 2
        << "Invalid size '9000'";
    QTest::newRow("no output") << QStringList{"--render-page", "0", project} << 2
                               << "--render-page needs --output";
    QTest::newRow("no project") << QStringList{"--render-page", "0", "--output", "@output"} << 2
                                << "--render-page needs a project file";
}

void TestShowRenderPage::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);
    const QString dir = m_dir.filePath("failures");
    QVERIFY(QDir().mkpath(dir));
    QFile junk(dir + "/junk.lmra");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a project");
    junk.close();
    const QString out = dir + "/page.png";
    QFile::remove(out);
    for (QString &argument : arguments)
        argument.replace("@project", m_demo).replace("@output", out).replace("@dir", dir);
    said.replace("@dir", dir);
    const Run run = render(arguments);
    QCOMPARE(run.exitCode, status);
    QVERIFY2(run.errors.contains(said), qPrintable(run.errors));
    QVERIFY(!QFileInfo::exists(out));
}

QTEST_MAIN(TestShowRenderPage)
#include "tst_show_renderpage.moc"
