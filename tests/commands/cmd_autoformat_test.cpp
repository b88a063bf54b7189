// Corrections while typing, through "text.insert" and "text.newParagraph": curly quotes,
// automatic lists with their two-step undo, dashes, border lines with AutoCorrect on and off,
// and AutoCorrect's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/table.h"
#include "commands/tools/autocorrect.h"
#include "engine/session.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;

// Walks the text by UTF-8 character, so it must be valid UTF-8. The assertion inside returns from
// this helper only: after a refused command the calling test goes on and fails again on its own
// checks.
void type(Session& s, std::string_view text) {
  // One command per character, as the keyboard sends them.
  for (std::size_t i = 0; i < text.size();) {
    // The lead byte gives the length: below 0xC0 one byte, from 0xC0 two, from 0xE0 three, from
    // 0xF0 four. An em dash starts with 0xE2, so its three bytes go out as one command.
    std::size_t len = 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    Reply r = s.execute("text.insert", Json{{"text", std::string(text.substr(i, len))}});
    ASSERT_TRUE(r.has_value()) << r.error().fmt();
    i += len;
  }
}

// The start text is put straight into the document and so is not corrected on the way in; only the
// keys can set off a correction. The caret offset is a byte count, which makes start.size() the
// end of the paragraph even after a dash.
std::string typed_into(std::string_view start, std::string_view keys) {
  Session s(doc_of({start}), program_services());
  s.selection = Selection::caret(at({0}, start.size()));
  type(s, keys);
  return text_of(s);
}

TEST(SmartQuotes, OpeningOrClosingByTheCharacterBefore) {
  // Nothing, a space, an opening bracket or a dash before the caret gives an opening quote; a
  // letter, digit or full stop gives a closing one.
  const std::pair<std::string_view, std::string> cases[] = {
      {"", "\u201C"},       {"a ", "a \u201C"},  {"(", "(\u201C"},         {"[", "[\u201C"},
      {"{", "{\u201C"},     {"<", "<\u201C"},    {"\u2014", "\u2014\u201C"}, {"\u2013", "\u2013\u201C"},
      {"a", "a\u201D"},     {"7", "7\u201D"},    {"end.", "end.\u201D"},
  };
  for (const auto& [before, want] : cases) EXPECT_EQ(typed_into(before, "\""), want) << before;
  // An apostrophe within a word follows a letter and so takes the closing form.
  EXPECT_EQ(typed_into("", "don't"), "don\u2019t");
  EXPECT_EQ(typed_into("x ", "'"), "x \u2018");

  Session s(doc_of({""}), program_services());
  // Neither a raw insert nor an insert of two quotes at once is curled, so three straight quotes
  // remain.
  ASSERT_TRUE(s.execute("text.insert", Json{{"text", "\""}, {"raw", true}}));
  ASSERT_TRUE(s.execute("text.insert", Json{{"text", "\"\""}}));
  EXPECT_EQ(text_of(s), "\"\"\"");
}

// The typed marker disappears from the text and the paragraph takes numbering and a list style in
// its place.
TEST(AutomaticLists, TriggersMakeListsAndUndoTakesTwoSteps) {
  Session s(doc_of({""}), program_services());
  type(s, "1. ");
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p->text, "");
  ASSERT_TRUE(p->props.numbering.has_value());
  EXPECT_NE(p->props.numbering->num, 0u);
  EXPECT_EQ(p->props.numbering->level, 0);
  EXPECT_EQ(p->props.style, std::optional<std::string>("ListParagraph"));
  EXPECT_EQ(s.doc.numbering.abstracts.back().levels[0].format, doc::NumFormat::Decimal);

  // The first undo takes back only the conversion and restores "1. " with the caret after it. The
  // second removes all three characters, though each came in its own command.
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  EXPECT_EQ(text_of(s), "1. ");
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 3)));
  EXPECT_FALSE(s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->props.numbering.has_value());
  ASSERT_TRUE(s.execute("edit.undo", Json::object()));
  EXPECT_EQ(text_of(s), "");

  // Raw typing, text already there, a caret not at the end: no list.
  Session raw(doc_of({"1."}), program_services());
  raw.selection = Selection::caret(at({0}, 2));
  ASSERT_TRUE(raw.execute("text.insert", Json{{"text", " "}, {"raw", true}}));
  EXPECT_EQ(text_of(raw), "1. ");
  // The marker has to start the paragraph; here an "x" stands before it.
  EXPECT_EQ(typed_into("x1.", " "), "x1. ");
  Session middle(doc_of({"1.  "}), program_services());
  // Two spaces still follow the caret, so the marker isn't the whole paragraph once the space is
  // typed.
  middle.selection = Selection::caret(at({0}, 2));
  type(middle, " ");
  EXPECT_FALSE(middle.doc.para_at(doc::StoryRef::body(), doc::Path{0})->props.numbering.has_value());
}

