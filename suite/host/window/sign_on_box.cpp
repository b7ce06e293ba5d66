#include "sign_on_box.hpp"

#include <QMessageBox>

#include "rt/text.hpp"

namespace host {

void showSignOnRefused(const std::string& text) {
  QMessageBox::critical(nullptr, QStringLiteral("Sistema de Hojas de Vida"),
                        QString::fromStdString(rt::toUtf8(text)));
}

}  // namespace host
