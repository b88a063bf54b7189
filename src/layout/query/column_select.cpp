// Column (block) selection: per laid-out line between two positions, the offsets that lie
// between two x values.
#include <algorithm>
#include <cmath>
#include <limits>

#include "doc/document.h"
#include "layout/query/util.h"

namespace layout {

std::vector<std::pair<doc::Pos, doc::Pos>> DocumentLayout::column_selection(const doc::Document& document,
                                                                            const doc::Pos& a, const doc::Pos& b,
                                                                            float x_a, float x_b, std::size_t page_hint,
                                                                            std::uint64_t limit) const {
  std::vector<std::pair<doc::Pos, doc::Pos>> rows;
  const auto [start, end] = doc::Pos::order_pair(a.normalized(), b.normalized());
  const float lo = std::min(x_a, x_b);
  const float hi = std::max(x_a, x_b);
  // A column lies within one story and needs two finite edges; otherwise there are no rows.
  if (start.story != end.story || !std::isfinite(lo) || !std::isfinite(hi)) return rows;

  for (const doc::Path& path : document.para_paths_in_range(start, end)) {
    const bool at_start = path == start.path;
    const bool at_end = path == end.path;
    const doc::Pos probe{start.story, path, 0};
    for (const auto& [page, f] : fragments_of(start.story, probe, page_hint)) {
      if (!f->paragraph) continue;
      const ParagraphLayout& para = *f->paragraph;
      const std::size_t first = at_start ? para.line_of_offset(start.off) : 0;
      const std::size_t last = at_end ? para.line_of_offset(end.off) : std::numeric_limits<std::size_t>::max();
      const std::size_t stop = std::min(f->end_line, para.lines.size());
      // Each fragment adds just the lines it shows, so a paragraph split over pages does not
      // repeat lines.
      for (std::size_t i = std::max(f->first_line, first); i < stop && i <= last; ++i) {
        // Checked before a row is added: a limit of 0 gives none, and a longer selection is cut
        // off without a sign to the caller.
        if (rows.size() >= limit) return rows;
        // offset_at_x measures from the fragment's origin, hence the subtraction. In right-to-left
        // text the left edge can give the larger offset, so the pair is ordered below. Equal
        // offsets still make a row, an empty one.
        const std::uint64_t o1 = para.offset_at_x(i, lo - f->x);
        const std::uint64_t o2 = para.offset_at_x(i, hi - f->x);
        rows.emplace_back(doc::Pos{start.story, path, std::min(o1, o2)}, doc::Pos{start.story, path, std::max(o1, o2)});
      }
    }
  }
  return rows;
}

}  // namespace layout
