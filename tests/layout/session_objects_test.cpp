// Object commands that read laid-out frames, through a session with the program's services:
// nudging an aligned floating picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "doc_fixture.h"
#include "engine/io_codecs.h"
#include "engine/json/pos.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"
#include "layout/query/page_objects.h"
#include "program_services.h"
#include "program_services.h"

namespace {

using namespace doc_test;
namespace session = engine::session;
using base::Json;

// One centred floating picture is the starting point of each test, which then moves or sizes it
// with arrange.nudge or arrange.bounds and compares the stored offsets with the laid-out frame.
// Commands take page points or steps, while the document keeps offsets from a column and a
// paragraph, so the layout has to supply the difference between the two. A move can also anchor
// the picture in another paragraph, and the reply's pos then tells where it is. Tests that change
// the document directly must drop the old layout before asking for a new one.
class ObjectsOnPages : public ::testing::Test {
 protected:
  // "Some text" then a 100 × 50 picture floating in the paragraph, centred in its column.
  static session::Session centred_picture() {
    doc::Document d = document();
    doc::Paragraph p = text("Some text");
    doc::obj::Image image;
    image.w = 100;
    image.h = 50;
    image.float_.wrap = doc::Wrap::Square;
    image.float_.hAlign = doc::FloatAlign::Center;
    // This offset has no effect while the picture is centred. It is far from the centred place on
    // purpose: a nudge starting from the stored value would give 1004 instead of the laid-out
    // offset plus 5.
    image.float_.x = 999;
    image.float_.y = 20;
    EXPECT_TRUE(p.insert_object(0, doc::InlineObject(image), {}).has_value());
    add(d, std::move(p));
    session::Session s(std::move(d), program_services());
    s.selection = session::Selection{doc::Pos{doc::StoryRef::body(), {0}, 0}, doc::Pos{doc::StoryRef::body(), {0}, 3}};
    return s;
  }
};

// Good only while the picture is the first thing in the first paragraph; after a move that anchors
// it elsewhere, use the reply's pos.
const doc::Float& placement_of(const session::Session& s) {
  return *s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->object_at(0)->placement();
}

TEST_F(ObjectsOnPages, NudgeTurnsAnAlignmentIntoItsLaidOutOffset) {
  session::Session s = centred_picture();
  const auto laid_out = s.layout();
  ASSERT_TRUE(laid_out);
  const auto frame = layout::object_placement(*laid_out, doc::Pos{doc::StoryRef::body(), {0}, 0}, 0);
  ASSERT_TRUE(frame.has_value());
  // The frame is in page coordinates and anchor_x is where the column's offsets start, so the
  // difference is the offset that would put the picture at the same place without an alignment.
  const float centred = frame->x - frame->anchor_x;
  EXPECT_GT(centred, 100);  // the middle of a column wider than 300 points

  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 5, "dy": -2})")));
  const doc::Float& f = placement_of(s);
  // The alignment has to go, or it would go on deciding the place and the new offset would do
  // nothing.
  EXPECT_FALSE(f.hAlign.has_value());
  EXPECT_EQ(f.hRel, doc::RelativeTo::Column);
  EXPECT_FLOAT_EQ(f.x, centred + 5);
  // The vertical offset was never aligned, so it just steps from 20 to 18.
  EXPECT_FLOAT_EQ(f.y, 18);
  // The laid-out frame moves with the offsets.
  const auto moved = layout::object_placement(*s.layout(), doc::Pos{doc::StoryRef::body(), {0}, 0}, 0);
  ASSERT_TRUE(moved.has_value());
  EXPECT_NEAR(moved->x, frame->x + 5, 0.01);
}

TEST_F(ObjectsOnPages, NudgeStepsStayWithinTheOffsetBound) {
  session::Session s = centred_picture();
  // A nudge without steps still turns the alignment into an offset, which gives the steps below a
  // fixed start.
  ASSERT_TRUE(s.execute("arrange.nudge", Json::object()));
  const float x0 = placement_of(s).x;
  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 5})")));
  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 5})")));
  EXPECT_FLOAT_EQ(placement_of(s).x, x0 + 10);
  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 100000, "dy": "down"})")));
  // Offsets stop at 4000. The "down" isn't a number and counts as no step, so y keeps its 20.
  EXPECT_FLOAT_EQ(placement_of(s).x, 4000);
  EXPECT_FLOAT_EQ(placement_of(s).y, 20);
  // The selection stays as it was.
  EXPECT_EQ(s.selection.focus.off, 3U);
}

