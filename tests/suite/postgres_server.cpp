#include "postgres_server.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <memory>

namespace suite_test {

bool postgresServerGiven() { return std::getenv("PGHOST") && std::getenv("PGPORT"); }

void postgresExecute(const std::string& conninfo, const std::string& sql) {
  const std::unique_ptr<PGconn, void (*)(PGconn*)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
  const std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(conn.get(), sql.c_str()), &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
      << sql << ": " << PQresultErrorMessage(result.get());
}

std::string emptiedPostgresDatabase() {
  // The environment names the database; the conninfo stays empty of secrets.
  const std::string conninfo = "application_name=kove_tests";
  postgresExecute(conninfo,
                  "DROP TABLE IF EXISTS key_rights, procedure_options, control_rights,"
                  " control_groups, users, audit, rights_schema;"
                  "DROP FUNCTION IF EXISTS audit_append_only");
  return conninfo;
}

}  // namespace suite_test
