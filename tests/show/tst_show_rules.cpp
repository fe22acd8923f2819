/*
 * Tests the player's pure rules with data-driven QtTest cases: fitting the canvas into a window or
 * a full screen, scaling canvas rectangles and fonts, parsing the command line, framing a rendered
 * picture, decoding scheme data, accepting a dropped project file, choosing generated hover
 * pictures and shifting hue. Each *_data slot builds a table with QTest::addColumn and
 * QTest::newRow, and the slot of the same name fetches one row at a time with QFETCH and compares
 * the function's result with the expected columns. The fit tests share kMargins and kTitle, and
 * the helpers roomOf and sizeText turn inputs and results into the forms the tables hold.
 */
#include "pages/canvasgeometry.h"
#include "pages/hoverpicturecache.h"
#include "show/projectdrop.h"
#include "show/showcommandline.h"

#include <QMimeData>
#include <QtTest>

class TestShowRules : public QObject
{
    Q_OBJECT
private slots:
    void normalFit_data();
    void normalFit();
    void fullScreenFit_data();
    void fullScreenFit();
    void scaleRect_data();
    void scaleRect();
    void scaleFont();
    void commandLine_data();
    void commandLine();
    void renderFrame_data();
    void renderFrame();
    void schemeData_data();
    void schemeData();
    void dropName_data();
    void dropName();
    void hoverNeeded_data();
    void hoverNeeded();
    void hueShift();
};

// One pixel on every side is subtracted from the area before the page is fitted, both in a window
// and on a full screen.
static const QMargins kMargins(1, 1, 1, 1);
static const int kTitle = 70;

// An available area whose inner page room (less margins and title bar) is w x h.
static QRect roomOf(int w, int h)
{
    // Adds back the two margin pixels on each axis and the title bar: roomOf(1366, 696) is 1368 x
    // 768, that is 1366 + 1 + 1 wide and 696 + 1 + 1 + 70 tall.
    return QRect(0, 0, w + 2, h + 2 + kTitle);
}

// Turns a RenderSize into the text the commandLine table expects at the end of its value column:
// "canvas", "exact WxH" or "fit WxH".
static QString sizeText(const RenderSize &size)
{
    switch (size.kind) {
    case RenderSize::Kind::Canvas:
        return "canvas";
    case RenderSize::Kind::Exact:
        return QString("exact %1x%2").arg(size.size.width()).arg(size.size.height());
    case RenderSize::Kind::Fit:
        return QString("fit %1x%2").arg(size.size.width()).arg(size.size.height());
    }
    // Reached only when kind holds none of the three enumerators; the empty text then fails the
    // comparison.
    return QString();
}

void TestShowRules::normalFit_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("expected");
    // The height binds here: 696 * 1920 / 1080 = 1237.3, so the width is cut to 1237.
    QTest::newRow("1920x1080 into 1366x696")
        << roomOf(1366, 696) << QSize(1920, 1080) << QSize(1237, 696);
    // A canvas smaller than the room keeps its own size and is never enlarged in a window.
    QTest::newRow("800x600 on a large screen")
        << roomOf(1918, 1008) << QSize(800, 600) << QSize(800, 600);
    // The width binds here: 1366 * 500 / 2000 = 341.5, truncated to 341.
    QTest::newRow("wide canvas wider than room")
        << roomOf(1366, 696) << QSize(2000, 500) << QSize(1366, 341);
    // 696 * 1080 / 1920 = 391.5, truncated to 391.
    QTest::newRow("portrait taller than room")
        << roomOf(1366, 696) << QSize(1080, 1920) << QSize(391, 696);
    QTest::newRow("portrait fits") << roomOf(1918, 1008) << QSize(600, 800) << QSize(600, 800);
    // Without a canvas size the page is 960 x 540, shrunk to keep 16:9 when the room is narrower:
    // 800 wide gives 450 tall.
    QTest::newRow("no canvas, large room")
        << roomOf(1918, 1008) << QSize(-1, -1) << QSize(960, 540);
    QTest::newRow("no canvas, small room") << roomOf(800, 600) << QSize(-1, -1) << QSize(800, 450);
    // A canvas with one zero side is treated as no canvas at all.
    QTest::newRow("half-valid canvas") << roomOf(1918, 1008) << QSize(800, 0) << QSize(960, 540);
}

