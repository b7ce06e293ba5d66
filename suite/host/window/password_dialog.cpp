#include "password_dialog.hpp"

#include <QInputDialog>
#include <QLineEdit>

#include "rt/text.hpp"

namespace host {

std::optional<std::string> askPasswordDialog(const std::string& user) {
  bool ok = false;
  const std::string shownUser = rt::toUtf8(user);
  const QString password = QInputDialog::getText(
      nullptr, QStringLiteral("Sistema de Hojas de Vida"),
      QStringLiteral("Contraseña de %1:").arg(QString::fromStdString(shownUser)), QLineEdit::Password, {}, &ok);
  if (!ok) return std::nullopt;
  const QByteArray utf8 = password.toUtf8();
  return rt::fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace host
