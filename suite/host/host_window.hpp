#pragma once
// The host's own frame on thread 1: opens menus, posts 99999 and 1024 to them and
// logs the notifications thread 1 receives.
#include <QMainWindow>

#include "menu_launcher.hpp"

class QPlainTextEdit;

namespace host {

class HostWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit HostWindow(const MenuLauncher& launcher);
  ~HostWindow() override;

  // Any thread: a notification for thread 1 waits to be shown.
  void ring();
  Q_INVOKABLE void takeNotifications();
  void log(const QString& line);

 signals:
  // The frame was closed ("Salir", Ctrl+Q or its close button): the session ends,
  // its menus and procedures with it.
  void left();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  const MenuLauncher& launcher_;
  QPlainTextEdit* log_;
};

// The log line of one notification to thread 1.
QString describeNotification(unsigned long code, long fromThread, long parameter);

}  // namespace host
