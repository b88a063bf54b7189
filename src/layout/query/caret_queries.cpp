/*
 * Builds a table of lambdas through which a caller holding only engine types can ask a laid-out
 * document about its caret. Most entries forward to a DocumentLayout method and repack the answer
 * where the engine has its own type for it; page_count and page_start read the pages directly. The
 * lambdas capture nothing, so the layout comes in with each call and the table keeps no state.
 */
#include "layout/query/caret_queries.h"

#include "layout/query/caret.h"
#include "layout/query/caret_move.h"
#include "layout/result.h"

namespace layout {

engine::io::CaretQueries caret_queries() {
  engine::io::CaretQueries q;
  q.caret_at = [](const DocumentLayout& l, const doc::Pos& pos,
                  std::size_t hint) -> std::optional<engine::io::CaretBox> {
    const std::optional<CaretRect> r = l.caret_at(pos, hint);
    if (!r) return std::nullopt;
    return engine::io::CaretBox{static_cast<std::size_t>(r->page), r->x, r->y, r->height, r->width};
  };
  q.page_count = [](const DocumentLayout& l) { return l.pages.size(); };
  q.position_at = [](const DocumentLayout& l, std::size_t page, float x, float y, const doc::StoryRef& story) {
    return l.position_at(page, x, y, story);
  };
  // Without a goal this passes false and 0; the 0 is never used, because the layout then takes the
  // caret's own x as the goal.
  q.vertical_neighbor = [](const DocumentLayout& l, const doc::Pos& pos, std::optional<float> goal_x,
                           std::int32_t direction, std::size_t hint) {
    return l.vertical_neighbor(pos, goal_x.has_value(), goal_x.value_or(0), direction, hint);
  };
  q.visual_neighbor = [](const DocumentLayout& l, const doc::Pos& pos, bool leftwards, std::size_t hint) {
    const VisualStep step = l.visual_neighbor(pos, leftwards, hint);
    engine::io::VisualStep out;
    // Mapped by name, so the two enums need not agree in their numeric values.
    switch (step.kind) {
      case VisualStep::Kind::Moved: out.kind = engine::io::VisualStep::Kind::Moved; break;
      case VisualStep::Kind::LineEdge: out.kind = engine::io::VisualStep::Kind::LineEdge; break;
      case VisualStep::Kind::NotFound: out.kind = engine::io::VisualStep::Kind::NotFound; break;
    }
    out.pos = step.pos;
    out.text_start = step.text_start;
    out.text_end = step.text_end;
    out.last_line = step.last_line;
    out.rtl = step.rtl;
    return out;
  };
  q.line_bounds_at = [](const DocumentLayout& l, const doc::Pos& pos, std::size_t hint) {
    return l.line_bounds_at(pos, hint);
  };
  q.column_selection = [](const DocumentLayout& l, const doc::Document& d, const doc::Pos& a, const doc::Pos& b,
                          float x_a, float x_b, std::size_t hint, std::uint64_t limit) {
    return l.column_selection(d, a, b, x_a, x_b, hint, limit);
  };
  q.page_start = [](const DocumentLayout& l, std::size_t page) -> std::optional<doc::Pos> {
    if (page >= l.pages.size()) return std::nullopt;
    for (const PageItem& item : l.pages[page].body) {
      const auto* line = std::get_if<PageItem::LineFragment>(&item.value);
      if (line == nullptr || !line->story.is_body() || !line->paragraph ||
          line->first_line >= line->paragraph->lines.size()) {
        continue;
      }
      return doc::Pos{line->story, line->path, line->paragraph->lines[line->first_line].text_start};
    }
    return std::nullopt;
  };
  return q;
}

}  // namespace layout
