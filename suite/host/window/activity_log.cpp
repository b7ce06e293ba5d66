#include "activity_log.hpp"

#include <string>

#include "rt/text.hpp"

namespace host {
namespace {

// Journal texts are the suite's Windows-1252.
QString shown(const std::string& text) { return QString::fromStdString(rt::toUtf8(text)); }

QString quotedName(const std::string& name) { return QStringLiteral("«%1»").arg(shown(name)); }

// The host opens the menus itself and logs them from the menu's own notification.
constexpr const char* menuProcedure = "Kove:TreeApp";

std::optional<QString> describeStart(const rt::JournalEntry& e) {
  if (e.args.size() < 3 || e.args[0] == menuProcedure) return std::nullopt;
  const QString name = quotedName(e.args[0]);
  // A help option gets the procedure it helps with as its text.
  const bool help = e.args.size() > 3;
  const bool started = e.args[2] != "0";
  if (help) {
    return started ? QStringLiteral("Se abrió la ayuda %1 (hilo %2)").arg(name, shown(e.args[2]))
                   : QStringLiteral("No se pudo abrir la ayuda %1").arg(name);
  }
  return started ? QStringLiteral("Se inició el procedimiento %1 (hilo %2)").arg(name, shown(e.args[2]))
                 : QStringLiteral("No se pudo iniciar el procedimiento %1").arg(name);
}

std::optional<QString> describeRun(const rt::JournalEntry& e) {
  // The program's name, its arguments, then "wait" or "nowait" and the result. The
  // arguments carry the sign-on and are not repeated here.
  if (e.args.size() < 3) return std::nullopt;
  const QString program = quotedName(e.args.front());
  if (e.args.back().starts_with('-')) {
    return QStringLiteral("No se pudo iniciar el programa de administración %1").arg(program);
  }
  return QStringLiteral("Se inició el programa de administración %1").arg(program);
}

}  // namespace

std::optional<QString> describeJournalEntry(const rt::JournalEntry& e) {
  if (e.call == "START") return describeStart(e);
  if (e.call == "RUN") return describeRun(e);
  if (e.call == "Hup:GenAyuda" && e.args.size() >= 4) {
    return QStringLiteral("Se generó la ayuda de %1 en %2").arg(quotedName(e.args[0]), shown(e.args[3]));
  }
  if (e.call == "THREADERROR" && e.args.size() >= 2) {
    return QStringLiteral("El hilo %1 terminó por un error: %2").arg(shown(e.args[0]), shown(e.args[1]));
  }
  return std::nullopt;
}

QString describeClosedWindow(const QString& title) { return QStringLiteral("Se cerró la ventana «%1»").arg(title); }

QString describePosted(int code, int menusReached) {
  if (menusReached == 0) return QStringLiteral("Evento %1: no hay ningún menú abierto").arg(code);
  if (menusReached == 1) return QStringLiteral("Evento %1 enviado a 1 menú").arg(code);
  return QStringLiteral("Evento %1 enviado a %2 menús").arg(code).arg(menusReached);
}

}  // namespace host
