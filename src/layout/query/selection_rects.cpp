// Rectangles covering the laid-out text between two positions, one per line span, with a
// narrow mark at the end of every paragraph the selection runs past.
#include "layout/query/selection_rects.h"

#include <algorithm>
#include <cmath>

#include "doc/document.h"
#include "layout/query/util.h"

namespace layout {

namespace {

// How long the paragraph-end mark is along the line.
constexpr float kMarkLength = 5;

// Here s runs along the line and t down from the fragment's origin. In a turned fragment the two
// sizes swap: w 40 and lh 12 give a rectangle 12 wide and 40 high. Only the origin is made finite
// here, so callers pass w and lh already finite and at least 0.
SelectionRect make_rect(std::size_t page, const PageItem::LineFragment& f, float s, float w, float t, float lh) {
  const ItemRect r = query::fragment_rect(f, query::finite_or_zero(s), w, t, lh);
  return {page, query::finite_or_zero(r.x), query::finite_or_zero(r.y), r.w, r.h};
}

// x1 - x0, at least 0; 0 when not finite.
float span_length(float x0, float x1) { return std::max(query::finite_or_zero(x1 - x0), 0.0f); }

}  // namespace

std::vector<SelectionRect> DocumentLayout::selection_rects(const doc::Document& document, const doc::Pos& a,
                                                           const doc::Pos& b, std::size_t page_hint) const {
  std::vector<SelectionRect> rects;
  // The ends may come in either order; everything below relies on start not lying after end.
  const auto [start, end] = doc::Pos::order_pair(a.normalized(), b.normalized());
  for (const doc::Path& path : document.para_paths_in_range(start, end)) {
    const bool at_start = path == start.path;
    const bool at_end = path == end.path;
    const doc::Pos probe{start.story, path, 0};
    for (const auto& [page, f] : fragments_of(start.story, probe, page_hint)) {
      const LineLayout* first = query::line_at(*f, f->first_line);
      if (first == nullptr) continue;
      const ParagraphLayout& para = *f->paragraph;
      for (std::size_t l = f->first_line; l < f->end_line; ++l) {
        const LineLayout* line = query::line_at(*f, l);
        if (line == nullptr) break;
        // Both tests are strict, so a line that only touches an end of the selection stays in.
        // With start at 10 on a last line covering 0 to 10, no text is covered, but the paragraph
        // mark is still drawn.
        if (at_start && start.off > line->text_end) continue;
        if (at_end && end.off < line->text_start) continue;
        const std::uint64_t from = at_start ? std::max(line->text_start, start.off) : line->text_start;
        const std::uint64_t to = at_end ? std::min(line->text_end, end.off) : line->text_end;
        if (from > to) continue;

        // Tops are measured from the fragment's first line, which may lie deep in the paragraph:
        // tops 48 and 36 give 12.
        const float t = query::finite_or_zero(line->top - first->top);
        const float lh = std::max(query::finite_or_zero(line->height), 0.0f);
        // The paragraph end is inside the selection: its mark is shown.
        const bool mark = l + 1 == para.lines.size() && !at_end;

        // On a line with placements, the boxes stand in visual order, so one text range can fall
        // into several separate spans.
        if (!line->placements.empty()) {
          for (const auto& [x0, x1] : para.line_spans(l, from, to)) {
            rects.push_back(make_rect(page, *f, x0, span_length(x0, x1), t, lh));
          }
          if (mark) {
            const ClusterPlacement& q = line->placements.back();
            const float h = line->hyphen ? line->hyphen->width : 0.0f;
            // The last placement is the last cluster in text order, and an odd level puts its end
            // at its left edge. With x 100, width 8 and a hyphen of 4, the mark starts at 112 for
            // an even level and at 96 for an odd one; a right-to-left line then moves it 5 further
            // left.
            float m = (q.level & 1) != 0 ? q.x - h : q.x + q.width + h;
            if (line->rtl) m -= kMarkLength;
            rects.push_back(make_rect(page, *f, m, kMarkLength, t, lh));
          }
          continue;
        }

        const float x0 = para.caret_x(l, from).value_or(line->left);
        float x1 = para.caret_x(l, to).value_or(x0);
        if (mark) x1 += kMarkLength;
        // An empty paragraph inside the selection has x0 equal to x1 before the mark widens it to
        // 5, so it still shows. Without a mark, an empty span is dropped.
        if (x0 >= x1 && !mark) continue;
        rects.push_back(make_rect(page, *f, x0, span_length(x0, x1), t, lh));
      }
    }
  }
  return rects;
}

}  // namespace layout
