// The RTF reader: the lexer and code pages, formatting, styles, lists, notes, headers and
// footers, comments, fields, tracked changes, sections, tables and pictures, read into the
// document model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/read_budget.h"
#include "doc/table_fit.h"
#include "rtf_test_util.h"

namespace {

using rtf_test::para;
using rtf_test::read;
using rtf_test::texts;

// Joins the paragraphs' texts with "|", so a case can state its paragraph breaks in one string.
// Empty paragraphs at the start leave no "|" and so cannot be seen here.
std::string body(std::string_view text) {
  std::string out;
  for (const std::string& t : texts(read(text).body)) out += (out.empty() ? "" : "|") + t;
  return out;
}

// White space before the signature is accepted, and groups still open at the end of the input
// count as closed. `read` hands back a plain document, so the failing input goes to `read_rtf`
// directly to get at its error.
TEST(RtfRead, OnlyAMissingSignatureFails) {
  const std::string_view bad = "hello";
  const auto failed = rtf::read_rtf(std::span(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, rtf::kNotRtf);
  EXPECT_EQ(body(" \t\r\n{\\rtf1 Hello}"), "Hello");
  EXPECT_EQ(body("{\\rtf1 {\\b unclosed"), "unclosed");
}

TEST(RtfRead, TextLexingAndCodePages) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"{\\rtf1 a\\'e9b}", "a\u00E9b"},
      {"{\\rtf1\\ansi\\ansicpg1251 \\'d2\\'e5}", "\u0422\u0435"},
      {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", "\u3042"},
      {"{\\rtf1{\\fonttbl{\\f1\\fcharset204 X;}}\\f1 \\'d2}", "\u0422"},
      {"{\\rtf1\\uc1 \\u8364?x\\u-10179?\\u-8704?}", "\u20ACx\U0001F600"},
      {"{\\rtf1\\uc2 \\u233\\'3f\\'3fz}", "\u00E9z"},
      {"{\\rtf1 a\\~b\\-c\\_d\\{\\}\\\\}", "a\u00A0b\u00ADc\u2011d{}\\"},
      {"{\\rtf1 one\\par two\\line three\\tab four}", "one|two\nthree\tfour"},
      {"{\\rtf1 x{\\*\\unknown hidden}{\\*\\bkmkstart b}y}", "xy"},
      {"{\\rtf1 {\\v hid}den}", "hidden"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(body(in), want) << in;
  // Hidden text is kept as hidden text.
  EXPECT_TRUE(*para(read("{\\rtf1 {\\v hid}den}"), 0).runs.front().props.hidden);
}

// Measures in the file are twentieths of a point and font sizes are half points: `\li720` is 36
// pt, `\sb120` is 6 pt and `\fs28` is 14 pt. With `\slmult1` the line spacing counts in 240ths of
// a line, so `\sl360` is 1.5 lines.
TEST(RtfRead, CharacterAndParagraphFormatting) {
  const doc::Document d = read(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard\\qc\\li720\\fi-360\\sb120\\sa240\\sl360\\slmult1\\keepn "
      "{\\b\\i\\uldb\\f1\\fs28\\cf1 A}{\\super B}{\\strike\\caps C}\\par}");
  const doc::Paragraph& p = para(d, 0);
  EXPECT_EQ(p.props.align, doc::Align::Center);
  EXPECT_EQ(p.props.indentLeft, 36.0f);
  EXPECT_EQ(p.props.indentFirst, -18.0f);
  EXPECT_EQ(p.props.spaceBefore, 6.0f);
  EXPECT_EQ(p.props.spaceAfter, 12.0f);
  EXPECT_EQ(p.props.lineSpacing, doc::LineSpacing::multiple(1.5f));
  EXPECT_EQ(p.props.keepNext, true);
  ASSERT_EQ(p.runs.size(), 3u);
  const doc::CharProps& a = p.runs[0].props;
  EXPECT_EQ(a.bold, true);
  EXPECT_EQ(a.italic, true);
  EXPECT_EQ(a.underline, doc::Underline::Double);
  EXPECT_EQ(*a.font, "Courier New");
  EXPECT_EQ(a.size, 14.0f);
  // The colour table opens with an empty entry, so red has index 1, not 0.
  EXPECT_EQ(a.color, doc::TextColor::of({255, 0, 0}));
  EXPECT_EQ(p.runs[1].props.vertAlign, doc::VertAlign::Superscript);
  EXPECT_EQ(p.runs[2].props.strike, true);
  EXPECT_EQ(p.runs[2].props.caps, true);
  // The file names no default font; font 0 takes that place.
  EXPECT_EQ(*d.styles.defaultChr.font, "Arial");
}

// Style ids come from the style names: "heading 1" turns into "Heading1" and "Emphasis Mark" into
// "EmphasisMark". Paragraphs 0 to 2 use one style each, and paragraph 3 repeats its styles'
// formatting in the text.
TEST(RtfRead, StylesInheritFromTheirBaseStyles) {
  const doc::Document d = read(
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32 heading 1;}"
      "{\\s2\\sbasedon1\\i Chapter;}{\\*\\cs10\\additive\\ul Emphasis Mark;}}"
      "\\pard\\s1 H\\par\\pard\\s2 C\\par\\pard {\\cs10 e}\\par"
      // The text states its styles' formatting, as writers do: only what differs is its own.
      "\\pard\\plain\\s2\\b\\i\\fs32 Same {\\i0 upright} {\\cs10\\ul\\b marked}\\par}");
  EXPECT_EQ(para(d, 0).props.style, "Heading1");
  const doc::Paragraph& stated = para(d, 3);
  ASSERT_EQ(stated.runs.size(), 4u);
  // Bold, italic and 16 pt all come from the Chapter chain already, so the run keeps nothing of
  // its own.
  EXPECT_EQ(stated.runs[0].props, doc::CharProps());
  doc::CharProps upright;
  // False is not the same as unset: `\i0` has to be stored, or the style's italic would show
  // through.
  upright.italic = false;
  EXPECT_EQ(stated.runs[1].props, upright);
  EXPECT_EQ(stated.runs[3].props.style, "EmphasisMark");
  // The underline comes from the character style and the bold from the paragraph style, so neither
  // is stored on the run, though the text states both.
  EXPECT_FALSE(stated.runs[3].props.underline);
  EXPECT_FALSE(stated.runs[3].props.bold);
  const doc::Style* heading = d.styles.get("Heading1");
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->chr.size, 16.0f);
  EXPECT_EQ(heading->para.outlineLevel, 0);  // by its name, since the file gives none
  const std::string chapter = *para(d, 1).props.style;
  // "Chapter" is found through the paragraph that uses it, so the test does not depend on how its
  // id is spelled.
  EXPECT_EQ(d.styles.get(chapter)->basedOn, "Heading1");
  // The chapter's look comes down its chain: bold and 16 pt from the heading, its own italic.
  const doc::EffectiveCharFormat look = d.styles.resolve_char(chapter, nullptr, {});
  EXPECT_TRUE(look.bold && look.italic);
  EXPECT_EQ(look.size, 16.0f);
  // The heading's level reaches Chapter through its base style; Chapter gives none.
  EXPECT_EQ(d.styles.resolve_para(para(d, 1).props).outlineLevel, 0);
  const doc::CharProps& emphasis = para(d, 2).runs.front().props;
  ASSERT_TRUE(emphasis.style);
  EXPECT_EQ(d.styles.get(*emphasis.style)->kind, doc::StyleKind::Character);
}

