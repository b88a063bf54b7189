// Point to position and caret movement on the laid-out lines of one story.
#include "layout/query/caret_move.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout/flow/split.h"
#include "layout/query/caret.h"
#include "layout/query/util.h"

namespace layout {

namespace {

doc::Pos make_pos(const doc::StoryRef& story, doc::PathView path, std::uint64_t off) {
  return doc::Pos{story, doc::Path(path.begin(), path.end()), off};
}

// Distance of v from the band [top, top + height]; 0 inside.
float band_distance(float v, float top, float height) {
  if (v < top) return top - v;
  if (v > top + height) return v - (top + height);
  return 0;
}

// The line that shows the position's offset: the first fragment of the paragraph whose range
// holds it decides. None when no fragment holds it or the paragraph lacks the line.
struct CaretLine {
  const ParagraphLayout* paragraph = nullptr;
  std::size_t line = 0;
};
std::optional<CaretLine> caret_line(const DocumentLayout& layout, const doc::Pos& pos, std::size_t page_hint) {
  for (const auto& [page, f] : layout.fragments_of(pos.story, pos, page_hint)) {
    if (!f->paragraph) continue;
    const std::size_t l = f->paragraph->line_of_offset(pos.off);
    if (l < f->first_line || l >= f->end_line) continue;
    if (l >= f->paragraph->lines.size()) return std::nullopt;
    return CaretLine{f->paragraph.get(), l};
  }
  return std::nullopt;
}

// Upwards the box with the greatest top (the last of equals), downwards the one with the
// smallest top (the first of equals), among the boxes `take` admits.
template <class Pred>
const LineBox* nearest_by_top(const std::vector<LineBox>& boxes, bool up, Pred take) {
  const LineBox* best = nullptr;
  for (const LineBox& b : boxes) {
    if (!take(b)) continue;
    if (best == nullptr || (up ? !query::total_less(b.top, best->top) : query::total_less(b.top, best->top))) {
      best = &b;
    }
  }
  return best;
}

// The box of the caret's own line: of its paragraph, holding its middle height.
const LineBox* own_line_box(const std::vector<LineBox>& boxes, const doc::Pos& pos, float middle) {
  for (const LineBox& b : boxes) {
    if (b.story == pos.story && std::ranges::equal(b.path, pos.path) && b.top <= middle && middle <= b.bottom) return &b;
  }
  return nullptr;
}

// Among the boxes `take` admits that share the row of `first` (their heights overlap), the
// one nearest to x across (0 for a box that spans it; the first of equals).
template <class Pred>
const LineBox* nearest_in_row(const std::vector<LineBox>& boxes, const LineBox& first, float x, Pred take) {
  const LineBox* best = &first;
  float best_distance = std::numeric_limits<float>::max();
  for (const LineBox& b : boxes) {
    if (!take(b) || !(b.top < first.bottom && first.top < b.bottom)) continue;
    const float d = x < b.left ? b.left - x : (x > b.right ? x - b.right : 0);
    if (query::total_less(d, best_distance)) {
      best = &b;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace

std::vector<LineBox> PageLayout::line_boxes(const doc::StoryRef& story) const {
  std::vector<LineBox> boxes;
  for (const auto& list : story_items(story)) {
    for (const PageItem& item : list) {
      const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
      if (f == nullptr || f->story != story || f->orientation != 0) continue;
      const LineLayout* first = query::line_at(*f, f->first_line);
      if (first == nullptr) continue;
      for (std::size_t j = f->first_line; j < f->end_line; ++j) {
        const LineLayout* line = query::line_at(*f, j);
        if (line == nullptr) break;
        LineBox box;
        box.story = f->story;
        box.path = f->path;
        box.paragraph = f->paragraph.get();
        box.line = j;
        box.origin_x = f->x;
        box.top = f->y + line->top - first->top;
        box.bottom = box.top + line->height;
        box.left = f->x + line->left;
        box.right = f->x + line->right;
        boxes.push_back(box);
      }
    }
  }
  return boxes;
}

std::optional<doc::Pos> PageLayout::turned_fragment_at(const doc::StoryRef& story, float x, float y) const {
  for (const auto& list : story_items(story)) {
    for (const PageItem& item : list) {
      const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
      if (f == nullptr || f->story != story) continue;
      const std::optional<ItemRect> rect = fragment_extent(item);
      if (!rect || !query::holds(query::grown(*rect, 2), x, y)) continue;
      const float u = f->orientation == 1 ? y - f->y : f->y - y;
      const float v = f->orientation == 1 ? f->x - x : x - f->x;
      const LineLayout* first = query::line_at(*f, f->first_line);
      if (first == nullptr || f->first_line >= f->end_line) continue;
      std::size_t best = f->first_line;
      float best_distance = band_distance(v, 0, first->height);
      for (std::size_t j = f->first_line + 1; j < f->end_line; ++j) {
        const LineLayout* line = query::line_at(*f, j);
        if (line == nullptr) break;
        const float d = band_distance(v, line->top - first->top, line->height);
        if (query::total_less(d, best_distance)) {
          best = j;
          best_distance = d;
        }
      }
      return make_pos(f->story, f->path, f->paragraph->offset_at_x(best, u));
    }
  }
  return std::nullopt;
}

std::optional<doc::Pos> DocumentLayout::position_at(std::size_t page, float x, float y,
                                                    const doc::StoryRef& story) const {
  if (page >= pages.size()) return std::nullopt;
  const PageLayout& p = pages[page];
  if (auto turned = p.turned_fragment_at(story, x, y)) return turned;
  const std::vector<LineBox> boxes = p.line_boxes(story);
  const LineBox* best = nullptr;
  float best_score = 0;
  for (const LineBox& b : boxes) {
    float dy = 0;
    if (y < b.top) {
      dy = b.top - y;
    } else if (y > b.bottom) {
      dy = y - b.bottom;
    }
    float dx = 0;
    if (x < b.left - 4) {
      dx = (b.left - 4) - x;
    } else if (x > b.right + 4) {
      dx = x - (b.right + 4);
    }
    const float score = 4 * dy + dx;
    if (best == nullptr || query::total_less(score, best_score)) {
      best = &b;
      best_score = score;
    }
  }
  if (best == nullptr) return std::nullopt;
  return make_pos(best->story, best->path, best->paragraph->offset_at_x(best->line, x - best->origin_x));
}

std::optional<std::pair<doc::Pos, float>> DocumentLayout::vertical_neighbor(const doc::Pos& pos, bool goal_given,
                                                                            float goal_x, std::int32_t direction,
                                                                            std::size_t page_hint) const {
  const std::optional<CaretRect> caret = caret_at(pos, page_hint);
  if (!caret) return std::nullopt;
  const float g = goal_given ? goal_x : caret->x;
  const float m = caret->y + caret->height * 0.5f;
  if (caret->page >= pages.size()) return std::nullopt;
  const bool up = direction < 0;
  const std::size_t page = static_cast<std::size_t>(caret->page);

  std::vector<LineBox> boxes = pages[page].line_boxes(pos.story);
  const auto candidate = [&](const LineBox& b) {
    const float mid = (b.top + b.bottom) * 0.5f;
    return up ? (m - 1 > mid && b.bottom <= m) : (m + 1 < mid && b.top >= m);
  };
  const LineBox* chosen =
      nearest_by_top(boxes, up, [&](const LineBox& b) { return candidate(b) && b.left - 2 <= g && g <= b.right + 2; });
  const LineBox* own = own_line_box(boxes, pos, m);
  if (chosen != nullptr && own != nullptr) {
    // A line of the caret's own column that lies nearer than the one holding the goal (an
    // indented or list paragraph, a table's row) is the next line: reached at the place
    // nearest the goal, in the cell nearest to it.
    const LineBox& holding = *chosen;
    const auto nearer = [&](const LineBox& b) {
      return candidate(b) && (up ? query::total_less(holding.top, b.top) : query::total_less(b.top, holding.top)) &&
             b.left < own->right && own->left < b.right;
    };
    if (const LineBox* next = nearest_by_top(boxes, up, nearer)) chosen = nearest_in_row(boxes, *next, g, nearer);
  }
  if (chosen == nullptr) chosen = nearest_by_top(boxes, up, candidate);
  if (chosen == nullptr) {
    // Nothing further on this page: the story's last (or first) line of the page before (after).
    if (up ? page == 0 : page + 1 >= pages.size()) return std::nullopt;
    boxes = pages[up ? page - 1 : page + 1].line_boxes(pos.story);
    chosen = nearest_by_top(boxes, up, [](const LineBox&) { return true; });
    if (chosen == nullptr) return std::nullopt;
  }
  return std::pair{
      make_pos(chosen->story, chosen->path, chosen->paragraph->offset_at_x(chosen->line, g - chosen->origin_x)), g};
}

VisualStep DocumentLayout::visual_neighbor(const doc::Pos& pos, bool leftwards, std::size_t page_hint) const {
  VisualStep step;
  const std::optional<CaretLine> at = caret_line(*this, pos, page_hint);
  if (!at) return step;
  const ParagraphLayout& para = *at->paragraph;
  const std::optional<float> x0 = para.caret_x(at->line, pos.off);
  if (!x0) return step;

  std::optional<std::uint64_t> best;
  float best_distance = 0;
  query::CaretSweep sweep(para, para.lines[at->line]);
  for (const std::uint64_t s : para.caret_stops(at->line)) {
    const std::optional<float> xs = sweep.x(s);
    if (!xs) continue;
    if (leftwards ? !(*xs < *x0 - 0.01f) : !(*xs > *x0 + 0.01f)) continue;
    const float d = std::fabs(*xs - *x0);
    if (!best || d < best_distance) {
      best = s;
      best_distance = d;
    }
  }
  if (best) {
    step.kind = VisualStep::Kind::Moved;
    step.pos = doc::Pos{pos.story, pos.path, *best};
    return step;
  }
  const LineLayout& line = para.lines[at->line];
  step.kind = VisualStep::Kind::LineEdge;
  step.text_start = line.text_start;
  step.text_end = line.text_end;
  step.last_line = at->line + 1 == para.lines.size();
  step.rtl = line.rtl;
  return step;
}

std::optional<std::pair<doc::Pos, doc::Pos>> DocumentLayout::line_bounds_at(const doc::Pos& pos,
                                                                            std::size_t page_hint) const {
  const std::optional<CaretLine> at = caret_line(*this, pos, page_hint);
  if (!at) return std::nullopt;
  const ParagraphLayout& para = *at->paragraph;
  const LineLayout& line = para.lines[at->line];
  std::uint64_t end = line.text_end;
  if (query::is_break_end(line.end) && line.text_end > line.text_start) {
    // End stops before the break character.
    const std::optional<Cluster> last =
        line.cluster_end > line.cluster_start ? query::cluster_at(para, line.cluster_end - 1) : std::nullopt;
    if (last.has_value()) end = last->start;
  } else if (line.end == LineEnd::Wrapped) {
    // Before the trailing space: the last caret stop of a wrapped line.
    const std::vector<std::uint64_t> stops = para.caret_stops(at->line);
    if (!stops.empty()) end = *std::max_element(stops.begin(), stops.end());
  }
  return std::pair{doc::Pos{pos.story, pos.path, line.text_start}, doc::Pos{pos.story, pos.path, end}};
}

}  // namespace layout
