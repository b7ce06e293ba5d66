// Opening the stores: a store file, a server, or a text file in memory.
#include <filesystem>

#include "postgres_connection.hpp"
#include "postgres_rights_store.hpp"
#include "sql_rights_store.hpp"
#include "sqlite_connection.hpp"
#include "watched_store.hpp"

namespace wek40 {

std::unique_ptr<RightsStore> openTextRights(const std::string& path) {
  return std::make_unique<WatchedStore>(path, true, [path] {
    const RightsTable table = readRightsFile(path);
    auto store = makeSqlRightsStore(openSqliteMemory());
    // Kept in memory only: its audit goes with it.
    store->replace(table, callerNow(systemAccount(), "text rights file"));
    return store;
  });
}

std::unique_ptr<RightsStore> openStore(const StoreName& store, bool createFile) {
  if (store.kind == StoreKind::Server) return makePostgresRightsStore(connectPostgres(store.name, store.login));
  const std::string& path = store.name;
  std::error_code error;
  if (!createFile && !std::filesystem::exists(path, error)) {
    throw RightsStoreError("rights store " + path +
                           " does not exist (kove-host --load-rights TEXT --store FILE makes one)");
  }
  // Once open, a store file replaced by another (say, restored from a copy) is
  // opened again; one that vanishes refuses every right.
  auto open = [path] { return makeSqlRightsStore(openSqliteFile(path, false)); };
  if (createFile) makeSqlRightsStore(openSqliteFile(path, true));
  return std::make_unique<WatchedStore>(path, false, open);
}

}  // namespace wek40
