/*
 * Turns the values of a Chart into path and ellipse items inside the plot rectangle.
 * draw_chart_series picks a routine by chart kind for charts with scales, while pies and doughnuts
 * go through draw_chart_slices, which needs only a region. Values become positions through
 * chart_fraction, and vertical positions are subtracted from the bottom edge because y grows
 * downwards. The code relies on read_chart_model having padded each series to category_count
 * values and kept at least one series.
 */
#include "docx/read/chart_series.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace docx::read {
namespace {

using doc::GraphicItem;
using doc::PathSeg;
using doc::Rgb;

PathSeg move_to(double x, double y) {
  return {PathSeg::Move{static_cast<float>(x), static_cast<float>(y)}};
}
PathSeg line_to(double x, double y) {
  return {PathSeg::Line{static_cast<float>(x), static_cast<float>(y)}};
}


// `s` is the index among all series, including those skipped as empty, so an empty series does not
// shift the colours of the rest. The palette repeats after six: series 6 takes slot 0 again.
Rgb series_color(const Chart& chart, std::size_t s) {
  return chart.series[s].color.value_or(chart.palette[s % 6]);
}

// Lets the callers skip series made of gaps; draw_areas would otherwise fill a shape of zeros for
// them, and draw_lines would add a path without segments.
bool has_value(const ChartSeries& s, std::size_t n) {
  for (std::size_t i = 0; i < n && i < s.values.size(); ++i)
    if (s.values[i]) return true;
  return false;
}

// Percent stacking needs no case of its own, since read_chart_model has already replaced the
// values by shares.
bool stacked(const Chart& chart) { return chart.grouping != ChartGrouping::Standard; }

void draw_bars(const Chart& chart, const ChartPlot& plot, std::vector<GraphicItem>& items) {
  const std::size_t n = chart.category_count;
  const double nd = static_cast<double>(n);
  const auto& [px, py, pw, ph] = plot.rect;
  const bool stack = stacked(chart);
  const double m = stack ? 1 : static_cast<double>(std::max<std::size_t>(chart.series.size(), 1));
  // Stacked series share one bar position per category, so the bar count is 1 and overlap plays no
  // part.
  const double o = stack ? 0 : chart.overlap;
  const double e = chart.horizontal ? ph / nd : pw / nd;
  // Width of a category's group of bars, measured in bars. For a slot of 100, two series, gap 1.5
  // and overlap 0, c is 2, w is 100 / 3.5 = 28.6 and offset is 21.4 on each side. Overlap is at
  // most 1, so c is at least 1 and the division holds.
  const double c = m - (m - 1) * o;
  const double w = e / (chart.gap + c);
  const double offset = (e - c * w) * 0.5;
  // Rising and falling values stack apart from zero: 5, -3 and 2 in one category cover 0 to 5, 0
  // to -3 and 5 to 7.
  std::vector<double> positive(stack ? n : 0, 0.0), negative(stack ? n : 0, 0.0);
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const ChartSeries& series = chart.series[s];
    if (!has_value(series, n)) continue;
    double j = stack ? 0 : static_cast<double>(s);
    // y grows downwards, so the order is reversed to put the first series lowest in its group;
    // slots below are counted from the bottom for the same reason.
    if (chart.horizontal) j = std::max(m - j - 1, 0.0);
    const Rgb color = series_color(chart, s);
    for (std::size_t i = 0; i < n; ++i) {
      if (!series.values[i]) continue;
      double v = *series.values[i];
      double base = 0;
      if (stack) {
        double& sum = v >= 0 ? positive[i] : negative[i];
        base = sum;
        v = base + v;
        sum = v;
      }
      const double id = static_cast<double>(i);
      const double slot = chart.horizontal ? py + ph - (id + 1) * ph / nd : px + id * pw / nd;
      const double a0 = slot + offset + j * w * (1 - o);
      const double a1 = a0 + w;
      double x0, x1, y0, y1;
      if (chart.horizontal) {
        // The base is clamped like the value: on a scale of 10 to 50, a bar from 0 starts at the
        // edge of the plot.
        const double xb = px + chart_fraction(plot.y, base) * pw, xv = px + chart_fraction(plot.y, v) * pw;
        x0 = std::min(xb, xv), x1 = std::max(xb, xv), y0 = a0, y1 = a1;
      } else {
        const double yb = py + ph - chart_fraction(plot.y, base) * ph;
        const double yv = py + ph - chart_fraction(plot.y, v) * ph;
        x0 = a0, x1 = a1, y0 = std::min(yb, yv), y1 = std::max(yb, yv);
      }
      GraphicItem::Path bar;
      bar.segs = {move_to(x0, y0), line_to(x1, y0), line_to(x1, y1), line_to(x0, y1), {PathSeg::Close{}}};
      // A colour set for the point wins over that of the series. The index check is needed because
      // point_colors is not padded along with the values.
      bar.fill = i < series.point_colors.size() && series.point_colors[i] ? *series.point_colors[i] : color;
      items.push_back({std::move(bar)});
    }
  }
}

