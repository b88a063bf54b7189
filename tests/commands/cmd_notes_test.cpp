// Footnotes, endnotes and their number formats through the session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/numbering.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;

const doc::Paragraph& only_para(const Session& s, doc::StoryRef story) {
  const doc::Paragraph* p = s.doc.para_at(story, doc::Path{0});
  EXPECT_NE(p, nullptr);
  static const doc::Paragraph none;
  return p != nullptr ? *p : none;
}

TEST(Notes, FootnoteAddsPartMarksBodyAndMovesCaretIntoNote) {
  Session s(doc_of({"Hello world"}), program_services());
  s.selection = Selection::caret(at({0}, 5));
  // The reply says where the reference stands in the text and where the text goes on after it.
  EXPECT_EQ(run_ok(s, "references.footnote", Json{{"text", "See here."}}),
            (Json{{"afterReference", commands::pos_json(at({0}, 8))}, {"id", 1},
                  {"reference", commands::pos_json(at({0}, 5))}}));

  ASSERT_EQ(s.doc.parts.size(), 1u);
  EXPECT_EQ(s.doc.parts.at(1).kind, doc::PartKind::Footnote);
  const doc::StoryRef note = doc::StoryRef::of_part(1);
  const doc::Paragraph& np = only_para(s, note);
  EXPECT_EQ(np.props.style, "FootnoteText");
  EXPECT_EQ(np.text, std::string(doc::kObjectPlaceholder) + " See here.");
  ASSERT_EQ(np.objects.size(), 1u);
  EXPECT_EQ(*np.objects[0].get_if<doc::InlineObject::NoteRef>(), (doc::obj::NoteRef{doc::NoteKind::Footnote, 1, ""}));
  EXPECT_EQ(np.runs.front().props.style, "FootnoteReference");
  EXPECT_EQ(np.runs.back().props, doc::CharProps{});

  const doc::Paragraph& body = only_para(s, doc::StoryRef::body());
  EXPECT_EQ(body.text, "Hello" + std::string(doc::kObjectPlaceholder) + " world");
  ASSERT_EQ(body.objects.size(), 1u);
  EXPECT_EQ(*body.objects[0].get_if<doc::InlineObject::NoteRef>(), (doc::obj::NoteRef{doc::NoteKind::Footnote, 1, ""}));
  EXPECT_EQ(body.runs.size(), 3u);
  EXPECT_EQ(body.runs[1].props.style, "FootnoteReference");
  EXPECT_EQ(body.runs[1].len, doc::kObjectPlaceholder.size());

  EXPECT_EQ(s.selection.focus, s.doc.story_end(note));
  EXPECT_EQ(s.selection.anchor, s.selection.focus);
  EXPECT_EQ(run_ok(s, "references.notes", Json::object()),
            (Json::array({Json{{"id", 1}, {"kind", "footnote"}, {"text", " See here."}}})));
}

// A note's mark goes after the selected text, which stays.
TEST(Notes, EndnoteSharesPartIdsAndGoesAfterTheSelection) {
  Session s(doc_of({"abcdef"}), program_services());
  doc::Blocks header;
  header.push_back(doc::share_block(para("Header")));
  ASSERT_TRUE(s.doc.add_part(doc::PartKind::Header, std::move(header)).has_value());
  s.selection = Selection{at({0}, 1), at({0}, 4)};
  EXPECT_EQ(run_ok(s, "references.endnote", Json::object())["id"], 2);

  EXPECT_EQ(s.doc.parts.at(2).kind, doc::PartKind::Endnote);
  const doc::Paragraph& np = only_para(s, doc::StoryRef::of_part(2));
  EXPECT_EQ(np.props.style, "EndnoteText");
  EXPECT_EQ(np.text, std::string(doc::kObjectPlaceholder) + " ");
  EXPECT_EQ(np.runs.front().props.style, "EndnoteReference");
  EXPECT_EQ(text_of(s), "abcd" + std::string(doc::kObjectPlaceholder) + "ef");
  EXPECT_EQ(run_ok(s, "references.notes", Json::object()),
            (Json::array({Json{{"id", 2}, {"kind", "endnote"}, {"text", " "}}})));

  // One undo step takes the note and its mark away together.
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(text_of(s), "abcdef");
  EXPECT_EQ(s.doc.parts.size(), 1u);

  // A selected paragraph (up to the start of the next) gets the mark at its own end.
  Session two(doc_of({"first", "second"}), program_services());
  two.selection = Selection{at({0}, 0), at({1}, 0)};
  run_ok(two, "references.footnote", Json{{"text", "n"}});
  EXPECT_EQ(text_of(two, {0}), "first" + std::string(doc::kObjectPlaceholder));
  EXPECT_EQ(text_of(two, {1}), "second");
}

