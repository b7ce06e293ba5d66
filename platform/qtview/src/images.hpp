#pragma once
// Icons and cursors drawn from the image bytes a window definition carries.
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <optional>

#include "rt/definition.hpp"

namespace qtview {

// The picture of an image file; a null image when the bytes are no image Qt can read.
QImage imageFrom(const rt::ImageResource& image);
// An empty icon when the bytes are no image Qt can read.
QIcon iconFrom(const rt::ImageResource& image);
// A cursor with the hot spot its .cur file names.
std::optional<QCursor> cursorFrom(const rt::ImageResource& image);

}  // namespace qtview
