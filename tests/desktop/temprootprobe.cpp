// Started by tst_tempfallback from a folder of its choosing: says where the programs put a
// new project's temporary folder when they run from there, and whether it can be written.
#include "pages/lumoraapplication.h"
#include "scheme/appearscheme.h"
#include "scheme/fileutils.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    LumoraApplication app(argc, argv);
    const AppearScheme scheme;
    const QString folder = scheme.projectDir();
    QFile probe(folder + QStringLiteral("/probe"));
    const bool written =
        QDir().mkpath(folder) && probe.open(QIODevice::WriteOnly) && probe.write("probe") == 5;
    QTextStream out(stdout);
    out << schemeTempRoot() << '\n'
        << (isTempDirWritable() ? "writable" : "not writable") << '\n'
        << folder << '\n'
        << (written ? "written" : "not written") << '\n';
    return 0;
}
