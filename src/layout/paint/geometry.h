// Where the parts of a laid-out line stand on the page while its lines are painted.
#pragma once

#include <cstdint>

#include "layout/inline/paragraph.h"

namespace layout {

// The page geometry of one line of a fragment.
struct LineFrame {
  float top = 0;
  float height = 0;
  float bottom = 0;
  float baseline = 0;
  float x_offset = 0;  // the fragment's x: added to every line x

  // Line `line` of a fragment whose first line `first` stands at (x, y).
  static LineFrame of(const LineLayout& line, const LineLayout& first, float x, float y) {
    LineFrame f;
    f.top = y + line.top - first.top;
    f.height = line.height;
    f.bottom = f.top + f.height;
    f.baseline = f.top + (line.baseline - line.top);
    f.x_offset = x;
    return f;
  }
};

// The horizontal extent of a cluster on its line, relative to the fragment: its placement when
// the line was reordered, else its position and the next. A missing entry reads as 0 and
// leaves the extent unknown.
struct ClusterExtent {
  float x0 = 0;
  float x1 = 0;
  bool known = false;
};

inline ClusterExtent cluster_extent(const LineLayout& line, std::span<const float> positions, std::uint64_t cluster) {
  ClusterExtent e;
  if (cluster < line.cluster_start) return e;
  const std::uint64_t j = cluster - line.cluster_start;
  if (!line.placements.empty()) {
    if (j < line.placements.size()) {
      e.x0 = line.placements[j].x;
      e.x1 = e.x0 + line.placements[j].width;
      e.known = true;
    }
    return e;
  }
  const bool has0 = j < positions.size();
  const bool has1 = j + 1 < positions.size();
  if (has0) e.x0 = positions[j];
  if (has1) e.x1 = positions[j + 1];
  e.known = has0 && has1;
  return e;
}

}  // namespace layout
