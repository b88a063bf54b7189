// Page numbers of generated lists, read from the real layout: the fixtures place their marked
// terms and captions with explicit page breaks, so the pages do not depend on the fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "engine/session.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;

// Appends the fields after the text in the order given. Each insertion adds a placeholder to the
// text, so the end is taken afresh for every field. The fields start with an empty result, and an
// empty style name leaves the style unset.
doc::Paragraph para_with_fields(std::string_view text, std::initializer_list<const char*> instrs,
                                std::string_view style = "") {
  doc::Paragraph p = doc::Paragraph::from_text(text, doc::CharProps{});
  for (const char* instr : instrs) {
    EXPECT_TRUE(p.insert_object(p.text.size(), doc::obj::Field{instr, "", false}, doc::CharProps{}).has_value());
  }
  if (!style.empty()) p.props.style = std::string(style);
  return p;
}

// One string per top-level block, so that block counts and positions can be compared; a block that
// is no paragraph shows as "<table>".
std::vector<std::string> body_texts(const Session& s) {
  std::vector<std::string> out;
  for (const doc::BlockPtr& b : s.doc.body) out.push_back(b && b->para() ? b->para()->plain_text() : "<table>");
  return out;
}

using ListPages = ::testing::Test;

TEST_F(ListPages, IndexAuthoritiesAndFiguresShowTheirPages) {
  // The form feeds put "one" on page 1, "two" and Figure 1 on page 2, "three" on page 3, and the
  // last authority mark and Figure 2 on page 4.
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(para_with_fields("", {})));
  d.body.push_back(doc::share_block(para_with_fields("one", {"XE \"apple\"", "TA \\l \"Act\""})));
  d.body.push_back(doc::share_block(para_with_fields("\ftwo", {"XE \"Banana\"", "XE \"avocado\""})));
  d.body.push_back(doc::share_block(para_with_fields("Figure 1: first", {}, "Caption")));
  d.body.push_back(doc::share_block(para_with_fields("\fthree", {"XE \"apple\"", "XE \"apple\"", "TA \\l \"Act\""})));
  d.body.push_back(doc::share_block(para_with_fields("\f", {"TA \\l \"Act\""})));
  d.body.push_back(doc::share_block(para_with_fields("Figure 2: second", {}, "Caption")));
  d.body.push_back(doc::share_block(para_with_fields("", {})));
  Session s(std::move(d), program_services());

  // The list at the end goes in first: inserting at the top would shift the blocks and leave index
  // 7 pointing elsewhere.
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{7}, 0});
  ASSERT_TRUE(s.execute("references.tableOfFigures", Json::object()));
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 0});
  ASSERT_TRUE(s.execute("references.index", Json::object()));
  // The caret is not set again, and this table is expected directly after the index.
  ASSERT_TRUE(s.execute("references.tableOfAuthorities", Json::object()));
  const std::vector<std::string> texts = body_texts(s);
  // Six index lines, two for the authorities and the empty paragraph that was block 0. Apple is
  // marked twice on page 3, yet that page is listed once.
  const std::vector<std::string> lists(texts.begin(), texts.begin() + 9);
  EXPECT_EQ(lists, (std::vector<std::string>{"Index", "B", "Banana, 2", "A", "apple, 1, 3", "avocado, 2",
                                             "Table of Authorities", "Act\t1, 3, 4", ""}));
  // The first empty string is the list's own opening paragraph, the last one the paragraph that
  // held the caret.
  const std::vector<std::string> figures(texts.end() - 4, texts.end());
  EXPECT_EQ(figures, (std::vector<std::string>{"", "Figure 1: first\t2", "Figure 2: second\t4", ""}));

  // Updating twice keeps the lists the same size.
  ASSERT_TRUE(s.execute("references.updateIndex", Json::object()));
  ASSERT_TRUE(s.execute("references.updateFigures", Json::object()));
  // The whole body is compared, so the page numbers must hold as well as the number of lines.
  EXPECT_EQ(body_texts(s), texts);
}

TEST_F(ListPages, CrossReferencePagesAgreeWithTheFieldUpdate) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  // Each form feed ends its paragraph, so what follows starts a new page: "See " and "page one"
  // share page 1, "page two" is on 2 and the heading on 3.
  d.body.push_back(doc::share_block(para_with_fields("See ", {})));
  d.body.push_back(doc::share_block(para_with_fields("page one\f", {})));
  d.body.push_back(doc::share_block(para_with_fields("page two\f", {})));
  d.body.push_back(doc::share_block(para_with_fields("Target", {}, "Heading1")));
  Session s(std::move(d), program_services());
  // Offset 4 is the end of "See ", so the references follow that text.
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{0}, 4});
  const auto page = s.execute("insert.crossReference", Json{{"target", "Target"}, {"show", "page"}});
  ASSERT_TRUE(page);
  EXPECT_EQ(*page, (Json{{"inserted", "3"}}));
  const auto below = s.execute("insert.crossReference", Json{{"target", "Target"}, {"show", "aboveBelow"}});
  ASSERT_TRUE(below);
  EXPECT_EQ(*below, (Json{{"inserted", "below"}}));

  // A page break pushed in front of the heading moves it on; the field update follows.
  s.selection = Selection::caret(doc::Pos{doc::StoryRef::body(), doc::Path{2}, 0});
  // Now "page two" begins on page 3 and its own closing break sends the heading to page 4.
  ASSERT_TRUE(s.execute("text.insert", Json{{"text", "\f"}}));
  ASSERT_TRUE(s.execute("references.updateFields", Json::object()));
  const doc::Paragraph& see = *s.doc.body.at(0)->para();
  ASSERT_EQ(see.objects.size(), 2u);
  const auto* pageref = see.objects[0].get_if<doc::InlineObject::Field>();
  // The instruction names a bookmark and not a page, which lets the update work out the number
  // again: 3 becomes 4.
  EXPECT_EQ(pageref->instr, "PAGEREF _Ref000000001 \\h");
  EXPECT_EQ(pageref->result, "4");
  EXPECT_EQ(see.objects[1].get_if<doc::InlineObject::Field>()->result, "Target");
}

}  // namespace
