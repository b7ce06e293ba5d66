#pragma once
// What libsuite_wek40_postgres.so offers: the PostgreSQL connection, looked up by
// the name of one C function that returns this table.
#include <cstdint>
#include <memory>
#include <string>

#include "sql_connection.hpp"
#include "wek40/rights_store.hpp"

namespace wek40 {

struct PostgresDriver {
  std::unique_ptr<SqlConnection> (*connect)(const std::string& conninfo, const ServerLogin& login);
  bool (*holdsSecret)(const std::string& conninfo);
  // The requests sent so far by every connection of this process (serverRequestsSent).
  std::uint64_t (*requestsSent)();
};

inline constexpr const char* postgresLibrary = "libsuite_wek40_postgres.so";
inline constexpr const char* postgresDriverEntry = "kove_postgres_driver";
using PostgresDriverEntry = const PostgresDriver* (*)();

}  // namespace wek40
