#include "show/showcommandline.h"

#include "platform/schemehexfile.h"

ShowCommandLine ShowCommandLine::parse(const QStringList &arguments)
{
    ShowCommandLine line;
    // "show <file>" is how desktops and scripts open a file with a program; the designer's
    // own form puts an ignored argument before the path.
    if (arguments.size() == 2 && !arguments.at(1).isEmpty()) {
        line.form = Form::ProjectFile;
        line.projectFile = arguments.at(1);
        return line;
    }
    if (arguments.size() == 3) {
        // The first argument is never looked at; whatever it is, the second names the file.
        line.form = Form::ProjectFile;
        line.projectFile = arguments.at(2);
        return line;
    }
    if (arguments.size() != 6)
        return line;
    const QString mode = arguments.at(1);
    const bool presentation = mode.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
    const bool window = mode.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0;
    if ((!presentation && !window) || arguments.at(5).isEmpty())
        return line;
    line.form = Form::SchemeData;
    line.playMode = presentation ? PlayMode::Presentation : PlayMode::Window;
    bool ok = false;
    const int start = arguments.at(2).toInt(&ok, 10);
    line.startPage = ok ? start : 0;
    line.folder = arguments.at(3);
    line.name = arguments.at(4);
    line.dataArgument = arguments.at(5);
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
