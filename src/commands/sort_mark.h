// Small decisions that command handlers hand to generic routines: the order of sorted
// paragraphs and table rows, the outline level of a table-of-contents level, the marks of
// tracked deletions and their resolution, and the display names of highlight colours and
// shape kinds.
//
// The two orders are not strict weak orderings (a key compares as a number against one key
// and as text against another), so callers sort with base::merge_sort, never std::sort:
//
//   base::merge_sort(blocks.begin(), blocks.end(), [&](const auto& a, const auto& b) {
//     return engine::cmd::para::sort_key_less(a, b, descending);
//   });
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "doc/blocks.h"
#include "doc/char_props.h"
#include "doc/graphic.h"
#include "doc/para_props.h"
#include "doc/table.h"

namespace engine::cmd {

namespace para {

// Whether block a goes before block b. The key of a paragraph is its plain text lower-cased
// by the full Unicode mapping (a final capital sigma becomes the final small sigma); any
// other block has the empty key. Keys compare by compare_sort_keys; `descending` swaps less
// and greater, equal keys stay equal.
bool sort_key_less(const doc::BlockPtr& a, const doc::BlockPtr& b, bool descending);
// The key of a block as sort_key_less computes it; callers sorting many blocks compute each
// key once and order the keys with sort_keys_less, which gives the same order.
std::string sort_key(const doc::BlockPtr& b);
bool sort_keys_less(std::string_view a, std::string_view b, bool descending);

}  // namespace para

namespace table {

// Whether row a goes before row b, by the text of their cells at `column` (the empty text
// for a row without that cell). Two texts that both read as numbers (white space trimmed,
// "," removed; decimal notation, "inf", "infinity" or "nan" with a sign) compare by the
// total order of 64-bit floats; any other pair compares the lower-cased texts by bytes.
bool sort_row_less(const doc::Row& a, const doc::Row& b, std::size_t column, bool descending);

// The parts of a row's key that sort_row_less compares: a sort reads each row's key once and
// orders the keys with row_keys_less, which gives the same order.
struct RowKey {
  std::string lowered;            // the lower-cased text
  std::optional<double> number;   // the number the text stands for
};
RowKey row_sort_key(const doc::Row& row, std::size_t column);
bool row_keys_less(const RowKey& a, const RowKey& b, bool descending);

// The number a cell text stands for under the rule above; none when it is not a number.
std::optional<double> cell_number(std::string_view text);

}  // namespace table

namespace references {

// Puts a paragraph at a table-of-contents level: level 0 gives outline level 9 (body text),
// levels 1 to 9 give outline levels 0 to 8 (a larger level counts as 9).
void set_outline_level(doc::ParaProps& props, std::uint8_t level);

}  // namespace references

// Marks a run's text as deleted by revision `rev`; insertion mark and formatting stay.
void set_deletion_mark(doc::CharProps& props, std::uint32_t rev);

namespace review {

// Clears the insertion and deletion marks and resolves the formatting change (accepting or
// rejecting it).
void clear_marks_and_resolve(doc::CharProps& props, bool accept);

}  // namespace review

// "Yellow", "BrightGreen", "Gray50": the JSON name with its first letter in upper case.
std::string display_name(doc::Highlight h);
// "Rectangle", "RoundedRectangle", "TextBox".
std::string display_name(doc::ShapeKind k);

// The highlight a requested colour name names: the first value, in declaration order, whose
// package name, interface label (with "-", " " and "%" removed from both sides) or display
// name matches, ASCII letters compared without case. None when no value matches.
std::optional<doc::Highlight> highlight_from_request(std::string_view name);

}  // namespace engine::cmd
