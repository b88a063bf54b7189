/*
 * Lays out a table's cells in two passes around a merge step, and turns page items for rotated
 * cells. The first pass lays out the cell contents and derives row heights, merge_rows lengthens
 * rows that are too short for a vertically merged cell, and the second pass aligns the content and
 * emits it with fills, borders and cell frames in row coordinates. CellWork carries each cell from
 * one pass to the other. Numbering and equation counters live in the shared context, so a repeated
 * layout of a cell is bracketed by take and restore, which leaves the counters as if the cell had
 * been laid out once.
 */
#include "layout/tables/rows.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "doc/block.h"
#include "doc/numbering.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/split.h"
#include "layout/tables/style.h"

namespace layout {

// ---- Turning and moving items ----

void PageItem::transform(std::uint8_t mode, float dx, float dy) {
  if (mode == 0) {
    translate(dx, dy);
    return;
  }
  // Mode 1 turns clockwise and other nonzero modes counter-clockwise, with the offset applied
  // after the turn. Clockwise, the point (10, 2) with dx 100 and dy 5 lands at (98, 15).
  const bool cw = mode == 1;
  const auto point = [&](float& x, float& y) {
    // Both coordinates are copied first because x is overwritten before y is computed from its old
    // value.
    const float px = x;
    const float py = y;
    x = cw ? dx - py : dx + py;
    y = cw ? dy + px : dy - px;
  };
  std::visit(
      [&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, LineFragment>) {
          point(v.x, v.y);
          // A fragment that already has an orientation keeps it.
          if (v.orientation == 0) v.orientation = mode;
        } else if constexpr (std::is_same_v<T, Rule>) {
          point(v.x0, v.y0);
          point(v.x1, v.y1);
        } else {
          const ItemRect r = v.rect;
          // The new top-left is the old bottom-left corner when turning clockwise and the old
          // top-right otherwise, and width and height swap. Clockwise with dx 100 and dy 0, the
          // rectangle (0, 0, 30, 10) becomes (90, 0, 10, 30).
          ItemRect t = cw ? ItemRect{dx - r.y - r.h, dy + r.x, r.h, r.w} : ItemRect{dx + r.y, dy - r.x - r.w, r.h, r.w};
          t.w = std::max(t.w, 0.0f);
          t.h = std::max(t.h, 0.0f);
          // A NaN size passes through the max calls above, so it is caught here and the whole
          // rectangle collapses to an empty one.
          if (!std::isfinite(t.x) || !std::isfinite(t.y) || !std::isfinite(t.w) || !std::isfinite(t.h)) t = ItemRect{};
          v.rect = t;
          if constexpr (std::is_same_v<T, ObjectBox>) point(v.anchor_x, v.anchor_y);
        }
      },
      value);
}

