// Finishing a merge into the session or to a file, checking merge fields against the columns,
// and the envelope and label documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json_text.h"
#include "doc/block.h"
#include "doc/document.h"
#include "commands/mailings/mailings.h"
#include "engine/io.h"
#include "engine/session.h"
#include "engine/io_test_util.h"
#include "mailings_test_util.h"
#include "session_run_util.h"
#include "program_services.h"

namespace {

using base::Json;
using engine::session::Session;
using mailings_test::body_texts;
using mailings_test::doc_of;
using mailings_test::Field;
using mailings_test::load_csv;
using mailings_test::para_of;
using session_run_test::run_error;
using session_run_test::run_ok;
using Texts = std::vector<std::string>;

// The recipients are loaded into a session that already holds the main document, so that
// document's fields are in place when the list arrives.
Session letter_session(std::initializer_list<doc::Paragraph> paras, std::string_view csv) {
  Session s(doc_of(paras), program_services());
  load_csv(s, csv);
  return s;
}

// The fallback 999 is a count no test expects, so a reply without `records` fails the comparison
// instead of passing for zero.
std::size_t finish_count(Session& s, const Json& params) {
  return run_ok(s, "mailings.finish", params).value("records", std::size_t{999});
}

TEST(MailingsFinish, RangeOfRecords) {
  struct Case {
    Json params;
    Texts texts;
  };
  // `from` and `to` count from 1 and include both ends. Fractions are cut off: 1.9 becomes 1 and
  // 2.5 becomes 2. A `to` of 10 stops at the last row, a `from` below 1 starts at the first, and a
  // string such as "2" is ignored. A range that holds no record leaves a single empty paragraph.
  // The form feed is the page break between records, so the last record has none.
  const std::vector<Case> cases = {
      {Json{{"from", 2}, {"to", 3}}, {"Bo\f", "Cy"}},
      {Json{{"from", 0}}, {"Ann\f", "Bo\f", "Cy"}},
      {Json{{"from", 1.9}, {"to", 10}}, {"Ann\f", "Bo\f", "Cy"}},
      {Json{{"from", -3}, {"to", "2"}}, {"Ann\f", "Bo\f", "Cy"}},
      {Json{{"to", 2.5}}, {"Ann\f", "Bo"}},
      {Json{{"to", 0}}, {""}},
      {Json{{"from", 9}}, {""}},
  };
  for (const Case& c : cases) {
    Session s = letter_session({para_of({Field{"MERGEFIELD Name"}})}, "Name\nAnn\nBo\nCy");
    const Json reply = run_ok(s, "mailings.finish", c.params);
    // A lone empty text stands for no merged records; otherwise each record yields one paragraph,
    // so the number of texts is the count.
    EXPECT_EQ(reply["records"], c.texts.size() == 1 && c.texts[0].empty() ? 0 : c.texts.size()) << c.params.dump();
    EXPECT_EQ(body_texts(s.doc), c.texts) << c.params.dump();
  }
}

TEST(MailingsFinish, NextJoinsRecordsAndSkipIfDropsThem) {
  // `auto` makes this an initializer list, whose paragraphs live as long as `main`, so both
  // sessions can be built from it.
  const auto main = {para_of({Field{"MERGEFIELD Name"}, " & ", Field{"NEXT"}, Field{"MERGEFIELD Name"}})};
  Session four = letter_session(main, "Name\nA\nB\nC\nD");
  // The count is of finished letters, not of rows used: each copy takes two rows, so four rows
  // give 2.
  EXPECT_EQ(finish_count(four, Json::object()), 2u);
  EXPECT_EQ(body_texts(four.doc), (Texts{"A & B\f", "C & D"}));
  Session three = letter_session(main, "Name\nA\nB\nC");
  EXPECT_EQ(finish_count(three, Json::object()), 2u);
  // The second letter starts at C, and its NEXT runs past the list. The letter is still produced,
  // with the second name empty.
  EXPECT_EQ(body_texts(three.doc), (Texts{"A & B\f", "C & "}));

  // A holding SKIPIF drops the whole copy, including the "Regards" paragraph that has no field.
  // The comparison minds case, so "paris" is kept and just Ann and Cy go.
  Session skip = letter_session({para_of({Field{"SKIPIF { MERGEFIELD City } = \"Paris\""}, Field{"MERGEFIELD Name"}}),
                                 para_of({"Regards"})},
                                "Name,City\nAnn,Paris\nBo,paris\nCy,Paris\nDi,Oslo");
  EXPECT_EQ(finish_count(skip, Json::object()), 2u);
  // The page break sits on the last paragraph of a record, not on each paragraph.
  EXPECT_EQ(body_texts(skip.doc), (Texts{"Bo", "Regards\f", "Di", "Regards"}));
  // Fields that are no merge fields stay fields.
  Session other = letter_session({para_of({Field{"PAGE"}, Field{"MERGEFIELD Name"}})}, "Name\nAnn");
  run_ok(other, "mailings.finish", Json::object());
  ASSERT_EQ(other.doc.body[0]->para()->objects.size(), 1u);
  // PAGE survives as an object, and its placeholder character U+FFFC stays in the text as three
  // bytes. The literal is split because the 'A' of "Ann" would otherwise be read as a further hex
  // digit of the escape.
  EXPECT_EQ(other.doc.body[0]->para()->text, "\xEF\xBF\xBC" "Ann");
}

TEST(MailingsFinish, TextKeepsTheFieldsFormattingAndLineBreaks) {
  // Bold is given to the field alone, so bold text after the merge can have come from nowhere
  // else.
  doc::CharProps bold;
  bold.bold = true;
  doc::Paragraph p = para_of({"To: "});
  (void)p.insert_object(p.text.size(), doc::obj::Field{"ADDRESSBLOCK", "", false}, bold);
  (void)p.insert_text(p.text.size(), ".", {});
  Session s(doc_of({p}), program_services());
  load_csv(s, "FirstName,LastName,City\nJane,Doe,Oslo");
  run_ok(s, "mailings.finish", Json::object());
  const doc::Paragraph& merged = *s.doc.body[0]->para();
  // The address block's line end stays a line break inside the paragraph instead of starting a new
  // one.
  EXPECT_EQ(merged.text, "To: Jane Doe\nOslo.");
  EXPECT_TRUE(merged.objects.empty());
  // The address fills bytes 4 to 16 and the full stop is byte 17. `run_at` answers for the
  // character before the offset, so 17 still gives the bold last letter of "Oslo" and 18 gives the
  // plain full stop.
  EXPECT_EQ(merged.run_at(6).bold, true);
  EXPECT_EQ(merged.run_at(17).bold, true);
  EXPECT_NE(merged.run_at(18).bold, true);
}

TEST(MailingsFinish, FieldsInTablesMerge) {
  doc::Table t = doc::Table::create(1, 2, 200);
  // The field sits in the second cell of a table, so the merge has to go down into cells to find
  // it.
  t.rows[0].cells[1].blocks = doc::Blocks{doc::share_block(para_of({Field{"MERGEFIELD Name"}}))};
  doc::Document d = doc_of({para_of({"x"})});
  d.body.insert(d.body.begin(), doc::share_block(std::move(t)));
  Session s(std::move(d), program_services());
  load_csv(s, "Name\nAnn\nBo");
  EXPECT_EQ(finish_count(s, Json::object()), 2u);
  // Two records of two blocks each, in the order table, "x", table, "x".
  ASSERT_EQ(s.doc.body.size(), 4u);
  EXPECT_EQ(s.doc.body[3]->para()->text, "x");
  // The break between the records goes onto the paragraph after the table, the last block of the
  // first copy.
  EXPECT_EQ(s.doc.body[1]->para()->text, "x\f");
  EXPECT_EQ(s.doc.body[2]->table()->rows[0].cells[1].blocks[0]->para()->text, "Bo");
}

// A directory lists its records one after another, without page breaks or sections of their own.
// The footer is therefore shared by all of them and can show one record at most.
TEST(MailingsFinish, DirectoryRunsOnAndMergesHeadersOnce) {
  doc::Document d = doc_of({para_of({Field{"MERGEFIELD Name"}})});
  const std::uint32_t footer =
      *d.add_part(doc::PartKind::Footer, doc::Blocks{doc::share_block(para_of({"Page for ", Field{"MERGEFIELD Name"}}))});
  d.lastSection.footers.default_ = footer;
  Session s(std::move(d), program_services());
  // The kind has to be set before finishing; the other tests, which never set it, get a break or a
  // new section between records.
  run_ok(s, "mailings.start", Json{{"kind", "directory"}});
  load_csv(s, "Name\nAnn\nBo\nCy");
  EXPECT_EQ(finish_count(s, Json{{"from", 2}}), 2u);
  EXPECT_EQ(body_texts(s.doc), (Texts{"Bo", "Cy"}));
  ASSERT_EQ(s.doc.parts.size(), 1u);
  // The footer is filled from the first record of the range, Bo, not from the first row. It keeps
  // its part id, so the section still refers to it.
  EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(footer)), "Page for Bo");
  EXPECT_EQ(s.doc.sections().size(), 1u);
}

