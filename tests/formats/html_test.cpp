// The HTML writer's exact output.
#include <gtest/gtest.h>

#include "doc/block.h"
#include "formats/html.h"
#include "formats/html_read.h"
#include "writer_fixtures.h"

namespace {

using namespace fixtures;
using formats::html::write_blocks;
using formats::html::write_inlines;
using formats::html::write_paragraph;

// Runs the block writer on its own, without page head or body tags, so the expected strings below
// hold only the markup of the blocks.
std::string blocks_html(const std::vector<ModelBlock>& blocks) {
  std::string out;
  write_blocks(blocks, 0, out);
  return out;
}

// The part of a page that does not depend on the document. It starts after the title and metadata
// lines, which vary, and ends with the open body, so a page test puts its own head before it and
// its own blocks after it. A change to the writer's style sheet has to be repeated here.
constexpr std::string_view kHeadTail =
    "<style>\n"
    "body{font-family:Aptos,Calibri,'Segoe UI',Arial,sans-serif;font-size:12pt;line-height:1.15;max-width:48em;margin:2em "
    "auto;padding:0 1em}\n"
    "table{border-collapse:collapse;margin:0.5em 0}\n"
    "blockquote{margin:0.5em 2em;font-style:italic;color:#404040}\n"
    "pre{background:#f5f5f5;padding:0.5em;font-family:'Courier New',monospace;font-size:10pt}\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

// Compares whole pages, so line breaks and the order of the head's lines count too. A new document
// brings its own language, en-US, and one empty paragraph, which is written with a non-breaking
// space.
TEST(HtmlPage, NewDocumentAndMetadata) {
  const std::string page = formats::html::write_html(doc::Document::create());
  EXPECT_EQ(page, std::string("<!DOCTYPE html>\n<html lang=\"en-US\">\n<head>\n<meta charset=\"utf-8\">\n"
                              "<meta name=\"generator\" content=\"Scrivano\">\n<title></title>\n") +
                      std::string(kHeadTail) + "<p>&nbsp;</p>\n</body>\n</html>\n");

  // This model has metadata but no blocks, so the body closes at once. The title is escaped as
  // element text and the author as an attribute value, and here the language comes from the
  // caller.
  ModelDoc m;
  m.author = "A & B";
  m.title = "<T>";
  m.keywords = "k";
  const std::string with_meta = formats::html::write_page(m, "de-DE");
  EXPECT_EQ(with_meta, std::string("<!DOCTYPE html>\n<html lang=\"de-DE\">\n<head>\n<meta charset=\"utf-8\">\n"
                                   "<meta name=\"generator\" content=\"Scrivano\">\n<title>&lt;T&gt;</title>\n"
                                   "<meta name=\"author\" content=\"A &amp; B\">\n<meta name=\"keywords\" content=\"k\">\n") +
                           std::string(kHeadTail) + "</body>\n</html>\n");

  // Without a language in the default character style the page falls back to plain "en".
  doc::Document no_lang = doc::Document::create();
  no_lang.styles.defaultChr.lang.reset();
  EXPECT_NE(formats::html::write_html(no_lang).find("<html lang=\"en\">"), std::string::npos);
}

// The model's items are a flat run of blocks with levels; the writer has to build the nesting. A
// deeper list opens inside the item before it, so that item's closing tag must wait until the
// inner list has ended.
TEST(HtmlLists, Nesting) {
  const auto B = ModelListKind::bullet;
  const auto O = ModelListKind::ordered;
  struct Case {
    std::vector<ModelBlock> blocks;
    std::string want;
  };
  // An item that starts at level 2 with nothing above it gets three lists, the outer two holding
  // an otherwise empty item. A change of kind at the same level closes one list and opens the next
  // with no line break between them.
  const Case cases[] = {
      {{item("a", B, 0), item("b", B, 0)}, "<ul><li>a</li>\n<li>b</li></ul>\n"},
      {{item("a", B, 0), item("b", B, 1), item("c", B, 0)}, "<ul><li>a<ul><li>b</li></ul></li>\n<li>c</li></ul>\n"},
      {{item("x", B, 2)}, "<ul><li><ul><li><ul><li>x</li></ul></li></ul></li></ul>\n"},
      {{item("a", B, 0), item("b", O, 0)}, "<ul><li>a</li></ul><ol><li>b</li></ol>\n"},
      {{item("x", O, 12)}, std::string("<ol><li>") + [] {
         // Level 12 is written as level 8: the outer list and the eight opened here make nine, for
         // levels 0 to 8.
         std::string s;
         for (int i = 0; i < 8; ++i) s += "<ol><li>";
         s += "x";
         for (int i = 0; i < 8; ++i) s += "</li></ol>";
         return s;
       }() + "</li></ol>\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(blocks_html(c.blocks), c.want);
}

// An ordered list interrupted by a paragraph goes on counting: the document's "2." must not
// read "1." in the page.
TEST(HtmlLists, ContinuedListStatesItsStart) {
  doc::Document d = doc::Document::create();
  const std::uint32_t list = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::Number));
  // Builds a document paragraph rather than a model block, since the count lives in the document's
  // numbering. All items point to the same list, which is what lets the count run on across the
  // plain paragraphs.
  const auto item = [&](std::string_view text, std::uint8_t level) {
    doc::Paragraph p = doc::Paragraph::from_text(text, {});
    p.props.numbering = doc::NumRef{list, level};
    return doc::share_block(std::move(p));
  };
  // At level 0 "two" is the second item, and at level 1 "two-b" is the second after "two-a". Both
  // follow a paragraph that closed the list, so both need start="2".
  d.body = {item("one", 0), doc::share_block(doc::Paragraph::from_text("between", {})), item("two", 0),
            item("two-a", 1), doc::share_block(doc::Paragraph::from_text("between", {})), item("two-b", 1),
            item("three", 0)};
  const std::string html = formats::html::write_html(d);
  EXPECT_NE(html.find("<ol><li>one</li></ol>"), std::string::npos) << html;
  // The second level counts in letters, as the document's list does.
  EXPECT_NE(html.find("<ol start=\"2\"><li>two<ol type=\"a\"><li>two-a</li></ol></li></ol>"), std::string::npos) << html;
  // Only the level the item stands at states a start; the level above it opens plainly.
  EXPECT_NE(html.find("<ol><li><ol type=\"a\" start=\"2\"><li>two-b</li></ol></li>\n<li>three</li></ol>"),
            std::string::npos)
      << html;
}

// Labels that show the numbers of several levels ("1.1") are written as the document shows
// them, in paragraphs indented by level; a list of letters states its type.
TEST(HtmlLists, LabelsTheListsCannotState) {
  doc::Document d = doc::Document::create();
  doc::AbstractNum outline;
  outline.id = 7;
  // In a label text "%n" stands for the number of level n, counted from 1. Level 0 gives "1.",
  // level 1 gives "(a)" and the deeper ones join the first and third numbers, so "deep" at level 2
  // is "1.1".
  for (std::uint8_t k = 0; k < 9; ++k) {
    doc::Level level;
    level.format = k == 1 ? doc::NumFormat::LowerLetter : doc::NumFormat::Decimal;
    level.text = k == 0 ? "%1." : k == 1 ? "(%2)" : "%1.%3";
    outline.levels.push_back(level);
  }
  d.numbering.abstracts.push_back(outline);
  // The items refer to number 9, which leads to the outline with id 7; the two ids must match what
  // is set above and used below.
  d.numbering.nums.push_back(doc::Num{9, 7, {}, {}});
  const std::uint32_t letters = d.numbering.add_list(doc::ListKind::of(doc::ListKind::Kind::LowerLetterDot));
  const auto item = [&](std::string_view text, std::uint32_t num, std::uint8_t level) {
    doc::Paragraph p = doc::Paragraph::from_text(text, {});
    p.props.numbering = doc::NumRef{num, level};
    return doc::share_block(std::move(p));
  };
  d.body = {item("one", 9, 0), item("sub", 9, 1), item("deep", 9, 2), doc::share_block(doc::Paragraph::from_text("x", {})),
            item("first", letters, 0), item("second", letters, 0)};
  const std::string html = formats::html::write_html(d);
  // The indent is 2em for each level, counting level 0 as one: 2em, 4em, 6em. Even "one", whose
  // "1." an ordered list could state, is a paragraph here, so the whole outline keeps one form.
  EXPECT_NE(html.find("<p style=\"margin-left:2em\">1.&nbsp;one</p>\n<p style=\"margin-left:4em\">(a)&nbsp;sub</p>\n"
                      "<p style=\"margin-left:6em\">1.1&nbsp;deep</p>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<ol type=\"a\"><li>first</li>\n<li>second</li></ol>"), std::string::npos) << html;
  // Read back, a list's type and start give its items' labels.
  const doc::Document back = formats::html::read_html(R"(<ol type="i" start="3"><li>three</li></ol>)");
  const doc::NumRef ref = *back.body[0]->para()->props.numbering;
  // The counters are fresh, so the first label asked for is the list's start: 3 in lower-case
  // Roman numerals, with a dot.
  doc::NumberingCounters counters;
  const auto label = back.numbering.level_label(counters, ref.num, ref.level);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->first, "iii.");
}