// A level text starts with its length, and the bytes after it that are below 9 stand for the
// numbers of those levels: `\'03\'00.\'01` is level 0, a full stop, level 1, which prints "1.a"
// for the first item below "1.".
TEST(RtfRead, ListsFromTheListAndOverrideTables) {
  const std::string head =
      "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}\\fi-360\\li720}"
      "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'03\\'00.\\'01;}\\fi-360\\li1440}\\listid7}}"
      "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
      "{\\listoverride\\listid7\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}}";
  const doc::Document d = read(head +
                               "\\pard\\ls1 a\\par\\pard\\ls1\\ilvl1 b\\par\\pard\\ls1\\ilvl1 c\\par\\pard\\ls1 d\\par"
                               "\\pard\\ls2 e\\par\\pard\\ls9 f\\par}");
  // "d" goes on with 2 because the nested items do not restart the outer level. `\ls2` uses the
  // same list as `\ls1`, but its override starts at 5. No override is numbered 9, so that
  // paragraph falls back to a bullet.
  EXPECT_EQ(rtf_test::labelled(d),
            (std::vector<std::string>{"1.\ta", "1.a\tb", "1.b\tc", "2.\td", "5.\te", "\u2022\tf"}));
  ASSERT_EQ(d.numbering.abstracts.front().levels.size(), 2u);
  EXPECT_EQ(d.numbering.abstracts.front().levels[1].indent, 72.0f);
  // The hanging indent is the negative `\fi` with its sign turned: -360 gives 18 pt.
  EXPECT_EQ(d.numbering.abstracts.front().levels[1].hanging, 18.0f);
}

