#include "output.hpp"

#include <unistd.h>

#include "rt/journal.hpp"
#include "rt/printable.hpp"

namespace host {

namespace {

void writeLine(int fd, std::string line) {
  if (line.empty() || line.back() != '\n') line += '\n';
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

void printLine(const std::string& text) { writeLine(STDOUT_FILENO, text); }

void printError(std::string_view what) { writeLine(STDERR_FILENO, "kove-host: " + rt::printable(what)); }

void traceJournal() {
  rt::journal().setListener([](const rt::JournalEntry& entry) { printLine(entry.line()); });
}

}  // namespace host
