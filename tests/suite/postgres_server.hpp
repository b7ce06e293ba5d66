#pragma once
// The PostgreSQL server the tests run against: the throw-away cluster that
// pg_virtualenv starts and names in PGHOST, PGPORT, PGUSER and PGPASSWORD.
#include <string>
#include <vector>

namespace suite_test {

// Whether the tests run under such a server.
bool postgresServerGiven();
// Runs constant SQL as the test's own administrator; fails the test on error.
void postgresExecute(const std::string& conninfo, const std::string& sql);
// Runs constant SQL; "" when it ran, else the server's message.
std::string postgresRefusal(const std::string& conninfo, const std::string& sql);
// The first column of every row a query answers, as UTF-8 text.
std::vector<std::string> postgresColumn(const std::string& conninfo, const std::string& sql);
// Makes a login role with this password, anew, member of a group role unless
// that is "".
void createLoginRole(const std::string& role, const std::string& password, const std::string& group);
// The database of the environment with no rights store in it.
std::string emptiedPostgresDatabase();
// That database with an empty rights store made by its owner (--init-server);
// the tests' own role, a superuser, passes for a security administrator.
std::string initialisedPostgresDatabase();

}  // namespace suite_test
