// The citation and bibliography commands and the refresh of citations and generated lists
// through the session. The documents here fit on one page, so every page number reads 1; the
// page numbers themselves are tested with longer documents in tests/layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/references/citations.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using namespace session_test;
using session_run_test::run_error;
using session_run_test::run_ok;

// There is no tag here, so the commands generate "Smith2020" from the family name and the year.
// The tests depend on that exact tag.
const Json kSmith{{"author", "Smith, John"}, {"year", "2020"}, {"title", "Clouds"}};
// This source brings its own tag, which is used as it stands.
const Json kJones{{"tag", "Jones"}, {"author", "Jones, Kate; Brown, Lee"}, {"year", "2019"}, {"title", "Rain"}};

// A failed lookup is recorded and the empty static paragraph is returned, so the caller still gets
// a valid reference. Otherwise the reference points into the session's document, so fetch it again
// after running a command.
const doc::Paragraph& body_para(const Session& s, std::size_t k) {
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{static_cast<std::uint32_t>(k)});
  EXPECT_NE(p, nullptr) << k;
  static const doc::Paragraph none;
  return p != nullptr ? *p : none;
}

// The fields of body paragraph k as (instruction, result) pairs.
std::vector<std::pair<std::string, std::string>> fields_of(const Session& s, std::size_t k) {
  std::vector<std::pair<std::string, std::string>> out;
  // Other kinds of inline object are skipped, so positions in the result count fields only.
  for (const doc::InlineObject& o : body_para(s, k).objects) {
    if (const auto* f = o.get_if<doc::InlineObject::Field>()) out.emplace_back(f->instr, f->result);
  }
  return out;
}

// A field contributes its result text to the plain text. Citations therefore show as rendered, and
// a field with an empty result adds nothing.
std::vector<std::string> body_texts(const Session& s) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < s.doc.body.size(); ++k) out.push_back(body_para(s, k).plain_text());
  return out;
}

// Follows the source list through one session, so each step builds on the sources left by the step
// before.
TEST(CitationCommands, SourcesAddGeneratesTagsReplacesAndRemoves) {
  Session s(doc_of({""}), program_services());
  const Json list = run_ok(s, "references.sources", Json{{"add", kSmith}});
  // ASSERT, because the lines below index into the list.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["tag"], "Smith2020");
  EXPECT_EQ(list[0]["title"], "Clouds");
  // The reply has all eleven keys for a source, even though only three were given.
  EXPECT_EQ(list[0].size(), 11u);

  run_ok(s, "references.sources", Json{{"add", kJones}});
  // The changed copy has no tag either. It generates the same "Smith2020" and so replaces the
  // first source instead of adding a third.
  Json again = kSmith;
  again["title"] = "Clouds, revised";
  const Json replaced = run_ok(s, "references.sources", Json{{"add", again}});
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_EQ(replaced[1]["tag"], "Smith2020");  // moved to the end
  EXPECT_EQ(replaced[1]["title"], "Clouds, revised");

  // The tag keeps letters and digits only, so the apostrophe in "O'Brien" is lost.
  run_ok(s, "references.sources", Json{{"add", Json{{"author", "O'Brien, Pat"}, {"year", "2019"}}}});
  // With neither author nor year there is nothing to build a tag from, and it becomes "Source".
  run_ok(s, "references.sources", Json{{"add", Json{{"title", "Anonymous"}}}});
  // A source may also be given as an array of values by position. The third one serves as the
  // author here: its last word, "Żółć-9", is the family name, and the tag drops the hyphen but
  // keeps the letters outside ASCII.
  run_ok(s, "references.sources", Json{{"add", Json::array({"", "", "Łukasz Żółć-9"})}});
  std::vector<std::string> tags;
  for (const doc::Source& src : s.doc.sources) tags.push_back(src.tag);
  EXPECT_EQ(tags, (std::vector<std::string>{"Jones", "Smith2020", "OBrien2019", "Source", "Żółć9"}));

  // "add" runs before "remove"; a non-string "remove" is ignored.
  EXPECT_EQ(run_ok(s, "references.sources", Json{{"remove", "Jones"}}).size(), 4u);
  EXPECT_EQ(run_ok(s, "references.sources", Json{{"remove", 3}}).size(), 4u);
  // Removing a tag that does not exist is not an error and changes nothing.
  EXPECT_EQ(run_ok(s, "references.sources", Json{{"remove", "missing"}}).size(), 4u);
  // Only the failure is checked, not its wording.
  EXPECT_NE(run_error(s, "references.sources", Json{{"add", 5}}), "<ok>");
}

