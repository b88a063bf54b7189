// Pagination of the body: section starts and page numbers, spacing and keep rules, widows
// and orphans, breaks in the text, line numbers, columns and the web view. Positions are
// points on US Letter pages with one-inch margins (text area 72..540 by 72..720).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "doc_fixture.h"
#include "layout/flow/split.h"

namespace {

using namespace doc_test;
using layout::PageItem;

constexpr float kTop = 72;
constexpr float kBottom = 720;

doc::Paragraph ending_section(doc::Paragraph p, doc::SectionProps s) {
  p.section = std::move(s);
  return p;
}

// Pages on which the paragraph has fragments, with the lines of each.
std::vector<std::pair<std::size_t, std::size_t>> spread(const layout::DocumentLayout& l, std::uint32_t block) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (const auto& [page, f] : fragments(l, block)) out.emplace_back(page, f->end_line - f->first_line);
  return out;
}

TEST(Pagination, EmptyBodyGivesOnePageWithTheSectionGeometry) {
  auto d = document();
  d.lastSection.pageW = 500;
  d.lastSection.pageH = 700;
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 1u);
  const auto& page = l.pages[0];
  EXPECT_FLOAT_EQ(page.width, 500);
  EXPECT_FLOAT_EQ(page.height, 700);
  EXPECT_EQ(page.text_area, (layout::ItemRect{72, 72, 356, 556}));
  EXPECT_TRUE(page.body.empty());
  EXPECT_TRUE(l.fragments.empty());
  EXPECT_EQ(page.number, 1u);
}

TEST(Pagination, OddPageSectionLeavesABlankPage) {
  auto d = document();
  add(d, ending_section(text("first"), doc::SectionProps{}));
  d.lastSection.start = doc::SectionStart::OddPage;
  add(d, text("second"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 3u);
  EXPECT_TRUE(l.pages[1].body.empty());
  EXPECT_EQ(l.pages[1].section, 1u);
  ASSERT_EQ(spread(l, 1).size(), 1u);
  EXPECT_EQ(spread(l, 1)[0].first, 2u);
  EXPECT_EQ(l.pages[2].number, 3u);
  EXPECT_EQ(l.pages[2].first_block, 1u);
}

TEST(Pagination, PageNumberRestarts) {
  struct Case {
    std::uint32_t start;
    std::uint32_t first_number;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{5, 5}}) {
    auto d = document();
    add(d, ending_section(text("first"), doc::SectionProps{}));
    d.lastSection.pageNumStart = c.start;
    add(d, text("second"));
    const auto l = lay_out(d);
    ASSERT_EQ(l.pages.size(), 2u);
    EXPECT_EQ(l.pages[1].number, c.first_number) << c.start;
  }
}

