/*
 * Turns a table's contents into column bounds, then the bounds into widths. The measuring half
 * prepares a layout context, leaves the per-cell work to column_content_widths and raises what
 * comes back to a floor; the fitting half is plain arithmetic on pairs and needs no document.
 */
#include "layout/tables/autofit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "doc/document.h"
#include "layout/cache/paragraph_cache.h"
#include "layout/tables/grid.h"
#include "layout/tables/style.h"

namespace layout {

namespace {

// The widest a stored column may be (22 inches).
constexpr float kMaxLane = 1584;
constexpr float kEmptyCell = 12;
// A table of a story is laid out at depth 1; the command measures it as one.
constexpr std::size_t kStoryTableDepth = 1;

using Pair = std::pair<float, float>;

float non_negative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

std::vector<std::pair<float, float>> measure_table_columns(const doc::Document& d, const doc::Table& table) {
  std::optional<doc::ResolvedTableStyle> resolved;
  if (table.props.style) resolved = d.styles.resolve_table_style(*table.props.style);
  const doc::ResolvedTableStyle* style = resolved ? &*resolved : nullptr;

  // A run of its own: a fresh cache and context, dropped when the measure is done.
  LayoutCache cache;
  LayoutContext ctx(d, cache, LayoutOptions{});
  // No value comes back when no cell has content wider than zero; the empty list is then filled
  // with zero pairs by the resize, and the loop below lifts them to the floor.
  std::vector<Pair> pairs = column_content_widths(ctx, table, style, kStoryTableDepth).value_or(std::vector<Pair>{});
  pairs.resize(std::min(table_column_count(table), doc::Table::kMaxColumns), Pair{0, 0});

  const doc::CellMargins margins = table_cell_margins(table.props, style);
  const float least = non_negative(margins[1]) + non_negative(margins[3]) + kEmptyCell;
  for (Pair& p : pairs) {
    // Written as a negated comparison so that a NaN bound is replaced too. The minimum goes first
    // because the maximum is then held to it.
    if (!(p.first >= least)) p.first = least;
    if (!(p.second >= p.first)) p.second = p.first;
  }
  return pairs;
}

std::vector<float> autofit_column_widths(const std::vector<std::pair<float, float>>& pairs, float available) {
  std::vector<Pair> norm;
  norm.reserve(pairs.size());
  float m = 0, M = 0;
  for (const auto& [a, b] : pairs) {
    const float mn = std::isfinite(a) ? std::clamp(a, 0.0f, kMaxLane) : 0.0f;
    const float mx = std::max(std::isfinite(b) ? std::clamp(b, 0.0f, kMaxLane) : 0.0f, mn);
    norm.emplace_back(mn, mx);
    m += mn;
    M += mx;
  }
  std::vector<float> out;
  if (norm.empty()) return out;
  const float A = std::isfinite(available) ? std::clamp(available, 0.0f, kMaxLane) : 0.0f;
  out.reserve(norm.size());
  for (const auto& [mn, mx] : norm) {
    // For pairs (20, 100) and (40, 60) at 110, m is 60 and M is 160, so the factor is 0.5 and the
    // widths are 60 and 50, which fill 110 exactly.
    if (M <= A) {
      out.push_back(mx);
    } else if (m >= A || M <= m) {
      out.push_back(mn);
    } else {
      out.push_back(mn + (mx - mn) * ((A - m) / (M - m)));
    }
  }
  return out;
}

}  // namespace layout