// A footer with a merge field needs a different text for each record, and footers belong to
// sections. So the merge gives each record a section with its own footer copy.
TEST(MailingsFinish, FooterFieldsGiveEachRecordItsSection) {
  doc::Document d = doc_of({para_of({"Dear ", Field{"MERGEFIELD Name"}})});
  const std::uint32_t header = *d.add_part(doc::PartKind::Header, doc::Blocks{doc::share_block(para_of({"Plain"}))});
  const std::uint32_t footer =
      *d.add_part(doc::PartKind::Footer, doc::Blocks{doc::share_block(para_of({"For ", Field{"MERGEFIELD Name"}}))});
  d.lastSection.headers.default_ = header;
  d.lastSection.footers.default_ = footer;
  // Continuous would let the letters run on, so NextPage in the result must have been set by the
  // merge.
  d.lastSection.start = doc::SectionStart::Continuous;
  Session s(std::move(d), program_services());
  load_csv(s, "Name\nAnn\nBo\nCy");
  EXPECT_EQ(finish_count(s, Json::object()), 3u);

  // There are no form feeds here: the section start brings the new page, and a page break as well
  // would add an empty one.
  EXPECT_EQ(body_texts(s.doc), (Texts{"Dear Ann", "Dear Bo", "Dear Cy"}));
  const std::vector<doc::SectionEntry> sections = s.doc.sections();
  ASSERT_EQ(sections.size(), 3u);
  // The original footer is removed once the copies have taken its place, while the header, which
  // has no field, stays.
  EXPECT_FALSE(s.doc.parts.contains(footer));
  ASSERT_TRUE(s.doc.parts.contains(header));
  const char* names[] = {"For Ann", "For Bo", "For Cy"};
  std::vector<std::uint32_t> footers;
  for (std::size_t i = 0; i < 3; ++i) {
    const doc::SectionProps& props = sections[i].props;
    ASSERT_TRUE(props.footers.default_);
    footers.push_back(*props.footers.default_);
    EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(*props.footers.default_)), names[i]);
    EXPECT_EQ(props.headers.default_, header);  // headers without fields stay shared
    EXPECT_EQ(props.start, doc::SectionStart::NextPage);
  }
  // New ids go up from the highest one in use, and the original's id is not used again, even for
  // the first record.
  EXPECT_EQ(footers, (std::vector<std::uint32_t>{footer + 1, footer + 2, footer + 3}));
  // One shared header and three footers.
  EXPECT_EQ(s.doc.parts.size(), 4u);
}

