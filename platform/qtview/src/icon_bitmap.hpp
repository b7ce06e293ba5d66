#pragma once
// Icon and cursor files: their kind, a cursor's hot spot, and their bitmap, read
// here rather than by Qt's image reader: that reader first looks through every
// image plugin installed and loads the icon plugin, some 0.4 ms before a window's
// first paint. Qt-free, so that it can be fuzzed on its own.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qtview {

enum class IconFileKind { None, Icon, Cursor };

// An icon or cursor file opens with a zero word and then its kind.
IconFileKind iconFileKind(std::span<const unsigned char> file);

struct HotSpot {
  int x = 0, y = 0;
};
// Where a cursor file's first entry puts the hot spot; the corner for anything else.
HotSpot cursorHotSpot(std::span<const unsigned char> file);

struct IconBitmap {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, not premultiplied, top row first
};

// The file's first image when it is an uncompressed bitmap of 1, 4, 8, 24 or 32
// bits a pixel that lies whole inside the bytes its entry gives it. Anything else
// (a PNG image, another depth, a compressed or cut bitmap) is nothing, and is left
// to Qt's reader, which knows more kinds and how it makes do with broken ones.
std::optional<IconBitmap> readIconBitmap(std::span<const unsigned char> file);

}  // namespace qtview
