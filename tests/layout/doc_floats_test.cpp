// Floating objects: where a float lands, the room it keeps free, the exclusions lines avoid,
// floating tables kept apart, hidden objects, and text wrapping around a float on the page.
#include <gtest/gtest.h>

#include <cmath>

#include "doc_fixture.h"
#include "layout/flow/floats.h"

namespace {

using namespace doc_test;
using layout::ItemRect;
using layout::PageItem;

// The other fields keep their defaults, and the placement cases rely on these: a float with no
// reference or alignment set lands at the column's left edge and the anchor's top, as "sizes
// clamped" shows with 72 and 100.
doc::Float floating(doc::Wrap wrap = doc::Wrap::Square) {
  doc::Float f;
  f.wrap = wrap;
  return f;
}

doc::InlineObject picture(float w, float h, const doc::Float& f) {
  doc::obj::Image img;
  img.media = "image1.png";
  img.w = w;
  img.h = h;
  img.float_ = f;
  return doc::InlineObject(img);
}

TEST(PlaceFloat, ReferenceAreasAlignmentAndClamps) {
  // With the default 72-point margins a 100-point page leaves 100 - 144 = -44 points between them.
  // The width is raised to 18, so a centred 10-point float lands at 72 + (18 - 10) / 2 = 76. The
  // height stays at -44, so end alignment gives 72 - 44 - 10 = 18.
  doc::SectionProps small;
  small.pageW = 100;
  small.pageH = 100;
  const doc::SectionProps letter;
  struct Case {
    const char* what;
    const doc::SectionProps* section;
    float ox, oy;
    float w, h;
    doc::Float f;
    ItemRect expected;
  };
  const auto with = [](auto set) {
    doc::Float f = floating();
    set(f);
    return f;
  };
  // On the Letter page the right margin spans 540 to 612, so a 50-point float at its end starts at
  // 562. The bottom margin begins at 720, so a 20-point float at the vertical end starts at 700.
  const Case cases[] = {
      {"right margin, end", &letter, 0, 0, 50, 20,
       with([](doc::Float& f) { f.hRel = doc::RelativeTo::RightMargin, f.hAlign = doc::FloatAlign::End; }),
       {562, 100, 50, 20}},
      {"margin, vertical end", &letter, 0, 0, 50, 20,
       with([](doc::Float& f) { f.vRel = doc::RelativeTo::Margin, f.vAlign = doc::FloatAlign::End; }),
       {72, 700, 50, 20}},
      {"margin width at least 18", &small, 0, 0, 10, 10,
       with([](doc::Float& f) { f.hRel = doc::RelativeTo::Margin, f.hAlign = doc::FloatAlign::Center; }),
       {76, 100, 10, 10}},
      {"margin height without minimum", &small, 0, 0, 10, 10,
       with([](doc::Float& f) { f.vRel = doc::RelativeTo::Margin, f.vAlign = doc::FloatAlign::End; }),
       {72, 18, 10, 10}},
      {"offset clamped", &letter, 0, 0, 10, 10,
       with([](doc::Float& f) { f.hRel = doc::RelativeTo::Page, f.x = 50000; }), {31680, 100, 10, 10}},
      {"sizes clamped", &letter, 0, 0, 0, 9000, floating(), {72, 100, 1, 4000}},
      {"frame origin", &letter, 100, 50, 10, 10,
       with([](doc::Float& f) {
         // The result is relative to the frame's origin (100, 50): the page's left edge becomes 0
         // - 100 = -100, and the offset of 5 from the page top becomes 5 - 50 = -45.
         f.hRel = doc::RelativeTo::Page, f.vRel = doc::RelativeTo::Page, f.hAlign = doc::FloatAlign::Start;
         f.y = 5;
       }),
       {-100, -45, 10, 10}},
      {"no section: the column and the anchor", nullptr, 0, 0, 10, 10,
       with([](doc::Float& f) { f.hRel = doc::RelativeTo::Page, f.vRel = doc::RelativeTo::Page, f.x = 3; }),
       {75, 100, 10, 10}},
  };
  for (const Case& c : cases) {
    // Each case gets the same column (left 72, width 468) and anchor top (100), so an axis a case
    // leaves alone shows one of these numbers in the expected rectangle.
    const layout::FloatFrame frame{c.section, c.ox, c.oy, 72, 468, nullptr, 100};
    EXPECT_EQ(layout::place_float(frame, 72, 468, 100, c.w, c.h, c.f), c.expected) << c.what;
  }
}

// The 100 by 20 box turns about its centre (50, 10) and covers x 40 to 60, y -40 to 60. The
// distances are added after the turn, so they stay with the page's sides: x = 40 - 5, width = 20 +
// 2 * 5, y = -40 - 2, height = 100 + 2 + 3.
TEST(WrapRect, RotatedFloatKeepsItsTurnedBoxFree) {
  doc::Float f = floating();
  f.rot = 90;
  f.dist = 5;
  f.distTop = 2;
  f.distBottom = 3;
  const auto r = layout::float_wrap_rect(f, ItemRect{0, 0, 100, 20});
  ASSERT_TRUE(r.has_value());
  EXPECT_NEAR(r->x, 35, 1e-3);
  EXPECT_NEAR(r->y, -42, 1e-3);
  EXPECT_NEAR(r->width, 30, 1e-3);
  EXPECT_NEAR(r->height, 105, 1e-3);
  EXPECT_FALSE(r->top_bottom);
  EXPECT_TRUE(layout::float_wrap_rect(floating(doc::Wrap::TopAndBottom), ItemRect{0, 0, 1, 1})->top_bottom);
  EXPECT_FALSE(layout::float_wrap_rect(floating(doc::Wrap::BehindText), ItemRect{0, 0, 1, 1}).has_value());
  EXPECT_FALSE(layout::float_wrap_rect(floating(doc::Wrap::InFrontOfText), ItemRect{0, 0, 1, 1}).has_value());
}

TEST(WrapExclusions, OnlyRectanglesReachingBelowTheParagraphTop) {
  const std::vector<layout::WrapRect> wraps = {{10, 0, 50, 40, false}, {10, 300, 50, 40, true}};
  // The paragraph's top is 40 and its left edge 5, and exclusions are measured from there: y 300
  // to 340 becomes 260 to 300, and x 10 to 60 becomes 5 to 55.
  const auto ex = layout::exclusions_below(wraps, 40, 5);
  ASSERT_EQ(ex.size(), 1u);  // the first ends at the paragraph top
  EXPECT_EQ(ex[0], (layout::Exclusion{260, 300, 5, 55, true}));
}

TEST(FloatingTables, AreMovedBelowEarlierOnesAndKeptRightOfTheArea) {
  doc::TableFloat f;
  f.dist = {4, 5, 4, 5};
  const std::vector<ItemRect> earlier = {{0, 0, 100, 100}};
  // The table shares x 50 to 100 and y 10 to 60 with the earlier one, so it drops to that one's
  // bottom plus the distance, 100 + 5. Its x of 50 is already right of the limit of 24 and stays.
  const auto moved = layout::clear_floating_tables(ItemRect{50, 10, 100, 50}, f, 0, 20, earlier);
  EXPECT_FLOAT_EQ(moved.rect.y, 105);
  EXPECT_TRUE(moved.clamped);
  EXPECT_FLOAT_EQ(moved.rect.x, 50);
  const auto left = layout::clear_floating_tables(ItemRect{0, 10, 100, 50}, f, 0, 20, earlier);
  EXPECT_FLOAT_EQ(left.rect.x, 24);  // the area's left edge plus the left distance
  f.overlap = true;
  EXPECT_FLOAT_EQ(layout::clear_floating_tables(ItemRect{50, 10, 100, 50}, f, 0, 20, earlier).rect.y, 10);
  // The last check needs the move to happen again; with overlap allowed the table would stay at y
  // 10.
  f.overlap = false;
  EXPECT_FALSE(layout::clear_floating_tables(ItemRect{50, 10, 100, 50}, f, 5.4f, 20, earlier).clamped);
}

TEST(HiddenObjects, HiddenTextAndTrackedDeletions) {
  auto d = document();
  d.revisions.push_back(doc::Revision{doc::RevisionKind::Delete, "a", ""});
  auto p = text("ab");
  auto hidden = layout_test::font();
  hidden.hidden = true;
  auto deleted = layout_test::font();
  // This is the index of the revision added above, which makes the second object a tracked
  // deletion.
  deleted.del = 0;
  ASSERT_TRUE(p.insert_object(1, picture(5, 5, {}), hidden).has_value());
  // The size is read after the first insertion, so this object goes to the new end, behind the
  // hidden one. In the masks slot 0 is therefore the hidden object and slot 1 the deleted one.
  ASSERT_TRUE(p.insert_object(p.text.size(), picture(5, 5, {}), deleted).has_value());
  struct Case {
    bool marks, no_markup;
    std::vector<bool> mask;
  };
  // Marks reveal the hidden object, and no_markup hides the deleted one, independently of each
  // other. When neither is hidden the mask is empty, not a list of false values.
  const Case cases[] = {
      {true, false, {}},
      {false, false, {true, false}},
      {false, true, {true, true}},
      {true, true, {false, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layout::hidden_objects(doc::StyleLookup(d.styles), p, nullptr, c.marks, c.no_markup), c.mask) << c.marks << c.no_markup;
  }
}

TEST(BodyFloats, TextWrapsAroundASquareFloat) {
  auto d = document();
  doc::Float f = floating();
  f.dist = 6;
  std::string words;
  // The text has to run on past the float's 50-point height, or the last line would still be
  // indented and the check for full width would fail.
  for (int i = 0; i < 150; ++i) words += "word ";
  auto p = text(words);
  ASSERT_TRUE(p.insert_object(0, picture(100, 50, f), layout_test::font()).has_value());
  add(d, p);
  const auto l = lay_out(d);
  const auto& body = l.pages[0].body;
  const auto pics = items_of<PageItem::Picture>(body);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0]->rect, (ItemRect{72, 72, 100, 50}));
  const auto boxes = items_of<PageItem::ObjectBox>(body);
  // The float yields two items over the same rectangle, the picture itself and a box that carries
  // its wrap kind.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->rect, pics[0]->rect);
  EXPECT_EQ(boxes[0]->wrap, static_cast<std::uint8_t>(doc::Wrap::Square));
  const auto frag = fragments(l, 0)[0].second;
  const auto& lines = frag->paragraph->lines;
  ASSERT_GT(lines.size(), 5u);
  // Line positions count from the column's left edge, not the page's, so the limit is 100 + 6
  // without the 72-point margin.
  EXPECT_GE(lines[0].left, 106 - 0.01f);  // beside the float and its distance
  EXPECT_LT(lines.back().left, 1);        // below it the full width again

  layout::LayoutOptions web;
  web.mode = 1;
  // This is the Letter page's own width, and lay_out starts with a fresh cache, so nothing from
  // the wrapped layout above is reused.
  web.width = 612;
  const auto w = lay_out(d, web);
  EXPECT_LT(fragments(w, 0)[0].second->paragraph->lines[0].left, 1);  // no wrapping in the web view
}

TEST(BodyFloats, BehindTextItemsComeBeforeTheText) {
  auto d = document();
  auto p = text("over");
  ASSERT_TRUE(p.insert_object(0, picture(100, 50, floating(doc::Wrap::BehindText)), layout_test::font()).has_value());
  add(d, p);
  const auto l = lay_out(d);
  const auto& body = l.pages[0].body;
  // At least the picture, one text fragment and the object box are expected. The picture moves to
  // the front of the list, but its box stays at the end, after the text.
  ASSERT_GE(body.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<PageItem::Picture>(body[0].value));
  EXPECT_TRUE(std::holds_alternative<PageItem::ObjectBox>(body.back().value));
  EXPECT_LT(fragments(l, 0)[0].second->paragraph->lines[0].left, 1);  // no room kept free
}

}  // namespace
