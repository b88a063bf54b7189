/*
 * Turns pen strokes and eraser clicks on a laid-out page into table edits. Positions are first
 * matched with the page's cell boxes: `draw_table` has `stroke_target` tell a rectangle from a
 * horizontal or vertical line and passes it on to an insertion, a row split or a column split,
 * while `erase_border` has `border_at` find two neighbouring cells and merges them. The boxes come
 * from the layout but the edits go to the document, so row and cell indices are checked against
 * the document before they are used there. Edits of an existing table end in `finish_at_cell`,
 * which places the caret and marks the table for a new layout.
 */
#include "commands/table/table_draw.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/table.h"
#include "commands/table/table.h"
#include "layout/query/caret_move.h"
#include "layout/tables/queries.h"

namespace commands::table_draw {

namespace {

constexpr float kBorderReach = 4.0F;   // how far from a border the eraser finds it
constexpr float kEdgeMatch = 1.5F;     // how far apart two cells' touching edges may lie
constexpr float kTie = 0.01F;          // distances closer than this are a tie
constexpr float kMinRectangle = 12.0F;  // a drawn table's least width and height
constexpr float kInside = 3.0F;         // how far inside a cell a splitting line must run
// The greatest row height, in points, that a drawn table or a split row is given.
constexpr float kMaxLength = 1584.0F;

constexpr std::string_view kNoShape =
    "draw a rectangle (at least 12 pt each way) outside a table, or a straight horizontal or vertical line across "
    "table cells";
constexpr std::string_view kNoCrossing = "the line doesn't cross a table cell";
constexpr std::string_view kTableGone = "the table isn't there any more";

// All four sides count as inside, so a point on a shared border lies in both neighbouring cells.
bool contains(const CellBox& b, float x, float y) {
  return x >= b.x && x <= b.x + b.w && y >= b.y && y <= b.y + b.h;
}

bool same_table(const CellBox& a, const CellBox& b) {
  return a.story == b.story && std::ranges::equal(a.table_path, b.table_path);
}

// For callers that have copied the story and path out of a box and no longer hold the box itself.
bool same_table(const CellBox& a, const doc::StoryRef& story, doc::PathView path) {
  return a.story == story && std::ranges::equal(a.table_path, path);
}

// Among the boxes the test accepts, the one of the most deeply nested table, the later one
// among equals.
template <class Test>
const CellBox* deepest(std::span<const CellBox> boxes, Test&& accepts) {
  // A nested table's path extends the path of the table around it, so the longer path is the
  // deeper table.
  const CellBox* hit = nullptr;
  for (const CellBox& b : boxes) {
    if (accepts(b) && (hit == nullptr || b.table_path.size() >= hit->table_path.size())) hit = &b;
  }
  return hit;
}

// The page parameter: a non-negative number, truncated toward zero.
CommandResult<std::size_t> page_param(const base::Json& params) {
  const base::Json* page = param(params, "page");
  if (page == nullptr || !page->is_number()) return fail(CommandError::bad_params("`page` (number) is required"));
  const std::optional<std::uint64_t> index = optional_count(params, "page");
  if (!index) return fail(CommandError::bad_params("`page` (number) is required"));
  // Where `size_t` is narrower than 64 bits, a huge number is capped rather than wrapped round to
  // a page that exists.
  return static_cast<std::size_t>(std::min<std::uint64_t>(*index, std::numeric_limits<std::size_t>::max()));
}

// The session's layout when it has the page; "no page {n}" otherwise.
CommandResult<session::SharedLayout> layout_with_page(Session& s, std::size_t page) {
  session::SharedLayout layout = s.layout();
  if (!layout || page >= layout->pages.size()) {
    return fail(CommandError::bad_params(fmt::format("no page {}", page)));
  }
  return layout;
}

std::uint32_t span_of(const doc::Cell& c) { return c.props.effective_span(); }

// The crossing rules of a splitting line, both directions.
bool crossed(const CellBox& b, const HorizontalLine& line) {
  // The line must run more than 3 pt inside the top and bottom sides and cover at least half the
  // width. For a cell at x 50, y 200, 100 wide and 20 high, that means a y between 203 and 217 and
  // 50 pt of overlap. A cell 6 pt high or less can't be crossed, and a line wholly beside the cell
  // gives a negative overlap, which fails too.
  const float overlap = std::min(line.x1, b.x + b.w) - std::max(line.x0, b.x);
  return line.y > b.y + kInside && line.y < b.y + b.h - kInside && overlap >= b.w / 2;
}

bool crossed(const CellBox& b, const VerticalLine& line) {
  const float overlap = std::min(line.y1, b.y + b.h) - std::max(line.y0, b.y);
  return line.x > b.x + kInside && line.x < b.x + b.w - kInside && overlap >= b.h / 2;
}

// The table a splitting line works on and the cells of it the line crosses, sorted by row and
// cell without repeats.
struct Crossing {
  // Points into the boxes handed to `crossing`, so those must outlive this struct.
  const CellBox* table = nullptr;  // a box of the table: its story and path
  std::vector<CellIndex> cells;
};

// The stroke's midpoint (mx, my) picks the table: the deepest one with a cell there. Only when the
// midpoint is in no cell does the deepest table with a crossed cell count instead. Once the
// midpoint has picked a nested table, a line that crosses none of its cells fails; it doesn't fall
// back to the table around it.
template <class Line>
CommandResult<Crossing> crossing(std::span<const CellBox> boxes, const Line& line, float mx, float my) {
  Crossing out;
  out.table = deepest(boxes, [&](const CellBox& b) { return contains(b, mx, my); });
  if (out.table == nullptr) out.table = deepest(boxes, [&](const CellBox& b) { return crossed(b, line); });
  if (out.table == nullptr) return fail(CommandError::failed(std::string(kNoCrossing)));
  for (const CellBox& b : boxes) {
    if (same_table(b, *out.table) && crossed(b, line)) out.cells.push_back(CellIndex{b.row, b.cell});
  }
  // `is_crossed` searches this list by halving and needs exactly this order; the callers also rely
  // on the front being the leftmost crossed cell of the topmost row.
  std::ranges::sort(out.cells, [](const CellIndex& a, const CellIndex& b) {
    return a.row != b.row ? a.row < b.row : a.cell < b.cell;
  });
  out.cells.erase(std::unique(out.cells.begin(), out.cells.end()), out.cells.end());
  if (out.cells.empty()) return fail(CommandError::failed(std::string(kNoCrossing)));
  return out;
}

bool is_crossed(const std::vector<CellIndex>& cells, std::size_t row, std::size_t cell) {
  return std::ranges::binary_search(cells, CellIndex{static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(cell)},
                                    [](const CellIndex& a, const CellIndex& b) {
                                      return a.row != b.row ? a.row < b.row : a.cell < b.cell;
                                    });
}

// A new empty cell with a copy of the properties of the cell it is cut from.
doc::Cell cut_from(const doc::Cell& c) {
  // The copied properties include the span and the vertical merge, so the caller must set
  // whichever of them its cut changes. The content isn't copied: it stays in the old cell.
  doc::Cell out = doc::Cell::create();
  out.props = c.props;
  return out;
}

// The grid's edges from the table's left side: 0, then the running sums of the widths (a
// negative width counts as 0).
std::vector<float> grid_edges(const doc::Table& t) {
  // Holds one more entry than the grid has columns: widths 100 and 50 give 0, 100, 150, with
  // column k running from entry k to entry k + 1. An empty grid still gives the single entry 0.
  std::vector<float> edges{0};
  for (float w : t.grid) edges.push_back(edges.back() + std::max(w, 0.0F));
  return edges;
}

// A null block and a block that isn't a paragraph, such as a nested table, both answer false.
bool is_empty_paragraph(const doc::BlockPtr& b) {
  const doc::Paragraph* p = b ? b->para() : nullptr;
  return p != nullptr && p->text.empty();
}

}  // namespace

std::vector<CellBox> page_cell_boxes(const layout::DocumentLayout& layout, std::size_t page) {
  std::vector<CellBox> out;
  layout::page_cell_boxes(layout, page, out);
  return out;
}

// Only the start and the midpoint decide whether the stroke is on a table; one that merely ends in
// a cell can still be a rectangle.
std::optional<StrokeTarget> stroke_target(std::span<const CellBox> boxes, float x0, float y0, float x1, float y1) {
  // Without this test an infinite corner would pass the size test below and give a rectangle of
  // infinite size.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
  const float mx = (x0 + x1) / 2;
  const float my = (y0 + y1) / 2;
  bool on_cell = false;
  for (const CellBox& b : boxes) {
    if (contains(b, x0, y0) || contains(b, mx, my)) {
      on_cell = true;
      break;
    }
  }
  const float dx = std::abs(x1 - x0);
  const float dy = std::abs(y1 - y0);
  if (!on_cell) {
    // The stroke may run in any direction; the rectangle is stored from its upper left corner.
    if (dx >= kMinRectangle && dy >= kMinRectangle) return Rectangle{std::min(x0, x1), std::min(y0, y1), dx, dy};
    return std::nullopt;
  }
  // A line may drift sideways by a fifth of its length, or by 12 pt if that is more, and is then
  // straightened at its midpoint. A stroke 100 pt down and 15 across is vertical, as the limit is
  // 20; one 30 down and 15 across is no line, as the limit is 12. When both extents are equal,
  // vertical is tried and horizontal isn't.
  if (dy >= dx && dy >= 6 && dx <= std::max(0.2F * dy, 12.0F)) return VerticalLine{mx, std::min(y0, y1), std::max(y0, y1)};
  if (dx >= 6 && dx > dy && dy <= std::max(0.2F * dx, 12.0F)) {
    return HorizontalLine{my, std::min(x0, x1), std::max(x0, x1)};
  }
  return std::nullopt;
}

std::optional<StrokeTarget> stroke_target(const layout::DocumentLayout& layout, std::size_t page, float x0,
                                          float y0, float x1, float y1) {
  // Tested here as well, so that the page's boxes aren't collected for a stroke that can't match.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return std::nullopt;
  const std::vector<CellBox> boxes = page_cell_boxes(layout, page);
  return stroke_target(boxes, x0, y0, x1, y1);
}

// Chooses between the best border so far and a new one. `distance` and `depth` must be those of
// the candidate, since later calls compare with the values stored in the winner.
std::optional<BorderHit> nearest_line(std::optional<BorderHit> best, float distance, std::size_t depth,
                                      const BorderHit& candidate) {
  // Written as a negation so that a distance that is not a number is rejected too.
  if (!(distance <= kBorderReach)) return best;
  if (!best || distance < best->distance - kTie) return candidate;
  // Borders of a nested table and of the cell around it can nearly coincide, and then the inner
  // one wins: with a best of 2.00 at path length 1, a candidate of 2.005 at path length 4 replaces
  // it. At equal depth the earlier one stays.
  if (distance <= best->distance + kTie && depth > best->table_path.size()) return candidate;
  return best;
}

// Looks at each border from one side only: a vertical one from the cell on its left, a horizontal
// one from the cell above. The outer sides of a table have no partner cell and so are never hit.
// In the result `first` is the left or upper cell, `second` the right or lower one.
std::optional<BorderHit> border_at(std::span<const CellBox> boxes, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  std::optional<BorderHit> best;
  for (const CellBox& q : boxes) {
    const float right = q.x + q.w;
    const float bottom = q.y + q.h;
    if (std::abs(x - right) <= kBorderReach && y >= q.y && y <= bottom) {
      for (const CellBox& r : boxes) {
        if (r.row != q.row || r.cell != q.cell + 1 || std::abs(r.x - right) > kEdgeMatch || !same_table(r, q)) {
          continue;
        }
        const float d = std::abs(x - right);
        // The reported line covers just the stretch where both cells touch: from the lower of
        // their tops to the higher of their bottoms.
        const BorderHit hit{q.story, q.table_path, d, CellIndex{q.row, q.cell}, CellIndex{r.row, r.cell}, right,
                            std::max(q.y, r.y), right, std::min(bottom, r.y + r.h), true};
        best = nearest_line(std::move(best), d, q.table_path.size(), hit);
        break;
      }
    }
    if (std::abs(y - bottom) <= kBorderReach && x >= q.x && x <= right) {
      for (const CellBox& r : boxes) {
        // One cell can have several cells below it, so the partner must also lie under the point's
        // x; for the cell to the right, the next index in the row is enough.
        if (r.row != q.row + 1 || std::abs(r.y - bottom) > kEdgeMatch || x < r.x || x > r.x + r.w ||
            !same_table(r, q)) {
          continue;
        }
        const float d = std::abs(y - bottom);
        const BorderHit hit{q.story, q.table_path, d, CellIndex{q.row, q.cell}, CellIndex{r.row, r.cell},
                            std::max(q.x, r.x), bottom, std::min(right, r.x + r.w), bottom, false};
        best = nearest_line(std::move(best), d, q.table_path.size(), hit);
        break;
      }
    }
  }
  return best;
}

std::optional<BorderHit> border_at(const layout::DocumentLayout& layout, std::size_t page, float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  const std::vector<CellBox> boxes = page_cell_boxes(layout, page);
  return border_at(boxes, x, y);
}

CommandError no_border_error() { return CommandError::failed("there's no border between two cells there"); }

// Nothing is edited until the parameters are read, the page is found and the stroke is recognised,
// so a failure up to that point leaves the document as it was.
Reply draw_table(Session& s, const base::Json& params) {
  auto page = page_param(params);
  if (!page) return fail(page.error());
  auto x0 = require_f32(params, "x0");
  if (!x0) return fail(x0.error());
  auto y0 = require_f32(params, "y0");
  if (!y0) return fail(y0.error());
  auto x1 = require_f32(params, "x1");
  if (!x1) return fail(x1.error());
  auto y1 = require_f32(params, "y1");
  if (!y1) return fail(y1.error());
  auto layout = layout_with_page(s, *page);
  if (!layout) return fail(layout.error());
  const std::optional<StrokeTarget> target = stroke_target(**layout, *page, *x0, *y0, *x1, *y1);
  if (!target) return fail(CommandError::failed(std::string(kNoShape)));
  if (const auto* rect = std::get_if<Rectangle>(&*target)) {
    // The start point goes along with the rectangle because the rectangle no longer tells at which
    // corner the stroke began, and the paragraph is looked up under that start.
    return insert_drawn_table(s, params, **layout, *page, *x0, *y0, *rect);
  }
  if (const auto* line = std::get_if<HorizontalLine>(&*target)) return split_rows_at_line(s, **layout, *page, *line);
  return split_columns_at_line(s, **layout, *page, std::get<VerticalLine>(*target));
}

Reply insert_drawn_table(Session& s, const base::Json& params, const layout::DocumentLayout& layout,
                         std::size_t page, float x0, float y0, const Rectangle& rect) {
  const doc::StoryRef story = story_param(s, params);
  const std::optional<doc::Pos> under = layout.position_at(page, x0, y0, story);
  if (!under) return fail(CommandError::failed("there's no text to put a table at there"));
  const doc::Pos at = s.doc.clamp_pos(*under);
  // The start lies in no cell box, but the text position found for it may still be in a table, so
  // the position is tested as well.
  if (doc::in_table(at.path)) {
    return fail(CommandError::failed("draw new tables outside a table; inside one, draw a line to split cells"));
  }
  const doc::Paragraph* para = s.doc.para_at(at.story, at.path);
  if (para == nullptr) return fail(CommandError::failed("there's no paragraph there"));

  const float text_width = table::text_width_at_caret(s);
  // With a text width of 450, a 12 pt rectangle becomes 18 wide and a 600 pt one 450. The inner
  // `max` keeps the upper limit from falling below the lower one, which `std::clamp` doesn't
  // allow.
  const float width = std::clamp(rect.w, 18.0F, std::max(text_width, 18.0F));
  doc::Table t = doc::Table::create(1, 1, width);
  s.doc.styles.ensure_builtin(*t.props.style);
  t.props.width = width;
  std::vector<CellBox> boxes;
  const float text_x = layout::page_cell_boxes(layout, page, boxes);
  const float indent = rect.x - text_x;
  // The indent is cut so that indent and width together fit the text width: a 440 pt table in 450
  // pt of text is indented by at most 10. A start left of the text, or no more than 1 pt to its
  // right, sets no indent.
  if (indent > 1) t.props.indent = std::min(indent, std::max(text_width - width, 0.0F));
  t.rows[0].props.height = std::clamp(rect.h, 4.0F, kMaxLength);
  t.rows[0].props.heightRule = doc::HeightRule::AtLeast;

  doc::Path table_path = at.path;
  // In an empty paragraph or at its start the table takes the paragraph's own place. Otherwise the
  // paragraph is split at the position and the table takes the path of the second half, which
  // leaves it between the two.
  if (!para->text.empty() && at.off > 0) {
    auto second = s.doc.split_paragraph(at);
    if (!second) return edit_failed(second.error());
    table_path = second->path;
  }
  if (auto done = s.doc.insert_block(at.story, table_path, std::move(t)); !done) {
    return edit_failed(done.error());
  }
  // Row 0, cell 0, block 0: the table's path becomes the path of the first paragraph in its only
  // cell.
  table_path.insert(table_path.end(), {0, 0, 0});
  s.selection = Selection::caret(doc::Pos{at.story, std::move(table_path), 0});
  return selection_reply(s);
}

// The common end of the merges and splits. Row and cell are clamped to the table as it is after
// the edit, so a caller may pass an index past the end; if the table can't be found, the selection
// stays and is simply reported.
Reply finish_at_cell(Session& s, const doc::StoryRef& story, doc::PathView table_path, std::size_t row,
                     std::size_t cell) {
  const doc::Table* t = s.doc.table_at(story, table_path);
  if (t == nullptr) return selection_reply(s);
  row = std::min(row, t->rows.empty() ? 0 : t->rows.size() - 1);
  const std::size_t cells = row < t->rows.size() ? t->rows[row].cells.size() : 0;
  cell = std::min(cell, cells == 0 ? 0 : cells - 1);
  doc::Path path(table_path.begin(), table_path.end());
  path.insert(path.end(), {static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(cell), 0});
  s.selection = Selection::caret(s.doc.clamp_pos(doc::Pos{story, std::move(path), 0}));
  // The edits that end here change cells, spans, merges and heights rather than paragraph text, so
  // the paragraphs are stamped to have the whole table laid out again.
  if (auto marked = table::mark_table_changed(s, table_path); !marked) return fail(marked.error());
  return selection_reply(s);
}

Reply erase_border(Session& s, const base::Json& params) {
  auto page = page_param(params);
  if (!page) return fail(page.error());
  auto x = require_f32(params, "x");
  if (!x) return fail(x.error());
  auto y = require_f32(params, "y");
  if (!y) return fail(y.error());
  auto layout = layout_with_page(s, *page);
  if (!layout) return fail(layout.error());
  const std::optional<BorderHit> hit = border_at(**layout, *page, *x, *y);
  if (!hit) return fail(no_border_error());

  const doc::Path table_path(hit->table_path.begin(), hit->table_path.end());
  auto table = s.doc.table_mut(hit->story, table_path);
  if (!table) return edit_failed(table.error());
  doc::Table& t = **table;
  // The hit's indices come from the layout, so they are tested against the document before they
  // are used to reach into it.
  const auto exists = [&](const CellIndex& c) { return c.row < t.rows.size() && c.cell < t.rows[c.row].cells.size(); };
  if (!exists(hit->first) || !exists(hit->second)) return fail(CommandError::failed("the cells aren't there any more"));
  const auto [r1, c1] = hit->first;
  const auto [r2, c2] = hit->second;
  // For a vertical border these two are the left and the right cell.
  doc::Cell& upper = t.rows[r1].cells[c1];
  doc::Cell& lower = t.rows[r2].cells[c2];

  if (hit->vertical) {
    // Joining the cells in this row alone would give it another span than the remaining rows of
    // the vertical merge.
    if (upper.props.vmerge != doc::VMerge::None || lower.props.vmerge != doc::VMerge::None) {
      return fail(CommandError::failed("erasing a border beside a vertically merged cell isn't supported"));
    }
    t.merge_cells_in_row(r1, c1, c2);
    t.sync_cell_widths();
    return finish_at_cell(s, hit->story, table_path, r1, c1);
  }

  const std::size_t g1 = t.grid_column_of(r1, c1);
  const std::size_t g2 = t.grid_column_of(r2, c2);
  // A vertical merge needs cells that start at the same grid column and have the same span: a cell
  // over columns 1 and 2 can't be merged with one below it that covers only column 1.
  if (span_of(upper) != span_of(lower) || g1 != g2) {
    return fail(CommandError::failed("the cells above and below the border don't line up, so they can't be merged"));
  }
  if (lower.props.vmerge == doc::VMerge::Continue) return fail(CommandError::failed("those cells are already merged"));
  // The merge's first cell, found before anything changes; when its row has no cell starting
  // over this column, the cell above the border takes the content instead, so none is lost.
  std::size_t top = t.vmerge_range(r1, c1).first;
  std::optional<std::size_t> top_cell = t.cell_at_grid_column(top, g1);
  if (!top_cell) {
    top = r1;
    top_cell = c1;
  }
  // An upper cell that already continues a merge must stay so, or it would start a new one. With
  // rows 0 and 1 merged, erasing the border to row 2 leaves row 1 as it is, makes row 2 continue
  // and moves its content to row 0. A lower cell that started a merge brings its further rows
  // along.
  if (upper.props.vmerge == doc::VMerge::None) upper.props.vmerge = doc::VMerge::Restart;
  lower.props.vmerge = doc::VMerge::Continue;
  // The lower cell is left with one empty paragraph, so it still has a block.
  doc::Blocks taken = std::exchange(lower.blocks, doc::one_empty_paragraph());
  doc::Blocks& dest = t.rows[top].cells[*top_cell].blocks;
  // A lone empty paragraph is dropped so that the merged cell doesn't begin with a blank line.
  if (dest.size() == 1 && is_empty_paragraph(dest.front())) dest.clear();
  dest.insert(dest.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
  return finish_at_cell(s, hit->story, table_path, top, *top_cell);
}

// Inserts one row below the crossed one. Crossed cells get a new empty cell under them and keep
// their content in the upper part; the other cells of the row are merged vertically with their new
// lower part, so they still look like one cell.
Reply split_rows_at_line(Session& s, const layout::DocumentLayout& layout, std::size_t page,
                         const HorizontalLine& line) {
  const std::vector<CellBox> boxes = page_cell_boxes(layout, page);
  auto found = crossing(boxes, line, (line.x0 + line.x1) / 2, line.y);
  if (!found) return fail(found.error());
  const doc::StoryRef story = found->table->story;
  const doc::Path table_path(found->table->table_path.begin(), found->table->table_path.end());
  const std::vector<CellIndex>& cells = found->cells;
  const std::uint32_t row = cells.front().row;
  if (std::ranges::any_of(cells, [&](const CellIndex& c) { return c.row != row; })) {
    return fail(CommandError::failed("draw the line within one row"));
  }
  // The row's extent is taken from its boxes on this page. The infinite starting values make the
  // test before the heights are set fail if no box contributed.
  float top = std::numeric_limits<float>::infinity();
  float bottom = -std::numeric_limits<float>::infinity();
  for (const CellBox& b : boxes) {
    if (b.row != row || !same_table(b, story, table_path)) continue;
    top = std::min(top, b.y);
    bottom = std::max(bottom, b.y + b.h);
  }

  // These tests use the read-only table, so a refusal comes before the table is opened for
  // changes.
  const doc::Table* seen = s.doc.table_at(story, table_path);
  if (seen == nullptr) return fail(CommandError::failed(std::string(kTableGone)));
  if (seen->rows.size() >= doc::Table::kMaxRows) return fail(CommandError::failed("the table has too many rows"));
  if (row < seen->rows.size()) {
    const std::vector<doc::Cell>& old = seen->rows[row].cells;
    for (const CellIndex& c : cells) {
      if (c.cell < old.size() && old[c.cell].props.vmerge != doc::VMerge::None) {
        return fail(CommandError::failed(
            "splitting a vertically merged cell across rows isn't supported; erase its merge first"));
      }
    }
  }
  auto table = s.doc.table_mut(story, table_path);
  if (!table) return edit_failed(table.error());
  doc::Table& t = **table;
  if (row >= t.rows.size()) return fail(CommandError::failed("the row isn't there any more"));

  doc::Row& split = t.rows[row];
  doc::Row added;
  added.props = split.props;
  if (top < bottom && std::isfinite(top) && std::isfinite(bottom)) {
    // The row's height is shared out at the line: a row from y 100 to 160 cut at 120 gives heights
    // 20 and 40. An exact height stays exact in both rows; any other rule becomes \"at least\", so
    // content can still make the rows grow.
    const doc::HeightRule rule =
        split.props.heightRule == doc::HeightRule::Exact ? doc::HeightRule::Exact : doc::HeightRule::AtLeast;
    split.props.height = std::clamp(line.y - top, 1.0F, kMaxLength);
    split.props.heightRule = rule;
    added.props.height = std::clamp(bottom - line.y, 1.0F, kMaxLength);
    added.props.heightRule = rule;
  }
  for (std::size_t k = 0; k < split.cells.size(); ++k) {
    doc::Cell& old = split.cells[k];
    doc::Cell cell = cut_from(old);
    if (is_crossed(cells, row, k)) {
      cell.props.vmerge = doc::VMerge::None;
    } else {
      cell.props.vmerge = doc::VMerge::Continue;
      // With three cells and a line across the middle one, the old row becomes restart, none,
      // restart and the new row continue, none, continue. A cell already in a merge keeps its
      // mark, so the new row merely lengthens that merge.
      if (old.props.vmerge == doc::VMerge::None) old.props.vmerge = doc::VMerge::Restart;
    }
    added.cells.push_back(std::move(cell));
  }
  // `split` refers to an element of the rows, so it mustn't be used after this insertion.
  t.rows.insert(t.rows.begin() + row + 1, std::move(added));
  return finish_at_cell(s, story, table_path, row + 1, cells.front().cell);
}

// Cuts the crossed cells at the line's x. If an inner grid edge is within 3 pt, only cells
// spanning that edge are divided and the grid stays; otherwise a grid column is split in two and
// the uncrossed cells over it grow by one span, so that they keep their width.
Reply split_columns_at_line(Session& s, const layout::DocumentLayout& layout, std::size_t page,
                            const VerticalLine& line) {
  const std::vector<CellBox> boxes = page_cell_boxes(layout, page);
  auto found = crossing(boxes, line, line.x, (line.y0 + line.y1) / 2);
  if (!found) return fail(found.error());
  const doc::StoryRef story = found->table->story;
  const doc::Path table_path(found->table->table_path.begin(), found->table->table_path.end());
  const std::vector<CellIndex>& cells = found->cells;
  // The first crossed cell is the yardstick: its box on the page and its range in the grid
  // together turn the page x into a grid position.
  const CellIndex reference = cells.front();
  const CellBox* box = nullptr;
  for (const CellBox& b : boxes) {
    if (b.row == reference.row && b.cell == reference.cell && same_table(b, story, table_path)) {
      box = &b;
      break;
    }
  }

  const doc::Table* seen = s.doc.table_at(story, table_path);
  if (seen == nullptr || box == nullptr) return fail(CommandError::failed(std::string(kTableGone)));
  const std::vector<float> edges = grid_edges(*seen);
  const std::size_t n = seen->grid.size();
  const auto edge = [&](std::size_t i) { return i < edges.size() ? edges[i] : 0.0F; };
  float left = edge(0);
  float right = edge(1);
  if (reference.row < seen->rows.size()) {
    const std::vector<doc::Cell>& row = seen->rows[reference.row].cells;
    const std::size_t a = seen->grid_column_of(reference.row, reference.cell);
    const std::size_t span = reference.cell < row.size() ? span_of(row[reference.cell]) : 1;
    left = a <= n ? edges[a] : 0.0F;
    right = edges[std::min(a + span, n)];
  }
  // Scales by the cell because its laid-out width can differ from its grid width. With a box at x
  // 72, 200 wide, over the grid range 100 to 200, a line at x 122 gives 50 / 200 * 100 + 100 =
  // 125. The `max` prevents a division by zero.
  const float p = (line.x - box->x) / std::max(box->w, 1.0F) * (right - left) + left;
  if (!std::isfinite(p) || !(p > 0)) return fail(CommandError::failed(std::string(kNoCrossing)));

  for (const CellIndex& c : cells) {
    // A vertically merged cell must be cut in all its rows or in none; otherwise its rows would no
    // longer cover the same columns.
    const auto [first, last] = seen->vmerge_range(c.row, c.cell);
    if (first == last) continue;
    const std::size_t g = seen->grid_column_of(c.row, c.cell);
    for (std::size_t r = first; r <= last; ++r) {
      const std::optional<std::size_t> k = seen->cell_at_grid_column(r, g);
      if (!k || !is_crossed(cells, r, *k)) {
        return fail(CommandError::failed("the line crosses only part of a merged cell; draw it across the whole cell"));
      }
    }
  }

  std::optional<std::size_t> on_edge;
  // The outer sides are left out, since no cell spans across them.
  for (std::size_t l = 1; l < n; ++l) {
    if (std::abs(edges[l] - p) < kInside) {
      on_edge = l;
      break;
    }
  }
  std::size_t column = n == 0 ? 0 : n - 1;
  if (!on_edge) {
    for (std::size_t k = 0; k < n; ++k) {
      // The first column whose right edge lies beyond p holds the cut: with edges 0, 100, 200 and
      // p at 130 that is column 1. Columns of zero width are passed over. A p beyond the last edge
      // keeps the last column and is refused below, because the rest to its right is negative.
      if (edges[k + 1] > p) {
        column = k;
        break;
      }
    }
    if (n >= doc::Table::kMaxColumns) {
      return fail(CommandError::failed(fmt::format("a table can't have more than {} columns", doc::Table::kMaxColumns)));
    }
    // The test for an empty grid must come first, as `edges[column + 1]` wouldn't exist then.
    if (n == 0 || p - edges[column] < kInside || edges[column + 1] - p < kInside) {
      return fail(CommandError::failed("there's already a border there"));
    }
  }

  auto table = s.doc.table_mut(story, table_path);
  if (!table) return edit_failed(table.error());
  doc::Table& t = **table;
  if (on_edge) {
    const std::size_t l = *on_edge;
    bool split_any = false;
    // From the right, so that a cut never moves a cell still to be looked at.
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
      if (it->row >= t.rows.size() || it->cell >= t.rows[it->row].cells.size()) continue;
      std::vector<doc::Cell>& row = t.rows[it->row].cells.mut();
      const std::size_t g = t.grid_column_of(it->row, it->cell);
      const std::size_t span = span_of(row[it->cell]);
      // Only a cell that starts before the edge and ends after it can be cut there. One starting
      // at column 0 with span 3, cut at edge 1, keeps span 1 and its new piece gets span 2.
      if (!(g < l && l < g + span)) continue;
      doc::Cell piece = cut_from(row[it->cell]);
      piece.props.span = static_cast<std::uint32_t>(g + span - l);
      row[it->cell].props.span = static_cast<std::uint32_t>(l - g);
      row.insert(row.begin() + it->cell + 1, std::move(piece));
      split_any = true;
    }
    if (!split_any) return fail(CommandError::failed("there's already a border there"));
  } else {
    const float el = edges[column];
    const float er = edges[column + 1];
    std::vector<std::optional<std::size_t>> covering(t.rows.size());
    // The affected cell of each row is found before the grid or a span changes; a row without a
    // cell at this column is left alone.
    for (std::size_t r = 0; r < t.rows.size(); ++r) covering[r] = t.cell_at_grid_column(r, column);
    // A column from 100 to 200 cut at 130 becomes two of 30 and 70, so the table's total width
    // doesn't change.
    t.grid[column] = p - el;
    t.grid.insert(t.grid.begin() + static_cast<std::ptrdiff_t>(column) + 1, er - p);
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      if (!covering[r]) continue;
      const std::size_t k = *covering[r];
      std::vector<doc::Cell>& row = t.rows[r].cells.mut();
      const std::size_t g = t.grid_column_of(r, k);
      const std::size_t span = span_of(row[k]);
      if (is_crossed(cells, r, k)) {
        doc::Cell piece = cut_from(row[k]);
        // Both spans add up to the old one plus the new column. A cell starting at column 0 with
        // span 3, cut in column 1, keeps 1 + 1 - 0 = 2 and its piece gets 3 + 0 - 1 = 2. The piece
        // also copies the vertical merge, so cutting a merged cell in all its rows gives two
        // merged cells side by side.
        piece.props.span = static_cast<std::uint32_t>(span + g - column);
        row[k].props.span = static_cast<std::uint32_t>(column + 1 - g);
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(piece));
      } else {
        row[k].props.span = static_cast<std::uint32_t>(span + 1);
      }
    }
  }
  // Comes after both the grid and the spans are final, since the cell widths have to match them.
  t.sync_cell_widths();
  // The next index is the new right-hand piece when the reference cell itself was cut.
  return finish_at_cell(s, story, table_path, reference.row, reference.cell + 1);
}

namespace {

// The table pen and eraser.
constexpr CommandRow kDrawRows[] = {
    {"table.draw", "Draw Table", "Insert › Tables", "",
     R"({"page": n, "x0": pt, "y0": pt, "x1": pt, "y1": pt, "story"?: StoryRef} (a pen stroke in page points, 0-based page: a rectangle at least 12 pt each way outside any table inserts a one-cell table of that size at the paragraph under its start; a straight vertical or horizontal line inside a table splits the cells it crosses there. In the app the button turns the pen on.))",
     nullptr, &draw_table, true},
    {"table.eraser", "Eraser", "Table Layout › Draw", "",
     R"({"page": n, "x": pt, "y": pt} (removes the border between two cells within 4 pt of the point by merging them. In the app the button turns the eraser on.))",
     nullptr, &erase_border, true},
};

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kDrawRows); }

}  // namespace commands::table_draw