namespace {

// Line length for the trial layout of a turned cell, and also the longest line the trial may ask
// for.
constexpr float kTrialLength = 648;

// Infinities of either sign go to the lower bound, as NaN does.
float clamp_to(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }
float non_negative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// The context's counters that laying out blocks can advance.
struct Snapshot {
  doc::NumberingCounters counters;
  std::uint32_t equations = 0;
};

Snapshot take(const LayoutContext& ctx) { return Snapshot{ctx.numbering, ctx.equation_number}; }
void restore(LayoutContext& ctx, Snapshot s) {
  ctx.numbering = std::move(s.counters);
  ctx.equation_number = s.equations;
}

// One cell's state between the passes. Margins `m` run top, left, bottom, right; `V` is the height
// taken by the vertical margins and border room, so `height` is the content plus `V`. Items of an
// upright cell are already in row coordinates after the first pass, while those of a turned cell
// stay in content coordinates until emit_turned.
struct CellWork {
  const doc::Cell* cell = nullptr;
  std::size_t column = 0;
  std::size_t span = 1;
  float x = 0;
  float W = 0;
  doc::CellMargins m{};
  std::optional<doc::Rgb> fill;
  CellBorders borders;
  float bt = 0;
  float V = 0;
  const CellText* text = nullptr;
  std::vector<PageItem> items;
  float height = 0;
  bool turned = false;
  float length = 0;  // line length of a turned cell
  float across = 0;  // content extent of a turned cell
  // The counters before the content of a turned cell, or of one laid out again once the
  // row's height is known.
  std::optional<Snapshot> before;
  bool aligned_floats = false;  // holds floats aligned vertically in the cell
};

// Whether a paragraph of the cell holds a float aligned vertically in the cell, whose place
// depends on the cell's height.
bool holds_floats_aligned_in_cell(const doc::Cell& cell) {
  for (const auto& block : cell.blocks) {
    const doc::Paragraph* p = block ? block->para() : nullptr;
    if (p == nullptr) continue;
    for (const doc::InlineObject& object : p->objects) {
      const doc::Float* f = object.placement();
      if (f != nullptr && aligned_in_cell_vertically(*f)) return true;
    }
  }
  return false;
}

// The longest line of a trial layout: its content extent plus hyphen, fragment x and indents.
float natural_length(const std::vector<PageItem>& items) {
  float N = 0;
  for (const PageItem& item : items) {
    const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
    if (f == nullptr || !f->paragraph) continue;
    const ParagraphLayout& L = *f->paragraph;
    // The first-line indent is added for every line and negative indents count as zero, so the
    // estimate errs on the long side.
    const float extra = non_negative(f->x) + non_negative(L.format->indentLeft) +
                        non_negative(L.format->indentRight) + non_negative(L.format->indentFirst);
    const std::size_t end = std::min(f->end_line, L.lines.size());
    for (std::size_t i = f->first_line; i < end; ++i) {
      const LineLayout& line = L.lines[i];
      float extent = 0;
      if (!line.placements.empty()) {
        // Placements need not run left to right, so the extent is taken from the smallest start
        // and the largest end.
        float lo = line.placements.front().x;
        float hi = line.placements.front().x + line.placements.front().width;
        for (const ClusterPlacement& p : line.placements) {
          lo = std::min(lo, p.x);
          hi = std::max(hi, p.x + p.width);
        }
        extent = hi - lo;
      } else if (!line.positions.empty()) {
        extent = LinePositions(L.clusters, line).back() - line.positions.front();
      }
      if (extent < 0) continue;
      N = std::max(N, extent + (line.hyphen ? line.hyphen->width : 0.0f) + extra);
    }
  }
  return N;
}

// Handles one table in a fixed order: merge_rows needs the first-pass heights of all rows, and
// second_pass needs the heights merge_rows has raised. The input and output are held by reference
// and must outlive the object.
class RowPass {
 public:
  RowPass(LayoutContext& ctx, const RowPassInput& in, TableLayout& out)
      : ctx_(ctx),
        in_(in),
        out_(out),
        table_(*in.table),
        row_count_(table_.rows.size()),
        column_count_(in.edges.empty() ? 1 : in.edges.size() - 1) {}

  void run() {
    table_level_ = table_level_borders(table_.props, in_.style);
    cells_.resize(row_count_);
    continues_.resize(row_count_);
    heights_.assign(row_count_, 0);
    for (std::size_t r = 0; r < row_count_; ++r) first_pass(r);
    merge_rows();
    out_.rows.resize(row_count_);
    for (std::size_t r = 0; r < row_count_; ++r) second_pass(r);
  }

 private:
  // A column past the grid reads the last edge, so a span that overruns it gains no width.
  float edge(std::size_t k) const { return in_.edges.empty() ? 0.0f : in_.edges[std::min(k, column_count_)]; }

  // `area` is the cell's box and text area in the content's coordinates, for an upright cell.
  BlockFlow flow(const CellWork& w, std::size_t r, std::size_t index, float width, const CellArea* area = nullptr) {
    // The content's path is the table's path, then the row, then the cell's index in the row,
    // which is not its grid column.
    doc::Path path = *in_.path;
    path.push_back(static_cast<std::uint32_t>(r));
    path.push_back(static_cast<std::uint32_t>(index));
    FloatFrame frame{nullptr, 0, 0, 0, width, w.text, 0, area};
    // A body table whose place on the page is known: floats anchored to the page or the
    // margins land there, converted into the cell's frame.
    if (const TablePagePlacement* at = in_.placed; at && !w.turned && r < at->row_tops.size() && std::isfinite(at->row_tops[r])) {
      frame.section = at->section;
      frame.origin_x = at->x + w.x + w.m[1];
      frame.origin_y = at->row_tops[r] + w.m[0] + w.bt;
    }
    return layout_blocks(ctx_, in_.story, w.cell->blocks, path, width, w.text, in_.depth, frame);
  }

