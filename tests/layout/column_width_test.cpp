// A paragraph that runs on into a column or onto a page of another width is broken again at
// that width from its first line not yet placed, while the lines already placed stay.
// US Letter pages with one-inch margins: the text area is 468 wide, from x = 72.
#include <gtest/gtest.h>

#include <string>

#include "doc_fixture.h"
#include "engine/io_codecs.h"
#include "layout/query/caret.h"

namespace {

using namespace doc_test;
using Fragment = std::pair<std::size_t, const layout::PageItem::LineFragment*>;

constexpr float kLeft = 72;

doc::Paragraph long_paragraph(int phrases) {
  std::string s;
  for (int i = 0; i < phrases; ++i) s += "word" + std::to_string(i) + " lorem ipsum dolor ";
  doc::Paragraph p = text(s);
  p.props.indentFirst = 20;
  return p;
}

// The document with two unequal columns of the given widths, 36 apart.
doc::Document two_columns(float first, float second, int phrases) {
  auto d = document();
  d.lastSection.columns.count = 2;
  d.lastSection.columns.widths = {{first, 36}, {second, 0}};
  add(d, long_paragraph(phrases));
  return d;
}

// Where the line's text ends, trailing spaces left out.
float text_end(const layout::ParagraphLayout& p, const layout::LineLayout& line) {
  std::uint64_t end = line.cluster_end;
  while (end > line.cluster_start && p.clusters[end - 1].kind == layout::ClusterKind::Space) --end;
  return layout::LinePositions(p.clusters, line)[end - line.cluster_start];
}

// Every fragment's lines are filled for the width of the column it stands in; the paragraph's
// lines follow on from fragment to fragment, and a later layout keeps the lines placed before.
void expect_filled_per_column(const std::vector<Fragment>& f, float first, float second) {
  ASSERT_GE(f.size(), 3u);
  for (std::size_t k = 0; k < f.size(); ++k) {
    const auto& frag = *f[k].second;
    const auto& lines = frag.paragraph->lines;
    const float width = frag.x == kLeft ? first : second;
    const float other = frag.x == kLeft ? second : first;
    bool beyond_other = false;
    for (std::size_t i = frag.first_line; i < frag.end_line; ++i) {
      EXPECT_NEAR(lines[i].right, width, 0.01f) << "fragment " << k << " line " << i;
      EXPECT_LE(text_end(*frag.paragraph, lines[i]), width + 0.5f) << "fragment " << k << " line " << i;
      // Continued lines start at the left indent; only the paragraph's first line is indented.
      EXPECT_NEAR(lines[i].positions.front(), i == 0 ? 20.0f : 0.0f, 0.01f) << "fragment " << k << " line " << i;
      beyond_other = beyond_other || text_end(*frag.paragraph, lines[i]) > other + 0.5f;
    }
    if (width > other) {
      EXPECT_TRUE(beyond_other) << "fragment " << k << " is not filled for its wider column";
    }
    if (k == 0) {
      EXPECT_EQ(frag.first_line, 0u);
      continue;
    }
    const auto& prev = *f[k - 1].second;
    EXPECT_EQ(frag.first_line, prev.end_line);
    EXPECT_EQ(lines[frag.first_line].cluster_start, prev.paragraph->lines[prev.end_line - 1].cluster_end);
    for (std::size_t i = 0; i < frag.first_line; ++i) {
      EXPECT_EQ(lines[i].cluster_start, prev.paragraph->lines[i].cluster_start);
      EXPECT_EQ(lines[i].cluster_end, prev.paragraph->lines[i].cluster_end);
      EXPECT_FLOAT_EQ(lines[i].top, prev.paragraph->lines[i].top);
    }
  }
  const auto& last = *f.back().second;
  EXPECT_EQ(last.end_line, last.paragraph->lines.size());
  EXPECT_EQ(last.paragraph->lines.back().cluster_end, last.paragraph->clusters.size());
}

TEST(ColumnWidth, ContinuedLinesAreBrokenAtTheWidthOfTheirColumn) {
  struct Case {
    float first;
    float second;
  };
  // Narrow then wide (into the wide column), wide then narrow (then onto the next page's
  // wide first column).
  for (const Case c : {Case{144, 288}, Case{288, 144}}) {
    const auto l = lay_out(two_columns(c.first, c.second, 260));
    const auto f = fragments(l, 0);
    SCOPED_TRACE(std::to_string(c.first) + " | " + std::to_string(c.second));
    ASSERT_GE(f.size(), 3u);
    EXPECT_FLOAT_EQ(f[1].second->x, kLeft + c.first + 36);
    EXPECT_EQ(f[2].first, 1u);  // the third fragment is on the next page
    expect_filled_per_column(f, c.first, c.second);
  }
}

TEST(ColumnWidth, NarrowerSectionOnTheNextPage) {
  // A continuous section of two unequal columns after a one-column one: its paragraph starts
  // mid-page in the wide column and goes on through the narrow one onto the next page.
  auto d = document();
  doc::Paragraph opening = text("opening");
  opening.section = doc::SectionProps{};
  add(d, std::move(opening));
  d.lastSection.start = doc::SectionStart::Continuous;
  d.lastSection.columns.count = 2;
  d.lastSection.columns.widths = {{300, 36}, {132, 0}};
  add(d, long_paragraph(200));
  const auto l = lay_out(d);
  const auto f = fragments(l, 1);
  ASSERT_GE(f.size(), 3u);
  EXPECT_EQ(f[2].first, 1u);
  expect_filled_per_column(f, 300, 132);
}

TEST(ColumnWidth, EqualColumnsKeepOneLayout) {
  auto d = document();
  d.lastSection.columns.count = 2;
  d.lastSection.columns.space = 36;
  add(d, long_paragraph(200));
  const auto l = lay_out(d);
  const auto f = fragments(l, 0);
  ASSERT_GE(f.size(), 2u);
  for (const auto& [page, frag] : f) EXPECT_EQ(frag->paragraph, f[0].second->paragraph);
}

TEST(ColumnWidth, CaretAndHitTestingOverTheContinuedLines) {
  const auto l = lay_out(two_columns(144, 288, 260));
  const auto f = fragments(l, 0);
  ASSERT_GE(f.size(), 2u);
  const auto& wide = *f[1].second;
  // The start of the wide column's last line but one, and a point inside its text.
  const auto& line = wide.paragraph->lines[wide.end_line - 2];
  const doc::Pos pos{doc::StoryRef::body(), doc::Path{0}, line.text_start};
  const auto caret = l.caret_at(pos, 0);
  ASSERT_TRUE(caret.has_value());
  EXPECT_EQ(caret->page, 0u);
  EXPECT_NEAR(caret->x, wide.x, 0.01f);
  EXPECT_NEAR(caret->y, wide.y + line.top - wide.paragraph->lines[wide.first_line].top, 0.01f);
  const auto hit = l.position_at(0, caret->x + 0.2f, caret->y + caret->height / 2, doc::StoryRef::body());
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(*hit, pos);
  // Beyond the narrow column's width, still on that line.
  const auto far = l.position_at(0, wide.x + 250, caret->y + caret->height / 2, doc::StoryRef::body());
  ASSERT_TRUE(far.has_value());
  EXPECT_GT(far->off, line.text_start);
  EXPECT_LE(far->off, line.text_end);
}

}  // namespace
