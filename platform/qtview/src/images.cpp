#include "images.hpp"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qtview {
namespace {

using Bytes = std::span<const unsigned char>;

constexpr std::size_t directorySize = 6, entrySize = 16;

std::uint32_t u16(Bytes b, std::size_t at) { return b[at] | (std::uint32_t{b[at + 1]} << 8); }

enum class IconFileKind { None, Icon, Cursor };

// An icon or cursor file opens with a zero word and then its kind.
IconFileKind iconFileKind(Bytes file) {
  if (file.size() < directorySize || u16(file, 0) != 0) return IconFileKind::None;
  switch (u16(file, 2)) {
    case 1: return IconFileKind::Icon;
    case 2: return IconFileKind::Cursor;
    default: return IconFileKind::None;
  }
}

// Where a cursor file's first entry puts the hot spot (Qt's reader does not say);
// the corner for anything else.
QPoint cursorHotSpot(Bytes file) {
  // A cursor's entry keeps the hot spot where an icon's keeps planes and bit count.
  if (file.size() < directorySize + entrySize || iconFileKind(file) != IconFileKind::Cursor) return {};
  return {static_cast<int>(u16(file, directorySize + 4)), static_cast<int>(u16(file, directorySize + 6))};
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
  const QPoint hot = cursorHotSpot(image.bytes);
  return QCursor(drawn, hot.x(), hot.y());
}

}  // namespace qtview