// With several sections in a record, just the first may be turned into NextPage; changing the
// second as well would push "B" onto a page of its own.
TEST(MailingsFinish, TwoSectionsPerRecordOnlyTheFirstStartsAPage) {
  doc::Document d = doc_of({para_of({"A ", Field{"MERGEFIELD Name"}}), para_of({"B"})});
  doc::SectionProps first;
  first.start = doc::SectionStart::Continuous;
  // This section ends with the paragraph that carries it; `lastSection` covers what follows, here
  // "B".
  d.body[0]->para()->section = first;
  d.lastSection.start = doc::SectionStart::Continuous;
  const std::uint32_t footer =
      *d.add_part(doc::PartKind::Footer, doc::Blocks{doc::share_block(para_of({Field{"MERGEFIELD Name"}}))});
  d.lastSection.footers.default_ = footer;
  Session s(std::move(d), program_services());
  load_csv(s, "Name\nAnn\nBo");
  EXPECT_EQ(finish_count(s, Json::object()), 2u);
  const std::vector<doc::SectionEntry> sections = s.doc.sections();
  // Two records of two sections each.
  ASSERT_EQ(sections.size(), 4u);
  const doc::SectionStart starts[] = {doc::SectionStart::NextPage, doc::SectionStart::Continuous,
                                      doc::SectionStart::NextPage, doc::SectionStart::Continuous};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(sections[i].props.start, starts[i]) << i;
  // The footer was set on the second section of the letter, so its copies are found at the odd
  // indexes.
  EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(*sections[1].props.footers.default_)), "Ann");
  EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(*sections[3].props.footers.default_)), "Bo");
  EXPECT_EQ(body_texts(s.doc), (Texts{"A Ann", "B", "A Bo", "B"}));
}