// `\ftnalt` inside the footnote group is what makes the second note an endnote. The `\chftn` marks
// are turned into references, so no number is left in the body or the notes.
TEST(RtfRead, FootnotesAndEndnotesWithTheirNumbering) {
  const doc::Document d = read(
      "{\\rtf1\\ftnnrlc\\aftnnauc Body{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Foot text.}"
      " more{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} End text.\\par Second.}\\par}");
  const auto refs = rtf_test::objects<doc::InlineObject::NoteRef>(para(d, 0));
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].kind, doc::NoteKind::Footnote);
  EXPECT_EQ(refs[1].kind, doc::NoteKind::Endnote);
  // The space after the mark's group belongs to the note's text and stays. This note has no
  // closing `\par`, and its paragraph is kept all the same.
  EXPECT_EQ(texts(d.parts.at(refs[0].id).blocks), (std::vector<std::string>{" Foot text."}));
  EXPECT_EQ(texts(d.parts.at(refs[1].id).blocks), (std::vector<std::string>{" End text.", "Second."}));
  EXPECT_EQ(d.parts.at(refs[1].id).kind, doc::PartKind::Endnote);
  EXPECT_EQ(para(d, 0).plain_text(), "Body more");
  EXPECT_EQ(d.settings.footnoteFormat, doc::NumFormat::LowerRoman);
  EXPECT_EQ(d.settings.endnoteFormat, doc::NumFormat::UpperLetter);
}

// `\headerl` is for even pages and `\headerr` for odd ones, which the model keeps as the default
// header. The second section starts over at `\sectd` and states just a header.
TEST(RtfRead, HeadersAndFootersPerSection) {
  const doc::Document d = read(
      "{\\rtf1\\facingp\\sectd\\titlepg{\\headerf\\pard First}{\\headerl\\pard Even}{\\headerr\\pard Odd}"
      "{\\footer\\pard Foot {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}\\pard One\\sect"
      "\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240\\cols2\\colsx720{\\header\\pard Second}\\pard Two\\par}");
  EXPECT_TRUE(d.settings.evenOddHeaders);
  const auto sections = d.sections();
  ASSERT_EQ(sections.size(), 2u);
  const doc::SectionProps& first = sections[0].props;
  EXPECT_TRUE(first.titlePage);
  // A missing header gives an empty list, so the comparison fails with a message instead of an
  // exception from the empty id.
  const auto text_of = [&](const std::optional<std::uint32_t>& id) { return id ? texts(d.parts.at(*id).blocks) : std::vector<std::string>{}; };
  EXPECT_EQ(text_of(first.headers.first), (std::vector<std::string>{"First"}));
  EXPECT_EQ(text_of(first.headers.even), (std::vector<std::string>{"Even"}));
  EXPECT_EQ(text_of(first.headers.default_), (std::vector<std::string>{"Odd"}));
  ASSERT_TRUE(first.footers.default_);
  const auto fields = rtf_test::objects<doc::InlineObject::Field>(*d.parts.at(*first.footers.default_).blocks[0]->para());
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].instr, "PAGE");
  const doc::SectionProps& second = sections[1].props;
  EXPECT_EQ(text_of(second.headers.default_), (std::vector<std::string>{"Second"}));
  EXPECT_FALSE(second.footers.default_);  // the first section's footer goes on
  EXPECT_TRUE(second.landscape);
  // 15840 twentieths of a point are 792 pt, and the 720 between the columns are 36 pt.
  EXPECT_EQ(second.pageW, 792.0f);
  EXPECT_EQ(second.columns.count, 2u);
  EXPECT_EQ(second.columns.space, 36.0f);
}