void TestShowRules::normalFit()
{
    QFETCH(QRect, area);
    QFETCH(QSize, canvas);
    QFETCH(QSize, expected);
    QCOMPARE(fitCanvasNormal(area, kMargins, kTitle, canvas), expected);
}

void TestShowRules::fullScreenFit_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("expected");
    // A full screen of 1920 x 1080 leaves 1918 x 1078 once the margins go, and a 16:9 canvas takes
    // all of it.
    QTest::newRow("16:9 canvas") << QSize(1920, 1080) << QSize(1918, 1078);
    // Unlike the window fit, a small canvas is enlarged: 1078 * 4 / 3 = 1437.3, so 1437 wide.
    QTest::newRow("small 4:3 canvas is enlarged") << QSize(800, 600) << QSize(1437, 1078);
    // 1078 * 1080 / 1920 = 606.4, cut to 606.
    QTest::newRow("portrait") << QSize(1080, 1920) << QSize(606, 1078);
    QTest::newRow("no canvas") << QSize() << QSize(1918, 1078);
}

void TestShowRules::fullScreenFit()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, expected);
    QCOMPARE(fitCanvasFullScreen(QRect(0, 0, 1920, 1080), kMargins, canvas), expected);
    // The full-screen target starts one pixel above the screen and is one pixel taller than it.
    QCOMPARE(fullScreenTarget(QRect(0, 0, 1920, 1080)), QRect(0, -1, 1920, 1081));
}

void TestShowRules::scaleRect_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRect>("canvasRect");
    QTest::addColumn<QRect>("truncated");
    QTest::addColumn<QRect>("roundedUp");
    // The page scale is 1280 / 1920 = 2/3, so 301 x 151 becomes 200.7 x 100.7: truncation gives
    // 200 x 100 and rounding up gives 201 x 101, while the origin 300, 150 scales exactly to 200,
    // 100.
    QTest::newRow("2/3 example") << QSize(1280, 720) << QRect(300, 150, 301, 151)
                                 << QRect(200, 100, 200, 100) << QRect(200, 100, 201, 101);
    QTest::newRow("identity") << QSize(1920, 1080) << QRect(10, 20, 30, 40) << QRect(10, 20, 30, 40)
                              << QRect(10, 20, 30, 40);
    // Here the scale is 1.5: the origin 1.5 truncates to 1 and rounds up to 2, and the size 4.5
    // becomes 4 or 5.
    QTest::newRow("enlarged") << QSize(2880, 1620) << QRect(1, 1, 3, 3) << QRect(1, 1, 4, 4)
                              << QRect(2, 2, 5, 5);
}

void TestShowRules::scaleRect()
{
    QFETCH(QSize, page);
    QFETCH(QRect, canvasRect);
    QFETCH(QRect, truncated);
    QFETCH(QRect, roundedUp);
    // The scale compares the page size with the canvas size; the rows all use a 1920 x 1080
    // canvas.
    const double s = pageScale(page, QSize(1920, 1080));
    QCOMPARE(scaleCanvasRect(canvasRect, s, ScaleRounding::Truncate), truncated);
    QCOMPARE(scaleCanvasRect(canvasRect, s, ScaleRounding::Up), roundedUp);
}

void TestShowRules::scaleFont()
{
    QFont f("Microsoft YaHei");
    f.setPointSizeF(24);
    // A point size is multiplied by the scale, 24 * 0.5 = 12, and the family is kept.
    QCOMPARE(scaleCanvasFont(f, 0.5).pointSizeF(), 12.0);
    QCOMPARE(scaleCanvasFont(f, 0.5).family(), QString("Microsoft YaHei"));
    QFont pixel;
    pixel.setPixelSize(20);
    // The test expects a font sized in pixels to keep its pixel size of 20 under the same scale.
    QCOMPARE(scaleCanvasFont(pixel, 0.5).pixelSize(), 20);
    // An invalid canvas size gives a scale of 0.
    QCOMPARE(pageScale(QSize(100, 100), QSize(-1, -1)), 0.0);
}

