#include "rights_report.hpp"

#include <algorithm>
#include <vector>

#include "rt/printable.hpp"
#include "rt/text.hpp"

namespace host {
namespace {

using Row = std::vector<std::string>;

std::string utf8(const std::string& text1252) { return rt::printable(rt::toUtf8(text1252)); }

std::vector<Row> userRows(const wek40::StoreRights& rights) {
  std::vector<Row> rows{{"user", "key", "a_adi", "a_mod", "a_bor", "a_veronly"}};
  for (const auto& k : rights.keys) {
    rows.push_back({utf8(k.user), utf8(k.key), std::to_string(k.add), std::to_string(k.change),
                    std::to_string(k.remove), std::to_string(k.viewOnly)});
  }
  return rows;
}

std::vector<Row> groupRows(const wek40::StoreRights& rights) {
  std::vector<Row> rows{{"group", "procedure", "control", "answer", "meaning"}};
  for (const std::string& group : rights.groups) {
    bool named = false;
    for (const auto& c : rights.controls) {
      if (c.group != group) continue;
      named = true;
      rows.push_back({utf8(c.group), utf8(c.procedure), utf8(c.control), utf8(c.answer), utf8(c.meaning)});
    }
    if (!named) rows.push_back({utf8(group), "", "", "", ""});
  }
  return rows;
}

// Characters a terminal shows, one a column: UTF-8 continuation bytes take none.
std::size_t columns(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string alignedColumns(const std::vector<Row>& rows) {
  if (rows.empty()) return {};
  std::vector<std::size_t> width(rows.front().size(), 0);
  for (const Row& row : rows)
    for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], columns(row[i]));
  std::string text;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      if (i + 1 < row.size()) line += std::string(width[i] - columns(row[i]) + 2, ' ');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

namespace {

std::string csvField(const std::string& field) {
  std::string value = field;
  if (!value.empty() && std::string_view("=+-@").find(value.front()) != std::string_view::npos)
    value.insert(0, 1, '\'');
  // Blanks at either end are kept by quoting them: an answer "0 " stays two characters.
  const bool plain = value.find_first_of(",\"\r\n") == std::string::npos &&
                     (value.empty() || (value.front() != ' ' && value.back() != ' '));
  if (plain) return value;
  std::string quoted = "\"";
  for (char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

std::string asCsv(const std::vector<Row>& rows) {
  std::string text = "\xEF\xBB\xBF";
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + csvField(row[i]);
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string rightsReport(const wek40::StoreRights& rights, ReportBy by, ReportFormat format) {
  const std::vector<Row> rows = by == ReportBy::Users ? userRows(rights) : groupRows(rights);
  return format == ReportFormat::Csv ? asCsv(rows) : alignedColumns(rows);
}

}  // namespace host