// Notes and comments are parts that the body refers to by id. If the copies shared them, two
// records would point at one text, so the merge copies and renumbers them for each record.
TEST(MailingsFinish, NotesAndCommentsBelongToEachRecord) {
  doc::Document d = doc_of({para_of({"Hi"})});
  const std::uint32_t note =
      *d.add_part(doc::PartKind::Footnote, doc::Blocks{doc::share_block(para_of({"Note for ", Field{"MERGEFIELD Name"}}))});
  const std::uint32_t comment_text =
      *d.add_part(doc::PartKind::Comment, doc::Blocks{doc::share_block(para_of({"Check ", Field{"MERGEFIELD Name"}}))});
  const std::uint32_t reply_text = *d.add_part(doc::PartKind::Comment, doc::Blocks{doc::share_block(para_of({"Done"}))});
  d.comments[4] = doc::Comment{"Ann", "A", "", std::nullopt, false, comment_text};
  // Comment 7 is a reply to comment 4. The body has no marker for it, so it can be found just
  // through its parent, and the copy must refer to the copied parent.
  d.comments[7] = doc::Comment{"Bo", "B", "", 4u, false, reply_text};
  doc::Paragraph& p = *d.body[0]->para();
  (void)p.insert_object(0, doc::obj::CommentStart{4}, {});
  (void)p.insert_object(p.text.size(), doc::obj::NoteRef{doc::NoteKind::Footnote, note, ""}, {});
  (void)p.insert_object(p.text.size(), doc::obj::CommentEnd{4}, {});
  Session s(std::move(d), program_services());
  load_csv(s, "Name\nAnn\nBo");
  EXPECT_EQ(finish_count(s, Json::object()), 2u);

  // The originals are gone; each record refers to its own copies.
  EXPECT_FALSE(s.doc.parts.contains(note));
  EXPECT_FALSE(s.doc.parts.contains(comment_text));
  EXPECT_FALSE(s.doc.comments.contains(4));
  EXPECT_FALSE(s.doc.comments.contains(7));
  // A comment and its reply for each of two records.
  ASSERT_EQ(s.doc.comments.size(), 4u);
  ASSERT_EQ(s.doc.body.size(), 2u);
  const char* names[] = {"Ann", "Bo"};
  for (std::size_t r = 0; r < 2; ++r) {
    const doc::Paragraph& merged = *s.doc.body[r]->para();
    // Start, note reference and end, in the order they were inserted above.
    ASSERT_EQ(merged.objects.size(), 3u);
    const auto start = merged.objects[0].get_if<doc::obj::CommentStart>();
    const auto ref = merged.objects[1].get_if<doc::obj::NoteRef>();
    const auto end = merged.objects[2].get_if<doc::obj::CommentEnd>();
    ASSERT_TRUE(start && ref && end);
    // Both markers must get the same new id, or the commented range would fall apart.
    EXPECT_EQ(start->id, end->id);
    EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(ref->id)), std::string("Note for ") + names[r]);
    const doc::Comment& c = s.doc.comments.at(start->id);
    EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(c.part)), std::string("Check ") + names[r]);
    // The reply follows its comment.
    std::size_t replies = 0;
    for (const auto& [id, other] : s.doc.comments) {
      if (other.parent == start->id) {
        ++replies;
        EXPECT_EQ(s.doc.story_text(doc::StoryRef::of_part(other.part)), "Done");
        // The reply's text has no field, yet it gets a part of its own too, unlike a header
        // without fields.
        EXPECT_NE(other.part, reply_text);
      }
    }
    EXPECT_EQ(replies, 1u);
  }
}

