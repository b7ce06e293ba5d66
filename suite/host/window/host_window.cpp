#include "host_window.hpp"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "activity_log.hpp"
#include "output.hpp"
#include "qtview/qt_backend.hpp"
#include "rt/events.hpp"
#include "rt/thread.hpp"
#include "rt/window.hpp"
#include "suite/contract.hpp"

namespace host {

// Log lines made on any thread wait here for the GUI thread. Once the frame ends
// nothing more is taken in, so no call reaches it afterwards.
struct HostWindow::Inbox {
  std::mutex mutex;
  std::vector<QString> lines;  // guarded by mutex
  HostWindow* frame = nullptr;  // guarded by mutex; nullptr once the frame ends

  void put(QString line) {
    std::lock_guard lock(mutex);
    if (!frame) return;
    const bool ring = lines.empty();
    lines.push_back(std::move(line));
    if (ring) QMetaObject::invokeMethod(frame, "takeJournalLines", Qt::QueuedConnection);
  }
  std::vector<QString> take() {
    std::lock_guard lock(mutex);
    return std::exchange(lines, {});
  }
};

QString describeNotification(unsigned long code, long fromThread, long parameter) {
  if (code == 1) return QStringLiteral("Menú abierto (hilo %1)").arg(fromThread);
  if (code == 2) {
    // The parameter is the thread of the procedure the menu started last, 0 for none.
    if (parameter == 0) return QStringLiteral("Menú oculto (hilo %1); no ha iniciado ningún procedimiento").arg(fromThread);
    return QStringLiteral("Menú oculto (hilo %1); último procedimiento en el hilo %2").arg(fromThread).arg(parameter);
  }
  return QStringLiteral("Notificación %1 del hilo %2, parámetro %3").arg(code).arg(fromThread).arg(parameter);
}

HostWindow::HostWindow(const MenuLauncher& launcher) : launcher_(launcher), inbox_(std::make_shared<Inbox>()) {
  inbox_->frame = this;
  setWindowTitle(QStringLiteral("Kove"));
  setObjectName(QStringLiteral("HostWindow"));
  setAccessibleDescription(QStringLiteral("Marco del programa: abre los menús y muestra lo que hacen"));
  log_ = new QPlainTextEdit(this);
  log_->setReadOnly(true);
  log_->setTabChangesFocus(true);
  // Read with the keyboard as well: its cursor is the mark of its focus.
  log_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  log_->setAccessibleName(QStringLiteral("Notificaciones"));
  log_->setAccessibleDescription(QStringLiteral("Lo que los menús abrieron, iniciaron y cerraron"));
  setCentralWidget(log_);
  addActions();
  // Never larger than the screen shows, frame included.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const QSize room = screen ? screen->availableGeometry().size() - QSize(title, 2 * title) : QSize(640, 320);
  resize(QSize(640, 320).boundedTo(room));
  askedCheck_.setInterval(50);
  connect(&askedCheck_, &QTimer::timeout, this, &HostWindow::checkAsked);
}

HostWindow::~HostWindow() {
  {
    std::lock_guard lock(inbox_->mutex);
    inbox_->frame = nullptr;
  }
  if (backend_) backend_->setClosedListener({});
}

void HostWindow::addActions() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&Archivo"));
  QMenu* menus = menuBar()->addMenu(QStringLiteral("&Menús"));
  QToolBar* bar = addToolBar(QStringLiteral("Acciones"));
  bar->setObjectName(QStringLiteral("Acciones"));
  auto add = [this, bar](QMenu* menu, const QString& text, const QKeySequence& key, const QString& description) {
    auto* action = new QAction(text, this);
    action->setShortcut(key);
    // From every window of the host, menus included: no detour through the frame.
    action->setShortcutContext(Qt::ApplicationShortcut);
    action->setStatusTip(description);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(action->iconText(), key.toString(QKeySequence::NativeText)));
    menu->addAction(action);
    bar->addAction(action);
    // Toolbar buttons are stops of the Tab key too.
    if (QWidget* button = bar->widgetForAction(action)) {
      button->setFocusPolicy(Qt::StrongFocus);
      button->setAccessibleDescription(description);
    }
    return action;
  };
  QAction* open = add(menus, QStringLiteral("&Abrir menú"), QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("Abre un menú nuevo"));
  connect(open, &QAction::triggered, this, [this] {
    if (launcher_.open() == 0) log(QStringLiteral("No se pudo abrir el menú"));
  });
  QAction* show = add(menus, QStringLiteral("&Mostrar menús (99999)"), QKeySequence(Qt::CTRL | Qt::Key_M),
                      QStringLiteral("Muestra de nuevo los menús ocultos"));
  connect(show, &QAction::triggered, this, [this] { log(describePosted(contract::eventShowAgain, postToMenus(contract::eventShowAgain))); });
  QAction* user = add(menus, QStringLiteral("Evento &1024"), QKeySequence(Qt::CTRL | Qt::Key_E),
                      QStringLiteral("Envía el evento 1024 a los menús"));
  connect(user, &QAction::triggered, this,
          [this] { log(describePosted(contract::eventSessionChanged, postToMenus(contract::eventSessionChanged))); });
  QAction* quit = add(file, QStringLiteral("&Salir"), QKeySequence(Qt::CTRL | Qt::Key_Q), QStringLiteral("Cierra los menús y termina"));
  connect(quit, &QAction::triggered, this, &QWidget::close);
}