TEST(AutomaticLists, BulletsShareAListAndNumbersStartNewOnes) {
  // Types the same keys into the first and third paragraphs, leaving an empty one between, and
  // returns the list number of each. A paragraph without numbering yields the default number
  // instead of an access to an empty optional.
  auto list_of = [](std::string_view keys) {
    Session s(doc_of({"", "", ""}), program_services());
    s.selection = Selection::caret(at({0}, 0));
    type(s, keys);
    s.selection = Selection::caret(at({2}, 0));
    type(s, keys);
    const auto* a = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
    const auto* b = s.doc.para_at(doc::StoryRef::body(), doc::Path{2});
    return std::make_pair(a->props.numbering.value_or(doc::NumRef{}).num, b->props.numbering.value_or(doc::NumRef{}).num);
  };
  const auto [b1, b2] = list_of("* ");
  // Checked before the comparison because two paragraphs that both failed to become lists would
  // also have equal numbers.
  EXPECT_NE(b1, 0u);
  EXPECT_EQ(b1, b2);
  const auto [n1, n2] = list_of("1. ");
  EXPECT_NE(n1, 0u);
  EXPECT_NE(n1, n2);
}

TEST(Dashes, HyphensBetweenWordsBecomeDashes) {
  // The space typed after the word that follows the hyphens sets off the change. Hyphens with
  // spaces around them become an en dash, a closed-up pair an em dash. Without a word before them,
  // or with a further word already typed after, they stay.
  const std::pair<std::string_view, std::string> cases[] = {
      {"well -- done", "well \u2013 done "},
      {"well - done", "well \u2013 done "},
      {"so well--done", "so well\u2014done "},
      {"--x", "--x "},
      {"well -- done twice", "well -- done twice "},
  };
  for (const auto& [before, want] : cases) EXPECT_EQ(typed_into(before, " "), want) << before;

  // The dash keeps the hyphens' own formatting.
  doc::Document d = doc_of({""});
  doc::CharProps bold;
  bold.bold = true;
  // Each piece goes in at the end of the last: "a " fills bytes 0 to 2, the bold hyphens 2 to 4
  // and " b" 4 to 6, where the caret is then put.
  ASSERT_TRUE(d.insert_text(at({0}, 0), "a ", {}));
  ASSERT_TRUE(d.insert_text(at({0}, 2), "--", bold));
  ASSERT_TRUE(d.insert_text(at({0}, 4), " b", {}));
  Session s(std::move(d), program_services());
  s.selection = Selection::caret(at({0}, 6));
  type(s, " ");
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p->text, "a \u2013 b ");
  // run_at gives the run of the character that ends at the offset. The en dash takes three bytes,
  // 2 to 5, so offset 5 reads the dash and not the space after it.
  EXPECT_EQ(p->run_at(5).bold, std::optional<bool>(true));
  EXPECT_EQ(p->run_at(1).bold, std::nullopt);
}

TEST(BorderLines, EnterAfterThreeHyphens) {
  // After another paragraph: the line goes under it.
  Session s(doc_of({"title", "---"}), program_services());
  // The hyphens are removed and their paragraph stays as the empty one to type in, so the count
  // remains two and the border goes to the title.
  s.selection = Selection::caret(at({1}, 3));
  ASSERT_TRUE(s.execute("text.newParagraph", Json::object()));
  ASSERT_EQ(s.doc.body.size(), 2u);
  EXPECT_EQ(text_of(s, {1}), "");
  const auto& borders = s.doc.para_at(doc::StoryRef::body(), doc::Path{0})->props.borders;
  ASSERT_TRUE(borders && borders->bottom);
  EXPECT_EQ(borders->bottom->style, doc::BorderStyle::Single);
  EXPECT_FLOAT_EQ(borders->bottom->width, 0.75F);
  EXPECT_FLOAT_EQ(borders->bottom->space, 1.0F);
  EXPECT_EQ(s.selection, Selection::caret(at({1}, 0)));

  // First in the story: the emptied paragraph gets the line and a new one follows.
  Session first(doc_of({"___"}), program_services());
  first.selection = Selection::caret(at({0}, 3));
  ASSERT_TRUE(first.execute("text.newParagraph", Json::object()));
  ASSERT_EQ(first.doc.body.size(), 2u);
  EXPECT_EQ(first.doc.para_at(doc::StoryRef::body(), doc::Path{0})->props.borders->bottom->style,
            doc::BorderStyle::Thick);
  // The new paragraph must not inherit the border, or the line would repeat under the text typed
  // next.
  EXPECT_FALSE(first.doc.para_at(doc::StoryRef::body(), doc::Path{1})->props.borders.has_value());
  EXPECT_EQ(first.selection, Selection::caret(at({1}, 0)));

  // AutoCorrect off, different characters, too short: an ordinary Enter.
  for (std::string_view text : {"---", "--x", "=="}) {
    Session off(doc_of({"title", text}), program_services());
    // Only "---" runs with AutoCorrect off. The other two keep it on and are refused for their own
    // reasons: mixed characters, and two characters where three are needed.
    off.autocorrect_on = text != "---";
    off.selection = Selection::caret(at({1}, text.size()));
    ASSERT_TRUE(off.execute("text.newParagraph", Json::object()));
    EXPECT_EQ(off.doc.body.size(), 3u) << text;
    EXPECT_EQ(text_of(off, {1}), text);
  }
}

