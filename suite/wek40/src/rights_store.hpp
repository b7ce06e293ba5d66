#pragma once
// One rights store, whatever holds it. Every name passed in is already folded.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rights_table.hpp"
#include "wek40/rights_store.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {

class RightsStore {
 public:
  virtual ~RightsStore() = default;

  // The user's rights bytes for a key; nothing when the key is not granted.
  virtual std::optional<KeyRights> keyRights(const std::string& user, const std::string& key) = 0;
  // The answer of LEERSPR, when the store holds one for the procedure.
  virtual std::optional<std::string> optionsAnswer(const std::string& procedure) = 0;
  // The answer of LEERSCC, when the store holds one.
  virtual std::optional<std::string> controlAnswer(const std::string& procedure,
                                                   const std::string& control,
                                                   const std::string& group) = 0;
  virtual std::vector<std::string> groups() = 0;

  // The whole store, and replacing it whole: one transaction; beforeCommit (when
  // set) runs in it just before the commit, and what it throws rolls it back.
  virtual RightsTable table() = 0;
  virtual void replace(const RightsTable& table, const std::function<void()>& beforeCommit) = 0;
  // Sets the answers of controls of one procedure for one group: one transaction.
  virtual void saveControls(const std::string& procedure, const std::string& group,
                            const std::vector<ControlRight>& rights) = 0;
};

// A store in memory holding the rights of a text rights file, checked before
// every use: a file that vanishes or turns malformed refuses every right, one
// that changes is loaded again. Throws RightsFileError when the file is bad now.
std::unique_ptr<RightsStore> openTextRights(const std::string& path);

// Throws RightsStoreError.
std::unique_ptr<RightsStore> openStore(const StoreName& store, bool createFile);

// The rights as a text rights file; RightsStoreError for a name it cannot carry.
std::string rightsText(const RightsTable& table);

}  // namespace wek40
