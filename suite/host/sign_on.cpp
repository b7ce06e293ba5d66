#include "sign_on.hpp"

#include <termios.h>
#include <unistd.h>

#include <QInputDialog>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "rt/text.hpp"

namespace host {

std::optional<std::string> passwordFromEnvironment() {
  const char* value = std::getenv("KOVE_PASSWORD");
  if (!value) return std::nullopt;
  return rt::fromUtf8(value);
}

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

std::optional<std::string> askPasswordTerminal(const std::string& user) {
  if (!isatty(STDIN_FILENO)) return std::nullopt;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return std::nullopt;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  std::cerr << "Contraseña de " << rt::toUtf8(user) << ": " << std::flush;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string password;
  std::getline(std::cin, password);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  std::cerr << '\n';
  return rt::fromUtf8(password);
}

}  // namespace host
