/*
 * Lays a chart out from the outside in and lists the items in painting order. draw_chart pushes
 * the background, takes the title off the top of an inner box, lets draw_legend cut its strip from
 * the rest, and passes what remains to the slices or to draw_axes_and_series. The latter fixes the
 * scales first, then measures labels to size the margins, and only then knows the plot rectangle
 * that gridlines, series, axis lines and labels are placed on. Coordinates are points with y
 * growing downwards, and text widths are estimates from the character count.
 */
#include "docx/read/chart_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/utf8.h"
#include "base/white_space.h"
#include "docx/read/chart_format.h"
#include "docx/read/chart_series.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

using doc::GraphicItem;
using doc::GraphicTextAlign;
using doc::PathSeg;
using doc::Rgb;

constexpr Rgb kTextColor{0x59, 0x59, 0x59};
constexpr Rgb kGridColor{0xD9, 0xD9, 0xD9};
constexpr Rgb kAxisColor{0xBF, 0xBF, 0xBF};
constexpr float kThinLine = 0.75f;
// Side of a legend colour square. The 11 in the entry widths and text offsets below is this 7 plus
// a gap of 4, so they must change together.
constexpr double kSwatch = 7;
constexpr double kEntryGap = 10;

GraphicItem rect_shape(const ChartBox& r, std::optional<Rgb> fill, std::optional<Rgb> stroke,
                       float stroke_width) {
  return {GraphicItem::Shape{doc::ShapeKind::Rectangle,
                             {static_cast<float>(r.x), static_cast<float>(r.y),
                              static_cast<float>(r.w), static_cast<float>(r.h)},
                             fill,
                             stroke,
                             stroke_width}};
}

GraphicItem line_path(double x0, double y0, double x1, double y1, Rgb color) {
  GraphicItem::Path p;
  p.segs = {{PathSeg::Move{static_cast<float>(x0), static_cast<float>(y0)}},
            {PathSeg::Line{static_cast<float>(x1), static_cast<float>(y1)}}};
  p.stroke = color;
  p.stroke_width = kThinLine;
  return {std::move(p)};
}

void push_background(const Chart& chart, float width, float height, std::vector<GraphicItem>& items) {
  if (!chart.background_fill && !chart.background_stroke) return;
  items.push_back(rect_shape({0, 0, width, height}, chart.background_fill, chart.background_stroke,
                             chart.background_stroke_width));
}

struct LegendEntry {
  std::string name;
  Rgb color;
};

std::vector<LegendEntry> legend_entries(const Chart& chart) {
  std::vector<LegendEntry> entries;
  // Slices are coloured by category, so these kinds list categories instead of series. categories
  // must hold category_count names; an empty one shows its number, counted from 1.
  if (chart.kind == ChartKind::Pie || chart.kind == ChartKind::Doughnut) {
    entries.reserve(chart.category_count);
    for (std::size_t i = 0; i < chart.category_count; ++i)
      entries.push_back({chart.categories[i].empty() ? std::to_string(i + 1) : chart.categories[i],
                         chart_slice_color(chart, i)});
    return entries;
  }
  entries.reserve(chart.series.size());
  for (std::size_t s = 0; s < chart.series.size(); ++s) {
    const ChartSeries& series = chart.series[s];
    // Series without a colour of their own cycle through six palette entries, so the seventh
    // repeats the first.
    entries.push_back({series.name.empty() ? "Series " + std::to_string(s + 1) : series.name,
                       series.color.value_or(chart.palette[s % 6])});
  }
  if (chart.kind == ChartKind::Bar) {
    const bool side = chart.legend == LegendPos::Right || chart.legend == LegendPos::Left;
    // Horizontal bars reverse when they are not stacked, wherever the legend stands; vertical bars
    // reverse when they are stacked and the legend is at a side.
    const bool reverse = chart.horizontal ? chart.grouping == ChartGrouping::Standard
                                          : chart.grouping != ChartGrouping::Standard && side;
    if (reverse) std::reverse(entries.begin(), entries.end());
  }
  return entries;
}

void push_entry(std::vector<GraphicItem>& items, double x, double top, double lh, double text_w,
                const LegendEntry& e, float s) {
  items.push_back(rect_shape({x, top + (lh - kSwatch) / 2, kSwatch, kSwatch}, e.color, std::nullopt, 0));
  push_chart_text(items, {x + 11, top, text_w, lh}, e.name, s, false, GraphicTextAlign::Left);
}

