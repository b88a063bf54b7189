// Tables in the page flow: rows split across pages with repeated header rows, rows that may
// not split, floating tables placed by their settings and kept apart, and tables in the web
// view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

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

// A row many pages tall, of two cells of many paragraphs (some of several lines): every line
// of each cell is shown once, in order, below the page top and above the bottom margin, and
// each page keeps the row's order (a cell's text, then its frame, then the next cell's).
TEST(TableFlow, RowManyPagesTallShowsEveryLineOnceInRowOrder) {
  auto d = document();
  auto t = table(1, {200, 200});
  t.props.fixed = true;
  const std::array<std::uint32_t, 2> paragraphs{900, 300};
  for (std::size_t c = 0; c < 2; ++c) {
    auto& cell = t.rows[0].cells[c];
    cell.blocks.clear();
    for (std::uint32_t i = 0; i < paragraphs[c]; ++i)
      cell.blocks.push_back(doc::share_block(lines(c == 0 ? 1 : 1 + static_cast<int>(i % 4))));
  }
  add(d, text("before"));
  add(d, t);
  add(d, text("after"));
  const auto l = lay_out(d);
  ASSERT_GT(l.pages.size(), 15u);

  std::array<std::pair<std::uint32_t, std::size_t>, 2> next{};  // (paragraph, line) each cell shows next
  for (std::size_t p = 0; p < l.pages.size(); ++p) {
    std::size_t rank = 0;  // 2 x cell, + 1 for its frame
    for (const PageItem& item : l.pages[p].body) {
      if (const auto* frame = std::get_if<PageItem::TableCellFrame>(&item.value); frame && frame->path == doc::Path{1}) {
        EXPECT_GE(2 * frame->cell + 1, rank) << "page " << p;
        rank = 2 * frame->cell + 1;
        continue;
      }
      const auto* f = std::get_if<PageItem::LineFragment>(&item.value);
      if (f == nullptr || f->path.size() != 4 || f->path[0] != 1) continue;
      const std::uint32_t cell = f->path[2];
      ASSERT_LT(cell, 2u);
      EXPECT_GE(2 * cell, rank) << "page " << p;
      rank = 2 * cell;
      auto& [para, line] = next[cell];
      EXPECT_EQ(f->path[3], para) << "page " << p;
      EXPECT_EQ(f->first_line, line) << "page " << p;
      line = f->end_line;
      if (line == f->paragraph->lines.size()) {
        ++para;
        line = 0;
      }
      EXPECT_GE(f->y, 72.0f - 0.01f);
      EXPECT_LE(fragment_bottom(*f), 720.01f);
    }
  }
  EXPECT_EQ(next[0].first, paragraphs[0]);
  EXPECT_EQ(next[1].first, paragraphs[1]);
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

// A paragraph holding a picture placed at (x, y) of the page, wrapped by nothing.
doc::Paragraph with_page_picture(const std::string& s, float x, float y) {
  auto p = text(s);
  doc::obj::Image img;
  img.media = "image1.png";
  img.w = 40;
  img.h = 30;
  img.float_.wrap = doc::Wrap::InFrontOfText;
  img.float_.hRel = doc::RelativeTo::Page;
  img.float_.vRel = doc::RelativeTo::Page;
  img.float_.x = x;
  img.float_.y = y;
  EXPECT_TRUE(p.insert_object(p.text.size(), doc::InlineObject(img), layout_test::font()).has_value());
  return p;
}

// The places of the pictures on each page.
std::vector<std::vector<layout::ItemRect>> picture_places(const layout::DocumentLayout& l) {
  std::vector<std::vector<layout::ItemRect>> out;
  for (const auto& page : l.pages) {
    out.emplace_back();
    for (const auto* pic : items_of<PageItem::Picture>(page.body)) out.back().push_back(pic->rect);
  }
  return out;
}

TEST(TableFlow, PageAnchoredPicturesInAFloatingTableStandAtTheirPagePlace) {
  auto d = document();
  add(d, text("before"));
  auto t = table(1, {150, 150});
  set_text(t.rows[0].cells[1], with_page_picture("anchor", 360, 504));
  doc::TableFloat f;
  f.hRel = doc::RelativeTo::Page;
  f.vRel = doc::RelativeTo::Page;
  f.x = 144;
  f.y = 216;
  t.props.float_ = f;
  add(d, t);
  add(d, text("after"));
  const auto places = picture_places(lay_out(d));
  ASSERT_EQ(places.size(), 1u);
  ASSERT_EQ(places[0].size(), 1u);
  EXPECT_EQ(places[0][0], (layout::ItemRect{360, 504, 40, 30}));
}

TEST(TableFlow, PageAnchoredPicturesInRepeatedSplitAndTurnedCellsStandAtTheirPagePlace) {
  const layout::ItemRect at{400, 600, 40, 30};
  {
    // A header row repeated on every page shows its picture at the same place on each.
    auto d = document();
    auto t = rows_of(58, 30);
    t.rows[0].props.header = true;
    set_text(t.rows[0].cells[0], with_page_picture("head", 400, 600));
    add(d, t);
    const auto places = picture_places(lay_out(d));
    ASSERT_EQ(places.size(), 3u);
    for (const auto& page : places) EXPECT_EQ(page, std::vector<layout::ItemRect>{at});
  }
  {
    // A row split across pages: each picture on the page of the part holding its anchor.
    const int per_page = lines_in(648, line_height());
    auto d = document();
    auto t = table(1, {200});
    doc::Cell& cell = t.rows[0].cells[0];
    cell.blocks.clear();
    cell.blocks.push_back(doc::share_block(with_page_picture("first", 300, 100)));
    cell.blocks.push_back(doc::share_block(lines(per_page)));
    cell.blocks.push_back(doc::share_block(with_page_picture("second", 400, 600)));
    add(d, t);
    const auto places = picture_places(lay_out(d));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0], (std::vector<layout::ItemRect>{{300, 100, 40, 30}}));
    EXPECT_EQ(places[1], std::vector<layout::ItemRect>{at});
  }
  {
    // A turned cell: the picture stands upright at its place.
    auto d = document();
    add(d, text("before"));
    auto t = table(1, {100, 100});
    t.rows[0].cells[1].props.textDirection = doc::TextDirection::Down;
    set_text(t.rows[0].cells[1], with_page_picture("turned", 400, 600));
    add(d, t);
    const auto l = lay_out(d);
    ASSERT_EQ(picture_places(l).size(), 1u);
    EXPECT_EQ(picture_places(l)[0], std::vector<layout::ItemRect>{at});
    EXPECT_EQ(items_of<PageItem::Picture>(l.pages[0].body)[0]->transform, layout::ItemTransform{});
  }
}

