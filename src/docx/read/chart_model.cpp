/*
 * Turns the element tree of a chart part into a Chart, taking numbers and texts from the caches
 * and literals stored in it. read_chart_model drives the work: it picks a chart kind, reads the
 * series under a shared point budget, then the categories, and pads both to one category count.
 * Percent stacking and the number formats come after that, because they index the padded values
 * and fall back from axis to series. The small helpers accept a null element or a missing
 * attribute and pass on "no value", so lookups can be chained without checks at each step.
 */
#include "docx/read/chart_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/ascii.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "docx/read/chart_format.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

using doc::Rgb;

// Fills the palette slots for which the theme has no colour; read_chart_model decides this slot by
// slot.
constexpr std::array<Rgb, 6> kDefaultPalette{{{0x15, 0x60, 0x82},
                                              {0xE9, 0x71, 0x32},
                                              {0x19, 0x6B, 0x24},
                                              {0x0F, 0x9E, 0xD5},
                                              {0xA0, 0x2B, 0x93},
                                              {0x4E, 0xA7, 0x2E}}};

// Bounds the recursion of collect_rich, so deeply nested input cannot exhaust the stack; text
// below this depth is dropped silently.
constexpr int kMaxRichDepth = 256;

std::optional<std::string_view> val_of(const XmlElement* e) {
  if (!e) return std::nullopt;
  return e->attr("val");
}

std::optional<std::int64_t> int_val(const XmlElement* e) {
  const auto v = val_of(e);
  return v ? parse_int(*v) : std::nullopt;
}

std::optional<double> number_of(std::string_view text) { return parse_decimal(base::trim_white_space(text)); }

std::string cut(std::string_view text) {
  return std::string(base::utf8::take_chars(text, kMaxChartText));
}

std::string trimmed_cut(std::string_view text) { return cut(base::trim_white_space(text)); }

// The plot-area children that name a chart kind; every other one is passed over.
constexpr std::array<std::pair<std::string_view, ChartKind>, 6> kChartKinds{{
    {"c:barChart", ChartKind::Bar},
    {"c:lineChart", ChartKind::Line},
    {"c:areaChart", ChartKind::Area},
    {"c:pieChart", ChartKind::Pie},
    {"c:doughnutChart", ChartKind::Doughnut},
    {"c:scatterChart", ChartKind::Scatter},
}};

// Legend positions by "c:legendPos" value; any other value is the right side.
constexpr std::array<std::pair<std::string_view, LegendPos>, 5> kLegendPositions{{
    {"r", LegendPos::Right},
    {"l", LegendPos::Left},
    {"t", LegendPos::Top},
    {"b", LegendPos::Bottom},
    {"tr", LegendPos::Top},
}};

// A miss is left to the caller: an unknown plot-area child is skipped, while an unknown legend
// position becomes the right side.
template <class T, std::size_t N>
std::optional<T> lookup(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view key) {
  for (const auto& [name, value] : table)
    if (name == key) return value;
  return std::nullopt;
}

// The first series format of the given field, or `fallback`.
std::string first_series_format(const std::vector<ChartSeries>& series,
                                std::optional<std::string> ChartSeries::*field, std::string fallback) {
  for (const ChartSeries& s : series)
    if (s.*field) return *(s.*field);
  return fallback;
}

bool is_category_kind(ChartKind k) {
  return k == ChartKind::Bar || k == ChartKind::Line || k == ChartKind::Area;
}

// Clamps a value that is present and returns the fallback when it is missing or not an integer. A
// gap width of 700 with the range 0 to 500 gives 500, which the caller divides by 100 to get 5.0.
double setting(const XmlElement& kind_el, std::string_view name, std::int64_t lo, std::int64_t hi,
               std::int64_t fallback) {
  const auto v = int_val(kind_el.child(name));
  return static_cast<double>(v ? std::clamp(*v, lo, hi) : fallback);
}

