// Objects on the page: frame hit tests with a grab tolerance, the story under a point, text
// boxes of headers and footers, frames found by anchor or identifier, and inline equations.
#include <gtest/gtest.h>

#include <cmath>

#include "layout/query/page_objects.h"
#include "query_fixture.h"

namespace {

using namespace query_test;
using layout::ItemRect;

constexpr std::uint8_t kBehind = 5;

std::optional<ItemRect> frame_rect_at(const layout::DocumentLayout& l, std::size_t page, float x, float y, float r) {
  const auto f = l.object_frame_at(page, x, y, r);
  if (!f) return std::nullopt;
  return f->rect;
}

TEST(QueryObjectFrameAt, GrabToleranceTurnedFramesAndTextBoxBorders) {
  PageBuilder b;
  b.add_page();
  b.object(0, frame(100, 100, 50, 50));
  b.object(0, frame(120, 120, 50, 50));              // over the first
  b.object(0, frame(150, 290, 100, 20, {}, 1, 90));  // turned a quarter: stands 20 wide, 100 high
  b.object(0, frame(300, 400, 200, 100, 5));         // a text box
  b.object(0, frame(50, 50, 10, 10, 6));             // a small text box
  b.object(0, frame(NAN, 0, INFINITY, 1000));        // damaged: never hit
  struct Case {
    float x, y;
    std::optional<ItemRect> rect;
  } cases[] = {
      {130, 130, ItemRect{120, 120, 50, 50}},  // inside both: the later one
      {110, 110, ItemRect{100, 100, 50, 50}},
      {97, 110, ItemRect{100, 100, 50, 50}},  // 3 outside, tolerance 4
      {95, 110, std::nullopt},
      {200, 270, ItemRect{150, 290, 100, 20}},   // 30 above the centre of the turned frame
      {230, 300, std::nullopt},                  // 30 right of it
      {302, 450, ItemRect{300, 400, 200, 100}},  // on the text box's border band
      {400, 450, std::nullopt},                  // inside the text box: its text, not its frame
      {55, 55, ItemRect{50, 50, 10, 10}},        // too small to click into: 3 × 4 ≥ 10
  };
  for (const auto& c : cases) EXPECT_EQ(frame_rect_at(b.layout, 0, c.x, c.y, 4), c.rect) << c.x << "," << c.y;
  const auto box = b.layout.object_frame_at(0, 302, 450, 4);
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->object_id, 5u);
  EXPECT_EQ(box->page, 0u);
  EXPECT_FALSE(b.layout.object_frame_at(1, 110, 110, 4).has_value());
}

TEST(QueryObjectFrameAt, FramesBehindTheTextYieldToIt) {
  PageBuilder b;
  b.add_page();
  b.object(0, frame(72, 500, 300, 100, {}, kBehind));
  b.place(0, hand_paragraph(text_clusters(5), {line(5, LineEnd::ParagraphEnd)}), {.x = 72, .y = 510});  // x 72..122
  EXPECT_FALSE(b.layout.object_frame_at(0, 80, 515, 4).has_value());                                    // on the text
  EXPECT_FALSE(b.layout.object_frame_at(0, 161, 515, 4).has_value());  // within 40 of the line's end
  EXPECT_TRUE(b.layout.object_frame_at(0, 163, 515, 4).has_value());
  EXPECT_TRUE(b.layout.object_frame_at(0, 80, 590, 4).has_value());  // below the text
}

TEST(QueryRotatedBounds, BoundsOfTheTurnedRectangle) {
  struct Case {
    float rotation;
    ItemRect bounds;
  } cases[] = {
      {0, {150, 290, 100, 20}},   {90, {190, 250, 20, 100}},  {-270, {190, 250, 20, 100}},
      {450, {190, 250, 20, 100}}, {NAN, {150, 290, 100, 20}},
  };
  for (const auto& c : cases) {
    layout::ObjectFrame f;
    f.rect = {150, 290, 100, 20};
    f.transform.rotation = c.rotation;
    const ItemRect r = f.rotated_bounds();
    EXPECT_NEAR(r.x, c.bounds.x, 1e-3) << c.rotation;
    EXPECT_NEAR(r.y, c.bounds.y, 1e-3) << c.rotation;
    EXPECT_NEAR(r.w, c.bounds.w, 1e-3) << c.rotation;
    EXPECT_NEAR(r.h, c.bounds.h, 1e-3) << c.rotation;
  }
  layout::ObjectFrame damaged;
  damaged.rect = {NAN, 0, INFINITY, 10};
  EXPECT_EQ(damaged.rotated_bounds(), (ItemRect{0, 0, 0, 10}));
}

