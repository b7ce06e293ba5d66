#pragma once
// The process-wide journal: one entry per call that crosses from the module into
// the suite. Secrets registered with it are shown as *** wherever they appear.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rt/export.hpp"
#include "rt/types.hpp"

namespace rt {

struct KOVE_API JournalEntry {
  std::uint64_t seq = 0;
  LONG thread = 0;
  std::string call;               // "START", "O_VERIFI", "NIRO.Init" ...
  std::vector<std::string> args;  // already masked
  // The line form: seq, thread, call and args separated by tabs; a tab, line break
  // or backslash inside an argument is written \t, \n, \\.
  std::string line() const;
};

class KOVE_API Journal {
 public:
  void record(std::string call, std::vector<std::string> args);
  std::vector<JournalEntry> entries() const;
  // Entries of one call, in order.
  std::vector<JournalEntry> entries(std::string_view call) const;
  void clear();
  // Waits until pred holds over the entries, up to timeout; true when it did.
  bool waitFor(const std::function<bool(const std::vector<JournalEntry>&)>& pred,
               std::chrono::milliseconds timeout) const;
  // A secret (a password) is never written: every occurrence becomes ***.
  void addSecret(std::string secret);
  void removeSecret(const std::string& secret);
  // Called with each new entry, on the recording thread (the host prints with it).
  void setListener(std::function<void(const JournalEntry&)> listener);
  std::string mask(std::string_view text) const;
};

KOVE_API Journal& journal();

}  // namespace rt