// Shrinks `inner` by the strip it uses, so it must run before the plot or the slices are laid out.
// Returning early leaves `inner` as it was.
void draw_legend(const Chart& chart, ChartBox& inner, std::vector<GraphicItem>& items) {
  if (!chart.legend) return;
  std::vector<LegendEntry> entries = legend_entries(chart);
  if (entries.empty()) return;
  const float s = chart.text_size;
  const double lh = 1.3 * s;
  // Names are cut before anything is measured, so that one long name takes at most about 40% of
  // the width.
  for (LegendEntry& e : entries)
    e.name = fit_legend_name(e.name, static_cast<float>(0.4 * inner.w), s);

  if (*chart.legend == LegendPos::Top || *chart.legend == LegendPos::Bottom) {
    // Rows may fill half the height, but at least one is allowed. At text size 10 a row is 13
    // high, so a box 200 high allows 7 rows, if kMaxLegendRows does not set a lower limit.
    const auto limit = static_cast<std::size_t>(
        std::min(std::max(std::floor(0.5 * inner.h / lh), 1.0), static_cast<double>(kMaxLegendRows)));
    struct Row {
      std::size_t first = 0, count = 0;
      double width = 0;
    };
    std::vector<Row> rows;
    std::vector<double> widths(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      widths[i] = chart_text_width(entries[i].name, s);
      const double ew = widths[i] + 11;
      if (rows.empty()) {
        rows.push_back({i, 1, ew});
      } else if (inner.w >= rows.back().width + kEntryGap + ew) {
        // Rows are filled greedily in entry order; the gap is added only between entries, so that
        // the row width can be centred.
        rows.back().count++;
        rows.back().width += kEntryGap + ew;
      } else if (rows.size() < limit) {
        rows.push_back({i, 1, ew});
      } else {
        // Once the last allowed row is full, the remaining entries are not shown.
        break;
      }
    }
    const double n_rows = static_cast<double>(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const double top = *chart.legend == LegendPos::Top
                             ? inner.y + static_cast<double>(r) * lh
                             : inner.y + inner.h - n_rows * lh + static_cast<double>(r) * lh;
      double x = inner.x + std::max((inner.w - rows[r].width) * 0.5, 0.0);
      for (std::size_t i = rows[r].first; i < rows[r].first + rows[r].count; ++i) {
        // The extra 2 widens only the text box. The advance below uses the measured width, which
        // keeps it in step with the row widths summed above.
        push_entry(items, x, top, lh, widths[i] + 2, entries[i], s);
        x += widths[i] + 11 + kEntryGap;
      }
    }
    const double d = n_rows * lh + 6;
    if (*chart.legend == LegendPos::Top) inner.y += d;
    // The floor of 1 keeps the box positive for the layout that follows.
    inner.h = std::max(inner.h - d, 1.0);
    return;
  }

  // A side legend has one entry per line and drops those that do not fit the height. If not even
  // one fits, no strip is taken.
  const auto fit = static_cast<std::size_t>(std::max(std::floor(inner.h / lh), 0.0));
  const std::size_t count = std::min(entries.size(), fit);
  if (count == 0) return;
  double lw = 0;
  for (std::size_t i = 0; i < count; ++i) lw = std::max(lw, chart_text_width(entries[i].name, s));
  const double x = *chart.legend == LegendPos::Right ? inner.x + inner.w - (11 + lw) : inner.x;
  const double y0 = inner.y + std::max((inner.h - static_cast<double>(count) * lh) * 0.5, 0.0);
  for (std::size_t i = 0; i < count; ++i)
    push_entry(items, x, y0 + static_cast<double>(i) * lh, lh, lw + 2, entries[i], s);
  // The 17 is the 11 before the text plus a gap of 6 to the plot.
  if (*chart.legend == LegendPos::Left) inner.x += 17 + lw;
  inner.w = std::max(inner.w - (17 + lw), 1.0);
}

struct Range {
  double min = 0, max = 0;
};

