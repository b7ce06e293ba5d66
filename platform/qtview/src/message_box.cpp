#include "message_box.hpp"

#include <QAbstractButton>
#include <array>
#include <utility>

#include "text_edge.hpp"

namespace qtview {
namespace {

constexpr std::array<std::pair<int, QMessageBox::StandardButton>, 8> buttons{{
    {rt::button::Ok, QMessageBox::Ok},
    {rt::button::Yes, QMessageBox::Yes},
    {rt::button::No, QMessageBox::No},
    {rt::button::Abort, QMessageBox::Abort},
    {rt::button::Retry, QMessageBox::Retry},
    {rt::button::Ignore, QMessageBox::Ignore},
    {rt::button::Cancel, QMessageBox::Cancel},
    {rt::button::Help, QMessageBox::Help},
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
  QMessageBox::StandardButtons standard;
  for (const auto& [flag, qt] : buttons) {
    if (request.buttons & flag) standard |= qt;
  }
  if (!standard) standard = QMessageBox::Ok;
  box->setStandardButtons(standard);
  for (const auto& [flag, qt] : buttons) {
    if (request.defaultButton == flag && (standard & qt)) box->setDefaultButton(qt);
  }
  // A screen reader hears the question with the box and with each answer to it.
  box->setAccessibleName(box->windowTitle());
  box->setAccessibleDescription(box->text());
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
  for (const auto& [flag, qt] : buttons) {
    if (qt == which) return flag;
  }
  return 0;
}

}  // namespace qtview
