// Icon and cursor files: the bitmaps read by the view itself come out as Qt's own
// icon reader draws them, and what the view does not read is still Qt's to read.
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QTest>
#include <cstdint>
#include <vector>

#include "icon_bitmap.hpp"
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

QImage readByQt(const Bytes& file) {
  QBuffer buffer;
  buffer.setData(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

// Compared as drawn: a clear pixel is clear whatever colour it keeps.
QImage asDrawn(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

Bytes menuImage(const char* name) {
  QFile file(QStringLiteral(KOVE_MENU_IMAGES_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = file.readAll();
  return Bytes(all.begin(), all.end());
}

void setLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b.at(at + static_cast<std::size_t>(k)) = static_cast<unsigned char>(v >> (8 * k));
}

// Where the bitmap's own header starts in the files iconFile makes.
constexpr std::size_t infoAt = 22;

}  // namespace

Q_DECLARE_METATYPE(Bytes)

class ImagesTest : public QObject {
  Q_OBJECT

 private slots:
  void bitmapsAreDrawnAsQtsIconReaderDrawsThem_data() {
    QTest::addColumn<Bytes>("file");
    QTest::newRow("32 bits with alpha") << iconFile({});
    QTest::newRow("32 bits, alpha all clear") << iconFile({.alpha = false});
    QTest::newRow("24 bits, odd width") << iconFile({.width = 13, .height = 9, .bits = 24});
    QTest::newRow("8 bits") << iconFile({.bits = 8});
    QTest::newRow("8 bits, 5 colours used") << iconFile({.width = 20, .height = 20, .bits = 8, .coloursUsed = 5});
    QTest::newRow("4 bits, odd width") << iconFile({.width = 11, .height = 7, .bits = 4});
    QTest::newRow("1 bit, mask rows of two words") << iconFile({.width = 33, .height = 3, .bits = 1});
    QTest::newRow("1 bit cursor") << iconFile({.width = 32, .height = 32, .bits = 1, .kind = 2});
    QTest::newRow("one pixel") << iconFile({.width = 1, .height = 1, .bits = 24});
    for (const char* name : {"mano.cur", "expandir.ico", "contraer.ico", "subir1.ico"})
      QTest::newRow(name) << menuImage(name);
  }
  void bitmapsAreDrawnAsQtsIconReaderDrawsThem() {
    QFETCH(Bytes, file);
    QVERIFY(!file.empty());
    QVERIFY2(qtview::readIconBitmap(file).has_value(), "left to Qt's reader");
    const QImage qt = readByQt(file);
    QVERIFY(!qt.isNull());
    const QImage ours = qtview::imageFrom({"test.ico", file});
    QCOMPARE(ours.size(), qt.size());
    QCOMPARE(asDrawn(ours), asDrawn(qt));
  }

  void whatIsNotReadHereIsLeftToQt_data() {
    QTest::addColumn<Bytes>("file");
    QTest::addColumn<bool>("qtReadsIt");
    const Bytes good = iconFile({.bits = 24});
    auto changed = [&good](std::size_t at, std::uint32_t v) {
      Bytes b = good;
      setLe32(b, at, v);
      return b;
    };
    // A PNG image in an icon: the icon's directory, then the PNG file whole.
    QImage png(5, 4, QImage::Format_ARGB32);
    png.fill(qRgba(10, 200, 30, 128));
    QBuffer pngBytes;
    pngBytes.open(QIODevice::WriteOnly);
    png.save(&pngBytes, "PNG");
    Bytes withPng(good.begin(), good.begin() + infoAt);
    setLe32(withPng, 14, static_cast<std::uint32_t>(pngBytes.data().size()));
    withPng.insert(withPng.end(), pngBytes.data().begin(), pngBytes.data().end());
    QTest::newRow("a PNG image") << withPng << true;
    QTest::newRow("16 bits") << iconFile({.bits = 16}) << false;
    QTest::newRow("compressed") << changed(infoAt + 16, 3) << false;
    QTest::newRow("image past the end") << changed(18, static_cast<std::uint32_t>(good.size())) << false;
    QTest::newRow("image longer than the file") << changed(14, static_cast<std::uint32_t>(good.size())) << false;
    QTest::newRow("mask cut short") << [&good] {
      Bytes b(good.begin(), good.end() - 1);
      setLe32(b, 14, static_cast<std::uint32_t>(b.size() - infoAt));
      return b;
    }() << false;
    QTest::newRow("header shorter than its fields") << changed(infoAt, 12) << false;
    QTest::newRow("no width") << changed(infoAt + 4, 0) << false;
    QTest::newRow("negative width") << changed(infoAt + 4, 0xFFFFFFF0u) << false;
    QTest::newRow("wider than an entry can say") << changed(infoAt + 4, 257) << false;
    QTest::newRow("odd doubled height") << changed(infoAt + 8, 31) << false;
    QTest::newRow("more colours than the depth holds") << [] {
      Bytes b = iconFile({.bits = 4});
      setLe32(b, infoAt + 32, 17);
      return b;
    }() << false;
    QTest::newRow("colour past the palette") << [] {
      Bytes b = iconFile({.bits = 4, .coloursUsed = 2});
      b.at(infoAt + 40 + 2 * 4) = 0x5F;
      return b;
    }() << false;
    QTest::newRow("no images") << changed(4, 0) << false;
    QTest::newRow("directory alone") << Bytes(good.begin(), good.begin() + 6) << false;
  }
  void whatIsNotReadHereIsLeftToQt() {
    QFETCH(Bytes, file);
    QFETCH(bool, qtReadsIt);
    QVERIFY(!qtview::readIconBitmap(file).has_value());
    const QImage qt = readByQt(file);
    if (qtReadsIt) QVERIFY(!qt.isNull());
    const QImage ours = qtview::imageFrom({"test.ico", file});
    QCOMPARE(ours.isNull(), qt.isNull());
    if (!qt.isNull()) QCOMPARE(asDrawn(ours), asDrawn(qt));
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