// Stacked values are summed per category, positive and negative apart: 3, -2 and 4 give 7 and -2.
// Both sums are taken, so zero is always in a stacked range. Each series must hold category_count
// values there, with gaps as empty optionals.
Range data_range(const Chart& chart) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  auto take = [&lo, &hi](double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  };
  if (chart.grouping != ChartGrouping::Standard) {
    for (std::size_t i = 0; i < chart.category_count; ++i) {
      double pos = 0, neg = 0;
      for (const ChartSeries& s : chart.series) {
        if (!s.values[i]) continue;
        (*s.values[i] > 0 ? pos : neg) += *s.values[i];
      }
      take(pos);
      take(neg);
    }
  } else {
    for (const ChartSeries& s : chart.series)
      for (const auto& v : s.values)
        if (v) take(*v);
  }
  // Without any value lo and hi are still infinite, and the range becomes 0 to 0, which
  // chart_axis_range widens.
  if (!std::isfinite(lo) || !std::isfinite(hi)) return {};
  return {lo, hi};
}


void draw_axes_and_series(const Chart& chart, const ChartBox& region, std::vector<GraphicItem>& items) {
  const std::size_t n = chart.category_count;
  if (n == 0) return;
  const float s = chart.text_size;
  const double lh = 1.3 * s;
  const bool scatter = chart.kind == ChartKind::Scatter;
  const bool hbars = chart.kind == ChartKind::Bar && chart.horizontal;

  const Range data = data_range(chart);
  AxisScale y_scale;
  if (chart.grouping == ChartGrouping::PercentStacked) {
    // Both ends are fixed, so the data has no influence: the step comes out as 0.2 and the ticks
    // run from 0 to 1.
    y_scale = chart_axis_range(data.min, data.max, true, 0.0, 1.0);
  } else {
    bool zero = true;
    if (chart.kind == ChartKind::Line || scatter) {
      // Lines and points may leave zero out when the data spans less than a sixth of its largest
      // magnitude. 90 to 100 gives 0.1 and the axis starts at 90; 50 to 100 gives 0.5 and zero
      // stays.
      const bool narrow = (data.min > 0 && (data.max - data.min) / data.max < 1.0 / 6) ||
                          (data.max < 0 && (data.max - data.min) / std::abs(data.min) < 1.0 / 6);
      zero = !narrow;
    }
    y_scale = chart_axis_range(data.min, data.max, zero, chart.y_axis.min, chart.y_axis.max);
  }
  AxisScale x_scale;
  if (scatter) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const ChartSeries& sr : chart.series)
      for (const auto& v : sr.x_values)
        if (v) {
          lo = std::min(lo, *v);
          hi = std::max(hi, *v);
        }
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = 0, hi = 1;
    x_scale = chart_axis_range(lo, hi, false, chart.x_axis.min, chart.x_axis.max);
  }

  // Ticks and their texts come before the margins, because the widest text decides how far the
  // plot moves right.
  const std::vector<double> y_ticks = chart_ticks(y_scale);
  std::vector<std::string> y_labels;
  y_labels.reserve(y_ticks.size());
  for (const double v : y_ticks) y_labels.push_back(format_chart_value(v, chart.value_format, y_scale.step));
  std::vector<double> x_ticks;
  std::vector<std::string> x_labels;
  if (scatter) {
    x_ticks = chart_ticks(x_scale);
    for (const double v : x_ticks)
      x_labels.push_back(format_chart_date_value(v, chart.x_format, x_scale.step, chart.date1904));
  }

  // Left margin of the plot. Horizontal bars have their categories at the left, so there the x
  // axis decides it; otherwise the value axis does. It stays 0 when that axis is deleted.
  double a = 0;
  double label_room = 0;  // the width horizontal bars give a category label
  if (hbars) {
    if (!chart.x_axis.deleted) {
      double widest = 0;
      for (const std::string& c : chart.categories) widest = std::max(widest, chart_text_width(c, s));
      // Category names may take at most 40% of the width; longer ones are wrapped to this room
      // below.
      label_room = std::min(widest, 0.4 * region.w);
      a = label_room + 4;
    }
  } else if (!chart.y_axis.deleted) {
    a = 4;
    for (const std::string& l : y_labels) a = std::max(a, 4 + chart_text_width(l, s));
  }
  const double pw = region.w - a;
  // Width of one category slot. The floor of 1 keeps it positive, since label wrapping and the
  // skip count use it before the plot size is checked.
  const double sw = std::max(pw, 1.0) / static_cast<double>(n);

  std::vector<std::vector<std::string>> lines;
  double wmax = 0;
  std::size_t max_lines = 0;
  if (!chart.x_axis.deleted && !scatter) {
    lines.reserve(n);
    const auto max_w = static_cast<float>(hbars ? label_room : sw);
    for (const std::string& c : chart.categories) {
      lines.push_back(wrap_chart_label(c, max_w, s));
      for (const std::string& l : lines.back()) wmax = std::max(wmax, chart_text_width(l, s));
      max_lines = std::max(max_lines, lines.back().size());
    }
  }
  double b = 0;
  if (hbars) b = chart.y_axis.deleted ? 0 : lh + 4;
  else if (chart.x_axis.deleted) b = 0;
  else if (scatter) b = lh + 4;
  else b = static_cast<double>(max_lines) * lh + 4;
  // The topmost value label is centred on its tick, so half a line sticks out above the plot.
  const double t = hbars || chart.y_axis.deleted ? 0 : 0.5 * lh;
  // Number of slots the widest label line covers: 90 over slots of 40 gives 3, so only every third
  // label is drawn.
  const double q = std::max(std::ceil(wmax / sw), 1.0);

  const ChartBox plot{region.x + a, region.y + t, pw, region.h - t - b};
  // The title and legend pushed earlier remain even when there is no room for a plot.
  if (plot.w < 1 || plot.h < 1) return;
  const double px = plot.x, py = plot.y, ph = plot.h;

  // Gridlines are pushed before the series so that bars and lines cover them; axis lines and the
  // border follow and lie on top.
  if (chart.y_axis.gridlines)
    for (const double v : y_ticks) {
      const double f = chart_fraction(y_scale, v);
      if (hbars)
        items.push_back(line_path(px + f * pw, py, px + f * pw, py + ph, kGridColor));
      else
        items.push_back(line_path(px, py + ph - f * ph, px + pw, py + ph - f * ph, kGridColor));
    }

  draw_chart_series(chart, {plot, y_scale, x_scale}, items);

  if (!chart.x_axis.deleted && chart.x_axis.line_visible) {
    // With horizontal bars the two axes swap sides: the category line is the left edge and the
    // value line the bottom one.
    if (hbars) items.push_back(line_path(px, py, px, py + ph, kAxisColor));
    else items.push_back(line_path(px, py + ph, px + pw, py + ph, kAxisColor));
  }
  if (chart.plot_border) {
    GraphicItem::Path border;
    border.segs = {{PathSeg::Move{static_cast<float>(px), static_cast<float>(py)}},
                   {PathSeg::Line{static_cast<float>(px + pw), static_cast<float>(py)}},
                   {PathSeg::Line{static_cast<float>(px + pw), static_cast<float>(py + ph)}},
                   {PathSeg::Line{static_cast<float>(px), static_cast<float>(py + ph)}},
                   {PathSeg::Close{}}};
    border.stroke = chart.plot_border;
    border.stroke_width = kThinLine;
    items.push_back({std::move(border)});
  }
  if (!chart.y_axis.deleted && chart.y_axis.line_visible) {
    if (hbars) items.push_back(line_path(px, py + ph, px + pw, py + ph, kAxisColor));
    else items.push_back(line_path(px, py, px, py + ph, kAxisColor));
  }

  if (!chart.y_axis.deleted)
    for (std::size_t i = 0; i < y_ticks.size(); ++i) {
      const double f = chart_fraction(y_scale, y_ticks[i]);
      if (hbars) {
        const double w = chart_text_width(y_labels[i], s) + 4;
        push_chart_text(items, {px + f * pw - w / 2, py + ph + 2, w, lh}, y_labels[i], s, false,
                        GraphicTextAlign::Center);
      } else {
        push_chart_text(items, {region.x, py + ph - f * ph - 0.5 * lh, a - 4, lh}, y_labels[i], s,
                        false, GraphicTextAlign::Right);
      }
    }

  if (chart.x_axis.deleted) return;
  const double nd = static_cast<double>(n);
  if (scatter) {
    for (std::size_t i = 0; i < x_ticks.size(); ++i) {
      const double w = chart_text_width(x_labels[i], s) + 4;
      push_chart_text(items, {px + chart_fraction(x_scale, x_ticks[i]) * pw - w / 2, py + ph + 2, w, lh},
                      x_labels[i], s, false, GraphicTextAlign::Center);
    }
  } else if (hbars) {
    const double sh = ph / nd;
    for (std::size_t j = 0; j < n; ++j) {
      const double m = static_cast<double>(lines[j].size());
      // Category 0 is at the bottom, and the lines of a label are centred in its slot. With four
      // slots in a height of 100, the first label is centred 87.5 below the top.
      const double top = py + ph - (static_cast<double>(j) + 1) * sh + 0.5 * sh - m * lh * 0.5;
      for (std::size_t i = 0; i < lines[j].size(); ++i)
        push_chart_text(items, {region.x, top + static_cast<double>(i) * lh, a - 4, lh}, lines[j][i],
                        s, false, GraphicTextAlign::Right);
    }
  } else {
    const bool mid = chart.y_axis.cross_between_mid_cat;
    // q is at least 1, so the loop advances, and the limit nd keeps the value in range for the
    // cast.
    const auto every = static_cast<std::size_t>(std::min(q, nd));
    for (std::size_t j = 0; j < n; j += every) {
      const double jd = static_cast<double>(j);
      // With mid, points run from edge to edge: five categories over 200 stand at 0, 50 and so on
      // up to 200. Otherwise they stand at slot centres, 20, 60 and so on. A single category is
      // centred, as nd - 1 would be zero.
      const double c = mid ? (n < 2 ? pw / 2 : jd * pw / (nd - 1)) : (jd + 0.5) * sw;
      for (std::size_t i = 0; i < lines[j].size(); ++i)
        push_chart_text(items, {px + c - sw / 2, py + ph + 2 + static_cast<double>(i) * lh, sw, lh},
                        lines[j][i], s, false, GraphicTextAlign::Center);
    }
  }
}

}  // namespace

