#pragma once
// Lines to standard output in one write each, so lines printed from several threads
// never mix, and without stream formatting, which small-stack threads cannot afford.
#include <string>

namespace host {

void printLine(const std::string& text);
// Prints every journal entry as it is recorded, in its line form.
void traceJournal();

}  // namespace host
