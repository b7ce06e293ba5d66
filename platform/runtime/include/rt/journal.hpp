#pragma once
// The process-wide journal: one entry per call that crosses from the module into
// the suite. A caller that records a secret puts maskedSecret in its field; the
// journal never searches arguments for secrets, which would also hide every
// other text that happens to hold the secret's characters.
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
  std::vector<std::string> args;  // secret fields already masked by the caller
  // The line form: seq, thread, call and args separated by tabs. Inside a field a
  // tab is written \t, a line break \n, a carriage return \r, a backslash \\ and
  // any other control character \xHH, so every field reads back unambiguously.
  std::string line() const;
};

// What a secret field shows in the journal.
inline constexpr std::string_view maskedSecret = "***";

class KOVE_API Journal {
 public:
  // Entries kept in memory: the most recent ones, for tests and the trace. Older
  // entries are dropped; the listener has seen every one of them.
  static constexpr std::size_t kept = 10000;

  void record(std::string call, std::vector<std::string> args);
  // The kept entries, oldest first.
  std::vector<JournalEntry> entries() const;
  // Entries of one call, in order.
  std::vector<JournalEntry> entries(std::string_view call) const;
  void clear();
  // Waits until pred holds over the entries, up to timeout; true when it did.
  bool waitFor(const std::function<bool(const std::vector<JournalEntry>&)>& pred,
               std::chrono::milliseconds timeout) const;
  // Secrets for free texts that have no fields, such as error messages: mask()
  // writes every occurrence of one as ***. Entries are not searched.
  void addSecret(std::string secret);
  void removeSecret(const std::string& secret);
  // Called with each new entry, on the recording thread (the host prints with it).
  void setListener(std::function<void(const JournalEntry&)> listener);
  std::string mask(std::string_view text) const;
};

KOVE_API Journal& journal();

}  // namespace rt
