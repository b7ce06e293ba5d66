#pragma once
// The rights of a store by user or by group, for a terminal or a spreadsheet.
#include <string>
#include <vector>

#include "wek40/rights_store.hpp"

namespace host {

enum class ReportBy { Users, Groups };
enum class ReportFormat { Text, Csv };

// By users: a line a user's key with its four bytes. By groups: a line a
// control of a procedure with its answer for the group and what it means, and
// a line for a group that no control names. A header line first. Text: columns
// aligned for a terminal, fields escaped by rt::printable. CSV: RFC 4180 (CRLF,
// quotes where needed) in UTF-8 with a byte order mark, so that a spreadsheet
// reads the accents; a field that a spreadsheet would take for a formula
// (starting = + - @) is prefixed with '.
std::string rightsReport(const wek40::StoreRights& rights, ReportBy by, ReportFormat format);

// Rows of fields (UTF-8, escaped already) as columns aligned for a terminal, two
// blanks apart, a line each, without trailing blanks.
std::string alignedColumns(const std::vector<std::vector<std::string>>& rows);

}  // namespace host
