// Quick Parts, header and footer navigation, and the insert, header, table, list, review,
// selection, design and view extras of the tools module, through the dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/table.h"
#include "commands/command_kit_headers.h"
#include "engine/session.h"
#include "layout/result.h"
#include "session_run_util.h"
#include "session_test_util.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Selection;
using engine::session::Session;
using session_run_test::run_error;
using session_run_test::run_ok;
using session_test::at;
using session_test::doc_of;
using session_test::para;
using session_test::text_of;

// The pointer is into the session's own document, so the tests look the table up after the command
// whose result they check.
const doc::Table* table_at(const Session& s, doc::Path path) { return s.doc.table_at(doc::StoryRef::body(), path); }

std::string cell_text(const doc::Table& t, std::size_t r, std::size_t c) {
  // Reads just the cell's first block. The marker returned when that block is no paragraph keeps
  // such a cell from passing for an empty one.
  const doc::Paragraph* p = t.rows.at(r).cells.at(c).blocks.at(0)->para();
  return p != nullptr ? p->text : "<table>";
}

// The body paragraphs' texts, tables left out.
std::vector<std::string> body_texts(const Session& s) {
  // Because tables are skipped, an index into the result is not a block index once the body holds
  // a table.
  std::vector<std::string> out;
  for (const auto& block : s.doc.body) {
    if (const doc::Paragraph* p = block->para()) out.push_back(p->text);
  }
  return out;
}

// ---- Quick Parts ----

TEST(QuickParts, SaveReplaceDeleteAndInsert) {
  Session s(doc_of({"Hello"}), program_services());
  // Nothing is selected yet, so the save is refused, and the next check makes sure that no empty
  // part was stored under the name.
  EXPECT_EQ(run_error(s, "insert.quickParts", Json{{"save", "sig"}}), "bad parameters: select the content to save");
  EXPECT_TRUE(s.quick_parts.empty());

  s.selection = Selection{at({0}, 0), at({0}, 5)};
  EXPECT_EQ(run_ok(s, "insert.quickParts", Json{{"save", "sig"}}), (Json{{"parts", {"sig"}}}));
  // Quick Parts and AutoText share one store: "b", saved through insert.autoText, is listed beside
  // "sig". It comes first although it was saved later, so the list is in name order and not in
  // order of saving.
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  EXPECT_EQ(run_ok(s, "insert.autoText", Json{{"save", "b"}}), (Json{{"parts", {"b", "sig"}}}));
  // One call may carry several actions. The list it returns no longer has "b", and "sig" goes over
  // the selection still set from the save above, whose text is reported under "replaced".
  EXPECT_EQ(run_ok(s, "insert.autoText", Json{{"delete", "b"}, {"insert", "sig"}}),
            (Json{{"parts", {"sig"}}, {"replaced", {{"text", "Hell"}}}}));
  EXPECT_EQ(text_of(s), "Helloo");  // the selected "Hell" replaced by "Hello"
  // The caret lands just after the inserted part: five characters put in at offset 0 leave it at
  // offset 5, before the remaining "o".
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 5)));

  s.selection = Selection::caret(at({0}, 6));
  run_ok(s, "insert.quickParts", Json{{"insert", "sig"}});
  EXPECT_EQ(text_of(s), "HellooHello");
  // An unknown key, or parameters that are no object at all, count as a plain request for the list
  // and change nothing.
  EXPECT_EQ(run_ok(s, "insert.quickParts", Json{{"x", 1}}), (Json{{"parts", {"sig"}}}));
  EXPECT_EQ(run_ok(s, "insert.quickParts", Json::array()), (Json{{"parts", {"sig"}}}));
}

TEST(QuickParts, FailedInsertRollsBackTheDocumentButKeepsTheSave) {
  Session s(doc_of({"Keep me"}), program_services());
  s.selection = Selection{at({0}, 0), at({0}, 4)};
  const std::size_t undo = s.history.undo_stack.size();
  // The save runs before the insert fails. The failed call leaves no undo step and no change in
  // the text, but the part stays because quick_parts belongs to the session and not to the
  // document that is rolled back.
  EXPECT_EQ(run_error(s, "insert.quickParts", Json{{"save", "k"}, {"insert", "nope"}}),
            "bad parameters: no Quick Part `nope`");
  EXPECT_EQ(s.history.undo_stack.size(), undo);
  EXPECT_EQ(text_of(s), "Keep me");
  ASSERT_TRUE(s.quick_parts.contains("k"));
}