// The source is added and cited in one command, and the reply gives the generated tag so that the
// caller can cite it again.
TEST(CitationCommands, ApaCitationWithPages) {
  Session s(doc_of({"See "}), program_services());
  s.selection = Selection::caret(at({0}, 4));
  EXPECT_EQ(run_ok(s, "references.citation", Json{{"source", kSmith}, {"pages", "12"}}),
            (Json{{"tag", "Smith2020"}}));
  EXPECT_EQ(fields_of(s, 0), (std::vector<std::pair<std::string, std::string>>{
                                 {"CITATION Smith2020 \\p 12", "(Smith, 2020, p. 12)"}}));
  // Offsets count bytes and the placeholder for an inline object takes three, so the caret moves
  // from 4 to 7, just after the new citation.
  EXPECT_EQ(s.selection.focus, at({0}, 7));
  EXPECT_EQ(s.selection.anchor, s.selection.focus);

  EXPECT_EQ(run_error(s, "references.citation", Json::object()), "bad parameters: give `tag` or `source`");
  EXPECT_EQ(run_error(s, "references.citation", Json{{"tag", "Nobody"}}), "bad parameters: no source `Nobody`");
  // With both, the source is added but the given tag is cited; a failure keeps nothing.
  EXPECT_EQ(run_error(s, "references.citation", Json{{"source", kJones}, {"tag", "Missing"}}),
            "bad parameters: no source `Missing`");
  // The failed command had a valid new source in it. The count is still one, so the source was not
  // left behind.
  EXPECT_EQ(s.doc.sources.size(), 1u);
  EXPECT_EQ(run_ok(s, "references.citation", Json{{"source", kJones}, {"tag", "Smith2020"}}),
            (Json{{"tag", "Smith2020"}}));
  EXPECT_EQ(s.doc.sources.size(), 2u);
}

// Citations are inserted from the end of the text backwards, so every new one comes before the
// others and forces them to be renumbered.
TEST(CitationCommands, IeeeCitationBeforeOthersRenumbersAll) {
  Session s(doc_of({"a b c"}), program_services());
  run_ok(s, "references.citationStyle", Json{{"style", "ieee"}});
  run_ok(s, "references.sources", Json{{"add", kSmith}});
  run_ok(s, "references.sources", Json{{"add", kJones}});
  run_ok(s, "references.sources", Json{{"add", Json{{"tag", "Third"}, {"title", "T"}}}});
  s.selection = Selection::caret(at({0}, 5));
  run_ok(s, "references.citation", Json{{"tag", "Smith2020"}});
  s.selection = Selection::caret(at({0}, 3));
  run_ok(s, "references.citation", Json{{"tag", "Jones"}});
  using F = std::vector<std::pair<std::string, std::string>>;
  // Smith was "[1]" while it stood alone and is "[2]" now that Jones is cited before it. The order
  // in the source list plays no part.
  EXPECT_EQ(fields_of(s, 0), (F{{"CITATION Jones", "[1]"}, {"CITATION Smith2020", "[2]"}}));

  s.selection = Selection::caret(at({0}, 0));
  // The pages are stored in the instruction even though IEEE does not print them, so a later
  // change of style can still show them.
  run_ok(s, "references.citation", Json{{"tag", "Third"}, {"pages", "4"}});
  EXPECT_EQ(fields_of(s, 0),
            (F{{"CITATION Third \\p 4", "[1]"}, {"CITATION Jones", "[2]"}, {"CITATION Smith2020", "[3]"}}));
}

