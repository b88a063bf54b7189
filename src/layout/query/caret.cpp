// Where the caret of a document position stands on the pages.
#include "layout/query/caret.h"

#include <algorithm>
#include <cmath>

#include "layout/query/util.h"

namespace layout {

// The spans borrow the page's own lists and hold only while those stay unchanged. Body text is
// looked for in the body alone; any other story may have fragments in all three lists, so callers
// must still compare the story of each item.
std::array<std::span<const PageItem>, 3> PageLayout::story_items(const doc::StoryRef& story) const {
  if (story.is_body()) return {std::span<const PageItem>(body), {}, {}};
  return {std::span<const PageItem>(header), std::span<const PageItem>(footer), std::span<const PageItem>(body)};
}

// Body paragraphs are found through the `fragments` index, on all their pages and without regard
// to the hint; other stories are searched page by page. The returned pointers point into `pages`.
std::vector<DocumentLayout::FragmentOnPage> DocumentLayout::fragments_of(const doc::StoryRef& story,
                                                                         const doc::Pos& pos,
                                                                         std::size_t page_hint) const {
  std::vector<FragmentOnPage> out;
  if (story.is_body()) {
    const auto found = fragments.find(ParagraphRef{doc::StoryRef::body(), query::path_key(pos.path)});
    if (found == fragments.end()) return out;
    out.reserve(found->second.size());
    for (const auto& [page, item] : found->second) {
      // Index entries that point past the present pages or items are skipped, not followed.
      if (page >= pages.size() || item >= pages[page].body.size()) continue;
      if (const auto* f = std::get_if<PageItem::LineFragment>(&pages[page].body[item].value)) {
        out.emplace_back(page, f);
      }
    }
    return out;
  }

  // A header or footer paragraph shows on many pages: the hint page answers first.
  const std::size_t n = pages.size();
  const bool hinted = page_hint < n;
  // A valid hint adds one round: round 0 takes the hint, later rounds take page k - 1 and pass
  // over the hint. With 3 pages and hint 1 the order is 1, 0, 2.
  for (std::size_t k = 0; k < n + (hinted ? 1 : 0); ++k) {
    std::size_t page = k;
    if (hinted) {
      if (k == 0) {
        page = page_hint;
      } else {
        page = k - 1;
        if (page == page_hint) continue;
      }
    }
    for (const auto& list : pages[page].story_items(story)) {
      for (const PageItem& item : list) {
        const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
        if (f != nullptr && f->story == story && query::same_path(f->path, pos.path)) out.emplace_back(page, f);
      }
    }
    // Stops at the first page that shows the paragraph, so the result covers one page.
    if (!out.empty()) return out;
  }
  return out;
}

std::optional<CaretRect> DocumentLayout::caret_at(const doc::Pos& pos, std::size_t page_hint) const {
  for (const auto& [page, f] : fragments_of(pos.story, pos, page_hint)) {
    if (!f->paragraph) continue;
    const ParagraphLayout& para = *f->paragraph;
    const std::size_t l = para.line_of_offset(pos.off);
    // A paragraph split over pages has several fragments, each showing lines from `first_line` up
    // to but not including `end_line`.
    if (l < f->first_line || l >= f->end_line) continue;

    // The first fragment that shows the line answers.
    const LineLayout* line = query::line_at(*f, l);
    const LineLayout* first = query::line_at(*f, f->first_line);
    if (line == nullptr || first == nullptr) return std::nullopt;
    const std::optional<float> c = para.caret_x(l, pos.off);
    if (!c) return std::nullopt;
    const float t = line->top - first->top;
    // At least 4 high, so a flat line still shows a caret; a height that is infinite or not a
    // number becomes 0.
    float h = std::max(line->height, 4.0f);
    if (!std::isfinite(h)) h = 0;
    const ItemRect r = query::fragment_rect(*f, query::finite_or_zero(*c), 0, t, h);
    CaretRect caret;
    caret.page = page;
    caret.x = query::finite_or_zero(r.x);
    caret.y = query::finite_or_zero(r.y);
    // In a turned fragment the line's height runs across the page, so it becomes the caret's
    // width.
    if (f->orientation == 1 || f->orientation == 2) {
      caret.width = h;
    } else {
      caret.height = h;
    }
    return caret;
  }
  return std::nullopt;
}

}  // namespace layout
