// Tables in the page flow: rows split across pages with repeated header rows, rows that may
// not split, floating tables placed by their settings and kept apart, and tables in the web
// view.
#include <gtest/gtest.h>

#include <map>

#include "doc_fixture.h"

namespace {

using namespace doc_test;
using layout::PageItem;

// The cell frames of the table at body index `block` on a page, by row.
std::multimap<std::size_t, const PageItem::TableCellFrame*> frames(const layout::PageLayout& page, std::uint32_t block) {
  std::multimap<std::size_t, const PageItem::TableCellFrame*> out;
  for (const auto* f : items_of<PageItem::TableCellFrame>(page.body)) {
    if (f->path == doc::Path{block}) out.emplace(f->row, f);
  }
  return out;
}

doc::Table rows_of(std::size_t n, float height) {
  auto t = table(n, {200});
  t.props.fixed = true;
  for (auto& row : t.rows) {
    row.props.height = height;
    row.props.heightRule = doc::HeightRule::Exact;
  }
  return t;
}

TEST(TableFlow, HeaderRowsRepeatOnEveryPage) {
  auto d = document();
  auto t = rows_of(58, 30);
  t.rows[0].props.header = true;
  t.rows[1].props.header = true;
  add(d, t);
  add(d, text("after"));
  const auto l = lay_out(d);
  ASSERT_EQ(l.pages.size(), 3u);  // 21 rows on the first page, then 2 header rows and 19 more per page
  for (std::size_t p = 1; p < 3; ++p) {
    const auto f = frames(l.pages[p], 0);
    ASSERT_EQ(f.count(0), 1u) << p;
    EXPECT_FLOAT_EQ(f.find(0)->second->rect.y, 72) << p;
    EXPECT_FLOAT_EQ(f.find(1)->second->rect.y, 102) << p;
  }
  const auto first = frames(l.pages[0], 0);
  EXPECT_EQ(first.count(20), 1u);
  EXPECT_EQ(first.count(21), 0u);
  EXPECT_FLOAT_EQ(frames(l.pages[1], 0).find(21)->second->rect.y, 132);
}

TEST(TableFlow, TallRowsSplitBetweenLinesAndCantSplitRowsMoveOnce) {
  auto d = document();
  add(d, text("before"));
  auto tall = table(1, {200});
  tall.props.fixed = true;
  set_text(tall.rows[0].cells[0], lines(70));
  add(d, tall);
  auto stiff = rows_of(1, 700);
  stiff.rows[0].props.cantSplit = true;
  add(d, stiff);
  const auto l = lay_out(d);
  // The split row: its lines continue on the next page right below the page top.
  std::size_t shown = 0;
  for (const auto& page : l.pages) {
    for (const auto* f : items_of<PageItem::LineFragment>(page.body)) {
      if (f->path.size() == 4 && f->path[0] == 1) {
        shown += f->end_line - f->first_line;
        EXPECT_LE(fragment_bottom(*f), 720.01f);
      }
    }
  }
  EXPECT_EQ(shown, 70u);
  const auto second = frames(l.pages[1], 1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FLOAT_EQ(second.begin()->second->rect.y, 72);
  // The stiff row moved to a fresh page and was placed whole though it overflows.
  const auto last = frames(l.pages.back(), 2);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_FLOAT_EQ(last.begin()->second->rect.y, 72);
  EXPECT_FLOAT_EQ(last.begin()->second->rect.h, 700);
}

TEST(TableFlow, FloatingTableOutdentDependsOnTheCompatibilityMode) {
  for (const auto& [compat, x] : {std::pair{14u, 72 - 5.4f}, std::pair{15u, 72.0f}}) {
    auto d = document();
    d.settings.compatMode = compat;
    auto t = rows_of(1, 20);
    t.props.float_ = doc::TableFloat{};
    add(d, t);
    add(d, text("x"));
    const auto l = lay_out(d);
    const auto f = frames(l.pages[0], 0);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NEAR(f.begin()->second->rect.x, x, 1e-3) << compat;
  }
}

TEST(TableFlow, FloatingTablesKeepApartAndTextWrapsAroundThem) {
  auto d = document();
  for (int k = 0; k < 2; ++k) {
    auto t = rows_of(1, 40);
    doc::TableFloat f;
    f.dist = {0, 5, 8, 7};
    t.props.float_ = f;
    add(d, t);
  }
  std::string words;
  for (int i = 0; i < 80; ++i) words += "word ";
  add(d, text(words));
  const auto l = lay_out(d);
  const auto a = frames(l.pages[0], 0).begin()->second;
  const auto b = frames(l.pages[0], 1).begin()->second;
  EXPECT_FLOAT_EQ(a->rect.y, 72);
  EXPECT_FLOAT_EQ(b->rect.y, 72 + 40 + 7 + 5);  // below the first one's grown box, plus its top distance
  const auto para = fragments(l, 2)[0].second;
  EXPECT_FLOAT_EQ(para->y, 72);  // floating tables leave y alone
  EXPECT_GE(para->paragraph->lines[0].left, 200 + 8 - 0.01f);

  layout::LayoutOptions web;
  web.mode = 1;
  web.width = 612;
  const auto w = lay_out(d, web);
  const auto first = frames(w.pages[0], 0).begin()->second;
  const auto next = frames(w.pages[0], 1).begin()->second;
  EXPECT_FLOAT_EQ(next->rect.y, first->rect.y + 40);  // inline in the web view
}

TEST(TableFlow, InlineTableStartsBelowAFloatBesideIt) {
  auto d = document();
  auto p = text("anchor");
  doc::obj::Image img;
  img.w = 100;
  img.h = 80;
  img.float_.wrap = doc::Wrap::Square;
  ASSERT_TRUE(p.insert_object(0, doc::InlineObject(img), layout_test::font()).has_value());
  add(d, p);
  add(d, rows_of(1, 20));
  const auto l = lay_out(d);
  const auto f = frames(l.pages[0], 1);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_FLOAT_EQ(f.begin()->second->rect.y, 72 + 80);
}

}  // namespace
