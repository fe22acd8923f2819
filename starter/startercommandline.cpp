/*
 * Checks the exported runtime's arguments with the shared parser against a fixed syntax that lists
 * only options, so main goes on only when the result is Run.
 */
#include "starter/startercommandline.h"

CommandLineRequest parseStarterCommandLine(const QStringList &arguments)
{
    static const CommandLineSyntax syntax{
        QStringLiteral("starter"),
        {QStringLiteral("[options]")},
        QStringLiteral("Plays the Lumora Show presentation written into this program in the\n"
                       "Lumora Show player."),
        QString(),
        0};
    return parseProgramCommandLine(arguments, syntax);
}
