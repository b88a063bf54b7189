#include "layout/tables/flow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <iterator>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "doc/document.h"
#include "layout/flow/block_flow.h"
#include "layout/flow/floats.h"
#include "layout/flow/split.h"
#include "layout/tables/grid.h"
#include "layout/tables/style.h"

namespace layout {

namespace {

constexpr float kTol = 0.01f;
constexpr int kMaxRowRounds = 1000;
constexpr int kMaxPushes = 64;

float clamp_offset(float v) { return std::isfinite(v) ? std::clamp(v, -31680.0f, 31680.0f) : 0.0f; }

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
    y = lowest;
  }
  return y;
}

constexpr float kNoteGap = 12;

// The footnotes referenced from the body lines of a table's rows, laid out once per table.
class RowNotes {
 public:
  RowNotes(LayoutContext& ctx, const PageBuilder& pb) : ctx_(ctx), pb_(pb) {}

  // The footnotes of the lines among `items` that the page does not hold yet, in item order.
  std::vector<const PageNote*> of(const std::vector<PageItem>& items) {
    std::vector<const PageNote*> out;
    if (pb_.web) return out;
    for (const PageItem& item : items) {
      const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
      if (f == nullptr || !f->paragraph || f->paragraph->note_refs.empty() || f->story != doc::StoryRef::body()) continue;
      const auto& lines = f->paragraph->lines;
      if (f->first_line >= f->end_line || f->end_line > lines.size()) continue;
      const std::uint64_t from = lines[f->first_line].cluster_start;
      const std::uint64_t to = lines[f->end_line - 1].cluster_end;
      for (const NoteRefMark& m : f->paragraph->note_refs) {
        if (m.cluster < from || m.cluster >= to) continue;
        const PageNote* note = laid_out(m.note);
        if (note == nullptr || on_page(m.note)) continue;
        if (std::none_of(out.begin(), out.end(), [&](const PageNote* n) { return n->id == m.note; })) out.push_back(note);
      }
    }
    return out;
  }

  // The room the notes take below the text: their heights and the gap above the first note
  // of the page.
  float room(const std::vector<const PageNote*>& notes) const {
    if (notes.empty()) return 0;
    float sum = pb_.notes.empty() ? kNoteGap : 0.0f;
    for (const PageNote* n : notes) sum += n->height;
    return sum;
  }

  // Puts the notes of what was placed down to `bottom` on the page and shrinks its text area.
  static void take(PageBuilder& pb, const std::vector<const PageNote*>& notes, float bottom) {
    if (notes.empty()) return;
    const bool first = pb.notes.empty();
    float added = 0;
    for (const PageNote* n : notes) {
      added += n->height;
      pb.notes.push_back(*n);
    }
    pb.content_bottom -= added + (first ? kNoteGap : 0.0f);
    if (bottom > pb.content_bottom + kTol) {
      pb.content_bottom = std::min(std::max(pb.content_extent(), bottom), pb.page_bottom);
    }
  }

 private:
  bool on_page(std::uint32_t id) const {
    return std::any_of(pb_.notes.begin(), pb_.notes.end(), [&](const PageNote& n) { return n.id == id; });
  }

  const PageNote* laid_out(std::uint32_t id) {
    for (const PageNote& n : notes_) {
      if (n.id == id) return &n;
    }
    const auto part = ctx_.document.parts.find(id);
    if (part == ctx_.document.parts.end() || part->second.kind != doc::PartKind::Footnote) return nullptr;
    const float width = pb_.text_width();
    const FloatFrame frame{nullptr, 0, 0, 0, width, nullptr, 0};
    BlockFlow flow = layout_blocks(ctx_, doc::StoryRef::of_part(id), part->second.blocks, doc::Path{}, width, nullptr,
                                   0, frame);
    notes_.push_back(PageNote{std::move(flow.items), id, flow.content_height, false});
    return &notes_.back();
  }

  LayoutContext& ctx_;
  const PageBuilder& pb_;
  std::deque<PageNote> notes_;  // stable addresses
};

