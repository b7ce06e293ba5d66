// The PostgreSQL connection of the rights store, in a library of its own: libpq and
// the many libraries it brings are loaded only by a program that names a server.
#include <libpq-fe.h>

#include <memory>
#include <vector>

#include "postgres_driver.hpp"
#include "wek40/wek40.hpp"

namespace wek40 {
namespace {

// Keeps two programs from creating or migrating the schema at the same time.
constexpr std::string_view schemaLock = "SELECT pg_advisory_xact_lock(40451)";

struct ClearResult {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;
struct Finish {
  void operator()(PGconn* c) const { PQfinish(c); }
};
struct FreeOptions {
  void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};

std::string trimmedMessage(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (!conn_) throw RightsStoreError(name_ + ": out of memory");
    if (PQstatus(conn_.get()) != CONNECTION_OK)
      throw RightsStoreError(name_ + " cannot be reached: " + trimmedMessage(PQerrorMessage(conn_.get())));
  }

  void execute(std::string_view sql) override { check(Result(PQexec(conn_.get(), std::string(sql).c_str()))); }

  void prepare(std::span<const std::string_view> statements) override {
    execute("DEALLOCATE ALL");
    statements_.assign(statements.begin(), statements.end());
    prepareAll();
  }

  std::vector<SqlRow> run(std::size_t statement, const std::vector<std::string>& params) override {
    // After a lost connection the statements are prepared again on the new one.
    if (PQstatus(conn_.get()) == CONNECTION_BAD) {
      PQreset(conn_.get());
      if (PQstatus(conn_.get()) != CONNECTION_OK) lost();
      prepareAll();
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const std::string& p : params) {
      values.push_back(p.c_str());
      lengths.push_back(static_cast<int>(p.size()));
    }
    const Result result(PQexecPrepared(conn_.get(), statementName(statement).c_str(),
                                       static_cast<int>(params.size()), values.data(),
                                       lengths.data(), nullptr, 0));
    check(result);
    std::vector<SqlRow> rows;
    for (int r = 0; r < PQntuples(result.get()); ++r) {
      SqlRow& row = rows.emplace_back();
      for (int c = 0; c < PQnfields(result.get()); ++c)
        row.emplace_back(PQgetvalue(result.get(), r, c),
                         static_cast<std::size_t>(PQgetlength(result.get(), r, c)));
    }
    return rows;
  }

  void makeAppendOnly(std::string_view table) override {
    const std::string t(table);
    execute("CREATE FUNCTION " + t + "_append_only() RETURNS trigger LANGUAGE plpgsql AS"
            " $$BEGIN RAISE EXCEPTION '" + t + " is append-only'; END$$;"
            "CREATE TRIGGER " + t + "_append_only BEFORE UPDATE OR DELETE ON " + t +
            " FOR EACH ROW EXECUTE FUNCTION " + t + "_append_only();"
            "CREATE TRIGGER " + t + "_no_truncate BEFORE TRUNCATE ON " + t +
            " FOR EACH STATEMENT EXECUTE FUNCTION " + t + "_append_only();");
  }

  void beginWrite() override {
    execute("BEGIN");
    execute(schemaLock);
  }
  void commit() override { execute("COMMIT"); }
  void rollback() noexcept override {
    if (PQtransactionStatus(conn_.get()) != PQTRANS_IDLE) PQclear(PQexec(conn_.get(), "ROLLBACK"));
  }

  int schemaVersion() override {
    const Result exists(PQexec(conn_.get(), "SELECT to_regclass('rights_schema') IS NOT NULL"));
    check(exists);
    if (std::string_view(PQgetvalue(exists.get(), 0, 0)) != "t") return 0;
    const Result version(PQexec(conn_.get(), "SELECT max(version) FROM rights_schema"));
    check(version);
    return std::atoi(PQgetvalue(version.get(), 0, 0));
  }

  void setSchemaVersion(int version) override {
    execute("CREATE TABLE IF NOT EXISTS rights_schema (version INTEGER NOT NULL);"
            "DELETE FROM rights_schema;");
    const std::string text = std::to_string(version);
    const char* values[] = {text.c_str()};
    check(Result(PQexecParams(conn_.get(), "INSERT INTO rights_schema (version) VALUES ($1)", 1,
                              nullptr, values, nullptr, nullptr, 0)));
  }

  // Only the database's owner may change the schema on a server.
  std::optional<std::vector<std::string>> schemaObjects() override { return std::nullopt; }

  const std::string& name() const override { return name_; }

 private:
  static std::string statementName(std::size_t statement) {
    return "kove_rights_" + std::to_string(statement);
  }

  void prepareAll() {
    for (std::size_t i = 0; i < statements_.size(); ++i) {
      check(Result(PQprepare(conn_.get(), statementName(i).c_str(),
                             std::string(statements_[i]).c_str(), 0, nullptr)));
    }
  }

  [[noreturn]] void lost() const {
    throw RightsStoreError(name_ + " cannot be reached: " + trimmedMessage(PQerrorMessage(conn_.get())));
  }

  void check(const Result& result) const {
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    if (PQstatus(conn_.get()) == CONNECTION_BAD) lost();
    throw RightsStoreError(name_ + ": " + trimmedMessage(result ? PQresultErrorMessage(result.get())
                                                                 : PQerrorMessage(conn_.get())));
  }

  std::string name_ = "rights server";
  std::unique_ptr<PGconn, Finish> conn_;
  std::vector<std::string_view> statements_;
};

std::unique_ptr<PQconninfoOption, FreeOptions> parsed(const std::string& conninfo) {
  char* error = nullptr;
  std::unique_ptr<PQconninfoOption, FreeOptions> options(PQconninfoParse(conninfo.c_str(), &error));
  PQfreemem(error);
  return options;
}

bool holdsPassword(const std::string& conninfo) {
  const auto options = parsed(conninfo);
  if (!options) return true;
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
    if (std::string_view(o->keyword) == "password" && o->val) return true;
  }
  return false;
}

std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo) {
  // The conninfo itself is never repeated in a message: it may hold what it must not.
  if (!parsed(conninfo)) throw RightsStoreError("rights server: the connection string cannot be parsed");
  if (holdsPassword(conninfo))
    throw RightsStoreError("rights server: the connection string must not hold a password "
                           "(set PGPASSWORD or use ~/.pgpass)");
  return std::make_unique<PostgresConnection>(conninfo);
}

}  // namespace
}  // namespace wek40

extern "C" KOVE_API const wek40::PostgresDriver* kove_postgres_driver() {
  static constexpr wek40::PostgresDriver driver{&wek40::connectPostgres, &wek40::holdsPassword};
  return &driver;
}