  // The page place of row r, when known.
  const TablePagePlacement* placed_row(std::size_t r) const {
    const TablePagePlacement* at = in_.placed;
    return at && r < at->row_tops.size() && std::isfinite(at->row_tops[r]) ? at : nullptr;
  }

  // The items of a turned cell's content laid out again against the page, in row coordinates
  // and upright, by index into `items`, for those that stand elsewhere than in `items` (floats
  // anchored to the page or the margins); empty when the row's place is not known.
  std::vector<std::pair<std::size_t, PageItem>> upright_page_floats(const CellWork& w, std::size_t r, std::size_t k,
                                                                    float length, const std::vector<PageItem>& items) {
    std::vector<std::pair<std::size_t, PageItem>> out;
    const TablePagePlacement* at = placed_row(r);
    if (at == nullptr || !w.before) return out;
    doc::Path path = *in_.path;
    path.push_back(static_cast<std::uint32_t>(r));
    path.push_back(static_cast<std::uint32_t>(k));
    const float dx = w.x + w.m[1];
    const float dy = w.m[0] + w.bt;
    const FloatFrame frame{at->section, at->x + dx, at->row_tops[r] + dy, 0, length, w.text, 0};
    // The content is laid out a second time from the counters it first started with, then the
    // current ones return, so its numbers are not used twice.
    Snapshot now = take(ctx_);
    restore(ctx_, *w.before);
    BlockFlow again = layout_blocks(ctx_, in_.story, w.cell->blocks, path, length, w.text, in_.depth, frame);
    restore(ctx_, std::move(now));
    // Items are paired by index, so if the counts differ nothing can be matched and the whole
    // content turns with the cell.
    if (again.items.size() != items.size()) return out;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto [ax, ay] = item_origin(items[i]);
      const auto [bx, by] = item_origin(again.items[i]);
      // Items that agree within 0.01 did not depend on the page and are left to turn; the others
      // are taken from the page-based layout.
      if (std::fabs(ax - bx) <= 0.01f && std::fabs(ay - by) <= 0.01f) continue;
      PageItem item = std::move(again.items[i]);
      item.translate(dx, dy);
      out.emplace_back(i, std::move(item));
    }
    return out;
  }

  // A float can hang below the last line, so the lower of the two ends counts.
  static float extent_of(const BlockFlow& f) { return std::max(f.content_height, f.float_bottom); }

  // The floor of 4 keeps a usable line width when the margins fill the cell: a width of 20 with
  // side margins of 10 each gives 4.
  static float content_width(const CellWork& w) { return std::max(w.W - w.m[1] - w.m[3], 4.0f); }

  // The cell of height Hc in its content's coordinates, the content moved down by `shift`.
  static CellArea cell_area(const CellWork& w, float Hc, float shift) {
    // Content coordinates start inside the margins, so the cell's box begins at negative values.
    // With 5 of top room and a shift of 10 the box top is -15, and moving the content by 5 and
    // then 10 brings it to 0.
    const float top = w.m[0] + w.bt;
    return CellArea{ItemRect{-w.m[1], -top - shift, w.W, std::max(Hc, 0.0f)},
                    ItemRect{0, -shift, content_width(w), std::max(Hc - w.V, 0.0f)}};
  }