void HostWindow::followJournal(bool trace) {
  rt::journal().setListener([inbox = inbox_, trace](const rt::JournalEntry& entry) {
    if (trace) printLine(entry.line());
    if (auto line = describeJournalEntry(entry)) inbox->put(std::move(*line));
  });
}

void HostWindow::followWindows(qtview::QtBackend& backend) {
  backend_ = &backend;
  backend.setClosedListener([this](const QString& title) { log(describeClosedWindow(title)); });
}

void HostWindow::ring() { QMetaObject::invokeMethod(this, "takeNotifications", Qt::QueuedConnection); }

void HostWindow::takeNotifications() {
  using namespace std::chrono_literals;
  while (auto n = rt::takeNotification(0ms)) log(describeNotification(n->code, n->fromThread, n->parameter));
}

void HostWindow::takeJournalLines() {
  for (const QString& line : inbox_->take()) log(line);
}

void HostWindow::log(const QString& line) { log_->appendPlainText(line); }

void HostWindow::showEvent(QShowEvent* event) {
  // The log has the focus from the start, marked as after a Tab: the window
  // system's activation that gives it is no choice of the mouse.
  setAttribute(Qt::WA_KeyboardFocusChange);
  QMainWindow::showEvent(event);
}

void HostWindow::closeEvent(QCloseEvent* event) {
  if (asked_.empty()) asked_ = rt::unsavedWindows();
  if (!asked_.empty()) {
    // Their owners ask their users; the frame leaves once every one has closed.
    event->ignore();
    if (!askedCheck_.isActive()) {
      rt::Event close;
      close.code = rt::event::CloseWindow;
      for (int id : asked_) rt::postEvent(id, close);
      askedCheck_.start();
    }
    return;
  }
  QMainWindow::closeEvent(event);
  emit left();
}

void HostWindow::checkAsked() {
  using namespace std::chrono_literals;
  bool stayed = false;
  std::erase_if(asked_, [&](int id) {
    // Idle (a closed window counts as idle too) and still open, with the close
    // posted and taken: its owner turned it down.
    const bool idle = rt::waitWindowIdle(id, 0ms);
    const std::vector<int> open = rt::openWindows();
    if (std::find(open.begin(), open.end(), id) == open.end()) return true;
    stayed = stayed || idle;
    return false;
  });
  if (!stayed && !asked_.empty()) return;
  askedCheck_.stop();
  if (stayed) {
    asked_.clear();
    log(QStringLiteral("No se salió: una ventana sigue con cambios sin guardar"));
    return;
  }
  close();
}

}  // namespace host