// Every form the player has always accepted reads as before; options, "--" and Qt's own
// options come on top. "say" is what the printed text must hold (nothing when it runs).
void TestShowRules::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("playMode");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("value"); // project file, or folder|name|data
    QTest::addColumn<QString>("say");
    // Every args list begins with the program name, as QCoreApplication::arguments would.
    const QString show = "show";
    const int run = int(CommandLineAction::Run);
    const int file = int(ShowCommandLine::Form::ProjectFile);
    const int data = int(ShowCommandLine::Form::SchemeData);
    const int empty = int(ShowCommandLine::Form::Empty);
    // Adds a row for a parse that runs the player: the action is Run and no text may be printed.
    auto row = [&](const char *name, const QStringList &args, int form, int playMode, int start,
                   const QString &value) {
        QTest::newRow(name) << args << run << form << playMode << start << value << QString();
    };
    // Adds a row for a parse that prints text and stops: the form is Empty, play mode and start
    // page are 0, and say is the text the output must contain.
    auto answer = [&](const char *name, const QStringList &args, CommandLineAction action,
                      const QString &say) {
        QTest::newRow(name) << args << int(action) << empty << 0 << 0 << QString() << say;
    };
    // The forms accepted before.
    row("file", {show, "anything", "/a/b.lmra"}, file, 0, 0, "/a/b.lmra");
    // In the six-word form "p" gives play mode 1 and "s" gives 2 in either case, followed by start
    // page, folder, name and data.
    row("p", {show, "p", "2", "/f", "n", "00"}, data, 1, 2, "/f|n|00");
    row("P", {show, "P", "0", "/f", "n", "@/tmp/x"}, data, 1, 0, "/f|n|@/tmp/x");
    row("S", {show, "S", "1", "/f", "n", "ab"}, data, 2, 1, "/f|n|ab");
    // A start page that is not a number reads as 0, while a negative one is kept as it is.
    row("start not a number", {show, "s", "x1", "/f", "n", "ab"}, data, 2, 0, "/f|n|ab");
    row("negative start", {show, "s", "-3", "/f", "n", "ab"}, data, 2, -3, "/f|n|ab");
    // An unknown letter, or more than one letter, leaves the form Empty but still runs.
    row("other letter", {show, "x", "0", "/f", "n", "ab"}, empty, 0, 0, "");
    row("two letters", {show, "ps", "0", "/f", "n", "ab"}, empty, 0, 0, "");
    // Empty data cancels the six-word form whatever the start page.
    row("empty data", {show, "p", "0", "/f", "n", ""}, empty, 0, 0, "");
    row("empty data, negative start", {show, "p", "-1", "/f", "n", ""}, empty, 0, 0, "");
    row("no arguments", {show}, empty, 0, 0, "");
    row("file alone", {show, "/a/b.lmra"}, file, 0, 0, "/a/b.lmra");
    row("empty file alone", {show, ""}, empty, 0, 0, "");
    // The three-word form gives ProjectFile even when the file text is empty, unlike a single
    // empty argument.
    row("empty second", {show, "a", ""}, file, 0, 0, "");
    // Four or seven words match no form.
    row("three", {show, "a.lmra", "b.lmra", "c.lmra"}, empty, 0, 0, "");
    row("seven", {show, "p", "0", "/f", "n", "ab", "x"}, empty, 0, 0, "");
    // The designer's form is never read for options.
    row("name like an option", {show, "p", "0", "/f", "-n", "ab"}, data, 1, 0, "/f|-n|ab");
    row("data like an option", {show, "s", "0", "/f", "n", "--help"}, data, 2, 0, "/f|n|--help");
    row("folder like an option", {show, "p", "0", "-f", "n", "ab"}, data, 1, 0, "-f|n|ab");
    // Files that look like options, and Qt's own options.
    row("dash dash", {show, "--", "-x.lmra"}, file, 0, 0, "-x.lmra");
    row("dotted path", {show, "./-x.lmra"}, file, 0, 0, "./-x.lmra");
    // A lone dash is not an option and is read as a file.
    row("lone dash", {show, "-"}, file, 0, 0, "-");
    row("data form after dash dash", {show, "--", "p", "-2", "/f", "n", "ab"}, data, 1, -2,
        "/f|n|ab");
    // Qt's own options, with a separate value or with "=", are skipped wherever they stand.
    row("qt option before file", {show, "-platform", "offscreen", "/a/b.lmra"}, file, 0, 0,
        "/a/b.lmra");
    row("qt option with equals", {show, "-style=fusion", "/a/b.lmra"}, file, 0, 0, "/a/b.lmra");
    row("qt flag after file", {show, "/a/b.lmra", "-reverse"}, file, 0, 0, "/a/b.lmra");
    row("qt option before data form", {show, "-platform", "xcb", "S", "1", "/f", "n", "ab"}, data,
        2, 1, "/f|n|ab");
    // Options.
    const QString usage = "Usage: show [options] [project.lmra]\n";
    // The version line is built from lumoraVersion(), so the row follows whatever it returns.
    const QString version = "show (Lumora Show) " + lumoraVersion() + "\n";
    answer("help", {show, "--help"}, CommandLineAction::Help, usage);
    answer("h", {show, "-h"}, CommandLineAction::Help, usage);
    answer("help after file", {show, "/a/b.lmra", "--help"}, CommandLineAction::Help, usage);
    // An unknown option turns the whole line into an error, even next to --help.
    answer("help and bogus", {show, "--help", "--bogus"}, CommandLineAction::Error,
           "show: Unknown option 'bogus'.\n" + usage);
    answer("version", {show, "--version"}, CommandLineAction::Version, version);
    answer("v", {show, "-v"}, CommandLineAction::Version, version);
    // When both are given, help wins over version.
    answer("help and version", {show, "-v", "-h"}, CommandLineAction::Help, usage);
    // The full error text: the message, then every usage line, then the hint to try --help.
    answer("bogus", {show, "--bogus"}, CommandLineAction::Error,
           "show: Unknown option 'bogus'.\n" + usage +
               "       show p|s <start page> <project folder> <project name> <hex text|@file>\n"
               "       show --render-page <page> --output <file.png> [--size WxH|N] "
               "<project.lmra>\n"
               "Try 'show --help' for more information.\n");
    // A word with a single dash is read as an option whose name is the rest of the word.
    answer("single dash word", {show, "-x.lmra"}, CommandLineAction::Error,
           "Unknown option 'x.lmra'");
    // The word skipped in the three-word form still counts as an unknown option when it starts
    // with a dash.
    answer("ignored first like an option", {show, "-o", "/a/b.lmra"}, CommandLineAction::Error,
           "Unknown option 'o'");
    // With an unknown mode letter the start "-3" is not part of a form, so it is read as option
    // '3'.
    answer("other letter, negative start", {show, "x", "-3", "/f", "n", "ab"},
           CommandLineAction::Error, "Unknown option '3'");
    answer("value for help", {show, "--help=1"}, CommandLineAction::Error,
           "Unexpected value after '--help'.");
    answer("qt option without value", {show, "-platform"}, CommandLineAction::Error,
           "Missing value after '-platform'.");
    answer("program named by path", {"/usr/local/bin/show", "-v"}, CommandLineAction::Version,
           version);

    // Drawing a page into a picture; value: project|page|output|size.
    const int render = int(ShowCommandLine::Form::RenderPage);
    // The render value is project|page|output|size, and without --size the picture takes the
    // canvas size.
    row("render", {show, "--render-page", "2", "--output", "/o.png", "/a/b.lmra"}, render, 0, 0,
        "/a/b.lmra|2|/o.png|canvas");
    // Render options may come after the file; "WxH" gives an exact size, while a single N gives a
    // fit inside N x N.
    row("render at WxH, options after the file",
        {show, "/a/b.lmra", "--output", "o.png", "--size", "640x480", "--render-page", "0"}, render,
        0, 0, "/a/b.lmra|0|o.png|exact 640x480");
    row("render fitted, values after =",
        {show, "--render-page=1", "--output=o.png", "--size=128", "/a/b.lmra"}, render, 0, 0,
        "/a/b.lmra|1|o.png|fit 128x128");
    // Long options also work with one dash and next to Qt options.
    row("render with one dash and a Qt option",
        {show, "-platform", "offscreen", "-render-page", "0", "-output", "o.png", "/a/b.lmra"},
        render, 0, 0, "/a/b.lmra|0|o.png|canvas");
    row("render of a file after dash dash",
        {show, "--render-page", "0", "--output", "o.png", "--", "-x.lmra"}, render, 0, 0,
        "-x.lmra|0|o.png|canvas");
    // After "--", "--render-page" is only a file name, so a plain ProjectFile run results.
    row("render options after dash dash are files", {show, "--", "--render-page"}, file, 0, 0,
        "--render-page");
    // Only the start of the error is checked: "show: ", the message, and the first words of the
    // usage.
    const auto mistake = [&](const char *name, const QStringList &args, const QString &say) {
        answer(name, args, CommandLineAction::Error, "show: " + say + "\nUsage: show");
    };
    mistake("render without a value", {show, "/a/b.lmra", "--output", "o.png", "--render-page"},
            "Missing value after '--render-page'.");
    mistake("output without render", {show, "--output", "o.png", "/a/b.lmra"},
            "--output and --size go with --render-page.");
    mistake("render without output", {show, "--render-page", "0", "/a/b.lmra"},
            "--render-page needs --output <file.png>.");
    mistake("render without project", {show, "--render-page", "0", "--output", "o.png"},
            "--render-page needs a project file.");
    mistake("render of two projects",
            {show, "--render-page", "0", "--output", "o.png", "/a/b.lmra", "/c.lmra"},
            "Unexpected argument '/c.lmra'.");
    // Page numbers start at 0, and anything that does not parse as a non-negative number is
    // rejected.
    mistake("negative page", {show, "--render-page", "-1", "--output", "o.png", "/a/b.lmra"},
            "Invalid page number '-1': pages are numbered from 0.");
    mistake("page not a number", {show, "--render-page", "1st", "--output", "o.png", "/a/b.lmra"},
            "Invalid page number '1st': pages are numbered from 0.");
    // Each side of --size must lie between 1 and 8192.
    mistake("zero size", {show, "--render-page", "0", "--output", "o", "--size", "0", "/a.lmra"},
            "Invalid size '0': give WxH (as 1280x720) or N, each from 1 to 8192.");
    mistake("size beyond the largest",
            {show, "--render-page", "0", "--output", "o", "--size", "100x8193", "/a.lmra"},
            "Invalid size '100x8193': give WxH (as 1280x720) or N, each from 1 to "
            "8192.");
    // Help still wins when a render option holds a bad value, and its text names the render
    // options.
    answer("help with render options", {show, "--render-page", "x", "--help"},
           CommandLineAction::Help, "--render-page <page>");
}

