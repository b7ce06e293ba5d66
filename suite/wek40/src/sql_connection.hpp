#pragma once
// What the rights store needs of a SQL database: statements prepared once and
// run with bound text parameters, transactions and the schema version. Every
// failure throws RightsStoreError naming the store. Texts pass through as the
// bytes given: the store decides their encoding.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wek40 {

using SqlRow = std::vector<std::string>;  // a NULL reads as ""

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  // Runs constant SQL (schema changes), never with outside text in it.
  virtual void execute(std::string_view sql) = 0;
  // Prepares these statements in place of those prepared before; run() then
  // takes one by its place in the list.
  // Parameters are $1, $2... in order, which both SQLite and PostgreSQL bind;
  // each first appears after the one before it (SQLite numbers them so).
  virtual void prepare(std::span<const std::string_view> statements) = 0;
  virtual std::vector<SqlRow> run(std::size_t statement, const std::vector<std::string>& params) = 0;

  // Makes a table of the schema refuse every UPDATE and DELETE (inside the
  // migration's transaction); table is a constant name, never outside text.
  virtual void makeAppendOnly(std::string_view table) = 0;

  // A write transaction that holds off other writers of the schema.
  virtual void beginWrite() = 0;
  virtual void commit() = 0;
  virtual void rollback() noexcept = 0;

  // 0 for an empty database; throws when the database holds something else.
  virtual int schemaVersion() = 0;
  // Inside a write transaction.
  virtual void setSchemaVersion(int version) = 0;
  // Every object of the schema (tables, views, triggers, indexes), each as one
  // line with its definition, sorted: two equal schemas give equal lists.
  // Nothing where the server keeps the schema to its owner alone.
  virtual std::optional<std::vector<std::string>> schemaObjects() = 0;
  // "rights store FILE", "rights server": for messages.
  virtual const std::string& name() const = 0;
};

}  // namespace wek40