TEST(Pagination, PageNumberSaturates) {
  auto d = document();
  d.lastSection.pageNumStart = 4294967295u;
  add(d, text("a\fb"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 2u);
  EXPECT_EQ(l.pages[0].number, 4294967295u);
  EXPECT_EQ(l.pages[1].number, 4294967295u);
}

TEST(Pagination, ContinuousSectionChangesColumnsMidPage) {
  auto d = document();
  doc::SectionProps two;
  two.columns.count = 2;
  two.columns.space = 36;
  add(d, ending_section(lines(4), two));
  d.lastSection.start = doc::SectionStart::Continuous;
  add(d, text("after"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 1u);
  EXPECT_EQ(l.pages[0].section, 0u);
  const auto first = fragments(l, 0);
  const auto second = fragments(l, 1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FLOAT_EQ(first[0].second->x, 72);
  EXPECT_FLOAT_EQ(second[0].second->x, 72);
  EXPECT_NEAR(second[0].second->y, fragment_bottom(*first[0].second), 1e-3);
}

// A section of columns that a continuous section follows shares its lines out over its columns
// on the page where it ends, the first ones the longer; the next section starts below them. The
// document's last section is not balanced.
TEST(Pagination, ColumnsAreBalancedWhereAContinuousSectionFollows) {
  const float lh = line_height();
  const int per_column = lines_in(kBottom - kTop, lh);
  const float right = 72 + 216 + 36;
  struct Case {
    int lines;
    bool continuous_after;
    // (page, x, lines) of each fragment of the section
    std::vector<std::tuple<std::size_t, float, std::size_t>> pieces;
  };
  const Case cases[] = {
      {5, true, {{0, 72, 3}, {0, right, 2}}},
      {1, true, {{0, 72, 1}}},
      {2 * per_column + 3,
       true,
       {{0, 72, std::size_t(per_column)}, {0, right, std::size_t(per_column)}, {1, 72, 2}, {1, right, 1}}},
      {5, false, {{0, 72, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    auto d = document();
    doc::SectionProps two;
    two.columns.count = 2;
    two.columns.space = 36;
    if (c.continuous_after) {
      add(d, ending_section(lines(c.lines), two));
      d.lastSection.start = doc::SectionStart::Continuous;
      add(d, text("after"));
    } else {
      d.lastSection = two;
      add(d, lines(c.lines));
    }
    const auto l = lay_out(d);
    const auto pieces = fragments(l, 0);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    float bottom = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const auto& [page, x, count] = c.pieces[i];
      EXPECT_EQ(pieces[i].first, page) << i;
      EXPECT_FLOAT_EQ(pieces[i].second->x, x) << i;
      EXPECT_EQ(pieces[i].second->end_line - pieces[i].second->first_line, count) << i;
      EXPECT_NEAR(pieces[i].second->y, kTop, 1e-3) << i;  // every column from its top
      if (pieces[i].first == pieces.back().first) bottom = std::max(bottom, fragment_bottom(*pieces[i].second));
    }
    if (c.continuous_after) {
      const auto after = fragments(l, 1);
      ASSERT_EQ(after.size(), 1u);
      EXPECT_EQ(after[0].first, pieces.back().first);
      EXPECT_NEAR(after[0].second->y, bottom, 1e-3);
    }
  }
}

// A column break starts the next column also where the columns would be balanced: the lines
// before it stay in the first column, those after it start the second, and the next section
// starts below the longer column.
TEST(Pagination, AColumnBreakHoldsInABalancedSection) {
  const float right = 72 + 216 + 36;
  auto d = document();
  doc::SectionProps two;
  two.columns.count = 2;
  two.columns.space = 36;
  add(d, lines(5));
  add(d, ending_section(text("end of one\x0E" "Column two starts here"), two));
  d.lastSection.start = doc::SectionStart::Continuous;
  add(d, text("after"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 1u);
  const auto before = fragments(l, 0);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_FLOAT_EQ(before[0].second->x, 72);
  const auto broken = fragments(l, 1);
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_FLOAT_EQ(broken[0].second->x, 72);
  EXPECT_FLOAT_EQ(broken[1].second->x, right);
  EXPECT_NEAR(broken[1].second->y, kTop, 1e-3) << "column two starts at its top";
  const auto after = fragments(l, 2);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NEAR(after[0].second->y, fragment_bottom(*broken[0].second), 1e-3);
}

// A continuous section starts where the one before ends; what does not fit below that goes on
// to the next page rather than past the bottom margin: the top of a column that starts low on
// the page is no page top.
TEST(Pagination, ASectionStartingLowOnThePageMovesOnWhatDoesNotFitThere) {
  const float lh = line_height();
  const int per_page = lines_in(kBottom - kTop, lh);
  for (const bool table_after : {false, true}) {
    SCOPED_TRACE(table_after);
    auto d = document();
    add(d, ending_section(lines(per_page), doc::SectionProps{}));
    d.lastSection.start = doc::SectionStart::Continuous;
    if (table_after) {
      auto t = table(1, {100});
      set_text(t.rows[0].cells[0], text("low"));
      t.rows[0].props.cantSplit = true;
      add(d, t);
    } else {
      add(d, text("low"));
    }
    const auto l = lay_out(d);
    ASSERT_EQ(l.pages.size(), 2u);
    EXPECT_EQ(l.pages[0].section, 0u);
    EXPECT_EQ(l.pages[1].section, 1u);
    for (const auto& item : l.pages[0].body) EXPECT_LE(layout::item_extent(item).second, kBottom + 0.01f);
  }
}

TEST(Pagination, ColumnBreakMovesToTheNextColumnThenThePage) {
  auto d = document();
  d.lastSection.columns.count = 2;
  d.lastSection.columns.space = 36;
  add(d, text("a\x0E" "b\x0E" "c"));
  const auto l = lay_out(d);
  const auto f = fragments(l, 0);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].first, 0u);
  EXPECT_FLOAT_EQ(f[0].second->x, 72);
  EXPECT_EQ(f[1].first, 0u);
  EXPECT_FLOAT_EQ(f[1].second->x, 72 + 216 + 36);
  EXPECT_FLOAT_EQ(f[1].second->y, kTop);
  EXPECT_EQ(f[2].first, 1u);
  EXPECT_FLOAT_EQ(f[2].second->x, 72);
}

TEST(Pagination, ColumnSeparatorsRunFromTheBodyTopToTheBottomMargin) {
  auto d = document();
  d.lastSection.columns.count = 3;
  d.lastSection.columns.space = 18;
  d.lastSection.columns.separator = true;
  add(d, text("x"));
  const auto l = lay_out(d);
  const auto rules = items_of<PageItem::Rule>(l.pages[0].body);
  ASSERT_EQ(rules.size(), 2u);
  const float w = (468 - 2 * 18) / 3.0f;
  EXPECT_NEAR(rules[0]->x0, 72 + w + 9, 1e-3);
  EXPECT_NEAR(rules[1]->x0, 72 + 2 * w + 18 + 9, 1e-3);
  EXPECT_FLOAT_EQ(rules[0]->y0, kTop);
  EXPECT_FLOAT_EQ(rules[0]->y1, kBottom);
  EXPECT_FLOAT_EQ(rules[0]->border.width, 0.5f);
}

TEST(Pagination, PageBordersDefaultTo24PointsFromTheEdge) {
  auto d = document();
  doc::Border b;
  b.style = doc::BorderStyle::Single;
  b.width = 1;
  b.space = 10;
  doc::Borders borders;
  borders.top = b;
  borders.left = b;
  borders.right = b;
  d.lastSection.pageBorders = borders;
  add(d, text("x"));
  const auto l = lay_out(d);
  const auto rules = items_of<PageItem::Rule>(l.pages[0].body);
  ASSERT_EQ(rules.size(), 3u);  // top, left, right; no bottom
  EXPECT_EQ(rules[1]->y1, 792 - 24);  // the left side stops 24 pt above the page edge
  EXPECT_EQ(rules[2]->x0, 612 - 10);
}

TEST(Pagination, ContextualSpacingBetweenParagraphsOfOneStyle) {
  auto d = document();
  for (int i = 0; i < 2; ++i) {
    auto p = text("p");
    p.props.contextualSpacing = true;
    p.props.spaceBefore = 12;
    p.props.spaceAfter = 12;
    add(d, p);
  }
  auto plain = text("q");
  plain.props.spaceBefore = 12;
  add(d, plain);
  const auto l = lay_out(d);
  const auto a = fragments(l, 0)[0].second;
  const auto b = fragments(l, 1)[0].second;
  const auto c = fragments(l, 2)[0].second;
  EXPECT_FLOAT_EQ(a->y, kTop + 12);  // at the top the space before stays
  EXPECT_NEAR(b->y, fragment_bottom(*a), 1e-3);
  // A paragraph without contextual spacing after one with it: the previous one's space after
  // is taken back (it had contextual spacing), its own space before applies.
  EXPECT_NEAR(c->y, fragment_bottom(*b) + 12, 1e-3);
}

TEST(Pagination, ParagraphBordersTakeRoomAndNeighboursShareOneBox) {
  const float lh = line_height();
  doc::Border line;
  line.style = doc::BorderStyle::Single;
  line.width = 2;
  line.space = 4;
  doc::Borders box;
  box.top = box.bottom = line;
  const auto bordered = [&](doc::Paragraph p) {
    p.props.borders = box;
    return p;
  };
  auto d = document();
  add(d, bordered(text("a")));
  add(d, bordered(text("b")));
  add(d, text("c"));
  const auto l = lay_out(d);
  const auto a = fragments(l, 0)[0].second;
  const auto b = fragments(l, 1)[0].second;
  const auto c = fragments(l, 2)[0].second;
  EXPECT_NEAR(a->y, kTop + 6, 1e-3);  // the top border's space and width, also at the page top
  EXPECT_NEAR(b->y, fragment_bottom(*a), 1e-3);
  EXPECT_NEAR(c->y, fragment_bottom(*b) + 6, 1e-3);

  // A last line whose bottom border does not fit below it goes to the next page with it:
  // here 3 points are left under the line, the border needs 6.
  const int per_page = lines_in(648, lh);
  const float left = 648 - (per_page - 1) * lh;
  doc::Borders under;
  under.bottom = line;
  for (const bool with_border : {false, true}) {
    auto e = document();
    add(e, lines(per_page - 1));
    auto last = text("last");
    last.props.spaceBefore = left - lh - 3;
    if (with_border) last.props.borders = under;
    add(e, last);
    EXPECT_EQ(fragments(lay_out(e), 1)[0].first, with_border ? 1u : 0u) << with_border;
  }
}

TEST(Pagination, ShortDropCapParagraphHoldsTheNextBelowItsCapital) {
  const float lh = line_height();
  for (const std::uint8_t lines : {0, 3}) {
    auto d = document();
    auto cap = text("Drop cap.");
    cap.props.dropCap = lines;
    add(d, cap);
    add(d, text("Next paragraph."));
    const auto l = lay_out(d);
    const auto a = fragments(l, 0)[0].second;
    const auto b = fragments(l, 1)[0].second;
    ASSERT_EQ(a->end_line - a->first_line, 1u);
    // Without a capital the next paragraph follows the one line; with a three-line capital
    // it starts below the capital's third line.
    EXPECT_NEAR(b->y, kTop + (lines == 0 ? 1 : 3) * lh, 1e-3) << int(lines);
  }
}

TEST(Pagination, KeepWithNextReservesRoomForTheNextBlock) {
  const float lh = line_height();
  const int per_page = lines_in(648, lh);
  for (const bool keep : {false, true}) {
    auto d = document();
    add(d, lines(per_page - 1));  // leaves room for one line, less than one line plus 24
    auto p = text("heading");
    p.props.keepNext = keep;
    add(d, p);
    add(d, doc::Table::create(1, 1, 100));
    const auto l = lay_out(d);
    EXPECT_EQ(fragments(l, 1)[0].first, keep ? 1u : 0u) << keep;
  }
}

TEST(Pagination, KeepTogetherTallerThanTheColumnIsSplitInPlace) {
  const float lh = line_height();
  auto d = document();
  add(d, text("before"));
  auto p = lines(lines_in(648, lh) + 5);
  p.props.keepLines = true;
  add(d, p);
  const auto l = lay_out(d);
  const auto f = fragments(l, 1);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].first, 0u);
  EXPECT_NEAR(f[0].second->y, kTop + lh, 1e-3);
}

TEST(Pagination, WidowAndOrphanControl) {
  struct Case {
    int lines;
    int fit;  // lines that would fit at the end of page 1
    bool widow_control;
    std::size_t on_first_page;
  };
  const Case cases[] = {
      {4, 3, true, 2},   // one line would be left alone: two move
      {3, 2, true, 2},   // needs three lines on the page to give one up
      {4, 1, true, 0},   // the first line alone moves with the rest
      {4, 3, false, 3},  // without widow control the page is filled
      {5, 3, true, 3},   // two lines go on: nothing to do
  };
  const float lh = line_height();
  const int per_page = lines_in(648, lh);
  for (const Case& c : cases) {
    auto d = document();
    add(d, lines(per_page - c.fit));
    auto p = lines(c.lines);
    p.props.widowControl = c.widow_control;
    add(d, p);
    const auto l = lay_out(d);
    const auto s = spread(l, 1);
    std::size_t first = 0;
    std::size_t total = 0;
    for (const auto& [page, n] : s) {
      if (page == 0) first += n;
      total += n;
    }
    EXPECT_EQ(first, c.on_first_page) << c.lines << "/" << c.fit;
    EXPECT_EQ(total, static_cast<std::size_t>(c.lines));
  }
}

TEST(Pagination, PageBreaksInTheTextAndBeforeAParagraph) {
  auto d = document();
  add(d, text("one\ftwo"));
  auto p = text("three");
  p.props.pageBreakBefore = true;
  add(d, p);
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 3u);
  const auto f = fragments(l, 0);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[1].first, 1u);
  EXPECT_FLOAT_EQ(f[1].second->y, kTop);
  EXPECT_EQ(fragments(l, 1)[0].first, 2u);

  layout::LayoutOptions web;
  web.mode = 1;
  web.width = 400;
  const auto w = lay_out(d, web);
  ASSERT_EQ(w.pages.size(), 1u);
  EXPECT_EQ(fragments(w, 0).size(), 1u);  // breaks end no fragment in the web view
}