// With mid-category crossing, the first and last points lie on the plot edges: five categories
// over a width of 100 fall at 0, 25, 50, 75 and 100. Otherwise they lie at slot centres: 10, 30,
// 50, 70 and 90. A single category is centred, which avoids dividing by nd - 1 = 0.
double slot_x(const Chart& chart, const ChartBox& r, std::size_t i) {
  const double nd = static_cast<double>(chart.category_count);
  if (chart.y_axis.cross_between_mid_cat)
    return chart.category_count >= 2 ? r.x + static_cast<double>(i) * r.w / (nd - 1) : r.x + r.w / 2;
  return r.x + (static_cast<double>(i) + 0.5) * r.w / nd;
}

void draw_lines(const Chart& chart, const ChartPlot& plot, std::vector<GraphicItem>& items) {
  const std::size_t n = chart.category_count;
  const ChartBox& r = plot.rect;
  // Stays empty unless the chart is stacked, and the loop uses that as its test for stacking.
  std::vector<double> sums(stacked(chart) ? n : 0, 0.0);
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const ChartSeries& series = chart.series[s];
    if (!has_value(series, n)) continue;
    GraphicItem::Path path;
    bool after_gap = true;
    for (std::size_t i = 0; i < n; ++i) {
      // A gap ends the current run, so the next value starts with a move instead of a line. It
      // leaves the running sum of its category unchanged.
      if (!series.values[i]) {
        after_gap = true;
        continue;
      }
      double v = *series.values[i];
      if (!sums.empty()) {
        v += sums[i];
        sums[i] = v;
      }
      const double x = slot_x(chart, r, i), y = r.y + r.h - chart_fraction(plot.y, v) * r.h;
      path.segs.push_back(after_gap ? move_to(x, y) : line_to(x, y));
      after_gap = false;
    }
    path.stroke = series_color(chart, s);
    path.stroke_width = series.line_width;
    items.push_back({std::move(path)});
  }
}

void draw_areas(const Chart& chart, const ChartPlot& plot, std::vector<GraphicItem>& items) {
  const std::size_t n = chart.category_count;
  const ChartBox& r = plot.rect;
  auto y_of = [&](double v) { return r.y + r.h - chart_fraction(plot.y, v) * r.h; };
  std::vector<double> baseline(n, 0.0), tops(n, 0.0);
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const ChartSeries& series = chart.series[s];
    if (!has_value(series, n)) continue;
    // Unlike in lines, a missing value counts as 0 here, so the outline stays in one piece.
    for (std::size_t i = 0; i < n; ++i) tops[i] = baseline[i] + series.values[i].value_or(0.0);
    GraphicItem::Path path;
    path.segs.reserve(2 * n + 1);
    for (std::size_t i = 0; i < n; ++i) {
      const double x = slot_x(chart, r, i);
      path.segs.push_back(i == 0 ? move_to(x, y_of(tops[i])) : line_to(x, y_of(tops[i])));
    }
    // Returns along the baseline from right to left, so that the outline encloses the band between
    // the two edges. Testing before the decrement lets the unsigned index stop after 0.
    for (std::size_t i = n; i-- > 0;) path.segs.push_back(line_to(slot_x(chart, r, i), y_of(baseline[i])));
    path.segs.push_back({PathSeg::Close{}});
    path.fill = series_color(chart, s);
    items.push_back({std::move(path)});
    // The next band starts on top of this one; without stacking the baseline remains 0 for each
    // series.
    if (stacked(chart)) baseline = tops;
  }
}

void draw_scatter(const Chart& chart, const ChartPlot& plot, std::vector<GraphicItem>& items) {
  const std::size_t n = chart.category_count;
  const auto& [px, py, pw, ph] = plot.rect;
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const ChartSeries& series = chart.series[s];
    const Rgb color = series_color(chart, s);
    GraphicItem::Path path;
    bool after_gap = true;
    for (std::size_t i = 0; i < n; ++i) {
      const auto& xv = i < series.x_values.size() ? series.x_values[i] : std::nullopt;
      const auto& yv = series.values[i];
      if (!xv || !yv) {
        after_gap = true;
        continue;
      }
      const double x = px + chart_fraction(plot.x, *xv) * pw, y = py + ph - chart_fraction(plot.y, *yv) * ph;
      // A series with a hidden line is shown as dots 6 points across, centred on each point by the
      // shift of 3; otherwise the points join into one path, broken at gaps.
      if (series.line_visible) {
        path.segs.push_back(after_gap ? move_to(x, y) : line_to(x, y));
        after_gap = false;
      } else {
        items.push_back({GraphicItem::Shape{doc::ShapeKind::Ellipse,
                                            {static_cast<float>(x - 3), static_cast<float>(y - 3), 6, 6},
                                            color,
                                            std::nullopt,
                                            0}});
      }
    }
    if (series.line_visible && !path.segs.empty()) {
      path.stroke = color;
      path.stroke_width = series.line_width;
      items.push_back({std::move(path)});
    }
  }
}

