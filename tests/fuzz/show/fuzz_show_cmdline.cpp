// The player's command line: one argument per line of input, after the program name.
// Options, Qt's own options and "--" mix with the player's forms.
#include "platform/schemehexfile.h"
#include "scheme/appearscheme.h"
#include "show/showcommandline.h"

#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
int argcStorage = 1;
char argvName[] = "fuzz_show_cmdline";
char *argvStorage[] = {argvName, nullptr};
QTemporaryDir *privateDir = nullptr;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Reading a stream decodes pictures, which needs a GUI application. It is never
    // destroyed: the offscreen platform leaves its screens behind for the leak checker.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = new QGuiApplication(argcStorage, argvStorage);
    Q_UNUSED(app)
    privateDir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QStringList args{QStringLiteral("show")};
    args += text.split(QLatin1Char('\n'));
    const ShowCommandLine line = ShowCommandLine::parse(args);
    const QStringList given = args.mid(1);
    // Help, version and mistakes carry their text and open nothing.
    if (line.action != CommandLineAction::Run) {
        check(line.form == ShowCommandLine::Form::Empty && !line.text.isEmpty());
        if (line.action == CommandLineAction::Error)
            check(line.text.contains(QLatin1String("Usage:")));
        return 0;
    }
    check(line.text.isEmpty());
    if (line.form == ShowCommandLine::Form::ProjectFile) {
        check(given.contains(line.projectFile));
        return 0;
    }
    if (line.form != ShowCommandLine::Form::SchemeData) {
        check(line.playMode == PlayMode::Interactive);
        return 0;
    }
    check(line.playMode != PlayMode::Interactive);
    check(given.contains(line.folder) && given.contains(line.name));
    check(given.contains(line.dataArgument) && !line.dataArgument.isEmpty());
    // The designer's own form is read exactly as it always was, whatever its arguments hold.
    if (args.size() == 6 && (args.at(1) == QLatin1String("p") || args.at(1) == QLatin1String("P")))
        check(line.playMode == PlayMode::Presentation && line.dataArgument == args.at(5));

    // The "@file" form must read exactly what the text form carries. The fuzzer's own file
    // lives in a private folder, which the player must never delete from.
    QString hexText = line.dataArgument;
    if (hexText.startsWith(QLatin1Char('@')))
        hexText = hexText.mid(1);
    // A file's text is taken without the whitespace around it (editors end files with a
    // newline), an argument's as it stands.
    const QByteArray trimmed = hexText.toUtf8().trimmed();
    hexText = QString::fromUtf8(trimmed.constData(), trimmed.size());
    // A second "@" would name a file of the input's choosing (a device never ends).
    if (hexText.startsWith(QLatin1Char('@')))
        return 0;
    QByteArray direct;
    const bool directOk = readShowSchemeData(hexText, &direct);
    const QString file = privateDir->filePath(QStringLiteral("data.hex"));
    {
        QFile out(file);
        check(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(hexText.toUtf8());
    }
    QByteArray viaFile;
    const bool fileOk = readShowSchemeData(QLatin1Char('@') + file, &viaFile);
    check(QFile::exists(file));
    check(fileOk == directOk);
    if (directOk)
        check(viaFile == direct);
    if (!directOk)
        return 0;
    // A fixed folder that does not exist: the pictures a stream names are never read from
    // wherever the input points (a device file would never end).
    AppearScheme scheme(QStringLiteral("/nonexistent-lumora-fuzz"), line.name);
    if (!scheme.deserialize(direct))
        return 0;
    // What the player accepted writes back into a stream it accepts again, unchanged.
    const QByteArray again = scheme.serialize();
    AppearScheme second(QStringLiteral("/nonexistent-lumora-fuzz"), line.name);
    check(second.deserialize(again));
    check(second.serialize() == again);
    return 0;
}