TEST(MailingsFinish, IntoTheSessionStartsANewDocumentLife) {
  Session s = letter_session({para_of({Field{"MERGEFIELD Name"}})}, "Name\nAnn\nBo");
  // Given so that the check below can show the path being dropped.
  s.path = "letter.docx";
  run_ok(s, "mailings.preview", Json{{"value", true}});
  run_ok(s, "mailings.finish", Json::object());
  // The merged document replaces the letter outright, and there is no undo step back to it.
  EXPECT_TRUE(s.history.undo_stack.empty());
  // Without a path and marked as changed, the result counts as a new unsaved document, not as
  // letter.docx.
  EXPECT_FALSE(s.path);
  EXPECT_TRUE(s.dirty);
  EXPECT_FALSE(s.merge.preview);
  // The recipient list belongs to the session, not to the document, and outlives the change.
  EXPECT_EQ(s.merge.rows.size(), 2u);
  EXPECT_EQ(run_error(s, "edit.undo", Json::object()).find("Finish"), std::string::npos);
}

TEST(MailingsFinish, ToAPathLeavesTheSessionAlone) {
  io_test::ScratchDir dir("mailings_finish_path");
  Session s = letter_session({para_of({"Dear ", Field{"MERGEFIELD Name"}})}, "Name\nAnn\nBo");
  // Moves to the second record and turns the preview on, so both are away from their starting
  // values and a reset would be noticed.
  run_ok(s, "mailings.next", Json::object());
  // Taken after the step to Bo, because the preview has by then written his name into the field
  // result.
  const doc::Document before = s.doc;
  const std::string path = (dir.path() / "merged.txt").string();
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.finish", Json{{"path", path}})),
            R"({"path":")" + path + R"(","records":2})");
  EXPECT_EQ(s.doc, before);
  EXPECT_TRUE(s.merge.preview);
  EXPECT_EQ(s.merge.record, 1u);
  auto written = engine::io::open_path(*program_services().codecs, path, std::nullopt);
  ASSERT_TRUE(written);
  // The body text joins paragraphs with a line end, so the form feed that ends the first letter is
  // followed by one.
  EXPECT_EQ(written->doc.story_text(doc::StoryRef::body()), "Dear Ann\f\nDear Bo");

  const std::string bad = (dir.path() / "no" / "such.txt").string();
  // The message must begin with the path and a colon. The reason after them is left open, as it
  // may depend on the system.
  EXPECT_EQ(run_error(s, "mailings.finish", Json{{"path", bad}}).substr(0, bad.size() + 2), bad + ": ");
  EXPECT_EQ(s.doc, before);
}

TEST(MailingsFinish, RunningOutOfPartIdsFails) {
  doc::Document d = doc_of({para_of({Field{"MERGEFIELD Name"}})});
  // The footer takes the highest id there is, so a single record is enough to make its copy run
  // out of ids.
  d.parts[doc::Document::kMaxPartId] =
      doc::Part{doc::PartKind::Footer, doc::Blocks{doc::share_block(para_of({Field{"MERGEFIELD Name"}}))}};
  d.lastSection.footers.default_ = doc::Document::kMaxPartId;
  Session s(std::move(d), program_services());
  load_csv(s, "Name\nAnn");
  const doc::Document before = s.doc;
  EXPECT_EQ(run_error(s, "mailings.finish", Json::object()), "too many headers and footers to merge");
  // The failure leaves the document as it was, with no half-merged body and no undo step.
  EXPECT_EQ(s.doc, before);
  EXPECT_TRUE(s.history.undo_stack.empty());
}

