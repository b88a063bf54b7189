// Object commands that read laid-out frames, through the session with the layout engine
// installed: nudging an aligned floating picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "doc_fixture.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"
#include "layout/page_objects.h"

namespace {

using namespace doc_test;
namespace session = engine::session;
using base::Json;

class ObjectsOnPages : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::io::codecs();
    engine::io::Codecs with_frames = *saved_;
    with_frames.find_object = &layout::object_placement;
    engine::io::install_codecs(std::move(with_frames));
    session::install_layout_engine(layout::make_layout_engine());
  }
  void TearDown() override {
    session::install_layout_engine(nullptr);
    engine::io::install_codecs(*saved_);
  }

  // "Some text" then a 100 × 50 picture floating in the paragraph, centred in its column.
  static session::Session centred_picture() {
    doc::Document d = document();
    doc::Paragraph p = text("Some text");
    doc::obj::Image image;
    image.w = 100;
    image.h = 50;
    image.float_.wrap = doc::Wrap::Square;
    image.float_.hAlign = doc::FloatAlign::Center;
    image.float_.x = 999;
    image.float_.y = 20;
    EXPECT_TRUE(p.insert_object(0, doc::InlineObject(image), {}).has_value());
    add(d, std::move(p));
    session::Session s(std::move(d));
    s.selection = session::Selection{doc::Pos{doc::StoryRef::body(), {0}, 0}, doc::Pos{doc::StoryRef::body(), {0}, 3}};
    return s;
  }

  std::shared_ptr<const engine::io::Codecs> saved_;
};

const doc::Float& placement_of(const session::Session& s) {
  return *s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->object_at(0)->placement();
}

TEST_F(ObjectsOnPages, NudgeTurnsAnAlignmentIntoItsLaidOutOffset) {
  session::Session s = centred_picture();
  const auto laid_out = s.layout();
  ASSERT_TRUE(laid_out);
  const auto frame = layout::object_placement(*laid_out, doc::Pos{doc::StoryRef::body(), {0}, 0}, 0);
  ASSERT_TRUE(frame.has_value());
  const float centred = frame->x - frame->anchor_x;
  EXPECT_GT(centred, 100);  // the middle of a column wider than 300 points

  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 5, "dy": -2})")));
  const doc::Float& f = placement_of(s);
  EXPECT_FALSE(f.hAlign.has_value());
  EXPECT_EQ(f.hRel, doc::RelativeTo::Column);
  EXPECT_FLOAT_EQ(f.x, centred + 5);
  EXPECT_FLOAT_EQ(f.y, 18);
  // The laid-out frame moves with the offsets.
  const auto moved = layout::object_placement(*s.layout(), doc::Pos{doc::StoryRef::body(), {0}, 0}, 0);
  ASSERT_TRUE(moved.has_value());
  EXPECT_NEAR(moved->x, frame->x + 5, 0.01);
}

TEST_F(ObjectsOnPages, NudgeStepsStayWithinTheOffsetBound) {
  session::Session s = centred_picture();
  ASSERT_TRUE(s.execute("arrange.nudge", Json::object()));
  const float x0 = placement_of(s).x;
  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 5})")));
  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 5})")));
  EXPECT_FLOAT_EQ(placement_of(s).x, x0 + 10);
  ASSERT_TRUE(s.execute("arrange.nudge", Json::parse(R"({"dx": 100000, "dy": "down"})")));
  EXPECT_FLOAT_EQ(placement_of(s).x, 4000);
  EXPECT_FLOAT_EQ(placement_of(s).y, 20);
  // The selection stays as it was.
  EXPECT_EQ(s.selection.focus.off, 3U);
}

}  // namespace
