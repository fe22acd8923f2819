#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

// How large the picture of a drawn page is.
struct RenderSize
{
    enum class Kind
    {
        Canvas, // the project's canvas size
        Exact,  // exactly size; a canvas of another shape is fitted inside and centred
        Fit     // the canvas fitted inside size (a square for "--size N"), nothing around it
    };
    Kind kind = Kind::Canvas;
    QSize size;

    // "WxH" (Exact) or "N" (Fit inside N x N); false for anything else, for a side below 1
    // or above MaxSide.
    static bool parse(const QString &text, RenderSize *size);
    static constexpr int MaxSide = 8192;
};

// What "show --render-page" is asked to do. Pages are numbered from 0, as the start page of
// the designer's command-line form is.
struct PageRenderRequest
{
    QString projectFile;
    int page = 0;
    QString output;
    RenderSize size;
};

// Where a page of a canvas goes in the picture: the page is built at page size and placed at
// the offset of a picture of picture size (the rest is black).
struct RenderFrame
{
    QSize page;
    QSize picture;
    QPoint offset() const
    {
        return QPoint((picture.width() - page.width()) / 2, (picture.height() - page.height()) / 2);
    }
};

// The frame for a requested size and the project's canvas; a canvas without a valid size
// counts as 960 x 540, as in the player's window.
RenderFrame renderFrameFor(const RenderSize &size, const QSize &canvas);