// The whole formatted error is returned, prefix included, or "<ok>" when the command went through.
std::string error_of(session::Session& s, std::string_view id, const char* params) {
  const session::Reply r = s.execute(id, Json::parse(params));
  return r ? "<ok>" : r.error().fmt();
}

const doc::Pos kFirst{doc::StoryRef::body(), {0}, 0};

TEST_F(ObjectsOnPages, BoundsMovesToAPagePointKeepingTwelvePointsOnThePage) {
  session::Session s = centred_picture();
  const auto reply = s.execute("arrange.bounds", Json::parse(R"({"x": -500, "y": 50})"));
  ASSERT_TRUE(reply) << reply.error().fmt();
  const doc::Float& f = placement_of(s);
  // The request was a page point, but the picture stays relative to its column and paragraph; only
  // the offsets are worked out anew.
  EXPECT_EQ(f.hRel, doc::RelativeTo::Column);
  EXPECT_EQ(f.vRel, doc::RelativeTo::Paragraph);
  EXPECT_FALSE(f.hAlign.has_value());
  const auto frame = layout::object_placement(*s.layout(), kFirst, 0);
  ASSERT_TRUE(frame.has_value());
  // The picture is 100 wide and 12 of it must stay on the page, so the furthest left it can go is
  // 12 - 100 = -88.
  EXPECT_NEAR(frame->x, -88, 0.01);
  EXPECT_NEAR(frame->y, 50, 0.01);
  EXPECT_EQ((*reply)["pos"]["off"], 0);
  EXPECT_EQ(s.selection, (session::Selection{kFirst, doc::Pos{doc::StoryRef::body(), {0}, 3}}));

  ASSERT_TRUE(s.execute("arrange.bounds", Json::parse(R"({"x": 700, "y": 60})")));
  // On the right the same 12 points remain: the page is 612 wide, and 612 - 12 = 600.
  EXPECT_NEAR(layout::object_placement(*s.layout(), kFirst, 0)->x, 600, 0.01);
}

TEST_F(ObjectsOnPages, BoundsSizesAndRefusals) {
  session::Session s = centred_picture();
  EXPECT_EQ(error_of(s, "arrange.bounds", R"({"x": 100})"), "bad parameters: `x` and `y` go together");
  EXPECT_EQ(error_of(s, "arrange.bounds", R"({"x": 0, "y": 0, "page": 7})"), "bad parameters: no page 7");
  // A width without a point changes the size only. It is raised to the least size of 4, and the
  // height of 50 isn't scaled along.
  ASSERT_TRUE(s.execute("arrange.bounds", Json::parse(R"({"width": 1})")));
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->object_at(0)->size(), (std::pair<float, float>{4, 50}));
  // The width is cut to 4000. Page -1 is accepted here, unlike page 7 above, which is past the
  // end.
  ASSERT_TRUE(s.execute("arrange.bounds", Json::parse(R"({"width": 9000, "x": 10, "y": 10, "page": -1})")));
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->object_at(0)->size(),
            (std::pair<float, float>{4000, 50}));
  // Nothing to change: the object is only selected.
  s.selection = session::Selection::caret(doc::Pos{doc::StoryRef::body(), {0}, 3});
  // A full copy, so that any change to the document would be noticed, not just one to the picture.
  const doc::Document before = s.doc;
  ASSERT_TRUE(s.execute("arrange.bounds", Json::object()));
  EXPECT_EQ(s.doc, before);
  // The caret stood just behind the picture, and that was enough for the command to find it and
  // select it.
  EXPECT_EQ(s.selection.anchor, kFirst);
}

