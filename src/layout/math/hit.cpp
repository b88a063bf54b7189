// Caret stops of a laid-out equation: the one nearest to a point, the one of a position.
#include <algorithm>
#include <cmath>

#include "layout/math/box.h"
#include "layout/query/util.h"

namespace layout {

// Vertical distance counts three times as much as horizontal distance. A point inside a stop's
// vertical extent pays a small amount for the extent's size, so that of nested arguments at the
// same x the innermost (the smallest) wins. A NaN score never beats a number.
std::optional<CaretStop> MathBox::item_at_point(float x, float y) const {
  if (caret_stops.empty()) return std::nullopt;
  if (caret_stops.size() == 1) return caret_stops.front();
  const CaretStop* best = nullptr;
  float best_score = 0;
  for (const CaretStop& stop : caret_stops) {
    const float top = stop.y + stop.ascent;
    const float bottom = stop.y - stop.descent;
    float dv = 0;
    if (y > top) {
      dv = y - top;
    } else if (bottom > y) {
      dv = bottom - y;
    }
    float score = 3 * dv + std::fabs(stop.x - x);
    if (dv == 0) score += 0.05f * std::max(stop.ascent + stop.descent, 0.1f);
    if (best == nullptr || query::total_less(score, best_score)) {
      best = &stop;
      best_score = score;
    }
  }
  return *best;
}

std::optional<CaretStop> MathBox::caret_for_position(std::span<const doc::MathStep> path, std::size_t offset) const {
  const CaretStop* best = nullptr;
  std::size_t best_distance = 0;
  for (const CaretStop& stop : caret_stops) {
    if (!std::equal(path.begin(), path.end(), stop.pos.path.begin(), stop.pos.path.end())) continue;
    const std::size_t d = stop.pos.off > offset ? stop.pos.off - offset : offset - stop.pos.off;
    if (d == 0) return stop;
    if (best == nullptr || d < best_distance) {
      best = &stop;
      best_distance = d;
    }
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

}  // namespace layout