ChartSeries read_series(const XmlElement& ser, ChartKind kind, std::size_t limit,
                        ThemeColors theme) {
  ChartSeries s;
  if (const XmlElement* tx = ser.child("c:tx"))
    if (const XmlElement* v = tx->find_descendant("c:v")) s.name = trimmed_cut(v->text());

  const XmlElement* sp = ser.child("c:spPr");
  const XmlElement* ln = sp ? sp->child("a:ln") : nullptr;
  // The shape properties, the outline and the marker are tried in this order until one yields a
  // colour. If none does, the colour stays unset and the drawing code takes one from the palette.
  if (sp) s.color = first_fill_color(*sp, theme);
  if (!s.color && ln) s.color = first_fill_color(*ln, theme);
  if (!s.color)
    if (const XmlElement* marker = ser.child("c:marker"))
      if (const XmlElement* msp = marker->child("c:spPr")) s.color = first_fill_color(*msp, theme);
  // The finite check has to come before the clamp, because std::clamp passes NaN through. A
  // missing or unusable width keeps the default of ChartSeries.
  if (const auto w = ln && ln->attr("w") ? parse_length(*ln->attr("w"), 12'700) : std::nullopt;
      w && std::isfinite(*w))
    s.line_width = std::clamp(*w, 0.0f, 20.0f);
  s.line_visible = !(ln && ln->child("a:noFill"));

  const bool scatter = kind == ChartKind::Scatter;
  ChartNumbers values = read_chart_numbers(ser.child(scatter ? "c:yVal" : "c:val"), limit);
  s.values = std::move(values.values);
  s.value_format = std::move(values.format);
  if (scatter) {
    ChartNumbers xs = read_chart_numbers(ser.child("c:xVal"), limit);
    s.x_format = std::move(xs.format);
    // Without x values the points are numbered from 1, so three y values get x = 1, 2, 3.
    if (xs.values.empty()) {
      xs.values.reserve(s.values.size());
      for (std::size_t i = 0; i < s.values.size(); ++i) xs.values.emplace_back(static_cast<double>(i + 1));
    }
    s.x_values = std::move(xs.values);
  }

  // Sized before read_chart_model pads the values, so this vector can end up shorter than `values`
  // and readers must check the index.
  s.point_colors.assign(s.values.size(), std::nullopt);
  for (const XmlNode& n : ser.children) {
    const XmlElement* dp = n.element();
    if (!dp || dp->name != "c:dP") continue;
    const auto idx = int_val(dp->child("c:idx"));
    if (!idx || *idx < 0 || static_cast<std::uint64_t>(*idx) >= s.values.size()) continue;
    const XmlElement* dsp = dp->child("c:spPr");
    s.point_colors[static_cast<std::size_t>(*idx)] = dsp ? first_fill_color(*dsp, theme) : std::nullopt;
  }
  return s;
}

// The labels come from the first series that has a c:cat; categories of later series are not
// looked at. `format` is set only for a code other than "General".
std::vector<std::string> read_categories(const XmlElement& kind_el, std::optional<std::string>& format,
                                         bool date1904) {
  const XmlElement* cat = nullptr;
  for (const XmlNode& n : kind_el.children) {
    const XmlElement* ser = n.element();
    if (ser && ser->name == "c:ser" && (cat = ser->child("c:cat"))) break;
  }
  if (!cat) return {};
  const XmlElement* cache = nullptr;
  for (const std::string_view name : {"c:strCache", "c:numCache", "c:strLit", "c:numLit"})
    if ((cache = cat->find_descendant(name))) break;
  if (!cache) return {};
  if (const XmlElement* fc = cache->child("c:formatCode")) {
    const std::string code = fc->text();
    if (!code.empty() && !base::ascii_iequals(code, "general")) format = code;
  }
  std::vector<std::string> labels;
  const auto points = read_chart_points(*cache, kMaxChartPoints);
  labels.reserve(points.size());
  for (const auto& p : points) {
    // A missing point still takes an empty label, which keeps the later labels at their own index.
    if (!p) {
      labels.emplace_back();
    } else if (const auto v = format ? number_of(*p) : std::nullopt) {
      // Reached only with a format and a text that parses as a number; otherwise the stored text
      // is used as it is.
      labels.push_back(cut(format_chart_date_value(*v, *format, 1.0, date1904)));
    } else {
      labels.push_back(cut(*p));
    }
  }
  return labels;
}

// Compares content rather than addresses, so two separate axis elements with the same name,
// attributes and children count as equal.
bool same_element(const XmlElement& a, const XmlElement& b) {
  return a.name == b.name && XmlElement::attrs_eq(a.attrs, b.attrs) &&
         XmlElement::children_eq(a.children, b.children);
}

// Outside scatter charts, x is the first category or date axis and y the first value axis, so
// further value axes have no effect. Scatter charts have value axes in both directions and tell
// them apart by position.
void read_axes(Chart& chart, const XmlElement& plot) {
  std::vector<const XmlElement*> value_axes;
  const XmlElement* category_axis = nullptr;
  for (const XmlNode& n : plot.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    if (c->name == "c:valAx") value_axes.push_back(c);
    if (!category_axis && (c->name == "c:catAx" || c->name == "c:dateAx")) category_axis = c;
  }
  const XmlElement* x = nullptr;
  const XmlElement* y = nullptr;
  if (chart.kind == ChartKind::Scatter) {
    auto bottom_or_top = [](const XmlElement* axis) {
      const auto pos = val_of(axis->child("c:axPos"));
      return pos && (*pos == "b" || *pos == "t");
    };
    for (const XmlElement* a : value_axes)
      if (bottom_or_top(a)) {
        x = a;
        break;
      }
    if (!x && !value_axes.empty()) x = value_axes.front();
    for (const XmlElement* a : value_axes)
      if (!bottom_or_top(a)) {
        y = a;
        break;
      }
    // Covers axes that all sit at the bottom or top: with two different ones at "b", the first is
    // x and the second becomes y. Dereferencing x holds here because a non-empty value_axes has
    // already set it.
    if (!y)
      for (const XmlElement* a : value_axes)
        if (!same_element(*a, *x)) {
          y = a;
          break;
        }
  } else {
    y = value_axes.empty() ? nullptr : value_axes.front();
    x = category_axis;
  }
  // Either pointer may be null; read_chart_axis then returns the defaults, which describe a
  // deleted axis without line or gridlines.
  chart.x_axis = read_chart_axis(x);
  chart.y_axis = read_chart_axis(y);
}

void collect_rich(const XmlElement& e, std::string& out, int depth) {
  if (depth > kMaxRichDepth) return;
  for (const XmlNode& n : e.children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    // Texts are joined without a separator, so the runs "Sales" and "2020" give "Sales2020", also
    // across paragraphs.
    if (c->name == "a:t") out += c->text();
    collect_rich(*c, out, depth + 1);
  }
}

}  // namespace

