// libFuzzer target: the scheme stream reader must survive any bytes, and
// whatever it reads must serialise and load again to the same document.
#include "scheme/appearscheme.h"

#include <QApplication>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
int argcStorage = 1;
char argvName[] = "fuzz_scheme_stream";
char *argvStorage[] = {argvName, nullptr};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Pictures named by the stream are decoded into QPixmaps, which need a
    // GUI application; no display is required.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept alive to the end: destroying it at exit leaves the offscreen
    // platform's screens behind, which the leak checker would report.
    static QApplication *app = new QApplication(argcStorage, argvStorage);
    Q_UNUSED(app)
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    // A folder that does not exist: names in the stream resolve to nothing.
    AppearScheme doc(QStringLiteral("/nonexistent-lumora-fuzz/p"), QStringLiteral("p"));
    if (!doc.deserialize(bytes)) {
        if (!bytes.isEmpty())
            std::abort();
        return 0;
    }
    // What was read is a document like any other: its stream is stable.
    const QByteArray once = doc.serialize();
    AppearScheme again(QStringLiteral("/nonexistent-lumora-fuzz/p"), QStringLiteral("p"));
    if (!again.deserialize(once))
        std::abort();
    if (again.serialize() != once)
        std::abort();
    return 0;
}