// Jones is added but never cited, which lets the list show that it takes cited sources only.
TEST(CitationCommands, StyleChangeRerendersCitationsAndBibliography) {
  Session s(doc_of({"Text", ""}), program_services());
  run_ok(s, "references.sources", Json{{"add", kJones}});
  s.selection = Selection::caret(at({0}, 4));
  run_ok(s, "references.citation", Json{{"source", kSmith}, {"pages", "3"}});
  s.selection = Selection::caret(at({1}, 0));
  run_ok(s, "references.bibliography", Json::object());

  // Only the cited source is listed; the list paragraph holds the title and the field.
  EXPECT_EQ(body_texts(s), (std::vector<std::string>{"Text(Smith, 2020, p. 3)", "References",
                                                      "Smith, J. (2020). Clouds.", ""}));
  EXPECT_EQ(body_para(s, 1).props.style, "Heading1");
  // The caret stays on the empty paragraph, after the list and its entries.
  EXPECT_EQ(s.selection, Selection::caret(at({3}, 0)));
  // The field's own result stays empty; the entries are separate paragraphs after it.
  EXPECT_EQ(fields_of(s, 1), (std::vector<std::pair<std::string, std::string>>{{"BIBLIOGRAPHY", ""}}));
  const doc::Paragraph& entry = body_para(s, 2);
  EXPECT_EQ(entry.props.style, "ListEntry");
  // A left indent of 36 with a first line of -36 is a hanging indent: the first line starts at the
  // margin and the following lines are set in.
  EXPECT_EQ(entry.props.indentLeft, 36.0F);
  EXPECT_EQ(entry.props.indentFirst, -36.0F);
  EXPECT_FALSE(entry.props.tabs.has_value());
  const doc::Style* style = s.doc.styles.get("ListEntry");
  // The document must hold the entry style itself after the command, since the entries refer to it
  // by name.
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->basedOn, "Normal");
  EXPECT_EQ(style->para.spaceAfter, 4.0F);

  // An alias is accepted, but the reply and the session hold the full style name.
  EXPECT_EQ(run_ok(s, "references.citationStyle", Json{{"style", "harvard"}}), (Json{{"style", "Harvard (Anglia)"}}));
  EXPECT_EQ(s.citation_style, "Harvard (Anglia)");
  // The citation reads the same in APA and Harvard for one author with a page, so only the
  // bibliography entry shows the change.
  EXPECT_EQ(body_texts(s), (std::vector<std::string>{"Text(Smith, 2020, p. 3)", "References",
                                                      "Smith, J., 2020. Clouds.", ""}));
  // In "[1, 3]" the 1 is the number of the source and the 3 is the cited page.
  EXPECT_EQ(run_ok(s, "references.citationStyle", Json{{"style", "GB/T 7714"}}), (Json{{"style", "GB/T 7714"}}));
  EXPECT_EQ(body_texts(s), (std::vector<std::string>{"Text[1, 3]", "References", "[1] SMITH J. Clouds[M]. 2020.", ""}));
  EXPECT_FALSE(body_para(s, 2).props.indentLeft.has_value());  // numeric styles do not hang

  EXPECT_EQ(run_error(s, "references.citationStyle", Json{{"style", "Vancouver"}}),
            "bad parameters: style must be one of [\"APA\", \"Chicago\", \"GB/T 7714\", \"GOST (name sort)\", "
            "\"GOST (title sort)\", \"Harvard (Anglia)\", \"IEEE\", \"ISO 690 (author-date)\", "
            "\"ISO 690 (numerical)\", \"MLA\", \"SIST02\", \"Turabian\"]");
  // A rejected style leaves the current one in place.
  EXPECT_EQ(s.citation_style, "GB/T 7714");
  // Leaving the style out is not an error: it selects APA, not the current GB/T 7714.
  EXPECT_EQ(run_ok(s, "references.citationStyle", Json::object()), (Json{{"style", "APA"}}));
}