TEST(MailingsCheckErrors, UnknownMergeFieldsInOrder) {
  // A repeated name is reported once. The field inside SKIPIF and the address block are not
  // reported, even though there is no Region column.
  doc::Document d = doc_of({para_of({Field{"MERGEFIELD name"}, Field{"MERGEFIELD Zip"}, Field{"MERGEFIELD Zip"},
                                     Field{"SKIPIF { MERGEFIELD Region } = \"x\""}, Field{"ADDRESSBLOCK"}})});
  (void)d.add_part(doc::PartKind::Header, doc::Blocks{doc::share_block(para_of({Field{"MERGEFIELD zip"}}))});
  Session s(std::move(d), program_services());
  // With no columns loaded, each name is unknown. Names are listed as written, so "Zip" and "zip"
  // both appear, the body's before the header's. The header is searched although no section refers
  // to it.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.checkErrors", Json::object())),
            R"({"ok":false,"records":0,"unknownFields":["name","Zip","zip"]})");
  load_csv(s, "Name,City\nAnn,Oslo");
  // Names match columns in any case, so "name" is now known through "Name".
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.checkErrors", Json::object())),
            R"({"ok":false,"records":1,"unknownFields":["Zip","zip"]})");
  // A list with columns but no rows is enough for `ok`: one ZIP column settles both spellings.
  load_csv(s, "Name,ZIP\n");
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.checkErrors", Json::object())),
            R"({"ok":true,"records":0,"unknownFields":[]})");
}

// ---- Envelopes and labels ----

float indent_of(const doc::Paragraph& p) { return p.props.indentLeft.value_or(-1); }

TEST(MailingsEnvelopes, PageSpacersAndIndentedDelivery) {
  Session s(doc::Document::create(), program_services());
  s.path = "old.docx";
  // Without `size` the page is 684 by 297, wider than it is high, hence the landscape flag below.
  EXPECT_EQ(run_ok(s, "mailings.envelopes", Json{{"delivery", "A\nB"}}), (Json{{"height", 297}, {"width", 684}}));
  EXPECT_FALSE(s.path);
  EXPECT_TRUE(s.history.undo_stack.empty());
  const doc::SectionProps& page = s.doc.lastSection;
  EXPECT_EQ(page.pageW, 684.0f);
  EXPECT_EQ(page.pageH, 297.0f);
  EXPECT_TRUE(page.landscape);
  EXPECT_EQ(page.marginTop, 22.0f);
  EXPECT_EQ(page.marginRight, 22.0f);
  ASSERT_EQ(s.doc.body.size(), 11u);  // one empty return line, 8 spacers, two delivery lines
  EXPECT_EQ(mailings_test::body_para(s.doc, 0).mark.size, 10.0f);
  // The return line and the spacers cannot be told apart by text: indexes 0 to 8 are all empty.
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(mailings_test::body_para(s.doc, i).text, "") << i;
    EXPECT_EQ(mailings_test::body_para(s.doc, i).props.style, "NoSpacing") << i;
  }
  EXPECT_EQ(mailings_test::body_para(s.doc, 9).text, "A");
  EXPECT_EQ(mailings_test::body_para(s.doc, 10).text, "B");
  // The delivery address is indented by 0.42 of the page width: 0.42 × 684 = 287.28.
  EXPECT_FLOAT_EQ(indent_of(mailings_test::body_para(s.doc, 10)), 287.28f);
  EXPECT_FALSE(mailings_test::body_para(s.doc, 9).mark.size);
}