TEST(QuickParts, SavedTableAndTextComeBackAtTheCaret) {
  doc::Document d = doc_of({"Intro"});
  doc::Table t = doc::Table::create(1, 2, 400);
  t.rows[0].cells[0].blocks = doc::Blocks{doc::share_block(para("left"))};
  d.body.push_back(doc::share_block(std::move(t)));
  d.body.push_back(doc::share_block(para("After")));
  d.body.push_back(doc::share_block(para("Target")));
  Session s(std::move(d), program_services());
  // The body is now "Intro", the table, "After" and "Target" as blocks 0 to 3. The selection runs
  // from the start of block 0 to the end of "After" (5 characters), so the table lies wholly
  // inside it.
  s.selection = Selection{at({0}, 0), at({2}, 5)};
  run_ok(s, "insert.quickParts", Json{{"save", "block"}});
  s.selection = Selection{at({3}, 0), at({3}, 6)};  // "Target" is replaced
  run_ok(s, "insert.quickParts", Json{{"insert", "block"}});
  // Counting tables and texts, rather than checking block indices, leaves open where exactly the
  // inserted blocks land. Two tables and two "Intro" paragraphs mean that the original and the
  // inserted copy are both there.
  std::size_t tables = 0;
  for (const auto& block : s.doc.body) {
    if (const doc::Table* each = block->table()) {
      ++tables;
      EXPECT_EQ(cell_text(*each, 0, 0), "left");
    }
  }
  EXPECT_EQ(tables, 2u);
  const std::vector<std::string> texts = body_texts(s);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Intro"), 2);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Target"), 0);
}

// ---- Header and footer navigation ----

struct HeaderFooterDoc {
  // The tests unpack this with structured bindings, which go by member order. The four ids have
  // the same type, so reordering them would still compile and would silently swap the names in the
  // tests.
  Session session;
  std::uint32_t header1, footer1, header2, note;
};

// Two sections: the first with a default header and a default footer, the second with a first-
// page header and the first section's default header again; and a footnote story.
HeaderFooterDoc header_footer_doc() {
  doc::Document d = doc_of({"One", "Two"});
  // Adds a part with one paragraph and returns its id. It holds the document by reference, so it
  // must not be called after the document has been moved into the session.
  const auto part = [&d](doc::PartKind kind, const char* text) {
    return *d.add_part(kind, doc::Blocks{doc::share_block(para(text))});
  };
  const std::uint32_t h1 = part(doc::PartKind::Header, "H1");
  const std::uint32_t f1 = part(doc::PartKind::Footer, "F1");
  const std::uint32_t h2 = part(doc::PartKind::Header, "H2");
  const std::uint32_t note = part(doc::PartKind::Footnote, "note");
  doc::SectionProps first;
  first.headers.default_ = h1;
  first.footers.default_ = f1;
  // A section's properties sit on the paragraph that ends it, so "One" closes the first section,
  // while the last section's properties are kept in the document's lastSection. Blocks are shared,
  // hence make_mut to get one that may be changed.
  doc::Paragraph& end_of_first = *d.body.make_mut(0).para();
  end_of_first.section = first;
  // The same part id serves both sections, so a story id alone does not tell which section is
  // being edited. That is why the walk below also checks the section.
  d.lastSection.headers.default_ = h1;
  d.lastSection.headers.first = h2;
  return {Session(std::move(d), program_services()), h1, f1, h2, note};
}

TEST(HeaderFooterNavigation, WalksEverySectionsHeadersBothWays) {
  auto [s, h1, f1, h2, note] = header_footer_doc();
  // The session starts with its caret in the body, where there is no header or footer to step
  // from.
  EXPECT_EQ(run_error(s, "hf.next", Json::object()), "not available: edit a header or footer first");
  const auto story = [&s] { return *s.selection.focus.story.part; };
  // 99 is no section of this document, so a missing header_edit shows up as a failed comparison
  // and an empty optional is not read.
  const auto section = [&s] { return s.header_edit ? s.header_edit->section : 99; };
  s.selection = Selection::caret(at({0}, 1, doc::StoryRef::of_part(h1)));
  // Each section's own headers, then the footer its pages show: the second section's is the
  // first's, and its default header is the first's header again.
  const std::vector<std::pair<std::uint32_t, std::size_t>> forward{{f1, 0}, {h1, 1}, {h2, 1}, {f1, 1}, {h1, 0}};
  // The walk has five stops: H1 and F1 for section 0, then H1, H2 and F1 for section 1. Starting
  // on the first, the fifth step wraps round to it again.
  for (const auto& [want, in] : forward) {
    run_ok(s, "hf.next", Json::object());
    EXPECT_EQ(story(), want);
    EXPECT_EQ(section(), in);
    EXPECT_EQ(s.selection, Selection::caret(at({0}, 0, doc::StoryRef::of_part(want))));
  }
  // The forward walk ended on the first stop, so the first step back wraps to the last one, F1 as
  // shown in section 1.
  const std::vector<std::pair<std::uint32_t, std::size_t>> backward{{f1, 1}, {h2, 1}, {h1, 1}, {f1, 0}};
  for (const auto& [want, in] : backward) {
    run_ok(s, "hf.previous", Json::object());
    EXPECT_EQ(story(), want);
    EXPECT_EQ(section(), in);
  }
  // A story outside the walk counts as its first entry, and the walk takes only the headers
  // and footers that sections have of their own.
  s.selection = Selection::caret(at({0}, 2, doc::StoryRef::of_part(note)));
  // Counted as the first section's H1, the note steps back by wrapping to the last entry. That is
  // H2 here, since the footer the second section merely shows is not its own and so is not in this
  // walk.
  run_ok(s, "hf.previous", Json::object());
  EXPECT_EQ(story(), h2);
  // The four parts are H1, F1, H2 and the note that the helper added.
  EXPECT_EQ(s.doc.parts.size(), 4u);  // nothing made on the way
}