// Lines are numbered only from a count of one or more, whatever else the section says of them.
TEST(RtfRead, LineNumbersOnlyFromACount) {
  // The third case sets every value: a number on each second line, starting from 5, 360 / 20 = 18
  // pt from the text, restarting with each section. In the last case the later `\linemod0` undoes
  // the `\linemod1` before it.
  const struct {
    std::string_view words;
    std::optional<doc::LineNumbering> want;
  } cases[] = {
      {"\\linex0", std::nullopt},
      {"\\linemod0\\linex0", std::nullopt},
      {"\\linex360\\linestarts5\\linemod2\\linerestart", doc::LineNumbering{2, 5, 18.0f, doc::LineNumberRestart::Section}},
      {"\\linemod1\\linemod0", std::nullopt},
  };
  for (const auto& c : cases) {
    // The space before "text" ends the last control word and is not part of the text. Without a
    // `\sect` the values end up in `lastSection`.
    const doc::Document d = read("{\\rtf1\\sectd" + std::string(c.words) + " text\\par}");
    EXPECT_EQ(d.lastSection.lineNumbers, c.want) << c.words;
  }
}

TEST(RtfRead, CommentsWithRangesAuthorsDatesAndReplies) {
  // 2024-03-05 14:07 packed: minute | hour << 6 | day << 11 | month << 16 | (year - 1900) << 20.
  const std::string date = std::to_string(7 | 14 << 6 | 5 << 11 | 3 << 16 | 124 << 20);
  // Initials and author stand before the annotation they belong to. `\atnref` ties a comment to
  // its range marks, and `\atnparent` names the `\atnref` of the comment that a reply answers.
  const doc::Document d = read(
      "{\\rtf1 A {\\*\\atrfstart 1}commented{\\*\\atrfend 1}{\\*\\atnid AB}{\\*\\atnauthor Ann Bee}\\chatn"
      "{\\*\\annotation{\\*\\atnref 1}{\\*\\atndate " + date + "}\\pard Note one}"
      "{\\*\\atnid CD}{\\*\\atnauthor Cy}\\chatn{\\*\\annotation{\\*\\atnref 2}{\\*\\atnparent 1}\\pard Reply} end\\par}");
  ASSERT_EQ(d.comments.size(), 2u);
  const doc::Comment& first = d.comments.begin()->second;
  EXPECT_EQ(first.author, "Ann Bee");
  EXPECT_EQ(first.initials, "AB");
  EXPECT_EQ(first.date, "2024-03-05T14:07:00Z");
  EXPECT_EQ(texts(d.parts.at(first.part).blocks), (std::vector<std::string>{"Note one"}));
  const doc::Comment& reply = std::next(d.comments.begin())->second;
  // The parent is the first comment's key in `d.comments`, not the number written in the file.
  EXPECT_EQ(reply.parent, d.comments.begin()->first);
  const doc::Paragraph& p = para(d, 0);
  EXPECT_EQ(p.plain_text(), "A commented end");
  EXPECT_EQ(rtf_test::objects<doc::InlineObject::CommentStart>(p).size(), 1u);
  // The reply has no range in the text, so it leaves an end mark without a start; only the first
  // comment has both.
  EXPECT_EQ(rtf_test::objects<doc::InlineObject::CommentEnd>(p).size(), 2u);
}

// The instruction loses the spaces around it. In the TOC the C++ literal holds two backslashes,
// which RTF reads as one escaped backslash, so the instruction has a single one before "o".
TEST(RtfRead, FieldsKeepTheirInstructionAndResult) {
  const doc::Document d = read(
      "{\\rtf1 Page {\\field{\\*\\fldinst { PAGE }}{\\fldrslt 3}} of {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}"
      " {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt {\\ul site}}}\\par"
      "{\\field{\\*\\fldinst TOC \\\\o \"1-3\"}{\\fldrslt \\pard one\\par\\pard two}}\\par}");
  const doc::Paragraph& p = para(d, 0);
  const auto fields = rtf_test::objects<doc::InlineObject::Field>(p);
  // Two and not three: the HYPERLINK becomes a link on the run of its result, not a field object.
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].instr, "PAGE");
  EXPECT_EQ(fields[0].result, "3");
  EXPECT_EQ(fields[1].instr, "NUMPAGES");
  EXPECT_EQ(p.plain_text(), "Page 3 of 9 site");
  EXPECT_EQ(*p.runs.back().props.link, "https://example.org");
  // A result of several paragraphs stands between the field's marks.
  const auto starts = rtf_test::objects<doc::InlineObject::FieldStart>(para(d, 1));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].instr, "TOC \\o \"1-3\"");
  EXPECT_EQ(rtf_test::objects<doc::InlineObject::FieldEnd>(para(d, 2)).size(), 1u);
}

