#pragma once
// A store whose source file is looked at before every use, so that a file that
// vanishes or turns bad refuses every right instead of answering from the past.
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "rights_store.hpp"

namespace wek40 {

// What tells one state of a file from another: which file, and for a text file
// also its size and time of change.
struct FileSignature {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec changed{};
  bool operator==(const FileSignature& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

class WatchedStore : public RightsStore {
 public:
  // open builds the store from the file as it is now (RightsStoreError when it
  // cannot); byContent: a change of content opens it again, not only another file.
  WatchedStore(std::string path, bool byContent, std::function<std::unique_ptr<RightsStore>()> open);

  std::optional<KeyRights> keyRights(const std::string& user, const std::string& key) override;
  std::optional<std::string> optionsAnswer(const std::string& procedure) override;
  std::optional<std::string> controlAnswer(const std::string& procedure, const std::string& control,
                                           const std::string& group) override;
  std::vector<std::string> groups() override;
  RightsSnapshot snapshot(const std::string& user, const std::string& procedure) override;
  RightsTable table() override;
  std::vector<RightsChange> replace(const RightsTable& table, const Caller& caller,
                                    const std::function<void()>& beforeCommit) override;
  std::optional<LastChange> saveControls(const std::string& procedure, const std::string& group,
                    const std::vector<ControlRight>& rights, const Caller& caller,
                    const std::optional<LastChange>& readAt) override;
  std::optional<LastChange> lastControlChange(const std::string& procedure,
                                              const std::string& group) override;
  RightsChange grantKey(const std::string& user, const std::string& key, const std::optional<KeyRights>& bytes,
                        const Caller& caller) override;
  RightsChange revokeKey(const std::string& user, const std::string& key, const Caller& caller) override;
  SignOnAnswer signOn(const std::string& user, const std::string& password, const SignOnPolicy& policy,
                      const Caller& caller) override;
  SignOnState signOnState(const std::string& user, std::chrono::system_clock::time_point at) override;
  void setPassword(const std::string& user, const std::string& password, const Caller& caller) override;
  std::vector<AuditRecord> history(const AuditFilter& filter) override;

 private:
  // The store for the file as it is now; throws while the file is gone or bad.
  std::shared_ptr<RightsStore> current();
  FileSignature signatureNow() const;

  const std::string path_;
  const bool byContent_;
  const std::function<std::unique_ptr<RightsStore>()> open_;
  std::mutex mutex_;
  FileSignature seen_;
  std::shared_ptr<RightsStore> store_;
  std::string problem_;  // why store_ is empty
};

}  // namespace wek40