TEST(HeaderFooterNavigation, EvenPagesHeaderOpensFromItsPageAndIsWalked) {
  // Three pages of one section with a default header, even and odd pages differing.
  Session s(doc_of({"one\ftwo\fthree"}), program_services());
  run_ok(s, "insert.header", Json{{"text", "Odd"}});
  run_ok(s, "insert.closeHeader", Json::object());
  // Once odd and even pages differ, the default header is the one for odd pages.
  const std::uint32_t odd = *s.doc.lastSection.headers.default_;
  run_ok(s, "layout.differentOddEven", Json{{"value", true}});
  ASSERT_EQ(s.layout()->pages.size(), 3u);
  // Page 2 shows no header while the even slot is empty: the default header does not stand in for
  // it.
  EXPECT_FALSE(s.layout()->pages[1].header_story);

  // From the caret on page 2, and with page 2 named, the even header: one part, made once.
  s.selection = Selection::caret(at({0}, 4));
  const Json opened = run_ok(s, "insert.editHeader", Json::object());
  ASSERT_TRUE(s.doc.lastSection.headers.even);
  const std::uint32_t even = *s.doc.lastSection.headers.even;
  EXPECT_EQ(opened, (Json{{"story", even}}));
  // Opening the header moved the caret into it, so the text goes into the even header and not into
  // the body.
  run_ok(s, "text.insert", Json{{"text", "Even"}});
  EXPECT_EQ(s.layout()->pages[1].header_story, even);
  EXPECT_EQ(s.layout()->pages[2].header_story, odd);
  run_ok(s, "insert.closeHeader", Json::object());
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 4)));  // where the caret was
  s.selection = Selection::caret(at({0}, 0));
  // The page parameter counts from 0, so 1 names the second page although the caret is on the
  // first. The next call is made while this header is still open and moves on to the odd one.
  EXPECT_EQ(run_ok(s, "insert.editHeader", Json{{"page", 1}}), (Json{{"story", even}}));
  EXPECT_EQ(run_ok(s, "insert.editHeader", Json{{"page", 2}}), (Json{{"story", odd}}));

  // The walk goes through both headers and both footers the pages show, making the footers.
  std::vector<std::uint32_t> walked;
  // The odd header is open at this point. Four steps go round the whole walk: even header, default
  // footer, even footer, and the odd header again.
  for (int i = 0; i < 4; ++i) {
    run_ok(s, "hf.next", Json::object());
    walked.push_back(*s.selection.focus.story.part);
  }
  EXPECT_EQ(walked[0], even);
  EXPECT_EQ(walked[3], odd);
  EXPECT_EQ(s.doc.lastSection.footers.default_, walked[1]);
  EXPECT_EQ(s.doc.lastSection.footers.even, walked[2]);
  run_ok(s, "insert.closeHeader", Json::object());
  // Closing returns to the body caret from before the first of the two editHeader calls. The
  // second call, made from inside a header, did not overwrite that position.
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 0)));
}

TEST(HeaderFooterNavigation, WithoutHeadersAFootnoteGoesToItsOwnStart) {
  doc::Document d = doc_of({"Body"});
  const std::uint32_t note = *d.add_part(doc::PartKind::Footnote, doc::Blocks{doc::share_block(para("note"))});
  Session s(std::move(d), program_services());
  s.selection = Selection::caret(at({0}, 3, doc::StoryRef::of_part(note)));
  // With no header or footer to go to, the step still succeeds and takes the caret from offset 3
  // to the start of the story it is already in.
  run_ok(s, "hf.next", Json::object());
  EXPECT_EQ(s.selection, Selection::caret(at({0}, 0, doc::StoryRef::of_part(note))));
}

// ---- Insert extras ----

