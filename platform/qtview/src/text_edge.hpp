#pragma once
// Texts cross between the suite's Windows-1252 and Qt's UTF-16 here and nowhere else.
#include <QString>
#include <string>
#include <string_view>

#include "rt/text.hpp"

namespace qtview {

inline QString toQt(std::string_view cp1252) {
  const std::string utf8 = rt::toUtf8(cp1252);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string fromQt(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return rt::fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace qtview
