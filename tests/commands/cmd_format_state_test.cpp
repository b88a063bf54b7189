/*
 * Checks what `selection_formatting` reports for a caret and for ranges, calling it directly on a
 * session instead of going through a command. Each test builds a document of one paragraph, hands
 * it to a session and moves the selection between queries. Where the selected text differs, size
 * and highlight read null and bold reads false.
 */
#include <gtest/gtest.h>

#include "doc/block.h"
#include "commands/command_kit_format.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using engine::cmd::format::selection_formatting;

doc::CharProps bold_props() {
  doc::CharProps p;
  p.bold = true;
  return p;
}

// "Hello world" with "world" bold.
Session hello() {
  // "Hello " is six bytes, so inserting at 6 appends a second run: plain from 0 to 6, bold from 6
  // to 11.
  doc::Paragraph p = para("Hello ");
  (void)p.insert_text(6, "world", bold_props());
  doc::Document d = doc::Document::create();
  d.body = doc::Blocks{doc::share_block(std::move(p))};
  return Session(std::move(d), program_services());
}

TEST(FormatState, CaretInsideAWordReadsTheWord) {
  Session s = hello();
  s.selection = Selection::caret(at({0}, 8));
  base::Json f = selection_formatting(s);
  EXPECT_EQ(f["bold"], true);
  EXPECT_EQ(f["style"], "Normal");
  EXPECT_EQ(f["color"], "auto");
  EXPECT_TRUE(f["highlight"].is_null());

  // At the end of the paragraph the caret reads what typing would use.
  s.selection = Selection::caret(at({0}, 11));
  EXPECT_EQ(selection_formatting(s)["bold"], true);
  // A range over plain and bold text is not bold.
  s.selection = Selection{at({0}, 2), at({0}, 9)};
  f = selection_formatting(s);
  EXPECT_EQ(f["bold"], false);
  EXPECT_FALSE(f["font"].is_null());
  EXPECT_EQ(f.size(), 13u);
}

TEST(FormatState, CommonValuesAndUnknownStyle) {
  doc::CharProps small;
  small.size = 11;
  doc::CharProps large;
  large.size = 12;
  large.highlight = doc::Highlight::Yellow;
  doc::Paragraph p = para("ab", small);
  (void)p.insert_text(2, "cd", large);
  p.props.style = "NoSuchStyle";
  doc::Document d = doc::Document::create();
  d.body = doc::Blocks{doc::share_block(std::move(p))};
  Session s(std::move(d), program_services());

  s.selection = Selection{at({0}, 0), at({0}, 4)};
  base::Json f = selection_formatting(s);
  EXPECT_TRUE(f["size"].is_null());
  EXPECT_TRUE(f["highlight"].is_null());
  // An unknown style id is reported as its own display name.
  EXPECT_EQ(f["style"], "NoSuchStyle");
  EXPECT_EQ(f["styleName"], "NoSuchStyle");

  // Bytes 2 to 4 hold only the second run, so its size and highlight come back as values.
  s.selection = Selection{at({0}, 2), at({0}, 4)};
  f = selection_formatting(s);
  EXPECT_EQ(f["size"], 12.0);
  EXPECT_EQ(f["highlight"], "FFFF00");
}

}  // namespace