TEST(InsertExtras, DocumentPropertyFields) {
  struct Case {
    Json params;
    const char* instruction;
    const char* result;
  };
  // Names match whatever their case, and a name that is missing or no string means the title.
  // Title and author have field codes of their own; the others become DOCPROPERTY with the name as
  // given, in lower case, so "Comments" and "description" give different instructions for the same
  // value. An unset property gives an empty result, not an error.
  const Case cases[] = {
      {Json::object(), "TITLE", "The Title"},
      {Json{{"name", "aUtHoR"}}, "AUTHOR", "Ann Writer"},
      {Json{{"name", "Creator"}}, "AUTHOR", "Ann Writer"},
      {Json{{"name", "Comments"}}, "DOCPROPERTY comments", "Notes"},
      {Json{{"name", "description"}}, "DOCPROPERTY description", "Notes"},
      {Json{{"name", "Keywords"}}, "DOCPROPERTY keywords", ""},
      {Json{{"name", 5}}, "TITLE", "The Title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    // Each case needs a fresh session, because the field replaces the selected "X".
    Session s(doc_of({"Say X here"}), program_services());
    s.doc.core.title = "The Title";
    s.doc.core.creator = "Ann Writer";
    s.doc.core.description = "Notes";
    s.selection = Selection{at({0}, 4), at({0}, 5)};
    run_ok(s, "insert.docProperty", c.params);
    const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
    // The bytes EF BF BC are U+FFFC, the object replacement character, which holds the field's
    // place in the text while the field itself is in the paragraph's objects.
    ASSERT_EQ(p->text, "Say \xEF\xBF\xBC here");
    ASSERT_EQ(p->objects.size(), 1u);
    const auto* field = p->objects[0].get_if<doc::InlineObject::Field>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->instr, c.instruction);
    EXPECT_EQ(field->result, c.result);
    EXPECT_FALSE(field->locked);
    // Offsets count UTF-8 bytes: the placeholder starts at 4 and takes three bytes, so the caret
    // after it is at 7.
    EXPECT_EQ(s.selection, Selection::caret(at({0}, 7)));
  }
  Session s(doc_of({"x"}), program_services());
  EXPECT_EQ(run_error(s, "insert.docProperty", Json{{"name", "Manager"}}), "bad parameters: unknown property");
  EXPECT_EQ(text_of(s), "x");
}