bool chart_bool(std::string_view text) {
  const std::string_view t = base::trim_white_space(text);
  return t == "true" || t == "1";
}

void collect_rich_text(const XmlElement& e, std::string& out) { collect_rich(e, out, 1); }

// The result has a slot for each index, unset where no point was given. With a limit of 10, a
// c:ptCount of 3 and points at 0 and 4, it has 5 slots and 1 to 3 are unset. If an idx occurs
// twice, the later point wins.
std::vector<std::optional<std::string>> read_chart_points(const XmlElement& cache,
                                                          std::size_t limit) {
  std::size_t length = 0;
  // The clamp precedes the cast, so a negative count becomes 0 and a huge one cannot allocate more
  // than `limit` slots.
  if (const auto count = int_val(cache.child("c:ptCount")))
    length = static_cast<std::size_t>(std::clamp<std::int64_t>(*count, 0, static_cast<std::int64_t>(limit)));
  std::vector<std::optional<std::string>> points(length);
  for (const XmlNode& n : cache.children) {
    const XmlElement* pt = n.element();
    if (!pt || pt->name != "c:pt") continue;
    const auto idx_text = pt->attr("idx");
    const auto idx = idx_text ? parse_int(*idx_text) : std::nullopt;
    // The sign is tested before the unsigned comparison, where a negative idx would turn into a
    // huge number. This check also bounds the resize below.
    if (!idx || *idx < 0 || static_cast<std::uint64_t>(*idx) >= limit) continue;
    const auto i = static_cast<std::size_t>(*idx);
    if (i >= points.size()) points.resize(i + 1);
    const XmlElement* v = pt->child("c:v");
    points[i] = v ? std::optional<std::string>(v->text()) : std::nullopt;
  }
  return points;
}

