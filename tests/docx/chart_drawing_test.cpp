// Charts drawn into items: scales, the inner box, legends, axes and labels, and the series
// (bars, lines, areas, scatter points, pie and doughnut slices).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "chart_test_util.h"
#include "docx/read/chart.h"
#include "docx/read/chart_frame.h"
#include "docx/read/chart_series.h"
#include "drawing_test_util.h"

namespace docx::read {
namespace {

using doc::GraphicItem;
using doc::PathSeg;
using doc::Rgb;
using test::categories;
using test::chart_part;
using test::ser;
using test::xml;

std::vector<GraphicItem> draw(const std::string& part, float w, float h) {
  const XmlTree t = xml(part);
  return read_chart(t.root(), {}, w, h);
}

template <class T>
std::vector<const T*> all_of(const std::vector<GraphicItem>& items) {
  std::vector<const T*> out;
  for (const GraphicItem& i : items)
    if (const auto* v = std::get_if<T>(&i.value)) out.push_back(v);
  return out;
}

std::vector<std::string> texts(const std::vector<GraphicItem>& items) {
  std::vector<std::string> out;
  for (const auto* t : all_of<GraphicItem::Text>(items)) out.push_back(t->text);
  return out;
}

void expect_rect(const doc::GraphicRect& r, doc::GraphicRect want) {
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(r[i], want[i], 1e-3) << "coordinate " << i;
}

std::pair<float, float> end_of(const PathSeg& s) {
  if (const auto* m = std::get_if<PathSeg::Move>(&s.value)) return {m->x, m->y};
  if (const auto* l = std::get_if<PathSeg::Line>(&s.value)) return {l->x, l->y};
  if (const auto* c = std::get_if<PathSeg::Cubic>(&s.value)) return {c->x, c->y};
  return {NAN, NAN};
}

void expect_end(const PathSeg& s, double x, double y) {
  const auto [sx, sy] = end_of(s);
  EXPECT_NEAR(sx, x, 1e-3);
  EXPECT_NEAR(sy, y, 1e-3);
}

TEST(DocxChartDrawing, AxisRanges) {
  struct Case {
    double a, b;
    bool zero;
    std::optional<double> fixed_min, fixed_max;
    double lo, hi, step;
  };
  const Case cases[] = {
      {0, 100, true, {}, {}, 0, 120, 20},    // bar data
      {0, 0, true, {}, {}, 0, 1.2, 0.2},     // no data
      {50, 55, false, {}, {}, 50, 56, 1},    // narrow line data
      {50, 55, true, {}, {}, 0, 60, 10},     // the same in a bar chart
      {0, 100, true, 0.0, 7.0, 0, 7, 1},     // fixed bounds
      {0, 1, true, 0.0, 1.0, 0, 1, 0.2},     // percent stacking
      {-30, -10, true, {}, {}, -35, 0, 5},   // negative data reach down past the padding
      {0, 100, true, 50.0, 10.0, 0, 1, 0.2}, // fixed bounds out of order
  };
  // At most 21 ticks, whatever the scale.
  EXPECT_EQ(chart_ticks({0, 100, 1}).size(), 21u);
  EXPECT_EQ(chart_ticks({0, 1.2, 0.2}).size(), 7u);
  for (const Case& c : cases) {
    const AxisScale s = chart_axis_range(c.a, c.b, c.zero, c.fixed_min, c.fixed_max);
    EXPECT_NEAR(s.lo, c.lo, 1e-9) << c.a << ".." << c.b;
    EXPECT_NEAR(s.hi, c.hi, 1e-9) << c.a << ".." << c.b;
    EXPECT_NEAR(s.step, c.step, 1e-9) << c.a << ".." << c.b;
  }
}

TEST(DocxChartDrawing, LabelsFitTheirRoom) {
  // size 10: a character is 5.5 points wide.
  EXPECT_EQ(wrap_chart_label("North East region", 60, 10), (std::vector<std::string>{"North East", "region"}));
  EXPECT_EQ(wrap_chart_label("Antidisestablishment", 20, 10), (std::vector<std::string>{"Antidisestablishment"}));
  EXPECT_EQ(wrap_chart_label("a b c d e", 1, 10), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(wrap_chart_label("  ", 50, 10), (std::vector<std::string>{""}));
  // A label exactly as wide as its room stays on one line, though 0.55 has no exact binary form.
  EXPECT_EQ(wrap_chart_label("Category 4", static_cast<float>(chart_text_width("Category 4", 9)), 9),
            (std::vector<std::string>{"Category 4"}));
  EXPECT_EQ(fit_legend_name("abcdefghij", 22, 10), "abc\xE2\x80\xA6");
  EXPECT_EQ(fit_legend_name("abcdefghij", 5, 10), "\xE2\x80\xA6");
  EXPECT_EQ(fit_legend_name("abcd", 22, 10), "abcd");
}

TEST(DocxChartDrawing, TitleShrinksTheInnerBox) {
  // 100 × 50 with a title: the inner box (6, 6, 88, 38) becomes (6, 30.2, 88, 13.8); the pie
  // sits in its middle with radius 13.8 / 2 - 2.
  const auto items = draw(chart_part("<c:pieChart>" + ser("Only", {"1"}) + "</c:pieChart>", "<c:title/>"), 100, 50);
  ASSERT_EQ(items.size(), 3u);
  const auto* background = std::get_if<GraphicItem::Shape>(&items[0].value);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->fill, (Rgb{255, 255, 255}));
  const auto* title = std::get_if<GraphicItem::Text>(&items[1].value);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "Only");
  EXPECT_TRUE(title->bold);
  expect_rect(title->rect, {6, 6, 88, 18.2f});
  const auto* slice = std::get_if<GraphicItem::Path>(&items[2].value);
  ASSERT_NE(slice, nullptr);
  expect_end(slice->segs[0], 50, 30.2 + 6.9);
  expect_end(slice->segs[1], 50, 30.2 + 6.9 - 4.9);
}

TEST(DocxChartDrawing, Legends) {
  // Text size 9, names of 10 characters: entries 60.5 wide, four on a row of a 300-point box.
  std::string five;
  for (int i = 1; i <= 5; ++i) five += ser("Series000" + std::to_string(i), {"1"});
  const auto bottom = draw(chart_part("<c:lineChart>" + five + "</c:lineChart>", "<c:legend><c:legendPos val=\"b\"/></c:legend>"), 312, 400);
  const auto swatches = all_of<GraphicItem::Shape>(bottom);
  ASSERT_GE(swatches.size(), 6u);  // the background, then the swatches
  const double lh = 1.3 * 9;
  const double row0 = 6 + 388 - 2 * lh;
  expect_rect(swatches[1]->rect, {20, static_cast<float>(row0 + (lh - 7) / 2), 7, 7});
  expect_rect(swatches[4]->rect, {20 + 3 * 70.5f, static_cast<float>(row0 + (lh - 7) / 2), 7, 7});
  expect_rect(swatches[5]->rect, {6 + (300 - 60.5f) / 2, static_cast<float>(row0 + lh + (lh - 7) / 2), 7, 7});

  // At most three rows: twenty entries show twelve names.
  std::string twenty;
  for (int i = 10; i < 30; ++i) twenty += ser("Series00" + std::to_string(i), {"1"});
  const auto crowded = draw(chart_part("<c:lineChart>" + twenty + "</c:lineChart>", "<c:legend><c:legendPos val=\"t\"/></c:legend>"), 312, 400);
  EXPECT_EQ(all_of<GraphicItem::Shape>(crowded).size(), 1u + 12);

  // Horizontal bars: stacked keeps the series order, clustered reverses it.
  const std::string two = ser("First", {"1"}) + ser("Second", {"2"});
  auto legend_names = [&](std::string_view grouping) {
    const auto items = draw(chart_part("<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"" + std::string(grouping) + "\"/>" + two +
                                       "</c:barChart>", "<c:legend/>"), 300, 200);
    auto t = texts(items);
    t.resize(2);
    return t;
  };
  EXPECT_EQ(legend_names("stacked"), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(legend_names("clustered"), (std::vector<std::string>{"Second", "First"}));

  // A side legend in a box lower than a line shows nothing and takes no room.
  const auto low = draw(chart_part("<c:lineChart>" + two + "</c:lineChart>", "<c:legend/>"), 300, 20);
  EXPECT_TRUE(texts(low).empty());
  // Pie legends name the categories, numbering empty ones.
  const auto pie = draw(chart_part("<c:pieChart>" + ser("P", {"1", "2"}, categories({"Apples", ""})) + "</c:pieChart>", "<c:legend/>"), 300, 200);
  EXPECT_EQ(texts(pie), (std::vector<std::string>{"Apples", "2"}));
}

TEST(DocxChartDrawing, AxesAndLabels) {
  const std::string axes = "<c:catAx/><c:valAx><c:majorGridlines/></c:valAx>";
  // percentStacked: the axis runs 0 to 1 in steps of 0.2, labelled "0%" to "100%".
  const auto percent = draw(chart_part("<c:barChart><c:grouping val=\"percentStacked\"/>" + ser("A", {"1"}, categories({"Q1"})) +
                                       ser("B", {"3"}) + "</c:barChart>" + axes), 400, 300);
  EXPECT_EQ(texts(percent), (std::vector<std::string>{"0%", "20%", "40%", "60%", "80%", "100%", "Q1"}));

  // Order: background, gridlines, the series, X-axis line, Y-axis line, value labels, categories.
  const auto paths = all_of<GraphicItem::Path>(percent);
  ASSERT_EQ(paths.size(), 6u + 2 + 2);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(paths[i]->stroke, (Rgb{0xD9, 0xD9, 0xD9}));
  EXPECT_TRUE(paths[6]->fill.has_value());
  EXPECT_TRUE(paths[7]->fill.has_value());
  EXPECT_EQ(paths[8]->stroke, (Rgb{0xBF, 0xBF, 0xBF}));
  EXPECT_EQ(paths[9]->stroke, (Rgb{0xBF, 0xBF, 0xBF}));

  // Slots without values still draw their axes on 0 .. 1.2.
  const auto empty = draw(chart_part("<c:barChart>" + ser("A", {"", ""}) + "</c:barChart>" + axes), 400, 300);
  // The step of 0.2 gives the labels one decimal.
  EXPECT_EQ(texts(empty), (std::vector<std::string>{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "", ""}));

  // A deleted value axis drops its labels, its line and the top margin.
  const auto deleted = draw(chart_part("<c:barChart>" + ser("A", {"5"}, categories({"Q1"})) + "</c:barChart>"
                                       "<c:catAx/><c:valAx><c:delete val=\"1\"/></c:valAx>"), 400, 300);
  EXPECT_EQ(texts(deleted), (std::vector<std::string>{"Q1"}));
  const auto dpaths = all_of<GraphicItem::Path>(deleted);
  ASSERT_EQ(dpaths.size(), 2u);  // the bar and the X-axis line
  const double ph = 288 - (1.3 * 9 + 4);  // no top margin, one line of category labels
  // A single value 5 spans 5 .. 6, padded and rounded to the scale 0 .. 7.
  expect_end(dpaths[0]->segs[0], end_of(dpaths[0]->segs[0]).first, 6 + ph * 2 / 7);
  expect_end(dpaths[1]->segs[0], 6, 6 + ph);

  // Fixed bounds 0 .. 7 over data up to 100: steps of 1, bars clamped to the plot.
  const auto fixed = draw(chart_part("<c:barChart>" + ser("A", {"100"}) + "</c:barChart><c:catAx><c:delete val=\"1\"/></c:catAx>"
                                     "<c:valAx><c:scaling><c:min val=\"0\"/><c:max val=\"7\"/></c:scaling></c:valAx>"), 400, 300);
  EXPECT_EQ(texts(fixed), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));

  // Horizontal bars give the category labels the room of the widest one: none of them wraps.
  const auto hbars = draw(chart_part("<c:barChart><c:barDir val=\"bar\"/>" +
                                     ser("A", {"1", "2"}, categories({"Category 1", "Category 2"})) +
                                     "</c:barChart><c:catAx/><c:valAx><c:delete val=\"1\"/></c:valAx>"),
                          400, 300);
  EXPECT_EQ(texts(hbars), (std::vector<std::string>{"Category 1", "Category 2"}));

  // Long category labels wrap inside their slot; a single wide word shows every q-th label.
  std::vector<std::string> cats;
  std::vector<std::string> vals;
  for (int i = 0; i < 10; ++i) {
    cats.push_back("Supercalifragilistic" + std::to_string(i));
    vals.push_back("1");
  }
  const auto crowded = draw(chart_part("<c:barChart>" + ser("A", vals, categories(cats)) + "</c:barChart>"
                                       "<c:catAx/><c:valAx><c:delete val=\"1\"/></c:valAx>"), 400, 300);
  const auto shown = texts(crowded);
  ASSERT_FALSE(shown.empty());
  EXPECT_LT(shown.size(), 10u);
  EXPECT_EQ(shown.front(), "Supercalifragilistic0");
}

// A two-series chart model with one slot per value, drawn into the plot (0, 0, 100, 100).
Chart model_of(ChartKind kind, std::vector<std::vector<std::optional<double>>> values) {
  Chart c;
  c.kind = kind;
  c.palette = {Rgb{1, 0, 0}, Rgb{2, 0, 0}, Rgb{3, 0, 0}, Rgb{4, 0, 0}, Rgb{5, 0, 0}, Rgb{6, 0, 0}};
  for (auto& v : values) {
    ChartSeries s;
    c.category_count = std::max(c.category_count, v.size());
    s.values = std::move(v);
    c.series.push_back(std::move(s));
  }
  for (ChartSeries& s : c.series) s.values.resize(c.category_count);
  return c;
}

std::vector<GraphicItem> series_items(const Chart& c, AxisScale y, AxisScale x = {}) {
  std::vector<GraphicItem> items;
  draw_chart_series(c, {{0, 0, 100, 100}, y, x}, items);
  return items;
}

// x0, x1, y0, y1 of a bar path.
std::array<float, 4> bar_edges(const GraphicItem& item) {
  const auto& p = std::get<GraphicItem::Path>(item.value);
  const auto [x0, y0] = end_of(p.segs[0]);
  const auto [x1, y1] = end_of(p.segs[2]);
  return {x0, x1, y0, y1};
}

TEST(DocxChartDrawing, Bars) {
  // Two clustered series, gap 1.5, overlap 0: bars e / 3.5 wide, 0.75 of a bar into the slot.
  Chart clustered = model_of(ChartKind::Bar, {{10.0}, {5.0}});
  const auto two = series_items(clustered, {0, 10, 2});
  ASSERT_EQ(two.size(), 2u);
  const float w = 100 / 3.5f;
  const auto first = bar_edges(two[0]), second = bar_edges(two[1]);
  EXPECT_NEAR(first[0], 0.75f * w, 1e-3);
  EXPECT_NEAR(first[1], 1.75f * w, 1e-3);
  EXPECT_NEAR(second[0], 1.75f * w, 1e-3);
  EXPECT_NEAR(first[2], 0, 1e-3);
  EXPECT_NEAR(second[2], 50, 1e-3);
  EXPECT_NEAR(second[3], 100, 1e-3);

  // Overlap 1 with three series: all bars of the slot coincide.
  Chart overlapped = model_of(ChartKind::Bar, {{1.0}, {2.0}, {3.0}});
  overlapped.overlap = 1;
  const auto three = series_items(overlapped, {0, 10, 2});
  ASSERT_EQ(three.size(), 3u);
  for (const auto& b : three) {
    EXPECT_NEAR(bar_edges(b)[0], 30, 1e-3);
    EXPECT_NEAR(bar_edges(b)[1], 70, 1e-3);
  }

  // Stacked 2 and -1: the first bar spans 0 .. 2, the second 0 .. -1 (scale -2 .. 2).
  Chart stacked = model_of(ChartKind::Bar, {{2.0}, {-1.0}});
  stacked.grouping = ChartGrouping::Stacked;
  const auto stack = series_items(stacked, {-2, 2, 1});
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_NEAR(bar_edges(stack[0])[2], 0, 1e-3);
  EXPECT_NEAR(bar_edges(stack[0])[3], 50, 1e-3);
  EXPECT_NEAR(bar_edges(stack[1])[2], 50, 1e-3);
  EXPECT_NEAR(bar_edges(stack[1])[3], 75, 1e-3);

  // Horizontal bars: the first series is the lowest bar of its cluster; point colours win.
  Chart horizontal = model_of(ChartKind::Bar, {{10.0}, {5.0}});
  horizontal.horizontal = true;
  horizontal.series[0].point_colors = {Rgb{9, 9, 9}};
  const auto across = series_items(horizontal, {0, 10, 2});
  ASSERT_EQ(across.size(), 2u);
  EXPECT_GT(bar_edges(across[0])[2], bar_edges(across[1])[2]);
  EXPECT_NEAR(bar_edges(across[0])[1], 100, 1e-3);
  EXPECT_EQ(std::get<GraphicItem::Path>(across[0].value).fill, (Rgb{9, 9, 9}));
  EXPECT_EQ(std::get<GraphicItem::Path>(across[1].value).fill, (Rgb{2, 0, 0}));
}

TEST(DocxChartDrawing, LinesAreasAndScatter) {
  const auto kinds = [](const GraphicItem::Path& p) {
    std::vector<std::size_t> k;
    for (const PathSeg& s : p.segs) k.push_back(s.value.index());
    return k;
  };
  // 1, missing, 3, 4: move, move, line.
  const auto line = series_items(model_of(ChartKind::Line, {{1.0, std::nullopt, 3.0, 4.0}}), {0, 4, 1});
  ASSERT_EQ(line.size(), 1u);
  const auto& lp = std::get<GraphicItem::Path>(line[0].value);
  EXPECT_EQ(kinds(lp), (std::vector<std::size_t>{0, 0, 1}));
  expect_end(lp.segs[0], 12.5, 75);
  EXPECT_FALSE(lp.fill.has_value());
  EXPECT_FLOAT_EQ(lp.stroke_width, 2.25f);

  // An area drops to the baseline at a missing value; stacked areas sit on the one below.
  Chart area = model_of(ChartKind::Area, {{2.0, std::nullopt}, {1.0, 1.0}});
  area.grouping = ChartGrouping::Stacked;
  area.y_axis.cross_between_mid_cat = true;
  const auto areas = series_items(area, {0, 4, 1});
  ASSERT_EQ(areas.size(), 2u);
  const auto& lower = std::get<GraphicItem::Path>(areas[0].value);
  expect_end(lower.segs[0], 0, 50);
  expect_end(lower.segs[1], 100, 100);
  const auto& upper = std::get<GraphicItem::Path>(areas[1].value);
  expect_end(upper.segs[0], 0, 25);
  expect_end(upper.segs[3], 0, 50);  // back along the lower series' top

  // Scatter without a line: 6-point circles; with one: a single path.
  Chart scatter = model_of(ChartKind::Scatter, {{1.0, 2.0}, {1.0, 2.0}});
  for (ChartSeries& s : scatter.series) s.x_values = {0.0, 1.0};
  scatter.series[0].line_visible = false;
  const auto points = series_items(scatter, {0, 2, 1}, {0, 1, 0.2});
  ASSERT_EQ(points.size(), 3u);
  const auto* dot = std::get_if<GraphicItem::Shape>(&points[0].value);
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->kind, doc::ShapeKind::Ellipse);
  expect_rect(dot->rect, {-3, 47, 6, 6});
  EXPECT_TRUE(std::holds_alternative<GraphicItem::Path>(points[2].value));
}