// Values beyond a fixed axis end stick to the plot's edge. Equal ends can give 0/0, and that NaN
// becomes 0.
double chart_fraction(const AxisScale& a, double v) {
  const double f = (v - a.lo) / (a.hi - a.lo);
  return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}

std::vector<double> chart_ticks(const AxisScale& a) {
  // The small addition keeps a quotient that falls just short of a whole number, such as
  // 4.9999999999 for 5, from losing the last tick.
  const double k = std::clamp(std::floor((a.hi - a.lo) / a.step + 1e-9), 0.0,
                              static_cast<double>(kMaxChartTicks));
  std::vector<double> ticks;
  for (int i = 0; i <= static_cast<int>(k); ++i) {
    // Each tick is computed from lo, so rounding errors do not add up along the axis.
    const double v = a.lo + i * a.step;
    if (v <= a.hi + 1e-9) ticks.push_back(v);
  }
  return ticks;
}

// Assumes 0.55 of the size per character, counted in code points rather than bytes: ten characters
// at size 10 are about 55 wide.
double chart_text_width(std::string_view text, float size) {
  return static_cast<double>(base::utf8::scalar_count(text)) * size * 0.55;
}

void push_chart_text(std::vector<GraphicItem>& items, const ChartBox& r, std::string text,
                     float size, bool bold, GraphicTextAlign align) {
  GraphicItem::Text t;
  t.rect = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
            static_cast<float>(r.h)};
  t.text = std::move(text);
  t.size = size;
  t.color = kTextColor;
  t.bold = bold;
  t.align = align;
  items.push_back({std::move(t)});
}