TEST(HtmlBlocks, QuotesCodeRulesAndParagraphs) {
  // Alignment and page break must end up in one style attribute, as an element cannot carry two.
  ModelParagraph centred = para("c");
  centred.align = doc::Align::Center;
  centred.page_break_before = true;
  // An empty heading stays empty, while the empty paragraph at the end of the list gets a
  // non-breaking space.
  ModelParagraph heading0 = para("", ModelParaKind::heading);
  ModelParagraph heading9 = para("h", ModelParaKind::heading);
  // HTML has headings only up to h6, so level 9 is written as h6.
  heading9.heading_level = 9;
  // Neighbouring quotes share one blockquote, and neighbouring code paragraphs share one pre,
  // joined by a line break with none after the last. A title is written as h1, like a first-level
  // heading.
  const std::string html = blocks_html({para("q1", ModelParaKind::quote), para("q2", ModelParaKind::quote),
                                        para("a<b", ModelParaKind::code), para("c", ModelParaKind::code),
                                        para("x", ModelParaKind::rule), centred, heading0, heading9,
                                        para("T", ModelParaKind::title), para("")});
  EXPECT_EQ(html,
            "<blockquote>\n<p>q1</p>\n<p>q2</p>\n</blockquote>\n"
            "<pre><code>a&lt;b\nc</code></pre>\n"
            "<hr>\n"
            "<p style=\"text-align:center;break-before:page;page-break-before:always\">c</p>\n"
            "<h1></h1>\n<h6>h</h6>\n<h1>T</h1>\n<p>&nbsp;</p>\n");
}

