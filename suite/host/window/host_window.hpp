#pragma once
// The host's own frame on thread 1: opens menus, posts 99999 and 1024 to them and
// logs what thread 1 is told and what the menus start and end. Every action is in
// the menu bar, with its shortcut, and in the toolbar.
#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <vector>

#include "menu_launcher.hpp"
#include "rt/journal.hpp"

class QPlainTextEdit;

namespace qtview {
class QtBackend;
}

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
  // Logs what the journal records from now on (printing every entry when trace);
  // until the frame ends.
  void followJournal(bool trace);
  // Logs each window of the view that closes; until the frame ends.
  void followWindows(qtview::QtBackend& backend);

 signals:
  // The frame was closed ("Salir", Ctrl+Q or its close button): the session ends,
  // its menus and procedures with it. Windows holding unsaved changes are asked
  // to close first, as the user closing each would; one that stays open (its
  // user chose to stay, or its save failed) keeps the frame and the session.
  void left();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct Inbox;
  void addActions();
  Q_INVOKABLE void takeJournalLines();
  void checkAsked();

  const MenuLauncher& launcher_;
  QPlainTextEdit* log_;
  std::shared_ptr<Inbox> inbox_;
  qtview::QtBackend* backend_ = nullptr;
  std::vector<int> asked_;  // windows asked to close before the frame leaves
  QTimer askedCheck_;       // looks at them until each closed or stayed
};

// The log line of one notification to thread 1.
QString describeNotification(unsigned long code, long fromThread, long parameter);

}  // namespace host
