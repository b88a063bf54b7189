// Column selection over laid-out pages through the session with the program's registry:
// "select.column" in its three forms and its errors, and the real copy, cut, change-case and
// typing commands over a block.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pages_fixture.h"
#include "doc_fixture.h"
#include "commands/text/column.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"
#include "layout/query/caret.h"
#include "program_services.h"

namespace {

using namespace doc_test;
namespace session = engine::session;
using base::Json;

doc::Pos at(doc::Path path, std::uint64_t off, doc::StoryRef story = doc::StoryRef::body()) {
  return doc::Pos{story, std::move(path), off};
}

// The short form of a position, which can name only a body block; other stories need the form with
// story and path used in the error cases.
Json body_pos(std::size_t block, std::size_t off) { return Json{{"block", block}, {"off", off}}; }

class ColumnOnPages : public layout_test::CommandsOnPages {
 protected:
  // Three equal paragraphs, so equal offsets stand at equal x.
  static session::Session three_lines() {
    doc::Document d = document();
    for (int i = 0; i < 3; ++i) add(d, text("abcdefgh"));
    return session::Session(std::move(d), program_services());
  }
};

TEST_F(ColumnOnPages, TwoPositionsAndTwoPoints) {
  session::Session s = three_lines();
  // Offsets are caret places between characters, so 1 to 4 covers the characters at 1, 2 and 3 of
  // "abcdefgh", giving "bcd" in each row.
  Json r = ok(s, "select.column", Json{{"anchor", body_pos(0, 1)}, {"focus", body_pos(2, 4)}});
  EXPECT_EQ(r["rows"], (Json{"bcd", "bcd", "bcd"}));
  EXPECT_FALSE(r["columnMode"].get<bool>());
  ASSERT_TRUE(s.column_selection);
  // Both edges are copied out because the second "select.column" below sets the block anew, and
  // its points are derived from these values.
  const float left = s.column_selection->anchor_x;
  const float right = s.column_selection->head_x;
  EXPECT_LT(left, right);

  // The same block from two points on the page, drawn from right to left.
  const auto box = s.layout()->caret_at(at({2}, 1), 0);
  ASSERT_TRUE(box);
  const auto top = s.layout()->caret_at(at({0}, 4), 0);
  s.selection = session::Selection::caret(at({0}, 0));
  // The fractional page 0.9 counts as page 0. Adding 0.1 to x keeps each point just beside the
  // intended caret place, and half the line height puts y inside the row. Since the drag starts at
  // the right edge, the selection runs from offset 4 in the first row to offset 1 in the last, yet
  // the rows read the same as before.
  r = ok(s, "select.column",
         Json{{"from", {{"page", 0.9}, {"x", right + 0.1}, {"y", top->y + top->height / 2}}},
              {"to", {{"page", 0}, {"x", left + 0.1}, {"y", box->y + box->height / 2}}}});
  EXPECT_EQ(r["rows"], (Json{"bcd", "bcd", "bcd"}));
  EXPECT_EQ(s.selection.anchor, at({0}, 4));
  EXPECT_EQ(s.selection.focus, at({2}, 1));
}

TEST_F(ColumnOnPages, ToggleStartsAZeroWidthBlockAtTheFocus) {
  session::Session s = three_lines();
  // A selection across two paragraphs shows that the toggle drops the anchor and keeps the focus
  // alone.
  s.selection = session::Selection{at({0}, 0), at({1}, 2)};
  Json r = ok(s, "select.column", Json::object());
  EXPECT_TRUE(r["columnMode"].get<bool>());
  EXPECT_EQ(s.status, "Column selection: the arrow keys extend the block, Esc ends it");
  EXPECT_EQ(s.selection, session::Selection::caret(at({1}, 2)));
  EXPECT_EQ(r["rows"], (Json{""}));

  // Arrow keys stretch the block down and right, keeping its left edge.
  ok(s, "caret.down", Json::object());
  r = ok(s, "caret.right", Json::object());
  r = ok(s, "caret.right", Json::object());
  // Down adds the third paragraph and two Rights move the edge from offset 2 to 4, so both rows
  // hold "cd".
  EXPECT_EQ(r["rows"], (Json{"cd", "cd"}));
  EXPECT_TRUE(r["columnMode"].get<bool>());

  // {"on": true} while on starts again at the focus; a non-boolean toggles.
  r = ok(s, "select.column", Json{{"on", true}});
  EXPECT_EQ(r["rows"], (Json{""}));
  // The string "yes" is not taken as true, and an anchor without a focus does not select the
  // two-position form, so this call flips the mode from on to off and clears the status text.
  r = ok(s, "select.column", Json{{"on", "yes"}, {"anchor", body_pos(0, 0)}});
  EXPECT_FALSE(r["columnMode"].get<bool>());
  EXPECT_EQ(s.status, "");
  EXPECT_TRUE(s.column_selection);  // the block stays until the selection moves
}

TEST_F(ColumnOnPages, Errors) {
  session::Session s = three_lines();
  // No section refers to this header, so it exists in the document but gets no place on a page.
  // That lets a well-formed position fail for lack of layout.
  const std::uint32_t loose = add_part(s.doc, doc::PartKind::Header, {text("unlinked")});
  const Json loose_pos = Json::parse(R"({"story": {"part": )" + std::to_string(loose) + R"(}, "path": [0], "off": 0})");
  const Json point = {{"page", 0}, {"x", 100}, {"y", 80}};
  // The cases separate malformed input from input that finds nothing: page -1 is rejected as a
  // parameter, while page 40 is well formed but has no text. When both ends are bad, as with the
  // two unlinked positions, the anchor is the one reported.
  const struct {
    Json params;
    const char* error;
  } cases[] = {
      {Json{{"anchor", 5}, {"focus", body_pos(0, 0)}}, "bad parameters: bad `anchor`"},
      {Json{{"anchor", body_pos(0, 0)}, {"focus", "x"}}, "bad parameters: bad `focus`"},
      {Json{{"anchor", body_pos(0, 0)}, {"focus", loose_pos}}, "bad parameters: `anchor` and `focus` must be in the same story"},
      {Json{{"anchor", loose_pos}, {"focus", loose_pos}}, "`anchor` isn't laid out"},
      {Json{{"from", {{"page", -1}, {"x", 1}, {"y", 1}}}, {"to", point}}, "bad parameters: `from` needs `page`, `x` and `y`"},
      {Json{{"from", point}, {"to", {{"page", 0}, {"x", 1}}}}, "bad parameters: `to` needs `page`, `x` and `y`"},
      {Json{{"from", {{"page", 40}, {"x", 1}, {"y", 1}}}, {"to", point}}, "bad parameters: no text at `from`"},
      {Json{{"from", point}, {"to", {{"page", 40}, {"x", 1}, {"y", 1}}}}, "bad parameters: no text at `to`"},
  };
  // All cases run on one session, so a block or mode left behind by a failed call would be caught
  // here at once.
  for (const auto& c : cases) {
    EXPECT_EQ(error(s, "select.column", c.params), c.error) << c.params.dump();
    EXPECT_FALSE(s.column_selection);
    EXPECT_FALSE(s.column_mode);
  }
}

TEST_F(ColumnOnPages, RealCommandsOverTheBlock) {
  session::Session s = three_lines();
  ok(s, "select.column", Json{{"anchor", body_pos(0, 1)}, {"focus", body_pos(2, 4)}});
  EXPECT_EQ(ok(s, "edit.copy", Json::object()), (Json{{"text", "bcd\nbcd\nbcd"}}));
  EXPECT_EQ(s.clipboard_text, "bcd\nbcd\nbcd");

  // Changing case keeps the block, and the cut below relies on that: it takes the upper-case text
  // without selecting again.
  Json r = ok(s, "format.changeCase", Json{{"mode", "upper"}});
  EXPECT_EQ(r["rows"], (Json{"BCD", "BCD", "BCD"}));

  EXPECT_EQ(ok(s, "edit.cut", Json::object()), (Json{{"text", "BCD\nBCD\nBCD"}}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(i)})->text, "aefgh");
  EXPECT_FALSE(s.column_selection);

  // Both rows are "aefgh" now, so offsets 1 to 3 cover "ef". Typing removes it from both rows but
  // puts "Z" into the first one only, giving "aZgh" and "agh".
  ok(s, "select.column", Json{{"anchor", body_pos(0, 1)}, {"focus", body_pos(1, 3)}});
  ok(s, "text.insert", Json{{"text", "Z"}});
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->text, "aZgh");
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->text, "agh");
  EXPECT_FALSE(s.column_selection);

  // The rows now differ in length: "agh" loses everything after its first letter, while "aefgh"
  // loses "ef" and keeps its tail. The first paragraph lies outside the block.
  ok(s, "select.column", Json{{"anchor", body_pos(1, 1)}, {"focus", body_pos(2, 3)}});
  ok(s, "text.delete", Json::object());
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{1})->text, "a");
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{2})->text, "agh");
}

}  // namespace
