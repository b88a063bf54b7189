// The page under construction: page starts with their borders and column separators, the
// vertical alignment of a finished page and its note area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "doc/section.h"
#include "layout/result.h"

namespace layout {

// The area a float or floating table keeps free of text, in frame or page coordinates.
struct WrapRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  bool top_bottom = false;  // nothing may stand beside it

  friend bool operator==(const WrapRect&, const WrapRect&) = default;
};

// A footnote laid out for a page: items at x 0, y 0 of the text width.
struct PageNote {
  std::vector<PageItem> items;
  std::uint32_t id = 0;
  float height = 0;
  bool continued = false;  // the rest of a note cut on an earlier page
};

// The largest finite f32 divided by 4 and by 8: the height and the bottom of the one page of
// web and draft view.
inline constexpr float kWebPageHeight = 8.5070587e37f;
inline constexpr float kWebContentBottom = 4.2535293e37f;

// Where the flow stands on the current page: everything a page start passes on besides the
// pages themselves. A later run resumes from a copy of it.
struct FlowState {
  std::vector<std::pair<float, float>> columns;  // (x offset from the text area, width)
  std::vector<PageNote> notes;
  std::vector<PageNote> pending_notes;
  std::vector<WrapRect> wraps;
  std::vector<ItemRect> floating_tables;
  std::size_t section_index = 0;
  std::size_t column = 0;
  std::size_t first_content = 0;
  // The first item of the current section's on the current page.
  std::size_t section_from = 0;
  // A column break moved the current section's text on to another column of the current
  // page: its columns stand as the breaks made them and are not balanced.
  bool column_broken = false;
  float y = 0;
  float column_top = 0;
  float page_top = 0;  // where the current page's text starts
  float content_bottom = 0;
  float page_bottom = 0;
  // The previous body paragraph, for contextual spacing.
  std::optional<std::string> prev_style;
  bool prev_contextual = false;
  float prev_space_after = 0;
  // The previous body paragraph's border box goes on into the next paragraph; where it ended
  // on the current column (none after a move to another column or page).
  bool prev_box_open = false;
  std::optional<float> prev_box_bottom;
  std::uint32_t page_number = 0;  // of the current page; saturating
  std::uint32_t line_number = 0;
};

struct PageBuilder : FlowState {
  std::vector<PageLayout> pages;
  const doc::SectionProps* section = nullptr;  // outlives the builder
  bool web = false;
  // Where the text area of the pages new_page opens ends at the latest: the top of a footer
  // that reaches above the bottom margin (infinity when none does).
  float footer_top = std::numeric_limits<float>::infinity();
  // Pages whose items already placed moved or were joined by items placed before them;
  // ascending, each once. A later run may not resume from such a page.
  std::vector<std::size_t> reshaped;

  // Notes that the current page's earlier items changed place.
  void mark_reshaped();

  // Finishes the current page and opens the next one with its text starting at `body_top`;
  // answers false in web layout.
  bool new_page(std::size_t block_index, float body_top);
  // Moves the current page's content down for centre and bottom alignment.
  void align_vertically();
  // Places the page's notes at the bottom of its text area, carrying what does not fit.
  void place_notes();

  // The next column of the page (y at its top) or, after the last, a new page.
  void move_on(std::size_t block_index, float body_top);

  PageLayout& page() { return pages.back(); }
  // At the top of the column (a position that is not a number counts as the top).
  bool at_column_top() const { return !(y > column_top + 0.01f); }
  // At the top of a column that starts where the page's text does, so that moving on gives no
  // more room: a line that does not fit is placed there all the same. The columns of a section
  // that starts lower on the page move on instead (into the note area no line goes).
  bool may_overflow() const { return at_column_top() && !(column_top > page_top + 0.01f); }
  // The left edge of the current column on the page.
  float column_x() const;
  float column_width() const;
  // The text width of the section: page width less margins and gutter, at least 18.
  float text_width() const;
  float text_left() const;
  // The lowest bottom of the body text lines and table cells of the current page, at least
  // the column top.
  float content_extent() const;
};

// The section's text width: page width less margins and gutter, at least 18.
float section_text_width(const doc::SectionProps& s);

}  // namespace layout
