#include "images.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <algorithm>

#include "icon_bitmap.hpp"

namespace qtview {
namespace {

unsigned littleEndian16(const std::vector<unsigned char>& bytes, std::size_t at) {
  return bytes[at] | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

constexpr unsigned iconKind = 1, cursorKind = 2;

// An icon or cursor file opens with a zero word and then its kind; 0 for any other.
unsigned iconFileKind(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 6 || littleEndian16(bytes, 0) != 0) return 0;
  const unsigned kind = littleEndian16(bytes, 2);
  return kind == iconKind || kind == cursorKind ? kind : 0;
}

QImage imageOf(const IconBitmap& bitmap) {
  QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.height; ++y) {
    std::copy_n(bitmap.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width),
                bitmap.width, reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
  }
  return image;
}

}  // namespace

QImage imageFrom(const rt::ImageResource& image) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(image.bytes.data()),
                                                   static_cast<qsizetype>(image.bytes.size()));
  if (iconFileKind(image.bytes) != 0) {
    if (const auto bitmap = readIconBitmap(image.bytes)) return imageOf(*bitmap);
    // Left to guess, Qt's reader loads every image plugin there is, and their
    // libraries, to ask each in turn; told the format alone, only its plugin.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    reader.setAutoDetectImageFormat(false);
    if (QImage read = reader.read(); !read.isNull()) return read;
  }
  return QImage::fromData(bytes);
}

QIcon iconFrom(const rt::ImageResource& image) {
  const QImage drawn = imageFrom(image);
  if (drawn.isNull()) return {};
  return QIcon(QPixmap::fromImage(drawn));
}

std::optional<QCursor> cursorFrom(const rt::ImageResource& image) {
  const QImage drawn = imageFrom(image);
  if (drawn.isNull()) return std::nullopt;
  // A .cur directory entry keeps the hot spot where an .ico keeps planes and bit
  // count: bytes 10-13 of the file, after the 6-byte header and 4 bytes of entry.
  int hotX = 0, hotY = 0;
  const auto& b = image.bytes;
  if (b.size() >= 22 && iconFileKind(b) == cursorKind) {
    hotX = static_cast<int>(littleEndian16(b, 10));
    hotY = static_cast<int>(littleEndian16(b, 12));
  }
  return QCursor(QPixmap::fromImage(drawn), hotX, hotY);
}

}  // namespace qtview
