// The player's command line: one argument per line of input, after the program name.
#include "platform/schemehexfile.h"
#include "scheme/appearscheme.h"
#include "show/showcommandline.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    QStringList args{QStringLiteral("show")};
    args += text.split(QLatin1Char('\n'));
    const ShowCommandLine line = ShowCommandLine::parse(args);
    if (line.form != ShowCommandLine::SchemeData)
        return 0;
    // The "@file" form reads and may delete files; a fuzzer must not touch the file system.
    if (line.dataArgument.startsWith(QLatin1Char('@')))
        return 0;
    QByteArray stream;
    if (!readShowSchemeData(line.dataArgument, &stream))
        return 0;
    AppearScheme scheme(line.folder, line.name);
    scheme.deserialize(stream);
    return 0;
}
