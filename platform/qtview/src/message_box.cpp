#include "message_box.hpp"

#include <QAbstractButton>
#include <array>
#include <utility>

#include "text_edge.hpp"

namespace qtview {
namespace {

struct Button {
  int flag;
  QMessageBox::StandardButton qt;
  const char* text;  // in the suite's language, whatever Qt's translations
};

constexpr std::array<Button, 8> buttons{{
    {rt::button::Ok, QMessageBox::Ok, "&Aceptar"},
    {rt::button::Yes, QMessageBox::Yes, "&Sí"},
    {rt::button::No, QMessageBox::No, "&No"},
    {rt::button::Abort, QMessageBox::Abort, "A&nular"},
    {rt::button::Retry, QMessageBox::Retry, "&Reintentar"},
    {rt::button::Ignore, QMessageBox::Ignore, "&Omitir"},
    {rt::button::Cancel, QMessageBox::Cancel, "&Cancelar"},
    {rt::button::Help, QMessageBox::Help, "A&yuda"},
}};

QMessageBox::Icon iconOf(int icon) {
  switch (icon) {
    case rt::icon::Information: return QMessageBox::Information;
    case rt::icon::Exclamation: return QMessageBox::Warning;
    case rt::icon::Question: return QMessageBox::Question;
    case rt::icon::Hand: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

// "|" breaks a line, as do the carriage return and line feed pairs some texts carry.
QString textOf(std::string_view text) {
  QString shown = toQt(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('|'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const rt::MessageRequest& request, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setWindowTitle(toQt(request.caption));
  // Plain text: a typed search text is shown as typed, never read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(textOf(request.text));
  box->setIcon(iconOf(request.icon));
  // What the store or the system said, behind "Mostrar detalles...": the sentence
  // above tells the user what happened, the detail tells the administrator why.
  if (!request.detail.empty()) box->setDetailedText(QString::fromUtf8(request.detail));
  QMessageBox::StandardButtons standard;
  for (const Button& b : buttons) {
    if (request.buttons & b.flag) standard |= b.qt;
  }
  if (!standard) standard = QMessageBox::Ok;
  box->setStandardButtons(standard);
  for (const Button& b : buttons) {
    if (QAbstractButton* shown = box->button(b.qt)) shown->setText(QString::fromUtf8(b.text));
    if (request.defaultButton == b.flag && (standard & b.qt)) box->setDefaultButton(b.qt);
  }
  // A screen reader hears the question with the box and with each answer to it.
  box->setAccessibleName(box->windowTitle());
  box->setAccessibleDescription(box->detailedText().isEmpty() ? box->text()
                                                              : box->text() + u'\n' + box->detailedText());
  for (QAbstractButton* button : box->buttons()) {
    QString answer = button->text();
    answer.remove(QLatin1Char('&'));
    button->setAccessibleDescription(QStringLiteral("Responde «%1» a: %2").arg(answer, box->text()));
  }
  box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  return box;
}

int answerOf(const QMessageBox& box) {
  QAbstractButton* clicked = box.clickedButton();
  if (!clicked) return 0;
  const QMessageBox::StandardButton which = box.standardButton(clicked);
  for (const Button& b : buttons) {
    if (b.qt == which) return b.flag;
  }
  return 0;
}

}  // namespace qtview
