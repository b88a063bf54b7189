// Captions and the field update through the session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/references/references.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_ok;
using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr std::int64_t kMarch4th2027 = 1804169229;  // 14:07:09 UTC

// Gives instruction and result of each field in body paragraph `k`, in the order of its objects,
// and passes over bookmarks and other objects. The paragraph must exist, as the pointer is used
// unchecked.
Fields fields_of(const Session& s, std::size_t k) {
  Fields out;
  for (const doc::InlineObject& o : s.doc.para_at(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(k)})->objects) {
    if (const auto* f = o.get_if<doc::InlineObject::Field>()) out.emplace_back(f->instr, f->result);
  }
  return out;
}

doc::Paragraph para_with(std::string_view text, std::initializer_list<doc::obj::Field> fields) {
  doc::Paragraph p = para(text);
  // Each insertion adds a placeholder to the text, so the size is read anew each time and the
  // fields follow the text in the given order.
  for (const doc::obj::Field& f : fields) EXPECT_TRUE(p.insert_object(p.text.size(), f, doc::CharProps{}).has_value());
  return p;
}

// A caption is a new paragraph after the one with the caret, so each insertion moves the later
// paragraphs down by one, and the indexes below follow that.
TEST(Captions, NumberByLabelAndRenumberOnUpdate) {
  Session s(doc_of({"a", "b", "c"}), program_services());
  s.selection = Selection::caret(at({1}, 1));
  run_ok(s, "references.caption", Json::object());
  const doc::Paragraph* cap = s.doc.para_at(doc::StoryRef::body(), doc::Path{2});
  ASSERT_NE(cap, nullptr);
  doc::ParaProps caption{};
  caption.style = "Caption";
  // The whole set of properties is compared, so the caption may have its style and nothing else
  // set.
  EXPECT_EQ(cap->props, caption);
  EXPECT_EQ(cap->text, "Figure " + std::string(doc::kObjectPlaceholder));
  EXPECT_EQ(fields_of(s, 2), (Fields{{"SEQ Figure \\* ARABIC", "1"}}));
  EXPECT_EQ(s.selection, Selection::caret(at({2}, cap->text.size())));

  s.selection = Selection::caret(at({3}, 0));
  run_ok(s, "references.caption", Json::object());  // after the first: 2
  EXPECT_EQ(fields_of(s, 4), (Fields{{"SEQ Figure \\* ARABIC", "2"}}));
  s.selection = Selection::caret(at({0}, 0));
  run_ok(s, "references.caption", Json::object());  // before the first: 1 until the update
  // This caption now comes first and moves the two earlier ones to paragraphs 3 and 5. They still
  // show 1 and 2, so two figures carry the number 1 for now.
  EXPECT_EQ(fields_of(s, 1), (Fields{{"SEQ Figure \\* ARABIC", "1"}}));
  s.selection = Selection::caret(at({5}, 0));
  run_ok(s, "references.caption", Json{{"label", "Table"}, {"text", "Sizes"}});
  // Each label has its own sequence, so the first table is 1 although three figures stand before
  // it.
  EXPECT_EQ(s.doc.para_at(doc::StoryRef::body(), doc::Path{6})->plain_text(), "Table 1: Sizes");

  // The update renumbers each sequence in document order.
  run_ok(s, "references.updateFields", Json::object());
  EXPECT_EQ(fields_of(s, 1), (Fields{{"SEQ Figure \\* ARABIC", "1"}}));
  EXPECT_EQ(fields_of(s, 3), (Fields{{"SEQ Figure \\* ARABIC", "2"}}));
  EXPECT_EQ(fields_of(s, 5), (Fields{{"SEQ Figure \\* ARABIC", "3"}}));
  EXPECT_EQ(fields_of(s, 6), (Fields{{"SEQ Table \\* ARABIC", "1"}}));
}

