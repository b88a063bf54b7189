/*
 * Measures page items and cuts a block of them at a given height. split_items goes over the items
 * twice: the first pass finds the top of the first thing that does not fit, the second sends each
 * item to the head, the tail or both, with one shared shift for the tail. Text is cut between
 * lines, fills, cell frames and upright rules are cut through, and objects and turned text move
 * whole. break_positions answers where a note may be cut and leaves the cutting to its caller.
 */
#include "layout/flow/split.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace layout {

namespace {

constexpr float kTol = 0.01f;

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

bool is_turned(const PageItem::LineFragment& f) { return f.orientation == 1 || f.orientation == 2; }

// The fragment's lines exist in its layout.
bool lines_exist(const PageItem::LineFragment& f) {
  // The line helpers below index without checks, so callers test this first; it also rules out an
  // empty range, which keeps end_line - 1 valid.
  return f.paragraph && f.first_line < f.end_line && f.end_line <= f.paragraph->lines.size();
}

// Bottom of line i of an upright fragment, in the fragment's coordinates.
float line_bottom(const PageItem::LineFragment& f, std::size_t i) {
  const auto& lines = f.paragraph->lines;
  return lines[i].top - lines[f.first_line].top + f.y + lines[i].height;
}

float line_top(const PageItem::LineFragment& f, std::size_t i) {
  const auto& lines = f.paragraph->lines;
  return lines[i].top - lines[f.first_line].top + f.y;
}

bool is_horizontal(const PageItem::Rule& r) { return std::fabs(r.y0 - r.y1) < kTol; }

}  // namespace

std::optional<ItemRect> fragment_extent(const PageItem& item) {
  const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
  if (f == nullptr || !is_turned(*f) || !f->paragraph) return std::nullopt;
  const auto& lines = f->paragraph->lines;
  if (f->first_line >= lines.size() || f->end_line < 1 || f->end_line > lines.size()) return std::nullopt;
  // Turned lines stack sideways, so their stacked height H becomes the width of the rectangle and
  // the widest line M its height.
  float H = 0;
  float M = 0;
  if (f->first_line < f->end_line) {
    H = lines[f->end_line - 1].top + lines[f->end_line - 1].height - lines[f->first_line].top;
    // The widest line box, measured from the paragraph's origin.
    for (std::size_t i = f->first_line; i < f->end_line; ++i) M = std::max(M, finite_or_zero(lines[i].right));
  }
  H = std::max(finite_or_zero(H), 0.0f);
  M = std::max(finite_or_zero(M), 0.0f);
  // With x 100, y 50, H 28 and M 200, orientation 1 reaches left and down from the point, giving
  // (72, 50), and orientation 2 right and up, giving (100, -150).
  ItemRect r = f->orientation == 1 ? ItemRect{f->x - H, f->y, H, M} : ItemRect{f->x, f->y - M, H, M};
  if (!std::isfinite(r.x) || !std::isfinite(r.y)) {
    r.x = 0;
    r.y = 0;
  }
  return r;
}

PageItem cut_item(const PageItem& item) { return item; }

std::pair<float, float> item_extent(const PageItem& item) {
  return std::visit(
      [&](const auto& v) -> std::pair<float, float> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PageItem::LineFragment>) {
          if (is_turned(v)) {
            if (const auto r = fragment_extent(item)) return {r->y, r->y + r->h};
            return {v.y, v.y};
          }
          if (!lines_exist(v)) return {v.y, v.y};
          return {v.y, line_bottom(v, v.end_line - 1)};
        } else if constexpr (std::is_same_v<T, PageItem::Rule>) {
          return {std::min(v.y0, v.y1), std::max(v.y0, v.y1)};
        } else {
          return {v.rect.y, v.rect.y + v.rect.h};
        }
      },
      item.value);
}

// Gives a position just for the kinds that decide the cut in split_items: text, pictures, drawings
// and graphics.
std::optional<float> cut_top(const PageItem& item) {
  if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value)) {
    if (is_turned(*f)) {
      if (const auto r = fragment_extent(item)) return r->y;
      return std::nullopt;
    }
    if (!lines_exist(*f)) return std::nullopt;
    return line_top(*f, f->first_line);
  }
  if (const auto* p = std::get_if<PageItem::Picture>(&item.value)) return p->rect.y;
  if (const auto* p = std::get_if<PageItem::Drawing>(&item.value)) return p->rect.y;
  if (const auto* p = std::get_if<PageItem::Graphic>(&item.value)) return p->rect.y;
  return std::nullopt;
}

std::pair<float, float> item_origin(const PageItem& item) {
  return std::visit(
      [](const auto& v) -> std::pair<float, float> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PageItem::LineFragment>) {
          return {v.x, v.y};
        } else if constexpr (std::is_same_v<T, PageItem::Rule>) {
          return {v.x0, v.y0};
        } else {
          return {v.rect.x, v.rect.y};
        }
      },
      item.value);
}