// A page break that ends its paragraph keeps the paragraph's mark on the line of the break: the
// next page starts with the next paragraph, and the space after stays behind. A file that splits
// the two puts the mark on the next page as a line of its own.
TEST(Pagination, ParagraphMarkStaysWithAPageBreakThatEndsItsParagraph) {
  const float lh = line_height();
  struct Case {
    const char* text;
    std::optional<std::optional<std::string>> split;  // the option and its value, when set
    bool mark_on_next_page;
  };
  const Case cases[] = {
      {"\f", std::nullopt, false},
      {"words\f", std::nullopt, false},
      {"\f", std::optional<std::string>("0"), false},
      {"\f", std::optional<std::string>(), true},
      {"words\f", std::optional<std::string>("true"), true},
  };
  for (const Case& c : cases) {
    auto d = document();
    if (c.split) d.settings.compatOptions.push_back({"splitPgBreakAndParaMark", *c.split});
    add(d, text("before"));
    auto broken = text(c.text);
    broken.props.spaceAfter = 20;
    add(d, broken);
    add(d, text("after"));
    const auto l = lay_out(d);
    ASSERT_EQ(l.pages.size(), 2u) << c.text;
    const auto mark = fragments(l, 1);
    const auto next = fragments(l, 2);
    ASSERT_EQ(mark.size(), 2u);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].first, 1u);
    if (c.mark_on_next_page) {
      EXPECT_EQ(mark[1].first, 1u);
      EXPECT_FLOAT_EQ(mark[1].second->y, kTop);
      EXPECT_NEAR(next[0].second->y, kTop + lh + 20, 1e-3) << c.text;
    } else {
      EXPECT_EQ(mark[1].first, 0u);
      EXPECT_FLOAT_EQ(mark[1].second->y, line_top(*mark[0].second, mark[0].second->end_line - 1));
      EXPECT_FLOAT_EQ(next[0].second->y, kTop) << c.text;
    }
  }
}

