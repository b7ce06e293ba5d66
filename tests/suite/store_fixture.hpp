#pragma once
// The same rights in each kind of store: a text file loaded into memory, a
// SQLite store file, a store on the PostgreSQL server.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "postgres_server.hpp"
#include "rights_fixture.hpp"
#include "wek40/rights_store.hpp"

namespace suite_test {

enum class Backend { TextFile, StoreFile, Server };

inline const char* nameOf(Backend b) {
  switch (b) {
    case Backend::TextFile: return "TextFile";
    case Backend::StoreFile: return "StoreFile";
    case Backend::Server: return "Server";
  }
  return "?";
}
inline void PrintTo(Backend b, std::ostream* os) { *os << nameOf(b); }

class StoreTest : public RightsTest, public testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    if (GetParam() == Backend::Server) {
      if (!postgresServerGiven())
        GTEST_SKIP() << "no PostgreSQL server: these cases run under pg_virtualenv (ctest rights_store_postgres)";
      conninfo_ = initialisedPostgresDatabase();
    }
  }

  // The store of this kind (none for a text file, which is loaded into memory).
  wek40::StoreName store() const {
    if (GetParam() == Backend::Server) return {wek40::StoreKind::Server, conninfo_};
    return {wek40::StoreKind::File, (folder.path() / "rights.db").string()};
  }

  // Puts the rights of this text in force from a store of this kind.
  void loadAs(std::string_view text) {
    if (GetParam() == Backend::TextFile) return load(text);
    wek40::copyTextIntoStore(folder.write("rights.ini", text).string(), store());
    wek40::loadRightsStore(store());
  }

 private:
  std::string conninfo_;
};

// Test names: the backend's.
inline std::string backendName(const testing::TestParamInfo<Backend>& info) {
  return nameOf(info.param);
}

}  // namespace suite_test
