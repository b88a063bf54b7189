// Drawing a chart model: background, title, legend, axes with their scale, gridlines and
// labels, and the plot rectangle the series are drawn into (chart_series.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "doc/graphic.h"
#include "docx/read/chart_model.h"

namespace docx::read {

struct AxisScale {
  double lo = 0;
  double hi = 1;
  double step = 0.2;
};

// A rectangle in points: x, y, width, height.
struct ChartBox {
  double x = 0, y = 0, w = 0, h = 0;
};

inline constexpr std::size_t kMaxChartTicks = 20;  // intervals, so 21 ticks at most
inline constexpr std::size_t kMaxLegendRows = 3;
inline constexpr std::size_t kMaxLabelLines = 3;

// The items of the whole chart in a width by height box.
std::vector<doc::GraphicItem> draw_chart(const Chart& chart, float width, float height);
// A scale with a round step covering data min .. max, zero included when asked; fixed bounds
// replace the computed ones.
AxisScale chart_axis_range(double data_min, double data_max, bool include_zero,
                           std::optional<double> fixed_min, std::optional<double> fixed_max);
// Where a value lies on a scale, 0 at lo to 1 at hi, clamped.
double chart_fraction(const AxisScale& scale, double value);
// The tick values lo, lo + step, ... up to hi; at most 21.
std::vector<double> chart_ticks(const AxisScale& scale);
// The label broken at white space into lines no wider than `max_width`; at most 3 lines.
std::vector<std::string> wrap_chart_label(std::string_view label, float max_width, float size);
// The name, cut with a trailing ellipsis when wider than `max_width`.
std::string fit_legend_name(std::string_view name, float max_width, float size);
// Appends a chart text item (grey, default font).
void push_chart_text(std::vector<doc::GraphicItem>& items, const ChartBox& rect, std::string text,
                     float size, bool bold, doc::GraphicTextAlign align);
// Estimated width of a chart text: characters × size × 0.55.
double chart_text_width(std::string_view text, float size);

}  // namespace docx::read
