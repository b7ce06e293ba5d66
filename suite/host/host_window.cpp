#include "host_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QToolBar>
#include <chrono>

#include "rt/events.hpp"
#include "rt/thread.hpp"

namespace host {

QString describeNotification(unsigned long code, long fromThread, long parameter) {
  if (code == 1) return QStringLiteral("Menú abierto (hilo %1)").arg(fromThread);
  if (code == 2) {
    return QStringLiteral("Menú oculto (hilo %1); último procedimiento en el hilo %2").arg(fromThread).arg(parameter);
  }
  return QStringLiteral("Notificación %1 del hilo %2, parámetro %3").arg(code).arg(fromThread).arg(parameter);
}

HostWindow::HostWindow(const MenuLauncher& launcher) : launcher_(launcher) {
  setWindowTitle(QStringLiteral("Kove"));
  setObjectName(QStringLiteral("HostWindow"));
  log_ = new QPlainTextEdit(this);
  log_->setReadOnly(true);
  log_->setAccessibleName(QStringLiteral("Notificaciones"));
  setCentralWidget(log_);

  QToolBar* bar = addToolBar(QStringLiteral("Acciones"));
  QAction* open = bar->addAction(QStringLiteral("&Abrir menú"));
  open->setShortcut(QKeySequence::Open);
  connect(open, &QAction::triggered, this, [this] {
    if (launcher_.open() == 0) log(QStringLiteral("No se pudo abrir el menú"));
  });
  QAction* show = bar->addAction(QStringLiteral("&Mostrar menús (99999)"));
  connect(show, &QAction::triggered, this, [this] {
    log(QStringLiteral("99999 enviado a %1 menús").arg(postToMenus(99999)));
  });
  QAction* user = bar->addAction(QStringLiteral("Evento &1024"));
  connect(user, &QAction::triggered, this, [this] {
    log(QStringLiteral("1024 enviado a %1 menús").arg(postToMenus(rt::event::User)));
  });
  QAction* quit = bar->addAction(QStringLiteral("&Salir"));
  // Not QKeySequence::Quit: some platforms bind it to nothing.
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(quit, &QAction::triggered, this, &QWidget::close);
  resize(640, 320);
}

HostWindow::~HostWindow() = default;

void HostWindow::ring() { QMetaObject::invokeMethod(this, "takeNotifications", Qt::QueuedConnection); }

void HostWindow::takeNotifications() {
  using namespace std::chrono_literals;
  while (auto n = rt::takeNotification(0ms)) log(describeNotification(n->code, n->fromThread, n->parameter));
}

void HostWindow::log(const QString& line) { log_->appendPlainText(line); }

void HostWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  emit left();
}

}  // namespace host