void TestShowRules::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(int, form);
    QFETCH(int, playMode);
    QFETCH(int, startPage);
    QFETCH(QString, value);
    QFETCH(QString, say);
    const ShowCommandLine line = ShowCommandLine::parse(args);
    QCOMPARE(int(line.action), action);
    // An empty say means nothing may be printed; otherwise a substring match lets rows give only
    // the telling part of the text.
    if (say.isEmpty())
        QCOMPARE(line.text, QString());
    else
        QVERIFY2(line.text.contains(say), qPrintable(line.text));
    QCOMPARE(int(line.form), form);
    QCOMPARE(int(line.playMode), playMode);
    QCOMPARE(line.startPage, startPage);
    // The value column is checked only for forms that carry one; Empty rows are checked through
    // action, form, mode and start page alone.
    if (line.form == ShowCommandLine::Form::ProjectFile)
        QCOMPARE(line.projectFile, value);
    else if (line.form == ShowCommandLine::Form::SchemeData)
        QCOMPARE(QStringList({line.folder, line.name, line.dataArgument}).join('|'), value);
    else if (line.form == ShowCommandLine::Form::RenderPage)
        QCOMPARE(QStringList({line.render.projectFile, QString::number(line.render.page),
                              line.render.output, sizeText(line.render.size)})
                     .join('|'),
                 value);
}

