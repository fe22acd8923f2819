#pragma once

#include "scheme/renderpage.h"
#include "scheme/schemecanvas.h"

#include <QByteArray>
#include <QStringList>
#include <QVector>

class AppearScheme;

// A project document as the edit history keeps it: the scheme stream with the values that
// mean something only within one run (component ids, revisions) set to fixed ones, so that
// two captures of the same document are the same bytes. Read back, it tells page by page
// what differs from another snapshot, and which asset copies it names. Pictures are not
// decoded: the pages that change are few, and only they need theirs.
class SchemeSnapshot
{
public:
    // The document as it stands; names, when given, receives the asset copies it names.
    static QByteArray capture(const AppearScheme &scheme, QStringList *names = nullptr);
    // One page's record as a snapshot holds it.
    static QByteArray recordBytes(const RenderPage &page);

    explicit SchemeSnapshot(const QByteArray &state);

    bool isValid() const { return m_valid; }
    const SchemeCanvas &canvas() const { return m_canvas; }
    const QByteArray &canvasBytes() const { return m_canvasBytes; }
    int pageCount() const { return m_pages.size(); }
    const RenderPage &page(int index) const { return m_pages.at(index); }
    const QByteArray &pageBytes(int index) const { return m_pageBytes.at(index); }
    // The index of the page with that id, or -1.
    int indexOf(const QString &pageId) const;
    QStringList assetNames() const;

private:
    bool m_valid = false;
    SchemeCanvas m_canvas;
    QByteArray m_canvasBytes;
    QVector<RenderPage> m_pages;
    QVector<QByteArray> m_pageBytes;
};