TEST(InsertExtras, SignatureLineHasOneToThreeNoSpacingLines) {
  const std::string x_line = "X " + std::string(30, '_');
  struct Case {
    Json params;
    std::vector<std::string> lines;
  };
  // An empty signer is treated like a missing one: its line is left out, and no blank line remains
  // between the rule and the title.
  const Case cases[] = {
      {Json::object(), {x_line}},
      {Json{{"signer", "Ann Lee"}}, {x_line, "Ann Lee"}},
      {Json{{"signer", "Ann Lee"}, {"title", "Director"}}, {x_line, "Ann Lee", "Director"}},
      {Json{{"signer", ""}, {"title", "Director"}}, {x_line, "Director"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    Session s(doc_of({""}), program_services());
    run_ok(s, "insert.signatureLine", c.params);
    // The first line takes over the empty paragraph the document starts with, so the body holds
    // exactly the expected lines with no blank one left over.
    EXPECT_EQ(body_texts(s), c.lines);
    for (const auto& block : s.doc.body) EXPECT_EQ(block->para()->props.style, "NoSpacing");
    // The caret ends in the last line made, for example block 2 when there are three lines.
    EXPECT_EQ(s.selection.focus.path, doc::Path{static_cast<std::uint32_t>(c.lines.size() - 1)});
  }
}

TEST(InsertExtras, SpreadsheetTables) {
  Session s(doc_of({""}), program_services());
  // Without csv a sample of three rows by three columns is inserted. The table takes the place of
  // the empty paragraph, so it is found at block 0.
  run_ok(s, "insert.spreadsheet", Json::object());
  const doc::Table* t = table_at(s, {0});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->props.style, "GridTable1Light");
  ASSERT_EQ(t->rows.size(), 3u);
  ASSERT_EQ(t->rows[0].cells.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{cell_text(*t, 0, 0), cell_text(*t, 0, 1), cell_text(*t, 0, 2)}),
            (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(cell_text(*t, 2, 2), "6");

  // A row of 70 cells gives 63 columns; a shorter row leaves its other cells empty.
  std::string wide = "1";
  for (int i = 2; i <= 70; ++i) wide += "," + std::to_string(i);
  Session w(doc_of({""}), program_services());
  // The second row has one value, since a semicolon does not separate cells.
  run_ok(w, "insert.spreadsheet", Json{{"csv", wide + "\nx;y"}});
  const doc::Table* wt = table_at(w, {0});
  ASSERT_NE(wt, nullptr);
  ASSERT_EQ(wt->rows.size(), 2u);
  EXPECT_EQ(wt->rows[0].cells.size(), 63u);
  // Cells count from 0, so index 62 is the last column kept, and the values 64 to 70 are dropped.
  EXPECT_EQ(cell_text(*wt, 0, 62), "63");
  EXPECT_EQ(cell_text(*wt, 1, 0), "x;y");
  EXPECT_EQ(cell_text(*wt, 1, 1), "");
}

TEST(InsertExtras, ObjectInsertsTheFileAndNeedsAPath) {
  Session s(doc_of({"x"}), program_services());
  EXPECT_EQ(run_error(s, "insert.object", Json::object()), "bad parameters: `path` (string) is required");
  const std::string missing = ::testing::TempDir() + "/no-such-file.docx";
  // Comparing the two errors ties insert.object to insert.textFromFile without fixing the wording
  // of the message.
  EXPECT_EQ(run_error(s, "insert.object", Json{{"path", missing}}),
            run_error(s, "insert.textFromFile", Json{{"path", missing}}));
  EXPECT_EQ(text_of(s), "x");
}

// ---- Header and footer, table and list extras ----

TEST(HeaderFooterExtras, PositionClampsAndLinkingClearsTheSlots) {
  auto [s, h1, f1, h2, note] = header_footer_doc();
  // Called without values, the command changes nothing and reports the current distances.
  EXPECT_EQ(run_ok(s, "hf.position", Json::object()), (Json{{"footer", 36}, {"header", 36}}));
  EXPECT_EQ(run_ok(s, "hf.position", Json{{"header", 500}, {"footer", -10}}), (Json{{"footer", 0}, {"header", 300}}));
  // A string is ignored, not read as a number, so the footer keeps the 0 from the call before,
  // while a fractional header distance is stored as given.
  EXPECT_EQ(run_ok(s, "hf.position", Json{{"header", 20.5}, {"footer", "7"}}), (Json{{"footer", 0}, {"header", 20.5}}));
  EXPECT_EQ(s.doc.body[0]->para()->section->header, 20.5f);
  // The caret is in the first section, so the last section keeps its own distance.
  EXPECT_EQ(s.doc.lastSection.header, 36.0f);

  // In the first section linking clears its own slots.
  s.selection = Selection::caret(at({0}, 0));
  EXPECT_EQ(run_ok(s, "layout.linkToPrevious", Json{{"footer", true}}), (Json{{"linked", true}}));
  EXPECT_EQ(s.doc.body[0]->para()->section->footers, doc::HeaderSet{});
  EXPECT_EQ(s.doc.body[0]->para()->section->headers.default_, h1);
  EXPECT_NE(s.doc.parts.find(f1), s.doc.parts.end());  // the part stays
}

TEST(HeaderFooterExtras, LinkToPreviousActsOnTheSectionEditedAndToggles) {
  // Two sections on two pages, each with a header of its own.
  doc::Document d = doc_of({"One", "Two"});
  const auto header = [&d](const char* text) {
    return *d.add_part(doc::PartKind::Header, doc::Blocks{doc::share_block(para(text))});
  };
  const std::uint32_t first = header("First");
  doc::SectionProps one;
  one.headers.default_ = first;
  d.body.make_mut(0).para()->section = one;
  d.lastSection.headers.default_ = header("Second");
  Session s(std::move(d), program_services());
  s.selection = Selection::caret(at({1}, 2));
  EXPECT_EQ(run_ok(s, "insert.editHeader", Json::object()), (Json{{"story", *s.doc.lastSection.headers.default_}}));
  // The second argument picks the kind: false asks about headers, true about footers. A section
  // counts as linked when it has none of that kind of its own.
  EXPECT_FALSE(commands::header_footer::linked_to_previous(s, false));

  // Linked from the second section's header: the first keeps its header, both pages show it,
  // and the caret is in it, still for the second section.
  EXPECT_EQ(run_ok(s, "layout.linkToPrevious", Json::object()), (Json{{"linked", true}}));
  EXPECT_EQ(s.doc.body[0]->para()->section->headers.default_, first);
  EXPECT_EQ(s.doc.lastSection.headers, doc::HeaderSet{});
  EXPECT_EQ(s.layout()->pages[1].header_story, first);
  EXPECT_EQ(s.selection.focus.story, doc::StoryRef::of_part(first));
  // The open story now belongs to the first section's header, so header_edit is what still says
  // that section 1 is being edited. The next toggle relies on it.
  EXPECT_EQ(s.header_edit->section, 1u);
  EXPECT_TRUE(commands::header_footer::linked_to_previous(s, false));
  EXPECT_TRUE(commands::header_footer::linked_to_previous(s, true));  // no footers of its own

  // Again: the section gets a copy of its own, and the caret goes into it.
  EXPECT_EQ(run_ok(s, "layout.linkToPrevious", Json::object()), (Json{{"linked", false}}));
  const std::optional<std::uint32_t> own = s.doc.lastSection.headers.default_;
  ASSERT_TRUE(own);
  // The copy must be a new part. If the id were shared, the text typed below would also change the
  // first section's header.
  EXPECT_NE(*own, first);
  const auto part_text = [&s](std::uint32_t id) { return s.doc.para_at(doc::StoryRef::of_part(id), doc::Path{0})->text; };
  EXPECT_EQ(part_text(*own), "First");
  EXPECT_EQ(s.selection.focus.story, doc::StoryRef::of_part(*own));
  EXPECT_FALSE(commands::header_footer::linked_to_previous(s, false));
  run_ok(s, "text.insert", Json{{"text", " and second"}});
  EXPECT_EQ(part_text(first), "First");

  // Undo puts the link back; closing returns to where the caret was in the body.
  ASSERT_TRUE(s.undo());
  ASSERT_TRUE(s.undo());
  EXPECT_EQ(s.doc.lastSection.headers, doc::HeaderSet{});
  run_ok(s, "insert.closeHeader", Json::object());
  EXPECT_EQ(s.selection, Selection::caret(at({1}, 2)));
}

TEST(TableExtras, CellMarginsResetWhatIsNotGiven) {
  doc::Document d = doc_of({"x"});
  // The table goes in front, which makes the paragraph "x" block 1.
  d.body.insert(d.body.begin(), doc::share_block(doc::Table::create(2, 2, 400)));
  Session s(std::move(d), program_services());
  s.selection = Selection::caret(at({1}, 0));
  EXPECT_EQ(run_error(s, "table.cellMargins", Json{{"top", 10}}), "not available: not in a table");
  s.selection = Selection::caret(at({0, 1, 1, 0}, 0));
  // The caret is in the last cell, but the stamp is taken from the first. Margins belong to the
  // whole table, so paragraphs in cells the caret is not in must get a new stamp too.
  const std::uint64_t stamp = s.doc.para_at(doc::StoryRef::body(), doc::Path{0, 0, 0, 0})->stamp;
  run_ok(s, "table.cellMargins", Json{{"top", 10}});
  // The values stand in the order top, left, bottom, right. Sides not given go to the defaults, 0
  // for top and bottom and 5.4 for left and right.
  EXPECT_EQ(table_at(s, {0})->props.cellMargins, (doc::CellMargins{10, 5.4f, 0, 5.4f}));
  EXPECT_NE(s.doc.para_at(doc::StoryRef::body(), doc::Path{0, 0, 0, 0})->stamp, stamp);
  run_ok(s, "table.cellMargins", Json{{"left", 200}, {"right", -3}, {"bottom", "9"}});
  // The top of 10 from the call before is gone, as it was not given again. Left is cut from 200 to
  // 144, right is raised from -3 to 0, and the string for the bottom counts as not given.
  EXPECT_EQ(table_at(s, {0})->props.cellMargins, (doc::CellMargins{0, 144, 0, 0}));
}

TEST(TableExtras, BorderPainterRunsTheBordersCommand) {
  Session s(doc_of({"x"}), program_services());
  // Outside a table the painter fails with the same error as the command it runs.
  EXPECT_EQ(run_error(s, "table.borderPainter", Json::object()), run_error(s, "table.borders", Json{{"kind", "all"}}));
  run_ok(s, "insert.table", Json{{"rows", 1}, {"cols", 2}});
  const std::size_t undo = s.history.undo_stack.size();
  run_ok(s, "table.borderPainter", Json{{"width", 2}});
  EXPECT_EQ(s.history.undo_stack.size(), undo + 2);  // its own step and the nested command's
  s.selection = Selection::caret(at({0, 0, 0, 0}, 0));
  const doc::Table* t = table_at(s, {0});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->props.borders.has_value());
  EXPECT_EQ(t->props.borders->top->width, 2.0f);
}

// A body of list items of one list (num 1), with a plain paragraph after the third.
Session list_session() {
  doc::Document d = doc_of({"a", "b", "c", "plain", "d"});
  const std::uint32_t num = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  // Blocks 0, 1, 2 and 4 share one list number at level 0. Block 3 stays plain and forms the gap
  // that the restart test needs.
  for (const std::size_t i : {0, 1, 2, 4}) d.body.make_mut(i).para()->props.numbering = doc::NumRef{num, 0};
  return Session(std::move(d), program_services());
}

// Reads the numbering without checking it, so the block must be a list item: in list_session()
// that rules out block 3.
std::uint32_t num_of(const Session& s, std::size_t block) { return s.doc.body[block]->para()->props.numbering->num; }

TEST(ListExtras, SetNumberingValueRestartsFromTheCaretToTheGap) {
  struct Case {
    Json value;
    std::uint32_t start;
  };
  // Large values are cut to 100000 and fractions are cut off, so 2.9 gives 2. Zero is kept, but a
  // negative value or a string gives 1, the same as no value.
  const Case cases[] = {{Json(5), 5},      {Json(250000), 100000}, {Json(-3), 1}, {Json("7"), 1},
                        {Json(2.9), 2},    {Json(0), 0},           {Json(), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    Session s = list_session();
    const std::uint32_t old = num_of(s, 0);
    s.selection = Selection::caret(at({1}, 0));
    // A null Json in the table of cases stands for leaving the key out altogether.
    run_ok(s, "para.setNumberingValue", c.value.is_null() ? Json::object() : Json{{"value", c.value}});
    const std::uint32_t fresh = num_of(s, 1);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(num_of(s, 0), old);
    // Items 1 and 2 move to the new list together. The item before the caret and the one after the
    // plain paragraph stay in the old list.
    EXPECT_EQ(num_of(s, 2), fresh);
    EXPECT_EQ(num_of(s, 4), old);
    const doc::Num* made = s.doc.numbering.num(fresh);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->startOverrides, (std::vector<std::pair<std::uint8_t, std::uint32_t>>{{0, c.start}}));
  }
  Session s = list_session();
  s.selection = Selection::caret(at({3}, 0));
  EXPECT_EQ(run_error(s, "para.setNumberingValue", Json{{"value", 3}}), "not in a numbered list");
}

TEST(ListExtras, DefineBulletAndNumber) {
  Session s(doc_of({"one", "two"}), program_services());
  run_ok(s, "para.defineBullet", Json::object());
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  ASSERT_TRUE(p->props.numbering.has_value());
  // The bullet text is reached in three steps: the paragraph's num, the abstract list that num
  // refers to, and that list's level 0. Without parameters the bullet is U+2605, a star.
  EXPECT_EQ(s.doc.numbering.abstract_num(s.doc.numbering.num(p->props.numbering->num)->abstractId)->levels[0].text,
            "\u2605");

  s.selection = Selection{at({0}, 0), at({1}, 1)};
  // The selection ends inside the second paragraph, yet both paragraphs become items whole. An
  // unknown format falls back to decimal with the text "%1.", and the start value is still used.
  run_ok(s, "para.defineNumber", Json{{"format", "noSuchFormat"}, {"start", 4}});
  for (const std::size_t i : {0, 1}) {
    const doc::Paragraph* q = s.doc.body[i]->para();
    ASSERT_TRUE(q->props.numbering.has_value());
    EXPECT_EQ(q->props.numbering->level, 0);
    EXPECT_EQ(q->props.style, "ListParagraph");
    const doc::Level& level =
        s.doc.numbering.abstract_num(s.doc.numbering.num(q->props.numbering->num)->abstractId)->levels[0];
    EXPECT_EQ(level.format, doc::NumFormat::Decimal);
    EXPECT_EQ(level.text, "%1.");
    EXPECT_EQ(level.start, 4u);
  }
  struct Case {
    Json start;
    std::uint32_t want;
  };
  // The cases run one after another on the same session, each defining the list anew, so the level
  // is looked up again through the paragraph's current num.
  for (const Case& c : {Case{Json(), 1}, Case{Json(250000), 100000}, Case{Json("7"), 1}, Case{Json(-2), 1},
                        Case{Json(0), 0}, Case{Json(3.7), 3}}) {
    SCOPED_TRACE(c.start.dump());
    Json params{{"format", "upperRoman"}, {"text", "(%1)"}};
    if (!c.start.is_null()) params["start"] = c.start;
    run_ok(s, "para.defineNumber", params);
    const doc::Paragraph* q = s.doc.body[0]->para();
    const doc::Level& level =
        s.doc.numbering.abstract_num(s.doc.numbering.num(q->props.numbering->num)->abstractId)->levels[0];
    EXPECT_EQ(level.format, doc::NumFormat::UpperRoman);
    EXPECT_EQ(level.text, "(%1)");
    EXPECT_EQ(level.start, c.want);
  }
}

// ---- Review, selection, design and view extras ----

TEST(ReviewExtras, LanguageMarksTheSelection) {
  Session s(doc_of({"Bonjour tout"}), program_services());
  s.selection = Selection{at({0}, 0), at({0}, 7)};
  run_ok(s, "review.language", Json::object());
  const doc::Paragraph* p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p->runs.at(0).props.lang, "en-US");
  // A noProof that was not given stays unset, which differs from the explicit false stored by the
  // second call.
  EXPECT_FALSE(p->runs.at(0).props.noProof.has_value());
  // The last run is the unselected " tout", so the command split the text at offset 7 and left the
  // rest without a language.
  EXPECT_FALSE(p->runs.back().props.lang.has_value());
  run_ok(s, "review.language", Json{{"lang", "fr-FR"}, {"noProof", false}});
  // The paragraph is looked up again because the command has edited the document since the pointer
  // was taken.
  p = s.doc.para_at(doc::StoryRef::body(), doc::Path{0});
  EXPECT_EQ(p->runs.at(0).props.lang, "fr-FR");
  EXPECT_EQ(p->runs.at(0).props.noProof, false);
}

