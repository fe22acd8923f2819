/*
 * Turns the player's argument list into a ShowCommandLine without reading any file. parse first
 * takes the designer's six-argument form as it stands and hands it to fromOperands. Otherwise
 * takeRenderOptions removes the page-drawing options, the shared parser handles the rest against
 * syntax(), and the result goes to fromOperands when no drawing option was given or to
 * fromRenderOptions when one was. Mistakes in the drawing options are formatted by
 * commandLineMistake with the same syntax as the shared parser's own. readShowSchemeData reads and
 * decodes the data argument separately.
 */
#include "show/showcommandline.h"

#include "platform/schemehexfile.h"

#include <QFileInfo>

#include <limits>

namespace {

// Matches exactly "p" or "s" in either case; "ps" or "" do not match.
bool isModeLetter(const QString &argument)
{
    return argument.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0 ||
           argument.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0;
}

// The options that draw a page into a picture, as they were found on the command line.
struct RenderOptions
{
    // The enumerator values index given and value, so their order must match the names array in
    // takeRenderOptions.
    enum class Name
    {
        RenderPage,
        Output,
        Size
    };
    // given is kept apart from value, so "--output=" with an empty value still counts as given.
    bool given[3] = {false, false, false};
    QString value[3];
    QString error;

    // True when any one of the three was given, which sends parse to fromRenderOptions.
    bool any() const { return given[0] || given[1] || given[2]; }
    bool has(Name name) const { return given[int(name)]; }
    QString operator[](Name name) const { return value[int(name)]; }
};

// Takes the drawing options (with one or two dashes, the value after "=" or as the next
// argument) out of the arguments before "--"; everything else stays, in its order, for the
// common parser, which knows nothing of them.
RenderOptions takeRenderOptions(const QStringList &arguments, QStringList *rest)
{
    static const QLatin1String names[] = {QLatin1String("render-page"), QLatin1String("output"),
                                          QLatin1String("size")};
    RenderOptions options;
    // The program name stays first, where the shared parser expects it.
    if (!arguments.isEmpty())
        rest->append(arguments.first());
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // "--" itself and everything after it pass on unchanged, so the shared parser still sees
        // the end of the options.
        if (argument == QLatin1String("--")) {
            *rest += arguments.mid(i);
            break;
        }
        // "--output" has 2 dashes, "-output" 1 and "output" 0. With 0 dashes nothing can match
        // below, so a bare "size" stays an operand.
        const int dashes = argument.startsWith(QLatin1String("--")) ? 2
                           : argument.startsWith(QLatin1Char('-'))  ? 1
                                                                    : 0;
        const QString body = argument.mid(dashes);
        // The name runs up to the first "=". For "--size=1280x720" the body is "size=1280x720",
        // the name is "size" (4 characters) and the value is body.mid(5), "1280x720".
        const QString name = body.section(QLatin1Char('='), 0, 0);
        int which = -1;
        for (int n = 0; n < 3; ++n)
            if (dashes > 0 && name == names[n])
                which = n;
        if (which < 0) {
            rest->append(argument);
            continue;
        }
        // When an option is repeated, its later value overwrites the earlier one.
        options.given[which] = true;
        if (body.contains(QLatin1Char('='))) {
            options.value[which] = body.mid(name.size() + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is consumed as the value whatever it is: "--output --size" takes
            // "--size" as the output path.
            options.value[which] = arguments.at(++i);
        } else if (options.error.isEmpty()) {
            options.error = QStringLiteral("Missing value after '%1'.").arg(argument);
        }
    }
    return options;
}

ShowCommandLine commandLineMistake(const QStringList &arguments, const QString &text)
{
    // Named as the user started it, as the common parser's own mistakes are.
    const QString invoked =
        arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    ShowCommandLine line;
    line.action = CommandLineAction::Error;
    line.text = commandLineError(invoked.isEmpty() ? ShowCommandLine::syntax().program : invoked,
                                 ShowCommandLine::syntax(), text);
    return line;
}

ShowCommandLine fromRenderOptions(const QStringList &arguments, const RenderOptions &options,
                                  const QStringList &operands)
{
    using Name = RenderOptions::Name;
    // The order of these checks decides which single mistake is reported: a missing value, then no
    // --render-page, no or empty output, the page number, the size, and finally the operands.
    if (!options.error.isEmpty())
        return commandLineMistake(arguments, options.error);
    if (!options.has(Name::RenderPage))
        return commandLineMistake(arguments,
                                  QStringLiteral("--output and --size go with --render-page."));
    if (!options.has(Name::Output) || options[Name::Output].isEmpty())
        return commandLineMistake(arguments,
                                  QStringLiteral("--render-page needs --output <file.png>."));
    ShowCommandLine line;
    line.form = ShowCommandLine::Form::RenderPage;
    bool ok = false;
    // Base 10 only, so "0x3" or "1.5" fail; negative pages are rejected as well.
    line.render.page = options[Name::RenderPage].toInt(&ok, 10);
    if (!ok || line.render.page < 0)
        return commandLineMistake(arguments,
                                  QStringLiteral("Invalid page number '%1': pages are numbered "
                                                 "from 0.")
                                      .arg(options[Name::RenderPage]));
    line.render.output = options[Name::Output];
    // --size is optional; without it render.size keeps its default.
    if (options.has(Name::Size) && !RenderSize::parse(options[Name::Size], &line.render.size))
        return commandLineMistake(
            arguments, QStringLiteral("Invalid size '%1': give WxH (as 1280x720) or N, each "
                                      "from 1 to %2.")
                           .arg(options[Name::Size])
                           .arg(RenderSize::MaxSide));
    // Exactly one non-empty operand must name the project file.
    if (operands.isEmpty() || operands.first().isEmpty())
        return commandLineMistake(arguments, QStringLiteral("--render-page needs a project file."));
    if (operands.size() > 1)
        return commandLineMistake(arguments,
                                  QStringLiteral("Unexpected argument '%1'.").arg(operands.at(1)));
    line.render.projectFile = operands.first();
    return line;
}

} // namespace