// The point at `angle` (clockwise from 12 o'clock) and distance `rho` from the centre.
std::pair<double, double> polar(double cx, double cy, double rho, double angle) {
  return {cx + rho * std::sin(angle), cy - rho * std::cos(angle)};
}

}  // namespace

// Needs at least one series. A point colour comes first, then the palette if colours vary, then
// the series colour with the first palette entry as its fallback.
Rgb chart_slice_color(const Chart& chart, std::size_t slot) {
  const ChartSeries& first = chart.series.front();
  if (slot < first.point_colors.size() && first.point_colors[slot]) return *first.point_colors[slot];
  if (chart.vary_colors) return chart.palette[slot % 6];
  return first.color.value_or(chart.palette[0]);
}

// Appends curves only, so the path must already stand at the point for `start`. An `end` below
// `start` makes the sweep negative and runs the arc anticlockwise, which the inner edge of a
// doughnut uses.
void arc_to_cubics(std::vector<PathSeg>& segs, double cx, double cy, double radius, double start,
                   double end) {
  const double sweep = end - start;
  // Aims at pieces of a quarter turn or less, since one cubic follows a longer arc poorly: 200
  // degrees asks for 3. The lower bound of 1 avoids dividing by zero for an empty sweep.
  const double pieces = std::clamp(std::ceil(std::abs(sweep) / (std::numbers::pi / 2)), 1.0,
                                   static_cast<double>(kMaxArcPieces));
  const double delta = sweep / pieces;
  // Distance of the control points from the ends along the tangent; a quarter turn at radius 100
  // gives about 55.2. It takes the sign of the sweep.
  const double d = 4.0 / 3.0 * std::tan(delta / 4) * radius;
  for (int j = 0; j < static_cast<int>(pieces); ++j) {
    const double a = start + j * delta, b = a + delta;
    const auto [ax, ay] = polar(cx, cy, radius, a);
    const auto [bx, by] = polar(cx, cy, radius, b);
    segs.push_back({PathSeg::Cubic{static_cast<float>(ax + d * std::cos(a)),
                                   static_cast<float>(ay + d * std::sin(a)),
                                   static_cast<float>(bx - d * std::cos(b)),
                                   static_cast<float>(by - d * std::sin(b)), static_cast<float>(bx),
                                   static_cast<float>(by)}});
  }
}

void draw_chart_series(const Chart& chart, const ChartPlot& plot, std::vector<GraphicItem>& items) {
  switch (chart.kind) {
    case ChartKind::Bar:
      draw_bars(chart, plot, items);
      break;
    case ChartKind::Line:
      draw_lines(chart, plot, items);
      break;
    case ChartKind::Area:
      draw_areas(chart, plot, items);
      break;
    case ChartKind::Scatter:
      draw_scatter(chart, plot, items);
      break;
    case ChartKind::Pie:
    case ChartKind::Doughnut:
      break;
  }
}

// Draws the first series only. Negative and missing values count as 0, both in the total and in
// the slices.
void draw_chart_slices(const Chart& chart, const ChartBox& region, std::vector<GraphicItem>& items) {
  const ChartSeries& series = chart.series.front();
  const std::size_t n = chart.category_count;
  double total = 0;
  for (std::size_t i = 0; i < n; ++i) total += std::max(series.values[i].value_or(0.0), 0.0);
  // Written as a negation so that a NaN total also returns here, along with zero and infinity.
  if (!(total > 0) || !std::isfinite(total)) return;
  const double radius = std::min(region.w, region.h) * 0.5 - 2;
  if (radius < 1) return;
  const double cx = region.x + region.w * 0.5, cy = region.y + region.h * 0.5;
  const double hole = chart.kind == ChartKind::Doughnut ? chart.hole * radius : 0;
  double from = chart.first_slice_angle * std::numbers::pi / 180;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = std::max(series.values[i].value_or(0.0), 0.0);
    // An empty slice is left out, but its index is still used up, so the later slices keep their
    // colours.
    if (w == 0) continue;
    // Each slice takes its share of the full turn: the values 1, 1 and 2 from angle 0 cover 0 to
    // 90, 90 to 180 and 180 to 360 degrees.
    const double to = from + w / total * 2 * std::numbers::pi;
    GraphicItem::Path slice;
    const auto [ox, oy] = polar(cx, cy, radius, from);
    if (chart.kind == ChartKind::Doughnut) {
      slice.segs.push_back(move_to(ox, oy));
      arc_to_cubics(slice.segs, cx, cy, radius, from, to);
      const auto [ix, iy] = polar(cx, cy, hole, to);
      slice.segs.push_back(line_to(ix, iy));
      // The inner arc runs back from `to` to `from`, so closing the path joins it to the start of
      // the outer arc.
      arc_to_cubics(slice.segs, cx, cy, hole, to, from);
    } else {
      slice.segs.push_back(move_to(cx, cy));
      slice.segs.push_back(line_to(ox, oy));
      arc_to_cubics(slice.segs, cx, cy, radius, from, to);
    }
    slice.segs.push_back({PathSeg::Close{}});
    slice.fill = chart_slice_color(chart, i);
    items.push_back({std::move(slice)});
    from = to;
  }
}

}  // namespace docx::read
