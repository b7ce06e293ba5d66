#include "rt/journal.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

#include "never_destroyed.hpp"
#include "rt/printable.hpp"
#include "rt/text.hpp"
#include "rt/thread.hpp"

namespace rt {
namespace {

struct JournalState {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::deque<JournalEntry> entries;  // at most Journal::kept
  std::uint64_t nextSeq = 1;
  std::uint64_t generation = 0;  // bumped on every change, for waitFor
  std::multiset<std::string> secrets;
  std::function<void(const JournalEntry&)> listener;
};

JournalState& state() {
  static detail::NeverDestroyed<JournalState> s;
  return s.get();
}

// Secrets are compared as the suite compares texts: without trailing blanks.
std::string secretKey(std::string_view secret) { return std::string(clip(secret)); }

// Every byte covered by an occurrence of any secret is hidden, and each run of
// hidden bytes becomes one ***: overlapping secrets leave no fragment behind.
std::string maskWith(const std::multiset<std::string>& secrets, std::string_view text) {
  std::vector<bool> hidden(text.size(), false);
  bool any = false;
  for (const std::string& secret : secrets) {
    for (auto at = text.find(secret); at != std::string_view::npos; at = text.find(secret, at + 1)) {
      std::fill_n(hidden.begin() + static_cast<std::ptrdiff_t>(at), secret.size(), true);
      any = true;
    }
  }
  if (!any) return std::string(text);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!hidden[i]) {
      out += text[i];
    } else if (i == 0 || !hidden[i - 1]) {
      out += "***";
    }
  }
  return out;
}

}  // namespace

std::string JournalEntry::line() const {
  std::string out = std::to_string(seq) + '\t' + std::to_string(thread) + '\t';
  appendPrintable(out, call);
  for (const std::string& a : args) {
    out += '\t';
    appendPrintable(out, a);
  }
  return out;
}

void Journal::record(std::string call, std::vector<std::string> args) {
  JournalState& s = state();
  // The thread number comes first: THREAD() takes the thread registry's lock.
  JournalEntry entry{0, THREAD(), std::move(call), {}};
  std::function<void(const JournalEntry&)> listener;
  {
    std::lock_guard lock(s.mutex);
    entry.args = std::move(args);
    entry.seq = s.nextSeq++;
    s.entries.push_back(entry);
    if (s.entries.size() > Journal::kept) s.entries.pop_front();
    ++s.generation;
    listener = s.listener;
  }
  s.changed.notify_all();
  if (listener) listener(entry);
}

std::vector<JournalEntry> Journal::entries() const {
  std::lock_guard lock(state().mutex);
  return {state().entries.begin(), state().entries.end()};
}

std::vector<JournalEntry> Journal::entries(std::string_view call) const {
  std::lock_guard lock(state().mutex);
  std::vector<JournalEntry> out;
  for (const JournalEntry& e : state().entries) {
    if (e.call == call) out.push_back(e);
  }
  return out;
}

void Journal::clear() {
  JournalState& s = state();
  {
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    ++s.generation;
  }
  s.changed.notify_all();
}

bool Journal::waitFor(const std::function<bool(const std::vector<JournalEntry>&)>& pred,
                      std::chrono::milliseconds timeout) const {
  JournalState& s = state();
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(s.mutex);
  for (;;) {
    // pred runs on a copy without the lock, so it may itself use the journal.
    std::vector<JournalEntry> snapshot(s.entries.begin(), s.entries.end());
    const std::uint64_t seen = s.generation;
    lock.unlock();
    if (pred(snapshot)) return true;
    lock.lock();
    if (!s.changed.wait_until(lock, deadline, [&] { return s.generation != seen; })) return false;
  }
}

void Journal::addSecret(std::string secret) {
  std::string key = secretKey(secret);
  if (key.empty()) return;
  std::lock_guard lock(state().mutex);
  state().secrets.insert(std::move(key));
}

void Journal::removeSecret(const std::string& secret) {
  std::lock_guard lock(state().mutex);
  auto& secrets = state().secrets;
  if (auto it = secrets.find(secretKey(secret)); it != secrets.end()) secrets.erase(it);
}

void Journal::setListener(std::function<void(const JournalEntry&)> listener) {
  std::lock_guard lock(state().mutex);
  state().listener = std::move(listener);
}

std::string Journal::mask(std::string_view text) const {
  std::lock_guard lock(state().mutex);
  return maskWith(state().secrets, text);
}

Journal& journal() {
  static Journal j;
  return j;
}

}  // namespace rt