TEST(ReviewExtras, ShowMarkupFlipsOrSets) {
  Session s(doc_of({"x"}), program_services());
  ASSERT_TRUE(s.view.showMarkup);
  EXPECT_EQ(run_ok(s, "review.showMarkup", Json::object()), (Json{{"value", false}}));
  EXPECT_EQ(run_ok(s, "review.showMarkup", Json::object()), (Json{{"value", true}}));
  // Markup is already on here, so a flip would have returned false: a given value is set as it is.
  EXPECT_EQ(run_ok(s, "review.showMarkup", Json{{"value", true}}), (Json{{"value", true}}));
}

TEST(SelectionExtras, SimilarFormattingSpansFirstToLastMatchingRun) {
  doc::CharProps bold;
  bold.bold = true;
  doc::CharProps red_bold = bold;
  red_bold.color = doc::TextColor{doc::Rgb{255, 0, 0}};
  doc::Paragraph first = para("plain ");
  ASSERT_TRUE(first.insert_text(6, "strong", bold));
  doc::Paragraph second = para("red", red_bold);
  // The paragraph mark is made plain, since the second half of the test takes its reference from
  // it.
  second.mark = {};
  ASSERT_TRUE(second.insert_text(3, " more", bold));
  ASSERT_TRUE(second.insert_text(8, " end", {}));
  doc::Document d = doc_of({});
  d.body.push_back(doc::share_block(first));
  d.body.push_back(doc::share_block(second));
  Session s(std::move(d), program_services());

  // Offset 8 is inside "strong", which is bold without a colour. The match is exact, so "red" does
  // not count as a run, though it lies within the selection from "strong" to the end of " more" at
  // offset 8.
  s.selection = Selection::caret(at({0}, 8));
  EXPECT_EQ(run_ok(s, "select.similar", Json::object()), (Json{{"runs", 2}}));
  EXPECT_EQ(s.selection, (Selection{at({0}, 6), at({1}, 8)}));

  // At the end of a paragraph the mark's properties are the reference.
  s.selection = Selection::caret(at({1}, 12));
  EXPECT_EQ(run_ok(s, "select.similar", Json::object()), (Json{{"runs", 2}}));
  // The plain mark matches "plain " and " end", the first and last runs, so the selection covers
  // both paragraphs.
  EXPECT_EQ(s.selection, (Selection{at({0}, 0), at({1}, 12)}));
}

