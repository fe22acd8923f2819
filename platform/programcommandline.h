#pragma once

#include <QString>
#include <QStringList>

// What a program's command line asks for before any window or application object exists:
// the answers to --help, --version and mistakes need no display, so a terminal, a script or
// a package check can ask for them anywhere.
enum class CommandLineAction
{
    Run,     // go on and start the program with the arguments left
    Help,    // print the help on standard output, exit 0
    Version, // print the version on standard output, exit 0
    Error    // print the error and the usage on standard error, exit 2
};

// How one program describes itself on its command line.
struct CommandLineSyntax
{
    QString program;      // the name used when the command line has no program name
    QStringList synopses; // what may follow the program name, one form a line
    QString description;  // a line or two on what the program does
    QString argumentHelp; // the help's section on the arguments, empty for none
    int maxArguments = 0; // more arguments than this are a mistake
};

struct CommandLineRequest
{
    CommandLineAction action = CommandLineAction::Run;
    QString text;         // what to print when the action is not Run
    QStringList operands; // the arguments that are not options, in their order
};

// Reads -h/--help, -v/--version and Qt's own options (-platform, -style, ... which the
// application object takes for itself later) anywhere before "--"; any other argument
// starting with "-" (but "-" alone) is an unknown option.
CommandLineRequest parseProgramCommandLine(const QStringList &arguments,
                                           const CommandLineSyntax &syntax);

// The help and version texts, and the short usage that follows an error.
QString commandLineHelp(const QString &program, const CommandLineSyntax &syntax);
QString commandLineVersion(const QString &program);
QString commandLineError(const QString &program, const CommandLineSyntax &syntax,
                         const QString &error);

// Prints the answer to a request that is not Run on the stream it belongs to; returns the
// program's exit status.
int answerCommandLine(CommandLineAction action, const QString &text);

// The command line as the application object will see it (the locale's encoding), read
// before it exists.
QStringList programArguments(int argc, char **argv);

// The version of the programs, from the build's project version.
QString lumoraVersion();