// A numbered paragraph that opens with a page break shows its label with its text on the next
// page, below its space before as at the top of any page.
TEST(Pagination, NumberedParagraphOpenedByAPageBreakStartsTheNextPageWithItsLabel) {
  auto d = document();
  add(d, text("before"));
  auto item = text("\fItem");
  item.props.numbering = doc::NumRef{d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number)), 0};
  item.props.spaceBefore = 12;
  add(d, item);
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 2u);
  const auto f = fragments(l, 1);
  ASSERT_EQ(f.size(), 2u);
  const auto& layout = *f[1].second->paragraph;
  ASSERT_TRUE(layout.label.has_value());
  EXPECT_EQ(layout.label->line, 1u);
  EXPECT_EQ(f[1].first, 1u);
  EXPECT_EQ(f[1].second->first_line, 1u);
  EXPECT_NEAR(f[1].second->y, kTop + 12, 1e-3);
}

TEST(Pagination, LineNumbers) {
  struct Case {
    std::uint32_t start;
    std::uint32_t count_by;
    std::vector<std::size_t> numbered;  // lines of the 12-line paragraph that get a number
    std::vector<std::uint64_t> digits;  // of each shown number
  };
  const Case cases[] = {
      {1, 5, {4, 9}, {1, 2}},
      {0, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2}},
      {3, 4, {1, 5, 9}, {1, 1, 2}},
  };
  for (const Case& c : cases) {
    auto d = document();
    doc::LineNumbering ln;
    ln.start = c.start;
    ln.countBy = c.count_by;
    d.lastSection.lineNumbers = ln;
    add(d, lines(12));
    auto suppressed = lines(3);
    suppressed.props.suppressLineNumbers = true;
    add(d, suppressed);
    const auto l = lay_out(d);
    const auto& body = *fragments(l, 0)[0].second;
    const auto& tl = body.paragraph->lines;
    std::vector<const PageItem::LineFragment*> labels;
    for (const auto* f : items_of<PageItem::LineFragment>(l.pages[0].body)) {
      if (f->story == doc::StoryRef::of_part(4294967295u)) labels.push_back(f);
    }
    ASSERT_EQ(labels.size(), c.numbered.size()) << c.start << "/" << c.count_by;
    for (std::size_t k = 0; k < labels.size(); ++k) {
      const auto& label = *labels[k]->paragraph;
      EXPECT_TRUE(labels[k]->path.empty());
      EXPECT_EQ(label.text_length, c.digits[k]);
      const float w = label.line_positions(0).back() - label.line_positions(0).front();
      EXPECT_NEAR(labels[k]->x, 72 - 18 - w, 1e-3);
      const std::size_t line = c.numbered[k];
      EXPECT_NEAR(labels[k]->y + label.lines[0].baseline, body.y + tl[line].baseline - tl[0].top, 1e-3);
    }
  }
}

