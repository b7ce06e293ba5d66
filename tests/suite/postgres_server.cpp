#include "postgres_server.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

#include "wek40/rights_store.hpp"

namespace suite_test {

bool postgresServerGiven() { return std::getenv("PGHOST") && std::getenv("PGPORT"); }

namespace {

using Connection = std::unique_ptr<PGconn, void (*)(PGconn*)>;
using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

Connection connected(const std::string& conninfo) {
  Connection conn(PQconnectdb(conninfo.c_str()), &PQfinish);
  EXPECT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
  return conn;
}

bool ran(const Result& result) {
  const ExecStatusType status = PQresultStatus(result.get());
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

void postgresExecute(const std::string& conninfo, const std::string& sql) {
  const Connection conn = connected(conninfo);
  const Result result(PQexec(conn.get(), sql.c_str()), &PQclear);
  ASSERT_TRUE(ran(result)) << sql << ": " << PQresultErrorMessage(result.get());
}

std::string postgresRefusal(const std::string& conninfo, const std::string& sql) {
  const Connection conn = connected(conninfo);
  const Result result(PQexec(conn.get(), sql.c_str()), &PQclear);
  return ran(result) ? "" : PQresultErrorMessage(result.get());
}

std::vector<std::string> postgresColumn(const std::string& conninfo, const std::string& sql) {
  const Connection conn = connected(conninfo);
  const Result result(PQexec(conn.get(), sql.c_str()), &PQclear);
  EXPECT_TRUE(ran(result)) << sql << ": " << PQresultErrorMessage(result.get());
  std::vector<std::string> column;
  for (int r = 0; r < PQntuples(result.get()); ++r) column.emplace_back(PQgetvalue(result.get(), r, 0));
  return column;
}

// Role names and passwords of the tests are constants: quoted, never outside text.
void createLoginRole(const std::string& role, const std::string& password, const std::string& group) {
  postgresExecute("", "DROP ROLE IF EXISTS \"" + role + "\"");
  postgresExecute("", "CREATE ROLE \"" + role + "\" LOGIN PASSWORD '" + password + "'" +
                          (group.empty() ? "" : " IN ROLE " + group));
}

std::string emptiedPostgresDatabase() {
  // The environment names the database; the conninfo stays empty of secrets.
  const std::string conninfo = "application_name=kove_tests";
  postgresExecute(conninfo,
                  "DROP SCHEMA IF EXISTS kove CASCADE;"
                  "DROP TABLE IF EXISTS key_rights, procedure_options, control_rights,"
                  " control_groups, users, audit, rights_schema;"
                  "DROP FUNCTION IF EXISTS audit_append_only");
  return conninfo;
}

std::string initialisedPostgresDatabase() {
  const std::string conninfo = emptiedPostgresDatabase();
  wek40::initServerStore({wek40::StoreKind::Server, conninfo});
  return conninfo;
}

}  // namespace suite_test