TEST(CitationCommands, BibliographyTitlesAndPlacement) {
  Session s(doc_of({"abcdef"}), program_services());
  // The style has to be set first, because it decides the default heading: "Works Cited" for MLA
  // where APA gives "References".
  run_ok(s, "references.citationStyle", Json{{"style", "MLA"}});
  s.selection = Selection::caret(at({0}, 3));
  run_ok(s, "references.bibliography", Json::object());
  // The paragraph is split at the caret; the list goes between the halves.
  EXPECT_EQ(body_texts(s), (std::vector<std::string>{"abc", "Works Cited", "def"}));
  EXPECT_EQ(s.selection, Selection::caret(at({2}, 0)));

  Session t(doc_of({""}), program_services());
  run_ok(t, "references.sources", Json{{"add", kSmith}});
  // An empty title differs from a missing one, which would give the style's default heading.
  run_ok(t, "references.bibliography", Json{{"title", ""}});
  // No citation: every source is listed; an empty title gives an untitled list paragraph.
  EXPECT_EQ(body_texts(t), (std::vector<std::string>{"", "Smith, J. (2020). Clouds.", ""}));
  // Without a title the list paragraph has no style, so it does not count as a heading.
  EXPECT_EQ(body_para(t, 0).props.style, std::nullopt);
  EXPECT_EQ(fields_of(t, 0), (std::vector<std::pair<std::string, std::string>>{{"BIBLIOGRAPHY", ""}}));

  // Refreshing twice gives the same list.
  run_ok(t, "references.citationStyle", Json{{"style", "APA"}});
  run_ok(t, "references.citationStyle", Json{{"style", "APA"}});
  EXPECT_EQ(body_texts(t), (std::vector<std::string>{"", "Smith, J. (2020). Clouds.", ""}));
}

TEST(CitationCommands, ListsGoInTheMainText) {
  Session s(doc_of({"x"}), program_services());
  // After this command the selection is in the note and no longer in the main text, and that is
  // what the next command refuses.
  run_ok(s, "references.footnote", Json{{"text", "note"}});
  // A full copy, so that the comparison below catches any change to the document made before the
  // refusal.
  const doc::Document before = s.doc;
  EXPECT_EQ(run_error(s, "references.bibliography", Json::object()), "lists go in the main text");
  EXPECT_EQ(s.doc, before);
}

// The command succeeds and only sets the status line. Undo steps, revision and the dirty flag are
// compared with their earlier values, because a command that edits nothing must not look like an
// edit.
TEST(CitationCommands, ResearcherAnswersUnavailableWithoutUndoStep) {
  Session s(doc_of({"x"}), program_services());
  const std::size_t steps = s.history.undo_stack.size();
  const std::uint64_t revision = s.revision;
  EXPECT_EQ(run_ok(s, "references.researcher", Json::object()), (Json{{"available", false}}));
  EXPECT_EQ(s.status, "Researcher needs an online service; Scrivano keeps your documents offline.");
  EXPECT_EQ(s.history.undo_stack.size(), steps);
  EXPECT_EQ(s.revision, revision);
  EXPECT_FALSE(s.dirty);
}

// Fields are appended in the order given, with the end of the text read again before each one. The
// style is assigned in every case, so a call without one leaves an empty string and not an unset
// style.
doc::Paragraph para_with_fields(std::string_view text, std::initializer_list<const char*> instrs,
                                std::string style = "") {
  doc::Paragraph p = para(text);
  for (const char* instr : instrs) {
    EXPECT_TRUE(p.insert_object(p.text.size(), doc::obj::Field{instr, "", false}, doc::CharProps{}).has_value());
  }
  p.props.style = std::move(style);
  return p;
}