TEST(AutoCorrect, WordsAfterATrigger) {
  // Most cases begin with "so " to keep the word away from the sentence start, where a capital
  // would be added anyway. A leading capital in the typed word is kept, so "Teh" gives "The",
  // while "(C)" must match in case and stays. The stops in "dr." and "J." don't count as sentence
  // ends.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"so teh", "so the "},           {"so Teh", "so The "},          {"so TEH", "so The "},
      {"so (c)", "so \u00A9 "},        {"so (C)", "so (C) "},          {"so Alot", "so A lot "},
      {"so Wait...", "so Wait\u2026 "}, {"so 21st", "so 21st "},       {"so i", "so I "},
      {"hello", "Hello "},             {"it ends. next", "it ends. Next "}, {"see dr. who", "see dr. who "},
      {"x J. smith", "x J. smith "},   {"so iPhone", "so iPhone "},    {"a.m.", "a.m. "},
  };
  for (const auto& [before, want] : cases) EXPECT_EQ(typed_into(before, " "), want) << before;
  EXPECT_EQ(typed_into("so teh", ","), "so the,");
  EXPECT_EQ(typed_into("so teh", "\t"), "so teh\t");  // a tab is no trigger
}

TEST(AutoCorrect, OrdinalsAndWebAddresses) {
  Session s(doc_of({"the 21"}), program_services());
  s.selection = Selection::caret(at({0}, 6));
  type(s, "st ");
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  // "st" fills bytes 6 to 8, so offset 8 reads its last letter and offset 6 the digit before it.
  EXPECT_EQ(p->run_at(8).vertAlign, std::optional(doc::VertAlign::Superscript));
  EXPECT_EQ(p->run_at(6).vertAlign, std::nullopt);
  // The ending must suit the number and be in small letters, so 11 with "st" and 1 with "ST" get
  // no superscript in any run.
  for (std::string_view wrong : {"11st ", "1ST "}) {
    Session w(doc_of({"x "}), program_services());
    w.selection = Selection::caret(at({0}, 2));
    type(w, wrong);
    for (const doc::Run& r : w.doc.para_at(doc::StoryRef::body(), doc::Path{0})->runs) {
      EXPECT_FALSE(r.props.vertAlign.has_value()) << wrong;
    }
  }
  EXPECT_TRUE(engine::cmd::tools::is_ordinal("11th"));
  EXPECT_FALSE(engine::cmd::tools::is_ordinal("1234567890th"));

  Session web(doc_of({"see www.example.org)"}), program_services());
  web.selection = Selection::caret(at({0}, 20));
  type(web, " ");
  p = web.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p->run_at(6).link, std::optional<std::string>("http://www.example.org"));
  EXPECT_EQ(p->run_at(6).style, std::optional<std::string>("Hyperlink"));
  EXPECT_EQ(p->run_at(20).link, std::nullopt);  // the closing parenthesis stays outside
  // The pending formatting is set and carries no link, so what is typed next doesn't continue the
  // address.
  ASSERT_TRUE(web.caret_props.has_value());
  EXPECT_FALSE(web.caret_props->link.has_value());
}

TEST(AutoCorrect, UserEntriesSwitchAndEnter) {
  Session s(doc_of({"so far"}), program_services());
  s.selection = Selection::caret(at({0}, 6));
  Json reply = *engine::cmd::tools::autocorrect_options(s, Json{{"add", {{"from", "teh"}, {"to", "tea"}}}});
  // The 38 entries are the 37 built-in ones plus the user's, although "teh" is in both lists.
  EXPECT_EQ(reply, Json::parse(R"({"enabled": true, "entries": 38, "user": [["teh", "tea"]]})"));
  // Adding the same "from" again replaces the earlier pair; the user list still holds one.
  reply = *engine::cmd::tools::autocorrect_options(s, Json{{"add", {{"from", "teh"}, {"to", "TEA"}}}});
  EXPECT_EQ(reply["user"], Json::parse(R"([["teh", "TEA"]])"));
  type(s, " teh ");
  EXPECT_EQ(text_of(s), "so far TEA ");  // the user entry wins over the built-in one

  // Enter corrects the word before the caret; with AutoCorrect off nothing changes.
  ASSERT_TRUE(s.execute("text.insert", Json{{"text", "adn"}}));
  ASSERT_TRUE(s.execute("text.newParagraph", Json::object()));
  EXPECT_EQ(text_of(s), "so far TEA and");
  // With the switch off, the word at the start of the new paragraph gets neither its replacement
  // nor a capital.
  engine::cmd::tools::autocorrect_options(s, Json{{"enabled", false}});
  type(s, "teh ");
  EXPECT_EQ(text_of(s, {1}), "teh ");
  EXPECT_EQ(engine::cmd::tools::builtin_replacements().size(), 37u);
}

}  // namespace
