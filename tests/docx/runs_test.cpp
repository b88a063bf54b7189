/*
 * Reads single paragraphs and checks how run content turns into the paragraph's text, its runs and
 * its inline objects. Characters go straight into the text, while fields and note references leave
 * a placeholder there and an entry in the object list. Run lengths count UTF-8 bytes of that text,
 * so text, runs and objects have to agree. The note tests steer the result through a ReadContext
 * that holds the id maps or the note being read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/read/runs.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::read_one;
using test::run_lengths;

// Gives the fragment the w:p parent it needs, and lets a test place elements beside runs as well
// as inside them.
std::string para(std::string_view runs) { return "<w:p>" + std::string(runs) + "</w:p>"; }

// The kind of break decides the character: newline for a text break, form feed for a page, 0x0E
// for a column. A carriage return or line feed inside w:t becomes a space, so the pair gives two.
// U+FFFC and the control character 1 are dropped from the text, but a tab is kept.
TEST(DocxReadRuns, CharactersOfRunContent) {
  struct Case {
    // In the w:sym rows the code is hexadecimal, with a plus sign and surrounding blanks allowed.
    // Control characters, negative numbers, surrogates and values above 10FFFF give no text. The
    // code 100000041 must not be cut to 32 bits, which would leave 41 and produce an A.
    std::string_view run_inner;
    std::string text;
  } cases[] = {
      {"<w:t>a</w:t><w:tab/><w:t>b</w:t>", "a\tb"},
      {"<w:ptab w:relativeTo=\"margin\" w:alignment=\"right\" w:leader=\"none\"/>", "\t"},
      {"<w:br/>", "\n"},
      {"<w:br w:type=\"textWrapping\" w:clear=\"all\"/>", "\n"},
      {"<w:br w:type=\"page\"/>", "\f"},
      {"<w:br w:type=\"column\"/>", "\x0E"},
      {"<w:cr/>", "\n"},
      {"<w:softHyphen/><w:noBreakHyphen/>", "\xC2\xAD\xE2\x80\x91"},
      {"<w:t>x&#13;&#10;y</w:t>", "x  y"},
      {"<w:t>a\xEF\xBF\xBC" "b&#1;&#9;c</w:t>", "ab\tc"},
      {"<w:delText>gone</w:delText>", "gone"},
      {"<w:sym w:char=\"+41\"/>", "A"},
      {"<w:sym w:char=\" 263a \"/>", "\xE2\x98\xBA"},
      {"<w:sym w:char=\"1F\"/>", ""},
      {"<w:sym w:char=\"-41\"/>", ""},
      {"<w:sym w:char=\"D800\"/>", ""},
      {"<w:sym w:char=\"110000\"/>", ""},
      {"<w:sym w:char=\"100000041\"/>", ""},
      {"<w:sym w:char=\"\"/>", ""},
      {"<w:sym/>", ""},
      {"<w:separator/><w:continuationSeparator/><w:lastRenderedPageBreak/><w:annotationRef/>", ""},
      {"<mc:AlternateContent><mc:Choice Requires=\"w14\"><w:t>new</w:t></mc:Choice>"
       "<mc:Fallback><w:t>old</w:t></mc:Fallback></mc:AlternateContent>",
       "new"},
      {"<w:ruby><w:rubyPr/><w:rt><w:r><w:t>top</w:t></w:r></w:rt>"
       "<w:rubyBase><w:r><w:rPr><w:b/></w:rPr><w:t>base</w:t></w:r></w:rubyBase></w:ruby>",
       "base"},
  };
  for (const Case& c : cases) {
    const doc::Paragraph p = read_one(para("<w:r>" + std::string(c.run_inner) + "</w:r>"));
    EXPECT_EQ(p.text, c.text) << c.run_inner;
    // An empty text has no run length to compare. For the two hyphens the expected length is 5, as
    // the soft one takes two bytes and the non-breaking one three.
    if (!p.text.empty()) {
      // Equal properties merge into one run over everything.
      EXPECT_EQ(run_lengths(p), std::vector<std::uint64_t>{p.text.size()}) << c.run_inner;
    }
  }
}

TEST(DocxReadRuns, PropertiesOfTheRun) {
  const doc::Paragraph p = read_one(para(
      "<w:r><w:rPr><w:b/></w:rPr><w:t>ab</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>cd</w:t></w:r>"
      "<w:r><w:t>e</w:t></w:r>"
      "<w:r><w:rPr><w:i/></w:rPr><w:rPr><w:b/></w:rPr><w:sym w:font=\"Wingdings\" w:char=\"F0E0\"/></w:r>"
      "<w:r><w:rPr><w:i/></w:rPr><w:ruby><w:rubyBase><w:r><w:rPr><w:b/></w:rPr><w:t>r</w:t></w:r>"
      "</w:rubyBase></w:ruby></w:r>"));
  EXPECT_EQ(p.text, "abcde\xEF\x83\xA0r");
  // The two bold runs merge into 4 bytes, e takes 1, the symbol F0E0 takes 3 in UTF-8 and the ruby
  // base 1. This must hold before the runs are indexed below.
  ASSERT_EQ(run_lengths(p), (std::vector<std::uint64_t>{4, 1, 3, 1}));
  EXPECT_EQ(p.runs[0].props.bold, true);
  EXPECT_EQ(p.runs[1].props, doc::CharProps{});
  // The first w:rPr counts; the symbol carries its font.
  EXPECT_EQ(p.runs[2].props.italic, true);
  EXPECT_EQ(p.runs[2].props.bold, std::nullopt);
  EXPECT_EQ(p.runs[2].props.font, "Wingdings");
  // Ruby base text takes the outer run's properties.
  EXPECT_EQ(p.runs[3].props.italic, true);
  EXPECT_EQ(p.runs[3].props.bold, std::nullopt);
  // The symbol's font applies to the symbol only and doesn't carry over to the following run.
  EXPECT_EQ(p.runs[3].props.font, std::nullopt);
}

// w:pgNum has no field code of its own, yet it is delivered as a PAGE field with an empty result,
// marked by one placeholder after the ordinary text.
TEST(DocxReadRuns, PageNumberIsAField) {
  const doc::Paragraph p = read_one(para("<w:r><w:t>p. </w:t><w:pgNum/></w:r>"));
  EXPECT_EQ(p.text, std::string("p. ") + std::string(doc::kObjectPlaceholder));
  ASSERT_EQ(p.objects.size(), 1u);
  EXPECT_EQ(p.objects[0], doc::InlineObject(doc::InlineObject::Field{"PAGE", "", false}));
}

TEST(DocxReadRuns, NoteReferencesAndCustomMarks) {
  ReadContext ctx;
  // The maps lead from the id in the file to the id in the document model, one map for each kind
  // of note. A footnote with id 2 is therefore unknown, though an endnote 2 exists, and its
  // reference vanishes without a placeholder.
  ctx.footnote_ids[1] = 7;
  ctx.endnote_ids[2] = 9;
  const std::string ph(doc::kObjectPlaceholder);
  using NoteRef = doc::InlineObject::NoteRef;
  // With customMarkFollows on, the text after the reference moves into the object and out of the
  // paragraph: a and b become the mark ab, the tab ends it, and c is plain text again.
  struct Case {
    std::string_view run_inner;
    std::string text;
    std::vector<doc::InlineObject> objects;
  } cases[] = {
      {"<w:footnoteReference w:customMarkFollows=\"1\" w:id=\"1\"/><w:t>*</w:t>", ph,
       {NoteRef{doc::NoteKind::Footnote, 7, "*"}}},
      {"<w:footnoteReference w:id=\"1\"/><w:t>*</w:t>", ph + "*",
       {NoteRef{doc::NoteKind::Footnote, 7, ""}}},
      // Custom-mark text ends at the first other element, which emits the reference.
      {"<w:footnoteReference w:customMarkFollows=\"true\" w:id=\"1\"/><w:t>a</w:t><w:t>b</w:t>"
       "<w:tab/><w:t>c</w:t>",
       ph + "\tc", {NoteRef{doc::NoteKind::Footnote, 7, "ab"}}},
      {"<w:footnoteReference w:customMarkFollows=\"0\" w:id=\"1\"/><w:t>*</w:t>", ph + "*",
       {NoteRef{doc::NoteKind::Footnote, 7, ""}}},
      {"<w:endnoteReference w:id=\"2\"/>", ph, {NoteRef{doc::NoteKind::Endnote, 9, ""}}},
      {"<w:footnoteReference w:id=\"2\"/><w:t>x</w:t>", "x", {}},
      {"<w:endnoteReference w:id=\"1\"/>", "", {}},
      {"<w:footnoteReference/>", "", {}},
      // A second reference emits the first.
      {"<w:footnoteReference w:id=\"1\"/><w:endnoteReference w:id=\"2\"/>", ph + ph,
       {NoteRef{doc::NoteKind::Footnote, 7, ""}, NoteRef{doc::NoteKind::Endnote, 9, ""}}},
      // Outside a note story the own-mark elements give nothing.
      {"<w:footnoteRef/><w:endnoteRef/>", "", {}},
  };
  for (const Case& c : cases) {
    const doc::Paragraph p = read_one(ctx, para("<w:r>" + std::string(c.run_inner) + "</w:r>"));
    EXPECT_EQ(p.text, c.text) << c.run_inner;
    EXPECT_EQ(p.objects, c.objects) << c.run_inner;
  }
}

// Both own-mark elements stand in the run, but a single reference results. Its kind comes from
// note_kind and its id from current_part, so no id map is needed here.
TEST(DocxReadRuns, OwnNoteMarkInsideANoteStory) {
  ReadContext ctx;
  ctx.note_kind = doc::NoteKind::Endnote;
  ctx.current_part = 4;
  const doc::Paragraph p = read_one(
      ctx, para("<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteRef/>"
                "<w:endnoteRef/></w:r><w:r><w:t> note</w:t></w:r>"));
  ASSERT_EQ(p.objects.size(), 1u);
  EXPECT_EQ(p.objects[0], doc::InlineObject(doc::InlineObject::NoteRef{doc::NoteKind::Endnote, 4, ""}));
  // The mark keeps the formatting of the run it stands in.
  EXPECT_EQ(p.runs[0].props.vertAlign, doc::VertAlign::Superscript);
  EXPECT_EQ(p.text, std::string(doc::kObjectPlaceholder) + " note");
}

TEST(DocxReadRuns, BreaksOutsideRunsTakeTheContextProperties) {
  const doc::Paragraph p = read_one(para(
      "<w:hyperlink w:anchor=\"top\"><w:br/><w:r><w:t>x</w:t></w:r></w:hyperlink><w:cr/>"));
  EXPECT_EQ(p.text, "\nx\n");
  // The break inside the hyperlink has no run around it but gets the link, so it merges with x
  // into 2 bytes. The w:cr after the hyperlink starts a new run, since the link no longer applies
  // there.
  ASSERT_EQ(run_lengths(p), (std::vector<std::uint64_t>{2, 1}));
  EXPECT_EQ(p.runs[0].props.link, "#top");
  EXPECT_EQ(p.runs[1].props, doc::CharProps{});
}

}  // namespace
}  // namespace docx::read
