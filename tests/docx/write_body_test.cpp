/*
 * Small document models are built in memory, written as WordprocessingML and compared with literal
 * XML, in full or in fragments. Paragraphs come first, then fields and other inline objects, then
 * tables and the table of contents. Most tests go through story_xml, whose optional last argument
 * says whether the blocks are the top level of the body; those that must look at relationships or
 * note ids call write_blocks with their own WriteContext and Relationships. Ids of revisions,
 * bookmarks and notes are handed out in writing order, so adding an element to a test can renumber
 * the ones after it. Repeated story_xml calls on one document start the ids afresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/write/blocks.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;
using O = doc::InlineObject;

// The attribute makes a reader keep leading and trailing spaces, so the tests expect it on w:t and
// likewise on w:delText and w:instrText.
constexpr std::string_view kT = R"(<w:t xml:space="preserve">)";

// Wraps the text without escaping it, so a caller passes it as it should stand in the XML, for
// example "d&#13;e" for a carriage return.
std::string t(std::string_view text) { return std::string(kT) + std::string(text) + "</w:t>"; }

// The writer turns this into the pair w:b and w:bCs, the second being for complex scripts, so
// expected strings hold both.
doc::CharProps bold() {
  doc::CharProps p;
  p.bold = true;
  return p;
}

doc::CharProps linked(std::string link) {
  doc::CharProps p;
  p.link = std::move(link);
  return p;
}

TEST(DocxWriteParagraph, TextPiecesAndRuns) {
  const doc::Document d = doc::Document::create();
  struct Case {
    doc::Paragraph para;
    std::string xml;
  };
  // Two runs with equal properties are normally joined in one w:r. Offsets count bytes, so 2 puts
  // the bookmark between "ab" and "cd", and the w:r has to close and open again around it.
  doc::Paragraph split = para({{"ab", bold()}, {"cd", bold()}});
  split = with_object(std::move(split), 2, O::BookmarkStart{"m"}, bold());
  // The literal is in two parts because b is a hex digit and would otherwise be read as part of
  // the \xBC escape.
  doc::Paragraph no_object = para("a\xEF\xBF\xBC" "b");  // a placeholder without its object
  doc::CharProps symbol;
  symbol.font = std::string_view("Symbol");
  // The lengths end up as 2, 1 and 1 over the four bytes of "xy" and C3 A9. The first run takes
  // both letters, so y comes out without bold, and the other two hold half a character each. Half
  // a character would be invalid UTF-8 in the part, so nothing is written for them.
  doc::Paragraph broken = para({{"x", {}}, {"y", bold()}});
  broken.runs[0].len = 2;  // overlaps the next run's character: later runs keep their offsets
  broken.text = "xy\xC3\xA9";
  broken.runs.push_back({1, {}});  // ends inside the two-byte character
  // Characters with a meaning of their own become elements: \x0C is a page break, \x0E a column
  // break, \n a line break, E2 80 91 a non-breaking hyphen and C2 AD a soft hyphen. \r is written
  // as &#13; because an XML parser would turn a bare one into a line feed. \x0B is dropped, as XML
  // 1.0 does not allow it. The bytes EF 81 AB are U+F06B, which gives w:char="F06B". Runs joined
  // in one w:r still keep a w:t each.
  const std::vector<Case> cases = {
      {doc::Paragraph{}, "<w:p></w:p>"},
      {para("a\tb"), "<w:p><w:r>" + t("a") + "<w:tab/>" + t("b") + "</w:r></w:p>"},
      {para("a\x0C" "b\x0E" "c\nd\re"),
       "<w:p><w:r>" + t("a") + R"(<w:br w:type="page"/>)" + t("b") + R"(<w:br w:type="column"/>)" + t("c") +
           "<w:br/>" + t("d&#13;e") + "</w:r></w:p>"},
      {para("x\xE2\x80\x91y\xC2\xADz\x0B"),
       "<w:p><w:r>" + t("x") + "<w:noBreakHyphen/>" + t("y") + "<w:softHyphen/>" + t("z") + "</w:r></w:p>"},
      {para({{"ab", bold()}, {"cd", bold()}}), "<w:p><w:r><w:rPr><w:b/><w:bCs/></w:rPr>" + t("ab") + t("cd") + "</w:r></w:p>"},
      {std::move(split),
       "<w:p><w:r><w:rPr><w:b/><w:bCs/></w:rPr>" + t("ab") + R"(</w:r><w:bookmarkStart w:id="0" w:name="m"/>)" +
           "<w:r><w:rPr><w:b/><w:bCs/></w:rPr>" + t("cd") + "</w:r></w:p>"},
      {std::move(no_object), "<w:p><w:r>" + t("a") + t("b") + "</w:r></w:p>"},
      // Private-use characters of a run with its own font are that font's symbols; without a
      // font they stay text.
      {para({{"a\xEF\x81\xAB" "b", symbol}}),
       R"(<w:p><w:r><w:rPr><w:rFonts w:ascii="Symbol" w:hAnsi="Symbol"/></w:rPr>)" + t("a") +
           R"(<w:sym w:font="Symbol" w:char="F06B"/>)" + t("b") + "</w:r></w:p>"},
      {para("\xEF\x81\xAB"), "<w:p><w:r>" + t("\xEF\x81\xAB") + "</w:r></w:p>"},
      {std::move(broken), "<w:p><w:r>" + t("xy") + "</w:r></w:p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(story_xml(d, blocks({c.para})), c.xml);
}

TEST(DocxWriteParagraph, Hyperlinks) {
  const doc::Document d = doc::Document::create();
  // Neighbours with the same link share one w:hyperlink. "#Intro" points into the document, so it
  // becomes w:anchor and needs no relationship. The unlinked d closes the links, and e opens a new
  // w:hyperlink that uses rId1 again.
  doc::Paragraph p = para({{"a", linked("https://x.test/")}, {"b", linked("https://x.test/")},
                           {"c", linked("#Intro")}, {"d", {}}, {"e", linked("https://x.test/")}});
  // A difference in formatting splits the w:r but must not split the w:hyperlink around it.
  p.runs[1].props.bold = true;
  // The bookmark carries the link of its neighbours and is expected inside their w:hyperlink.
  p = with_object(std::move(p), 1, O::BookmarkStart{"in"}, linked("https://x.test/"));
  WriteContext ctx(d);
  Relationships rels;
  std::string out;
  write_blocks(ctx, out, blocks({p}), rels, false, 0);
  EXPECT_EQ(out, R"(<w:p><w:hyperlink r:id="rId1" w:history="1"><w:r>)" + t("a") +
                     R"(</w:r><w:bookmarkStart w:id="0" w:name="in"/><w:r><w:rPr><w:b/><w:bCs/></w:rPr>)" + t("b") +
                     R"(</w:r></w:hyperlink><w:hyperlink w:anchor="Intro" w:history="1"><w:r>)" + t("c") +
                     "</w:r></w:hyperlink><w:r>" + t("d") + R"(</w:r><w:hyperlink r:id="rId1" w:history="1"><w:r>)" +
                     t("e") + "</w:r></w:hyperlink></w:p>");
  // Three linked pieces share one address and so one relationship. It is external because its
  // target is outside the package.
  ASSERT_EQ(rels.list().size(), 1u);
  EXPECT_TRUE(rels.list()[0].external);
}

TEST(DocxWriteParagraph, PropertiesMarkAndSection) {
  doc::Document d = doc::Document::create();
  // Marks refer to revisions by index: 0 is an insertion, 1 a format change without author or
  // date, 2 a format change with both. The kind decides whether a mark fits the place where it is
  // used.
  d.revisions.push_back({doc::RevisionKind::Insert, "Ann", "2024-05-06T07:08:09Z"});
  d.revisions.push_back({doc::RevisionKind::Format, "", ""});
  d.revisions.push_back({doc::RevisionKind::Format, "Ann", "2024-05-06T07:08:09Z"});
  doc::Paragraph p = para("x");
  p.props.align = doc::Align::Center;
  p.props.numbering = doc::NumRef{3, 0};
  p.props.numChange = doc::NumChange{2, "1."};
  doc::ParaProps old;
  old.align = doc::Align::Right;
  // Revision 1 has an empty author and date, which gives w:author="Unknown" and no w:date at all.
  p.props.fmtChange = doc::PropChange<doc::ParaProps>{1, old};
  p.mark.ins = 0;
  p.mark.del = 1;  // a formatting revision: no mark element
  p.mark.italic = true;
  // Unlike an insertion or deletion mark, a property change whose revision can't be found is still
  // written, with an unknown author, so the earlier properties stay in the file.
  p.mark.fmtChange = doc::PropChange<doc::CharProps>{7, {}};  // a missing revision
  p.section = doc::SectionProps{};
  WriteContext ctx(d);
  Relationships rels;
  std::string out;
  // The true marks the top level, without which the section properties would be left out.
  write_blocks(ctx, out, blocks({p}), rels, true, 0);
  // The closing marker includes the start of the run, so this also checks that the text follows
  // straight after w:pPr.
  const std::string ppr = between(out, "<w:p><w:pPr>", "</w:pPr><w:r>");
  // The schema fixes the order of the children: numbering, alignment, mark properties, section,
  // then the change. The ids follow it, from 1 for the numbering to 4 for the paragraph change,
  // and the rejected deletion mark uses up none. The text is cut at w:sectPr so that the section's
  // own content is not pinned here.
  EXPECT_EQ(ppr.substr(0, ppr.find("<w:sectPr>")),
            R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="3"/><w:numberingChange w:id="1" w:author="Ann" w:date="2024-05-06T07:08:09Z" w:original="1."/></w:numPr>)"
            R"(<w:jc w:val="center"/><w:rPr><w:ins w:id="2" w:author="Ann" w:date="2024-05-06T07:08:09Z"/>)"
            R"(<w:i/><w:iCs/><w:rPrChange w:id="3" w:author="Unknown"><w:rPr></w:rPr></w:rPrChange></w:rPr>)");
  EXPECT_TRUE(ppr.ends_with(R"(</w:sectPr><w:pPrChange w:id="4" w:author="Unknown"><w:pPr><w:jc w:val="right"/></w:pPr></w:pPrChange>)"));

  // Not at the top level: no section break; a paragraph with nothing set has no w:pPr.
  doc::Paragraph plain = para("y");
  plain.section = doc::SectionProps{};
  EXPECT_EQ(story_xml(d, blocks({plain})), "<w:p><w:r>" + t("y") + "</w:r></w:p>");
  // Numbering properties inserted with tracking, with a list of their own or without one.
  doc::Paragraph numbering_ins = para("");
  // Revision 0 is an insertion and there is no original number text, so the result is w:ins inside
  // w:numPr, where the format revision above gave w:numberingChange.
  numbering_ins.props.numChange = doc::NumChange{0, {}};
  EXPECT_EQ(story_xml(d, blocks({numbering_ins})),
            R"(<w:p><w:pPr><w:numPr><w:ins w:id="1" w:author="Ann" w:date="2024-05-06T07:08:09Z"/></w:numPr></w:pPr></w:p>)");
  // The list id comes first and the level second: {4, 1} gives w:numId 4 and w:ilvl 1.
  numbering_ins.props.numbering = doc::NumRef{4, 1};
  EXPECT_EQ(story_xml(d, blocks({numbering_ins})),
            R"(<w:p><w:pPr><w:numPr><w:ilvl w:val="1"/><w:numId w:val="4"/>)"
            R"(<w:ins w:id="1" w:author="Ann" w:date="2024-05-06T07:08:09Z"/></w:numPr></w:pPr></w:p>)");
  doc::Paragraph mark_ins = para("");
  // A tracked paragraph mark alone is enough to need a w:pPr, even though the paragraph has no
  // text and writes no run.
  mark_ins.mark.ins = 0;
  EXPECT_EQ(story_xml(d, blocks({mark_ins})),
            R"(<w:p><w:pPr><w:rPr><w:ins w:id="1" w:author="Ann" w:date="2024-05-06T07:08:09Z"/></w:rPr></w:pPr></w:p>)");
}

TEST(DocxWriteParagraph, DropCaps) {
  doc::Document d = doc::Document::create();
  doc::Paragraph p = para("Hello");
  // A drop cap is written as two paragraphs: the first letter in a frame three lines high, then
  // the rest of the text. Both repeat the alignment, but the section break goes with the second
  // one, since in the first it would end the section between the letter and its word.
  p.props.dropCap = 3;
  p.props.align = doc::Align::Justify;
  p.section = doc::SectionProps{};
  const std::string out = story_xml(d, blocks({p}), true);
  EXPECT_TRUE(out.starts_with(
      R"(<w:p><w:pPr><w:framePr w:dropCap="drop" w:lines="3" w:wrap="around" w:vAnchor="text" w:hAnchor="text"/><w:jc w:val="both"/></w:pPr><w:r>)" +
      t("H") + R"(</w:r></w:p><w:p><w:pPr><w:jc w:val="both"/><w:sectPr>)"));
  EXPECT_TRUE(out.ends_with("</w:sectPr></w:pPr><w:r>" + t("ello") + "</w:r></w:p>"));

  // Here there is no split: "H" would leave nothing for the second paragraph, and the other two
  // start with a tab or an object instead of a letter.
  for (std::string_view text : {"H", "\tHello", "\xEF\xBF\xBC" "Hello"}) {
    doc::Paragraph one = para(text);
    // The placeholder needs a matching object, or it would be dropped as a stray one.
    if (text.starts_with("\xEF")) one.objects.push_back(O::BookmarkStart{"b"});
    one.props.dropCap = 2;
    const std::string xml = story_xml(d, blocks({one}));
    EXPECT_EQ(count(xml, "<w:p>"), 1u) << text;
    // The drop cap was the one property set, so when it can't be applied no w:pPr is left.
    EXPECT_EQ(xml.find("<w:pPr>"), std::string::npos) << text;
  }
}

TEST(DocxWriteParagraph, TrackedRuns) {
  doc::Document d = doc::Document::create();
  d.revisions.push_back({doc::RevisionKind::Insert, "Ann", "D1"});
  d.revisions.push_back({doc::RevisionKind::Delete, "Bob", ""});
  d.revisions.push_back({doc::RevisionKind::Format, "Cy", "D3"});
  // Text inserted by one person and deleted by another has w:ins outside and w:del inside, and its
  // text goes into w:delText.
  doc::CharProps both;
  both.ins = 0;
  both.del = 1;
  doc::CharProps deleted;
  deleted.del = 1;
  doc::CharProps format_ins;
  format_ins.ins = 2;  // a formatting revision: not an insertion
  doc::CharProps changed;
  // False is not the same as unset: it is written as w:val="0", which turns off bold that a style
  // would give.
  changed.bold = false;
  doc::CharProps was_bold;
  was_bold.bold = true;
  changed.fmtChange = doc::PropChange<doc::CharProps>{2, was_bold};
  const std::string out = story_xml(d, blocks({para({{"a", both}, {"b", deleted}, {"c", format_ins}, {"d", changed}})}));
  // The ids count written marks, not revisions. Bob's one deletion is written for a and again for
  // b, and gets 2 and then 3. His empty date leaves out w:date.
  EXPECT_EQ(out, R"(<w:p><w:ins w:id="1" w:author="Ann" w:date="D1"><w:del w:id="2" w:author="Bob"><w:r>)"
                 R"(<w:delText xml:space="preserve">a</w:delText></w:r></w:del></w:ins>)"
                 R"(<w:del w:id="3" w:author="Bob"><w:r><w:delText xml:space="preserve">b</w:delText></w:r></w:del>)"
                 "<w:r>" + t("c") + "</w:r>" +
                 R"(<w:r><w:rPr><w:b w:val="0"/><w:bCs w:val="0"/><w:rPrChange w:id="4" w:author="Cy" w:date="D3"><w:rPr><w:b/><w:bCs/></w:rPr></w:rPrChange></w:rPr>)" +
                 t("d") + "</w:r></w:p>");
}

TEST(DocxWriteFields, FieldsBookmarksAndComments) {
  doc::Document d = doc::Document::create();
  d.revisions.push_back({doc::RevisionKind::Delete, "Ann", ""});
  // Comment anchors are written for ids found in this map; the end for id 5 below gives no output.
  d.comments[4] = doc::Comment{};
  doc::CharProps del;
  del.del = 0;
  doc::Paragraph p = para("");
  // An object stands in the text as a three-byte placeholder, so appending one after another moves
  // the offset by 3. The spaces around the code are trimmed and one is put back on each side,
  // giving " PAGE ".
  p = with_object(std::move(p), 0, O::Field{"  PAGE  ", "7", false});
  // An empty result still gets its separate mark but no result run. The last value locks the
  // field, which shows as w:fldLock on the begin mark.
  p = with_object(std::move(p), 3, O::Field{"DATE", "", true});
  // One w:del encloses all the runs of the field, and the code goes into w:delInstrText. In a
  // result \r and \n give a line break each, so "\r\n" gives two, while \x01 and the placeholder
  // are dropped.
  p = with_object(std::move(p), 6, O::Field{"REF x", "a\tb\r\nc\x01\xEF\xBF\xBC", false}, del);
  p = with_object(std::move(p), 9, O::BookmarkStart{"one"});
  p = with_object(std::move(p), 12, O::BookmarkStart{"two"});
  // An end finds its id by name, so "one" gets 0 again although "two" was opened in between.
  // "three" was never started and takes the next free id, 2.
  p = with_object(std::move(p), 15, O::BookmarkEnd{"one"});
  p = with_object(std::move(p), 18, O::BookmarkEnd{"three"});
  p = with_object(std::move(p), 21, O::CommentStart{4});
  // The end of a comment also writes the run with w:commentReference, the element that ties the
  // comment to the text.
  p = with_object(std::move(p), 24, O::CommentEnd{4});
  p = with_object(std::move(p), 27, O::CommentEnd{5});  // no such comment
  const std::string out = story_xml(d, blocks({p}));
  const std::string begin = R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)";
  const std::string separate = R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)";
  const std::string end = R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)";
  const std::string del_rpr = "";
  EXPECT_EQ(out,
            "<w:p>" + begin + R"(<w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r>)" + separate +
                "<w:r>" + t("7") + "</w:r>" + end +
                R"(<w:r><w:fldChar w:fldCharType="begin" w:fldLock="1"/></w:r><w:r><w:instrText xml:space="preserve"> DATE </w:instrText></w:r>)" +
                separate + end +
                R"(<w:del w:id="1" w:author="Ann">)" + begin +
                R"(<w:r><w:delInstrText xml:space="preserve"> REF x </w:delInstrText></w:r>)" + separate +
                R"(<w:r><w:delText xml:space="preserve">a</w:delText><w:tab/><w:delText xml:space="preserve">b</w:delText><w:br/><w:br/><w:delText xml:space="preserve">c</w:delText></w:r>)" +
                end + "</w:del>" +
                R"(<w:bookmarkStart w:id="0" w:name="one"/><w:bookmarkStart w:id="1" w:name="two"/>)"
                R"(<w:bookmarkEnd w:id="0"/><w:bookmarkEnd w:id="2"/>)"
                R"(<w:commentRangeStart w:id="4"/><w:commentRangeEnd w:id="4"/>)"
                R"(<w:r><w:rPr><w:rStyle w:val="CommentReference"/></w:rPr><w:commentReference w:id="4"/></w:r></w:p>)");
}

TEST(DocxWriteFields, FieldStartAndEndMarksEncloseRuns) {
  const doc::Document d = doc::Document::create();
  doc::Paragraph p = para("result");
  // The start mark writes begin, code and separate in one go, so the runs that follow are the
  // field's result. Its bold applies to these marks and not to "result".
  p = with_object(std::move(p), 0, O::FieldStart{"HYPERLINK \"x\"", true}, bold());
  // The offset is 3 bytes for the start mark's placeholder plus 6 for "result".
  p = with_object(std::move(p), 9, O::FieldEnd{}, bold());
  const std::string out = story_xml(d, blocks({p}));
  const std::string rpr = "<w:rPr><w:b/><w:bCs/></w:rPr>";
  EXPECT_EQ(out, "<w:p><w:r>" + rpr + R"(<w:fldChar w:fldCharType="begin" w:fldLock="1"/></w:r><w:r>)" + rpr +
                     R"(<w:instrText xml:space="preserve"> HYPERLINK &quot;x&quot; </w:instrText></w:r><w:r>)" + rpr +
                     R"(<w:fldChar w:fldCharType="separate"/></w:r><w:r>)" + t("result") + "</w:r><w:r>" + rpr +
                     R"(<w:fldChar w:fldCharType="end"/></w:r></w:p>)");
}

TEST(DocxWriteFields, NoteReferences) {
  doc::Document d = doc::Document::create();
  doc::CharProps styled;
  // A reference with a style is left to that style; the others get superscript directly, or their
  // number would stand on the line like text.
  styled.style = "FootnoteReference";
  doc::Paragraph p = para("ab");
  // Note ids are given out at first use, so 40 becomes 1, 30 becomes 2, and the second 40 is 1
  // again. Endnotes count separately, so endnote 40 is also 1. The "*" is a mark of its own: it
  // sets w:customMarkFollows and is written as text in the same run.
  p = with_object(std::move(p), 1, O::NoteRef{doc::NoteKind::Footnote, 40, ""});
  p = with_object(std::move(p), 4, O::NoteRef{doc::NoteKind::Footnote, 30, "*"}, styled);
  p = with_object(std::move(p), 7, O::NoteRef{doc::NoteKind::Footnote, 40, ""});
  p = with_object(std::move(p), 10, O::NoteRef{doc::NoteKind::Endnote, 40, ""});
  WriteContext ctx(d);
  Relationships rels;
  std::string out;
  write_blocks(ctx, out, blocks({p}), rels, false, 0);
  const std::string sup = R"(<w:rPr><w:vertAlign w:val="superscript"/></w:rPr>)";
  EXPECT_EQ(out, "<w:p><w:r>" + t("a") + "</w:r><w:r>" + sup + R"(<w:footnoteReference w:id="1"/></w:r>)" +
                     R"(<w:r><w:rPr><w:rStyle w:val="FootnoteReference"/></w:rPr><w:footnoteReference w:customMarkFollows="1" w:id="2"/>)" +
                     t("*") + "</w:r><w:r>" + sup + R"(<w:footnoteReference w:id="1"/></w:r><w:r>)" + sup +
                     R"(<w:endnoteReference w:id="1"/></w:r><w:r>)" + t("b") + "</w:r></w:p>");
  // The list holds the model's ids in the order of the written ones: the entry at position 0 was
  // written as 1.
  EXPECT_EQ(ctx.footnote_ids.ids(), (std::vector<std::uint32_t>{40, 30}));
  EXPECT_EQ(ctx.endnote_ids.ids(), (std::vector<std::uint32_t>{40}));
}

TEST(DocxWriteFields, OpaqueMarkupIsCheckedStrictly) {
  const doc::Document d = doc::Document::create();
  // An object holds the format it came from, its markup and a fallback text. Markup of this format
  // that parses is copied unchanged. Crossed tags, text after the element, an entity XML does not
  // define or an undeclared prefix would make the whole part unreadable, so the fallback is
  // written instead, or nothing when it is empty. Markup from another format is not used even if
  // it parses.
  const std::vector<std::pair<O::Opaque, std::string>> cases = {
      {{"docx", R"(<w:r><w:sym w:font="Symbol" w:char="F0B7"/></w:r>)", "x"},
       R"(<w:p><w:r><w:sym w:font="Symbol" w:char="F0B7"/></w:r></w:p>)"},
      {{"docx", "<w:r><w:t>a</w:r></w:t>", "fallback"}, "<w:p><w:r>" + t("fallback") + "</w:r></w:p>"},
      {{"docx", "<w:r/>trailing", "fb"}, "<w:p><w:r>" + t("fb") + "</w:r></w:p>"},
      {{"docx", "<w:r>&nbsp;</w:r>", ""}, "<w:p></w:p>"},
      {{"docx", "<zz:r/>", ""}, "<w:p></w:p>"},
      {{"rtf", "<w:r/>", "text"}, "<w:p><w:r>" + t("text") + "</w:r></w:p>"},
  };
  for (const auto& [object, xml] : cases) {
    const doc::Paragraph p = with_object(doc::Paragraph{}, 0, object);
    EXPECT_EQ(story_xml(d, blocks({p})), xml) << object.xml;
  }
}

TEST(DocxWriteBlocks, ListsEndWithAParagraph) {
  const doc::Document d = doc::Document::create();
  EXPECT_EQ(story_xml(d, doc::Blocks{}), "<w:p/>");
  // Widths are written in twentieths of a point, so 100 becomes w:w="2000".
  doc::Table table = doc::Table::create(1, 1, 100);
  table.rows[0].cells[0].blocks.clear();
  // The body and every cell end with a paragraph; a header, footer or note that ends with a
  // table is written as it stands, without a paragraph that would take room after it.
  constexpr std::string_view kEmptyCell = R"(<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>)";
  const std::string body = story_xml(d, blocks({table}), true);
  EXPECT_TRUE(body.ends_with(std::string(kEmptyCell) + "<w:p/>")) << body;
  const std::string story = story_xml(d, blocks({table}));
  EXPECT_TRUE(story.ends_with(kEmptyCell)) << story;

  // Rows without cells are left out, and a table with no other rows disappears entirely, with no
  // empty w:tbl left behind.
  doc::Table empty;
  empty.rows.resize(2);
  EXPECT_EQ(story_xml(d, blocks({empty, para("x")})), "<w:p><w:r>" + t("x") + "</w:r></w:p>");
}

TEST(DocxWriteBlocks, GridAndRows) {
  doc::Document d = doc::Document::create();
  d.revisions.push_back({doc::RevisionKind::Format, "Ann", ""});
  doc::Table table;
  // The first row has three cells, so the grid must have three columns: 100 gives 2000, the
  // negative width becomes 0, and the missing third gets the default 1440.
  table.grid = {100, -5};
  table.rows.resize(2);
  for (int i = 0; i < 3; ++i) table.rows[0].cells.push_back(doc::Cell::create());
  table.props.fmtChange = doc::PropChange<doc::TableProps>{0, {}};
  table.rows[0].props.fmtChange = doc::PropChange<doc::RowProps>{0, {}};
  table.rows[0].cells[2].props.fmtChange = doc::PropChange<doc::CellProps>{0, {}};
  const std::string out = story_xml(d, blocks({table}));
  EXPECT_NE(out.find(R"(<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="0"/><w:gridCol w:w="1440"/></w:tblGrid>)"), std::string::npos);
  // The closing bracket in the pattern keeps w:trPr from being counted as a row.
  EXPECT_EQ(count(out, "<w:tr>"), 1u);  // the row without cells is left out
  // Change marks are numbered in writing order: table, row, cell.
  const auto a = out.find(R"(<w:tblPrChange w:id="1")");
  const auto b = out.find(R"(<w:trPrChange w:id="2")");
  const auto c = out.find(R"(<w:tcPrChange w:id="3")");
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos && a < b && b < c);

  doc::Table wide;
  // Word allows at most 63 columns in a table, so the other 7 of these 70 are cut off.
  wide.grid.assign(70, 10);
  wide.rows.resize(1);
  wide.rows[0].cells.push_back(doc::Cell::create());
  EXPECT_EQ(count(story_xml(d, blocks({wide})), "<w:gridCol "), 63u);
  doc::Table spans;
  spans.rows.resize(1);
  spans.rows[0].cells.resize(2);
  // A span of 0 counts as 1. With no grid given, the two cells make two columns of the default
  // width.
  spans.rows[0].cells[0].props.span = 0;
  spans.rows[0].cells[1].props.span = 0;
  EXPECT_NE(story_xml(d, blocks({spans})).find(R"(<w:tblGrid><w:gridCol w:w="1440"/><w:gridCol w:w="1440"/></w:tblGrid>)"),
            std::string::npos);

  // The grid columns a row's file left free before and after its cells are written with
  // their widths; not in the earlier properties of a tracked change. A row that says nothing
  // of them stays so, however short.
  doc::Table short_rows;
  short_rows.grid = {100, 50, 25};
  short_rows.rows.resize(3);
  for (int i = 0; i < 3; ++i) short_rows.rows[0].cells.push_back(doc::Cell::create());
  short_rows.rows[1].cells.push_back(doc::Cell::create());
  // The two free columns are 50 and 25 wide, together 75, which gives w:wAfter 1500.
  short_rows.rows[1].props.gridAfter = 2;
  short_rows.rows[1].props.fmtChange = doc::PropChange<doc::RowProps>{0, {}};
  short_rows.rows[2].cells.push_back(doc::Cell::create());
  // One free column and one cell use up two of the three grid columns, so the 5 below is cut to 1,
  // with the last column's width of 25, written as 500.
  short_rows.rows[2].props.gridBefore = 1;
  short_rows.rows[2].props.gridAfter = 5;  // as far as the grid goes
  const std::string rows = story_xml(d, blocks({short_rows}));
  EXPECT_EQ(count(rows, "<w:gridAfter "), 2u) << rows;
  EXPECT_NE(rows.find(R"(<w:tr><w:trPr><w:gridAfter w:val="2"/><w:wAfter w:w="1500" w:type="dxa"/>)"
                      R"(<w:trPrChange w:id="1" w:author="Ann"><w:trPr></w:trPr></w:trPrChange></w:trPr>)"),
            std::string::npos) << rows;
  EXPECT_NE(rows.find(R"(<w:tr><w:trPr><w:gridBefore w:val="1"/><w:gridAfter w:val="1"/>)"
                      R"(<w:wBefore w:w="2000" w:type="dxa"/><w:wAfter w:w="500" w:type="dxa"/></w:trPr>)"),
            std::string::npos) << rows;
  // These rows still have one cell for three columns. With the counts cleared, the writer must not
  // work out the gap from the missing cells.
  short_rows.rows[1].props = {};
  short_rows.rows[2].props = {};
  EXPECT_EQ(story_xml(d, blocks({short_rows})).find("<w:trPr>"), std::string::npos);
}

// A deleted or inserted row writes its mark in its w:trPr, after the properties and before
// their change, numbered in writing order; a mark naming no revision, or a formatting one, is
// left out.
TEST(DocxWriteBlocks, RowMarks) {
  doc::Document d = doc::Document::create();
  d.revisions.push_back({doc::RevisionKind::Delete, "Compare", "2026-01-02T03:04:05Z"});
  d.revisions.push_back({doc::RevisionKind::Format, "Ann", ""});
  doc::Table table = doc::Table::create(3, 1, 100);
  // The index 0 is a real revision here, so an unset mark has to differ from 0. The deletion takes
  // id 1 and the property change after it id 2.
  table.rows[0].props.del = 0;
  table.rows[0].props.cantSplit = true;
  table.rows[0].props.fmtChange = doc::PropChange<doc::RowProps>{1, {}};
  table.rows[1].props.ins = 1;  // a formatting revision
  table.rows[2].props.del = 9;  // no such revision
  const std::string out = story_xml(d, blocks({table}));
  EXPECT_NE(out.find(R"(<w:trPr><w:cantSplit/><w:del w:id="1" w:author="Compare" w:date="2026-01-02T03:04:05Z"/>)"
                     R"(<w:trPrChange w:id="2" w:author="Ann">)"),
            std::string::npos) << out;
  // The second and third rows have nothing but a rejected mark, so they are written without any
  // w:trPr.
  EXPECT_EQ(count(out, "<w:tr><w:trPr>"), 1u) << out;
}

TEST(DocxWriteBlocks, NestingIsCutOff) {
  const doc::Document d = doc::Document::create();
  doc::Blocks inner = blocks({para("deep")});
  // The tables are built from the inside out, each pass wrapping the previous result, so the
  // paragraph ends up 30 tables deep. Inside the loop t is the table and hides the helper t().
  for (int i = 0; i < 30; ++i) {
    doc::Table t = doc::Table::create(1, 1, 100);
    t.rows[0].cells[0].blocks = inner;
    inner = blocks({t});
  }
  const std::string out = story_xml(d, inner);
  EXPECT_EQ(out.find("deep"), std::string::npos);
  // The outer 25 tables are kept and the inner 5 are dropped together with the text in them.
  EXPECT_EQ(count(out, "<w:tbl>"), 25u);
}

doc::Paragraph styled(std::string_view text, std::string style) {
  doc::Paragraph p = para(text);
  p.props.style = std::move(style);
  return p;
}

TEST(DocxWriteBlocks, TableOfContents) {
  const doc::Document d = doc::Document::create();
  // "Contents" is 8 bytes long, so the field stands at the end of the title, with an empty result.
  // The entries are the paragraphs that follow it, and the writer has to bring them into the
  // field.
  const doc::Paragraph field = with_object(para("Contents"), 8, O::Field{" TOC \\o \"1-3\" ", "", false}, bold());
  const std::string sdt_open =
      R"(<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val="Table of Contents"/><w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent>)";
  const std::string out = story_xml(d, blocks({field, styled("One", "TOC1"), styled("Two", "TOC2"), para("after")}), true);
  const std::string rpr = "<w:rPr><w:b/><w:bCs/></w:rPr>";
  // The field's begin, code and separate move from the title to the start of the first entry, and
  // its end to the end of the last one. The entries thus become the result that an update
  // replaces, while the title stays outside the field but inside the w:sdt. "after" has no entry
  // style and closes the list.
  EXPECT_EQ(out, sdt_open + "<w:p><w:r>" + t("Contents") + "</w:r></w:p>" +
                     R"(<w:p><w:pPr><w:pStyle w:val="TOC1"/></w:pPr><w:r>)" + rpr +
                     R"(<w:fldChar w:fldCharType="begin"/></w:r><w:r>)" + rpr +
                     R"(<w:instrText xml:space="preserve"> TOC \o &quot;1-3&quot; </w:instrText></w:r><w:r>)" + rpr +
                     R"(<w:fldChar w:fldCharType="separate"/></w:r><w:r>)" + t("One") + "</w:r></w:p>" +
                     R"(<w:p><w:pPr><w:pStyle w:val="TOC2"/></w:pPr><w:r>)" + t("Two") +
                     R"(</w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p></w:sdtContent></w:sdt><w:p><w:r>)" +
                     t("after") + "</w:r></w:p>");

  // One entry: begin and end in the same paragraph.
  const std::string single = story_xml(d, blocks({field, styled("One", "TOC1")}), true);
  EXPECT_NE(single.find(t("One") + R"(</w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p></w:sdtContent></w:sdt>)"),
            std::string::npos);
  // The space in the pattern keeps the attribute w:fldCharType from being counted. The three are
  // begin, separate and end.
  EXPECT_EQ(count(single, "w:fldChar "), 3u);

  // The field in the first entry (styles named "TOC 1" and "TOC 2" under ids of another
  // language): it begins where it stands and ends after the last entry.
  doc::Document local = doc::Document::create();
  for (const char* id : {"11", "21"}) {
    doc::Style s;
    s.id = id;
    // Entries are recognized by the style's name when the id says nothing. The string_view makes
    // this compare the characters and not the pointers.
    s.name = id == std::string_view("11") ? "TOC 1" : "TOC 2";
    local.styles.styles.push_back(s);
  }
  const doc::Paragraph first = with_object(styled("One", "11"), 0, O::Field{"TOC", "", false});
  const std::string in_entry = story_xml(local, blocks({first, styled("Two", "21"), para("after")}), true);
  EXPECT_EQ(in_entry, sdt_open + R"(<w:p><w:pPr><w:pStyle w:val="11"/></w:pPr><w:r><w:fldChar w:fldCharType="begin"/></w:r>)"
                                 R"(<w:r><w:instrText xml:space="preserve"> TOC </w:instrText></w:r>)"
                                 R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r>)" + t("One") + "</w:r></w:p>" +
                          R"(<w:p><w:pPr><w:pStyle w:val="21"/></w:pPr><w:r>)" + t("Two") +
                          R"(</w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p></w:sdtContent></w:sdt><w:p><w:r>)" +
                          t("after") + "</w:r></w:p>");

  // No entries, a heading, a table, the end of the body, a section break or a story: an
  // ordinary field.
  doc::Paragraph with_section = field;
  with_section.section = doc::SectionProps{};
  // The second value of a pair says whether the blocks are written as the top level; in the last
  // case it alone prevents the w:sdt, since the same blocks gave one above.
  const std::vector<std::pair<doc::Blocks, bool>> plain = {
      {blocks({field, styled("x", "TOCHeading")}), true},
      {blocks({field, doc::Table::create(1, 1, 10)}), true},
      {blocks({field}), true},
      {blocks({with_section, styled("One", "TOC1")}), true},
      {blocks({field, styled("One", "TOC1")}), false},
  };
  for (const auto& [list, top] : plain) {
    const std::string xml = story_xml(d, list, top);
    EXPECT_EQ(xml.find("<w:sdt>"), std::string::npos);
    // The field has to begin right after the title in the same paragraph, where the model has it.
    EXPECT_NE(xml.find(t("Contents") + "</w:r><w:r>" + rpr + R"(<w:fldChar w:fldCharType="begin"/>)"), std::string::npos);
  }
}

}  // namespace
}  // namespace docx::write
