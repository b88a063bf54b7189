/*
 * Builds ink drawings with bounded numbers and measures how far a point lies from them. The create
 * function fills in a single open path and hands it to sanitize, which returns a new value and
 * leaves its source untouched. The distance_to function applies the path and point limits again
 * and skips non-finite results, so it does not depend on sanitize having run.
 */
#include "doc/freeform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/ascii.h"

namespace doc {
namespace {

// A NaN passes through std::clamp unchanged, so callers test for finite values first.
float clamp_coord(float v) { return std::clamp(v, -Freeform::kMaxCoord, Freeform::kMaxCoord); }

// Non-finite or not above 0 gives 0.
float sanitize_extent(float v) {
  if (!std::isfinite(v)) return 0;
  const float c = clamp_coord(v);
  return c > 0 ? c : 0;
}

struct Pt {
  double x;
  double y;
};

double distance_to_segment(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // Coinciding ends have no direction, and the division below would be by zero.
  if (len2 == 0) return std::hypot(p.x - a.x, p.y - a.y);
  // The clamp keeps the nearest point on the segment: from (0,0) to (10,0), the point (13,4) gives
  // t 1.3, cut to 1, and a distance of 5.
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

std::optional<InkTool> parse_ink_tool(std::string_view name) {
  for (std::size_t i = 0; i < enum_count<InkTool>(); ++i) {
    if (base::ascii_iequals(name, EnumNames<InkTool>::names[i])) return static_cast<InkTool>(i);
  }
  return std::nullopt;
}

float ink_opacity(InkTool tool) {
  switch (tool) {
    case InkTool::Pencil:
      return 0.85f;
    case InkTool::Highlighter:
      return 0.5f;
    case InkTool::Pen:
      break;
  }
  return 1.0f;
}

Freeform Freeform::create(InkTool tool, float width, float height, std::vector<FreePoint> pts) {
  Freeform f;
  f.w = width;
  f.h = height;
  f.paths.push_back(FreePath{std::move(pts), false});
  f.alpha = ink_opacity(tool);
  f.ink = tool;
  return f.sanitize();
}

Freeform Freeform::sanitize() const {
  Freeform out;
  out.w = sanitize_extent(w);
  out.h = sanitize_extent(h);
  // The finite test comes first, so negative infinity gives 1, not 0.
  out.alpha = !std::isfinite(alpha) || alpha > 1 ? 1 : alpha < 0 ? 0 : alpha;
  out.ink = ink;
  const std::size_t path_count = std::min(paths.size(), kMaxPaths);
  out.paths.reserve(path_count);
  for (std::size_t i = 0; i < path_count; ++i) {
    const FreePath& p = paths[i];
    FreePath clean;
    clean.closed = p.closed;
    clean.pts.reserve(std::min(p.pts.size(), kMaxPoints));
    for (const FreePoint& pt : p.pts) {
      // Dropping a point joins its neighbours directly.
      if (!std::isfinite(pt.x) || !std::isfinite(pt.y)) continue;
      clean.pts.push_back(FreePoint{clamp_coord(pt.x), clamp_coord(pt.y)});
      // Dropped points do not count towards the limit.
      if (clean.pts.size() == kMaxPoints) break;
    }
    if (!clean.pts.empty()) out.paths.push_back(std::move(clean));
  }
  return out;
}

std::optional<float> Freeform::distance_to(float ox, float oy, float box_w, float box_h, float px,
                                           float py) const {
  auto scale = [](float box, float size) {
    // A size of 0 or NaN fails the test and leaves that axis unscaled. A box 200 wide over a width
    // of 100 gives 2.
    const float s = size > 0 ? box / size : 1.0f;
    return std::isfinite(s) ? s : 1.0f;
  };
  const double sx = scale(box_w, w);
  const double sy = scale(box_h, h);
  const Pt p{px, py};
  auto place = [&](const FreePoint& q) { return Pt{ox + q.x * sx, oy + q.y * sy}; };

  double best = std::numeric_limits<double>::infinity();
  const std::size_t path_count = std::min(paths.size(), kMaxPaths);
  for (std::size_t i = 0; i < path_count; ++i) {
    const FreePath& path = paths[i];
    const std::size_t n = std::min(path.pts.size(), kMaxPoints);
    if (n == 0) continue;
    auto consider = [&](double d) {
      if (std::isfinite(d) && d < best) best = d;
    };
    // A single point forms no segment, so the loop below would miss it.
    if (n == 1) {
      const Pt a = place(path.pts[0]);
      consider(std::hypot(p.x - a.x, p.y - a.y));
      continue;
    }
    for (std::size_t k = 0; k + 1 < n; ++k) {
      consider(distance_to_segment(p, place(path.pts[k]), place(path.pts[k + 1])));
    }
    // With two points the closing segment would only retrace the first.
    if (path.closed && n > 2)
      consider(distance_to_segment(p, place(path.pts[n - 1]), place(path.pts[0])));
  }
  if (!std::isfinite(best)) return std::nullopt;
  return static_cast<float>(best);
}

}  // namespace doc
