// The player's command line: one argument per line of input, after the program name.
#include "platform/schemehexfile.h"
#include "scheme/appearscheme.h"
#include "show/showcommandline.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {
int argcStorage = 1;
char argvName[] = "fuzz_show_cmdline";
char *argvStorage[] = {argvName, nullptr};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Reading a stream decodes pictures, which needs a GUI application. It is never
    // destroyed: the offscreen platform leaves its screens behind for the leak checker.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication *app = new QGuiApplication(argcStorage, argvStorage);
    Q_UNUSED(app)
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
    if (line.form != ShowCommandLine::Form::SchemeData)
        return 0;
    // The "@file" form reads and may delete files; a fuzzer must not touch the file system.
    if (line.dataArgument.startsWith(QLatin1Char('@')))
        return 0;
    QByteArray stream;
    if (!readShowSchemeData(line.dataArgument, &stream))
        return 0;
    // A fixed folder that does not exist: the pictures a stream names are never read from
    // wherever the input points (a device file would never end).
    AppearScheme scheme(QStringLiteral("/nonexistent-lumora-fuzz"), line.name);
    scheme.deserialize(stream);
    return 0;
}