// The part of a row not placed yet, as a row many pages tall is cut page by page. Items the
// cut has not come near (their tops more than a page below it) wait in the row's own
// coordinates, ordered by their tops, and join the block once they come within reach; so each
// item is moved up and copied about once rather than at every page. The block keeps the
// row's item order.
class RowPiece {
 public:
  RowPiece(std::vector<PageItem> items, float height, float reach) {
    block.height = height;
    std::vector<float> tops(items.size());
    bool tall = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const float top = item_extent(items[i]).first;
      tops[i] = std::isfinite(top) ? top : 0.0f;  // a top that is no number stays near
      tall = tall || !(tops[i] < reach);
    }
    if (!tall) {
      block.items = std::move(items);
      return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (tops[i] < reach) {
        block.items.push_back(std::move(items[i]));
        order_.push_back(i);
      } else {
        waiting_.push_back(Waiting{tops[i], cut_top(items[i]), i, std::move(items[i])});
      }
    }
    std::stable_sort(waiting_.begin(), waiting_.end(), [](const Waiting& a, const Waiting& b) { return a.top < b.top; });
    later_.resize(waiting_.size());
    float lowest = std::numeric_limits<float>::infinity();
    for (std::size_t k = waiting_.size(); k-- > 0;) {
      if (waiting_[k].cut_top) lowest = std::min(lowest, *waiting_[k].cut_top);
      later_[k] = lowest;
    }
  }

  // Joins the waiting items that stand less than `reach` below the top of the block, whose
  // items have moved up by `cut`. Every one joins when none of those left would stop a cut,
  // which a split could not then see.
  void join(float reach, float cut) {
    std::size_t end = next_;
    if (next_ == waiting_.size() || block.items.empty() || std::isinf(later_[next_])) {
      end = waiting_.size();
    } else {
      while (end < waiting_.size() && waiting_[end].top - cut < reach) ++end;
    }
    if (end == next_) return;
    std::vector<std::pair<std::size_t, PageItem>> joining;
    joining.reserve(end - next_);
    for (; next_ < end; ++next_) {
      Waiting& w = waiting_[next_];
      w.item.translate(0, -cut);
      joining.emplace_back(w.index, std::move(w.item));
    }
    std::sort(joining.begin(), joining.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<PageItem> items;
    std::vector<std::size_t> order;
    items.reserve(block.items.size() + joining.size());
    order.reserve(items.capacity());
    std::size_t a = 0;
    std::size_t b = 0;
    while (a < block.items.size() || b < joining.size()) {
      if (b == joining.size() || (a < block.items.size() && order_[a] < joining[b].first)) {
        items.push_back(std::move(block.items[a]));
        order.push_back(order_[a++]);
      } else {
        items.push_back(std::move(joining[b].second));
        order.push_back(joining[b++].first);
      }
    }
    block.items = std::move(items);
    order_ = std::move(order);
  }

  void join_all(float cut) { join(std::numeric_limits<float>::infinity(), cut); }

  // The split of the block at h that the whole row's remaining items would give, once the
  // block's items have moved up by `cut` (the waiting items' cut tops are in the row's own
  // coordinates).
  std::optional<ItemSplit> split(float h, float cut) const {
    return split_items(block, h,
                       next_ < waiting_.size() ? later_[next_] - cut : std::numeric_limits<float>::infinity());
  }

  // Goes on with the split's tail.
  void take_tail(ItemSplit& split) {
    block.items = std::move(split.tail);
    block.height = split.tail_height;
    if (order_.empty()) return;
    std::vector<std::size_t> order(split.tail_from.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = order_[split.tail_from[i]];
    order_ = std::move(order);
  }

  ItemBlock block;

 private:
  struct Waiting {
    float top = 0;
    std::optional<float> cut_top;
    std::size_t index = 0;  // the position in the row
    PageItem item;
  };
  std::vector<std::size_t> order_;  // the block items' positions in the row; empty while none waits
  std::vector<Waiting> waiting_;
  std::vector<float> later_;  // the smallest cut top from each waiting item on
  std::size_t next_ = 0;      // the first that has not joined
};

// Where a row, or the part of a split row, was placed: its page, its items' range in the page
// body, the page y the row's top would have for these items to stand where they do, and the
// part of the row (in row coordinates) it shows.
struct PlacedPiece {
  std::size_t row = 0;
  std::size_t page = 0;
  std::size_t first = 0;
  std::size_t end = 0;
  float top = 0;
  float from = 0;
  float to = std::numeric_limits<float>::infinity();
  bool whole = true;
};

void flow_inline(PageBuilder& pb, RowNotes& notes, const doc::Table& table, TableLayout& tl, float x, float top,
                 std::size_t block, std::vector<PlacedPiece>* placed = nullptr) {
  pb.y = below_floats(pb, x, tl.width, pb.y);
  std::size_t headers = 0;
  while (headers < table.rows.size() && headers < tl.rows.size() && table.rows[headers].props.header) ++headers;

  // Places items at (x, y) and remembers where they went.
  const auto put = [&](const std::vector<PageItem>& items, PlacedPiece at) {
    at.page = pb.pages.size() - 1;
    at.first = pb.page().body.size();
    place_items(pb, items, x, pb.y);
    at.end = pb.page().body.size();
    if (placed) placed->push_back(at);
  };
  const auto repeat_headers = [&] {
    for (std::size_t h = 0; h < headers; ++h) {
      put(tl.rows[h].items, PlacedPiece{.row = h, .top = pb.y});
      pb.y += tl.rows[h].height;
    }
  };
  for (std::size_t r = 0; r < tl.rows.size(); ++r) {
    const bool header = r < headers;
    const bool may_split = !header && !(r < table.rows.size() && table.rows[r].props.cantSplit);
    // Items more than a page below the cut wait until the cut comes near them.
    const auto reach = [&] { return pb.content_bottom - pb.y + pb.page_bottom; };
    RowPiece row(header ? tl.rows[r].items : std::move(tl.rows[r].items), tl.rows[r].height, reach());
    ItemBlock& piece = row.block;
    float cut = 0;  // how far the row's remaining items moved up
    for (int round = 0; round < kMaxRowRounds; ++round) {
      row.join(reach(), cut);
      // The row's footnotes stand below the text on the page where it lands.
      if (pb.y + piece.height <= pb.content_bottom - notes.room(notes.of(piece.items)) + kTol) break;
      std::optional<ItemSplit> split;
      std::vector<const PageNote*> head_notes;
      if (may_split) {
        split = row.split(pb.content_bottom - pb.y, cut);
        if (split && !(head_notes = notes.of(split->head)).empty()) {
          // Cut higher to leave room for the notes of the part that stays; that part then
          // brings no more notes than before, so they fit. When nothing fits above them, the
          // first cut still stands where the row would otherwise be placed whole.
          if (auto higher = row.split(pb.content_bottom - notes.room(head_notes) - pb.y, cut)) {
            split = std::move(higher);
            head_notes = notes.of(split->head);
          } else if (round == 0 && !pb.at_column_top()) {
            split.reset();
            head_notes.clear();
          }
        }
      }
      if (split) {
        put(split->head, PlacedPiece{.row = r, .top = pb.y - cut, .from = cut, .to = cut + split->shift, .whole = false});
        pb.y += split->head_height;
        RowNotes::take(pb, head_notes, pb.y);
        row.take_tail(*split);
        cut += split->shift;
      } else if (round > 0 || pb.may_overflow()) {
        break;
      }
      pb.move_on(block, top);
      if (!header) repeat_headers();
    }
    row.join_all(cut);
    const bool whole = piece.height == tl.rows[r].height && cut == 0;
    put(piece.items, PlacedPiece{.row = r, .top = pb.y - cut, .from = cut, .whole = whole});
    pb.y += piece.height;
    RowNotes::take(pb, notes.of(piece.items), pb.y);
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
  return f.wrap != doc::Wrap::Inline && (page_h(f.hRel) || page_v(f.vRel));
}

// Whether a paragraph directly in one of the table's cells holds a float anchored to the page
// or the margins.
bool has_page_floats(const doc::Table& table) {
  for (const doc::Row& row : table.rows) {
    for (const doc::Cell& cell : row.cells) {
      for (const doc::BlockPtr& b : cell.blocks) {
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

// A float against the page shows on each page where a split row's part holds its anchor;
// past this many parts of one row the rest keep the row's first layout.
constexpr std::size_t kMaxFloatPasses = 16;

// Whether `b` is `a` moved by (dx, dy).
bool moved_by(const PageItem& a, const PageItem& b, float dx, float dy) {
  if (a.value.index() != b.value.index()) return false;
  const auto [ax, ay] = item_origin(a);
  const auto [bx, by] = item_origin(b);
  return std::fabs(ax + dx - bx) <= kTol && std::fabs(ay + dy - by) <= kTol;
}

// The items of a row that stand elsewhere in its second layout (the floats placed against the
// page, with what they show), each with the row y of the paragraph anchoring it: the anchor of
// its object box, the box after it for the object's own items, the box before it for the
// text that a text box shows.
std::vector<std::pair<std::size_t, float>> moved_items(const std::vector<PageItem>& before,
                                                       const std::vector<PageItem>& after) {
  std::vector<std::pair<std::size_t, float>> out;
  if (before.size() != after.size()) return out;
  const auto box = [&](std::size_t i) { return std::get_if<PageItem::ObjectBox>(&before[i].value); };
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (moved_by(before[i], after[i], 0, 0)) continue;
    std::size_t run_end = i;
    while (run_end < before.size() && !moved_by(before[run_end], after[run_end], 0, 0)) ++run_end;
    for (std::size_t k = i; k < run_end; ++k) {
      const PageItem::ObjectBox* anchor = box(k);
      const bool shown_in_box = std::holds_alternative<PageItem::LineFragment>(before[k].value) ||
                                std::holds_alternative<PageItem::Fill>(before[k].value) ||
                                std::holds_alternative<PageItem::Rule>(before[k].value);
      const auto look = [&](bool forward) {
        if (forward) {
          for (std::size_t j = k + 1; j < run_end && !anchor; ++j) anchor = box(j);
        } else {
          for (std::size_t j = k; j-- > i && !anchor;) anchor = box(j);
        }
      };
      look(!shown_in_box);
      look(shown_in_box);
      out.emplace_back(k, anchor ? anchor->anchor_y : item_origin(before[k]).second);
    }
    i = run_end;
  }
  return out;
}

// Lays a flowed table out again now that its rows' places are known, so that floats anchored
// to the page or the margins inside its cells stand where their anchor says. A whole row
// (header rows repeated on later pages too) takes its new layout; the part of a split row
// keeps its own items and shows the floats whose anchor it holds. Rows whose height changed
// keep their first layout.
void place_page_floats(LayoutContext& ctx, PageBuilder& pb, const doc::Table& table, const doc::Path& path,
                       float width, float x, const std::vector<PlacedPiece>& pieces,
                       const doc::NumberingCounters& numbering, std::uint32_t equation_number,
                       const TableLayout& first) {
  // The distinct tops of each row, in placing order: one layout per rank.
  std::vector<std::vector<float>> tops(first.rows.size());
  std::size_t passes = 0;
  for (const PlacedPiece& p : pieces) {
    if (p.row >= tops.size() || !std::isfinite(p.top)) continue;
    auto& t = tops[p.row];
    if (t.size() < kMaxFloatPasses &&
        std::none_of(t.begin(), t.end(), [&](float v) { return std::fabs(v - p.top) <= kTol; })) {
      t.push_back(p.top);
    }
    passes = std::max(passes, t.size());
  }

  struct Change {
    std::size_t page = 0;
    std::size_t first = 0;
    std::size_t end = 0;
    std::vector<PageItem> items;
  };
  std::vector<Change> changes;
  for (std::size_t pass = 0; pass < passes; ++pass) {
    TablePagePlacement at{pb.section, x, std::vector<float>(first.rows.size(), std::numeric_limits<float>::quiet_NaN())};
    for (std::size_t r = 0; r < tops.size(); ++r) {
      if (pass < tops[r].size()) at.row_tops[r] = tops[r][pass];
    }
    ctx.numbering = numbering;
    ctx.equation_number = equation_number;
    const TableLayout again = layout_table(ctx, doc::StoryRef::body(), table, path, width, 1, &at);
    for (const PlacedPiece& p : pieces) {
      const std::size_t r = p.row;
      if (r >= again.rows.size() || r >= first.rows.size() || !(std::fabs(at.row_tops[r] - p.top) <= kTol) ||
          std::fabs(again.rows[r].height - first.rows[r].height) > kTol || p.page >= pb.pages.size()) {
        continue;
      }
      const auto& body = pb.pages[p.page].body;
      if (p.first > p.end || p.end > body.size()) continue;
      Change change{p.page, p.first, p.end, {}};
      if (p.whole) {
        change.items = again.rows[r].items;
        for (PageItem& item : change.items) item.translate(x, p.top);
      } else {
        const auto moved = moved_items(first.rows[r].items, again.rows[r].items);
        if (moved.empty()) continue;
        change.items.assign(body.begin() + static_cast<std::ptrdiff_t>(p.first),
                            body.begin() + static_cast<std::ptrdiff_t>(p.end));
        // Out go the floats this part shows from the first layout; in come those it anchors.
        for (const auto& [i, anchor] : moved) {
          const PageItem& old = first.rows[r].items[i];
          const auto it = std::find_if(change.items.begin(), change.items.end(),
                                       [&](const PageItem& item) { return moved_by(old, item, x, p.top); });
          if (it != change.items.end()) change.items.erase(it);
        }
        for (const auto& [i, anchor] : moved) {
          if (anchor < p.from - kTol || anchor >= p.to - kTol) continue;
          PageItem item = again.rows[r].items[i];
          item.translate(x, p.top);
          change.items.push_back(std::move(item));
        }
      }
      changes.push_back(std::move(change));
    }
  }
  // Later places first, so that the ranges of earlier ones stay valid.
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
    return a.page != b.page ? a.page > b.page : a.first > b.first;
  });
  for (Change& c : changes) {
    auto& body = pb.pages[c.page].body;
    body.erase(body.begin() + static_cast<std::ptrdiff_t>(c.first), body.begin() + static_cast<std::ptrdiff_t>(c.end));
    body.insert(body.begin() + static_cast<std::ptrdiff_t>(c.first), std::make_move_iterator(c.items.begin()),
                std::make_move_iterator(c.items.end()));
  }
}

}  // namespace

void place_table(LayoutContext& ctx, PageBuilder& pb, const doc::Table& table, const doc::Path& path, float top,
                 std::size_t block) {
  pb.prev_style.reset();
  pb.prev_box_open = false;
  const float W0 = pb.column_width();
  const doc::NumberingCounters numbering = ctx.numbering;
  const std::uint32_t equation_number = ctx.equation_number;
  TableLayout tl = layout_table(ctx, doc::StoryRef::body(), table, path, W0, 1);
  RowNotes notes(ctx, pb);
  const bool floating = table.props.float_.has_value() && !pb.web;
  if (!floating) {
    const float x = pb.column_x() + tl.x;
    if (pb.web || !has_page_floats(table)) {
      flow_inline(pb, notes, table, tl, x, top, block);
      return;
    }
    std::vector<PlacedPiece> pieces;
    const TableLayout first = tl;
    flow_inline(pb, notes, table, tl, x, top, block, &pieces);
    place_page_floats(ctx, pb, table, path, W0, x, pieces, numbering, equation_number, first);
    return;
  }

  const doc::TableFloat& f = *table.props.float_;
  const doc::SectionProps& S = *pb.section;
  const doc::Sides dist = table_distances(f);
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
    flow_inline(pb, notes, table, tl, x, top, block);
    return;
  }
  if (y + ph > pb.content_bottom + kTol && f.vRel == doc::RelativeTo::Paragraph && !pb.at_column_top()) {
    pb.move_on(block, top);
    ph = place(x, y, area_left);
  }
  if (has_page_floats(table)) {
    // Now that the table's place is known, floats in its cells anchored to the page or the
    // margins are placed against it; a row whose height changes keeps its first layout.
    TablePagePlacement at{pb.section, x, {}};
    at.row_tops.reserve(tl.rows.size());
    float top_of_row = y;
    for (const RowLayout& row : tl.rows) {
      at.row_tops.push_back(top_of_row);
      top_of_row += row.height;
    }
    ctx.numbering = numbering;
    ctx.equation_number = equation_number;
    TableLayout again = layout_table(ctx, doc::StoryRef::body(), table, path, W0, 1, &at);
    for (std::size_t r = 0; r < std::min(tl.rows.size(), again.rows.size()); ++r) {
      if (std::fabs(again.rows[r].height - tl.rows[r].height) <= kTol) tl.rows[r].items = std::move(again.rows[r].items);
    }
  }
  float row_top = y;
  for (const RowLayout& row : tl.rows) {
    place_items(pb, row.items, x, row_top);
    row_top += row.height;
    RowNotes::take(pb, notes.of(row.items), row_top);
  }
  ItemRect grown{x - dist[0], y - dist[1], w + dist[0] + dist[2], h + dist[1] + dist[3]};
  grown.w = std::max(grown.w, 0.0f);
  grown.h = std::max(grown.h, 0.0f);
  if (!std::isfinite(grown.x) || !std::isfinite(grown.y) || !std::isfinite(grown.w) || !std::isfinite(grown.h)) {
    grown = ItemRect{};
  }
  pb.wraps.push_back(WrapRect{grown.x, grown.y, grown.w, grown.h, false});
  pb.floating_tables.push_back(grown);
}

}  // namespace layout