std::vector<GraphicItem> slices(Chart c, ChartBox region = {0, 0, 204, 204}) {
  std::vector<GraphicItem> items;
  draw_chart_slices(c, region, items);
  return items;
}

TEST(DocxChartDrawing, PieAndDoughnutSlices) {
  // 1, 1, 2 from 90 degrees: a quarter, a quarter and a half turn from 3 o'clock.
  Chart pie = model_of(ChartKind::Pie, {{1.0, 1.0, 2.0}});
  pie.first_slice_angle = 90;
  pie.vary_colors = true;
  const auto three = slices(pie);
  ASSERT_EQ(three.size(), 3u);
  const auto& q1 = std::get<GraphicItem::Path>(three[0].value);
  ASSERT_EQ(q1.segs.size(), 4u);  // centre, edge, one cubic, close
  expect_end(q1.segs[0], 102, 102);
  expect_end(q1.segs[1], 202, 102);
  expect_end(q1.segs[2], 102, 202);
  EXPECT_EQ(std::get<GraphicItem::Path>(three[2].value).segs.size(), 5u);
  EXPECT_EQ(q1.fill, (Rgb{1, 0, 0}));
  EXPECT_EQ(std::get<GraphicItem::Path>(three[2].value).fill, (Rgb{3, 0, 0}));

  // A doughnut of hole 0.5 and radius 100 turns back at radius 50.
  Chart doughnut = model_of(ChartKind::Doughnut, {{1.0}});
  doughnut.hole = 0.5f;
  const auto ring = slices(doughnut);
  ASSERT_EQ(ring.size(), 1u);
  const auto& r = std::get<GraphicItem::Path>(ring[0].value);
  ASSERT_EQ(r.segs.size(), 1u + 4 + 1 + 4 + 1);
  expect_end(r.segs[0], 102, 2);
  expect_end(r.segs[5], 102, 52);

  // Zeros and negatives draw nothing; vary colours wraps the palette after six slots.
  EXPECT_TRUE(slices(model_of(ChartKind::Pie, {{0.0, -3.0}})).empty());
  Chart eight = model_of(ChartKind::Pie, {{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}});
  eight.vary_colors = true;
  const auto wheel = slices(eight);
  ASSERT_EQ(wheel.size(), 8u);
  EXPECT_EQ(std::get<GraphicItem::Path>(wheel[6].value).fill, (Rgb{1, 0, 0}));
  EXPECT_EQ(std::get<GraphicItem::Path>(wheel[7].value).fill, (Rgb{2, 0, 0}));

  // Arcs: four cubics for a full turn, at most sixteen.
  std::vector<PathSeg> segs;
  arc_to_cubics(segs, 0, 0, 10, 0, 2 * std::numbers::pi);
  EXPECT_EQ(segs.size(), 4u);
  expect_end(segs.back(), 0, -10);
  segs.clear();
  arc_to_cubics(segs, 0, 0, 10, 0, 1000);
  EXPECT_EQ(segs.size(), 16u);
}

}  // namespace
}  // namespace docx::read
