#include "images.hpp"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "icon_bitmap.hpp"

namespace qtview {
namespace {

QImage imageOf(const IconBitmap& bitmap) {
  return QImage(reinterpret_cast<const uchar*>(bitmap.argb.data()), bitmap.width, bitmap.height,
                bitmap.width * 4, QImage::Format_ARGB32)
      .copy();
}

}  // namespace

QImage imageFrom(const rt::ImageResource& image) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(image.bytes.data()),
                                                   static_cast<qsizetype>(image.bytes.size()));
  if (iconFileKind(image.bytes) != IconFileKind::None) {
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
  const HotSpot hot = cursorHotSpot(image.bytes);
  return QCursor(QPixmap::fromImage(drawn), hot.x, hot.y);
}

}  // namespace qtview
