#include "names_in_utf8.hpp"

#include <array>
#include <string>
#include <vector>


namespace wek40 {
namespace {

// Each table of version 2: reading it whole, emptying it, writing one row.
// Rows are written back after the table is emptied, so that a name rewritten
// never meets one not yet rewritten in a key.
// Each table of version 2: reading it whole, as the bytes it holds (hex(), since
// the connection reads texts as UTF-8), emptying it, writing one row. Rows are
// written back after the table is emptied, so that a name rewritten never meets
// one not yet rewritten in a key; the connection writes them as UTF-8.
constexpr std::array<std::array<std::string_view, 3>, 4> tables{{
    {"SELECT hex(user_name), hex(key_name), hex(a_adi), hex(a_mod), hex(a_bor), hex(a_veronly)"
     " FROM key_rights",
     "DELETE FROM key_rights",
     "INSERT INTO key_rights (user_name, key_name, a_adi, a_mod, a_bor, a_veronly)"
     " VALUES ($1, $2, $3, $4, $5, $6)"},
    {"SELECT hex(procedure_name), hex(answer) FROM procedure_options", "DELETE FROM procedure_options",
     "INSERT INTO procedure_options (procedure_name, answer) VALUES ($1, $2)"},
    {"SELECT hex(procedure_name), hex(control_name), hex(group_name), hex(answer) FROM control_rights",
     "DELETE FROM control_rights",
     "INSERT INTO control_rights (procedure_name, control_name, group_name, answer)"
     " VALUES ($1, $2, $3, $4)"},
    {"SELECT hex(group_name) FROM control_groups", "DELETE FROM control_groups",
     "INSERT INTO control_groups (group_name) VALUES ($1)"},
}};

// The bytes that hex() wrote.
std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

void reencodeNamesAsUtf8(SqlConnection& db) {
  std::array<std::string_view, 3 * tables.size()> statements{};
  for (std::size_t t = 0; t < tables.size(); ++t)
    for (std::size_t i = 0; i < 3; ++i) statements[3 * t + i] = tables[t][i];
  db.prepare(statements);
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const auto rows = db.run(3 * t, {});
    db.run(3 * t + 1, {});
    for (const SqlRow& row : rows) {
      std::vector<std::string> bytes;
      for (const std::string& hex : row) bytes.push_back(fromHex(hex));
      db.run(3 * t + 2, bytes);
    }
  }
}

}  // namespace wek40
