/*
 * Reads finished pages through the line fragments in their body lists; other items there, such as
 * fills and frames, add nothing. The two counts take in every story whose lines sit in a page
 * body, notes and text boxes included, while the page start accepts the body story alone. A header
 * or footer is reported by its story number and its lines are not counted.
 */
#include "layout/query/pages.h"

#include <variant>

namespace layout {
namespace {

// Line ranges are half-open: a fragment with first_line 3 and end_line 7 adds 4. The comparison
// before the unsigned subtraction keeps a reversed range from wrapping to a huge count.
std::size_t body_lines(const PageLayout& page) {
  std::size_t lines = 0;
  for (const PageItem& item : page.body) {
    if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value)) {
      if (f->end_line > f->first_line) lines += f->end_line - f->first_line;
    }
  }
  return lines;
}

}  // namespace

LayoutSummary summarize_layout(const DocumentLayout& layout) {
  LayoutSummary out;
  out.ms = layout.layout_ms;
  out.pages.reserve(layout.pages.size());
  for (const PageLayout& page : layout.pages) {
    out.pages.push_back(PageInfo{.width = page.width,
                                 .height = page.height,
                                 .lines = body_lines(page),
                                 .header = page.header_story,
                                 .footer = page.footer_story,
                                 .section = page.section,
                                 .first_block = page.first_block,
                                 .number = page.number});
  }
  return out;
}

std::map<doc::StoryRef, std::size_t> lines_per_story(const DocumentLayout& layout) {
  std::map<doc::StoryRef, std::size_t> out;
  for (const PageLayout& page : layout.pages) {
    for (const PageItem& item : page.body) {
      if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value)) {
        // The entry is created only here, so a story without lines is absent from the map, not
        // present with 0.
        if (f->end_line > f->first_line) out[f->story] += f->end_line - f->first_line;
      }
    }
  }
  return out;
}

std::optional<doc::Pos> page_start(const DocumentLayout& layout, std::size_t page) {
  if (page >= layout.pages.size()) return std::nullopt;
  for (const PageItem& item : layout.pages[page].body) {
    const auto* line = std::get_if<PageItem::LineFragment>(&item.value);
    if (line == nullptr || !line->story.is_body() || !line->paragraph ||
        line->first_line >= line->paragraph->lines.size()) {
      continue;
    }
    // A paragraph continued from an earlier page starts this page at its line's text_start, not at
    // offset 0.
    return doc::Pos{line->story, line->path, line->paragraph->lines[line->first_line].text_start};
  }
  return std::nullopt;
}

}  // namespace layout
