#include "password_dialog.hpp"

#include <QInputDialog>
#include <QLineEdit>

#include "rt/text.hpp"

namespace host {

std::optional<std::string> askPasswordDialog(const std::string& user) {
  const QString shownUser = QString::fromStdString(rt::toUtf8(user));
  QInputDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Sistema de Hojas de Vida"));
  dialog.setLabelText(QStringLiteral("Contraseña de %1:").arg(shownUser));
  dialog.setTextEchoMode(QLineEdit::Password);
  dialog.setAccessibleDescription(QStringLiteral("Entrada al sistema: la contraseña de %1").arg(shownUser));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QByteArray utf8 = dialog.textValue().toUtf8();
  return rt::fromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace host