  // Places the row's cells on the grid, lays out their content and sets a provisional row height.
  // Cells are visited in document order because each layout may advance the shared counters.
  void first_pass(std::size_t r) {
    const doc::Row& row = table_.rows[r];
    std::vector<CellWork>& works = cells_[r];
    works.resize(row.cells.size());
    std::size_t c = row_first_column(row);
    float H = 0;
    for (std::size_t k = 0; k < row.cells.size(); ++k) {
      const doc::Cell& cell = row.cells[k];
      CellWork& w = works[k];
      w.cell = &cell;
      w.column = c;
      w.span = cell.props.effective_span();
      c += w.span;
      w.x = edge(w.column);
      w.W = edge(w.column + w.span) - w.x;
      // Margins set on the cell replace the table's as a set, not side by side.
      w.m = cell.props.margins ? *cell.props.margins : in_.margins;
      const CellPlace at{r, row_count_, w.column, w.span, column_count_};
      const CellRegions regions = cell_regions(table_.props.look, in_.style, at);
      w.text = cell_text_of(texts_, in_.style, regions);
      w.fill = cell_fill(cell.props, in_.style, regions);
      w.borders = cell_borders(table_level_, cell.props, in_.style, regions, at);
      w.bt = border_room(w.borders.top);
      // Bottom border room is counted in the last row only; the other rows reserve just the room
      // of their own top border.
      const float bb = r + 1 == row_count_ ? border_room(w.borders.bottom) : 0.0f;
      w.V = w.m[0] + w.m[2] + w.bt + bb;

      // A continue cell's own blocks are not laid out. Its column is recorded for merge_end, and
      // it adds only its margins and border room to the row height.
      if (cell.props.vmerge == doc::VMerge::Continue) {
        continues_[r].push_back(w.column);
        w.height = w.V;
      } else if (cell.props.textDirection != doc::TextDirection::Horizontal) {
        w.turned = true;
        // An exact row height fixes the line length without a trial: a height of 120 with `V` of
        // 10 gives lines of 110.
        if (row.props.heightRule == doc::HeightRule::Exact && row.props.height && *row.props.height > 0) {
          w.length = clamp_to(*row.props.height - w.V, 4, 1584);
        } else {
          // The trial finds how long the lines want to be. Its counter changes are undone so that
          // the real layout below starts from the same numbers.
          Snapshot saved = take(ctx_);
          const BlockFlow trial = flow(w, r, k, kTrialLength);
          restore(ctx_, std::move(saved));
          // The extra 0.5 leaves the longest measured line a little room to spare.
          w.length = clamp_to(natural_length(trial.items) + 0.5f, 4, kTrialLength);
        }
        // Taken after the trial is undone and before the real layout, so emit_turned can repeat
        // the content with the same numbers.
        w.before = take(ctx_);
        BlockFlow content = flow(w, r, k, w.length);
        w.across = extent_of(content);
        w.items = std::move(content.items);
        // Lines run vertically once turned, so their length, not the stacked extent, gives the
        // cell its height.
        w.height = w.length + w.V;
      } else {
        w.aligned_floats = holds_floats_aligned_in_cell(cell);
        if (w.aligned_floats) w.before = take(ctx_);
        // The row's height is not known yet: aligned floats go against the cell's top for now.
        const CellArea area = cell_area(w, 0, 0);
        BlockFlow content = flow(w, r, k, content_width(w), &area);
        for (PageItem& item : content.items) item.transform(0, w.x + w.m[1], w.m[0] + w.bt);
        w.items = std::move(content.items);
        w.height = extent_of(content) + w.V;
      }
      // A cell that starts a merge may spread over the rows below it, so it does not raise this
      // row; merge_rows accounts for its height.
      if (cell.props.vmerge != doc::VMerge::Restart) H = std::max(H, w.height);
    }
    const doc::RowProps& rp = row.props;
    float h = H;
    if (rp.height && rp.heightRule == doc::HeightRule::Exact) {
      // An exact height holds even when the content is taller; one that is zero or negative falls
      // back to the content height.
      h = *rp.height > 0 ? *rp.height : H;
    } else if (rp.height && *rp.height > 0) {
      // The minimum is the height of the whole row, cell margins included.
      h = std::max(H, *rp.height);
    }
    heights_[r] = std::isnan(h) ? 4.0f : std::max(h, 4.0f);
  }

  // A continue cell is matched only by the exact grid column at which it starts.
  bool continues_at(std::size_t r, std::size_t column) const {
    const auto& list = continues_[r];
    return std::find(list.begin(), list.end(), column) != list.end();
  }

