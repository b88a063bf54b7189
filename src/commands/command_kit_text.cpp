#include "commands/command_kit_text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "doc/block.h"

namespace commands {
namespace {

// The delimiter the first line holds most often among comma, semicolon and tab; on a tie the
// later candidate wins.
char pick_delimiter(std::string_view text) {
  std::string_view first = text.substr(0, text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  char best = ',';
  std::size_t best_count = 0;
  for (const char candidate : {',', ';', '\t'}) {
    const auto count = static_cast<std::size_t>(std::count(first.begin(), first.end(), candidate));
    if (count >= best_count) {
      best = candidate;
      best_count = count;
    }
  }
  return best;
}

}  // namespace

std::string cell_text(const doc::Cell& cell) {
  std::string out;
  bool first = true;
  for (const doc::BlockPtr& b : cell.blocks) {
    const doc::Paragraph* p = b ? b->para() : nullptr;
    if (p == nullptr) continue;
    if (!first) out.push_back('\n');
    first = false;
    out.append(p->plain_text());
  }
  return out;
}

std::vector<CsvRecord> parse_csv(std::string_view input) {
  std::string repaired;
  if (!base::utf8::is_valid(input)) {
    repaired = base::utf8::lossy(input);
    input = repaired;
  }
  const char delimiter = pick_delimiter(input);

  // Quotes, delimiters and line ends are ASCII, so walking the bytes of valid UTF-8 visits the
  // same characters as walking its scalar values; other bytes are copied as they come.
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string cell;
  bool in_quotes = false;
  auto end_record = [&] {
    record.push_back(std::move(cell));
    cell.clear();
    const bool blank = std::all_of(record.begin(), record.end(), [](const std::string& c) { return c.empty(); });
    if (!blank) records.push_back(std::move(record));
    record.clear();
    return records.size() > kMaxCsvRows;  // the header and kMaxCsvRows rows are held
  };

  const std::size_t n = input.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = input[i];
    if (in_quotes) {
      if (c != '"') {
        cell.push_back(c);
      } else if (i + 1 < n && input[i + 1] == '"') {
        cell.push_back('"');
        ++i;
      } else {
        in_quotes = false;  // what follows is read outside quotes
      }
      continue;
    }
    if (c == '"') {
      in_quotes = true;
    } else if (c == delimiter) {
      record.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < n && input[i + 1] == '\n') ++i;
      if (end_record()) return records;
    } else {
      cell.push_back(c);
    }
  }
  end_record();
  return records;
}

}  // namespace commands
