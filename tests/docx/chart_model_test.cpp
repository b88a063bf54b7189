// Chart parts read into the chart model: kinds, point lists, categories, limits, grouping,
// axes, title, legend, text size and palette.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart_test_util.h"
#include "docx/read/chart_model.h"
#include "drawing_test_util.h"

namespace docx::read {
namespace {

using doc::Rgb;
using test::cache;
using test::categories;
using test::chart_part;
using test::ser;
using test::xml;
using Values = std::vector<std::optional<double>>;

// Feeds small chart parts, put together as strings by the builders in chart_test_util.h, through
// the XML parser and read_chart_model, and checks the resulting Chart. Most tests go through
// model() or its shortcut bar(), which supplies the plot area and a bar chart element; the point
// list test calls read_chart_numbers directly. An empty optional means the part holds no chart the
// reader can use. The XML tree is local to model() and is gone when it returns, so a test sees
// just what the Chart itself holds.
std::optional<Chart> model(const std::string& part, const std::vector<Rgb>& theme = {}) {
  const XmlTree t = xml(part);
  return read_chart_model(t.root(), theme);
}

// `inner` lands inside c:barChart and `chart` beside the plot area in c:chart, which is where
// titles and legends belong. Axes and c:chartSpace settings don't fit either place, so tests that
// need them call chart_part themselves.
std::optional<Chart> bar(std::string_view inner, std::string_view chart = "", const std::vector<Rgb>& theme = {}) {
  return model(chart_part("<c:barChart>" + std::string(inner) + "</c:barChart>", chart), theme);
}

TEST(DocxChartModel, KindsAndEntry) {
  const std::string line = "<c:lineChart>" + ser("L", {"1"}) + "</c:lineChart>";
  const std::string bar3d = "<c:bar3DChart>" + ser("B", {"1"}) + "</c:bar3DChart>";
  // The 3-D chart comes first in the plot area and is passed over; the line chart after it is the
  // one read. With nothing else beside it, the 3-D chart gives no model at all.
  const auto after_3d = model(chart_part(bar3d + line));
  ASSERT_TRUE(after_3d);
  EXPECT_EQ(after_3d->kind, ChartKind::Line);
  EXPECT_FALSE(model(chart_part(bar3d)));
  EXPECT_FALSE(model("<c:chartSpace><c:chart/></c:chartSpace>"));
  EXPECT_FALSE(model(chart_part("<c:barChart/>")));  // no series

  const struct {
    const char* element;
    ChartKind kind;
  } kinds[] = {{"c:barChart", ChartKind::Bar},   {"c:areaChart", ChartKind::Area},
               {"c:pieChart", ChartKind::Pie},   {"c:doughnutChart", ChartKind::Doughnut},
               {"c:scatterChart", ChartKind::Scatter}};
  for (const auto& k : kinds) {
    // A scatter series keeps its numbers in c:yVal, where the other kinds use c:val.
    const std::string values = k.kind == ChartKind::Scatter ? "c:yVal" : "c:val";
    const auto c = model(chart_part("<" + std::string(k.element) + ">" + ser("S", {"1"}, "", values) +
                                    "</" + std::string(k.element) + ">"));
    ASSERT_TRUE(c) << k.element;
    EXPECT_EQ(c->kind, k.kind) << k.element;
  }
}

TEST(DocxChartModel, PointLists) {
  auto numbers = [](const std::string& inner) {
    // The cache sits directly in c:val here, without the c:numRef that the series builder writes;
    // the reader takes both.
    const XmlTree t = xml("<c:val><c:numCache>" + inner + "</c:numCache></c:val>");
    return read_chart_numbers(&t.root(), kMaxChartPoints);
  };
  // ptCount sets the length and idx the place, so five declared points with values at 0 and 3
  // leave gaps at 1, 2 and 4.
  const auto gaps = numbers("<c:ptCount val=\"5\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt><c:pt idx=\"3\"><c:v>4</c:v></c:pt>");
  EXPECT_EQ(gaps.values, (Values{1.0, std::nullopt, std::nullopt, 4.0, std::nullopt}));

  // ptCount says 2, but a point at index 5 stretches the list to six. Blanks around a number are
  // dropped, while NaN, INF, text and the overflowing 1e999 become gaps. Index 5 comes twice and
  // the later, empty point wins over -2. Indexes -1 and 10000 are out of range and ignored.
  const auto odd = numbers(
      "<c:formatCode>0.0</c:formatCode><c:ptCount val=\"2\"/>"
      "<c:pt idx=\"0\"><c:v> 12.5 </c:v></c:pt><c:pt idx=\"1\"><c:v>NaN</c:v></c:pt>"
      "<c:pt idx=\"2\"><c:v>INF</c:v></c:pt><c:pt idx=\"3\"><c:v>abc</c:v></c:pt>"
      "<c:pt idx=\"4\"><c:v>1e999</c:v></c:pt><c:pt idx=\"5\"><c:v>-2</c:v></c:pt><c:pt idx=\"5\"/>"
      "<c:pt idx=\"-1\"><c:v>9</c:v></c:pt><c:pt idx=\"10000\"><c:v>9</c:v></c:pt>");
  EXPECT_EQ(odd.values, (Values{12.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(odd.format, "0.0");

  // The declared count is clamped before it sizes the list, so a tiny part can't ask for a huge
  // one.
  EXPECT_EQ(numbers("<c:ptCount val=\"99999\"/>").values.size(), kMaxChartPoints);
  const XmlTree lit = xml("<c:val><c:numLit><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>3</c:v></c:pt></c:numLit></c:val>");
  EXPECT_EQ(read_chart_numbers(&lit.root(), 10).values, (Values{3.0}));
  // A series without the element passes null, which reads as no points.
  EXPECT_TRUE(read_chart_numbers(nullptr, 10).values.empty());
}

TEST(DocxChartModel, Categories) {
  auto labels = [](std::string_view format, const std::vector<std::string>& points) {
    const std::string s = "<c:ser><c:cat><c:numRef>" + cache(points, "c:numCache", format) +
                          "</c:numRef></c:cat>" + "<c:val><c:numRef>" + cache({"1", "2"}) +
                          "</c:numRef></c:val></c:ser>";
    const auto c = bar(s);
    return c ? c->categories : std::vector<std::string>{};
  };
  // General is matched in any letter case and leaves the cached text as it is, without number
  // formatting.
  EXPECT_EQ(labels("GENERAL", {"45000", "x"}), (std::vector<std::string>{"45000", "x"}));
  // A date format turns numeric labels into dates: 45292 is 2024-01-01, and 292 days earlier is
  // 15-3-2023. "Q1" is no number and stays as written.
  EXPECT_EQ(labels("d-m-yyyy", {"45000", "Q1"}), (std::vector<std::string>{"15-3-2023", "Q1"}));
  // Labels are padded to the point count; a later series' categories are not read.
  const auto padded = bar(ser("A", {"1", "2", "3"}, categories({"a"})) + ser("B", {"1"}, categories({"x", "y", "z", "w"})));
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->categories, (std::vector<std::string>{"a", "", ""}));
  // The longest value list has three points. B's four labels would have made this 4 if they were
  // read.
  EXPECT_EQ(padded->category_count, 3u);
  // The 1904 date system shifts category dates.
  const std::string date_cat = "<c:ser><c:cat><c:numRef>" + cache({"0"}, "c:numCache", "yyyy-mm-dd") +
                               "</c:numRef></c:cat><c:val><c:numRef>" + cache({"1"}) + "</c:numRef></c:val></c:ser>";
  // c:date1904 without a val attribute counts as switched on. Serial 0 is then 1904-01-01 and not
  // the day 0 of January 1900.
  const auto d1904 = model(chart_part("<c:barChart>" + date_cat + "</c:barChart>", "", "<c:date1904/>"));
  ASSERT_TRUE(d1904);
  EXPECT_TRUE(d1904->date1904);
  EXPECT_EQ(d1904->categories, (std::vector<std::string>{"1904-01-01"}));
}

TEST(DocxChartModel, Limits) {
  // Twelve series declaring 60,000 points: the budget gives the first ten 10,000 each, and the
  // category count of 10,000 keeps ten series.
  std::string twelve;
  for (int i = 0; i < 12; ++i)
    twelve += "<c:ser><c:val><c:numRef><c:numCache><c:ptCount val=\"60000\"/></c:numCache></c:numRef></c:val></c:ser>";
  const auto big = bar(twelve);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->category_count, 10'000u);
  // Ten series of 10,000 points and fifty of 2,000 both come to 100,000 values, the bound on
  // series times categories.
  ASSERT_EQ(big->series.size(), 10u);
  for (const ChartSeries& s : big->series) EXPECT_EQ(s.values.size(), 10'000u);

  // 2,000 categories keep 50 series.
  std::string sixty;
  for (int i = 0; i < 60; ++i)
    sixty += "<c:ser><c:val><c:numRef><c:numCache><c:ptCount val=\"2000\"/></c:numCache></c:numRef></c:val></c:ser>";
  const auto wide = bar(sixty);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->series.size(), 50u);

  // At most 256 series; names cut to 200 characters.
  std::string many;
  // These series have no points, so the product limit can't cut them and the cap of 256 is tested
  // alone.
  for (int i = 0; i < 300; ++i) many += ser(std::string(250, 'n'), {});
  const auto capped = bar(many);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->series.size(), 256u);
  EXPECT_EQ(capped->series[0].name.size(), 200u);
}

TEST(DocxChartModel, GroupingSettingsAndColors) {
  // Each value is divided by the sum of magnitudes in its category. The first has 3 and -1, a
  // total of 4, which gives 0.75 and -0.25. In the second A stands alone and becomes 1.0, and B's
  // empty point stays a gap.
  const auto percent = bar("<c:grouping val=\"percentStacked\"/>" + ser("A", {"3", "1"}) + ser("B", {"-1", ""}));
  ASSERT_TRUE(percent);
  EXPECT_EQ(percent->grouping, ChartGrouping::PercentStacked);
  EXPECT_EQ(percent->series[0].values, (Values{0.75, 1.0}));
  EXPECT_EQ(percent->series[1].values, (Values{-0.25, std::nullopt}));
  EXPECT_EQ(percent->value_format, "0%");

  // Out-of-range numbers are clamped: overlap -150 to -1 and hole size 5 to 0.1. "wide" is no
  // number, so the gap falls back to 1.5. varyColors has no effect on this bar chart, though it is
  // set.
  const auto settings = bar("<c:barDir val=\"bar\"/><c:overlap val=\"-150\"/><c:gapWidth val=\"wide\"/>"
                            "<c:holeSize val=\"5\"/><c:varyColors val=\"1\"/>" + ser("A", {"1"}));
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->horizontal);
  EXPECT_FLOAT_EQ(settings->overlap, -1);
  EXPECT_FLOAT_EQ(settings->gap, 1.5f);
  EXPECT_FLOAT_EQ(settings->hole, 0.1f);
  EXPECT_FALSE(settings->vary_colors);

  const auto pie = [](std::string_view inner) {
    return model(chart_part("<c:pieChart>" + std::string(inner) + "</c:pieChart>"));
  };
  EXPECT_TRUE(pie(ser("A", {"1"}))->vary_colors);
  EXPECT_FALSE(pie("<c:varyColors val=\"0\"/>" + ser("A", {"1"}))->vary_colors);
  // A pie has nothing to stack, so its grouping is ignored.
  EXPECT_EQ(pie("<c:grouping val=\"stacked\"/>" + ser("A", {"1"}))->grouping, ChartGrouping::Standard);

  // Series colour from its fill, else its line, else its marker; point colours by index.
  const std::string colored = ser("A", {"1", "2"},
                                  "<c:spPr><a:ln w=\"38100\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:ln></c:spPr>"
                                  "<c:dP><c:idx val=\"1\"/><c:spPr><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></c:spPr></c:dP>"
                                  "<c:dP><c:idx val=\"7\"/><c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr></c:dP>");
  const auto c = model(chart_part("<c:lineChart>" + colored + ser("B", {"1"}, "<c:spPr><a:ln><a:noFill/></a:ln></c:spPr>") + "</c:lineChart>"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->series[0].color, (Rgb{0, 255, 0}));
  // Line widths are in EMU, 12,700 to the point: 38100 / 12700 = 3.
  EXPECT_FLOAT_EQ(c->series[0].line_width, 3);
  // The list has one entry for each of the two points, so the colour given for index 7 is dropped.
  EXPECT_EQ(c->series[0].point_colors, (std::vector<std::optional<Rgb>>{std::nullopt, Rgb{0, 0, 255}}));
  EXPECT_FALSE(c->series[1].line_visible);
  EXPECT_FLOAT_EQ(c->series[1].line_width, 2.25f);

  // Palette: a theme of 8 colours gives accents 1 to 4; 5 and 6 keep their defaults.
  std::vector<Rgb> theme(8, Rgb{1, 2, 3});
  const auto themed = bar(ser("A", {"1"}), "", theme);
  ASSERT_TRUE(themed);
  // palette[3] is accent 4, the last one that eight theme colours reach; palette[4] would need a
  // ninth.
  EXPECT_EQ(themed->palette[3], (Rgb{1, 2, 3}));
  EXPECT_EQ(themed->palette[4], (Rgb{0xA0, 0x2B, 0x93}));
  EXPECT_EQ(themed->palette[5], (Rgb{0x4E, 0xA7, 0x2E}));
}

TEST(DocxChartModel, TitleLegendAndTextSize) {
  struct Case {
    const char* what;
    std::string chart;
    std::string series;
    std::optional<std::string> title;
  };
  const std::string one = ser("Revenue", {"1"});
  const std::string two = one + ser("Cost", {"1"});
  // The series name serves as title only when c:title is there, the series is the only one and
  // autoTitleDeleted isn't 1. Cases with their own title text use two series, so that their result
  // can't come from a series name. Runs are joined before the ends are trimmed: " Sales " and
  // "2024" give "Sales 2024".
  const Case cases[] = {
      {"automatic", "<c:title/>", one, "Revenue"},
      {"no title element", "", one, std::nullopt},
      {"auto title deleted", "<c:title/><c:autoTitleDeleted val=\"1\"/>", one, std::nullopt},
      {"auto title kept", "<c:title/><c:autoTitleDeleted val=\"0\"/>", one, "Revenue"},
      {"two series", "<c:title/>", two, std::nullopt},
      {"rich", "<c:title><c:tx><c:rich><a:p><a:r><a:t> Sales </a:t></a:r><a:r><a:t>2024</a:t></a:r></a:p></c:rich></c:tx></c:title>", two,
       "Sales 2024"},
      {"cut", "<c:title><c:tx><c:rich><a:p><a:r><a:t>" + std::string(250, 't') + "</a:t></a:r></a:p></c:rich></c:tx></c:title>", two,
       std::string(200, 't')},
      {"reference", "<c:title><c:tx><c:strRef><c:strCache><c:pt idx=\"0\"><c:v>Ref</c:v></c:pt></c:strCache></c:strRef></c:tx></c:title>",
       two, "Ref"},
  };
  for (const Case& c : cases) {
    const auto m = bar(c.series, c.chart);
    ASSERT_TRUE(m) << c.what;
    EXPECT_EQ(m->title, c.title) << c.what;
  }

  // No c:legend means no legend at all, while a legend with a missing or unknown position goes to
  // the right. The corner position "tr" counts as top.
  const struct {
    const char* legend;
    std::optional<LegendPos> pos;
  } legends[] = {{"", std::nullopt},
                 {"<c:legend/>", LegendPos::Right},
                 {"<c:legend><c:legendPos val=\"tr\"/></c:legend>", LegendPos::Top},
                 {"<c:legend><c:legendPos val=\"b\"/></c:legend>", LegendPos::Bottom},
                 {"<c:legend><c:legendPos val=\"l\"/></c:legend>", LegendPos::Left},
                 {"<c:legend><c:legendPos val=\"x\"/></c:legend>", LegendPos::Right}};
  for (const auto& l : legends) EXPECT_EQ(bar(one, l.legend)->legend, l.pos) << l.legend;

  const auto sized = model(chart_part("<c:barChart>" + one + "</c:barChart>", "",
                                      "<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"3000\"/></a:pPr></a:p></c:txPr>"));
  // sz is in hundredths of a point, so 3000 is 30 points, which is capped at 24. Without a size
  // the text is 9 points.
  EXPECT_FLOAT_EQ(sized->text_size, 24);
  EXPECT_FLOAT_EQ(bar(one)->text_size, 9);
}

TEST(DocxChartModel, Axes) {
  // Both axes of a scatter chart are c:valAx, so only axPos tells them apart. The left one is
  // written first here, so taking them in file order would swap X and Y.
  const std::string axes =
      "<c:valAx><c:axPos val=\"l\"/><c:delete val=\"1\"/><c:majorGridlines/><c:crossBetween val=\"midCat\"/>"
      "<c:scaling><c:min val=\"0\"/><c:max val=\" 7 \"/></c:scaling><c:numFmt formatCode=\"0.0\" sourceLinked=\"0\"/></c:valAx>"
      "<c:valAx><c:axPos val=\"b\"/><c:spPr><a:ln><a:noFill/></a:ln></c:spPr>"
      "<c:numFmt formatCode=\"0.00\" sourceLinked=\"1\"/></c:valAx>";
  const auto scatter = model(chart_part("<c:scatterChart>" + ser("S", {"5", "6", "7"}, "", "c:yVal") + "</c:scatterChart>" + axes));
  ASSERT_TRUE(scatter);
  // The axis at the bottom is the X axis; the other one the value axis.
  EXPECT_TRUE(scatter->y_axis.deleted);
  EXPECT_TRUE(scatter->y_axis.gridlines);
  EXPECT_TRUE(scatter->y_axis.cross_between_mid_cat);
  EXPECT_EQ(scatter->y_axis.min, 0.0);
  EXPECT_EQ(scatter->y_axis.max, 7.0);
  EXPECT_EQ(scatter->value_format, "0.0");
  EXPECT_FALSE(scatter->x_axis.deleted);
  EXPECT_FALSE(scatter->x_axis.line_visible);
  // The second axis has sourceLinked="1", so its "0.00" is not taken and the X values fall back to
  // General. The left axis has 0 there and keeps its "0.0".
  EXPECT_FALSE(scatter->x_axis.format.has_value());
  EXPECT_EQ(scatter->x_format, "General");
  // Without x values a scatter series counts its points 1, 2, 3.
  EXPECT_EQ(scatter->series[0].x_values, (Values{1.0, 2.0, 3.0}));

  // Category charts: the first value axis and the first category or date axis; a missing one
  // is deleted.
  const auto no_axes = bar(ser("A", {"1"}));
  EXPECT_TRUE(no_axes->x_axis.deleted);
  EXPECT_FALSE(no_axes->x_axis.line_visible);
  // An empty axis element is enough: without c:delete the axis is shown, and its line is visible
  // by default.
  const auto with_axes = model(chart_part("<c:barChart>" + ser("A", {"1"}) + "</c:barChart><c:dateAx/><c:valAx/>"));
  EXPECT_FALSE(with_axes->x_axis.deleted);
  EXPECT_TRUE(with_axes->x_axis.line_visible);
  EXPECT_FALSE(with_axes->y_axis.deleted);
}

}  // namespace
}  // namespace docx::read