  // The first row after r without a continue cell at the column.
  std::size_t merge_end(std::size_t r, std::size_t column) const {
    std::size_t q = r + 1;
    while (q < row_count_ && continues_at(q, column)) ++q;
    return q;
  }

  void merge_rows() {
    for (std::size_t r = 0; r < row_count_; ++r) {
      for (const CellWork& w : cells_[r]) {
        if (w.cell->props.vmerge != doc::VMerge::Restart) continue;
        const std::size_t q = merge_end(r, w.column);
        float sum = 0;
        for (std::size_t i = r; i < q; ++i) sum += heights_[i];
        // The last merged row takes the whole shortfall: two rows of 20 under a merged cell of 55
        // become 20 and 35. Going from the top down, later merges see heights already raised here.
        if (sum < w.height) heights_[q - 1] += w.height - sum;
      }
    }
  }

  // Emits each cell as fill, content, borders and frame, in that order, so the fill precedes the
  // text it lies behind.
  void second_pass(std::size_t r) {
    RowLayout& row_out = out_.rows[r];
    row_out.height = heights_[r];
    const float rh = heights_[r];
    auto& items = row_out.items;
    for (std::size_t k = 0; k < cells_[r].size(); ++k) {
      CellWork& w = cells_[r][k];
      const doc::CellProps& props = w.cell->props;
      const bool cont = props.vmerge == doc::VMerge::Continue;
      // `Hc` is the height of the whole cell, merged rows included, while `rh` is this row alone;
      // fill and alignment use the first, borders and frame the second.
      float Hc = rh;
      if (props.vmerge == doc::VMerge::Restart) {
        Hc = 0;
        for (std::size_t i = r, q = merge_end(r, w.column); i < q; ++i) Hc += heights_[i];
      }
      // A merged cell is filled once, from its starting row over its full height, so its continue
      // cells emit no fill.
      if (!cont && w.fill) {
        ItemRect rect{w.x, 0, std::max(w.W, 0.0f), std::max(Hc, 0.0f)};
        if (!std::isfinite(rect.x) || !std::isfinite(rect.w) || !std::isfinite(rect.h)) rect = ItemRect{};
        items.emplace_back(PageItem::Fill{rect, *w.fill});
      }
      if (!w.turned) {
        float shift = 0;
        if (props.valign == doc::VAlign::Center) shift = (Hc - w.height) * 0.5f;
        if (props.valign == doc::VAlign::Bottom) shift = Hc - w.height;
        // Content taller than the cell would give a negative shift, so it starts at the top
        // instead. With `Hc` 60 and a height of 40, centring shifts by 10 and bottom alignment by
        // 20.
        shift = std::max(shift, 0.0f);
        if (w.aligned_floats && w.before && !cont) {
          // Now that the cell's height is known, its aligned floats stand where they belong.
          Snapshot now = take(ctx_);
          restore(ctx_, *w.before);
          // The area already allows for the shift, because the loop below still moves these items
          // down by it.
          const CellArea area = cell_area(w, Hc, shift);
          BlockFlow again = flow(w, r, k, content_width(w), &area);
          restore(ctx_, std::move(now));
          for (PageItem& item : again.items) item.transform(0, w.x + w.m[1], w.m[0] + w.bt);
          w.items = std::move(again.items);
        }
        for (PageItem& item : w.items) {
          item.translate(0, shift);
          items.push_back(std::move(item));
        }
      } else {
        emit_turned(w, r, k, Hc, items);
      }
      const auto rule = [&](const std::optional<doc::Border>& b, float x0, float y0, float x1, float y1) {
        items.emplace_back(PageItem::Rule{*b, x0, y0, x1, y1});
      };
      if (!cont && draws(w.borders.top)) rule(w.borders.top, w.x, 0, w.x + w.W, 0);
      if (draws(w.borders.bottom)) {
        // Inside a merge the bottom border is held back until the last row of the merge, whose own
        // cell draws it.
        const bool closes = props.vmerge == doc::VMerge::None || r + 1 >= row_count_ || !continues_at(r + 1, w.column);
        if (closes) rule(w.borders.bottom, w.x, rh, w.x + w.W, rh);
      }
      // Side borders are drawn row by row, continue cells included, so each row carries its own
      // segment when the rows are stacked.
      if (draws(w.borders.left)) rule(w.borders.left, w.x, 0, w.x, rh);
      if (draws(w.borders.right)) rule(w.borders.right, w.x + w.W, 0, w.x + w.W, rh);
      const float fx = std::isfinite(w.x) ? w.x : 0.0f;
      const float fw = std::isfinite(w.W) && w.W > 0 ? w.W : 0.0f;
      const float fh = std::isfinite(rh) && rh > 0 ? rh : 0.0f;
      // Every cell gets a frame, even a continue cell, with this row's height rather than the
      // merged one; page_cell_boxes reads these.
      items.emplace_back(PageItem::TableCellFrame{*in_.path, in_.story, ItemRect{fx, 0, fw, fh}, r, k});
    }
  }

