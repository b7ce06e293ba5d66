// The view's reader of icon and cursor bitmaps: any bytes give nothing, or a
// picture of the size it claims that was read from inside them.
#include <cstdint>
#include <span>

#include "icon_bitmap.hpp"
#include "input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bitmap = qtview::readIconBitmap(std::span<const unsigned char>(data, size));
  if (!bitmap) return 0;
  fuzz::require(bitmap->width >= 1 && bitmap->width <= 256, "a width that no entry can name");
  fuzz::require(bitmap->height >= 1 && bitmap->height <= 256, "a height that no entry can name");
  fuzz::require(bitmap->argb.size() == static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height),
                "pixels that do not fill the picture");
  return 0;
}