// The style of what is typed after a note reference: the text's, never the reference's, also
// in a new paragraph, in the note itself and at the start of a paragraph.
TEST(Notes, TextTypedAfterAReferenceKeepsTheTextsFormat) {
  Session s(doc_of({"Hello"}), program_services());
  ASSERT_TRUE(s.doc.body.make_mut(0).para()->format_range(0, 5, [](doc::CharProps& c) { c.bold = true; }));
  s.selection = Selection::caret(at({0}, 5));
  const Json reply = run_ok(s, "references.footnote", Json{{"text", "A note."}});
  run_ok(s, "text.insert", Json{{"text", " More."}});
  run_ok(s, "caret.set", Json{{"pos", reply["afterReference"]}});
  run_ok(s, "text.insert", Json{{"text", " world."}});
  run_ok(s, "text.newParagraph", Json::object());
  run_ok(s, "text.insert", Json{{"text", "Next paragraph."}});

  const doc::Paragraph& first = only_para(s, doc::StoryRef::body());
  ASSERT_EQ(first.runs.size(), 3u);
  EXPECT_EQ(first.runs[1].props.style, "FootnoteReference");
  EXPECT_EQ(first.runs[2].len, std::string(" world.").size());
  EXPECT_EQ(first.runs[2].props, first.runs[0].props) << "the text before the reference";
  const doc::Paragraph* next = s.doc.para_at(doc::StoryRef::body(), doc::Path{1});
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->text, "Next paragraph.");
  EXPECT_FALSE(next->mark.style);
  ASSERT_EQ(next->runs.size(), 1u);
  EXPECT_EQ(next->runs[0].props.bold, std::optional<bool>(true));
  EXPECT_FALSE(next->runs[0].props.style);
  // In the note, typing went on in the note text's own format.
  const doc::Paragraph& note = only_para(s, doc::StoryRef::of_part(1));
  EXPECT_EQ(note.runs.back().props, doc::CharProps{});
  EXPECT_TRUE(note.text.ends_with("A note. More."));

  // A reference at the very start: the text after it, else the mark, without its style.
  Session start(doc_of({""}), program_services());
  run_ok(start, "references.footnote", Json::object());
  run_ok(start, "caret.set", Json{{"pos", commands::pos_json(at({0}, 3))}});
  run_ok(start, "text.insert", Json{{"text", "x"}});
  EXPECT_FALSE(only_para(start, doc::StoryRef::body()).runs.back().props.style);
}

TEST(Notes, NextFootnoteVisitsEveryReferenceAndWraps) {
  Session s(doc_of({"one", "two three", "four"}), program_services());
  EXPECT_EQ(run_ok(s, "references.notes", Json::object()), Json::array());
  // No references: the caret stays.
  s.selection = Selection::caret(at({1}, 2));
  run_ok(s, "references.nextFootnote", Json::object());
  EXPECT_EQ(s.selection.focus, at({1}, 2));

  s.selection = Selection::caret(at({1}, 3));
  run_ok(s, "references.endnote", Json::object());
  s.selection = Selection::caret(at({0}, 1));
  run_ok(s, "references.footnote", Json::object());
  s.selection = Selection::caret(at({2}, 4));
  run_ok(s, "references.footnote", Json::object());

  // From inside a note: the first body reference.
  ASSERT_FALSE(s.selection.focus.story.is_body());
  const std::vector<doc::Pos> expected{at({0}, 1), at({1}, 3), at({2}, 4), at({0}, 1)};
  for (const doc::Pos& want : expected) {
    EXPECT_EQ(run_ok(s, "references.nextFootnote", Json::object()),
              (Json{{"anchor", commands::pos_json(want)}, {"focus", commands::pos_json(want)}}));
  }
  // A reference exactly at the caret is passed over.
  s.selection = Selection::caret(at({1}, 3));
  run_ok(s, "references.nextFootnote", Json::object());
  EXPECT_EQ(s.selection.focus, at({2}, 4));
}

TEST(Notes, NoteOptionsSetsFormats) {
  Session s(doc_of({"x"}), program_services());
  EXPECT_EQ(run_ok(s, "references.noteOptions", Json::object()),
            (Json{{"endnoteFormat", "lowerRoman"}, {"footnoteFormat", "decimal"}}));
  EXPECT_EQ(run_ok(s, "references.noteOptions", Json{{"footnoteFormat", "upperLetter"}, {"endnoteFormat", "bullet"}}),
            (Json{{"endnoteFormat", "bullet"}, {"footnoteFormat", "upperLetter"}}));
  EXPECT_EQ(s.doc.settings.footnoteFormat, doc::NumFormat::UpperLetter);
  // Unknown and differently capitalised names mean "decimal"; other value types are ignored.
  EXPECT_EQ(run_ok(s, "references.noteOptions", Json{{"footnoteFormat", "UpperRoman"}, {"endnoteFormat", 3}}),
            (Json{{"endnoteFormat", "bullet"}, {"footnoteFormat", "decimal"}}));
  EXPECT_EQ(run_ok(s, "references.noteOptions", Json{{"endnoteFormat", "roman"}}),
            (Json{{"endnoteFormat", "decimal"}, {"footnoteFormat", "decimal"}}));
  EXPECT_EQ(run_ok(s, "references.noteOptions", Json::array({1})),
            (Json{{"endnoteFormat", "decimal"}, {"footnoteFormat", "decimal"}}));
}

}  // namespace