TEST(MailingsEnvelopes, SizesReturnLinesAndRecipients) {
  struct Case {
    Json params;
    std::size_t return_paras;
    std::size_t spacers;
  };
  // More return lines leave fewer spacers, though not one for one: 1 line gives 8, 2 give 7, 3
  // give 5 and 7 give 3. A trailing line end counts as one more, empty line. A `return` that is
  // not a string reads as empty, which still makes one paragraph.
  const std::vector<Case> cases = {
      {Json{{"return", "a\nb\nc"}}, 3, 5},
      {Json{{"return", "1\n2\n3\n4\n5\n6\n7"}}, 7, 3},
      {Json{{"return", "A\n"}}, 2, 7},
      {Json{{"return", 5}}, 1, 8},
  };
  for (const Case& c : cases) {
    Session s(doc::Document::create(), program_services());
    run_ok(s, "mailings.envelopes", c.params);
    EXPECT_EQ(s.doc.body.size(), c.return_paras + c.spacers + 3) << c.params.dump();  // the placeholder's 3 lines
    EXPECT_EQ(mailings_test::body_para(s.doc, c.return_paras + c.spacers).text, "Recipient Name") << c.params.dump();
  }
  Session dl(doc::Document::create(), program_services());
  EXPECT_EQ(run_ok(dl, "mailings.envelopes", Json{{"size", "Envelope DL"}, {"delivery", "x"}}),
            (Json{{"height", base::json_f32(311.8f)}, {"width", base::json_f32(623.6f)}}));
  // Index 9 follows one return line and 8 spacers. The indent scales with the narrower page.
  EXPECT_FLOAT_EQ(indent_of(mailings_test::body_para(dl.doc, 9)), 0.42f * 623.6f);
  Session other_case(doc::Document::create(), program_services());
  // Size names must match exactly; another spelling gets the default page without an error.
  EXPECT_EQ(run_ok(other_case, "mailings.envelopes", Json{{"size", "envelope dl"}})["width"], 684);

  Session s(doc::Document::create(), program_services());
  load_csv(s, "Title,FirstName,LastName,Address,City,State,PostalCode\n"
              "Dr,Jane,Doe,1 Main St,Springfield,IL,62701\nMr,Al,Roe,2 Side Rd,Oslo,,0150");
  run_ok(s, "mailings.next", Json::object());
  run_ok(s, "mailings.envelopes", Json::object());
  // Without `delivery` the current record supplies the address, here the second one. The
  // placeholder name stands in when no recipients are loaded. The empty state leaves no gap:
  // "Oslo, 0150".
  EXPECT_EQ(body_texts(s.doc), (Texts{"", "", "", "", "", "", "", "", "", "Mr Al Roe", "2 Side Rd", "Oslo, 0150"}));
  EXPECT_EQ(s.merge.rows.size(), 2u);
}

// The texts of each label cell, lines joined by "|".
std::vector<std::string> label_texts(const doc::Table& t) {
  std::vector<std::string> out;
  for (const doc::Row& row : t.rows) {
    for (const doc::Cell& cell : row.cells) {
      std::string text;
      // The bar goes in once some text has been gathered, so an empty first line leaves no trace
      // in the result.
      for (const doc::BlockPtr& b : cell.blocks) text += (text.empty() ? "" : "|") + b->para()->text;
      out.push_back(text);
    }
  }
  return out;
}

