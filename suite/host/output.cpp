#include "output.hpp"

#include <unistd.h>

#include "rt/journal.hpp"

namespace host {

void printLine(const std::string& text) {
  std::string line = text;
  if (line.empty() || line.back() != '\n') line += '\n';
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void traceJournal() {
  rt::journal().setListener([](const rt::JournalEntry& entry) { printLine(entry.line()); });
}

}  // namespace host