TEST(Pagination, LineNumberDistance) {
  auto d = document();
  d.lastSection.lineNumbers = doc::LineNumbering{};
  d.lastSection.lineNumbers->distance = 30;
  add(d, text("one"));
  const auto l = lay_out(d);
  for (const auto* f : items_of<PageItem::LineFragment>(l.pages[0].body)) {
    if (f->story != doc::StoryRef::of_part(4294967295u)) continue;
    const auto& line = f->paragraph->lines[0];
    const layout::LinePositions positions(f->paragraph->clusters, line);
    EXPECT_NEAR(f->x, 72 - 30 - (positions.back() - positions.front()), 1e-3);
  }
}

TEST(Pagination, WebViewIsOnePageAsWideAsTheView) {
  auto d = document();
  d.lastSection.lineNumbers = doc::LineNumbering{};
  add(d, ending_section(text("one"), doc::SectionProps{}));
  add(d, ending_section(text("two"), doc::SectionProps{}));
  d.lastSection.start = doc::SectionStart::OddPage;
  add(d, text("three"));
  for (const float width : {100.0f, 500.0f}) {
    layout::LayoutOptions web;
    web.mode = 2;
    web.width = width;
    const auto l = lay_out(d, web);
    ASSERT_EQ(l.pages.size(), 1u);
    const auto& page = l.pages[0];
    EXPECT_FLOAT_EQ(page.width, std::max(width, 144.0f));
    EXPECT_FLOAT_EQ(page.text_area.x, 18);
    EXPECT_FLOAT_EQ(page.text_area.y, 18);
    const auto last = fragments(l, 2)[0].second;
    EXPECT_NEAR(page.height, fragment_bottom(*last) + 36, 1e-3);
    EXPECT_TRUE(page.header.empty());
    for (const auto* f : items_of<PageItem::LineFragment>(page.body)) EXPECT_TRUE(f->story.is_body());
  }
}

