// libFuzzer target: the scheme stream reader must survive any bytes, reject
// what it cannot read whole without touching the document, and whatever it
// accepts must be a document like any other: written again, it reads back to
// the same bytes, and no shorter part of those bytes reads as a document.
#include "scheme/appearscheme.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {
int argcStorage = 1;
char argvName[] = "fuzz_scheme_stream";
char *argvStorage[] = {argvName, nullptr};

// A folder that does not exist: names in the stream resolve to nothing.
const QString Folder = QStringLiteral("/nonexistent-lumora-fuzz/p");

void check(bool condition)
{
    if (!condition)
        std::abort();
}

bool isUntouched(const AppearScheme &doc)
{
    const SchemeCanvas *canvas = doc.canvas();
    return doc.pageCount() == 0 && canvas->size == QSize(-1, -1) &&
           canvas->ratio == QSize(-1, -1) && !canvas->backgroundColor.isValid() &&
           canvas->backgroundImage.isNull() && canvas->backgroundImageHash.isNull();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Pictures named by the stream are decoded into QPixmaps, which need a
    // GUI application; no display is required.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept alive to the end: destroying it at exit leaves the offscreen
    // platform's screens behind, which the leak checker would report.
    static QGuiApplication *app = new QGuiApplication(argcStorage, argvStorage);
    Q_UNUSED(app)
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    AppearScheme doc(Folder, QStringLiteral("p"));
    if (!doc.deserialize(bytes)) {
        check(isUntouched(doc));
        return 0;
    }

    const QByteArray once = doc.serialize();
    AppearScheme again(Folder, QStringLiteral("p"));
    check(again.deserialize(once));
    check(again.pageCount() == doc.pageCount());
    check(again.serialize() == once);

    // A stream cut anywhere is damaged: here just before its last byte and
    // at a point that depends on the input.
    for (const int cut : {int(once.size()) - 1, int(size % size_t(once.size()))}) {
        AppearScheme partial(Folder, QStringLiteral("p"));
        check(!partial.deserialize(once.left(cut)));
        check(isUntouched(partial));
    }
    return 0;
}
