#include "platform/programcommandline.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

// The options QGuiApplication and QApplication take out of the command line themselves, with
// whether a value follows. They must not count as unknown here, and their values must not be
// taken for the program's own arguments.
struct QtOption
{
    const char *name;
    bool hasValue;
};

const QtOption QtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
};

QString programName(const QStringList &arguments, const CommandLineSyntax &syntax)
{
    // An exported presentation is a renamed copy of its runtime: it answers under the name
    // the user started it by.
    const QString invoked =
        arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return invoked.isEmpty() ? syntax.program : invoked;
}

QString usageLines(const QString &program, const CommandLineSyntax &syntax)
{
    QString text;
    const QString indent(QStringLiteral("Usage: ").size(), QLatin1Char(' '));
    for (int i = 0; i < syntax.synopses.size(); ++i) {
        text += (i == 0 ? QStringLiteral("Usage: ") : indent) + program;
        if (!syntax.synopses.at(i).isEmpty())
            text += QLatin1Char(' ') + syntax.synopses.at(i);
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

CommandLineRequest parseProgramCommandLine(const QStringList &arguments,
                                           const CommandLineSyntax &syntax)
{
    CommandLineRequest request;
    const QString program = programName(arguments, syntax);
    QCommandLineParser parser;
    // Qt's own options are words after a single dash ("-platform"); read as short options
    // they would be a row of unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption &option : QtOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(option.name), QString(),
                                            option.hasValue ? QStringLiteral("value") : QString()));
    // QCommandLineParser skips the first entry as the program's name.
    const QStringList withProgram = arguments.isEmpty() ? QStringList{program} : arguments;
    if (!parser.parse(withProgram)) {
        request.action = CommandLineAction::Error;
        request.text = commandLineError(program, syntax, parser.errorText());
        return request;
    }
    // Asking for help is never a mistake, whatever else the line holds.
    if (parser.isSet(help)) {
        request.action = CommandLineAction::Help;
        request.text = commandLineHelp(program, syntax);
        return request;
    }
    if (parser.isSet(version)) {
        request.action = CommandLineAction::Version;
        request.text = commandLineVersion(program);
        return request;
    }
    request.operands = parser.positionalArguments();
    if (request.operands.size() > syntax.maxArguments) {
        request.action = CommandLineAction::Error;
        request.text = commandLineError(program, syntax,
                                        QStringLiteral("Unexpected argument '%1'.")
                                            .arg(request.operands.at(syntax.maxArguments)));
        request.operands.clear();
    }
    return request;
}

QString commandLineHelp(const QString &program, const CommandLineSyntax &syntax)
{
    QString text = usageLines(program, syntax) + syntax.description + QLatin1Char('\n');
    if (!syntax.argumentHelp.isEmpty())
        text += QStringLiteral("\nArguments:\n") + syntax.argumentHelp;
    text +=
        QStringLiteral("\nOptions:\n"
                       "  -h, --help     Print this help and exit.\n"
                       "  -v, --version  Print the version and exit.\n"
                       "  --             Take every later argument as an argument, even one\n"
                       "                 starting with \"-\".\n"
                       "Qt's own options (-platform, -style, -display, ...) are passed to Qt.\n");
    return text;
}

QString commandLineVersion(const QString &program)
{
    return program + QStringLiteral(" (Lumora Show) ") + lumoraVersion() + QLatin1Char('\n');
}

QString commandLineError(const QString &program, const CommandLineSyntax &syntax,
                         const QString &error)
{
    return program + QStringLiteral(": ") + error + QLatin1Char('\n') +
           usageLines(program, syntax) +
           QStringLiteral("Try '%1 --help' for more information.\n").arg(program);
}

int answerCommandLine(CommandLineAction action, const QString &text)
{
    const bool error = action == CommandLineAction::Error;
    std::FILE *stream = error ? stderr : stdout;
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return error ? 2 : 0;
}

QStringList programArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString lumoraVersion()
{
    return QStringLiteral(LUMORA_VERSION);
}
