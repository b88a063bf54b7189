// Text pieces several command families read documents and parameters with: the text of a
// table cell, and delimited text (CSV) read into records. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "doc/table.h"

namespace commands {

// The plain texts of the cell's paragraphs in order, one line feed between neighbours; a
// nested table adds nothing, not even a line feed. No paragraphs: the empty text.
std::string cell_text(const doc::Cell& cell);

// Delimited text past this many records after the header is cut.
inline constexpr std::size_t kMaxCsvRows = 100000;

// One record of delimited text: its cells in order.
using CsvRecord = std::vector<std::string>;

// Delimited text into records of cells. The delimiter is whichever of comma, semicolon and tab
// the first line holds most often (the later one on a tie, so a line without any picks tab).
// Double quotes open and close quoting anywhere in a cell, a doubled quote inside quotes is
// one quote, LF, CR and CRLF end a record outside quotes; records whose cells are all empty
// are dropped. Reading stops once the header and kMaxCsvRows rows are held. Cells are never
// trimmed. Invalid UTF-8 reads as U+FFFD.
std::vector<CsvRecord> parse_csv(std::string_view text);

}  // namespace commands
