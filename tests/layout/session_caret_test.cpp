// Caret motions over laid-out pages, through a session with the program's services: up and
// down keeping the goal x, Home and End on wrapped lines, page moves, placing the caret from a
// point, selecting a line, and visual order in right-to-left text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pages_fixture.h"
#include "doc_fixture.h"
#include "engine/io_codecs.h"
#include "engine/session.h"
#include "layout/engine_adapter.h"
#include "layout/query/caret.h"
#include "layout/query/pages.h"
#include "program_services.h"

namespace {

using namespace doc_test;
namespace session = engine::session;
using base::Json;

doc::Pos at(doc::Path path, std::uint64_t off) { return doc::Pos{doc::StoryRef::body(), std::move(path), off}; }

class CaretOnPages : public layout_test::CommandsOnPages {
 protected:

  static session::Selection run(session::Session& s, std::string_view id, const Json& params = Json::object()) {
    session::Reply r = s.execute(id, params);
    EXPECT_TRUE(r.has_value()) << id << ": " << (r ? "" : r.error().fmt());
    return s.selection;
  }
};

// A paragraph long enough to wrap over several lines.
std::string long_text() {
  std::string s;
  for (int i = 0; i < 60; ++i) s += "word" + std::to_string(i) + " ";
  return s;
}

TEST_F(CaretOnPages, UpAndDownKeepTheGoalColumn) {
  doc::Document d = document();
  add(d, text("a long first line of text"));
  add(d, text("short"));
  add(d, text("a long first line of text"));  // the same text: the same columns
  session::Session s(std::move(d), program_services());
  s.selection = session::Selection::caret(at({0}, 20));
  run(s, "caret.down");
  EXPECT_EQ(s.selection.focus, at({1}, 5));  // the end of the shorter line
  ASSERT_TRUE(s.goal_x.has_value());
  run(s, "caret.down");
  EXPECT_EQ(s.selection.focus, at({2}, 20));  // back in the first line's column
  run(s, "caret.up", Json{{"extend", true}});
  EXPECT_EQ(s.selection, (session::Selection{at({2}, 20), at({1}, 5)}));

  s.selection = session::Selection::caret(at({0}, 3));
  run(s, "caret.up");
  EXPECT_EQ(s.selection.focus, at({0}, 0));  // no line above: the story start
  s.selection = session::Selection::caret(at({2}, 3));
  run(s, "caret.down");
  EXPECT_EQ(s.selection.focus, at({2}, 25));  // no line below: the story end
}

// Down from the margin onto an indented, bulleted or numbered paragraph lands at its start,
// and Up from the line below at its start too; the lines are not jumped over.
TEST_F(CaretOnPages, UpAndDownReachIndentedAndListParagraphs) {
  for (const std::string_view kind : {"indented", "bulleted", "numbered"}) {
    doc::Document d = document();
    add(d, text("First paragraph."));
    add(d, text("Second paragraph."));
    add(d, text("Third."));
    session::Session s(std::move(d), program_services());
    s.selection = session::Selection::caret(at({1}, 0));
    if (kind == "indented") ok(s, "para.indents", Json{{"left", 36}});
    if (kind == "bulleted") ok(s, "para.bullets", Json::object());
    if (kind == "numbered") ok(s, "para.numbering", Json{{"kind", "numbered"}});

    s.selection = session::Selection::caret(at({0}, 0));
    EXPECT_EQ(run(s, "caret.down").focus, at({1}, 0)) << kind;
    s.selection = session::Selection::caret(at({0}, 0));
    EXPECT_EQ(run(s, "caret.down", Json{{"extend", true}}), (session::Selection{at({0}, 0), at({1}, 0)})) << kind;
    s.selection = session::Selection::caret(at({2}, 0));
    s.goal_x.reset();
    EXPECT_EQ(run(s, "caret.up").focus, at({1}, 0)) << kind;
  }
}

// Down from the line above a table goes into its first row, Up from below into its last row,
// each in the cell nearest the caret's column.
TEST_F(CaretOnPages, UpAndDownGoIntoTables) {
  doc::Document d = document();
  add(d, text("Before table"));
  doc::Table t = doc::Table::create(3, 3, 450);
  set_text(t.rows[0].cells[1], text("b1"));
  set_text(t.rows[2].cells[2], text("c3"));
  add(d, std::move(t));
  add(d, text(""));
  session::Session s(std::move(d), program_services());
  s.selection = session::Selection::caret(at({0}, 0));
  EXPECT_EQ(run(s, "caret.down").focus, at({1, 0, 0, 0}, 0));
  EXPECT_EQ(run(s, "caret.down").focus, at({1, 1, 0, 0}, 0));
  s.selection = session::Selection::caret(at({2}, 0));
  s.goal_x.reset();
  EXPECT_EQ(run(s, "caret.up").focus, at({1, 2, 0, 0}, 0));
  // With the caret's column over the second cell, Down lands in it.
  const std::optional<layout::CaretRect> second = s.layout()->caret_at(at({1, 0, 1, 0}, 0), 0);
  ASSERT_TRUE(second.has_value());
  s.selection = session::Selection::caret(at({0}, 0));
  s.goal_x = second->x + 3;
  EXPECT_EQ(run(s, "caret.down").focus.path, (doc::Path{1, 0, 1, 0}));
}

TEST_F(CaretOnPages, HomeEndAndSelectLineFollowTheLaidOutLine) {
  doc::Document d = document();
  const std::string long_para = long_text();
  add(d, text(long_para));
  session::Session s(std::move(d), program_services());
  s.selection = session::Selection::caret(at({0}, 2));
  run(s, "caret.end");
  const std::uint64_t first_end = s.selection.focus.off;
  EXPECT_GT(first_end, 2u);
  EXPECT_LT(first_end, long_para.size());
  run(s, "caret.down");
  run(s, "caret.home");
  EXPECT_GE(s.selection.focus.off, first_end);  // the start of the second line
  const std::uint64_t second_start = s.selection.focus.off;
  run(s, "select.line");
  EXPECT_EQ(s.selection.anchor, at({0}, second_start));
  EXPECT_GT(s.selection.focus.off, second_start);
  run(s, "caret.home", Json{{"extend", true}});
  EXPECT_EQ(s.selection.focus, at({0}, second_start));
}

TEST_F(CaretOnPages, PageMovesAndPointsOnPages) {
  doc::Document d = document();
  add(d, text("first page"));
  doc::Paragraph second = text("second page");
  second.props.pageBreakBefore = true;
  add(d, std::move(second));
  session::Session s(std::move(d), program_services());
  s.selection = session::Selection::caret(at({0}, 0));
  run(s, "caret.pageDown");
  EXPECT_EQ(s.selection.focus.path, doc::Path{1});
  EXPECT_EQ(s.caret_hint, 1u);
  run(s, "caret.pageDown");  // the last page: it stays there
  EXPECT_EQ(s.selection.focus.path, doc::Path{1});
  EXPECT_EQ(s.caret_hint, 1u);
  run(s, "caret.pageUp");
  EXPECT_EQ(s.selection.focus.path, doc::Path{0});
  EXPECT_EQ(s.caret_hint, 0u);

  // A point near the top-left of the second page's text.
  const std::optional<layout::CaretRect> box = s.layout()->caret_at(at({1}, 0), 1);
  ASSERT_TRUE(box.has_value());
  run(s, "caret.set", Json{{"page", 1.9}, {"x", box->x + 0.5}, {"y", box->y + 1}});
  EXPECT_EQ(s.selection.focus, at({1}, 0));
  EXPECT_EQ(s.caret_hint, 1u);
}

TEST_F(CaretOnPages, LeftAndRightFollowTheScreenInRightToLeftText) {
  doc::Document d = document();
  add(d, text("x"));
  doc::Paragraph hebrew = text("\u05D0\u05D1\u05D2");
  hebrew.props.bidi = true;
  add(d, std::move(hebrew));
  session::Session s(std::move(d), program_services());
  // At the logical start of a right-to-left line the caret sits at its right edge; Left goes
  // into the text instead of back to the previous paragraph.
  s.selection = session::Selection::caret(at({1}, 0));
  run(s, "caret.left");
  EXPECT_EQ(s.selection.focus, at({1}, 2));
  run(s, "caret.right");
  EXPECT_EQ(s.selection.focus, at({1}, 0));
}

// "edit.goto" with a page: the start of the first body line on it; 0 counts as 1 and numbers
// past the end mean the last page.
TEST_F(CaretOnPages, GoToPageStartsItsFirstBodyLine) {
  // One paragraph of 200 lines spread over several pages, then a short one.
  doc::Document d = document();
  add(d, lines(200));
  add(d, text("tail"));
  session::Session s(std::move(d), program_services());
  const session::SharedLayout laid = s.layout();
  ASSERT_TRUE(laid);
  const std::size_t pages = laid->pages.size();
  ASSERT_GE(pages, 3u);

  for (const auto& [page, expected_page] :
       std::vector<std::pair<double, std::size_t>>{{2, 1}, {0, 0}, {1.7, 0}, {1e30, pages - 1}, {3, 2}}) {
    SCOPED_TRACE(page);
    s.ui_requests.clear();
    const session::Reply r = s.execute("edit.goto", Json{{"page", page}});
    ASSERT_TRUE(r) << r.error().fmt();
    EXPECT_TRUE(s.selection.is_collapsed());
    const auto box = laid->caret_at(s.selection.focus, expected_page);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->page, expected_page);
    EXPECT_EQ(s.caret_hint, expected_page);
    EXPECT_EQ(s.ui_requests.back(), (Json{{"scrollTo", "caret"}}));
    // The line the caret starts is the first one on its page.
    const auto start = layout::page_start(*laid, expected_page);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(s.selection.focus, *start);
    if (expected_page > 0) {
      const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), s.selection.focus.path);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->text[s.selection.focus.off - 1], '\n');
    }
  }
  EXPECT_TRUE(s.history.undo_stack.empty());
}

}  // namespace
