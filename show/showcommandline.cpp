#include "show/showcommandline.h"

#include "platform/schemehexfile.h"

#include <limits>

namespace {

bool isModeLetter(const QString &argument)
{
    return argument.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0 ||
           argument.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0;
}

} // namespace

const CommandLineSyntax &ShowCommandLine::syntax()
{
    static const CommandLineSyntax syntax{
        QStringLiteral("show"),
        {QStringLiteral("[options] [project.lmra]"),
         QStringLiteral("p|s <start page> <project folder> <project name> <hex text|@file>")},
        QStringLiteral("Plays a Lumora Show presentation in a window or full screen."),
        QStringLiteral(
            "  project.lmra   the project file to play\n"
            "  p|s ...        a project as the designer hands it over: \"p\" plays it full\n"
            "                 screen, \"s\" in a window, from the start page, with its media\n"
            "                 in the project folder; the project itself follows as\n"
            "                 hexadecimal text, or as \"@\" and the path of a file holding it\n"),
        // Any other number of arguments opens an empty window, as it always has.
        std::numeric_limits<int>::max()};
    return syntax;
}

ShowCommandLine ShowCommandLine::parse(const QStringList &arguments)
{
    // The designer's and the exported presentations' form goes through untouched: its start
    // page may be negative and its project name may begin with "-".
    if (arguments.size() == 6 && isModeLetter(arguments.at(1)))
        return fromOperands(arguments.mid(1));
    const CommandLineRequest request = parseProgramCommandLine(arguments, syntax());
    if (request.action != CommandLineAction::Run) {
        ShowCommandLine line;
        line.action = request.action;
        line.text = request.text;
        return line;
    }
    return fromOperands(request.operands);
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
    if (operands.size() != 5 || !isModeLetter(operands.at(0)) || operands.at(4).isEmpty())
        return line;
    const bool presentation = operands.at(0).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
    line.form = Form::SchemeData;
    line.playMode = presentation ? PlayMode::Presentation : PlayMode::Window;
    bool ok = false;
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
    if (!readSchemeHexArgument(dataArgument, &hex))
        return false;
    if (hex.isEmpty())
        return false;
    return decodeSchemeHex(hex, stream);
}