// Where a drawn page goes in its picture, for each way of giving the size.
void TestShowRules::renderFrame_data()
{
    QTest::addColumn<QString>("size"); // as on the command line, empty for none
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("canvas") << "" << QSize(1920, 1080) << QSize(1920, 1080) << QSize(1920, 1080)
                            << QPoint(0, 0);
    QTest::newRow("same shape") << "1280x720" << QSize(1920, 1080) << QSize(1280, 720)
                                << QSize(1280, 720) << QPoint(0, 0);
    QTest::newRow("enlarged") << "3840x2160" << QSize(1920, 1080) << QSize(3840, 2160)
                              << QSize(3840, 2160) << QPoint(0, 0);
    // The 16:9 page fills the width, 720 * 9 / 16 = 405 tall, and is centred: (720 - 405) / 2 =
    // 157.5 gives an offset of 157.
    QTest::newRow("wide page in a square")
        << "720x720" << QSize(1920, 1080) << QSize(720, 405) << QSize(720, 720) << QPoint(0, 157);
    // The 3:4 page fills the height, 400 * 3 / 4 = 300 wide, and is centred: (800 - 300) / 2 =
    // 250.
    QTest::newRow("tall page in a wide picture")
        << "800x400" << QSize(600, 800) << QSize(300, 400) << QSize(800, 400) << QPoint(250, 0);
    // With a single N the longer side becomes N and the picture is exactly the page: 1920 x 1080
    // at 256 gives 256 x 144.
    QTest::newRow("thumbnail of a wide page")
        << "256" << QSize(1920, 1080) << QSize(256, 144) << QSize(256, 144) << QPoint(0, 0);
    QTest::newRow("thumbnail of a tall page")
        << "128" << QSize(600, 800) << QSize(96, 128) << QSize(96, 128) << QPoint(0, 0);
    // The short side, 64 * 10 / 4000 = 0.16, comes out as 1 pixel.
    QTest::newRow("thumbnail of a thin page")
        << "64" << QSize(4000, 10) << QSize(64, 1) << QSize(64, 1) << QPoint(0, 0);
    // Without a canvas the picture is 960 x 540.
    QTest::newRow("no canvas") << "" << QSize(-1, -1) << QSize(960, 540) << QSize(960, 540)
                               << QPoint(0, 0);
    // A canvas larger than 8192 is halved to keep its longer side at 8192.
    QTest::newRow("canvas beyond the largest side")
        << "" << QSize(16384, 8192) << QSize(8192, 4096) << QSize(8192, 4096) << QPoint(0, 0);
}

