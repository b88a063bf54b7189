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

namespace engine::cmd::table {

// The plain texts of the cell's paragraphs in order, one line feed between neighbours; a
// nested table adds nothing, not even a line feed. No paragraphs: the empty text.
std::string cell_text(const doc::Cell& cell);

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

}  // namespace engine::cmd::table