std::optional<ItemSplit> split_items(const ItemBlock& block, float h, float later) {
  if (!(h > 0) || h >= block.height || block.items.empty()) return std::nullopt;
  const float d = h + kTol;

  // The cut position: the top of the first thing that does not fit.
  float s = std::numeric_limits<float>::max();
  bool fits = false;
  for (const PageItem& item : block.items) {
    if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value)) {
      if (is_turned(*f)) {
        if (const auto r = fragment_extent(item)) {
          if (r->y + r->h <= d) {
            fits = true;
          } else {
            s = std::min(s, r->y);
          }
        }
        continue;
      }
      if (!lines_exist(*f)) continue;
      for (std::size_t i = f->first_line; i < f->end_line; ++i) {
        // For lines of 14 from y 2 and h = 32, the bottoms are 16, 30 and 44: two fit, and s
        // becomes 30, the top of the third.
        if (line_bottom(*f, i) <= d) {
          fits = true;
        } else {
          s = std::min(s, line_top(*f, i));
          break;
        }
      }
      continue;
    }
    const ItemRect* rect = nullptr;
    if (const auto* p = std::get_if<PageItem::Picture>(&item.value)) rect = &p->rect;
    if (const auto* p = std::get_if<PageItem::Drawing>(&item.value)) rect = &p->rect;
    if (const auto* p = std::get_if<PageItem::Graphic>(&item.value)) rect = &p->rect;
    if (rect == nullptr) continue;
    if (rect->y + rect->h <= d) {
      fits = true;
    } else {
      s = std::min(s, rect->y);
    }
  }
  // Without a line or object above the cut the head would hold no content, so the split is
  // refused.
  if (!fits) return std::nullopt;
  s = std::min(s, later);

  if (s == std::numeric_limits<float>::max()) {
    // Nothing is cut; only a cell of a nested table running past the cut still splits there.
    std::size_t shortest = std::numeric_limits<std::size_t>::max();
    // The shortest path marks the outermost cells, a longer one a nested cell. An outer cell that
    // reaches past the cut is not reason enough to split.
    for (const PageItem& item : block.items) {
      if (const auto* c = std::get_if<PageItem::TableCellFrame>(&item.value)) {
        shortest = std::min(shortest, c->path.size());
      }
    }
    bool nested_below = false;
    for (const PageItem& item : block.items) {
      if (const auto* c = std::get_if<PageItem::TableCellFrame>(&item.value)) {
        if (c->path.size() > shortest && c->rect.y + c->rect.h > d) nested_below = true;
      }
    }
    if (!nested_below) return std::nullopt;
    s = h;
  }

  // The tail starts 2 points above s: s = 30 gives g = 28, and the first line moved lands at y 2.
  // A block 46 high then has a tail of 18.
  const float g = std::max(s - 2.0f, 0.0f);
  ItemSplit out;
  out.head_height = h;
  out.tail_height = std::max(block.height - g, 4.0f);
  out.shift = g;
  out.head.reserve(block.items.size());
  out.tail.reserve(block.items.size());
  out.tail_from.reserve(block.items.size());

  // tail_from runs parallel to tail and names the source of each entry. An item adds at most one
  // tail entry, so the indexes ascend strictly.
  std::size_t at = 0;  // the position of the item being cut
  const auto tail = [&](auto&& moved) {
    out.tail.emplace_back(std::forward<decltype(moved)>(moved));
    out.tail_from.push_back(at);
  };
  const auto to_tail = [&](const PageItem& item) {
    PageItem c = cut_item(item);
    c.translate(0, -g);
    tail(std::move(c));
  };

  // A fill or cell frame across the cut: the part above stays, the part below moves up by g
  // (a fill's moved part at least 0 high).
  const auto cut_box = [&](const auto& v, bool floor_height) {
    using Box = std::decay_t<decltype(v)>;
    // The head ends at h but the tail moves by g: a box from 0 to 46 with h = 32 and g = 28 gives
    // a head 32 high and a tail from 0 that is 18 high.
    const float t = v.rect.y;
    const float b = v.rect.y + v.rect.h;
    if (h > t) {
      Box head = v;
      head.rect.h = std::min(b, h) - t;
      out.head.emplace_back(std::move(head));
    }
    if (h < b) {
      Box below = v;
      below.rect.y = std::max(t - g, 0.0f);
      below.rect.h = floor_height ? std::max(b - g - below.rect.y, 0.0f) : b - g - below.rect.y;
      tail(std::move(below));
    }
  };

  for (; at < block.items.size(); ++at) {
    const PageItem& item = block.items[at];
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, PageItem::LineFragment>) {
            if (is_turned(v)) {
              const auto r = fragment_extent(item);
              if (r && r->y + r->h <= d) {
                out.head.push_back(cut_item(item));
              } else {
                to_tail(item);
              }
              return;
            }
            if (!lines_exist(v)) {
              out.head.push_back(cut_item(item));
              return;
            }
            std::size_t j = v.first_line;
            while (j < v.end_line && line_bottom(v, j) <= d) ++j;
            // j is the first line that does not fit. All lines may fit, or none, so each part is
            // tested to keep empty fragments out.
            if (j > v.first_line) {
              PageItem::LineFragment head = v;
              head.end_line = j;
              out.head.emplace_back(std::move(head));
            }
            if (j < v.end_line) {
              PageItem::LineFragment below = v;
              below.first_line = j;
              below.y = line_top(v, j) - g;
              tail(std::move(below));
            }
          } else if constexpr (std::is_same_v<T, PageItem::Fill>) {
            cut_box(v, true);
          } else if constexpr (std::is_same_v<T, PageItem::Rule>) {
            if (is_horizontal(v)) {
              const float y = v.y0;
              // A rule along the block's top edge is drawn again at the top of the tail, so that
              // both parts have their upper edge.
              if (y <= kTol) {
                out.head.push_back(cut_item(item));
                PageItem::Rule top = v;
                top.y0 = top.y1 = 0;
                tail(std::move(top));
              } else if (y >= block.height - kTol) {
                // The bottom edge closes both parts: a copy at h ends the head, and the rule
                // itself moves with the tail.
                PageItem::Rule closing = v;
                closing.y0 = closing.y1 = h;
                out.head.emplace_back(std::move(closing));
                to_tail(item);
              } else if (y <= h) {
                out.head.push_back(cut_item(item));
              } else {
                to_tail(item);
              }
              return;
            }
            // The cut works on the upper and lower end; with_span then puts them back in the
            // rule's own direction.
            const bool down = v.y0 <= v.y1;
            const float y1 = down ? v.y0 : v.y1;
            const float y2 = down ? v.y1 : v.y0;
            const auto with_span = [&](float a, float b) {
              PageItem::Rule r = v;
              if (down) {
                r.y0 = a;
                r.y1 = b;
              } else {
                r.y0 = b;
                r.y1 = a;
              }
              return r;
            };
            if (h > y1) out.head.emplace_back(with_span(y1, std::min(y2, h)));
            if (h < y2) tail(with_span(std::max(y1 - g, 0.0f), y2 - g));
          } else if constexpr (std::is_same_v<T, PageItem::TableCellFrame>) {
            cut_box(v, false);
          } else {
            // Pictures, drawings, graphics and object frames move whole.
            if (v.rect.y + v.rect.h <= d) {
              out.head.push_back(cut_item(item));
            } else {
              to_tail(item);
            }
          }
        },
        item.value);
  }
  return out;
}

