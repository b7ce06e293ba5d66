#pragma once
// The rights store on a SQL database: the schema, its versions and the
// statements, the same for SQLite and PostgreSQL.
#include <memory>
#include <string>

#include "rights_store.hpp"
#include "sql_connection.hpp"

namespace wek40 {

// The schema version this library writes and reads.
inline constexpr int rightsSchemaVersion = 3;

// Creates the schema on an empty database and migrates an older one; refuses a
// version that is negative or newer, and a schema holding objects of others.
// Throws RightsStoreError.
KOVE_API std::unique_ptr<RightsStore> makeSqlRightsStore(std::unique_ptr<SqlConnection> connection);

// How every SQL store reads its rows: a row the questions cannot use is refused
// (RightsStoreError naming db), never granted.
KeyRights keyRightsOfRow(const SqlConnection& db, const SqlRow& row, std::size_t first);
// An answer of one to longest characters.
const std::string& checkedAnswer(const SqlConnection& db, const std::string& answer, std::size_t longest);
// The longest answers of LEERSPR and LEERSCC.
inline constexpr std::size_t longestOptionsAnswer = std::string::npos;
inline constexpr std::size_t longestControlAnswer = 2;

}  // namespace wek40
