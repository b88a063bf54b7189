// Read Aloud's sentences: splitting, abbreviations, cleaning, citations, limits and ranges.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "doc/document.h"
#include "doc/inline_object.h"
#include "engine/speech.h"
#include "commands/object_doc_util.h"

namespace {

using doc::InlineObject;
using engine::speech::collect_sentences;
using engine::speech::ReadAloudSentence;
using namespace object_doc_test;

std::vector<std::string> texts_of(const std::vector<ReadAloudSentence>& list) {
  std::vector<std::string> out;
  for (const ReadAloudSentence& s : list) out.push_back(s.text);
  return out;
}

// Starts at the first body paragraph and runs to the end of the document; citations are skipped
// unless a test asks otherwise.
std::vector<ReadAloudSentence> read_all(const doc::Document& d, bool skip = true) {
  return collect_sentences(d, body_at({0}, 0), std::nullopt, skip);
}

std::vector<std::string> sentences_of(std::string_view text) {
  return texts_of(read_all(body_of({doc::Paragraph::from_text(text, {})})));
}

TEST(ReadAloudSentences, SplitsAtSentenceEndsOnly) {
  const struct {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"See Fig. 3 and Dr. Smith. Next", {"See Fig. 3 and Dr. Smith.", "Next"}},
      {"J. R. Smith left. Then", {"J. R. Smith left.", "Then"}},
      {"He said \u201CStop!\u201D Then he left.", {"He said \u201CStop!\u201D", "Then he left."}},
      {"Pi is 3.14 exactly.", {"Pi is 3.14 exactly."}},
      {"Why?! Because.", {"Why?!", "Because."}},
      {"Use e.g. this one, i.e. that. Done", {"Use e.g. this one, i.e. that.", "Done"}},
      {"Chapter 3. Next", {"Chapter 3.", "Next"}},  // a single digit is no abbreviation
      {"Wait\u2026 then (aside.) More", {"Wait\u2026", "then (aside.)", "More"}},
      {"\u4F60\u597D\u3002 \u518D\u89C1\u3002\u4E0D", {"\u4F60\u597D\u3002", "\u518D\u89C1\u3002\u4E0D"}},
      {"Tabs\tand\u000Bline  breaks\u00A0here .", {"Tabs and line breaks here."}},
      {"\f", {}},
      {" ... !? -- ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sentences_of(c.text), c.want) << c.text;
}

TEST(ReadAloudSentences, LongSentencesAreCutAtTheFirstSpacePast600Characters) {
  std::string words;
  for (int i = 0; i < 240; ++i) words += i == 0 ? "abcd" : " abcd";  // 1199 characters
  const auto cut = sentences_of(words);
  ASSERT_EQ(cut.size(), 2u);
  // Spaces lie at offsets 4, 9, 14 and so on, that is 5k + 4, and the first one past 600 is 604.
  // The remaining 594 characters are below the limit and stay whole.
  EXPECT_EQ(cut[0].size(), 604u);  // up to the space at 604
  EXPECT_EQ(cut[0].size() + 1 + cut[1].size(), words.size());

  // Without a space there is no place to cut, so the 5000 characters stay one sentence.
  const std::string unbroken(5000, 'x');
  EXPECT_EQ(sentences_of(unbroken), std::vector<std::string>{unbroken});

  // One unbroken run of empty brackets: emptied in linear time, nothing left to read.
  std::string brackets;
  for (int i = 0; i < 200000; ++i) brackets += i % 2 == 0 ? "()" : "[]";
  EXPECT_EQ(sentences_of(brackets + " x").size(), 1u);
  EXPECT_TRUE(sentences_of(brackets).empty());
}

TEST(ReadAloudSentences, AtMost20000AreCollectedAcrossParagraphs) {
  std::string many;
  // The first paragraph stops one short of the limit, so the second can add `Last one.` as number
  // 20000, and `Beyond.` is dropped.
  for (int i = 0; i < 19999; ++i) many += "Go on. ";
  const doc::Document d =
      body_of({doc::Paragraph::from_text(many, {}), doc::Paragraph::from_text("Last one. Beyond.", {})});
  const auto list = read_all(d);
  ASSERT_EQ(list.size(), 20000u);
  EXPECT_EQ(list.back().text, "Last one.");
  EXPECT_EQ(list.back().start, body_at({1}, 0));
}

TEST(ReadAloudSentences, RangesAreByteOffsetsOfTheParagraph) {
  const doc::Document d = body_of({doc::Paragraph::from_text("Caf\u00E9 open. Bye now.", {}),
                                   doc::Paragraph::from_text("Second.", {})});
  const auto all = read_all(d);
  ASSERT_EQ(all.size(), 3u);
  // The accented letter takes two bytes in UTF-8, so the ten characters of the first sentence end
  // at offset 11. The space at 11 belongs to no sentence, and the next one starts at 12.
  EXPECT_EQ(all[0], (ReadAloudSentence{"Caf\u00E9 open.", body_at({0}, 0), body_at({0}, 11)}));
  EXPECT_EQ(all[1], (ReadAloudSentence{"Bye now.", body_at({0}, 12), body_at({0}, 20)}));
  EXPECT_EQ(all[2], (ReadAloudSentence{"Second.", body_at({1}, 0), body_at({1}, 7)}));

  // Start and end inside one paragraph: the character at the end offset is left out.
  const auto part = collect_sentences(d, body_at({0}, 6), body_at({0}, 15), true);
  EXPECT_EQ(part, (std::vector<ReadAloudSentence>{{"open.", body_at({0}, 6), body_at({0}, 11)},
                                                  {"Bye", body_at({0}, 12), body_at({0}, 15)}}));
  // Starting in the second paragraph skips the first.
  EXPECT_EQ(texts_of(collect_sentences(d, body_at({1}, 0), std::nullopt, true)), std::vector<std::string>{"Second."});
}

TEST(ReadAloudSentences, ObjectsReadAsTheirText) {
  InlineObject::Equation eq;
  eq.linear = "a=b";
  InlineObject::Field page{"PAGE", "7", false};
  // "Solve " eq " on page " field "." ; the object text maps to the placeholder.
  const doc::Document d = body_of({para_with("Solve  on page .", {{6, eq}, {18, page}})});
  // An object takes three bytes in the paragraph's offsets: the equation is at 6, ` on page ` runs
  // from 9 to 18, the field from 18 to 21, and the full stop ends at 22. The text read aloud has
  // 20 characters, so a range cannot be worked out from its length.
  const auto list = read_all(d);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "Solve a=b on page 7.");
  EXPECT_EQ(list[0].end, body_at({0}, 22));
}

// "Text (", a citation field with the result "Smith 2020", ")."
doc::Document cited(std::string instr) {
  doc::Paragraph p = para_with("Text (Smith 2020).", {{6, InlineObject::FieldStart{std::move(instr), false}},
                                                     {19, InlineObject::FieldEnd{}}});
  return body_of({std::move(p), doc::Paragraph::from_text("After it.", {})});
}

TEST(ReadAloudSentences, CitationsAreLeftOutWhenSkipping) {
  const doc::Document d = cited("ADDIN ZOTERO_ITEM CSL_CITATION {}");
  const auto skipped = read_all(d, true);
  // Leaving out the citation empties its brackets; these go as well, with the space before the
  // full stop, so `Text (Smith 2020).` reads as `Text.`.
  ASSERT_EQ(texts_of(skipped), (std::vector<std::string>{"Text.", "After it."}));
  EXPECT_EQ(skipped[0].start, body_at({0}, 0));
  // The range still covers what was left out: the field end runs from 19 to 22, and `).` ends at
  // 24.
  EXPECT_EQ(skipped[0].end, body_at({0}, 24));
  EXPECT_EQ(texts_of(read_all(d, false)), (std::vector<std::string>{"Text (Smith 2020).", "After it."}));

  // Not a citation: read either way.
  EXPECT_EQ(texts_of(read_all(cited("PAGEREF x"), true))[0], "Text (Smith 2020).");

  // A simple citation field reads as nothing while skipping.
  const doc::Document simple =
      body_of({para_with("As shown .", {{9, InlineObject::Field{"CITATION Smi20 \\l 1033", "(Smith 2020)", false}}})});
  EXPECT_EQ(texts_of(read_all(simple, true)), std::vector<std::string>{"As shown."});
  EXPECT_EQ(texts_of(read_all(simple, false)), std::vector<std::string>{"As shown (Smith 2020)."});
}

TEST(ReadAloudSentences, CitationFieldInstructions) {
  // The first word is matched whole, without regard to case or leading white space, U+3000
  // included, so `ADDINX` does not pass for `ADDIN`. `ADDIN` alone is not enough either: what
  // follows it has to be recognised too.
  const struct {
    const char* instr;
    bool citation;
  } cases[] = {
      {"CITATION Smi20 \\l 1033", true},  {"  bibliography ", true},      {"addin en.cite <EndNote>", true},
      {"ADDIN ZOTERO_BIBL {}", true},     {"ADDIN CSL_BIBLIOGRAPHY", true}, {"ADDIN Mendeley Citation", true},
      {"ADDIN EN.REFLIST", true},         {"ADDINX CITATION", false},     {"ADDIN", false},
      {"ADDIN OTHER", false},             {"PAGE", false},                {"", false},
      {"\u3000CITATION", true},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::speech::is_citation_field(c.instr), c.citation) << c.instr;
}

}  // namespace
