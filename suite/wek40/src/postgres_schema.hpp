#pragma once
// The rights store's schema on a PostgreSQL server (schema kove): its tables,
// the group roles kove_desktop and kove_security, and the functions through
// which every change is made, each writing its audit. Created and migrated by
// the database's owner alone (kove-host --init-server); desktops only read it.
#include <string>

namespace wek40 {

// The version of schema kove this library writes and reads.
inline constexpr int serverSchemaVersion = 2;

// The SQL that brings schema kove from version step to step + 1 (0: none yet).
// Constant text, run by the owner inside the migration's transaction.
std::string serverMigration(int step);

}  // namespace wek40