TEST(SelectionExtras, ExtendCyclesWordSentenceParagraphDocument) {
  Session s(doc_of({"One two. Three four.", "Next."}), program_services());
  s.selection = Selection::caret(at({0}, 10));
  // "One two. " takes 9 characters, so "Three " spans 9 to 15 and the sentence ends at 20. The
  // paragraph step takes in the paragraph's end and so stops at the start of the next one. Each
  // step grows the selection left by the one before.
  const Selection steps[] = {
      Selection{at({0}, 9), at({0}, 15)},   // the word with its space
      Selection{at({0}, 9), at({0}, 20)},   // the sentence
      Selection{at({0}, 0), at({1}, 0)},    // the paragraph
      Selection{at({0}, 0), at({1}, 5)},    // everything
  };
  for (const Selection& want : steps) {
    run_ok(s, "select.extend", Json::object());
    // Both sides are put in order first, so the test does not depend on which end holds the focus.
    EXPECT_EQ(s.selection.ordered(), want.ordered());
  }
  // A selection already spanning its paragraph's text skips the paragraph step.
  s.selection = Selection{at({1}, 0), at({1}, 5)};
  run_ok(s, "select.extend", Json::object());
  EXPECT_EQ(s.selection.ordered(), (Selection{at({0}, 0), at({1}, 5)}).ordered());
}