TEST(Pagination, ManyPagesAreInOrderAndIndexed) {
  auto d = document();
  for (int i = 0; i < 300; ++i) add(d, lines(3));
  const auto l = lay_out(d);
  EXPECT_GT(l.pages.size(), 10u);
  std::size_t fragments_seen = 0;
  for (std::size_t i = 0; i < l.pages.size(); ++i) {
    EXPECT_EQ(l.pages[i].number, i + 1);
    for (const auto* f : items_of<PageItem::LineFragment>(l.pages[i].body)) {
      EXPECT_LE(fragment_bottom(*f), kBottom + 0.01f);
      ++fragments_seen;
    }
  }
  std::size_t indexed = 0;
  for (const auto& [key, list] : l.fragments) indexed += list.size();
  EXPECT_EQ(indexed, fragments_seen);
}

TEST(Pagination, DegenerateGeometryAndDeepNestingStillFinish) {
  auto d = document();
  d.lastSection.pageH = 0;
  d.lastSection.pageW = 0;
  d.lastSection.marginTop = std::nanf("");
  add(d, lines(5));
  doc::Table inner = table(1, {50});
  for (int level = 0; level < 20; ++level) {
    doc::Table outer = table(1, {60});
    outer.rows[0].cells[0].blocks.push_back(doc::share_block(std::move(inner)));
    inner = std::move(outer);
  }
  add(d, inner);
  add(d, text("end"));
  const auto l = lay_out(d);
  ASSERT_FALSE(l.pages.empty());
  // Nothing fits on a page of no height: each page still takes one line.
  const auto f = fragments(l, 0);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.size(), f[0].second->paragraph->lines.size());
  for (const auto& [page, fragment] : f) EXPECT_EQ(fragment->end_line - fragment->first_line, 1u);
  std::size_t deepest = 0;
  for (const auto& page : l.pages) {
    for (const auto* f : items_of<PageItem::TableCellFrame>(page.body)) deepest = std::max(deepest, f->path.size());
  }
  EXPECT_EQ(deepest, 1u + 3 * 8);  // nine levels of tables, the tenth left out
}

}  // namespace
