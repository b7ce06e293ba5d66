#pragma once
// What every test of the view shares: the application, the Qt backend in force,
// the real module loaded and initialised, and a session of a test user.
#include <QModelIndex>
#include <QString>
#include <memory>
#include <string>

#include "menu_launcher.hpp"
#include "qtview/qt_backend.hpp"

class QTreeView;
class QWidget;

namespace fixture {

qtview::QtBackend& backend();
const host::MenuLauncher& launcher();
// A folder of the test's own for files it writes.
std::string scratch(const std::string& name);

// Opens a menu and waits until its view has drawn everything; its window id.
int openMenu();
// Runs the Qt loop until the window is idle and every report is drawn.
bool settle(int windowId);
// Runs the Qt loop until the window's view exists and every report is drawn (for
// windows whose owner is not waiting for events).
bool drawn(int windowId);
// Closes every open window and waits for every thread the runtime started.
bool closeAll();
QWidget* viewOf(int windowId);
QTreeView* treeOf(int windowId);
// Call first in every cleanup(): after a failed case the program ends at once, as
// a menu may be left waiting on a box that nobody answers.
void endOnFailure();
// The first row of a tree that shows text, inside closed branches too.
QModelIndex rowNamed(QTreeView* tree, const QString& text);
// The field of a control of the menu window by its name.
int field(const char* use);
// How many journal entries of one call carry value as their argument number arg
// (any when value is empty).
int journalCount(const std::string& call, const std::string& value = {}, std::size_t arg = 0);

}  // namespace fixture

#define SETTLE(id) QVERIFY2(fixture::settle(id), "the window did not settle")