TEST(DesignAndViewExtras, EffectsAndReadingSwitches) {
  Session s(doc_of({"x"}), program_services());
  s.doc.settings.themeName = "Studio (Subtle)";
  run_ok(s, "design.effects", Json{{"name", "Bold"}});
  // The part before the brackets is kept and the effect name inside them is replaced. A name that
  // is missing or no string means "Subtle".
  EXPECT_EQ(s.doc.settings.themeName, "Studio (Bold)");
  run_ok(s, "design.effects", Json::object());
  EXPECT_EQ(s.doc.settings.themeName, "Studio (Subtle)");
  s.doc.settings.themeName.clear();
  run_ok(s, "design.effects", Json{{"name", 3}});
  // With no theme name to keep, the result is the suffix alone, with its leading space.
  EXPECT_EQ(s.doc.settings.themeName, " (Subtle)");
  run_ok(s, "edit.undo", Json::object());
  EXPECT_EQ(s.doc.settings.themeName, "");

  s.view.focusMode = true;
  // Focus mode is already on, yet the first call returns true, so the command does not simply flip
  // focusMode. The second call turns it off along with the immersive view.
  EXPECT_EQ(run_ok(s, "view.immersive", Json::object()), (Json{{"value", true}}));
  EXPECT_TRUE(s.view.focusMode);
  EXPECT_EQ(run_ok(s, "view.immersive", Json::object()), (Json{{"value", false}}));
  EXPECT_FALSE(s.view.focusMode);

  s.view.fit = "pageWidth";
  EXPECT_EQ(run_ok(s, "view.sideToSide", Json::object()), (Json{{"pageMovement", "sideToSide"}}));
  EXPECT_TRUE(s.view.multiPage);
  EXPECT_EQ(s.view.fit, "multiplePages");
  EXPECT_EQ(run_ok(s, "view.vertical", Json::object()), (Json{{"pageMovement", "vertical"}}));
  EXPECT_FALSE(s.view.multiPage);
  // Going back to vertical movement clears the fit and does not bring back the "pageWidth" set
  // before.
  EXPECT_EQ(s.view.fit, "");
}

}  // namespace
