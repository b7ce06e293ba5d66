#include "images.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

#include "icon_bitmap.hpp"

namespace qtview {
namespace {

QImage imageOf(const IconBitmap& bitmap) {
  return QImage(reinterpret_cast<const uchar*>(bitmap.argb.data()), bitmap.width, bitmap.height,
                bitmap.width * 4, QImage::Format_ARGB32)
      .copy();
}

// The picture of the bytes, drawn once for every window that shows them: every
// menu carries the same images, and a pixmap handed out is shared, not copied.
// Found by the bytes' digest, so two images never share a picture by their name.
QPixmap sharedPixmapFrom(const rt::ImageResource& image) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(image.bytes.data()),
                                                   static_cast<qsizetype>(image.bytes.size()));
  const QString key = QStringLiteral("kove-image:") +
                      QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  const QImage drawn = imageFrom(image);
  if (drawn.isNull()) return {};
  pixmap = QPixmap::fromImage(drawn);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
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
  const QPixmap drawn = sharedPixmapFrom(image);
  if (drawn.isNull()) return {};
  return QIcon(drawn);
}

std::optional<QCursor> cursorFrom(const rt::ImageResource& image) {
  const QPixmap drawn = sharedPixmapFrom(image);
  if (drawn.isNull()) return std::nullopt;
  const HotSpot hot = cursorHotSpot(image.bytes);
  return QCursor(drawn, hot.x, hot.y);
}

}  // namespace qtview