TEST(QueryStoryAt, FrontTextBoxThenFlowingTextThenBehindTextBox) {
  PageBuilder b;
  b.add_page();
  const auto body_line = hand_paragraph(text_clusters(5), {line(5, LineEnd::ParagraphEnd)});  // 50 wide
  b.place(0, body_line, {.path = {0}, .x = 72, .y = 100});
  b.place(0, body_line, {.path = {1}, .x = 72, .y = 300});
  b.object(0, frame(60, 95, 40, 20, 5));             // a text box in front over the first line
  b.object(0, frame(60, 290, 300, 60, 6, kBehind));  // a text box behind the second
  // The behind text box's own text sits in the body list too; it is reached through its frame.
  b.place(0, body_line, {.story = doc::StoryRef::of_part(6), .path = {0}, .x = 200, .y = 330});
  // A turned fragment: x 288..300, y 400..450.
  b.place(0, body_line, {.path = {2}, .x = 300, .y = 400, .orientation = 1});
  const doc::StoryRef body = doc::StoryRef::body();
  struct Case {
    float x, y;
    std::optional<doc::StoryRef> story;
  } cases[] = {
      {80, 105, doc::StoryRef::of_part(5)},  // the front text box covers body text
      {110, 105, body},
      {152, 105, body},                       // 30 right of the line's end
      {172, 105, std::nullopt},               // 50 right: nothing
      {80, 305, body},                        // body text over the text box behind it
      {300, 320, doc::StoryRef::of_part(6)},  // empty area over the text box behind the text
      {210, 335, doc::StoryRef::of_part(6)},  // the text box's text: through its frame
      {301.5f, 420, body},                    // 1.5 outside the turned fragment
      {303, 460, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(b.layout.story_at(0, c.x, c.y), c.story) << c.x << "," << c.y;
  EXPECT_FALSE(b.layout.story_at(1, 80, 105).has_value());
}

TEST(QueryHeaderFooterTextBoxAt, TopmostHeaderThenFooterTextBox) {
  PageBuilder b;
  b.add_page();
  b.object(0, frame(72, 20, 100, 30, 9), List::Header);
  b.object(0, frame(90, 20, 100, 30, 10), List::Header);  // later: on top
  b.object(0, frame(72, 740, 100, 30), List::Footer);     // a picture: no text box
  b.object(0, frame(72, 740, 50, 30, 11), List::Footer);
  b.object(0, frame(72, 400, 100, 30, 12));  // the body's are not looked at
  EXPECT_EQ(b.layout.header_footer_text_box_at(0, 80, 30), 9u);
  EXPECT_EQ(b.layout.header_footer_text_box_at(0, 100, 30), 10u);
  EXPECT_EQ(b.layout.header_footer_text_box_at(0, 122, 770), 11u);  // edges count
  EXPECT_FALSE(b.layout.header_footer_text_box_at(0, 150, 750).has_value());
  EXPECT_FALSE(b.layout.header_footer_text_box_at(0, 80, 410).has_value());
  EXPECT_FALSE(b.layout.header_footer_text_box_at(3, 80, 30).has_value());
}

TEST(QueryFindObject, ByAnchorOrIdentifierOnAPageOrAnyPage) {
  PageBuilder b;
  b.add_page();
  b.add_page();
  b.add_page();
  auto anchored = frame(72, 100, 50, 50, 4);
  anchored.path = {2};
  anchored.object_offset = 7;
  b.object(1, anchored);
  auto in_header = frame(72, 20, 50, 20, 8);
  in_header.story = doc::StoryRef::of_part(3);
  in_header.object_offset = 1;
  b.object(2, in_header, List::Header);
  const doc::Pos anchor = body_pos(2, 7);
  EXPECT_FALSE(b.layout.find_object_on_page(anchor, 0).has_value());
  ASSERT_TRUE(b.layout.find_object_on_page(anchor, 1).has_value());
  EXPECT_EQ(b.layout.find_object_on_page(anchor, 1)->page, 1u);
  EXPECT_EQ(b.layout.find_object(anchor, 99)->page, 1u);  // preferred page past the end
  EXPECT_EQ(b.layout.find_object(anchor, 2)->rect, (ItemRect{72, 100, 50, 50}));
  EXPECT_FALSE(b.layout.find_object(body_pos(2, 6), 1).has_value());  // another offset
  EXPECT_FALSE(b.layout.find_object(doc::Pos{doc::StoryRef::of_part(3), {2}, 7}, 1).has_value());
  EXPECT_EQ(b.layout.find_object(doc::Pos{doc::StoryRef::of_part(3), {0}, 1}, 0)->page, 2u);
  EXPECT_EQ(b.layout.find_object_by_id_on_page(8, 2)->story, doc::StoryRef::of_part(3));
  EXPECT_FALSE(b.layout.find_object_by_id_on_page(8, 1).has_value());
  EXPECT_FALSE(b.layout.find_object_by_id_on_page(4, 7).has_value());
}

// ---- Inline equations ----

class QueryEquations : public ::testing::Test {
 protected:
  void SetUp() override {
    doc::Paragraph p = layout_test::para("ab");
    doc::InlineObject::Equation eq;
    eq.linear = "x+1";
    eq.math = doc::Math{};
    ASSERT_TRUE(p.insert_object(2, eq, layout_test::font()).has_value());
    auto laid = *laid_out(p);
    ASSERT_EQ(laid.equations.size(), 1u);
    // Two caret stops, before and after the equation's text.
    auto& box = laid.equations[0].box;
    box.caret_stops = {{doc::MathPos{{}, 0}, 0, 0, box.ascent, box.descent},
                       {doc::MathPos{{}, 3}, box.width, 0, box.ascent, box.descent}};
    paragraph = std::make_shared<const layout::ParagraphLayout>(std::move(laid));
    b.add_page();
    b.add_page();
    b.place(1, paragraph, {.path = {4}, .x = 72, .y = 100});
    const auto& line = paragraph->lines[0];
    ex = 72 + paragraph->line_positions(0)[2];
    by = 100 + line.baseline - line.top;
  }

  layout::SharedParagraphLayout paragraph;
  PageBuilder b;
  float ex = 0;  // the equation's left end on the page
  float by = 0;  // its baseline
};

TEST_F(QueryEquations, PointOverAnEquationFindsItsNearestCaretStop) {
  const auto& m = paragraph->equations[0].box;
  const doc::StoryRef body = doc::StoryRef::body();
  struct Case {
    float x, y;
    std::optional<std::size_t> math_off;
  } cases[] = {
      {ex + 1, by, 0},
      {ex - 1.5f, by, 0},  // within 2 of the start
      {ex - 3, by, std::nullopt},
      {ex + m.width - 1, by, 3},
      {ex + m.width + 1.5f, by - m.ascent - 1.5f, 3},
      {ex + 1, by - m.ascent - 3, std::nullopt},
      {ex + 1, by + m.descent + 1, 0},
  };
  for (const auto& c : cases) {
    const auto hit = b.layout.equation_at(1, c.x, c.y, body);
    ASSERT_EQ(hit.has_value(), c.math_off.has_value()) << c.x - ex << "," << c.y - by;
    if (!hit) continue;
    EXPECT_EQ(hit->first, body_pos(4, 2));
    EXPECT_EQ(hit->second.off, *c.math_off);
  }
  EXPECT_FALSE(b.layout.equation_at(0, ex + 1, by, body).has_value());
  EXPECT_FALSE(b.layout.equation_at(7, ex + 1, by, body).has_value());
}

TEST_F(QueryEquations, WhereAnEquationSits) {
  const auto placed = b.layout.equation_layout_at(body_pos(4, 2), 0);
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(placed->page, 1u);
  EXPECT_FLOAT_EQ(placed->x, ex);
  EXPECT_FLOAT_EQ(placed->y, by);
  EXPECT_EQ(placed->box.get(), &paragraph->equations[0].box);                // shared, not copied
  EXPECT_FALSE(b.layout.equation_layout_at(body_pos(4, 1), 0).has_value());  // not the object's offset
  EXPECT_FALSE(b.layout.equation_layout_at(body_pos(5, 2), 0).has_value());
}

TEST_F(QueryEquations, AnEquationWithoutCaretStopsAnswersNone) {
  auto laid = *paragraph;
  laid.equations[0].box.caret_stops.clear();
  PageBuilder other;
  other.add_page();
  other.place(0, std::make_shared<const layout::ParagraphLayout>(std::move(laid)), {.path = {4}, .x = 72, .y = 100});
  EXPECT_FALSE(other.layout.equation_at(0, ex + 1, by, doc::StoryRef::body()).has_value());
}

// ---- Caret stop of an equation box ----

TEST(QueryMathItemAtPoint, NearestStopPrefersTheInnermostArgument) {
  layout::MathBox box;
  EXPECT_FALSE(box.item_at_point(0, 0).has_value());
  const doc::MathPos nested{{doc::MathStep{0, 1}}, 0};
  box.caret_stops = {{doc::MathPos{{}, 0}, 0, 0, 8, 2},
                     {doc::MathPos{{}, 1}, 10, 0, 8, 2},
                     {nested, 10, 4, 3, 1}};  // a superscript at x 10, spanning y 3..7
  struct Case {
    float x, y;
    std::size_t stop;
  } cases[] = {
      {10, 5, 2},   // inside all three: the smallest extent wins
      {10, -1, 1},  // below the superscript
      {5, 0, 0},    // equal scores: the earlier
      {4, 20, 0},   // far above: vertical distance counts three times
      {NAN, 0, 0},
  };
  for (const auto& c : cases) {
    const auto stop = box.item_at_point(c.x, c.y);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(*stop, box.caret_stops[c.stop]) << c.x << "," << c.y;
  }
  box.caret_stops.resize(1);
  EXPECT_EQ(box.item_at_point(1000, -1000), box.caret_stops[0]);  // a single stop without scoring
}

}  // namespace
