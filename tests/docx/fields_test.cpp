/*
 * Feeds small pieces of WordprocessingML to the reader and checks what becomes of fields, tracked
 * changes, bookmarks and comment ranges. The string helpers build one run each for the parts of a
 * complex field, which a test joins in the order begin, instruction, separate, result, end. The
 * reader leaves one placeholder, kPh, in the paragraph text for each inline object, so text and
 * objects are checked as a pair. Revisions, open bookmarks and comment keys gather in a
 * ReadContext; the tests that look at them create one and pass it in.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "docx/read/body.h"
#include "docx/read/fields.h"
#include "read_parts_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::kPh;
using test::object_types;
using test::read_one;
using test::read_story;
using test::texts;
using Field = doc::InlineObject::Field;
using Strings = std::vector<std::string>;

// A text run whose spaces are kept, as results such as "see " need. The text goes into the XML
// unescaped, so callers must pass text without an ampersand or an opening angle bracket.
std::string run(std::string_view text) {
  return "<w:r><w:t xml:space=\"preserve\">" + std::string(text) + "</w:t></w:r>";
}
// Opens a complex field. The attributes are appended right behind a closing quote, so they must
// start with a space, as in the call that sets w:fldLock.
std::string begin(std::string_view attrs = {}) {
  return "<w:r><w:fldChar w:fldCharType=\"begin\"" + std::string(attrs) + "/></w:r>";
}
// One piece of a field's instruction. A field may have several, and the reader joins them and
// trims the ends: " PAGE " is read as "PAGE".
std::string instr(std::string_view text) {
  return "<w:r><w:instrText xml:space=\"preserve\">" + std::string(text) + "</w:instrText></w:r>";
}
const std::string kSeparate = "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
const std::string kEnd = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";

std::string para(std::string_view inner) { return "<w:p>" + std::string(inner) + "</w:p>"; }

TEST(DocxReadFields, ComplexFieldBecomesOneObjectInTheBeginRunsProperties) {
  // Only the run with the begin mark is bold, so a bold first run shows that the placeholder takes
  // its properties from there and not from the result "7", which moves into the object and out of
  // the paragraph text.
  const doc::Paragraph p = read_one(para(
      "<w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType=\"begin\"/></w:r>" + instr(" PAGE ") +
      kSeparate + run("7") + kEnd + run("x")));
  EXPECT_EQ(p.text, kPh + "x");
  ASSERT_EQ(p.objects.size(), 1u);
  EXPECT_EQ(p.objects[0], doc::InlineObject(Field{"PAGE", "7", false}));
  EXPECT_EQ(p.runs[0].props.bold, true);

  // Deleted instruction text counts as an instruction too. With no separate mark the field has no
  // result, so the second member is empty, and w:fldLock sets the third.
  const doc::Paragraph locked = read_one(para(
      begin(" w:fldLock=\"1\"") + "<w:r><w:delInstrText>DATE</w:delInstrText></w:r>" + kEnd));
  ASSERT_EQ(locked.objects.size(), 1u);
  EXPECT_EQ(locked.objects[0], doc::InlineObject(Field{"DATE", "", true}));
}

TEST(DocxReadFields, ResultsCollectObjectsButKeepOnlyTheirText) {
  // A nested field is part of the result (its result text counts); a range mark inside a
  // result goes straight to the paragraph.
  const doc::Paragraph p = read_one(para(
      begin() + instr("HYPERLINK \"x\"") + kSeparate + run("see ") + begin() + instr("PAGE") +
      kSeparate + run("3") + kEnd + "<w:bookmarkStart w:id=\"1\" w:name=\"bm\"/>" + run("!") + kEnd));
  ASSERT_EQ(object_types(p), (Strings{"bookmarkStart", "field"}));
  EXPECT_EQ(p.objects[1], doc::InlineObject(Field{"HYPERLINK \"x\"", "see 3!", false}));
  EXPECT_EQ(p.text, kPh + kPh);
}

TEST(DocxReadFields, FieldInAnInstructionAddsItsResultToIt) {
  // Until the separate mark, whatever the inner fields result in is added to the outer
  // instruction: " IF ", then "yes", then the comparison, then "B" from the simple field. Trimmed,
  // that is the instruction expected below; the inner instructions REF a and REF b are lost.
  const doc::Paragraph p = read_one(para(
      begin() + instr(" IF ") + begin() + instr(" REF a ") + kSeparate + run("yes") + kEnd +
      instr(" = \"yes\" ") +
      "<w:fldSimple w:instr=\"REF b\"><w:r><w:t>B</w:t></w:r></w:fldSimple>" + kSeparate +
      run("A") + kEnd));
  ASSERT_EQ(p.objects.size(), 1u);
  EXPECT_EQ(p.objects[0], doc::InlineObject(Field{"IF yes = \"yes\" B", "A", false}));
  EXPECT_EQ(p.text, kPh);
}

TEST(DocxReadFields, SimpleField) {
  // A simple field has no begin run, so its placeholder takes the properties of the run inside it,
  // here italic. The second field has neither attributes nor content and still gives an object,
  // with both strings empty.
  const doc::Paragraph p = read_one(para(
      "<w:fldSimple w:instr=\" DATE \\@ &quot;d&quot; \" w:fldLock=\"true\"><w:r><w:rPr><w:i/>"
      "</w:rPr><w:t>today</w:t></w:r></w:fldSimple><w:fldSimple/>"));
  ASSERT_EQ(p.objects.size(), 2u);
  EXPECT_EQ(p.objects[0], doc::InlineObject(Field{"DATE \\@ \"d\"", "today", true}));
  EXPECT_EQ(p.objects[1], doc::InlineObject(Field{"", "", false}));
  EXPECT_EQ(p.runs[0].props.italic, true);
  EXPECT_EQ(p.text, kPh + kPh);
}

TEST(DocxReadFields, AddinFieldsKeepTheirResultAsContent) {
  // An ADDIN field gives two objects with its result between them as ordinary text, where other
  // fields give one object that holds the result.
  const doc::Paragraph cited = read_one(para(
      begin() + instr(" ADDIN ZOTERO_ITEM {} ") + kSeparate + run("(Smith 2020)") + kEnd));
  EXPECT_EQ(cited.text, kPh + "(Smith 2020)" + kPh);
  ASSERT_EQ(object_types(cited), (Strings{"fieldStart", "fieldEnd"}));
  EXPECT_EQ(cited.objects[0], doc::InlineObject(doc::InlineObject::FieldStart{"ADDIN ZOTERO_ITEM {}", false}));

  // No space follows the keyword and there is no separate mark, yet both the start and the end are
  // written.
  const doc::Paragraph bare = read_one(para(begin() + instr("addinEN.REFLIST") + kEnd));
  EXPECT_EQ(object_types(bare), (Strings{"fieldStart", "fieldEnd"}));

  // The test is for a prefix: leading spaces are skipped, letter case is ignored, and whatever
  // follows the keyword does not matter, so "addinfoo" passes.
  for (std::string_view text : {"  AddIn x", "ADDIN", "addinfoo"})
    EXPECT_TRUE(is_addin_instruction(text)) << text;
  for (std::string_view text : {"ADDI", "REF addin", "", "ADD IN"})
    EXPECT_FALSE(is_addin_instruction(text)) << text;
}

TEST(DocxReadFields, FieldSpanningParagraphsIsWrittenWhereItBegins) {
  // The TOC field is still open when its first paragraph ends, so it is written at its beginning
  // with an empty result, and "Intro" and "Body" stay as paragraph text. The PAGEREF fields close
  // within their own paragraphs and keep their results "1" and "2". The end mark in the third
  // paragraph adds nothing there.
  const doc::Blocks blocks = read_story(
      para(begin() + instr("TOC \\o") + kSeparate + run("Intro") + begin() +
           instr("PAGEREF _Toc1 \\h") + kSeparate + run("1") + kEnd) +
      para(run("Body") + begin() + instr("PAGEREF _Toc2") + kSeparate + run("2") + kEnd) +
      para(kEnd + run("after")));
  ASSERT_EQ(texts(blocks), (Strings{kPh + "Intro" + kPh, "Body" + kPh, "after"}));
  const doc::Paragraph& first = *blocks[0]->para();
  EXPECT_EQ(first.objects[0], doc::InlineObject(Field{"TOC \\o", "", false}));
  EXPECT_EQ(first.objects[1], doc::InlineObject(Field{"PAGEREF _Toc1 \\h", "1", false}));
  EXPECT_EQ(blocks[1]->para()->objects[0], doc::InlineObject(Field{"PAGEREF _Toc2", "2", false}));
  EXPECT_TRUE(blocks[2]->para()->objects.empty());
}

TEST(DocxReadFields, BeginsBeyondThirtyTwoLeaveNoTrace) {
  // 32 fields open in the first paragraph and are written there; the 33rd, an ADDIN field
  // that would otherwise write a start and an end, is swallowed with its separate and end.
  std::string first;
  for (int i = 0; i < 32; ++i) first += begin() + instr("F" + std::to_string(i)) + kSeparate;
  std::string second = begin() + instr("ADDIN X") + kSeparate + run("cit") + kEnd;
  for (int i = 0; i < 32; ++i) second += kEnd;
  second += run("after");
  const doc::Blocks blocks = read_story(para(first) + para(second) + para(run("next")));
  ASSERT_EQ(blocks.size(), 3u);
  const doc::Paragraph& p = *blocks[0]->para();
  ASSERT_EQ(p.objects.size(), 32u);
  EXPECT_EQ(p.objects[31], doc::InlineObject(Field{"F31", "", false}));
  // The result of the swallowed field stays as plain text, and neither its marks nor the 32 ends
  // that follow leave an object here.
  EXPECT_EQ(blocks[1]->para()->text, "citafter");
  EXPECT_TRUE(blocks[1]->para()->objects.empty());
  EXPECT_EQ(blocks[2]->para()->text, "next");
}

TEST(DocxReadFields, UnmatchedMarksAreIgnored) {
  // Instruction text outside a field is dropped as well; it does not turn into paragraph text.
  const doc::Paragraph p = read_one(para(kSeparate + kEnd + instr("PAGE") + run("a")));
  EXPECT_EQ(p.text, "a");
  EXPECT_TRUE(p.objects.empty());
}

TEST(DocxReadRevisions, InsertionsAndDeletionsShareRevisionsByAuthorAndDate) {
  ReadContext ctx;
  const std::string ann = " w:author=\"Ann\" w:date=\"2024-01-01T00:00:00Z\"";
  // A revision is found again by kind, author and date, and w:id plays no part. The insertion
  // makes entry 0 and the deletion entry 1; moveTo counts as an insertion and reuses 0, the later
  // date makes entry 2, and moveFrom counts as a deletion and reuses 1. Deleted text stays in the
  // paragraph, marked by its run.
  const doc::Paragraph p = read_one(
      ctx, para("<w:ins w:id=\"1\"" + ann + ">" + run("new") + "</w:ins><w:del w:id=\"2\"" + ann +
                "><w:r><w:delText>old</w:delText></w:r></w:del><w:moveTo" + ann + ">" + run("more") +
                "</w:moveTo><w:ins w:author=\"Ann\" w:date=\"2024-02-01\">" + run("later") +
                "</w:ins><w:moveFrom" + ann + ">" + run("gone") + "</w:moveFrom>"));
  EXPECT_EQ(p.text, "newoldmorelatergone");
  using K = doc::RevisionKind;
  EXPECT_EQ(ctx.doc.revisions, (std::vector<doc::Revision>{{K::Insert, "Ann", "2024-01-01T00:00:00Z"},
                                                            {K::Delete, "Ann", "2024-01-01T00:00:00Z"},
                                                            {K::Insert, "Ann", "2024-02-01"}}));
  ASSERT_EQ(test::run_lengths(p), (std::vector<std::uint64_t>{3, 3, 4, 5, 4}));
  EXPECT_EQ(p.runs[0].props.ins, 0u);
  EXPECT_EQ(p.runs[1].props.del, 1u);
  EXPECT_EQ(p.runs[2].props.ins, 0u);
  EXPECT_EQ(p.runs[3].props.ins, 2u);
  EXPECT_EQ(p.runs[4].props.del, 1u);
  EXPECT_EQ(p.runs[4].props.ins, std::nullopt);
}

TEST(DocxReadRevisions, FormattingChangesKeepTheOldProperties) {
  ReadContext ctx;
  const std::string bo = " w:author=\"Bo\" w:date=\"d\"";
  // Four formatting changes by Bo share one Format entry: the numbering, the paragraph mark, the
  // paragraph and the run. That entry is number 2 although the numbering change comes first in the
  // markup, because the insertion and deletion of the paragraph mark are entered before it. Cy's
  // deletion has no date and keeps an empty one.
  const doc::Paragraph p = read_one(
      ctx, para("<w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"3\"/><w:numberingChange" + bo +
                " w:original=\"%1.\"/></w:numPr><w:jc w:val=\"center\"/><w:rPr><w:ins" + bo +
                "/><w:del w:author=\"Cy\"/><w:rPrChange" + bo + "/></w:rPr><w:pPrChange" + bo +
                "><w:pPr><w:jc w:val=\"right\"/></w:pPr></w:pPrChange></w:pPr><w:r><w:rPr><w:b/>"
                "<w:rPrChange" + bo + "><w:rPr><w:i/><w:ins w:author=\"x\"/></w:rPr></w:rPrChange>"
                "</w:rPr><w:t>x</w:t></w:r>"));
  using K = doc::RevisionKind;
  ASSERT_EQ(ctx.doc.revisions, (std::vector<doc::Revision>{{K::Insert, "Bo", "d"}, {K::Delete, "Cy", ""},
                                                           {K::Format, "Bo", "d"}}));
  EXPECT_EQ(p.mark.ins, 0u);
  EXPECT_EQ(p.mark.del, 1u);
  ASSERT_TRUE(p.mark.fmtChange);
  EXPECT_EQ(p.mark.fmtChange->rev, 2u);
  // An empty change element means that the old properties were the defaults, which differs from
  // having no change at all.
  EXPECT_EQ(p.mark.fmtChange->old, doc::CharProps{});

  ASSERT_TRUE(p.props.fmtChange);
  EXPECT_EQ(p.props.fmtChange->rev, 2u);
  // The old alignment is kept beside the current one, so right is found in the change and center
  // in the paragraph.
  EXPECT_EQ(p.props.fmtChange->old.align, doc::Align::Right);
  EXPECT_EQ(p.props.align, doc::Align::Center);
  ASSERT_TRUE(p.props.numChange);
  EXPECT_EQ(*p.props.numChange, (doc::NumChange{2, "%1."}));

  ASSERT_EQ(p.runs.size(), 1u);
  const doc::CharProps& r = p.runs[0].props;
  EXPECT_EQ(r.bold, true);
  ASSERT_TRUE(r.fmtChange);
  doc::CharProps old;
  old.italic = true;
  EXPECT_EQ(r.fmtChange->old, old);  // tracking inside the old properties is not kept
  EXPECT_EQ(r.fmtChange->rev, 2u);

  // Without a list there is no numbering change; long authors are cut.
  ReadContext other;
  const std::string author(300, 'a');
  const doc::Paragraph q = read_one(
      other, para("<w:pPr><w:numPr><w:numberingChange w:author=\"" + author + "\"/></w:numPr></w:pPr>"
                  "<w:ins w:author=\"" + author + "\">" + run("y") + "</w:ins>"));
  // The dropped numbering change does not enter its author either, so the one revision counted
  // below is that of the insertion.
  EXPECT_FALSE(q.props.numChange);
  ASSERT_EQ(other.doc.revisions.size(), 1u);
  EXPECT_EQ(other.doc.revisions[0].author, std::string(256, 'a'));

  // Numbering properties inserted with tracking are a numbering change of an insertion, with
  // or without a list.
  for (const std::string list : {"", "<w:ilvl w:val=\"0\"/><w:numId w:val=\"7\"/>"}) {
    ReadContext inserted;
    const doc::Paragraph n = read_one(
        inserted, para("<w:pPr><w:numPr>" + list + "<w:ins w:id=\"2\" w:author=\"karen\" w:date=\"d\"/></w:numPr></w:pPr>"));
    ASSERT_TRUE(n.props.numChange) << list;
    // The first member is the index of the revision, the first in this new context; the second is
    // the original numbering text, which an insertion does not have.
    EXPECT_EQ(*n.props.numChange, (doc::NumChange{0, ""}));
    EXPECT_EQ(inserted.doc.revisions, (std::vector<doc::Revision>{{doc::RevisionKind::Insert, "karen", "d"}}));
    EXPECT_EQ(n.props.numbering.has_value(), !list.empty());
  }
}

TEST(DocxReadMarks, BookmarksBetweenAndInsideParagraphs) {
  ReadContext ctx;
  const std::string long_name(300, 'n');
  // Marks between paragraphs need a paragraph to live in: the start moves to the front of the next
  // one, and the end, with no paragraph after it, to the back of the last. The 300-character name
  // is not taken, so its end mark and the one for the unknown id 9 leave nothing. An end carries
  // the name of its start, not the id.
  const doc::Blocks blocks = read_story(
      ctx, "<w:bookmarkStart w:id=\"0\" w:name=\"intro\"/>" + para(run("A")) +
               para(run("B") + "<w:bookmarkStart w:id=\"1\" w:name=\"" + long_name + "\"/>" +
                    "<w:bookmarkEnd w:id=\"1\"/><w:bookmarkEnd w:id=\"9\"/>") +
               "<w:bookmarkEnd w:id=\"0\"/>");
  ASSERT_EQ(texts(blocks), (Strings{kPh + "A", "B" + kPh}));
  EXPECT_EQ(blocks[0]->para()->objects[0], doc::InlineObject(doc::InlineObject::BookmarkStart{"intro"}));
  EXPECT_EQ(blocks[1]->para()->objects[0], doc::InlineObject(doc::InlineObject::BookmarkEnd{"intro"}));
  // Two starts were read, but one entry is left.
  EXPECT_EQ(ctx.open_bookmarks.size(), 1u);
}

TEST(DocxReadMarks, CommentGetsOneEndMark) {
  ReadContext ctx;
  // The ids in the markup are strings, mapped here by hand to the comment keys 2 and 3; id 7 is
  // left out on purpose, so its marks cannot be resolved.
  ctx.comment_ids.emplace("5", 2);
  ctx.comment_ids.emplace("6", 3);
  // Comment 5 has both a range end and a reference, which together give one CommentEnd. Comment 6
  // has a reference without a range and gets an end with no start. The marks of 7 vanish, which
  // leaves three placeholders.
  const doc::Paragraph p = read_one(
      ctx, para("<w:commentRangeStart w:id=\"5\"/>" + run("a") + "<w:commentRangeEnd w:id=\"5\"/>"
                "<w:r><w:commentReference w:id=\"5\"/></w:r><w:r><w:commentReference w:id=\"6\"/>"
                "</w:r><w:commentRangeStart w:id=\"7\"/><w:r><w:commentReference w:id=\"7\"/></w:r>"));
  EXPECT_EQ(p.text, kPh + "a" + kPh + kPh);
  ASSERT_EQ(p.objects.size(), 3u);
  EXPECT_EQ(p.objects[0], doc::InlineObject(doc::InlineObject::CommentStart{2}));
  EXPECT_EQ(p.objects[1], doc::InlineObject(doc::InlineObject::CommentEnd{2}));
  EXPECT_EQ(p.objects[2], doc::InlineObject(doc::InlineObject::CommentEnd{3}));
  EXPECT_EQ(ctx.anchored_comments, (std::set<std::uint32_t>{2, 3}));
}

}  // namespace
}  // namespace docx::read
