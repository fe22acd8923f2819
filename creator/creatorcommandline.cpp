/*
 * Parses the designer's arguments with the shared program parser, against a syntax built once on
 * the first call, that names the program creator and accepts options only.
 */
#include "creator/creatorcommandline.h"

CommandLineRequest parseCreatorCommandLine(const QStringList &arguments)
{
    static const CommandLineSyntax syntax{
        QStringLiteral("creator"),
        {QStringLiteral("[options]")},
        QStringLiteral("Designs Lumora Show presentations: multi-page 3D model shows saved as\n"
                       "project files (.lmra) and played with \"show\"."),
        QString(),
        0};
    return parseProgramCommandLine(arguments, syntax);
}