ChartNumbers read_chart_numbers(const XmlElement* e, std::size_t limit) {
  ChartNumbers out;
  if (!e) return out;
  const XmlElement* cache = e->find_descendant("c:numCache");
  if (!cache) cache = e->find_descendant("c:numLit");
  if (!cache) return out;
  if (const XmlElement* fc = cache->child("c:formatCode")) {
    std::string code = fc->text();
    // "General" is kept here, unlike in read_categories, so a series with that code ends the
    // search in first_series_format.
    if (!code.empty()) out.format = std::move(code);
  }
  const auto points = read_chart_points(*cache, limit);
  out.values.reserve(points.size());
  // Text that does not parse as a number becomes a gap instead of being removed, so values stay
  // aligned with their categories.
  for (const auto& p : points) out.values.push_back(p ? number_of(*p) : std::nullopt);
  return out;
}

ChartAxis read_chart_axis(const XmlElement* axis) {
  ChartAxis a;
  if (!axis) return a;
  const auto del = val_of(axis->child("c:delete"));
  a.deleted = del && chart_bool(*del);
  a.gridlines = axis->child("c:majorGridlines") != nullptr;
  const XmlElement* sp = axis->child("c:spPr");
  const XmlElement* ln = sp ? sp->child("a:ln") : nullptr;
  // An axis that exists has a visible line unless its outline holds a:noFill; the false default in
  // ChartAxis applies to a missing axis.
  a.line_visible = !(ln && ln->child("a:noFill"));
  a.cross_between_mid_cat = val_of(axis->child("c:crossBetween")) == "midCat";
  if (const XmlElement* scaling = axis->child("c:scaling")) {
    // A bound that does not parse stays unset, the same as a missing one.
    if (const auto v = val_of(scaling->child("c:min"))) a.min = number_of(*v);
    if (const auto v = val_of(scaling->child("c:max"))) a.max = number_of(*v);
  }
  if (const XmlElement* nf = axis->child("c:numFmt")) {
    const auto linked = nf->attr("sourceLinked");
    const auto code = nf->attr("formatCode");
    // With sourceLinked "1" the axis format stays unset, so read_chart_model falls back to the
    // format of the series. Without the attribute the axis code is used.
    if (linked != "1" && code) a.format = std::string(*code);
  }
  return a;
}