const CommandLineSyntax &ShowCommandLine::syntax()
{
    static const CommandLineSyntax syntax{
        QStringLiteral("show"),
        {QStringLiteral("[options] [project.lmra]"),
         QStringLiteral("p|s <start page> <project folder> <project name> <hex text|@file>"),
         QStringLiteral("--render-page <page> --output <file.png> [--size WxH|N] <project.lmra>")},
        QStringLiteral("Plays a Lumora Show presentation in a window or full screen."),
        QStringLiteral(
            "  project.lmra   the project file to play\n"
            "  p|s ...        a project as the designer hands it over: \"p\" plays it full\n"
            "                 screen, \"s\" in a window, from the start page, with its media\n"
            "                 in the project folder; the project itself follows as\n"
            "                 hexadecimal text, or as \"@\" and the path of a file holding it\n"
            "\n"
            "Drawing a page into a picture (no window is shown):\n"
            "  --render-page <page>  the page to draw, numbered from 0 (the start page) as\n"
            "                        in the p|s form; its model is drawn as it first appears\n"
            "  --output <file.png>   the PNG picture to write (replaced when it exists)\n"
            "  --size WxH            a picture of exactly W x H pixels; a canvas of another\n"
            "                        shape is fitted inside and centred on black\n"
            "  --size N              the page fitted inside N x N, keeping its shape\n"
            "                        (without --size: the project's canvas size)\n"
            "  Exit status: 0 the page is drawn; 1 nothing was written (no such page, a\n"
            "  project that cannot be read, a picture that cannot be written); 2 a mistake\n"
            "  on the command line; 3 the picture was written, but the page's model, a\n"
            "  picture or its video's frame could not be drawn (the reason is printed).\n"
            "  A model needs OpenGL: with no X display (DISPLAY unset) the page is drawn by\n"
            "  Qt's offscreen platform, which has no OpenGL here, so models are left out;\n"
            "  run under a display, e.g. xvfb-run, to draw them.\n"),
        // Any other number of arguments opens an empty window, as it always has.
        std::numeric_limits<int>::max()};
    // A reference to the function's static object, valid for the rest of the program.
    return syntax;
}

ShowCommandLine ShowCommandLine::parse(const QStringList &arguments)
{
    // The designer's and the exported presentations' form goes through untouched: its start
    // page may be negative and its project name may begin with "-".
    if (arguments.size() == 6 && isModeLetter(arguments.at(1)))
        return fromOperands(arguments.mid(1));
    QStringList rest;
    const RenderOptions render = takeRenderOptions(arguments, &rest);
    // The drawing options are already gone, so the shared parser sees only its own options.
    const CommandLineRequest request = parseProgramCommandLine(rest, syntax());
    // Help, version and parser errors are passed through with their text, and form stays Empty.
    if (request.action != CommandLineAction::Run) {
        ShowCommandLine line;
        line.action = request.action;
        line.text = request.text;
        return line;
    }
    // Any one drawing option, even "--size" alone, leads to the drawing checks, which report the
    // missing ones.
    if (!render.any())
        return fromOperands(request.operands);
    return fromRenderOptions(arguments, render, request.operands);
}

ShowCommandLine ShowCommandLine::fromOperands(const QStringList &operands)
{
    ShowCommandLine line;
    // "show <file>" is how desktops and scripts open a file with a program; the designer's
    // own form puts an ignored argument before the path.
    if (operands.size() == 1 && !operands.at(0).isEmpty()) {
        line.form = Form::ProjectFile;
        line.projectFile = operands.at(0);
        return line;
    }
    if (operands.size() == 2) {
        // The first argument is never looked at; whatever it is, the second names the file.
        line.form = Form::ProjectFile;
        line.projectFile = operands.at(1);
        return line;
    }
    // Anything other than a mode letter with four more operands and non-empty data returns the
    // default line, Form::Empty.
    if (operands.size() != 5 || !isModeLetter(operands.at(0)) || operands.at(4).isEmpty())
        return line;
    const bool presentation = operands.at(0).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
    line.form = Form::SchemeData;
    line.playMode = presentation ? PlayMode::Presentation : PlayMode::Window;
    bool ok = false;
    // A start page that is not a number becomes 0, while a negative one is kept: "-2" gives -2.
    const int start = operands.at(1).toInt(&ok, 10);
    line.startPage = ok ? start : 0;
    line.folder = operands.at(2);
    line.name = operands.at(3);
    line.dataArgument = operands.at(4);
    return line;
}

bool readShowSchemeData(const QString &dataArgument, QByteArray *stream)
{
    QByteArray hex;
    // Empty hex text counts as failure before any decoding is tried.
    if (!readSchemeHexArgument(dataArgument, &hex))
        return false;
    if (hex.isEmpty())
        return false;
    return decodeSchemeHex(hex, stream);
}