TEST(RtfRead, HyperlinkTargets) {
  // An address and a bookmark join as address#bookmark, and a bookmark alone gives "#name". The
  // arguments of `\o` and `\t` must be skipped, or "tip" and "_blank" would be taken for the
  // address. `%22` comes back as a quote. With neither address nor bookmark, or with another kind
  // of field, there is no target.
  const struct {
    std::string_view instruction;
    std::optional<std::string> target;
  } cases[] = {
      {" HYPERLINK \"https://example.org\" ", "https://example.org"},
      {"HYPERLINK \"\" \\l \"INTRODUCTION\"", "#INTRODUCTION"},  // an empty address before the bookmark
      {"HYPERLINK \\l \"here\"", "#here"},
      {"HYPERLINK \"https://example.org/a b\" \\l \"s\" \\o \"tip\"", "https://example.org/a b#s"},
      {"HYPERLINK \\o \"tip\" https://example.org \\t _blank", "https://example.org"},
      {"HYPERLINK \"a%22b\"", "a\"b"},
      {"HYPERLINK \"\"", std::nullopt},
      {"PAGEREF x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(rtf::hyperlink_target(c.instruction), c.target) << c.instruction;
}

TEST(RtfRead, TrackedChangesWithAuthorsAndDates) {
  // Packed like a comment's date: minute 30, hour 9, day 1, month 2 and 125 years after 1900, so
  // 2025.
  const std::string date = std::to_string(30 | 9 << 6 | 1 << 11 | 2 << 16 | 125 << 20);
  const doc::Document d = read("{\\rtf1{\\*\\revtbl{Unknown;}{Ann;}{Bo;}} a{\\revised\\revauth1\\revdttm" + date +
                               " new}{\\deleted\\revauthdel2 old}{\\crauth1\\b bold}\\par}");
  // The runs are the plain "a", the inserted, the deleted and the reformatted text. Deleted text
  // stays in the paragraph and is only marked.
  const doc::Paragraph& p = para(d, 0);
  ASSERT_EQ(p.runs.size(), 4u);
  ASSERT_TRUE(p.runs[1].props.ins && p.runs[2].props.del && p.runs[3].props.fmtChange);
  // A run holds just the key of its revision; author and date live in `d.revisions`. The authors'
  // table counts from 0, so 1 is Ann and 2 is Bo.
  const doc::Revision& ins = d.revisions.at(*p.runs[1].props.ins);
  EXPECT_EQ(ins.kind, doc::RevisionKind::Insert);
  EXPECT_EQ(ins.author, "Ann");
  EXPECT_EQ(ins.date, "2025-02-01T09:30:00Z");
  EXPECT_EQ(d.revisions.at(*p.runs[2].props.del).author, "Bo");
  EXPECT_EQ(d.revisions.at(p.runs[3].props.fmtChange->rev).kind, doc::RevisionKind::Format);
}

// `\cellx` gives a cell's right edge, and the grid is made from the edges of all rows together.
// Those at 1000, 4000 and 6000 make columns of 1000, 3000 and 2000 twentieths of a point, that is
// 50, 150 and 100 pt.
TEST(RtfRead, TablesWithGridMergesAndLimits) {
  const doc::Document d = read(
      "{\\rtf1\\trowd\\trhdr\\clmgf\\cellx2000\\clmrg\\cellx4000\\clvmgf\\cellx6000\\pard\\intbl A\\cell\\cell B\\cell\\row"
      "\\trowd\\cellx1000\\cellx4000\\clvmrg\\cellx6000\\pard\\intbl C\\cell D\\cell\\cell\\row\\pard After\\par}");
  const doc::Table& t = *d.body.at(0)->table();
  // The merged cell's inner edge makes no column.
  EXPECT_EQ(t.grid, (std::vector<float>{50, 150, 100}));
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_TRUE(t.rows[0].props.header);
  ASSERT_EQ(t.rows[0].cells.size(), 2u);
  // A covers 0 to 4000 in its row, and the second row has an edge at 1000, so A spans two columns.
  // The cell merged into it is gone, which leaves two cells.
  EXPECT_EQ(t.rows[0].cells[0].props.span, 2u);
  EXPECT_EQ(t.rows[0].cells[1].props.vmerge, doc::VMerge::Restart);
  EXPECT_EQ(t.rows[1].cells[1].props.span, 1u);
  EXPECT_EQ(t.rows[1].cells[2].props.vmerge, doc::VMerge::Continue);
  // The empty string is the cell that goes on with B's vertical merge: it keeps its own empty
  // paragraph.
  EXPECT_EQ(texts(d.body), (std::vector<std::string>{"A", "B", "C", "D", "", "After"}));

  // A row of 70 cells keeps them all, those past the last column joined to its last cell; a
  // table inside a cell gives its paragraphs, and the read says so.
  std::string wide = "{\\rtf1\\trowd";
  for (int k = 1; k <= 70; ++k) wide += "\\cellx" + std::to_string(100 * k);
  for (int k = 1; k <= 70; ++k) wide += "\\pard\\intbl c" + std::to_string(k) + "\\cell";
  wide += "\\row\\trowd\\cellx2000\\pard\\intbl\\itap2 deep\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
          "\\pard\\intbl\\cell\\row\\pard after\\par}";
  // Must be alive before `read` is called: it is not passed in, yet it gathers the notes on what
  // that read changed.
  const base::ReadBudget budget;
  const doc::Document w = read(wide);
  const std::vector<std::string> words = texts(w.body);
  // The 70 cells' paragraphs, "deep", the empty paragraph of the cell around it, and "after".
  EXPECT_EQ(words.size(), 73u);
  // The row stops at 63 cells, so c64 to c70 become further paragraphs of the cell that holds c63.
  EXPECT_EQ(w.body.at(0)->table()->rows[0].cells.size(), 63u);
  EXPECT_NE(std::find(words.begin(), words.end(), "c70"), words.end());
  EXPECT_NE(std::find(words.begin(), words.end(), "deep"), words.end());
  const std::vector<std::string>& changes = budget.changes();
  EXPECT_NE(std::find(changes.begin(), changes.end(), doc::kCellsJoinedNote), changes.end());
  EXPECT_NE(std::find(changes.begin(), changes.end(), "tables inside table cells were read as the paragraphs of their cells"),
            changes.end());
}

TEST(RtfRead, BookmarksPicturesAndInformation) {
  // A 1 x 1 PNG.
  const std::string png =
      "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
      "1f15c4890000000d49444154789c6360f8cfc0f01f0005ff02fe5b5b2e1b0000000049454e44ae426082";
  // The picture's bytes are written as hex digits straight after the space that ends
  // `\pichgoal200`. The goal sizes are twentieths of a point, so 400 x 200 is 20 x 10 pt, whatever
  // the picture's size in pixels.
  const doc::Document d = read("{\\rtf1{\\info{\\title  My Title }{\\author Ann}{\\creatim\\yr2024\\mo3\\dy5\\hr14\\min7}}"
                               "{\\*\\bkmkstart Intro}x{\\*\\bkmkend Intro}{\\pict\\pngblip\\picwgoal400\\pichgoal200 " +
                               png + "}\\par}");
  // Spaces around the title are dropped.
  EXPECT_EQ(d.core.title, "My Title");
  EXPECT_EQ(d.core.creator, "Ann");
  // Built from the separate date words with zeros filled in; the seconds, not given in the file,
  // become 00.
  EXPECT_EQ(d.core.created, "2024-03-05T14:07:00Z");
  const doc::Paragraph& p = para(d, 0);
  ASSERT_EQ(rtf_test::objects<doc::InlineObject::BookmarkStart>(p).size(), 1u);
  EXPECT_EQ(rtf_test::objects<doc::InlineObject::BookmarkEnd>(p).at(0).name, "Intro");
  const auto images = rtf_test::objects<doc::InlineObject::Image>(p);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].w, 20.0f);
  EXPECT_EQ(images[0].h, 10.0f);
  // The image object holds only a name, so the picture itself must be stored under it.
  EXPECT_TRUE(d.media.contains(images[0].media));
}

}  // namespace