// Picks round ends and a step for the data a to b, with fixed ends kept exactly. For 0 to 87 with
// zero included the padded top is 91.35, the raw step 12.18 and the round step 20, so the axis
// runs from 0 to 100.
AxisScale chart_axis_range(double a, double b, bool include_zero, std::optional<double> fixed_min,
                           std::optional<double> fixed_max) {
  const AxisScale fallback{0, 1, 0.2};
  // Data with a single value is widened by 1 so that the span is not zero.
  const double top = a < b ? b : a + 1;
  const double span = top - a;
  const double low = include_zero ? std::min(a, 0.0) : a;
  const double high = include_zero ? std::max(top, 0.0) : top;
  const double pad = 0.05 * span;
  // Only an end away from zero is padded, so bars still start exactly at the axis line.
  const double low2 = low < 0 ? low - pad : low;
  const double high2 = high > 0 ? high + pad : high;
  const double r = fixed_min.value_or(low2);
  const double t = fixed_max.value_or(high2);
  if (!std::isfinite(r) || !std::isfinite(t) || t <= r) return fallback;
  const double u = (t - r) / 7.5;
  const double p = std::pow(10.0, std::floor(std::log10(u)));
  // Holds when the raw step is above 5 * p, where none of the factors below is large enough.
  double step = 10 * p;
  for (const double m : {1.0, 2.0, 2.5, 5.0})
    if (m * p >= u) {
      step = m * p;
      break;
    }
  // The tolerance keeps an end that is already a multiple of the step from moving a whole step
  // further through rounding.
  const double lo = fixed_min ? *fixed_min : std::floor(low2 / step + 1e-9) * step;
  const double hi = fixed_max ? *fixed_max : std::ceil(high2 / step - 1e-9) * step;
  if (step > 0 && std::isfinite(step) && std::isfinite(lo) && std::isfinite(hi) && hi > lo)
    return {lo, hi, step};
  return fallback;
}

