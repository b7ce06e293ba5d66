#include "icon_bitmap.hpp"

#include <cstddef>

namespace qtview {
namespace {

using Bytes = std::span<const unsigned char>;

constexpr std::size_t directorySize = 6, entrySize = 16, infoSize = 40;
// An entry's size bytes name at most 256 pixels a side.
constexpr std::int64_t largestSide = 256;
constexpr std::uint32_t uncompressed = 0;

std::uint32_t u16(Bytes b, std::size_t at) { return b[at] | (std::uint32_t{b[at + 1]} << 8); }
std::uint32_t u32(Bytes b, std::size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }
std::int64_t i32(Bytes b, std::size_t at) { return static_cast<std::int32_t>(u32(b, at)); }

// Rows of a bitmap are padded to whole 32-bit words.
std::size_t rowBytes(std::int64_t width, unsigned bits) {
  return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

unsigned bitsAt(const unsigned char* row, int x, unsigned bits) {
  const std::size_t bit = static_cast<std::size_t>(x) * bits;
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// A pixel stored blue, green, red.
std::uint32_t argb(std::uint32_t alpha, const unsigned char* bgr) {
  return (alpha << 24) | (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
}

// The image an entry gives: its bytes must lie inside the file.
std::optional<Bytes> firstImage(Bytes file) {
  if (file.size() < directorySize + entrySize || iconFileKind(file) == IconFileKind::None || u16(file, 4) == 0)
    return std::nullopt;
  const std::size_t size = u32(file, directorySize + 8), offset = u32(file, directorySize + 12);
  if (offset > file.size() || size > file.size() - offset) return std::nullopt;
  return file.subspan(offset, size);
}

}  // namespace

IconFileKind iconFileKind(Bytes file) {
  if (file.size() < directorySize || u16(file, 0) != 0) return IconFileKind::None;
  switch (u16(file, 2)) {
    case 1: return IconFileKind::Icon;
    case 2: return IconFileKind::Cursor;
    default: return IconFileKind::None;
  }
}

HotSpot cursorHotSpot(Bytes file) {
  // A cursor's entry keeps the hot spot where an icon's keeps planes and bit count.
  if (file.size() < directorySize + entrySize || iconFileKind(file) != IconFileKind::Cursor) return {};
  return {static_cast<int>(u16(file, directorySize + 4)), static_cast<int>(u16(file, directorySize + 6))};
}

std::optional<IconBitmap> readIconBitmap(Bytes file) {
  const auto image = firstImage(file);
  if (!image || image->size() < infoSize) return std::nullopt;
  const Bytes b = *image;
  const std::size_t header = u32(b, 0);
  const std::int64_t width = i32(b, 4), doubled = i32(b, 8);
  const unsigned bits = u16(b, 14);
  // The height counts the colour bitmap and the transparency mask under it.
  if (header < infoSize || header > b.size() || width < 1 || width > largestSide || doubled < 2 ||
      doubled % 2 != 0 || doubled / 2 > largestSide || u32(b, 16) != uncompressed)
    return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  const std::int64_t height = doubled / 2;
  const std::size_t used = u32(b, 32);
  const std::size_t colours = bits > 8 ? 0 : used != 0 ? used : std::size_t{1} << bits;
  if (bits <= 8 && colours > (std::size_t{1} << bits)) return std::nullopt;
  const std::size_t colourRow = rowBytes(width, bits), maskRow = rowBytes(width, 1);
  const std::size_t pixelsAt = header + 4 * colours;
  const std::size_t maskAt = pixelsAt + colourRow * static_cast<std::size_t>(height);
  if (maskAt + maskRow * static_cast<std::size_t>(height) > b.size()) return std::nullopt;

  IconBitmap out{static_cast<int>(width), static_cast<int>(height), {}};
  out.argb.resize(static_cast<std::size_t>(width * height));
  const unsigned char* palette = b.data() + header;
  for (int y = 0; y < out.height; ++y) {
    // The bottom row comes first in the file.
    const std::size_t row = static_cast<std::size_t>(out.height - 1 - y);
    const unsigned char* colour = b.data() + pixelsAt + row * colourRow;
    const unsigned char* mask = b.data() + maskAt + row * maskRow;
    std::uint32_t* line = out.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < out.width; ++x) {
      // Drawn as Qt's own reader draws them, so a window looks the same whichever
      // read its images: 24 and 32 bits keep their own alpha (none, or the one they
      // carry even when it is all clear), and only a palette's pixels take the mask's.
      if (bits > 8) {
        const unsigned char* p = colour + static_cast<std::size_t>(x) * (bits / 8);
        line[x] = argb(bits == 32 ? p[3] : 0xFF, p);
        continue;
      }
      const unsigned index = bitsAt(colour, x, bits);
      if (index >= colours) return std::nullopt;
      line[x] = bitsAt(mask, x, 1) != 0 ? 0 : argb(0xFF, palette + 4 * std::size_t{index});
    }
  }
  return out;
}

}  // namespace qtview