// One refresh has to rebuild four lists, two of which have captions or markers on both sides or
// after them, so the collecting must cover the whole body and not just the text before a list.
TEST(ListRefresh, IndexAuthoritiesAndFiguresEntries) {
  doc::Document d = doc::Document::create();
  d.body.clear();
  d.body.push_back(doc::share_block(para_with_fields("", {"INDEX"})));
  d.body.push_back(doc::share_block(para("stale", {})));
  // "apple" is marked twice on the same page and must give one entry with one page number.
  d.body.push_back(doc::share_block(para_with_fields("p", {"XE \"apple\"", "XE \"Banana\"", "XE \"avocado\"",
                                                          "XE \"apple\"", "TA \"Roe v. Wade\""})));
  // The leading space and the extra switch must not keep the field from being recognised.
  d.body.push_back(doc::share_block(para_with_fields("", {" TOA \\c 1"})));
  d.body.push_back(doc::share_block(para_with_fields("", {"TOC \\c \"Table\""})));
  // This one reads like a caption but lacks the Caption style, so no list may take it up.
  d.body.push_back(doc::share_block(para("Figure 1: a", {})));
  d.body.push_back(doc::share_block(para_with_fields("Table 1: b", {}, "Caption")));
  d.body.push_back(doc::share_block(para_with_fields("Figure 2: c", {}, "Caption")));
  d.body.push_back(doc::share_block(para_with_fields("", {"TOC \\c"})));
  doc::Paragraph stale = para("old entry");
  stale.props.style = "ListEntry";
  // Inserted last, at index 1, so that the old entry stands directly after the index field and
  // before "stale".
  d.body.insert(d.body.begin() + 1, doc::share_block(stale));
  Session s(std::move(d), program_services());
  const std::uint64_t revision = s.revision;

  // The style command refreshes every list.
  run_ok(s, "references.citationStyle", Json::object());
  EXPECT_GT(s.revision, revision);
  // The old entry after the index is replaced; "stale" (another style) stops the removal.
  // Index terms sort by bytes with letter headings; the table of figures takes only captions
  // of its label ("Figure" when the field names none).
  const std::vector<std::string> expected{
      "", "B", "Banana, 1", "A", "apple, 1", "avocado, 1", "stale", "p", "", "Roe v. Wade\t1",
      "", "Table 1: b\t1", "Figure 1: a", "Table 1: b", "Figure 2: c", "", "Figure 2: c\t1"};
  // By bytes "B" sorts before "a", so the heading for "Banana" comes first and the lower-case
  // terms follow under an upper-case "A".
  EXPECT_EQ(body_texts(s), expected);
  // A letter heading shares the entry style but has no hanging indent. The term below it has one,
  // which is the only paragraph setting compared here that tells them apart.
  const doc::Paragraph& heading = body_para(s, 1);
  EXPECT_EQ(heading.props.style, "ListEntry");
  EXPECT_FALSE(heading.props.indentLeft.has_value());
  const doc::Paragraph& term = body_para(s, 2);
  EXPECT_EQ(term.props.indentLeft, 36.0F);
  EXPECT_EQ(term.props.indentFirst, -36.0F);
  EXPECT_FALSE(term.props.tabs.has_value());
  // A US Letter page with 72 pt margins: the right dot-leader tab at 467.5 pt.
  const std::vector<doc::TabStop> tab{doc::TabStop{467.5F, doc::TabAlign::Right, doc::TabLeader::Dot}};
  // The text width is 612 - 72 - 72 = 468 pt, and the tab stands half a point inside it.
  EXPECT_EQ(body_para(s, 9).props.tabs, tab);
  EXPECT_FALSE(body_para(s, 9).props.indentLeft.has_value());
  EXPECT_EQ(body_para(s, 11).props.tabs, tab);

  // A second refresh gives the same lists.
  run_ok(s, "references.citationStyle", Json::object());
  EXPECT_EQ(body_texts(s), expected);
}

}  // namespace

