/*
 * Turns a document into a byte snapshot and reads one back. capture and recordBytes write through
 * SchemeStream with a fixed stream version, after steadyPage has replaced text, media and button
 * ids and the revision with fixed values, so equal documents give equal bytes. The constructor
 * reads the format header, the canvas and each page, and keeps beside each decoded record the
 * exact bytes it was read from, cut out by the stream position before and after it. Asset names
 * are gathered by the same addNames and addPageNames rule, whether from a live scheme during
 * capture or from a snapshot that was read back.
 */
#include "creator/schemesnapshot.h"

#include "scheme/appearscheme.h"
#include "scheme/schemestream.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Ids are drawn afresh on every load and texts get new ones on every commit; revisions count
// changes within a run. None of them is part of what the user made.
RenderPage steadyPage(const RenderPage &page)
{
    RenderPage steady = page;
    // Text ids become their position plus one: three texts get 1, 2 and 3 whatever ids they had,
    // so their order still tells them apart.
    for (int i = 0; i < steady.texts.size(); ++i)
        steady.texts[i].id = i + 1;
    for (PageMedia &medium : steady.media)
        medium.id = 1;
    // An id of 0 stays 0 and any other becomes 1, so the difference between zero and non-zero
    // still shows in the bytes.
    if (steady.button.id != 0)
        steady.button.id = 1;
    steady.revision = 0;
    return steady;
}

// The copies a canvas and a page name, by the rule the document deletes copies by.
void addNames(QStringList &names, const QString &name)
{
    // Empty names are skipped and each name is listed once, in the order first seen.
    if (!name.isEmpty() && !names.contains(name))
        names.append(name);
}

void addPageNames(QStringList &names, const RenderPage &page)
{
    // The page's own background counts only when the canvas background is not used; model media
    // files are never counted.
    if (!page.useCanvasBackground)
        addNames(names, page.backgroundImage);
    if (page.hasDubbing)
        addNames(names, page.dubbingFile);
    for (const PageMedia &medium : page.media)
        if (medium.kind != MediaKind::Model)
            addNames(names, medium.file);
}

} // namespace

// The canvas and the page count come first, then each page; names receives the canvas background
// before the files of the pages.
QByteArray SchemeSnapshot::capture(const AppearScheme &scheme, QStringList *names)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(SchemeStream::Version);
    SchemeStream::writeFormat(out);
    SchemeStream::writeCanvas(out, *scheme.canvas());
    SchemeStream::writeCount(out, scheme.pageCount());
    if (names)
        addNames(*names, scheme.canvas()->backgroundImage);
    for (const auto &page : scheme.pages()) {
        // The page is written with fixed ids, but its names are taken from the page as it is.
        SchemeStream::writePage(out, steadyPage(*page));
        if (names)
            addPageNames(*names, *page);
    }
    return bytes;
}

// No format header or count is written, so these are the same bytes capture writes for this page,
// and the same bytes pageBytes returns for it once a captured state is read back.
QByteArray SchemeSnapshot::recordBytes(const RenderPage &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(SchemeStream::Version);
    SchemeStream::writePage(out, steadyPage(page));
    return bytes;
}

SchemeSnapshot::SchemeSnapshot(const QByteArray &state)
{
    // An empty state, or one whose format header is refused, leaves the snapshot empty and
    // invalid.
    if (state.isEmpty())
        return;
    QDataStream in(state);
    in.setVersion(SchemeStream::Version);
    if (!SchemeStream::readFormat(in))
        return;
    const auto sliceFrom = [&](qint64 start) {
        return state.mid(int(start), int(in.device()->pos() - start));
    };
    qint64 start = in.device()->pos();
    SchemeStream::readCanvas(in, m_canvas);
    m_canvasBytes = sliceFrom(start);
    const int count = SchemeStream::readCount(in);
    // Stops early when the stream has failed or run out, so a truncated state keeps the pages read
    // up to that point.
    for (int i = 0; i < count && SchemeStream::isReadable(in); ++i) {
        start = in.device()->pos();
        RenderPage page;
        SchemeStream::readPage(in, page);
        m_pages.append(page);
        m_pageBytes.append(sliceFrom(start));
    }
    // Valid only if the canvas, the count and every page were read without error; pages decoded
    // before a failure stay available either way.
    m_valid = SchemeStream::isReadable(in);
}

int SchemeSnapshot::indexOf(const QString &pageId) const
{
    // Linear search in stream order; when two pages share an id, only the first is ever found.
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages.at(i).id == pageId)
            return i;
    return -1;
}

QStringList SchemeSnapshot::assetNames() const
{
    QStringList names;
    addNames(names, m_canvas.backgroundImage);
    for (const RenderPage &page : m_pages)
        addPageNames(names, page);
    return names;
}