TEST(HtmlTables, CellsSpansAndNesting) {
  ModelCell centred = cell("text");
  // A cell with a single paragraph is written without a p tag, so its alignment moves to the td.
  // The copy with a second block keeps its paragraphs, and there the alignment stays on the p.
  centred.blocks[0].para()->align = doc::Align::Center;
  ModelCell two = centred;
  two.blocks.push_back(para("more"));
  ModelCell head = cell("H");
  head.header = true;
  head.colspan = 3;
  head.shading = Rgb{0xFF, 0xFF, 0};
  ModelCell tall = cell("v");
  tall.rowspan = 2;
  // A continuation cell lies under the row span above it and is not written; writing it would push
  // the rest of its row one column to the right.
  ModelCell cont;
  cont.continuation = true;
  ModelTable t;
  // The rows differ in length on purpose. The fourth gives one td, for the empty cell only, and
  // the last has no cells but still gives a tr.
  t.rows = {{head}, {centred, two}, {tall}, {cont, ModelCell{}}, {}};
  const std::string style = "border:1px solid #999;padding:4px 6px;vertical-align:top";
  EXPECT_EQ(blocks_html({t}),
            "<table style=\"border-collapse:collapse\">\n"
            "<tr><th colspan=\"3\" style=\"" + style + ";background-color:#FFFF00\">H</th></tr>\n"
            "<tr><td style=\"" + style + ";text-align:center\">text</td><td style=\"" + style +
                "\">\n<p style=\"text-align:center\">text</p>\n<p>more</p>\n</td></tr>\n"
            "<tr><td rowspan=\"2\" style=\"" + style + "\">v</td></tr>\n"
            "<tr><td style=\"" + style + "\">\n</td></tr>\n"
            "<tr></tr>\n"
            "</table>\n");

  // A table inside eight enclosing tables disappears.
  ModelBlock inner = para("core");
  // Each round moves the block so far into a new one-cell table, so "core" ends up under nine of
  // them. Eight are written; the ninth is dropped with its text.
  for (int i = 0; i < 9; ++i) {
    ModelTable wrap;
    ModelCell c;
    c.blocks.push_back(std::move(inner));
    wrap.rows.push_back({std::move(c)});
    inner = std::move(wrap);
  }
  const std::string nested = blocks_html({inner});
  EXPECT_EQ(nested.find("core"), std::string::npos);
  std::size_t tables = 0;
  for (std::size_t at = nested.find("<table"); at != std::string::npos; at = nested.find("<table", at + 1)) ++tables;
  EXPECT_EQ(tables, 8u);
}