  // Fits a turned cell's lines to its final height, aligns the stack of lines across the cell's
  // width and turns the items into row coordinates.
  void emit_turned(CellWork& w, std::size_t r, std::size_t k, float Hc, std::vector<PageItem>& items) {
    const float L2 = clamp_to(Hc - w.V, 4, 1584);
    // A taller neighbour or a merge may have changed the cell's height since the first pass, so
    // the content is laid out again at the new length from its saved counters.
    if (std::fabs(L2 - w.length) > 0.01f && w.before) {
      Snapshot now = take(ctx_);
      restore(ctx_, *w.before);
      BlockFlow again = flow(w, r, k, L2);
      restore(ctx_, std::move(now));
      w.across = extent_of(again);
      w.items = std::move(again.items);
    }
    // After the turn, vertical alignment acts across the cell, so the free space is measured on
    // its inner width.
    const float F = std::max(w.W - w.m[1] - w.m[3], 0.0f);
    const doc::VAlign va = w.cell->props.valign;
    float shift = 0;
    if (va == doc::VAlign::Center) shift = (F - w.across) * 0.5f;
    if (va == doc::VAlign::Bottom) shift = F - w.across;
    shift = std::max(shift, 0.0f);
    const bool down = w.cell->props.textDirection == doc::TextDirection::Down;
    // Turned clockwise, the first line stands at the right and later ones follow to its left, so
    // dx starts from the right inner edge. Turned the other way, lines run upwards, so dy starts
    // `L2` further down.
    const float dx = down ? w.x + w.m[1] + F - shift : w.x + w.m[1] + shift;
    const float dy = down ? w.m[0] + w.bt : w.m[0] + w.bt + L2;
    // Floats placed against the page stand there upright; the rest turns with the cell.
    auto upright = upright_page_floats(w, r, k, std::fabs(L2 - w.length) > 0.01f ? L2 : w.length, w.items);
    // The upright items come in rising index order, so one cursor is enough, and each takes the
    // slot of the item it replaces.
    std::size_t next = 0;
    for (std::size_t i = 0; i < w.items.size(); ++i) {
      if (next < upright.size() && upright[next].first == i) {
        items.push_back(std::move(upright[next++].second));
        continue;
      }
      PageItem& item = w.items[i];
      item.transform(down ? 1 : 2, dx, dy);
      items.push_back(std::move(item));
    }
  }

  LayoutContext& ctx_;
  const RowPassInput& in_;
  TableLayout& out_;
  const doc::Table& table_;
  std::size_t row_count_;
  std::size_t column_count_;
  doc::Borders table_level_;
  CellTextCache texts_;
  std::vector<std::vector<CellWork>> cells_;
  std::vector<std::vector<std::size_t>> continues_;  // per row: grid columns of its continue cells
  // Provisional after first_pass and final only once merge_rows has run.
  std::vector<float> heights_;
};

}  // namespace

void layout_rows(LayoutContext& ctx, const RowPassInput& in, TableLayout& out) {
  // Without a table or a path, `out` is left untouched and holds no new rows.
  if (in.table == nullptr || in.path == nullptr) return;
  RowPass(ctx, in, out).run();
}

}  // namespace layout
