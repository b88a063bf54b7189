/*
 * Places a laid-out table on the body pages, either flowing its rows down the columns or standing
 * it at a floating position. place_table lays the table out and picks the path. The inline path
 * moves to new columns as rows run out of room, repeating the leading header rows, and may run a
 * second layout once the places of the rows are known. The floating path computes one position,
 * draws all rows there and records the covered area in the page builder, where below_floats and
 * the clearing of other floating tables read it.
 */
#include "layout/tables_flow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "doc/document.h"
#include "layout/floats.h"
#include "layout/split.h"
#include "layout/tables_grid.h"
#include "layout/tables_style.h"

namespace layout {

namespace {

// Slack for float comparisons, so that a row that exactly fills the column is not pushed on by
// rounding.
constexpr float kTol = 0.01f;
constexpr int kMaxRowRounds = 1000;
constexpr int kMaxPushes = 64;

// A NaN or infinite offset becomes 0, which also matters because std::clamp would pass NaN
// through.
float clamp_offset(float v) { return std::isfinite(v) ? std::clamp(v, -31680.0f, 31680.0f) : 0.0f; }

// The offset counts only without an alignment. With start 72, extent 468 and size 200, centring
// gives 206 and End gives 340.
float align_in(const std::optional<doc::FloatAlign>& align, float start, float extent, float size, float offset) {
  if (!align) return start + clamp_offset(offset);
  switch (*align) {
    case doc::FloatAlign::Center:
      return start + (extent - size) / 2;
    case doc::FloatAlign::End:
    case doc::FloatAlign::Outside:
      return start + extent - size;
    default:
      return start;
  }
}

// Items are copied because header rows are placed again after each move to a new column. Their
// coordinates are relative to the table's left edge and the row's top until translated here.
void place_items(PageBuilder& pb, const std::vector<PageItem>& items, float x, float y) {
  auto& body = pb.page().body;
  for (const PageItem& item : items) {
    PageItem copy = item;
    copy.translate(x, y);
    body.push_back(std::move(copy));
  }
}

// Pushes y below the wrap rectangles that stand beside the table's columns.
float below_floats(const PageBuilder& pb, float x, float width, float y) {
  for (int step = 0; step < kMaxPushes && !pb.wraps.empty(); ++step) {
    // Rectangles that only touch the table's side edges do not count, nor do those starting more
    // than kTol below y.
    const auto hits = [&](const WrapRect& R) {
      return R.y <= y + kTol && y < R.y + R.height && R.x < x + width && x < R.x + R.width;
    };
    std::size_t first = pb.wraps.size();
    for (std::size_t k = 0; k < pb.wraps.size(); ++k) {
      if (hits(pb.wraps[k])) {
        first = k;
        break;
      }
    }
    if (first == pb.wraps.size()) break;
    float lowest = pb.wraps[first].y + pb.wraps[first].height;
    for (std::size_t k = first + 1; k < pb.wraps.size(); ++k) {
      if (hits(pb.wraps[k])) lowest = std::max(lowest, pb.wraps[k].y + pb.wraps[k].height);
    }
    // The new y can meet further rectangles, so the search repeats. With y at 100 and rectangles
    // spanning 90 to 150 and 150 to 180, the first push gives 150 and the second 180.
    y = lowest;
  }
  return y;
}

// Where a row was placed whole: its page, its items' range in the page body and its top.
struct PlacedRow {
  std::size_t page = 0;
  std::size_t first = 0;
  std::size_t end = 0;
  // NaN marks a row that was not placed whole; place_page_floats skips such rows.
  float y = std::numeric_limits<float>::quiet_NaN();
};

// Uses up tl: the items of rows that are not headers are moved out, while heights stay readable.
// When placed is given, it must already hold an entry for every row of tl.
void flow_inline(PageBuilder& pb, const doc::Table& table, TableLayout& tl, float x, float top, std::size_t block,
                 std::vector<PlacedRow>* placed = nullptr) {
  pb.y = below_floats(pb, x, tl.width, pb.y);
  // Only the unbroken run of header rows at the start repeats; a header flag further down has no
  // effect here.
  std::size_t headers = 0;
  while (headers < table.rows.size() && headers < tl.rows.size() && table.rows[headers].props.header) ++headers;

  const auto repeat_headers = [&] {
    for (std::size_t h = 0; h < headers; ++h) {
      place_items(pb, tl.rows[h].items, x, pb.y);
      pb.y += tl.rows[h].height;
    }
  };
  for (std::size_t r = 0; r < tl.rows.size(); ++r) {
    const bool header = r < headers;
    const bool may_split = !header && !(r < table.rows.size() && table.rows[r].props.cantSplit);
    ItemBlock piece;
    piece.height = tl.rows[r].height;
    // Header items are copied because repeat_headers needs them again in later columns.
    if (header) {
      piece.items = tl.rows[r].items;
    } else {
      piece.items = std::move(tl.rows[r].items);
    }
    // Each round either finds that the piece fits, places a head and carries the tail on, or moves
    // the whole piece to the next column. With 100 left and a row of 300 that cannot split, the
    // row moves on once and is then placed even if it still overflows.
    for (int round = 0; round < kMaxRowRounds; ++round) {
      if (pb.y + piece.height <= pb.content_bottom + kTol) break;
      std::optional<ItemSplit> split;
      if (may_split) split = split_items(piece, pb.content_bottom - pb.y);
      if (split) {
        place_items(pb, split->head, x, pb.y);
        pb.y += split->head_height;
        piece.items = std::move(split->tail);
        // The round test is needed besides at_column_top: after a move, repeated headers may
        // already have taken pb.y below the top, and the row would otherwise keep moving on.
        piece.height = split->tail_height;
      } else if (round > 0 || pb.at_column_top()) {
        break;
      }
      pb.move_on(block, top);
      // Header rows do not trigger the repeat, as they are still being placed themselves and would
      // appear twice.
      if (!header) repeat_headers();
    }
    // An unchanged height is taken to mean that the row was not split.
    const bool whole = piece.height == tl.rows[r].height;
    // Read after any move to a new page, so the index belongs to the page body that receives the
    // row's items.
    const std::size_t first = pb.page().body.size();
    place_items(pb, piece.items, x, pb.y);
    if (placed && whole) (*placed)[r] = PlacedRow{pb.pages.size() - 1, first, pb.page().body.size(), pb.y};
    pb.y += piece.height;
  }
}

bool anchored_to_page(const doc::Float& f) {
  using R = doc::RelativeTo;
  const auto page_h = [](R r) {
    return r == R::Page || r == R::Margin || r == R::LeftMargin || r == R::RightMargin || r == R::InsideMargin ||
           r == R::OutsideMargin;
  };
  const auto page_v = [](R r) {
    return r == R::Page || r == R::Margin || r == R::TopMargin || r == R::BottomMargin || r == R::InsideMargin ||
           r == R::OutsideMargin;
  };
  // One axis is enough: a float placed horizontally from the page and vertically from its
  // paragraph counts as anchored to the page.
  return f.wrap != doc::Wrap::Inline && (page_h(f.hRel) || page_v(f.vRel));
}

// Whether a paragraph directly in one of the table's cells holds a float anchored to the page
// or the margins.
bool has_page_floats(const doc::Table& table) {
  for (const doc::Row& row : table.rows) {
    for (const doc::Cell& cell : row.cells) {
      for (const doc::BlockPtr& b : cell.blocks) {
        // Null blocks and blocks other than paragraphs are passed over, so floats inside a nested
        // table do not count.
        const doc::Paragraph* p = b ? b->para() : nullptr;
        if (!p) continue;
        for (const doc::InlineObject& o : p->objects) {
          if (const doc::Float* f = o.placement(); f && anchored_to_page(*f)) return true;
        }
      }
    }
  }
  return false;
}

// Lays a flowed table out again now that its rows' places are known, so that floats anchored
// to the page or the margins inside its cells stand where their anchor says, and swaps in
// each whole row whose height did not change.
void place_page_floats(LayoutContext& ctx, PageBuilder& pb, const doc::Table& table, const doc::Path& path,
                       float width, float x, const std::vector<PlacedRow>& rows, const doc::NumberingCounters& numbering,
                       std::uint32_t equation_number, const TableLayout& first) {
  TablePagePlacement at{pb.section, x, {}};
  at.row_tops.reserve(rows.size());
  for (const PlacedRow& r : rows) at.row_tops.push_back(r.y);
  // The counters go back to their values from before the first layout, so that the second pass
  // numbers the same content from the same start and does not continue from the first.
  ctx.numbering = numbering;
  ctx.equation_number = equation_number;
  TableLayout again = layout_table(ctx, doc::StoryRef::body(), table, path, width, 1, &at);
  // Runs from the last row to the first because a replacement may hold a different number of
  // items. If row 1 at 15 to 20 grows to 7 items, the range 10 to 15 of row 0 on the same page
  // still holds.
  for (std::size_t r = std::min(rows.size(), again.rows.size()); r-- > 0;) {
    const PlacedRow& p = rows[r];
    // A row with a new height would overlap its neighbour or leave a gap, so it keeps the items of
    // the first layout.
    if (!std::isfinite(p.y) || p.page >= pb.pages.size() || r >= first.rows.size() ||
        std::fabs(again.rows[r].height - first.rows[r].height) > kTol) {
      continue;
    }
    auto& body = pb.pages[p.page].body;
    if (p.first > p.end || p.end > body.size()) continue;
    std::vector<PageItem> items = std::move(again.rows[r].items);
    for (PageItem& item : items) item.translate(x, p.y);
    body.erase(body.begin() + static_cast<std::ptrdiff_t>(p.first), body.begin() + static_cast<std::ptrdiff_t>(p.end));
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(p.first), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
  }
}

}  // namespace

void place_table(LayoutContext& ctx, PageBuilder& pb, const doc::Table& table, const doc::Path& path, float top,
                 std::size_t block) {
  pb.prev_style.reset();
  const float W0 = pb.column_width();
  // Saved before layout_table gets the context, since place_page_floats needs these starting
  // values for its second run.
  const doc::NumberingCounters numbering = ctx.numbering;
  const std::uint32_t equation_number = ctx.equation_number;
  TableLayout tl = layout_table(ctx, doc::StoryRef::body(), table, path, W0, 1);
  const bool floating = table.props.float_.has_value() && !pb.web;
  if (!floating) {
    const float x = pb.column_x() + tl.x;
    if (pb.web || !has_page_floats(table)) {
      flow_inline(pb, table, tl, x, top, block);
      return;
    }
    std::vector<PlacedRow> rows(tl.rows.size());
    TableLayout sizes;
    sizes.rows.reserve(tl.rows.size());
    // Only the heights are kept, as that is all the second pass compares against.
    for (const RowLayout& row : tl.rows) sizes.rows.push_back(RowLayout{{}, row.height});
    flow_inline(pb, table, tl, x, top, block, &rows);
    // Must follow flow_inline, which fills in the row tops and item ranges, and must run before
    // anything else alters those page bodies.
    place_page_floats(ctx, pb, table, path, W0, x, rows, numbering, equation_number, sizes);
    return;
  }

  const doc::TableFloat& f = *table.props.float_;
  const doc::SectionProps& S = *pb.section;
  const doc::Sides dist = table_distances(f);
  // Below compatibility mode 15 the offset is measured to the cell's content, not its edge: with a
  // left margin of 5.4, an offset of 0 puts the table edge 5.4 left of the area.
  const float outdent = ctx.document.settings.compatMode >= 15 ? 0.0f : table_left_margin(ctx, table);
  float height = 0;
  for (const RowLayout& row : tl.rows) height += row.height;
  const float w = std::isfinite(tl.width) ? std::clamp(tl.width, 1.0f, 100000.0f) : 1.0f;
  const float h = std::isfinite(height) ? std::clamp(height, 1.0f, 100000.0f) : 1.0f;

  // Horizontal and vertical areas and the position in them.
  const auto place = [&](float& x, float& y, float& area_left) {
    float aw = 0;
    if (f.hRel == doc::RelativeTo::Margin) {
      area_left = S.marginLeft + S.gutter;
      aw = section_text_width(S);
    } else if (f.hRel == doc::RelativeTo::Page) {
      area_left = 0;
      aw = S.pageW;
    } else {
      area_left = pb.column_x();
      aw = pb.column_width();
    }
    // For any other vertical reference the area starts at the current y and has no height.
    float at = pb.y;
    float ah = 0;
    if (f.vRel == doc::RelativeTo::Margin) {
      at = S.marginTop;
      ah = std::max(S.pageH - S.marginTop - S.marginBottom, 18.0f);
    } else if (f.vRel == doc::RelativeTo::Page) {
      at = 0;
      ah = S.pageH;
    }
    const bool too_tall = h > pb.content_bottom - pb.column_top + kTol;
    // A table taller than the column is aligned and cleared as if it were 1 high, so its height
    // cannot push it around. With 700 of column and a table of 900, ph is 1, yet all rows are
    // still drawn.
    const float ph = too_tall ? 1.0f : h;
    x = align_in(f.hAlign, area_left, aw, w, f.x);
    if (!f.hAlign) x -= outdent;
    y = align_in(f.vAlign, at, ah, ph, f.y);
    if (!f.overlap) {
      const ClearedTable c = clear_floating_tables(ItemRect{x, y, w, ph}, f, outdent, area_left, pb.floating_tables);
      x = c.rect.x;
      y = c.rect.y;
    }
    return ph;
  };

  float x = 0, y = 0, area_left = 0;
  float ph = place(x, y, area_left);
  if (pb.content_bottom < pb.column_top - kTol) {
    // A column without height: the table flows inline at the float's x.
    flow_inline(pb, table, tl, x, top, block);
    return;
  }
  // Only a table positioned from its paragraph moves on, and not from a column top, where moving
  // gains no room. The position is then computed again because the column and pb.y have changed.
  if (y + ph > pb.content_bottom + kTol && f.vRel == doc::RelativeTo::Paragraph && !pb.at_column_top()) {
    pb.move_on(block, top);
    ph = place(x, y, area_left);
  }
  // Rows are stacked without splitting or repeated headers, and pb.y is left as it was, so what
  // follows starts beside the table and not below it.
  float row_top = y;
  for (const RowLayout& row : tl.rows) {
    place_items(pb, row.items, x, row_top);
    row_top += row.height;
  }
  // Uses the full height h, not ph, so the area covers tables that are too tall as well. With x
  // 100, w 200 and 9 on both sides, it runs from 91 to 309.
  ItemRect grown{x - dist[0], y - dist[1], w + dist[0] + dist[2], h + dist[1] + dist[3]};
  // Negative distances could otherwise turn the size negative.
  grown.w = std::max(grown.w, 0.0f);
  grown.h = std::max(grown.h, 0.0f);
  if (!std::isfinite(grown.x) || !std::isfinite(grown.y) || !std::isfinite(grown.w) || !std::isfinite(grown.h)) {
    grown = ItemRect{};
  }
  pb.wraps.push_back(WrapRect{grown.x, grown.y, grown.w, grown.h, false});
  // Added only after the position is final; otherwise the table would be cleared against itself.
  pb.floating_tables.push_back(grown);
}

}  // namespace layout