TEST(MailingsLabels, PlaceholderSheet) {
  Session s(doc::Document::create(), program_services());
  // The default sheet has 10 rows of 3 labels.
  EXPECT_EQ(base::to_compact(run_ok(s, "mailings.labels", Json::object())), R"({"labels":30})");
  ASSERT_EQ(s.doc.body.size(), 2u);
  const doc::Table& t = *s.doc.body[0]->table();
  // An empty paragraph follows the table, so the body does not end in a table.
  EXPECT_EQ(s.doc.body[1]->para()->text, "");
  ASSERT_EQ(t.rows.size(), 10u);
  // Three columns of 189 after the left margin of 13.5 reach 580.5, inside the page width of 612.
  EXPECT_EQ(t.grid, std::vector<float>(3, 189.0f));
  EXPECT_FALSE(t.props.style);
  EXPECT_EQ(t.props.borders, doc::Borders{});
  EXPECT_TRUE(t.props.fixed);
  for (const doc::Row& row : t.rows) {
    EXPECT_EQ(row.props.height, 72.0f);
    // With an exact height, long text cannot stretch a row and push the labels below it out of
    // place.
    EXPECT_EQ(row.props.heightRule, doc::HeightRule::Exact);
    ASSERT_EQ(row.cells.size(), 3u);
    for (const doc::Cell& cell : row.cells) {
      EXPECT_EQ(cell.props.valign, doc::VAlign::Center);
      const doc::Paragraph& line = *cell.blocks[0]->para();
      EXPECT_EQ(line.props.style, "NoSpacing");
      EXPECT_EQ(line.props.indentLeft, 9.0f);
      EXPECT_EQ(line.props.align, doc::Align::Left);
    }
  }
  EXPECT_EQ(label_texts(t), std::vector<std::string>(30, "Name|Address|City, ST 00000"));
  const doc::SectionProps& page = s.doc.lastSection;
  EXPECT_EQ(page.marginTop, 36.0f);
  EXPECT_EQ(page.marginBottom, 0.0f);
  EXPECT_EQ(page.marginLeft, 13.5f);
  EXPECT_EQ(page.pageW, 612.0f);
}

TEST(MailingsLabels, CountsAndSources) {
  struct Case {
    Json params;
    std::size_t rows;
    std::size_t cols;
  };
  // Rows are held between 1 and 40 and columns between 1 and 10, after fractions are cut off: 2.9
  // becomes 2, and 0.5 becomes 0 and then 1. A negative number or a string is not clamped but
  // replaced by the default, 10 rows or 3 columns.
  const std::vector<Case> cases = {
      {Json{{"rows", 0}, {"cols", 99}}, 1, 10},
      {Json{{"rows", -2}}, 10, 3},
      {Json{{"rows", 2.9}, {"cols", "4"}}, 2, 3},
      {Json{{"rows", 1e300}, {"cols", 0.5}}, 40, 1},
  };
  for (const Case& c : cases) {
    Session s(doc::Document::create(), program_services());
    EXPECT_EQ(run_ok(s, "mailings.labels", c.params)["labels"], c.rows * c.cols) << c.params.dump();
    const doc::Table& t = *s.doc.body[0]->table();
    EXPECT_EQ(t.rows.size(), c.rows);
    EXPECT_EQ(t.grid.size(), c.cols);
  }

  Session s(doc::Document::create(), program_services());
  // Recipients fill the cells row by row, and an empty City gives no second line.
  load_csv(s, "FirstName,LastName,City\nA,One,X\nB,Two,Y\nC,Three,\nD,Four,\nE,Five,Z");
  run_ok(s, "mailings.labels", Json::object());
  std::vector<std::string> want = {"A One|X", "B Two|Y", "C Three", "D Four", "E Five|Z"};
  // Cells beyond the five recipients stay blank; they do not repeat an address or show the
  // placeholder.
  want.resize(30, "");
  EXPECT_EQ(label_texts(*s.doc.body[0]->table()), want);
  // A given `text` goes before the loaded recipients and is repeated in each cell.
  run_ok(s, "mailings.labels", Json{{"text", "X"}, {"rows", 1}});
  EXPECT_EQ(label_texts(*s.doc.body[0]->table()), std::vector<std::string>(3, "X"));
  // `fromRecipients` reverses that, and `text` is ignored. The sheet has three cells, so Four and
  // Five are left out rather than starting another row.
  run_ok(s, "mailings.labels", Json{{"text", "X"}, {"rows", 1}, {"fromRecipients", true}});
  EXPECT_EQ(label_texts(*s.doc.body[0]->table()), (std::vector<std::string>{"A One|X", "B Two|Y", "C Three"}));
  Session none(doc::Document::create(), program_services());
  // Asking for recipients when none are loaded gives blank labels, not the placeholder address.
  run_ok(none, "mailings.labels", Json{{"fromRecipients", true}, {"rows", 1}});
  EXPECT_EQ(label_texts(*none.doc.body[0]->table()), std::vector<std::string>(3, ""));
}

}  // namespace
