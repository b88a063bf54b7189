// Small helpers shared by the read-only queries on a finished layout (caret, hit-testing,
// selection, objects).
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "doc/story_ref.h"
#include "layout/inline/paragraph.h"
#include "layout/result.h"

namespace layout::query {

// A key that orders floats as IEEE 754 totalOrder does: -NaN < -inf < ... < -0 < +0 < ... <
// +inf < +NaN. A positive NaN therefore never wins a search for the smallest value.
inline std::uint32_t total_key(float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}
inline bool total_less(float a, float b) { return total_key(a) < total_key(b); }

// v, or 0 when v is not finite.
inline float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

inline bool is_break(ClusterKind kind) {
  return kind == ClusterKind::LineBreak || kind == ClusterKind::PageBreak || kind == ClusterKind::ColumnBreak;
}
inline bool is_break_end(LineEnd end) {
  return end == LineEnd::LineBreak || end == LineEnd::PageBreak || end == LineEnd::ColumnBreak;
}

// The cluster at the index, or none past the paragraph's cluster list.
inline std::optional<Cluster> cluster_at(const ParagraphLayout& para, std::uint64_t index) {
  if (index >= para.clusters.size()) return std::nullopt;
  return para.clusters[static_cast<std::size_t>(index)];
}

// The line's last cluster is a break cluster (an absent one is not).
inline bool ends_with_break_cluster(const ParagraphLayout& para, const LineLayout& line) {
  if (line.cluster_end <= line.cluster_start) return false;
  const std::optional<Cluster> c = cluster_at(para, line.cluster_end - 1);
  return c.has_value() && is_break(c->kind);
}

// Block paths as positions use them: the empty path counts as [0].
inline doc::Path path_key(const doc::Path& path) { return path.empty() ? doc::Path{0} : path; }
inline bool same_path(const doc::Path& a, const doc::Path& b) {
  if (a.empty() || b.empty()) return doc::path_last(a) == doc::path_last(b) && a.size() <= 1 && b.size() <= 1;
  return a == b;
}

// The fragment's line exists in its paragraph layout.
inline const LineLayout* line_at(const PageItem::LineFragment& f, std::size_t index) {
  if (!f.paragraph || index >= f.paragraph->lines.size()) return nullptr;
  return &f.paragraph->lines[index];
}

// Leading and trailing edges of a visual box: the edge where its text starts and ends.
inline float leading_edge(const ClusterPlacement& p) { return (p.level & 1) != 0 ? p.x + p.width : p.x; }
inline float trailing_edge(const ClusterPlacement& p) { return (p.level & 1) != 0 ? p.x : p.x + p.width; }

// A rectangle of a fragment in page coordinates: `along` from s to s + length on the line
// axis, `across` from t to t + thickness down the fragment, turned with the fragment.
inline ItemRect fragment_rect(const PageItem::LineFragment& f, float s, float length, float t, float thickness) {
  switch (f.orientation) {
    case 1:
      return {f.x - t - thickness, f.y + s, thickness, length};
    case 2:
      return {f.x + t, f.y - s - length, thickness, length};
    default:
      return {f.x + s, f.y + t, length, thickness};
  }
}

// The rectangle grown by d on every side; non-finite parts 0, width and height at least 0.
inline ItemRect grown(const ItemRect& r, float d) {
  return {finite_or_zero(r.x - d), finite_or_zero(r.y - d), std::max(finite_or_zero(r.w + 2 * d), 0.0f),
          std::max(finite_or_zero(r.h + 2 * d), 0.0f)};
}

// The point lies in the rectangle, edges included.
inline bool holds(const ItemRect& r, float x, float y) {
  return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// The caret x of offsets on one line with the same answers as ParagraphLayout::caret_x, in
// linear time over a series of ascending offsets (a smaller offset starts the search again).
class CaretSweep {
 public:
  CaretSweep(const ParagraphLayout& para, const LineLayout& line);
  std::optional<float> x(std::uint64_t offset);

 private:
  const ParagraphLayout& para_;
  const LineLayout& line_;
  LinePositions positions_;
  std::uint64_t next_;  // where the search for the next offset starts
  std::uint64_t last_ = 0;
};

}  // namespace layout::query