namespace {

TEST(IndexCommands, MarkEntryWritesHiddenMarkerAfterSelection) {
  Session s(doc_of({"Paris is big"}), program_services());
  // The selection is given with its ends reversed and includes the space after the word. The entry
  // is trimmed to "Paris", and the marker still goes in at offset 6, the later end.
  s.selection = Selection{at({0}, 6), at({0}, 0)};
  EXPECT_EQ(run_ok(s, "references.markEntry", Json::object()), (Json{{"entry", "Paris"}}));
  const doc::Paragraph& p = body_para(s, 0);
  EXPECT_EQ(p.text, "Paris " + std::string(doc::kObjectPlaceholder) + "is big");
  EXPECT_EQ(fields_of(s, 0), (std::vector<std::pair<std::string, std::string>>{{"XE \"Paris\"", ""}}));
  // The marker takes bytes 6 to 9, so this looks up the run at its end and finds the hidden one.
  EXPECT_EQ(p.run_at(9).hidden, true);
  EXPECT_EQ(s.selection, (Selection{at({0}, 6), at({0}, 0)}));

  // Quotes delimit the text in the instruction, so those inside the entry are left out there. The
  // reply gives the entry as it was typed.
  EXPECT_EQ(run_ok(s, "references.markCitation", Json{{"entry", "Roe \"v.\" Wade"}}),
            (Json{{"entry", "Roe \"v.\" Wade"}}));
  // The selection did not move, so the second marker goes in before the first.
  EXPECT_EQ(fields_of(s, 0), (std::vector<std::pair<std::string, std::string>>{{"TA \\l \"Roe v. Wade\"", ""},
                                                                                {"XE \"Paris\"", ""}}));

  // A caret selects nothing, so there is no word to fall back on and the entry must be given.
  s.selection = Selection::caret(at({0}, 1));
  EXPECT_EQ(run_error(s, "references.markEntry", Json::object()), "bad parameters: select a word or give `entry`");
  // An empty entry counts as none.
  EXPECT_EQ(run_error(s, "references.markCitation", Json{{"entry", ""}}),
            "bad parameters: select a citation or give `entry`");
}

TEST(IndexCommands, InsertAndUpdateLists) {
  Session s(doc_of({"", "apple", "Figure 1", "", "", ""}), program_services());
  s.selection = Selection{at({1}, 0), at({1}, 5)};
  run_ok(s, "references.markEntry", Json::object());
  // The word is still selected, but the entry given in the call takes precedence over it.
  run_ok(s, "references.markCitation", Json{{"entry", "Act"}});
  // The style is set directly on the document, since the table of figures looks at paragraphs with
  // the Caption style only.
  doc::EditResult<doc::Paragraph*> caption = s.doc.para_mut(doc::StoryRef::body(), doc::Path{2});
  ASSERT_TRUE(caption.has_value());
  (*caption)->props.style = "Caption";

  // The lists go in from the bottom up, at paragraphs 5, 4 and 3, so that inserting one does not
  // shift the places of those still to come.
  s.selection = Selection::caret(at({5}, 0));
  // The label has to match the start of the caption only: "Fig" finds "Figure 1".
  run_ok(s, "references.tableOfFigures", Json{{"label", "Fig"}});
  s.selection = Selection::caret(at({4}, 0));
  run_ok(s, "references.tableOfAuthorities", Json::object());
  s.selection = Selection::caret(at({3}, 0));
  const Json reply = run_ok(s, "references.index", Json::object());
  // The reply describes the selection as it is after the insertion.
  EXPECT_EQ(reply, commands::selection_reply(s));
  const std::vector<std::string> expected{"",      "apple", "Figure 1",      "Index", "A", "apple, 1", "",
                                          "Table of Authorities", "Act\t1", "", "", "Figure 1\t1", ""};
  EXPECT_EQ(body_texts(s), expected);
  EXPECT_EQ(fields_of(s, 3), (std::vector<std::pair<std::string, std::string>>{{"INDEX", ""}}));
  EXPECT_EQ(fields_of(s, 7), (std::vector<std::pair<std::string, std::string>>{{"TOA", ""}}));
  // The label is written into the instruction, so later updates can select the same captions
  // without being told again.
  EXPECT_EQ(fields_of(s, 10), (std::vector<std::pair<std::string, std::string>>{{"TOC \\c \"Fig\"", ""}}));

  // A new mark shows after the next update, in every list.
  s.selection = Selection::caret(at({0}, 0));
  run_ok(s, "references.markEntry", Json{{"entry", "banana"}});
  // Updating the figures also rebuilds the index, so the new term "banana" shows without a call to
  // updateIndex.
  run_ok(s, "references.updateFigures", Json::object());
  EXPECT_EQ(body_texts(s)[5], "apple, 1");
  EXPECT_EQ(body_texts(s)[6], "B");
  EXPECT_EQ(body_texts(s)[7], "banana, 1");
  run_ok(s, "references.updateIndex", Json::object());
  // The growth is two paragraphs, the heading "B" and its term. The second update must not add
  // them again.
  EXPECT_EQ(body_texts(s).size(), expected.size() + 2);
}

}  // namespace