void TestShowRules::renderFrame()
{
    QFETCH(QString, size);
    QFETCH(QSize, canvas);
    QFETCH(QSize, page);
    QFETCH(QSize, picture);
    QFETCH(QPoint, offset);
    // With no size text, the default RenderSize is what renderFrameFor gets.
    RenderSize given;
    if (!size.isEmpty())
        QVERIFY(RenderSize::parse(size, &given));
    const RenderFrame frame = renderFrameFor(given, canvas);
    QCOMPARE(frame.page, page);
    QCOMPARE(frame.picture, picture);
    QCOMPARE(frame.offset(), offset);
}

void TestShowRules::schemeData_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("stream");
    // Pairs of hex digits become bytes; an odd count, a non-hex digit or an unreadable "@" file
    // fails.
    QTest::newRow("hex") << "0001ff" << true << QByteArray("\x00\x01\xff", 3);
    QTest::newRow("odd") << "0001f" << false << QByteArray();
    QTest::newRow("non-hex") << "00g1" << false << QByteArray();
    QTest::newRow("missing file") << "@/nonexistent/lumora" << false << QByteArray();
}

void TestShowRules::schemeData()
{
    QFETCH(QString, argument);
    QFETCH(bool, ok);
    QFETCH(QByteArray, stream);
    QByteArray out;
    // The output is compared only on success; after a failure its contents are not checked.
    QCOMPARE(readShowSchemeData(argument, &out), ok);
    if (ok)
        QCOMPARE(out, stream);
}

