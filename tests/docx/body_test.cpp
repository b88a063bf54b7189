/*
 * Feeds small pieces of WordprocessingML to the body reader and checks the blocks, runs, links and
 * marks that come out. Most tests go through read_story or read_one and compare paragraph texts
 * first, then properties. Tests that call read_blocks themselves own the ReadContext and
 * StoryState: marks waiting in the state pass from one call to the next, and flush_pending_marks
 * has to run after the last block is read. The limits on nesting are checked by passing a starting
 * depth or by wrapping content in many containers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc/document.h"
#include "docx/read/body.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using test::read_one;
using test::read_story;
using test::run_lengths;
using test::texts;
using Texts = std::vector<std::string>;

// Stands in a paragraph's text wherever an inline object sits; the object itself is in the
// paragraph's `objects`.
const std::string kPh(doc::kObjectPlaceholder);

// The text goes into the XML unescaped, so callers must pass text that is valid there as it
// stands.
std::string p(std::string_view text) { return "<w:p><w:r><w:t>" + std::string(text) + "</w:t></w:r></w:p>"; }

// w:sz counts half points, so 96 is read as size 48. It is set on the paragraph mark and on the
// run, so a join can be checked for both: the mark that survives and the run that keeps its own
// size.
std::string drop_cap(std::string_view text, std::string_view extra_ppr = {}) {
  return "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"2\"/>" + std::string(extra_ppr) +
         "<w:rPr><w:sz w:val=\"96\"/></w:rPr></w:pPr><w:r><w:rPr><w:sz w:val=\"96\"/></w:rPr><w:t>" + std::string(text) +
         "</w:t></w:r></w:p>";
}

TEST(DocxReadBlocks, ContainersJoinTheSurroundingList) {
  // The single letters must come through in order, whatever wraps them. The words must not: they
  // sit in the fallback of a choice already taken, a content control without w:sdtContent, deleted
  // or moved-away content, and an unknown element.
  const doc::Blocks blocks = read_story(
      p("a") +
      "<w:sdt><w:sdtPr/><w:sdtContent><w:ins w:id=\"1\" w:author=\"x\">" + p("b") +
      "</w:ins></w:sdtContent></w:sdt>"
      "<w:customXml><w:smartTag>" + p("c") + "</w:smartTag></w:customXml>"
      "<w:moveTo>" + p("d") + "</w:moveTo>"
      "<mc:AlternateContent><mc:Choice Requires=\"w14\">" + p("e") + "</mc:Choice>"
      "<mc:Fallback>" + p("old") + "</mc:Fallback></mc:AlternateContent>"
      "<w:sdt>" + p("no content") + "</w:sdt>"
      "<w:del>" + p("deleted block") + "</w:del><w:moveFrom>" + p("moved") + "</w:moveFrom>"
      "<w:sectPr/><w:x>" + p("unknown") + "</w:x>" + p("f"));
  EXPECT_EQ(texts(blocks), (Texts{"a", "b", "c", "d", "e", "f"}));
  // No revision at block level.
  const doc::Paragraph& b = *blocks[1]->para();
  EXPECT_EQ(b.runs.at(0).props, doc::CharProps{});
}

TEST(DocxReadBlocks, ParagraphPropertiesAndMark) {
  const doc::Paragraph para = read_one(
      "<w:p><w:pPr><w:jc w:val=\"center\"/><w:rPr><w:b/></w:rPr></w:pPr>"
      "<w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t>x</w:t></w:r></w:p>");
  EXPECT_EQ(para.props.align, doc::Align::Center);  // the first w:pPr only
  EXPECT_EQ(para.mark.bold, true);
  // The w:b inside w:pPr formats the paragraph mark only; the run has no w:rPr of its own and
  // keeps the defaults.
  EXPECT_EQ(para.runs.at(0).props, doc::CharProps{});
}

TEST(DocxReadBlocks, DropCapJoinsTheNextParagraph) {
  {
    const doc::Blocks blocks = read_story(drop_cap("O") + "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>"
                                          "<w:r><w:t>nce upon a time, there</w:t></w:r></w:p>" + p("next"));
    ASSERT_EQ(texts(blocks), (Texts{"Once upon a time, there", "next"}));
    const doc::Paragraph& joined = *blocks[0]->para();
    EXPECT_EQ(joined.props.dropCap, 2);
    EXPECT_EQ(joined.props.align, doc::Align::Justify);  // the body paragraph's properties
    EXPECT_EQ(joined.mark.size, 48);                      // the drop-cap paragraph's mark
    // "O" is 1 byte and the body text 22. Their sizes differ, so the two runs do not merge.
    EXPECT_EQ(run_lengths(joined), (std::vector<std::uint64_t>{1, 22}));
  }
  // A 17-byte capital, a section break or two drop caps in a row stay apart.
  EXPECT_EQ(texts(read_story(drop_cap(std::string(17, 'x')) + p("y"))),
            (Texts{std::string(17, 'x'), "y"}));
  // The limit is inclusive: 16 bytes still join, one more does not.
  EXPECT_EQ(texts(read_story(drop_cap(std::string(16, 'x')) + p("y"))),
            (Texts{std::string(16, 'x') + "y"}));
  EXPECT_EQ(texts(read_story(drop_cap("A") + drop_cap("B"))), (Texts{"A", "B"}));
  // A joined paragraph is complete: a short body text does not pull the next paragraph in.
  EXPECT_EQ(texts(read_story(drop_cap("T") + p("he end.") + p("Next."))),
            (Texts{"The end.", "Next."}));
  // The join reaches across a content-control boundary.
  EXPECT_EQ(texts(read_story(drop_cap("T") + "<w:sdt><w:sdtContent>" + p("he") + "</w:sdtContent></w:sdt>")),
            (Texts{"The"}));
}

TEST(DocxReadBlocks, HyperlinkTargets) {
  // Only rId5 is known. The links below that use rId9 have an id that resolves to nothing.
  const std::vector<Relationship> rels{
      {"rId5", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
       "https://example.com/", true}};
  // The links around b, c and d are nested in the rId5 link of b, and the inner two have no usable
  // target. The closing tag after d ends that outer link.
  const doc::Blocks blocks = read_story(
      "<w:p><w:hyperlink r:id=\"rId5\" w:anchor=\"part\"><w:r><w:t>a</w:t></w:r></w:hyperlink>"
      "<w:hyperlink r:id=\"rId5\"><w:r><w:t>b</w:t></w:r>"
      "<w:hyperlink><w:r><w:t>c</w:t></w:r></w:hyperlink>"
      "<w:hyperlink w:anchor=\"\"><w:r><w:t>d</w:t></w:r></w:hyperlink></w:hyperlink>"
      "<w:hyperlink w:anchor=\"Intro\"><w:r><w:rPr><w:b/></w:rPr><w:t>e</w:t></w:r></w:hyperlink>"
      "<w:hyperlink r:id=\"rId9\" w:anchor=\"Fallback\"><w:r><w:t>f</w:t></w:r></w:hyperlink>"
      "<w:hyperlink r:id=\"rId9\"><w:r><w:t>g</w:t></w:r></w:hyperlink></w:p>",
      rels);
  const doc::Paragraph& para = *blocks.at(0)->para();
  EXPECT_EQ(para.text, "abcdefg");
  // The runs are a, bcd, e, f and g: b, c and d share one link and the same properties, so they
  // merge into a run of 3.
  ASSERT_EQ(run_lengths(para), (std::vector<std::uint64_t>{1, 3, 1, 1, 1}));
  EXPECT_EQ(para.runs[0].props.link, "https://example.com/#part");
  EXPECT_EQ(para.runs[1].props.link, "https://example.com/");  // inner links without target keep it
  EXPECT_EQ(para.runs[2].props.link, "#Intro");
  EXPECT_EQ(para.runs[2].props.bold, true);
  // With an unresolved id the anchor alone makes the link; without an anchor, as for g, the text
  // stays and has no link.
  EXPECT_EQ(para.runs[3].props.link, "#Fallback");
  EXPECT_EQ(para.runs[4].props.link, std::nullopt);
}

TEST(DocxReadBlocks, TransparentContainersInAParagraph) {
  // Two pieces must vanish with their text: the content control without w:sdtContent and the
  // element the reader does not know. The other wrappers, nested ones included, add nothing of
  // their own.
  const doc::Paragraph para = read_one(
      "<w:p><w:smartTag><w:r><w:t>a</w:t></w:r></w:smartTag><w:customXml><w:r><w:t>b</w:t></w:r></w:customXml>"
      "<w:dir w:val=\"rtl\"><w:bdo w:val=\"ltr\"><w:r><w:t>c</w:t></w:r></w:bdo></w:dir>"
      "<w:sdt><w:sdtContent><w:r><w:t>d</w:t></w:r></w:sdtContent></w:sdt>"
      "<w:sdt><w:r><w:t>lost</w:t></w:r></w:sdt>"
      "<mc:AlternateContent><mc:Choice Requires=\"wps v\"><w:r><w:t>e</w:t></w:r></mc:Choice></mc:AlternateContent>"
      "<w:ins w:id=\"1\"><w:r><w:t>f</w:t></w:r></w:ins>"
      "<w:unknownThing><w:r><w:t>lost</w:t></w:r></w:unknownThing></w:p>");
  EXPECT_EQ(para.text, "abcdef");
}

// A choice that requires only cx1 is passed over for a later choice or the fallback, while one
// with an empty or absent Requires is taken. The second case separates two prefixes by U+3000, not
// by an ASCII space.
TEST(DocxReadBlocks, AlternateContentChoice) {
  struct Case {
    std::string_view inner;
    std::string_view picked;  // the text of the chosen branch
  } cases[] = {
      {"<mc:Choice Requires=\"wps\"><w:t>1</w:t></mc:Choice><mc:Fallback><w:t>2</w:t></mc:Fallback>", "1"},
      {"<mc:Choice Requires=\"w14 w15\u3000w16se\"><w:t>1</w:t></mc:Choice>", "1"},
      {"<mc:Choice Requires=\"cx1\"><w:t>1</w:t></mc:Choice><mc:Fallback><w:t>2</w:t></mc:Fallback>", "2"},
      {"<mc:Choice Requires=\"wps cx1\"><w:t>1</w:t></mc:Choice>", "1"},
      {"<mc:Choice Requires=\"cx1\"><w:t>1</w:t></mc:Choice><mc:Choice Requires=\"\"><w:t>2</w:t></mc:Choice>", "2"},
      {"<mc:Choice><w:t>1</w:t></mc:Choice>", "1"},
      {"<mc:Fallback><w:t>2</w:t></mc:Fallback>", "2"},
      {"<w:t>3</w:t>", ""},
  };
  for (const Case& c : cases) {
    const XmlTree tree = test::parse_body("<mc:AlternateContent>" + std::string(c.inner) + "</mc:AlternateContent>");
    const XmlElement* alt = tree.root().child("mc:AlternateContent");
    ASSERT_TRUE(alt);
    const XmlElement* branch = pick_alternate_content(*alt);
    // No branch at all compares as "", which is what the last case expects: its w:t is in neither
    // a choice nor a fallback.
    EXPECT_EQ(branch ? branch->deep_text() : "", c.picked) << c.inner;
  }
}

TEST(DocxReadBlocks, BooleanAttributesAndCleanText) {
  const XmlTree tree = test::parse_body(
      "<w:x a=\"0\" b=\"off\" c=\"false\" d=\"\" e=\"False\" f=\"1\" g=\"no\"/>");
  const XmlElement& x = *tree.root().child("w:x");
  // An absent attribute is false, but one that is present and empty is true. The off words are
  // matched by case, so "False" counts as true, as does a word like "no".
  for (std::string_view off : {"a", "b", "c", "missing"}) EXPECT_FALSE(attr_bool(x, off)) << off;
  for (std::string_view on : {"d", "e", "f", "g"}) EXPECT_TRUE(attr_bool(x, on)) << on;

  // The tab stays, CR and LF become one space each, other control characters and U+FFFC go, and
  // U+FFFD stays. The literal is split before "d" and "e" because a hex escape takes every hex
  // digit that follows it.
  EXPECT_EQ(clean_text("a\tb\r\nc\x01\x1F" "d\xEF\xBF\xBC" "e\xEF\xBF\xBD"), "a\tb  cde\xEF\xBF\xBD");
  // U+FFFD and U+FF01 begin with the same byte as U+FFFC (EF BF BC), and U+FFFD shares its first
  // two bytes, so a check that looks at less than the whole sequence would report this text as
  // unclean.
  const std::string clean = "a longer line of text \xEF\xBF\xBD with\ttabs, caf\xC3\xA9 \xEF\xBC\x81";
  EXPECT_FALSE(needs_cleaning(clean));
  // 7 and 8 lie on either side of an 8-byte boundary, and 30 comes after the U+FFFD, so a near
  // miss must not end the search.
  for (std::size_t at : {0u, 7u, 8u, 13u, 30u}) {
    for (std::string_view bad : {"\n", "\x1F", "\xEF\xBF\xBC"}) {
      std::string text = clean;
      text.insert(at, bad);
      EXPECT_TRUE(needs_cleaning(text)) << at;
    }
  }
}

TEST(DocxReadBlocks, DeepTablesAreFlattenedAndDeeperContentDropped) {
  // Each content control adds one level: the table meets the reader at depth 96.
  std::string deep;
  for (int i = 0; i < 96; ++i) deep += "<w:sdt><w:sdtContent>";
  // The line feed in the first cell becomes a space. The w:cr, the change of cell and the leading
  // space of " two" together give just one, hence "cell one two".
  deep += "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell&#10;one</w:t><w:cr/></w:r></w:p></w:tc>"
          "<w:tc><w:p><w:r><w:t xml:space=\"preserve\"> two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
  for (int i = 0; i < 96; ++i) deep += "</w:sdtContent></w:sdt>";
  const doc::Blocks blocks = read_story(deep + p("after"));
  ASSERT_EQ(texts(blocks), (Texts{"cell one two", "after"}));
  EXPECT_EQ(blocks[0]->para()->runs.size(), 1u);
  EXPECT_EQ(blocks[0]->para()->mark, doc::CharProps{});

  // A table at a shallower depth keeps its structure.
  EXPECT_EQ(texts(read_story("<w:tbl><w:tr><w:tc>" + p("x") + "</w:tc></w:tr></w:tbl>" + p("y"))),
            (Texts{"<table>", "y"}));

  // At the depth limit a paragraph is still made but its content is not read; one level
  // further nothing is read.
  ReadContext ctx;
  const XmlTree tree = test::parse_body(p("x"));
  for (const auto& [depth, want] : {std::pair{254u, Texts{"x"}}, {256u, Texts{""}}, {257u, Texts{}}}) {
    // The context and the tree serve all three depths, but state and blocks must be new:
    // read_blocks adds to the list it is given.
    StoryState state;
    doc::Blocks blocks;
    read_blocks(ctx, state, tree.root(), {}, blocks, depth);
    EXPECT_EQ(texts(blocks), want) << depth;
  }
}

TEST(DocxReadBlocks, ParagraphContentDepthLimit) {
  ReadContext ctx;
  const XmlTree tree = test::parse_body("<w:smartTag><w:r><w:t>x</w:t></w:r></w:smartTag>");
  const XmlElement& tag = *tree.root().child("w:smartTag");
  // One level decides: started at 254 the run inside the tag is still read, started at 255 it is
  // not, and the builder's text stays empty.
  for (const auto& [depth, want] : {std::pair{254u, "x"}, {255u, ""}}) {
    StoryState state;
    ParagraphBuilder b;
    read_paragraph_content(ctx, state, b, tag, {}, RunContext{}, depth);
    EXPECT_EQ(b.text, want) << depth;
  }
}

TEST(DocxReadBlocks, PendingMarksLandOnTheNextParagraphOrTheLast) {
  using BookmarkStart = doc::InlineObject::BookmarkStart;
  using BookmarkEnd = doc::InlineObject::BookmarkEnd;
  ReadContext ctx;
  const XmlTree tree = test::parse_body(
      "<w:p><w:r><w:rPr><w:i/></w:rPr><w:t>a</w:t></w:r></w:p>"
      "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>b</w:t></w:r></w:p>");
  StoryState state;
  // Put in by hand, as if a bookmark had started before the first paragraph; read_blocks has to
  // place it.
  state.pending_marks.push_back(BookmarkStart{"start"});
  doc::Blocks blocks;
  read_blocks(ctx, state, tree.root(), {}, blocks, 0);
  // Added after the reading is done, so no next paragraph can take it and the flush must put it at
  // the end of the last one.
  state.pending_marks.push_back(BookmarkEnd{"start"});
  flush_pending_marks(state, blocks);
  EXPECT_TRUE(state.pending_marks.empty());

  ASSERT_EQ(texts(blocks), (Texts{kPh + "a", "b" + kPh}));
  const doc::Paragraph& first = *blocks[0]->para();
  EXPECT_EQ(first.objects, std::vector<doc::InlineObject>{BookmarkStart{"start"}});
  // A mark in front of the text does not take over the italics of the run after it.
  EXPECT_EQ(first.runs[0].props, doc::CharProps{});
  const doc::Paragraph& last = *blocks[1]->para();
  EXPECT_EQ(last.objects, std::vector<doc::InlineObject>{BookmarkEnd{"start"}});
  ASSERT_EQ(last.runs.size(), 1u);  // the mark takes the last run's properties and merges
  // One byte for "b" and three for the placeholder in UTF-8.
  EXPECT_EQ(last.runs[0].len, 4u);

  // A story that is empty drops them.
  doc::Blocks empty;
  state.pending_marks.push_back(BookmarkEnd{"x"});
  flush_pending_marks(state, empty);
  EXPECT_TRUE(empty.empty());
  EXPECT_TRUE(state.pending_marks.empty());
}

TEST(DocxReadBlocks, FlushCopiesASharedParagraphFirst) {
  doc::Blocks blocks{doc::share_block(doc::Paragraph::from_text("x", {}))};
  // The copied list refers to the same paragraph, so a flush that edited it in place would change
  // the snapshot too.
  const doc::Blocks snapshot = blocks;
  StoryState state;
  state.pending_marks.push_back(doc::InlineObject::BookmarkEnd{"b"});
  flush_pending_marks(state, blocks);
  EXPECT_EQ(blocks[0]->para()->text, "x" + kPh);
  EXPECT_EQ(snapshot[0]->para()->text, "x");
}

TEST(DocxReadBlocks, TextBoxStoryBecomesAPart) {
  ReadContext ctx;
  const XmlTree tree = test::parse_body("<w:txbxContent>" + p("inside") + "</w:txbxContent><w:txbxContent/>");
  const XmlElement& first = *tree.root().child("w:txbxContent");
  // The result is the index of the new part in ctx.doc.parts: 1 for this story and 2 for the next
  // one read with the same context.
  const auto id = read_text_box_story(ctx, 0, first, {});
  ASSERT_EQ(id, 1u);
  const doc::Part& part = ctx.doc.parts.at(1);
  EXPECT_EQ(part.kind, doc::PartKind::TextBox);
  EXPECT_EQ(texts(part.blocks), (Texts{"inside"}));

  const XmlElement* second = nullptr;
  // Nodes that are not elements give null and are skipped. The loop keeps the last element other
  // than `first`, which is the second box as the body has just two.
  for (const XmlNode& n : tree.root().children)
    if (n.element() && n.element() != &first) second = n.element();
  ASSERT_TRUE(second);
  EXPECT_EQ(read_text_box_story(ctx, 1, *second, {}), 2u);
  EXPECT_EQ(texts(ctx.doc.parts.at(2).blocks), (Texts{""}));  // an empty story gets a paragraph
}

}  // namespace
}  // namespace docx::read
