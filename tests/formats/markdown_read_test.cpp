// The Markdown reader: blocks, inlines, emphasis, pipe tables and lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/base64.h"
#include "base/read_budget.h"
#include "formats/dispatch.h"
#include "formats/markdown.h"
#include "formats/markdown_read.h"
#include "formats/model.h"
#include "reader_fixtures.h"

namespace {

using reader_fixtures::describe;
using reader_fixtures::inline_text;
using formats::model::Inlines;
using formats::model::ModelInline;
using formats::model::SpanStyle;
namespace md = formats::markdown;

// Parses a text and flattens its blocks to one string, so a case is a pair of strings. Blocks are
// joined by " / " and prefixed by kind: "h1:" a heading, "q:" a quote, "code:" one line of code,
// "ul0:" or "ol0:" a list item with its level; a table shows its rows split by "|" and its cells
// in braces.
std::string read(std::string_view text) { return describe(md::parse_markdown(text).blocks); }

// Each text item as its text with flags: "*" italic, "!" bold, "~" struck, "`" code,
// "->target" link; anchors as "#name#", pictures as "[img:alt]".
std::string inlines(std::string_view text) {
  std::string out;
  for (const ModelInline& item : md::parse_inlines(text, SpanStyle{}, 0)) {
    // The separator shows where one item ends and the next begins, so a case also checks that text
    // of one style was not split needlessly.
    if (!out.empty()) out += "|";
    if (const auto* t = item.get_if<ModelInline::Text>()) {
      out += t->text;
      if (t->style.italic) out += "*";
      if (t->style.bold) out += "!";
      if (t->style.strike) out += "~";
      if (t->style.code) out += "`";
      // A link with an empty target is still a link: "[a]()" gives "a->", while plain text has no
      // arrow.
      if (t->style.link) out += "->" + *t->style.link;
    } else if (const auto* a = item.get_if<ModelInline::Anchor>()) {
      out += "#" + a->name + "#";
    } else if (const auto* image = item.get_if<formats::model::ModelImage>()) {
      out += "[img:" + image->alt + "]";
    }
  }
  return out;
}

TEST(MarkdownReadBlocks, Cases) {
  // Near misses stand beside the forms they resemble. Seven "#" are text, as headings end at six;
  // "- - -" under a line is a rule, not an underline, because of its spaces; "2. x" stays in the
  // paragraph above it, while "1. x" starts a list there. Blank lines between code lines are kept
  // as empty code, those after the last are dropped.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"\n\n  \n", ""},
      {"Title\n=====", "h1:Title"},
      {"Title\n---", "h2:Title"},
      {"Title\n- - -", "Title / hr"},
      {"Title\n***", "Title / hr"},
      {"#Heading", "#Heading"},
      {"####### x", "####### x"},
      {"## Title ##", "h2:Title"},
      {"# Issue#", "h1:Issue#"},
      {"#", "h1:"},
      {"a\n    b", "a b"},
      {"a\n\n    b\n\n    c\n\n", "a / code:b / code: / code:c"},
      {"\tcode", "code:code"},
      {"a\tb", "a\tb"},
      {"```info\nx\n  y\n```\nz", "code:x / code:  y / z"},
      {"``` a`b", "``` a`b"},
      {"~~~\n```\n~~~~\nz", "code:``` / z"},
      {"  ```\n   x\n", "code: x / code:"},
      {"> a\nb", "q:a b"},
      {"> a\n\n> b", "q:a / q:b"},
      {"> # H", "h1:H"},
      {">\n> a\nb", "q:a b"},
      {"> a\n>\nb", "q:a / b"},
      {"a\n2. x", "a 2. x"},
      {"a\n1. x", "a / ol0:x"},
      {"a\n- x", "a / ul0:x"},
      {"-\tx", "-\tx"},
      {"a  \nb\\\nc\\", "a\nb\nc\\"},
      {"a\r\nb\r\n", "a b"},
      {"\xEF\xBB\xBFx", "x"},
      {"[a\n\nb]", "[a / b]"},
      // The dialect has no link reference definitions: their lines are paragraph text.
      {"[a]: http://x \"t\"\n[b]: y\n\nsee [a]", "[a]: http://x \"t\" [b]: y / see [a]"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(read(in), want) << in;

  // One empty paragraph for an empty text.
  const auto empty = md::parse_markdown("");
  // The empty string expected in the first case does not say whether there is a block at all, so
  // the count is checked here.
  ASSERT_EQ(empty.blocks.size(), 1u);
  EXPECT_TRUE(empty.blocks[0].para()->inlines.empty());

  // From depth 32 on quotes are plain text that keeps the remaining markers.
  const std::string deep = read(std::string(40, '>') + " x");
  // Of the 40 markers 33 are taken as quotes and 7 stay as text.
  EXPECT_EQ(deep, "q:" + std::string(7, '>') + " x");

  // Lines whose tabs were expanded keep their own text, however many of them there are.
  std::string tabbed;
  for (int i = 0; i < 600; ++i) tabbed += "\tline" + std::to_string(i) + "\n";
  const auto code = md::parse_markdown(tabbed);
  // A leading tab makes a line code and each code line is a paragraph of its own, so 600 lines
  // give 600 blocks.
  ASSERT_EQ(code.blocks.size(), 600u);
  EXPECT_EQ(inline_text(code.blocks[0].para()->inlines), "line0");
  EXPECT_EQ(inline_text(code.blocks[599].para()->inlines), "line599");
}

// The count made before the lines are split never passes the blocks the text reads as, over
// the block kinds that span blank lines or make none (code, fences, quotes, lists); a text
// past the read budget by that count is refused with the budget's message and nothing built.
TEST(MarkdownReadBlocks, LeastBlocksBoundsTheBlocksRead) {
  // The numbers fit a count of unindented lines that open the text or follow a blank one and do
  // not start with a fence or quote marker. In the second case " c" is indented, so the count is 2
  // although three paragraphs are read; in the third, the run of blank lines counts as one gap.
  const std::pair<std::string_view, std::uint64_t> cases[] = {
      {"", 0},
      {"a\n\nb\n\n c", 2},
      {"a\nb\n\n\n\nc\r\n\r\nd", 3},
      {"```\n\n```\n\n```\n\n```", 0},
      {"~~~\nx\n\ny\n~~~", 1},
      {">\n\n> \n\n>", 0},
      {"    code\n\n    code\n\nz", 1},
      {"- a\n\n  b\n\n- c\n\n1. d", 3},
      {"Title\n===\n\n---\n\n| a |\n|---|\n| b |", 3},
      {"\xEF\xBB\xBFx\n\n\t\ty", 1},
  };
  for (const auto& [text, least] : cases) {
    EXPECT_EQ(md::least_blocks(text), least) << text;
    // A count above the real number would refuse a text that fits the budget; one below it merely
    // lets the text go on to be parsed.
    EXPECT_LE(least, md::parse_markdown(text).blocks.size()) << text;
  }

  std::string many;
  // The loop includes the limit itself, which makes one paragraph more than the budget allows.
  for (std::uint64_t i = 0; i <= base::kMaxReadBlocks; ++i) many += "a\n\n";
  // The parser is not handed the budget, so this object must exist before the call; it is asked
  // afterwards what was exceeded.
  const base::ReadBudget budget;
  const auto doc = md::parse_markdown(many);
  EXPECT_EQ(budget.exceeded(), "limit exceeded: too many paragraphs");
  EXPECT_EQ(doc.blocks.size(), 1u);
}

TEST(MarkdownReadInlines, Constructs) {
  // In the expected strings a backtick after the text is the code flag. A backslash inside code is
  // plain text, so "`a\`b" closes at the second backtick. In "[a [b](c)](d)" the outer link wins
  // and the inner one stays literal, and an outer bracket that never closes leaves the whole text
  // as it was.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a\\*b", "a*b"},
      {"a\\qb", "a\\qb"},
      {"a\\", "a\\"},
      {"&amp; &#x41; &nosuchname;", "& A &nosuchname;"},
      {"`a`", "a`"},
      {"`` a ` b ``", "a ` b`"},
      {"` `", " `"},
      {"``x", "``x"},
      {"`a\nb`", "a b`"},
      {"`a\\`b", "a\\`|b"},
      {"[text](x)", "text->x"},
      {"[t](<a b>)", "t->a b"},
      {"[t](u 'title')", "t->u"},
      {"[t](u(v))", "t->u(v)"},
      {"[t](a\\_b)", "t->a_b"},
      {"[t]", "[t]"},
      {"[x][t] [t][]", "[x][t] [t][]"},
      {"[t] (u)", "[t] (u)"},
      {"[a [b](c)](d)", "a [b](c)->d"},
      {"[x [y](z)", "[x [y](z)"},
      {"[](u)", ""},
      {"[a]()", "a->"},
      {"![alt](picture.png)", "alt"},
      {"<http://x.org/a>", "http://x.org/a->http://x.org/a"},
      {"<MAILTO:a@b>", "MAILTO:a@b->MAILTO:a@b"},
      {"<a@b.org>", "a@b.org->mailto:a@b.org"},
      {"<a b>", "<a b>"},
      {"x<br>y<BR/>z<br />", "x\ny\nz\n"},
      {"<b>x</b>", "<b>x</b>"},
      {"<a id='top'></a>t", "#top#|t"},
      {"<a href='u'></a>t", "t"},
      {"<a name='n'>text</a>", "<a name='n'>text</a>"},
      {"a < b", "a < b"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(inlines(in), want) << in;
}

TEST(MarkdownReadInlines, LinkBudget) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "[a](b)";
  int links = 0;
  for (const ModelInline& item : md::parse_inlines(text, SpanStyle{}, 0)) {
    // Each link's text is one byte, so adding sizes counts the links even where neighbours with
    // the same target were joined into one item.
    if (const auto* t = item.get_if<ModelInline::Text>(); t && t->style.link) links += static_cast<int>(t->text.size());
  }
  EXPECT_EQ(links, 10);
  // Too deep: brackets are literal.
  EXPECT_EQ(inline_text(md::parse_inlines("[a](b)", SpanStyle{}, 32)), "[a](b)");
}

// Small versions of the inputs that would be slow with naive scanning stay literal text.
TEST(MarkdownReadInlines, PathologicalRunsStayText) {
  std::string ladder;
  // Each run length from 1 to 40 occurs once, so no run finds a partner to close it, though every
  // one has to look.
  for (int n = 1; n <= 40; ++n) ladder += std::string(static_cast<std::size_t>(n), '`') + "a";
  const std::string texts[] = {std::string(500, '['), std::string(500, '<'), ladder, std::string(300, '*') + "a",
                               "[" + std::string(200, '(') + "](" + std::string(200, '(')};
  // The joined text must equal the input, so no marker may be dropped or read as markup.
  for (const std::string& text : texts) EXPECT_EQ(inline_text(md::parse_inlines(text, SpanStyle{}, 0)), text) << text;
  // The closing run of a span is the next run of its own length, past shorter and longer ones.
  const Inlines closed = md::parse_inlines("``` a `` b ``` c", SpanStyle{}, 0);
  // The code span and the " c" after it. One space at either end of the span is dropped, which
  // leaves "a `` b".
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[0].get_if<ModelInline::Text>()->text, "a `` b");
  EXPECT_TRUE(closed[0].get_if<ModelInline::Text>()->style.code);
}

TEST(MarkdownReadInlines, DataUriPicture) {
  const std::string uri = "data:image/png;base64," + base::base64_encode(reader_fixtures::png(4, 2));
  // inlines() passes no picture source, so a data URI must load without one. The description loses
  // its emphasis markers.
  EXPECT_EQ(inlines("![*alt*](" + uri + ")"), "[img:alt]");
}

// A file read from a path takes the pictures its destinations name from its picture source
// (the files beside it); without one, or for a name the source has not, the description stays.
TEST(MarkdownReadInlines, PicturesFromTheSource) {
  const auto picture = std::make_shared<const std::vector<std::uint8_t>>(reader_fixtures::png(4, 2));
  const md::PictureSource source = [&](std::string_view destination) -> doc::SharedBytes {
    return destination == "notes_files/image1.png" ? picture : nullptr;
  };
  const std::string text = "![a picture](notes_files/image1.png) and ![gone](notes_files/gone.png)";
  const formats::model::ModelDoc read = md::parse_markdown(text, source);
  // The same picture written as a data URI serves as the expected value, so the test need not
  // spell out how describe() shows a picture. The name the source lacks must read like the plain
  // word "gone".
  EXPECT_EQ(describe(read.blocks), describe(md::parse_markdown("![a picture](data:image/png;base64," +
                                                               base::base64_encode(*picture) + ") and gone").blocks));
  const auto* image = read.blocks[0].para()->inlines[0].get_if<formats::model::ModelImage>();
  ASSERT_NE(image, nullptr);
  // Shared pointers compare by address, so a copy with equal bytes would fail here.
  EXPECT_EQ(image->data, picture);  // shared, not copied
  EXPECT_EQ(inlines("![a picture](notes_files/image1.png)"), "a picture");
}

TEST(MarkdownReadEmphasis, Pairs) {
  // A run may be used in part: "*a**" closes with one star and leaves the other as text, and
  // "**a*" leaves its first star. Underscores inside a word are text, but stars there do pair.
  // Italic within italic adds nothing, so "*a *b* c*" is a single item.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"*a*", "a*"},
      {"**a**", "a!"},
      {"***a***", "a*!"},
      {"_a_", "a*"},
      {"__a__", "a!"},
      {"*a**", "a*|*"},
      {"**a*", "*|a*"},
      {"a*b*c", "a|b*|c"},
      {"a_b_c", "a_b_c"},
      {"snake_case_name", "snake_case_name"},
      {"*a**b*", "a**b*"},
      {"* a *", "* a *"},
      {"1 * 2 * 3", "1 * 2 * 3"},
      {"~~a~~", "a~"},
      {"~a~", "~a~"},
      {"~~~a~~~", "~~~a~~~"},
      {"*a [b](c) d*", "a *|b*->c| d*"},
      {"*a", "*a"},
      {"a*", "a*"},
      {"*a *b* c*", "a b c*"},
      {"[*a](u)", "*|a->u"},
      {"\xE2\x80\x9C*a*\xE2\x80\x9D", "\xE2\x80\x9C|a*|\xE2\x80\x9D"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(inlines(in), want) << in;
}

TEST(MarkdownReadTables, Cases) {
  // The header sets the width: a delimiter row with another number of cells makes no table, short
  // rows are filled with empty cells and extra cells are dropped. With two columns "| 1 |" gives
  // {1}{} and "| 1 | 2 | 3 |" gives {1}{2}. A pipe that is escaped or inside code does not split a
  // cell.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"| a | b |\n|---|:-:|\n| 1 | 2 |", "table[{a}{b}|{1}{2}]"},
      {"a | b\n--- | ---:\n1 | 2", "table[{a}{b}|{1}{2}]"},
      {"| a | b |\n|---|", "| a | b | |---|"},
      {"p\n| a |\n|---|", "p | a | |---|"},
      {"| a | b |\n|---|---|\n| 1 |\n| 1 | 2 | 3 |", "table[{a}{b}|{1}{}|{1}{2}]"},
      {"| a \\| b |\n|---|", "table[{a | b}]"},
      {"| `a|b` | c |\n|-|-|", "table[{a|b}{c}]"},
      {"| a |\n| : - : |", "| a | | : - : |"},
      {"| a |\n|-|\n| b |\n\nx", "table[{a}|{b}] / x"},
      {"| a |\n|-|\n# x", "table[{a}] / h1:x"},
      {"| a |\n|-|\nno pipe", "table[{a}] / no pipe"},
      {"- a | b\n--- | ---", "table[{- a}{b}]"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(read(in), want) << in;

  const auto doc = md::parse_markdown("| a | b | c |\n|:--|:-:|--:|\n| 1 | 2 | 3 |");
  const auto& rows = doc.blocks.at(0).table()->rows;
  EXPECT_TRUE(rows[0][0].header);
  EXPECT_FALSE(rows[1][0].header);
  // Left alignment from ":--" is stored as no alignment.
  EXPECT_EQ(rows[1][0].blocks[0].para()->align, std::nullopt);
  EXPECT_EQ(rows[1][1].blocks[0].para()->align, doc::Align::Center);
  EXPECT_EQ(rows[1][2].blocks[0].para()->align, doc::Align::Right);
  EXPECT_TRUE(doc.blocks[0].table()->rows[0][0].blocks[0].para()->inlines.size() == 1);

  // One pipe at either end is a border, not a separator, so "||" is one empty cell and "|a||b|" is
  // three cells. An escaped pipe at the end is text. Other escapes pass through unchanged.
  const std::pair<std::string_view, std::vector<std::string>> rows_split[] = {
      {"", {""}}, {"||", {""}}, {"|a||b|", {"a", "", "b"}}, {"a\\|", {"a|"}}, {"a \\x | b", {"a \\x", "b"}}};
  for (const auto& [row, want] : rows_split) EXPECT_EQ(md::split_table_row(row), want) << row;
}

TEST(MarkdownReadLists, Cases) {
  // A further paragraph, code or quote inside an item joins the item's text after a line break,
  // while a table or nested item becomes a block of its own. In "-     code" one space belongs to
  // the marker and the other four make the rest code.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"- a\n- b\n- c", "ul0:a / ul0:b / ul0:c"},
      {"1. a\n2. b", "ol0:a / ol0:b"},
      {"3. a", "ol0:a"},
      {"- a\n1. b", "ul0:a / ol0:b"},
      {"- a\n* b", "ul0:a / ul0:b"},
      {"- a\n\n- b", "ul0:a / ul0:b"},
      {"- a\n\n  b", "ul0:a\nb"},
      {"- a\nb", "ul0:a b"},
      {"- a\n\nb", "ul0:a / b"},
      {"- a\n  - b", "ul0:a / ul1:b"},
      {"- - x", "ul0: / ul1:x"},
      {"- # Title", "h1:ul0:Title"},
      {"-\n  foo", "ul0:foo"},
      {"-\nfoo", "ul0: / foo"},
      {"-     code", "code:ul0:code"},
      {"- a\n\n  ```\n  x\n  ```", "ul0:a\nx"},
      {"- a\n\n  > q", "ul0:a\nq"},
      {"- a\n\n  | x |\n  |---|", "ul0:a / table[{x}]"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(read(in), want) << in;

  std::string nested;
  // Item i is indented by 2 * i spaces, just past the two-character marker of the item before it,
  // so each nests one level deeper.
  for (int i = 0; i < 12; ++i) nested += std::string(static_cast<std::size_t>(2 * i), ' ') + "- x" + std::to_string(i) + "\n";
  const auto doc = md::parse_markdown(nested);
  ASSERT_EQ(doc.blocks.size(), 12u);
  // Levels count from 0 and stop at 8: item 7 has level 7, item 8 has level 8, and items 9 to 11
  // stay there.
  EXPECT_EQ(doc.blocks[11].para()->list_level, 8);
  EXPECT_EQ(doc.blocks[8].para()->list_level, 8);
  EXPECT_EQ(doc.blocks[7].para()->list_level, 7);
}

// An ordered list starts where its first item says, and a Markdown written of it says so
// again; a list from 1, and a bullet list, state no start.
TEST(MarkdownReadLists, AnOrderedListStartsAtItsFirstNumber) {
  const struct {
    const char* in;
    std::optional<std::uint32_t> start;
    const char* written;
  } cases[] = {
      {"3. a\n4. b\n", 3, "3. a\n4. b\n"},
      {"0. a\n1. b\n", 0, "0. a\n1. b\n"},
      {"7) a\n", 7, "7. a\n"},
      {"1. a\n2. b\n", std::nullopt, "1. a\n2. b\n"},
      {"- a\n\n  5. b\n", 5, "- a\n\n    5. b\n"},
  };
  for (const auto& c : cases) {
    const auto model = md::parse_markdown(c.in);
    // The last paragraph is looked at, so the start must be the list's and not the item's number:
    // for "3. a" and "4. b" it is 3. In the nested case the last paragraph is the ordered item.
    const formats::model::ModelParagraph* last = model.blocks.back().para();
    ASSERT_NE(last, nullptr) << c.in;
    // A paragraph without a list format gives no start, so it compares equal to the cases that
    // state none.
    EXPECT_EQ(last->list_format ? std::optional(last->list_format->start) : std::nullopt, c.start) << c.in;
    // This goes through the document and not the model alone, so the start must survive both
    // conversions. The text need not come back unchanged: "7)" is written as "7.".
    EXPECT_EQ(md::write_markdown(md::read_markdown(c.in)), c.written) << c.in;
  }
}

TEST(MarkdownReadImport, ByExtensionDecodesAndNormalises) {
  // 0xE9 followed by a line break is not valid UTF-8, so the bytes have to be decoded as something
  // else.
  const std::string text = "# T\n\n- \xE9\n";  // Windows-1252 é
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const auto read = formats::read_format(formats::Format::markdown, bytes);
  ASSERT_TRUE(read);
  const auto back = formats::model::from_document(*read);
  // 13 bytes reach just past the letter: "h1:T" is 4, " / " 3, "ul0:" 4 and the letter 2 in UTF-8.
  // What follows is not compared.
  EXPECT_EQ(describe(back.blocks).substr(0, 13), "h1:T / ul0:\xC3\xA9");
}

}  // namespace