// A paragraph holding a 40 x 30 picture aligned against the page or its margins.
doc::Paragraph with_aligned_picture(doc::RelativeTo hRel, doc::FloatAlign h, doc::RelativeTo vRel, doc::FloatAlign v,
                                    bool in_cell = true) {
  auto p = with_page_picture("anchor", 0, 0);
  doc::Float& f = *p.objects[0].placement();
  f.hRel = hRel;
  f.hAlign = h;
  f.vRel = vRel;
  f.vAlign = v;
  f.layoutInCell = in_cell;
  return p;
}

TEST(TableFlow, AlignedPicturesInCellsAlignInTheCellUnlessTheyLayOutOnThePage) {
  using R = doc::RelativeTo;
  using A = doc::FloatAlign;
  for (const bool floating : {false, true}) {
    auto d = document();
    add(d, text("before"));
    auto t = rows_of(2, 100);
    t.grid = {150, 150};
    for (auto& row : t.rows) row.cells.push_back(row.cells.front());
    t.rows[0].cells[1].props.valign = doc::VAlign::Center;
    // The page's corner, the margins' middle column and top, and the page's bottom.
    set_text(t.rows[0].cells[0], with_aligned_picture(R::Page, A::End, R::Page, A::End));
    set_text(t.rows[0].cells[1], with_aligned_picture(R::Margin, A::Center, R::Margin, A::Start));
    set_text(t.rows[1].cells[0], with_aligned_picture(R::Page, A::Start, R::Page, A::Start, false));
    set_text(t.rows[1].cells[1], with_aligned_picture(R::Column, A::Start, R::Page, A::Center));
    if (floating) {
      doc::TableFloat f;
      f.hRel = R::Page;
      f.vRel = R::Page;
      f.x = 144;
      f.y = 216;
      t.props.float_ = f;
    }
    add(d, t);
    add(d, text("after"));
    const auto l = lay_out(d);
    ASSERT_EQ(l.pages.size(), 1u);
    const auto cells = frames(l.pages[0], 1);
    ASSERT_EQ(cells.size(), 4u);
    std::vector<layout::ItemRect> box;
    for (const auto& [row, f] : cells) box.push_back(f->rect);
    std::sort(box.begin(), box.end(), [](const auto& a, const auto& b) { return std::pair{a.y, a.x} < std::pair{b.y, b.x}; });
    auto places = picture_places(l)[0];
    ASSERT_EQ(places.size(), 4u);
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return std::pair{a.y, a.x} < std::pair{b.y, b.x}; });
    const float m = 5.4f;  // the default left and right cell margins
    const std::vector<layout::ItemRect> expected{
        {0, 0, 40, 30},  // lays out on the page: the page's corner
        {box[1].x + m + (150 - 2 * m - 40) / 2, box[1].y, 40, 30},
        {box[0].x + 150 - 40, box[0].y + 100 - 30, 40, 30},
        {box[3].x + m, box[3].y + (100 - 30) / 2, 40, 30},
    };
    ASSERT_EQ(places.size(), expected.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      EXPECT_NEAR(places[i].x, expected[i].x, 1e-3) << floating << " " << i;
      EXPECT_NEAR(places[i].y, expected[i].y, 1e-3) << floating << " " << i;
    }
  }
}

}  // namespace
