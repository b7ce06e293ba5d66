#pragma once
// Lines to standard output in one write each, so lines printed from several threads
// never mix, and without stream formatting, which small-stack threads cannot afford.
#include <string>
#include <string_view>

namespace host {

// Prints text as given: whatever it holds from outside (a row, a name, a path)
// has been through rt::printable already, as the journal's fields have.
void printLine(const std::string& text);
// "kove-host: WHAT" on standard error, WHAT with its control characters escaped
// (rt::printable): an error naming a row, a file or a store never drives the
// terminal.
void printError(std::string_view what);
// Prints every journal entry as it is recorded, in its line form.
void traceJournal();

}  // namespace host
