// Caret measures within one laid-out line: which line holds an offset, the caret x of an
// offset, the caret stops of a line and the stop nearest to an x. Lines with visual
// placements (reordered bidirectional text) are measured through them.
#include <cmath>
#include <limits>

#include "layout/inline/paragraph.h"
#include "layout/query/util.h"

namespace layout {

using query::cluster_at;

std::size_t ParagraphLayout::line_of_offset(std::uint64_t offset) const {
  const std::size_t n = lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 < n && offset < lines[i + 1].text_start) return i;
    if (query::is_break_end(lines[i].end) && offset < lines[i].text_end) return i;
  }
  return n == 0 ? 0 : n - 1;
}

query::CaretSweep::CaretSweep(const ParagraphLayout& para, const LineLayout& line)
    : para_(para), line_(line), positions_(para.clusters, line), next_(line.cluster_start) {}

std::optional<float> query::CaretSweep::x(std::uint64_t offset) {
  // The first cluster that ends after the offset or starts at or after it. Every cluster
  // passed for one offset fails that test for any larger offset too, so ascending offsets
  // resume where the last search stopped.
  if (offset < last_) next_ = line_.cluster_start;
  last_ = offset;
  std::optional<Cluster> c;
  for (; next_ < line_.cluster_end; ++next_) {
    c = cluster_at(para_, next_);
    if (!c || c->end > offset || c->start >= offset) break;
  }
  const bool found = next_ < line_.cluster_end && c.has_value();
  const std::size_t j = found ? static_cast<std::size_t>(next_ - line_.cluster_start) : 0;

  if (!line_.placements.empty()) {
    if (!found) {
      const ClusterPlacement& p = line_.placements.back();
      const float h = line_.hyphen ? line_.hyphen->width : 0.0f;
      return (p.level & 1) != 0 ? p.x - h : p.x + p.width + h;
    }
    if (j >= line_.placements.size()) return std::nullopt;
    if (j == 0 || offset > c->start) return query::leading_edge(line_.placements[j]);
    // On the boundary between clusters j - 1 and j: the deeper level keeps the caret.
    const ClusterPlacement& before = line_.placements[j - 1];
    const ClusterPlacement& after = line_.placements[j];
    return before.level > after.level ? query::trailing_edge(before) : query::leading_edge(after);
  }

  if (found) {
    if (j >= positions_.size()) return std::nullopt;
    return positions_[j];
  }
  if (next_ < line_.cluster_end) return std::nullopt;  // the line names a cluster that does not exist
  if (positions_.empty()) return std::nullopt;
  return positions_.back();
}

std::optional<float> ParagraphLayout::caret_x(std::size_t line_index, std::uint64_t offset) const {
  if (line_index >= lines.size()) return std::nullopt;
  return query::CaretSweep(*this, lines[line_index]).x(offset);
}

namespace {

// The line's text end is a caret stop: not after a manual break (the caret stands after it on
// the next line) and not at the end of a wrapped line (the next line starts there).
bool end_is_stop(const ParagraphLayout& para, std::size_t line_index) {
  const LineLayout& line = para.lines[line_index];
  if (line.cluster_end <= line.cluster_start) return true;
  if (query::ends_with_break_cluster(para, line)) return false;
  return line.end != LineEnd::Wrapped || line_index + 1 == para.lines.size();
}

}  // namespace

std::vector<std::uint64_t> ParagraphLayout::caret_stops(std::size_t line_index) const {
  std::vector<std::uint64_t> stops;
  if (line_index >= lines.size()) return stops;
  const LineLayout& line = lines[line_index];
  for (std::uint64_t k = line.cluster_start; k < line.cluster_end; ++k) {
    const std::optional<Cluster> c = cluster_at(*this, k);
    if (!c) break;
    stops.push_back(c->start);
  }
  if (end_is_stop(*this, line_index)) stops.push_back(line.text_end);
  return stops;
}

std::uint64_t ParagraphLayout::offset_at_x(std::size_t line_index, float x) const {
  if (line_index >= lines.size()) return text_length;
  const LineLayout& line = lines[line_index];
  std::uint64_t best = line.text_start;
  float best_distance = std::numeric_limits<float>::max();

  if (!line.placements.empty()) {
    query::CaretSweep sweep(*this, line);
    for (const std::uint64_t stop : caret_stops(line_index)) {
      const std::optional<float> sx = sweep.x(stop);
      if (!sx) continue;
      const float d = std::fabs(*sx - x);
      if (d < best_distance) {
        best_distance = d;
        best = stop;
      }
    }
    return best;
  }

  if (line.cluster_start > line.cluster_end) return best;
  const std::uint64_t n = line.cluster_end - line.cluster_start;
  const bool last_line = line_index + 1 == lines.size();
  const bool skip_end =
      n > 0 && (query::ends_with_break_cluster(*this, line) || (!last_line && line.end == LineEnd::Wrapped));
  const LinePositions positions(clusters, line);
  for (std::uint64_t k = 0; k <= n; ++k) {
    if (k >= positions.size()) break;
    if (k == n && skip_end) break;
    const std::optional<Cluster> c = k < n ? cluster_at(*this, line.cluster_start + k) : std::nullopt;
    const std::uint64_t candidate = c.has_value() ? c->start : line.text_end;
    const float d = std::fabs(positions[static_cast<std::size_t>(k)] - x);
    if (d < best_distance) {
      best_distance = d;
      best = candidate;
    }
  }
  return best;
}

}  // namespace layout
