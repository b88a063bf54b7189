#include "layout/flow/columns.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "layout/flow/split.h"

namespace layout {

namespace {

constexpr float kTol = 0.01f;
// Halvings of the search for the lowest column bottom that holds the section; the last
// leaves the bottom within a fraction of a point of the best.
constexpr int kSearchSteps = 20;
constexpr float kSearchPrecision = 0.25f;

// Where an item stands across the page, to tell its column.
float middle_x(const PageItem& item) {
  return std::visit(
      [](const auto& v) -> float {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PageItem::LineFragment>) {
          return v.x;
        } else if constexpr (std::is_same_v<T, PageItem::Rule>) {
          return (v.x0 + v.x1) / 2;
        } else {
          return v.rect.x + v.rect.w / 2;
        }
      },
      item.value);
}

// Items that may move to another column with the lines around them: upright body text and
// what comes with it; not floats, behind-text objects, turned text or line numbers.
bool movable(const PageItem& item) {
  if (const auto* f = std::get_if<PageItem::LineFragment>(&item.value)) {
    return f->orientation == 0 && f->story.is_body() && f->paragraph != nullptr;
  }
  if (const auto* o = std::get_if<PageItem::ObjectBox>(&item.value)) return o->wrap == 0;
  return true;
}

// The pieces of the block, one per column, none taller than `bottom`; none when the block
// does not go into `count` such pieces.
std::optional<std::vector<ItemBlock>> share_out(const ItemBlock& block, std::size_t count, float bottom) {
  std::vector<ItemBlock> pieces;
  ItemBlock rest = block;
  while (pieces.size() + 1 < count && rest.height > bottom + kTol && !rest.items.empty()) {
    std::optional<ItemSplit> cut = split_items(rest, bottom);
    if (!cut) return std::nullopt;
    pieces.push_back(ItemBlock{std::move(cut->head), cut->head_height});
    rest = ItemBlock{std::move(cut->tail), cut->tail_height};
    // The continuation starts at its first line, as a column does.
    float first = std::numeric_limits<float>::infinity();
    for (const PageItem& item : rest.items) {
      if (const std::optional<float> top = cut_top(item)) first = std::min(first, *top);
    }
    if (std::isfinite(first) && first > 0) {
      for (PageItem& item : rest.items) item.translate(0, -first);
      rest.height = std::max(rest.height - first, 0.0f);
    }
  }
  if (rest.height > bottom + kTol) return std::nullopt;
  pieces.push_back(std::move(rest));
  return pieces;
}

}  // namespace

bool balance_columns(PageBuilder& pb) {
  const std::size_t n = pb.columns.size();
  if (n < 2 || pb.pages.empty() || pb.web || !pb.wraps.empty() || !pb.floating_tables.empty()) return false;
  if (pb.section != nullptr && pb.section->lineNumbers) return false;
  // A column break starts the next column, balanced or not.
  if (pb.column_broken) return false;
  const float width = pb.columns.front().second;
  for (const auto& [x, w] : pb.columns) {
    if (std::fabs(w - width) > kTol) return false;
  }
  auto& body = pb.page().body;
  const std::size_t from = std::max(pb.section_from, pb.first_content);
  if (from >= body.size()) return false;
  const float top = pb.column_top;
  const float left = pb.text_left();
  const auto column_of = [&](const PageItem& item) {
    const float x = middle_x(item);
    std::size_t best = 0;
    float distance = std::numeric_limits<float>::infinity();
    for (std::size_t j = 0; j < n; ++j) {
      const float a = left + pb.columns[j].first;
      const float d = x < a ? a - x : (x > a + pb.columns[j].second ? x - a - pb.columns[j].second : 0.0f);
      if (d < distance) {
        distance = d;
        best = j;
      }
    }
    return best;
  };

  // The section's items by column, and how far down each column reaches.
  std::vector<std::vector<const PageItem*>> by_column(n);
  std::vector<float> heights(n, 0.0f);
  for (std::size_t i = from; i < body.size(); ++i) {
    const PageItem& item = body[i];
    const auto [item_top, item_bottom] = item_extent(item);
    if (!movable(item) || !(item_top >= top - kTol)) return false;
    const std::size_t j = column_of(item);
    by_column[j].push_back(&item);
    heights[j] = std::max(heights[j], item_bottom - top);
  }
  const std::size_t last_column = std::min(pb.column, n - 1);
  const float trailing = std::max(pb.y - (top + heights[last_column]), 0.0f);

  // One tall column of them all, each column below the one before.
  ItemBlock stream;
  float offset = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const float dx = pb.columns.front().first - pb.columns[j].first;
    for (const PageItem* item : by_column[j]) {
      PageItem moved = *item;
      moved.translate(dx, offset - top);
      stream.items.push_back(std::move(moved));
    }
    offset += heights[j];
  }
  stream.height = offset;
  const float room = pb.content_bottom - top;
  if (!(stream.height > 0) || !(room > 0)) return false;

  // The lowest column bottom at which the section goes into the columns.
  std::optional<std::vector<ItemBlock>> best = share_out(stream, n, room);
  if (!best) return false;
  float low = stream.height / static_cast<float>(n);
  float high = room;
  for (int step = 0; step < kSearchSteps && high - low > kSearchPrecision; ++step) {
    const float mid = (low + high) / 2;
    if (std::optional<std::vector<ItemBlock>> pieces = share_out(stream, n, mid)) {
      best = std::move(pieces);
      high = mid;
    } else {
      low = mid;
    }
  }

  std::vector<PageItem>& items = body.mut();
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(from), items.end());
  float lowest = top;
  for (std::size_t j = 0; j < best->size(); ++j) {
    const float dx = pb.columns[j].first - pb.columns.front().first;
    for (PageItem& item : (*best)[j].items) {
      item.translate(dx, top);
      lowest = std::max(lowest, item_extent(item).second);
      items.push_back(std::move(item));
    }
  }
  pb.y = lowest + trailing;
  pb.mark_reshaped();
  return true;
}

}  // namespace layout
