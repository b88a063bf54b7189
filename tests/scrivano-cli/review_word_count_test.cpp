// The word count with the program's layout installed: pages and lines of the counted stories,
// the text of a text box counted only with the switch on, and the lines of a selection-based
// count still those of the whole document.
#include <gtest/gtest.h>

#include "base/json.h"
#include "doc/block.h"
#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;

// A body "one two", then a paragraph holding a 200 by 100 pt text box whose story reads
// "three four five".
doc::Document with_text_box() {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(doc::Paragraph::from_text("one two", {})));
  doc::Blocks box;
  box.push_back(doc::share_block(doc::Paragraph::from_text("three four five", {})));
  const std::uint32_t part = *d.add_part(doc::PartKind::TextBox, std::move(box));
  doc::InlineObject::Shape shape;
  shape.kind = doc::ShapeKind::TextBox;
  shape.w = 200;
  shape.h = 100;
  shape.story = part;
  doc::Paragraph holder;
  EXPECT_TRUE(holder.insert_object(0, doc::InlineObject(shape), {}));
  d.body.push_back(doc::share_block(std::move(holder)));
  return d;
}

TEST(ReviewWordCountLayout, TextBoxesCountOnlyWithTheSwitch) {
  Session s(with_text_box(), program_services());
  const Json all = *s.execute("review.wordCount", Json::object());
  EXPECT_EQ(all["words"], 5);
  EXPECT_EQ(all["pages"], 1);
  const Json body = *s.execute("review.wordCount", Json{{"includeTextBoxes", false}});
  EXPECT_EQ(body["words"], 2);
  EXPECT_EQ(body["includeTextBoxes"], false);
  EXPECT_EQ(body["pages"], 1);
  EXPECT_EQ(body["lines"], 2);                       // "one two" and the line holding the box
  EXPECT_EQ(all["lines"], body["lines"].get<int>() + 1);  // and the text box's one line
  EXPECT_EQ((*s.execute("review.wordCount", Json::object()))["words"], 2);  // the switch stays

  // A selection counts its words; the lines stay those of the counted stories.
  s.selection = Selection{doc::Pos{doc::StoryRef::body(), {0}, 0}, doc::Pos{doc::StoryRef::body(), {0}, 3}};
  const Json part = *s.execute("review.wordCount", Json::object());
  EXPECT_EQ(part["words"], 1);
  EXPECT_EQ(part["lines"], 2);
}

}  // namespace