TEST_F(ObjectsOnPages, MovingReanchorsToTheParagraphBeginningAboveThePoint) {
  session::Session s = centred_picture();
  for (int i = 0; i < 3; ++i) add(s.doc, text("Another paragraph"));
  // The paragraphs were added without a command, so the session has to be told that its layout is
  // out of date.
  s.invalidate_layout();
  const auto laid_out = s.layout();
  ASSERT_TRUE(laid_out);
  // The paragraphs' first lines, top down.
  const auto third = layout::anchor_paragraph_at(laid_out->pages, 0, 1e6F);
  // A point below all text gives the last paragraph, one above all text the first, and a page that
  // doesn't exist gives nothing.
  ASSERT_TRUE(third.has_value());
  EXPECT_EQ(*third, (doc::Path{3}));
  EXPECT_EQ(layout::anchor_paragraph_at(laid_out->pages, 0, -100), (std::optional<doc::Path>{doc::Path{0}}));
  EXPECT_FALSE(layout::anchor_paragraph_at(laid_out->pages, 5, 0).has_value());
  const auto line = layout::nearest_line_anchor(laid_out->pages, 0, 1e6F);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->path, (doc::Path{3}));

  const auto reply = s.execute("arrange.bounds", Json::parse(R"({"x": 200, "y": 700})"));
  ASSERT_TRUE(reply) << reply.error().fmt();
  // All four paragraphs begin above y = 700, and the last one is the nearest, so the picture goes
  // to its start.
  const doc::Pos moved{doc::StoryRef::body(), {3}, 0};
  EXPECT_EQ((*reply)["pos"], json::to_value_pos(moved));
  // The first paragraph has its bare text back, which shows that the picture was moved and not
  // copied.
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text, "Some text");
  const auto frame = layout::object_placement(*s.layout(), moved, 0);
  ASSERT_TRUE(frame.has_value());
  EXPECT_NEAR(frame->x, 200, 0.01);
  EXPECT_NEAR(frame->y, 700, 0.01);
}

}  // namespace

namespace {

// Body items of every page as (page, first block, item count, block of each line fragment).
std::vector<std::size_t> page_outline(const layout::DocumentLayout& laid_out) {
  // One flat list of numbers makes two layouts comparable with a single check. Items that aren't
  // line fragments appear in it only through the page's item count.
  std::vector<std::size_t> out;
  for (const layout::PageLayout& page : laid_out.pages) {
    out.push_back(page.first_block);
    out.push_back(page.body.size());
    for (const layout::PageItem& item : page.body) {
      if (const auto* f = std::get_if<layout::PageItem::LineFragment>(&item.value)) out.push_back(f->path.front());
    }
  }
  return out;
}

TEST_F(ObjectsOnPages, MovingToAFarPageLaysOutAsAFreshLayoutWould) {
  session::Session s = centred_picture();
  std::string words;
  // The text has 36 characters, so a paragraph gets 60 × 36 = 2160 and the forty of them fill well
  // over six pages.
  for (int i = 0; i < 60; ++i) words += "words that fill the lines of a page ";
  for (int i = 0; i < 40; ++i) add(s.doc, text(words));
  s.invalidate_layout();
  const std::size_t pages = s.layout()->pages.size();
  ASSERT_GT(pages, 6U);
  // To the last page and back to the first: the session's layout after each move, made from
  // the one before, is the one a new session makes of the same document.
  for (const std::size_t page : {pages - 1, std::size_t{0}}) {
    const Json params{{"x", 150}, {"y", 300}, {"page", page}};
    const auto reply = s.execute("arrange.bounds", params);
    ASSERT_TRUE(reply) << reply.error().fmt();
    // The move anchors the picture in a paragraph of the target page, so its position has to be
    // read from the reply each time.
    const doc::Pos at = json::from_value_pos((*reply)["pos"]).value();
    const auto frame = layout::object_placement(*s.layout(), at, page);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->page, page);
    EXPECT_NEAR(frame->x, 150, 0.01);
    EXPECT_NEAR(frame->y, 300, 0.01);
    // The new session gets a copy of the document and has no earlier layout to build on, so a page
    // kept wrongly from before the move would show as a difference.
    session::Session fresh(doc::Document(s.doc), program_services());
    EXPECT_EQ(page_outline(*s.layout()), page_outline(*fresh.layout())) << "after the move to page " << page;
  }
}

}  // namespace
