#pragma once

#include <QString>

// Page kinds and main-medium kinds share their numbers: a page's main medium
// always has the page's kind. Both are stored as plain ints in the stream.
namespace RenderPageKind {
constexpr int Model = 0;
constexpr int ImageText = 1;
constexpr int Video = 2;

bool isValid(int kind);
// The user-visible name of a page kind ("三维展示", "图文展示", "视频展示"),
// empty for an unknown kind.
QString displayName(int kind);
} // namespace RenderPageKind

namespace MediaKind {
constexpr int Model = 0;
constexpr int Picture = 1;
constexpr int Video = 2;
} // namespace MediaKind
