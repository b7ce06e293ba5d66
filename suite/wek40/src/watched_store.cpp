#include "watched_store.hpp"

#include <cerrno>
#include <cstring>

namespace wek40 {

WatchedStore::WatchedStore(std::string path, bool byContent,
                           std::function<std::unique_ptr<RightsStore>()> open)
    : path_(std::move(path)), byContent_(byContent), open_(std::move(open)) {
  try {
    seen_ = signatureNow();
  } catch (const RightsStoreError&) {
    open_();  // its own error names a missing file best
    throw;
  }
  store_ = open_();
}

FileSignature WatchedStore::signatureNow() const {
  struct stat s {};
  if (::stat(path_.c_str(), &s) != 0)
    throw RightsStoreError(path_ + ": " + (errno == ENOENT ? "has vanished" : std::strerror(errno)));
  FileSignature signature{s.st_dev, s.st_ino, 0, {}};
  if (byContent_) {
    signature.size = s.st_size;
    signature.changed = s.st_mtim;
  }
  return signature;
}

std::shared_ptr<RightsStore> WatchedStore::current() {
  std::lock_guard lock(mutex_);
  const FileSignature now = signatureNow();
  if (!(now == seen_)) {
    // Another file or other content: what it holds now, or nothing until it changes again.
    seen_ = now;
    store_.reset();
    try {
      store_ = open_();
    } catch (const std::exception& e) {
      problem_ = e.what();
    }
  }
  if (!store_) throw RightsStoreError(problem_);
  return store_;
}

std::optional<KeyRights> WatchedStore::keyRights(const std::string& user, const std::string& key) {
  return current()->keyRights(user, key);
}
std::optional<std::string> WatchedStore::optionsAnswer(const std::string& procedure) {
  return current()->optionsAnswer(procedure);
}
std::optional<std::string> WatchedStore::controlAnswer(const std::string& procedure,
                                                       const std::string& control,
                                                       const std::string& group) {
  return current()->controlAnswer(procedure, control, group);
}
std::vector<std::string> WatchedStore::groups() { return current()->groups(); }
RightsSnapshot WatchedStore::snapshot(const std::string& user, const std::string& procedure) {
  return current()->snapshot(user, procedure);
}
RightsTable WatchedStore::table() { return current()->table(); }
std::vector<RightsChange> WatchedStore::replace(const RightsTable& table, const Caller& caller,
                                              const std::function<void()>& beforeCommit) {
  return current()->replace(table, caller, beforeCommit);
}
std::optional<LastChange> WatchedStore::saveControls(const std::string& procedure, const std::string& group,
                                const std::vector<ControlRight>& rights, const Caller& caller,
                                const std::optional<LastChange>& readAt) {
  return current()->saveControls(procedure, group, rights, caller, readAt);
}
std::optional<LastChange> WatchedStore::lastControlChange(const std::string& procedure,
                                                          const std::string& group) {
  return current()->lastControlChange(procedure, group);
}
RightsChange WatchedStore::grantKey(const std::string& user, const std::string& key,
                                   const std::optional<KeyRights>& bytes, const Caller& caller) {
  return current()->grantKey(user, key, bytes, caller);
}
RightsChange WatchedStore::revokeKey(const std::string& user, const std::string& key, const Caller& caller) {
  return current()->revokeKey(user, key, caller);
}
SignOnAnswer WatchedStore::signOn(const std::string& user, const std::string& password,
                                  const SignOnPolicy& policy, const Caller& caller) {
  return current()->signOn(user, password, policy, caller);
}
SignOnState WatchedStore::signOnState(const std::string& user, std::chrono::system_clock::time_point at) {
  return current()->signOnState(user, at);
}
void WatchedStore::setPassword(const std::string& user, const std::string& password,
                               const Caller& caller) {
  current()->setPassword(user, password, caller);
}
std::vector<AuditRecord> WatchedStore::history(const AuditFilter& filter) {
  return current()->history(filter);
}

}  // namespace wek40
