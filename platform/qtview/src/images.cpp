#include "images.hpp"

#include <QImage>
#include <QPixmap>

namespace qtview {
namespace {

QImage imageOf(const rt::ImageResource& image) {
  return QImage::fromData(image.bytes.data(), static_cast<int>(image.bytes.size()));
}

unsigned littleEndian16(const std::vector<unsigned char>& bytes, std::size_t at) {
  return bytes[at] | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

}  // namespace

QIcon iconFrom(const rt::ImageResource& image) {
  const QImage drawn = imageOf(image);
  if (drawn.isNull()) return {};
  return QIcon(QPixmap::fromImage(drawn));
}

std::optional<QCursor> cursorFrom(const rt::ImageResource& image) {
  const QImage drawn = imageOf(image);
  if (drawn.isNull()) return std::nullopt;
  // A .cur directory entry keeps the hot spot where an .ico keeps planes and bit
  // count: bytes 10-13 of the file, after the 6-byte header and 4 bytes of entry.
  int hotX = 0, hotY = 0;
  const auto& b = image.bytes;
  if (b.size() >= 22 && littleEndian16(b, 2) == 2) {
    hotX = static_cast<int>(littleEndian16(b, 10));
    hotY = static_cast<int>(littleEndian16(b, 12));
  }
  return QCursor(QPixmap::fromImage(drawn), hotX, hotY);
}

}  // namespace qtview
