// The x spans a range of a line covers: one span on a line in logical order, on a reordered
// line one span per run of touching visual boxes, left to right.
#include <algorithm>

#include "layout/inline/paragraph.h"
#include "layout/query/util.h"

namespace layout {

// Writes count + 1 edges: start 10 with advances 5 and 7 gives 10, 15, 22. The additions run in
// the same order as in positions_replay; changing one alone would break their bit-exact agreement.
void replay_positions(const ClusterList& clusters, std::size_t first, std::size_t count, float start,
                      std::vector<float>& out) {
  out.resize(count + 1);
  float x = start;
  out[0] = x;
  for (std::size_t k = 0; k < count; ++k) {
    x += clusters.advance(first + k);
    out[k + 1] = x;
  }
}

bool positions_replay(const ClusterList& clusters, std::size_t first, std::span<const float> positions) {
  if (positions.empty()) return true;
  float x = positions.front();
  for (std::size_t k = 1; k < positions.size(); ++k) {
    x += clusters.advance(first + k - 1);
    // Bits are compared, not values, so a list that passes is one replay_positions rebuilds
    // exactly from its first edge; 0 and -0 count as different.
    if (std::bit_cast<std::uint32_t>(x) != std::bit_cast<std::uint32_t>(positions[k])) return false;
  }
  return true;
}

void LinePositions::assign(const ClusterList& clusters, const LineLayout& line) {
  view_ = line.positions;
  if (!line.replayed || line.positions.empty()) return;
  const std::size_t count = line.cluster_end - line.cluster_start;
  // A cluster range that does not fit the list keeps the line's own positions. This must come
  // before the replay, since it also stops a count that wrapped in the subtraction above.
  if (line.cluster_end > clusters.size() || line.cluster_end < line.cluster_start) return;
  replay_positions(clusters, line.cluster_start, count, line.positions.front(), own_);
  view_ = own_;
}

std::vector<std::pair<float, float>> LineLayout::cluster_spans(std::uint64_t first, std::uint64_t end_cluster) const {
  return cluster_spans(positions, first, end_cluster);
}

// Clips the range to the line, then counts from its first cluster: on a line of clusters 20 to 30,
// the range 15 to 24 becomes d 0 and e 4. The positions argument matters only for a line without
// placements.
std::vector<std::pair<float, float>> LineLayout::cluster_spans(std::span<const float> positions, std::uint64_t first,
                                                               std::uint64_t end_cluster) const {
  std::vector<std::pair<float, float>> spans;
  const std::uint64_t from = std::max(first, cluster_start);
  const std::uint64_t to = std::min(end_cluster, cluster_end);
  if (from >= to) return spans;
  const std::uint64_t d = from - cluster_start;
  const std::uint64_t e = to - cluster_start;

  if (!placements.empty()) {
    if (e > placements.size()) return spans;
    for (std::uint64_t j = d; j < e; ++j) {
      const ClusterPlacement& p = placements[static_cast<std::size_t>(j)];
      if (p.width > 0) spans.emplace_back(p.x, p.x + p.width);
    }
    // The total order keeps the sort valid even when an x is NaN, which a plain less-than would
    // not.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const auto& a, const auto& b) { return query::total_less(a.first, b.first); });
    std::vector<std::pair<float, float>> merged;
    merged.reserve(spans.size());
    for (const auto& s : spans) {
      // Boxes within 0.01 of each other join: 10 to 20 and 20.005 to 30 become 10 to 30. Taking
      // the larger right edge keeps a box nested in the previous one from shortening the run.
      if (!merged.empty() && s.first <= merged.back().second + 0.01f) {
        merged.back().second = std::max(merged.back().second, s.second);
      } else {
        merged.push_back(s);
      }
    }
    return merged;
  }

  if (d < positions.size()) {
    // Positions are edges, so entry e is the right edge of cluster e - 1. When e lies past the
    // list, the last edge is used.
    const float x1 = e < positions.size() ? positions[static_cast<std::size_t>(e)] : positions.back();
    spans.emplace_back(positions[static_cast<std::size_t>(d)], x1);
  }
  return spans;
}

std::vector<std::pair<float, float>> ParagraphLayout::line_spans(std::size_t line_index, std::uint64_t from,
                                                                 std::uint64_t to) const {
  if (line_index >= lines.size()) return {};
  const LineLayout& line = lines[line_index];

  if (!line.placements.empty()) {
    std::optional<std::uint64_t> first;
    std::uint64_t last = 0;
    for (std::uint64_t k = line.cluster_start; k < line.cluster_end; ++k) {
      const std::optional<Cluster> c = query::cluster_at(*this, k);
      if (!c) break;
      // A cluster that is partly covered counts whole: one spanning 4 to 6 is included for the
      // range 5 to 9.
      if (c->start < to && c->end > from) {
        if (!first) first = k;
        last = k;
      }
    }
    if (!first) return {};
    return line.cluster_spans(*first, last + 1);
  }

  // Without placements, the two caret positions bound the span. Equal offsets give a span of zero
  // width, not an empty list.
  const std::optional<float> x0 = caret_x(line_index, from);
  const std::optional<float> x1 = caret_x(line_index, to);
  if (!x0 || !x1) return {};
  return {{*x0, *x1}};
}

}  // namespace layout
