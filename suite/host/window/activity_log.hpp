#pragma once
// The frame's log lines, in Spanish: what the menus started, what ended and what
// could not be started, taken from the journal and the views.
#include <QString>
#include <optional>

#include "rt/journal.hpp"

namespace host {

// The line for a journal entry the user follows (an option started or not, the
// help generated, a thread ended by an error); nullopt for the others.
std::optional<QString> describeJournalEntry(const rt::JournalEntry& entry);

// The line for a window that closed.
QString describeClosedWindow(const QString& title);

// The line for an event posted to the open menus.
QString describePosted(int code, int menusReached);

}  // namespace host
