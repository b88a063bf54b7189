// How narrow and how wide table columns want to be: content measured in a layout run, the
// same measure taken outside a run to fit columns to their contents, and the widths autofit gives.
#include <gtest/gtest.h>

#include <cmath>

#include "doc_fixture.h"
#include "layout/tables/autofit.h"
#include "layout/tables/grid.h"

namespace {

using namespace doc_test;
using layout_test::advance_pt;
using layout_test::kSans;

float width_of(const char* s) {
  float w = 0;
  for (const char* c = s; *c != 0; ++c) w += advance_pt(kSans, static_cast<char32_t>(*c), 10);
  return w;
}

// A table without cell margins.
doc::Table bare(std::size_t rows, std::vector<float> grid) {
  auto t = table(rows, std::move(grid));
  t.props.cellMargins = doc::CellMargins{0, 0, 0, 0};
  return t;
}

doc::Table fixed_of(float width) {
  auto t = table(1, {width});
  t.props.fixed = true;
  t.props.width = width;
  return t;
}

void set_table(doc::Cell& cell, doc::Table t) {
  cell.blocks.clear();
  cell.blocks.push_back(doc::share_block(std::move(t)));
}

std::optional<std::vector<std::pair<float, float>>> measure(const doc::Document& d, const doc::Table& t,
                                                             std::size_t depth = 1) {
  LayoutRun run(d);
  return layout::column_content_widths(run.ctx, t, nullptr, depth);
}

TEST(ContentWidths, WordsAndSpaces) {
  const auto d = document();
  auto t = bare(1, {100});
  set_text(t.rows[0].cells[0], text("abc defgh"));
  auto pairs = measure(d, t);
  ASSERT_TRUE(pairs.has_value());
  EXPECT_NEAR((*pairs)[0].first, width_of("defgh"), 1e-3);
  EXPECT_NEAR((*pairs)[0].second, width_of("abc defgh"), 1e-3);
  set_text(t.rows[0].cells[0], text("abc   "));
  EXPECT_NEAR((*measure(d, t))[0].second, width_of("abc"), 1e-3);  // trailing spaces do not count
}

TEST(ContentWidths, MarginsAndEmptyTables) {
  const auto d = document();
  auto t = table(1, {100, 100});
  EXPECT_FALSE(measure(d, t).has_value());  // all cells empty
  set_text(t.rows[0].cells[0], text("ab"));
  const auto pairs = measure(d, t);
  ASSERT_TRUE(pairs.has_value());
  EXPECT_NEAR((*pairs)[0].second, width_of("ab") + 10.8f, 1e-3);
  EXPECT_NEAR((*pairs)[1].second, 10.8f, 1e-3);  // an empty cell still brings its margins
}

TEST(ContentWidths, SpanningCellsShareTheirExcess) {
  const auto d = document();
  auto t = bare(2, {50, 50});
  set_table(t.rows[0].cells[0], fixed_of(30));
  set_table(t.rows[0].cells[1], fixed_of(40));
  t.rows[1].cells.pop_back();
  t.rows[1].cells[0].props.span = 2;
  set_table(t.rows[1].cells[0], fixed_of(100));
  const auto pairs = measure(d, t);
  ASSERT_TRUE(pairs.has_value());
  EXPECT_NEAR((*pairs)[0].first, 45, 1e-3);
  EXPECT_NEAR((*pairs)[1].first, 55, 1e-3);
}

TEST(ContentWidths, NestedTables) {
  const auto d = document();
  auto wide = table(1, {50});
  wide.props.width = 200;
  set_text(wide.rows[0].cells[0], text("x"));
  struct Case {
    const char* what;
    doc::Table nested;
    std::size_t depth;
    float min, max;
  };
  const Case cases[] = {
      {"fixed with a width", fixed_of(200), 1, 200, 200},
      {"not fixed: at least its width", wide, 1, 200, 200},
      {"at depth 8 nothing", fixed_of(200), 8, 0, 0},
      {"at depth 7 measured", fixed_of(200), 7, 200, 200},
  };
  for (const Case& c : cases) {
    auto t = bare(1, {100});
    set_table(t.rows[0].cells[0], c.nested);
    const auto pairs = measure(d, t, c.depth);
    if (c.max == 0) {
      EXPECT_FALSE(pairs.has_value()) << c.what;
      continue;
    }
    ASSERT_TRUE(pairs.has_value()) << c.what;
    EXPECT_NEAR((*pairs)[0].first, c.min, 1e-3) << c.what;
    EXPECT_NEAR((*pairs)[0].second, c.max, 1e-3) << c.what;
  }
}

TEST(ContentWidths, ContinueCellsAddNothing) {
  const auto d = document();
  auto t = table(2, {100});
  set_text(t.rows[0].cells[0], text("a"));
  t.rows[0].cells[0].props.vmerge = doc::VMerge::Restart;
  set_text(t.rows[1].cells[0], text("a very long text that would be wide"));
  t.rows[1].cells[0].props.vmerge = doc::VMerge::Continue;
  EXPECT_NEAR((*measure(d, t))[0].second, width_of("a") + 10.8f, 1e-3);
}

TEST(Autofit, WidthsBetweenTheBounds) {
  const std::vector<std::pair<float, float>> pairs = {{50, 100}, {50, 300}};
  struct Case {
    float available;
    std::vector<float> widths;
  };
  const Case cases[] = {
      {250, {75, 175}},
      {2000, {100, 300}},
      {80, {50, 50}},
      {std::nanf(""), {50, 50}},
  };
  for (const Case& c : cases) EXPECT_EQ(layout::autofit_column_widths(pairs, c.available), c.widths) << c.available;
  EXPECT_TRUE(layout::autofit_column_widths({}, 100).empty());
  EXPECT_EQ(layout::autofit_column_widths({{10, 5}}, 100), std::vector<float>{10});  // max raised to min
}

TEST(Autofit, Measurement) {
  const auto d = document();
  // An empty cell: 12 plus the default margins.
  const auto empty = layout::measure_table_columns(d, table(1, {100}));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_NEAR(empty[0].first, 22.8f, 1e-3);
  EXPECT_NEAR(empty[0].second, 22.8f, 1e-3);
  // At most 63 columns.
  EXPECT_EQ(layout::measure_table_columns(d, table(1, std::vector<float>(70, 10))).size(), 63u);
}

// Fitting columns to their contents measures a table as the layout run does, so the widths it
// stores are the ones the pages would fit. Each case is one cell of one column, default margins.
TEST(Autofit, MeasuresAsTheLayoutRun) {
  const auto d = document();
  const float tab_stop = 36;
  auto plain = table(1, {100});
  auto empty_nested = table(1, {100, 2000});
  const auto down = doc::TextDirection::Down;
  struct Case {
    const char* what;
    float min, max;
    std::string text;
    doc::Table nested = {};
    doc::TextDirection direction = doc::TextDirection::Horizontal;
  };
  const float margins = 10.8f;
  const Case cases[] = {
      {"words", width_of("defgh"), width_of("abc defgh"), "abc defgh"},
      // "ab" and its tab reach the stop; a line may break after the tab.
      {"a tab is as wide as the way to its stop", tab_stop, tab_stop + width_of("cd"), "ab\tcd"},
      {"a turned cell counts its text", width_of("defgh"), width_of("abc defgh"), "abc defgh", {}, down},
      {"a nested table by its content", 200, 200, "", fixed_of(200)},
      {"an empty nested table adds nothing", 12, 12, "", empty_nested},
      {"beyond the widest column", 3000, 3000, "", fixed_of(3000)},
  };
  for (const Case& c : cases) {
    auto t = plain;
    doc::Cell& cell = t.rows[0].cells[0];
    if (c.nested.rows.empty()) {
      set_text(cell, text(c.text));
    } else {
      set_table(cell, c.nested);
    }
    cell.props.textDirection = c.direction;
    const auto pairs = layout::measure_table_columns(d, t);
    ASSERT_EQ(pairs.size(), 1u) << c.what;
    EXPECT_NEAR(pairs[0].first, c.min + margins, 1e-3) << c.what;
    EXPECT_NEAR(pairs[0].second, c.max + margins, 1e-3) << c.what;
    const auto run = measure(d, t);
    if (run) {
      EXPECT_NEAR(pairs[0].first, std::max((*run)[0].first, 12 + margins), 1e-3) << c.what;
      EXPECT_NEAR(pairs[0].second, std::max((*run)[0].second, 12 + margins), 1e-3) << c.what;
    }
  }
}

// The bounds are what the content takes; only the widths given are limited to 1584. A cell
// spanning two empty columns spreads its whole width over them.
TEST(Autofit, OnlyTheWidthsAreLimited) {
  const auto d = document();
  auto t = table(2, {100, 100});
  t.rows[1].cells.pop_back();
  t.rows[1].cells[0].props.span = 2;
  set_table(t.rows[1].cells[0], fixed_of(3000));
  const auto pairs = layout::measure_table_columns(d, t);
  ASSERT_EQ(pairs.size(), 2u);
  const float each = 10.8f + (3010.8f - 2 * 10.8f) / 2;
  for (const auto& [min, max] : pairs) {
    EXPECT_NEAR(min, each, 1e-2);
    EXPECT_NEAR(max, each, 1e-2);
  }
  EXPECT_EQ(layout::autofit_column_widths(pairs, 3000), (std::vector<float>{pairs[0].first, pairs[1].first}));
  auto one = table(1, {100});
  set_table(one.rows[0].cells[0], fixed_of(3000));
  EXPECT_EQ(layout::autofit_column_widths(layout::measure_table_columns(d, one), 3000), std::vector<float>{1584});
}

}  // namespace
