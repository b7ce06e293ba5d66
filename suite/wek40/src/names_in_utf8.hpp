#pragma once
// Stores of schema version 2 and before keep their names and answers as the
// suite's Windows-1252 bytes, which other SQLite tools read as broken UTF-8;
// from version 3 on they are UTF-8.
#include "sql_connection.hpp"

namespace wek40 {

// Rewrites every text of the version-2 tables as UTF-8: one step of the move
// from version 2 to 3, inside its write transaction.
void reencodeNamesAsUtf8(SqlConnection& db);

}  // namespace wek40