// Returns nothing when there is no plot area, no supported kind element or no series. The steps
// depend on their order: kind, series, category count, padding, percent shares, axes, formats.
std::optional<Chart> read_chart_model(const XmlElement& root, ThemeColors theme) {
  const XmlElement* chart_el = root.child("c:chart");
  const XmlElement* plot = chart_el ? chart_el->child("c:plotArea") : nullptr;
  if (!plot) return std::nullopt;
  const XmlElement* kind_el = nullptr;
  Chart chart;
  for (const XmlNode& n : plot->children) {
    const XmlElement* c = n.element();
    if (!c) continue;
    // The first supported kind in document order wins; in a plot area with bars followed by lines,
    // only the bars are read.
    if (const auto k = lookup(kChartKinds, c->name)) {
      kind_el = c;
      chart.kind = *k;
      break;
    }
  }
  if (!kind_el) return std::nullopt;
  const bool pie_like = chart.kind == ChartKind::Pie || chart.kind == ChartKind::Doughnut;

  if (const XmlElement* d = root.child("c:date1904")) {
    const auto v = val_of(d);
    // The element without a val attribute switches the 1904 date system on; a missing element
    // leaves it off.
    chart.date1904 = !v || chart_bool(*v);
  }

  // Shared by all series to bound memory. Ten series of 10,000 points use it up; later ones are
  // read with limit 0 and are still added, but without points.
  std::size_t budget = kChartPointBudget;
  for (const XmlNode& n : kind_el->children) {
    const XmlElement* ser = n.element();
    if (!ser || ser->name != "c:ser") continue;
    if (chart.series.size() >= kMaxChartSeries) break;
    ChartSeries s = read_series(*ser, chart.kind, std::min(budget, kMaxChartPoints), theme);
    const std::size_t used = std::max(s.values.size(), s.x_values.size());
    budget = used >= budget ? 0 : budget - used;
    chart.series.push_back(std::move(s));
  }

  std::optional<std::string> category_format;
  chart.categories = read_categories(*kind_el, category_format, chart.date1904);

  std::size_t points = 0;
  if (!chart.series.empty()) {
    // Pie and doughnut charts are drawn from their first series, so the lengths of the others must
    // not add slices.
    if (pie_like || chart.series.size() == 1) {
      points = chart.series.front().values.size();
    } else {
      for (const ChartSeries& s : chart.series) points = std::max(points, s.values.size());
    }
  }
  const std::size_t n = std::max(points, chart.categories.size());
  chart.category_count = n;
  // Padding stretches short series to n values, so the budget is applied again to the padded size.
  // With n = 10,000 at most 10 series remain, even if most were nearly empty. The test for 0
  // guards the division.
  if (n != 0) chart.series.resize(std::min(chart.series.size(), std::max<std::size_t>(1, kChartPointBudget / n)));
  if (chart.series.empty()) return std::nullopt;
  chart.categories.resize(n);
  // From here on values[i] exists for every i below category_count, and the drawing code indexes
  // it without a check. Added slots are gaps, not zeros.
  for (ChartSeries& s : chart.series) {
    if (s.values.size() < n) s.values.resize(n);
    if (chart.kind == ChartKind::Scatter && s.x_values.size() < n) s.x_values.resize(n);
  }

  if (is_category_kind(chart.kind)) {
    const auto g = val_of(kind_el->child("c:grouping"));
    if (g == "percentStacked") chart.grouping = ChartGrouping::PercentStacked;
    else if (g == "stacked") chart.grouping = ChartGrouping::Stacked;
  }
  // Replaces each value by its share of the category's absolute sum, keeping the sign: 30 and -10
  // become 0.75 and -0.25. A category that sums to 0 gets zeros instead of a division by zero.
  // Series dropped above no longer count.
  if (chart.grouping == ChartGrouping::PercentStacked) {
    for (std::size_t i = 0; i < n; ++i) {
      double sum = 0;
      for (const ChartSeries& s : chart.series)
        if (s.values[i]) sum += std::abs(*s.values[i]);
      for (ChartSeries& s : chart.series)
        if (s.values[i]) s.values[i] = sum > 0 ? *s.values[i] / sum : 0.0;
    }
  }

  // Must precede the formats, since a format set on the axis takes priority over those of the
  // series.
  read_axes(chart, *plot);
  if (chart.grouping == ChartGrouping::PercentStacked)
    chart.value_format = "0%";
  else
    chart.value_format = chart.y_axis.format.value_or(
        first_series_format(chart.series, &ChartSeries::value_format, "General"));
  chart.x_format =
      chart.x_axis.format.value_or(first_series_format(chart.series, &ChartSeries::x_format, "General"));

  if (chart.kind == ChartKind::Bar) chart.horizontal = val_of(kind_el->child("c:barDir")) == "bar";
  // These settings are percentages and are stored as fractions: the default gap width of 150
  // becomes 1.5 bar widths.
  chart.gap = static_cast<float>(setting(*kind_el, "c:gapWidth", 0, 500, 150) / 100);
  chart.overlap = static_cast<float>(setting(*kind_el, "c:overlap", -100, 100, 0) / 100);
  chart.hole = static_cast<float>(setting(*kind_el, "c:holeSize", 10, 90, 50) / 100);
  chart.first_slice_angle = setting(*kind_el, "c:firstSliceAng", 0, 360, 0);
  // Other kinds keep vary_colors false whatever the element says; for pies and doughnuts it is on
  // unless c:varyColors carries a value that is not true.
  if (pie_like) {
    const XmlElement* vary = kind_el->child("c:varyColors");
    const auto v = val_of(vary);
    chart.vary_colors = !vary || !v || chart_bool(*v);
  }

  // Without a c:title the chart has no title. A c:title with no usable text takes the name of the
  // only series, unless automatic titles are marked as deleted.
  if (const XmlElement* title = chart_el->child("c:title")) {
    std::string text;
    if (const XmlElement* tx = title->child("c:tx")) {
      if (const XmlElement* rich = tx->child("c:rich")) {
        collect_rich_text(*rich, text);
      } else if (const XmlElement* v = tx->find_descendant("c:v")) {
        text = v->text();
      }
      text = trimmed_cut(text);
    }
    if (!text.empty()) {
      chart.title = std::move(text);
    } else if (chart.series.size() == 1) {
      const XmlElement* deleted = chart_el->child("c:autoTitleDeleted");
      const auto v = val_of(deleted);
      if ((!deleted || !v || !chart_bool(*v)) && !chart.series.front().name.empty())
        chart.title = chart.series.front().name;
    }
  }

  if (const XmlElement* legend = chart_el->child("c:legend")) {
    const auto pos = val_of(legend->child("c:legendPos"));
    chart.legend = lookup(kLegendPositions, pos.value_or("r")).value_or(LegendPos::Right);
  }

  // The size is in hundredths of a point: 1800 gives 18, and 400 gives 4, which is raised to the
  // minimum of 6.
  if (const XmlElement* tx_pr = root.child("c:txPr"))
    if (const XmlElement* def = tx_pr->find_descendant("a:defRPr"))
      if (const auto sz = def->attr("sz") ? parse_int(*def->attr("sz")) : std::nullopt)
        chart.text_size = static_cast<float>(std::clamp(static_cast<double>(*sz) / 100, 6.0, 24.0));

  // Palette slot k comes from theme entry 4 + k. A theme of 8 colours fills slots 0 to 3, and
  // slots 4 and 5 take the defaults.
  for (std::size_t k = 0; k < chart.palette.size(); ++k)
    chart.palette[k] = theme.size() > 4 + k ? theme[4 + k] : kDefaultPalette[k];

  if (const XmlElement* sp = plot->child("c:spPr"))
    if (const XmlElement* ln = sp->child("a:ln")) chart.plot_border = first_fill_color(*ln, theme);
  // Shape properties replace the white default: a:noFill leaves no background, and a fill without
  // a readable colour falls back to white.
  if (const XmlElement* sp = root.child("c:spPr")) {
    chart.background_fill = std::nullopt;
    if (!sp->child("a:noFill"))
      chart.background_fill = first_fill_color(*sp, theme).value_or(Rgb{0xFF, 0xFF, 0xFF});
    if (const XmlElement* ln = sp->child("a:ln")) {
      chart.background_stroke = first_fill_color(*ln, theme);
      if (const auto w = ln->attr("w") ? parse_length(*ln->attr("w"), 12'700) : std::nullopt;
          w && std::isfinite(*w))
        chart.background_stroke_width = std::clamp(*w, 0.0f, 20.0f);
    }
  }
  return chart;
}

}  // namespace docx::read
