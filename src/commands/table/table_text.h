// The text of table cells and paragraphs as the table commands compare, parse and split it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "doc/document.h"
#include "doc/table.h"
#include "commands/command_kit_text.h"

namespace commands::table {

// The number a cell text stands for: white space trimmed and "," removed, decimal notation,
// "inf", "infinity" or "nan" with an optional sign; none when it is not a number.
std::optional<double> cell_number(std::string_view text);

// What the table sort takes a column's cells for: numbers where both are (`Mixed`, the rule
// without a choice), always text, numbers, or dates (`base::read_date`).
enum class SortType : std::uint8_t { Mixed, Text, Number, Date };

// The keys by which the table sort orders rows. A row's key is the text of its cell at the
// sort's column (the empty text for a row without that cell), lower-cased, and the number it
// stands for (read without "$" under `Number`; the day, for dates). Under `Mixed`, two keys
// that both hold numbers compare by the total order of 64-bit floats (-NaN, -inf, negatives,
// -0, +0, positives, +inf, +NaN); any other pair compares the lower-cased texts by bytes.
// Under `Number` and `Date` a key without a number (or day) comes before every key with one,
// and such keys compare as texts; under `Text` every pair compares as texts. Like the
// paragraph sort's, the order is for base::merge_sort, never std::sort. A key is a few plain
// numbers, its text kept in the one buffer of the keys that made it, so sorting keys moves
// few bytes.
class RowKeys {
 public:
  explicit RowKeys(SortType type = SortType::Mixed) : type_(type) {}

  struct Key {
    std::uint64_t number_order = 0;  // the number's place in the total order, when it has one
    std::size_t text_at = 0;         // the lower-cased text, in the buffer
    std::size_t text_size = 0;
    std::uint32_t row = 0;  // the index the key was made with
    bool has_number = false;
  };

  // The key of the row, its text kept here; `index` is kept in the key.
  Key add(const doc::Row& row, std::size_t column, std::uint32_t index);
  // Whether `a` goes before `b`; both made by these keys.
  bool less(const Key& a, const Key& b, bool descending) const;

 private:
  SortType type_;
  std::string texts_;
};

// A copy of the text without its "$" and "," characters.
std::string strip_number_marks(std::string_view text);

// The number a cell holds: its text without "$" and ",", read as a table-sort number
// (white space trimmed; decimal notation, "inf", "infinity" or "nan" with an optional sign).
// None for text such as "12 apples" and for an empty cell.
std::optional<double> cell_number(const doc::Cell& cell);

// The largest of `start` and each line's count of `separator` plus one: the column count of
// a table made from the lines.
std::size_t max_field_count(std::span<const std::string> lines, char separator, std::size_t start);

// The plain text of the paragraph at the path with its last element replaced by `index`;
// none when no paragraph is there.
std::optional<std::string> para_text_at_index(const doc::Document& d, doc::StoryRef story,
                                              doc::PathView path, std::uint32_t index);

}  // namespace commands::table
