// The chart model read from a chart part: kind, series, categories, axes, title, legend, text
// size and palette. Lives for one conversion; chart_frame.h draws it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/color.h"
#include "docx/read/geometry.h"
#include "docx/xml.h"

namespace docx::read {

enum class ChartKind : std::uint8_t { Bar, Line, Area, Pie, Doughnut, Scatter };
enum class ChartGrouping : std::uint8_t { Standard, Stacked, PercentStacked };
enum class LegendPos : std::uint8_t { Right, Left, Top, Bottom };

struct ChartSeries {
  std::string name;
  std::vector<std::optional<double>> values;
  std::vector<std::optional<double>> x_values;  // scatter charts only
  std::vector<std::optional<doc::Rgb>> point_colors;
  std::optional<std::string> value_format;
  std::optional<std::string> x_format;
  std::optional<doc::Rgb> color;
  float line_width = 2.25f;
  bool line_visible = true;
};

struct ChartAxis {
  std::optional<double> min;
  std::optional<double> max;
  std::optional<std::string> format;
  bool deleted = true;
  bool gridlines = false;
  bool line_visible = false;
  bool cross_between_mid_cat = false;
};

struct Chart {
  ChartKind kind = ChartKind::Bar;
  bool horizontal = false;
  ChartGrouping grouping = ChartGrouping::Standard;
  bool vary_colors = false;
  float gap = 1.5f;
  float overlap = 0;
  float hole = 0.5f;
  double first_slice_angle = 0;
  bool date1904 = false;
  std::vector<ChartSeries> series;
  std::vector<std::string> categories;
  std::size_t category_count = 0;
  ChartAxis x_axis;
  ChartAxis y_axis;
  std::string value_format = "General";
  std::string x_format = "General";
  std::array<doc::Rgb, 6> palette{};
  std::optional<std::string> title;
  std::optional<LegendPos> legend;
  float text_size = 9;
  std::optional<doc::Rgb> plot_border;
  // The chart area: no item when it has neither fill nor stroke.
  std::optional<doc::Rgb> background_fill = doc::Rgb{0xFF, 0xFF, 0xFF};
  std::optional<doc::Rgb> background_stroke;
  float background_stroke_width = 0.75f;
};

inline constexpr std::size_t kMaxChartSeries = 256;
inline constexpr std::size_t kMaxChartPoints = 10'000;
inline constexpr std::size_t kChartPointBudget = 100'000;
inline constexpr std::size_t kMaxChartText = 200;

struct ChartNumbers {
  std::vector<std::optional<double>> values;
  std::optional<std::string> format;
};

// The chart model of a chart part's root; none when the part has nothing to draw.
std::optional<Chart> read_chart_model(const XmlElement& root, ThemeColors theme);
// The numbers of a c:val, c:yVal or c:xVal (its c:numCache, else its c:numLit).
ChartNumbers read_chart_numbers(const XmlElement* e, std::size_t limit);
// The point texts of a cache or literal, sized by c:ptCount and the highest valid idx.
std::vector<std::optional<std::string>> read_chart_points(const XmlElement& cache,
                                                          std::size_t limit);
ChartAxis read_chart_axis(const XmlElement* axis);
// "true" or "1", trimmed.
bool chart_bool(std::string_view text);
// Appends the texts of all a:t elements below `e`, in document order.
void collect_rich_text(const XmlElement& e, std::string& out);

}  // namespace docx::read