// Breaks at white space and fills lines greedily. A word wider than the room is not split; it gets
// a line of its own.
std::vector<std::string> wrap_chart_label(std::string_view label, float max_width, float size) {
  std::vector<std::string> lines;
  std::string current;
  std::size_t i = 0, start = 0;
  auto word_done = [&](std::string_view word) {
    // Runs of white space give empty words, which are ignored.
    if (word.empty()) return;
    if (current.empty()) {
      current = word;
      return;
    }
    std::string joined = current + " ";
    joined.append(word);
    // Compared at the precision of the room, so that a label exactly as wide as the room fits.
    if (max_width >= static_cast<float>(chart_text_width(joined, size))) {
      current = std::move(joined);
    } else {
      lines.push_back(std::move(current));
      current = word;
    }
  };
  while (i < label.size() && lines.size() < kMaxLabelLines) {
    const auto d = base::utf8::decode_lossy(label, i);
    if (base::is_white_space(d.scalar)) {
      word_done(label.substr(start, i - start));
      start = i + d.length;
    }
    i += d.length;
  }
  if (lines.size() < kMaxLabelLines) {
    word_done(label.substr(start, i - start));
    if (!current.empty()) lines.push_back(std::move(current));
  }
  // An empty label still gives one empty line, so each category has at least one.
  if (lines.empty()) lines.emplace_back();
  // The final word can push one line and the flush after it another, which may be one more than
  // allowed.
  if (lines.size() > kMaxLabelLines) lines.resize(kMaxLabelLines);
  return lines;
}

// A width of 60 at size 10 has room for 10 characters, so a name of 12 keeps 9 and the appended
// character makes 10.
std::string fit_legend_name(std::string_view name, float max_width, float size) {
  const double m = std::floor(max_width / (size * 0.55));
  const std::size_t chars = base::utf8::scalar_count(name);
  if (!(m < static_cast<double>(chars))) return std::string(name);
  // The maximum is taken before the subtraction, so a width below one character keeps 0 instead of
  // wrapping around.
  const auto keep = static_cast<std::size_t>(std::max(m, 1.0)) - 1;
  std::string out(base::utf8::take_chars(name, keep));
  out += "\xE2\x80\xA6";
  return out;
}

std::vector<GraphicItem> draw_chart(const Chart& chart, float width, float height) {
  std::vector<GraphicItem> items;
  push_background(chart, width, height, items);
  ChartBox inner{6, 6, std::max(width - 12.0, 1.0), std::max(height - 12.0, 1.0)};
  if (chart.title) {
    push_chart_text(items, {6, 6, inner.w, 18.2}, *chart.title, 14, true, GraphicTextAlign::Center);
    // The title line is 18.2 high, 1.3 times its size of 14, and a gap of 6 follows.
    inner.y += 24.2;
    inner.h = std::max(inner.h - 24.2, 1.0);
  }
  // Must come after the title and before the plot, as it reads and then reduces what is left of
  // the box.
  draw_legend(chart, inner, items);
  if (chart.kind == ChartKind::Pie || chart.kind == ChartKind::Doughnut)
    draw_chart_slices(chart, inner, items);
  else
    draw_axes_and_series(chart, inner, items);
  return items;
}

}  // namespace docx::read