void TestShowRules::dropName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    // Only a local absolute file URL ending in lowercase ".lmra" with a name before the dot is
    // accepted.
    QTest::newRow("project") << "file:///tmp/a.lmra" << true;
    QTest::newRow("only extension") << "file:///tmp/.lmra" << false;
    QTest::newRow("capitals") << "file:///tmp/A.LMRA" << false;
    QTest::newRow("other suffix") << "file:///tmp/a.lmra.txt" << false;
    QTest::newRow("picture") << "file:///tmp/a.png" << false;
    QTest::newRow("remote") << "http://example.com/a.lmra" << false;
    QTest::newRow("relative file url") << "file:a.lmra" << false;
    QTest::newRow("resource path") << "file::///tmp/a.lmra" << false;
    QTest::newRow("NUL in the path") << "file:///tmp/%00x/a.lmra" << false;
    QTest::newRow("no url") << "" << false;
}

void TestShowRules::dropName()
{
    QFETCH(QString, url);
    QFETCH(bool, accepted);
    QMimeData mime;
    // An empty url leaves the mime data with no URLs at all.
    if (!url.isEmpty())
        mime.setUrls({QUrl(url)});
    QCOMPARE(!droppedProjectFile(&mime).isEmpty(), accepted);
    // A null mime pointer gives no file.
    QVERIFY(droppedProjectFile(nullptr).isEmpty());
}

void TestShowRules::hoverNeeded_data()
{
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<bool>("needed");
    // A hover picture is generated when the hover path is empty or equal to the normal one,
    // compared case-sensitively; without a normal picture none is generated.
    QTest::newRow("same") << ":/a.png"
                          << ":/a.png" << true;
    QTest::newRow("hover empty") << ":/a.png"
                                 << "" << true;
    QTest::newRow("own hover") << ":/a.png"
                               << ":/b.png" << false;
    QTest::newRow("case differs") << ":/a.png"
                                  << ":/A.png" << false;
    QTest::newRow("no normal") << ""
                               << ":/b.png" << false;
}

void TestShowRules::hoverNeeded()
{
    QFETCH(QString, normal);
    QFETCH(QString, hover);
    QFETCH(bool, needed);
    QCOMPARE(needsGeneratedHover(normal, hover), needed);
}

void TestShowRules::hueShift()
{
    // Three pixels: opaque red, fully transparent black and half-transparent grey.
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 0, 0, 0));
    img.setPixel(2, 0, qRgba(128, 128, 128, 200));
    const QImage out = hueShiftedImage(img);
    QColor red = QColor::fromRgba(out.pixel(0, 0));
    // Red moves to a hue near 0.03 while red stays 255, so green comes to about 0.03 * 6 * 255 =
    // 46.
    QVERIFY(qAbs(red.hsvHueF() - 0.03) < 0.005);
    QCOMPARE(red.red(), 255);
    QVERIFY(red.green() > 30 && red.green() < 60);
    // A fully transparent pixel comes out unchanged.
    QCOMPARE(out.pixel(1, 0), img.pixel(1, 0));
    const QColor grey = QColor::fromRgba(out.pixel(2, 0));
    // Grey has no hue to shift, so its channels and its alpha of 200 stay the same.
    QCOMPARE(grey.red(), 128);
    QCOMPARE(grey.blue(), 128);
    QCOMPARE(grey.alpha(), 200);
}

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestShowRules)
#include "tst_show_rules.moc"