namespace {

// A note's own text is upright, in the note's story and at a path of one step. Other lines count
// as obstacles to a cut and not as places for one.
bool is_own_text(const PageItem& item, std::uint32_t note) {
  const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
  return f != nullptr && !is_turned(*f) && f->story == doc::StoryRef::of_part(note) && f->path.size() == 1;
}

}  // namespace

std::vector<std::pair<float, float>> non_text_extents(std::span<const PageItem> items, std::uint32_t note) {
  std::vector<std::pair<float, float>> out;
  for (const PageItem& item : items) {
    if (!is_own_text(item, note)) out.push_back(item_extent(item));
  }
  return out;
}

// A note can be cut after a line if another line starts at or below that point and no other item
// crosses it. The result ascends, which place_notes relies on to pick the largest part that fits.
std::vector<float> break_positions(std::span<const PageItem> items, std::uint32_t note) {
  std::vector<float> bottoms;
  float T = -std::numeric_limits<float>::infinity();
  for (const PageItem& item : items) {
    if (!is_own_text(item, note)) continue;
    const auto& f = std::get<PageItem::LineFragment>(item.value);
    if (!lines_exist(f)) continue;
    for (std::size_t i = f.first_line; i < f.end_line; ++i) {
      // T ends as the lowest line top; a cut below it would leave no text to carry. For 14-point
      // lines at 0, 14 and 28, T is 28, and of the bottoms 14, 28 and 42 the last is dropped.
      T = std::max(T, line_top(f, i));
      bottoms.push_back(line_bottom(f, i));
    }
  }
  const auto blockers = non_text_extents(items, note);
  std::vector<float> out;
  for (const float b : bottoms) {
    // The negated tests also drop NaN, which would break the ordering that the sort needs.
    if (!(b > kTol) || !(b <= T + kTol)) continue;
    const bool blocked = std::any_of(blockers.begin(), blockers.end(), [&](const auto& e) {
      // Touching the cut is allowed: an item from 10 to 20 rules out 14, but one from 14 to 20
      // does not.
      return e.first < b - kTol && e.second > b + kTol;
    });
    if (!blocked) out.push_back(b);
  }
  std::sort(out.begin(), out.end());
  std::vector<float> kept;
  for (const float b : out) {
    if (kept.empty() || b - kept.back() > kTol) kept.push_back(b);
  }
  return kept;
}

}  // namespace layout
