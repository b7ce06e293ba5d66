// The PostgreSQL connection of the rights store, in a library of its own: libpq and
// the many libraries it brings are loaded only by a program that names a server.
#include <libpq-fe.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <memory>
#include <vector>

#include "postgres_driver.hpp"
#include "postgres_login.hpp"
#include "postgres_text.hpp"
#include "rt/text.hpp"
#include "wek40/wek40.hpp"
#include "wl/ini_reader.hpp"

namespace wek40 {
namespace {

// Keeps two programs from creating or migrating the schema at the same time.
constexpr std::string_view schemaLock = "SELECT pg_catalog.pg_advisory_xact_lock(40451)";

struct ClearResult {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;
struct Finish {
  void operator()(PGconn* c) const { PQfinish(c); }
};
// Every request this process sends a rights server and waits for: one round trip
// each, making or resetting a connection counted as one (its handshake takes a few).
std::atomic<std::uint64_t> requestsSent{0};

void countRequest() { requestsSent.fetch_add(1, std::memory_order_relaxed); }

// A request's answer, counted.
Result answered(PGresult* result) {
  countRequest();
  return Result(result);
}

std::uint64_t requestsSentSoFar() { return requestsSent.load(std::memory_order_relaxed); }

// An error the server raised for lack of a privilege.
constexpr std::string_view insufficientPrivilege = "42501";

class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(const LoginParams& login)
      : user_(login.user()), conn_(PQconnectdbParams(login.keywords(), login.values(), 1)) {
    countRequest();
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) throwConnectionFailure(conn_.get(), user_);
    // Names in the statements resolve in pg_catalog alone: no schema a user can
    // create objects in stands in front of it.
    execute("SELECT pg_catalog.set_config('search_path', '', false)");
  }

  void execute(std::string_view sql) override { check(answered(PQexec(conn_.get(), std::string(sql).c_str()))); }

  void prepare(std::span<const std::string_view> statements) override {
    execute("DEALLOCATE ALL");
    statements_.assign(statements.begin(), statements.end());
    prepareAll();
  }

  std::vector<SqlRow> run(std::size_t statement, const std::vector<std::string>& params) override {
    // After a lost connection the statements are prepared again on the new one.
    if (PQstatus(conn_.get()) == CONNECTION_BAD) {
      PQreset(conn_.get());
      countRequest();
      if (PQstatus(conn_.get()) != CONNECTION_OK) lost();
      prepareAll();
    }
    // Texts are Windows-1252 here and UTF-8 on the server.
    std::vector<std::string> texts;
    texts.reserve(params.size());
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(texts.emplace_back(rt::toUtf8(p)).c_str());
    const Result result = answered(PQexecPrepared(conn_.get(), statementName(statement).c_str(),
                                       static_cast<int>(params.size()), values.data(),
                                       nullptr, nullptr, 0));
    check(result);
    std::vector<SqlRow> rows;
    for (int r = 0; r < PQntuples(result.get()); ++r) {
      SqlRow& row = rows.emplace_back();
      for (int c = 0; c < PQnfields(result.get()); ++c) {
        const std::string_view text(PQgetvalue(result.get(), r, c),
                                    static_cast<std::size_t>(PQgetlength(result.get(), r, c)));
        auto converted = wl::exactlyIn1252(text);
        if (!converted)
          throw RightsStoreError(name_ + " holds a text that Windows-1252 cannot carry: " + std::string(text));
        row.push_back(std::move(*converted));
      }
    }
    return rows;
  }

  // Schema kove is made by its own migration (postgres_schema.cpp): on a server
  // the audit is append-only because no role but the owner may write it.
  void makeAppendOnly(std::string_view) override {
    throw RightsStoreError(name_ + ": the schema is made by kove-host --init-server");
  }

  void beginWrite() override {
    execute("BEGIN");
    execute(schemaLock);
  }
  void commit() override { execute("COMMIT"); }
  void rollback() noexcept override {
    if (PQtransactionStatus(conn_.get()) != PQTRANS_IDLE) answered(PQexec(conn_.get(), "ROLLBACK"));
  }

  int schemaVersion() override {
    const Result exists =
        answered(PQexec(conn_.get(), "SELECT pg_catalog.to_regclass('kove.schema_version') IS NOT NULL"));
    check(exists);
    if (std::string_view(PQgetvalue(exists.get(), 0, 0)) != "t") return 0;
    const Result version = answered(PQexec(conn_.get(), "SELECT pg_catalog.max(version) FROM kove.schema_version"));
    check(version);
    const std::string_view text = PQgetvalue(version.get(), 0, 0);
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc{} || end != text.data() + text.size())
      throw RightsStoreError(name_ + " has no schema version in kove.schema_version");
    return number;
  }

  void setSchemaVersion(int version) override {
    execute("DELETE FROM kove.schema_version");
    const std::string text = std::to_string(version);
    const char* values[] = {text.c_str()};
    check(answered(PQexecParams(conn_.get(), "INSERT INTO kove.schema_version (version) VALUES ($1)", 1,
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
      check(answered(PQprepare(conn_.get(), statementName(i).c_str(),
                             std::string(statements_[i]).c_str(), 0, nullptr)));
    }
  }

  [[noreturn]] void lost() const { throwConnectionFailure(conn_.get(), user_); }

  void check(const Result& result) const {
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    if (PQstatus(conn_.get()) == CONNECTION_BAD)
      throw RightsStoreError(name_ + ": the connection was lost: " + serverWords(PQerrorMessage(conn_.get())));
    const std::string words =
        serverWords(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn_.get()));
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    if (state && state == insufficientPrivilege)
      throw RightsStoreError(name_ + ": permission denied to " + (user_.empty() ? "this role" : user_) +
                             ": " + words);
    throw RightsStoreError(name_ + ": " + words);
  }

  std::string name_ = "rights server";
  std::string user_;
  std::unique_ptr<PGconn, Finish> conn_;
  std::vector<std::string_view> statements_;
};

std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo, const ServerLogin& login) {
  return std::make_unique<PostgresConnection>(LoginParams(conninfo, login));
}

}  // namespace
}  // namespace wek40

extern "C" KOVE_API const wek40::PostgresDriver* kove_postgres_driver() {
  static constexpr wek40::PostgresDriver driver{&wek40::connectPostgres, &wek40::holdsSecret,
                                                &wek40::requestsSentSoFar};
  return &driver;
}
