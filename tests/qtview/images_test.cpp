// Icons and cursors drawn from the bytes a window definition carries: icon and
// cursor files through Qt's icon reader, a cursor with the hot spot its file names,
// any other image by its own format, and bytes that are no image as nothing.
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QTest>
#include <cstdint>
#include <vector>

#include "images.hpp"

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A one-image icon (kind 1) or cursor (kind 2) file with a bitmap of the given
// depth: the colours of its pixels drawn from a seed, every seventh pixel masked.
struct IconSpec {
  int width = 16, height = 16;
  unsigned bits = 32;
  unsigned kind = 1;
  unsigned coloursUsed = 0;  // 0: all that the depth holds
  bool alpha = true;         // 32 bits: an alpha channel of its own, else all zero
};

Bytes iconFile(const IconSpec& s) {
  std::uint32_t seed = 0x9E3779B9u ^ (s.bits * 31 + static_cast<unsigned>(s.width) * 7);
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const unsigned colours = s.bits > 8 ? 0 : s.coloursUsed ? s.coloursUsed : 1u << s.bits;
  auto stride = [](int width, unsigned bits) { return static_cast<std::size_t>((width * static_cast<int>(bits) + 31) / 32 * 4); };
  Bytes info;
  put32(info, 40);
  put32(info, static_cast<std::uint32_t>(s.width));
  put32(info, static_cast<std::uint32_t>(2 * s.height));
  put16(info, 1);
  put16(info, s.bits);
  for (std::uint32_t v : {0u, 0u, 0u, 0u, s.coloursUsed, 0u}) put32(info, v);
  for (unsigned i = 0; i < colours; ++i) put32(info, next() & 0xFFFFFF);
  for (int row = 0; row < s.height; ++row) {
    Bytes line(stride(s.width, s.bits), 0);
    for (int x = 0; x < s.width; ++x) {
      if (s.bits > 8) {
        const std::uint32_t v = next();
        for (unsigned k = 0; k < s.bits / 8; ++k) line[static_cast<std::size_t>(x) * (s.bits / 8) + k] = static_cast<unsigned char>(v >> (8 * k));
        if (s.bits == 32) line[static_cast<std::size_t>(x) * 4 + 3] = s.alpha ? static_cast<unsigned char>(next()) : 0;
      } else {
        const unsigned index = next() % colours;
        const std::size_t bit = static_cast<std::size_t>(x) * s.bits;
        line[bit / 8] |= static_cast<unsigned char>(index << (8 - s.bits - bit % 8));
      }
    }
    info.insert(info.end(), line.begin(), line.end());
  }
  for (int row = 0; row < s.height; ++row) {
    Bytes line(stride(s.width, 1), 0);
    for (int x = 0; x < s.width; ++x) {
      if ((row * s.width + x) % 7 == 0) line[static_cast<std::size_t>(x) / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
    info.insert(info.end(), line.begin(), line.end());
  }
  Bytes file;
  put16(file, 0);
  put16(file, s.kind);
  put16(file, 1);
  file.push_back(static_cast<unsigned char>(s.width));
  file.push_back(static_cast<unsigned char>(s.height));
  file.push_back(static_cast<unsigned char>(colours));
  file.push_back(0);
  put16(file, s.kind == 2 ? 3 : 1);      // planes, or the hot spot's x
  put16(file, s.kind == 2 ? 5 : s.bits);  // depth, or the hot spot's y
  put32(file, static_cast<std::uint32_t>(info.size()));
  put32(file, 22);
  file.insert(file.end(), info.begin(), info.end());
  return file;
}

QImage asDrawn(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

Bytes menuImage(const char* name) {
  QFile file(QStringLiteral(KOVE_MENU_IMAGES_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  return Bytes(all.begin(), all.end());
}

Bytes pngFile() {
  QImage png(5, 4, QImage::Format_ARGB32);
  png.fill(qRgba(10, 200, 30, 128));
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  png.save(&bytes, "PNG");
  return Bytes(bytes.data().begin(), bytes.data().end());
}

}  // namespace

Q_DECLARE_METATYPE(Bytes)

class ImagesTest : public QObject {
  Q_OBJECT

 private slots:
  void imagesAreDrawnAtTheirSize_data() {
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("32 bits with alpha") << iconFile({}) << QSize(16, 16);
    QTest::newRow("4 bits, odd width") << iconFile({.width = 11, .height = 7, .bits = 4}) << QSize(11, 7);
    QTest::newRow("1 bit cursor") << iconFile({.width = 32, .height = 32, .bits = 1, .kind = 2}) << QSize(32, 32);
    QTest::newRow("a PNG file") << pngFile() << QSize(5, 4);
    QTest::newRow("expandir.ico") << menuImage("expandir.ico") << QSize(20, 20);
    QTest::newRow("subir1.ico") << menuImage("subir1.ico") << QSize(20, 17);
    QTest::newRow("mano.cur") << menuImage("mano.cur") << QSize(32, 32);
  }
  void imagesAreDrawnAtTheirSize() {
    QFETCH(Bytes, file);
    QFETCH(QSize, size);
    QVERIFY(!file.empty());
    QCOMPARE(qtview::imageFrom({"test.ico", file}).size(), size);
    QVERIFY(!qtview::iconFrom({"test.ico", file}).isNull());
  }

  // Only a cursor file names a hot spot; any other image takes the corner.
  void aCursorTakesTheHotSpotItsFileNames_data() {
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::newRow("cursor") << iconFile({.width = 32, .height = 32, .bits = 1, .kind = 2}) << QPoint(3, 5);
    QTest::newRow("mano.cur") << menuImage("mano.cur") << QPoint(6, 0);
    QTest::newRow("icon") << iconFile({.bits = 24}) << QPoint(0, 0);
    QTest::newRow("a PNG file") << pngFile() << QPoint(0, 0);
  }
  void aCursorTakesTheHotSpotItsFileNames() {
    QFETCH(Bytes, file);
    QFETCH(QPoint, hotSpot);
    const auto cursor = qtview::cursorFrom({"test.cur", file});
    QVERIFY(cursor.has_value());
    QCOMPARE(cursor->hotSpot(), hotSpot);
  }

  void bytesThatAreNoImageGiveNothing_data() {
    QTest::addColumn<Bytes>("file");
    const Bytes icon = iconFile({.bits = 24});
    QTest::newRow("no bytes") << Bytes{};
    QTest::newRow("directory alone") << Bytes(icon.begin(), icon.begin() + 6);
    QTest::newRow("cursor directory cut short") << [] {
      const Bytes cursor = iconFile({.kind = 2});
      return Bytes(cursor.begin(), cursor.begin() + 12);
    }();
    QTest::newRow("text") << Bytes{'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'};
  }
  void bytesThatAreNoImageGiveNothing() {
    QFETCH(Bytes, file);
    QVERIFY(qtview::imageFrom({"test.ico", file}).isNull());
    QVERIFY(qtview::iconFrom({"test.ico", file}).isNull());
    QVERIFY(!qtview::cursorFrom({"test.cur", file}).has_value());
  }

  // Every menu carries the same images: drawn for the first window, shared by the
  // next, and never taken for another image that bears the same name.
  void anImageIsDrawnOnceForEveryWindowAndNeverTakenForAnother() {
    const Bytes expand = menuImage("expandir.ico"), collapse = menuImage("contraer.ico");
    const QIcon first = qtview::iconFrom({"expandir.ico", expand});
    const QIcon second = qtview::iconFrom({"expandir.ico", expand});
    QVERIFY(!first.availableSizes().isEmpty());
    const QSize size = first.availableSizes().first();
    QCOMPARE(second.pixmap(size).cacheKey(), first.pixmap(size).cacheKey());
    const QIcon other = qtview::iconFrom({"expandir.ico", collapse});
    QVERIFY(other.pixmap(size).cacheKey() != first.pixmap(size).cacheKey());
    QCOMPARE(asDrawn(other.pixmap(size).toImage()), asDrawn(qtview::imageFrom({"contraer.ico", collapse})));
  }
};

int runImagesTests(int argc, char** argv) {
  ImagesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "images_test.moc"