TEST(FieldUpdate, FillsSimpleFieldsAndLeavesLockedOnes) {
  // Fixed before the document is created, as both the DATE and the CREATEDATE field are expected
  // to give a date in 2027.
  engine::cmd::set_fixed_clock(kMarch4th2027);
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.core.title = "Report";
  d.core.creator = "Ann";
  doc::Paragraph target = para("  Target text  ");
  ASSERT_TRUE(target.insert_object(0, doc::obj::BookmarkStart{"mark"}, doc::CharProps{}).has_value());
  // Two bytes back from the end puts the bookmark's end before the trailing spaces. The two
  // leading spaces are inside the bookmark, yet REF is expected to give "Target text" without
  // them.
  ASSERT_TRUE(target.insert_object(target.text.size() - 2, doc::obj::BookmarkEnd{"mark"}, doc::CharProps{}).has_value());
  d.body.push_back(doc::share_block(target));
  d.body.push_back(doc::share_block(para_with(
      "one two ", {{"DATE", "old", false},
                   {"DATE \\@ \"MMMM d, yyyy\"", "old", false},
                   {"CREATEDATE \\@ yyyy", "old", false},
                   {"TITLE", "", false},
                   {"AUTHOR", "", false},
                   {"NUMWORDS", "", false},
                   {"SEQ x", "9", true},
                   {"SEQ x", "", false},
                   {"SEQ y", "", false},
                   {"SEQ x", "", false},
                   {"REF mark", "", false},
                   {"PAGEREF mark", "", false},
                   {"PAGEREF missing", "keep", false},
                   {"REF missing", "keep", false},
                   {"QUOTE x", "q", false}})));
  Session s(std::move(d), program_services());
  const std::size_t words_before = s.doc.word_count();
  run_ok(s, "references.updateFields", Json::object());
  const Fields f = fields_of(s, 1);
  const std::vector<std::string> results = [&] {
    std::vector<std::string> out;
    for (const auto& [instr, result] : f) out.push_back(result);
    return out;
  }();
  // The locked "SEQ x" keeps its 9 and doesn't count: the next x is 1, y starts its own sequence
  // at 1, and the last x is 2. References to a missing bookmark and the QUOTE field keep the
  // result they had.
  EXPECT_EQ(results, (std::vector<std::string>{"3/4/2027", "March 4, 2027", "2027", "Report", "Ann",
                                               std::to_string(words_before), "9", "1", "1", "2",
                                               "Target text", "1", "keep", "keep", "q"}));
  // The fixed clock outlives the session, so it is taken off again for the tests that run later.
  engine::cmd::set_fixed_clock(std::nullopt);
}

TEST(FieldUpdate, ParagraphsWhoseResultsHoldKeepTheirBlocks) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(para_with("a ", {{"SEQ x", "1", false}})));
  d.body.push_back(doc::share_block(para_with("b ", {{"SEQ x", "7", false}})));
  Session s(std::move(d), program_services());
  const doc::Block* first = s.doc.body[0].get();
  const doc::Block* second = s.doc.body[1].get();
  run_ok(s, "references.updateFields", Json::object());
  // The addresses show whether a paragraph was replaced. The first field already holds 1, so its
  // block stays the same one; the second must go from 7 to 2 and gets a new block.
  EXPECT_EQ(s.doc.body[0].get(), first);
  EXPECT_NE(s.doc.body[1].get(), second);
  EXPECT_EQ(fields_of(s, 1), (Fields{{"SEQ x", "2"}}));
}

TEST(FieldUpdate, DateSwitchAndBookmarkText) {
  using engine::cmd::references::date_format_switch;
  // The format after \@ may be quoted, which lets it hold spaces, or bare, in which case it ends
  // at the next space. A missing closing quote takes all the rest, and an empty format counts as
  // none.
  EXPECT_EQ(date_format_switch("DATE \\@ \"MMMM d, yyyy\""), "MMMM d, yyyy");
  EXPECT_EQ(date_format_switch("DATE \\@   yyyy-MM \\* MERGEFORMAT"), "yyyy-MM");
  EXPECT_EQ(date_format_switch("DATE \\@ \"open"), "open");
  EXPECT_EQ(date_format_switch("DATE \\@ \"\""), std::nullopt);
  EXPECT_EQ(date_format_switch("DATE"), std::nullopt);
}

}  // namespace
