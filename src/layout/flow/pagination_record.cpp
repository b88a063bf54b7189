/*
 * Decides whether two runs stand at the same point of the flow, and renumbers the block indexes of
 * page items when an edit has moved the blocks they belong to. Both serve to take over finished
 * pages instead of laying them out again.
 */
#include "layout/flow/pagination_record.h"

#include <type_traits>

namespace layout {

namespace {

// Footnotes on the page or waiting: a note's items follow from its part, its width and where
// it was cut, which its height and continuation mark tell.
bool same_notes(const std::vector<PageNote>& a, const std::vector<PageNote>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].height != b[i].height || a[i].continued != b[i].continued ||
        a[i].items.size() != b[i].items.size()) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool same_flow(const FlowState& a, const FlowState& b, bool any_page_number) {
  // Floats are compared exactly, so a tiny difference, or a NaN on either side, makes the states
  // unequal. A field added to FlowState must be added here too, or differing states would pass as
  // equal.
  return a.columns == b.columns && same_notes(a.notes, b.notes) && same_notes(a.pending_notes, b.pending_notes) &&
         a.wraps == b.wraps && a.floating_tables == b.floating_tables && a.section_index == b.section_index &&
         a.column == b.column && a.first_content == b.first_content && a.section_from == b.section_from &&
         a.column_broken == b.column_broken && a.y == b.y &&
         a.column_top == b.column_top && a.page_top == b.page_top && a.content_bottom == b.content_bottom &&
         a.page_bottom == b.page_bottom && a.prev_style == b.prev_style && a.prev_contextual == b.prev_contextual &&
         a.prev_space_after == b.prev_space_after && a.prev_box_open == b.prev_box_open &&
         a.prev_box_bottom == b.prev_box_bottom && (any_page_number || a.page_number == b.page_number) &&
         a.line_number == b.line_number;
}

void shift_block(PageItem& item, std::ptrdiff_t delta) {
  std::visit(
      [delta](auto& v) {
        // Picks at compile time the item kinds that have both a path and a story; the others are
        // left alone.
        if constexpr (requires { v.path; v.story; }) {
          if (v.story.is_body() && !v.path.empty()) {
            // The sum is signed so that a negative delta works: block 7 with delta -2 becomes 5.
            v.path[0] = static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(v.path[0]) + delta);
          }
        }
      },
      item.value);
}

}  // namespace layout
