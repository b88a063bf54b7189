// The series of a chart model drawn as bars, lines, areas, scatter points or pie and
// doughnut slices.
#pragma once

#include <vector>

#include "doc/graphic.h"
#include "docx/read/chart_frame.h"
#include "docx/read/chart_model.h"

namespace docx::read {

inline constexpr int kMaxArcPieces = 16;

// The plot rectangle with the value scale (and the X scale of a scatter chart).
struct ChartPlot {
  ChartBox rect;
  AxisScale y;
  AxisScale x;
};

// Bars, lines, areas or scatter points of every series inside the plot rectangle.
void draw_chart_series(const Chart& chart, const ChartPlot& plot,
                       std::vector<doc::GraphicItem>& items);
// The slices of the first series inside the plot region.
void draw_chart_slices(const Chart& chart, const ChartBox& region,
                       std::vector<doc::GraphicItem>& items);
// The colour of a pie or doughnut slot: the first series' point colour, else the palette
// entry of the slot when colours vary, else the series colour, else the first palette entry.
doc::Rgb chart_slice_color(const Chart& chart, std::size_t slot);
// Appends cubic segments along the circle about (cx, cy) from `start` to `end` (radians
// clockwise from 12 o'clock); a negative sweep runs counter-clockwise.
void arc_to_cubics(std::vector<doc::PathSeg>& segs, double cx, double cy, double radius,
                   double start, double end);

}  // namespace docx::read