TEST(HtmlInlines, TagsSpacesAndObjects) {
  // With everything set the order of the tags is fixed: link, bold, italic, then the span with the
  // colour innermost.
  SpanStyle all = styled(true, true);
  all.link = "u";
  all.color = Rgb{0xFF, 0, 0};
  // With both flags set, superscript wins and only one tag is written.
  SpanStyle both;
  both.superscript = true;
  both.subscript = true;
  // The name stands in single quotes inside the style, so its own apostrophe is left out; kept, it
  // would end the CSS string early. The size is cut to two decimals: 9.333 becomes 9.33.
  SpanStyle font;
  font.font = "O'Brien Sans";
  font.size = 9.333f;
  SpanStyle sized;
  sized.size = 10.5f;
  sized.highlight = Rgb{0, 0, 0xFF};
  sized.code = true;
  struct Case {
    Inlines items;
    std::string want;
  };
  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Sizes are in points and become pixels at 4/3: 96 by 48 gives 128 by 64.
  ModelImage picture{"png", "a\"b", std::make_shared<const std::vector<std::uint8_t>>(png), 96, 48};
  // The bytes equal those of the other picture, so the media type can only follow from the format
  // name. The width of 0.375 points is half a pixel and is written as 1.
  ModelImage tiff{"tiff", "", std::make_shared<const std::vector<std::uint8_t>>(png), 0.375f, 1};
  // HTML folds runs of spaces and drops one after a break, so the second of two spaces and the one
  // after a br become non-breaking. A tab needs a span that preserves it, and a form feed is left
  // out. Neighbouring runs of equal style are not merged.
  const Case cases[] = {
      {{text("t", all)}, "<a href=\"u\"><strong><em><span style=\"color:#FF0000\">t</span></em></strong></a>"},
      {{text("x", both)}, "<sup>x</sup>"},
      {{text("f", font)}, "<span style=\"font-size:9.33pt;font-family:'OBrien Sans'\">f</span>"},
      {{text("s", sized)}, "<code><span style=\"background-color:#0000FF;font-size:10.5pt\">s</span></code>"},
      {{text("a  b")}, "a &nbsp;b"},
      {{text("\n x")}, "<br>&nbsp;x"},
      {{text(" a\tb")}, " a<span style=\"white-space:pre\">\t</span>b"},
      {{text("\"&\f")}, "&quot;&amp;"},
      {{picture}, "<img src=\"data:image/png;base64,iVBORw0KGgo=\" alt=\"a&quot;b\" width=\"128\" height=\"64\">"},
      {{tiff}, "<img src=\"data:application/octet-stream;base64,iVBORw0KGgo=\" alt=\"\" width=\"1\" height=\"1\">"},
      {{ModelInline::Anchor{"a b"}, ModelInline::Drawing{"d"}}, "<a id=\"a b\"></a><img alt=\"d\">"},
      {{text("x = "), ModelInline::Equation{"a<b", false}}, "x = a&lt;b"},
      {{text("a", styled(true)), text("b", styled(true))}, "<strong>a</strong><strong>b</strong>"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_inlines(c.items), c.want);
  // Distributed text is written as justified; left alignment gives no attribute at all.
  EXPECT_EQ(formats::html::paragraph_style_attr(false, doc::Align::Distribute), " style=\"text-align:justify\"");
  EXPECT_EQ(formats::html::paragraph_style_attr(false, doc::Align::Left), "");
}

}  // namespace
