#include "names_in_utf8.hpp"

#include <array>
#include <string>
#include <vector>

#include "rt/text.hpp"

namespace wek40 {
namespace {

// Each table of version 2: reading it whole, emptying it, writing one row.
// Rows are written back after the table is emptied, so that a name rewritten
// never meets one not yet rewritten in a key.
constexpr std::array<std::array<std::string_view, 3>, 4> tables{{
    {"SELECT user_name, key_name, a_adi, a_mod, a_bor, a_veronly FROM key_rights",
     "DELETE FROM key_rights",
     "INSERT INTO key_rights (user_name, key_name, a_adi, a_mod, a_bor, a_veronly)"
     " VALUES ($1, $2, $3, $4, $5, $6)"},
    {"SELECT procedure_name, answer FROM procedure_options", "DELETE FROM procedure_options",
     "INSERT INTO procedure_options (procedure_name, answer) VALUES ($1, $2)"},
    {"SELECT procedure_name, control_name, group_name, answer FROM control_rights",
     "DELETE FROM control_rights",
     "INSERT INTO control_rights (procedure_name, control_name, group_name, answer)"
     " VALUES ($1, $2, $3, $4)"},
    {"SELECT group_name FROM control_groups", "DELETE FROM control_groups",
     "INSERT INTO control_groups (group_name) VALUES ($1)"},
}};

}  // namespace

void reencodeNamesAsUtf8(SqlConnection& db) {
  std::array<std::string_view, 3 * tables.size()> statements{};
  for (std::size_t t = 0; t < tables.size(); ++t)
    for (std::size_t i = 0; i < 3; ++i) statements[3 * t + i] = tables[t][i];
  db.prepare(statements);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const auto rows = db.run(3 * t, {});
    db.run(3 * t + 1, {});
    // The rights bytes are digits, the same in both encodings.
    for (const SqlRow& row : rows) {
      std::vector<std::string> utf8;
      for (const std::string& text : row) utf8.push_back(rt::toUtf8(text));
      db.run(3 * t + 2, utf8);
    }
  }
}

}  // namespace wek40
