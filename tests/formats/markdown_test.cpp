// The Markdown writer's exact output.
#include <gtest/gtest.h>

#include "doc/block.h"
#include "doc/document.h"
#include "formats/markdown.h"
#include "writer_fixtures.h"

namespace {

using namespace fixtures;
using formats::markdown::write_inlines;

// The Markdown of a model, through a document made from it.
std::string markdown_of(std::vector<ModelBlock> blocks) {
  // The blocks pass through to_document before they are written, so the strings expected from this
  // helper depend on that conversion as well as on the writer.
  ModelDoc m;
  m.blocks = std::move(blocks);
  return formats::markdown::write_markdown(to_document(m));
}

// These cases call write_inlines directly, with no document in between, so an equation or drawing
// here reaches the writer exactly as it is built.
TEST(MarkdownInlines, EscapingEmphasisAndLinks) {
  SpanStyle linked;
  linked.link = "a b.html";
  SpanStyle u;
  u.link = "u";
  SpanStyle bold_u = styled(true);
  bold_u.link = "u";
  SpanStyle code;
  code.code = true;
  SpanStyle dropped;
  // Underline, superscript, colour and font have no markup in the expected output: the run written
  // with this style comes out as a bare "t".
  dropped.underline = dropped.superscript = true;
  dropped.color = Rgb{1, 2, 3};
  dropped.font = "Arial";
  const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const ModelImage picture{"png", "a_b", std::make_shared<const std::vector<std::uint8_t>>(png), 1, 1};
  ModelImage described = picture;
  described.alt = "Table\n\nDescription \t automatically\r\ngenerated\n";
  struct Case {
    Inlines items;
    std::string want;
  };
  // Neighbouring runs keep a shared style open. For bold a, bold italic b and italic c, ** opens
  // before a, * opens and closes round b, ** closes, and *c* starts afresh, giving "**a*b****c*".
  // Spaces at a run's edges move outside the markers, because CommonMark would not read "** x **"
  // as bold. Code spans take a delimiter one backtick longer than the text needs. They are padded
  // with a space where the text starts with a backtick or has spaces at both ends, since readers
  // strip one space from each side, though not from an all-space span.
  const Case cases[] = {
      {{text("a*b x_y 1 < 2 & 3 #tag")}, "a\\*b x\\_y 1 \\< 2 \\& 3 #tag"},
      {{text("Hello ", styled(true)), text("world")}, "**Hello** world"},
      {{text(" x ", styled(true))}, " **x** "},
      {{text("   ", styled(true))}, "   "},
      {{text("a", styled(true)), text("b", styled(true, true)), text("c", styled(false, true))}, "**a*b****c*"},
      {{text("a", styled(false, true)), text("b", styled(true, true))}, "*a**b***"},
      {{text("gone", styled(false, false, true))}, "~~gone~~"},
      {{text("here", linked)}, "[here](<a b.html>)"},
      {{text("plain ", u), text("bold", bold_u)}, "[plain **bold**](u)"},
      {{text("x", styled(true)), text("y", bold_u)}, "**x**[**y**](u)"},
      {{text("a", u), picture, text("b", u)}, "[a](u)![a\\_b](image.png)[b](u)"},
      {{text("a`b", code)}, "``a`b``"},
      {{text("`a", code)}, "`` `a ``"},
      {{text(" a ", code)}, "`  a  `"},
      {{text("  ", code)}, "`  `"},
      {{text("", code)}, "``"},
      {{text("a\tb\nc")}, "a    b\\\nc"},
      {{ModelInline::Anchor{"Sec 1/Intro"}}, "<a id=\"Sec1Intro\"></a>"},
      {{ModelInline::Anchor{"Été-2:x"}}, "<a id=\"Été-2:x\"></a>"},
      {{ModelInline::Drawing{""}}, "![]()"},
      // A description's line breaks would end the picture: its white space is one line's.
      {{described}, "![Table Description automatically generated](image.png)"},
      {{ModelInline::Drawing{"a\u2028b"}}, "![a b]()"},
      {{text("t", dropped)}, "t"},
      {{text("x = "), ModelInline::Equation{"a*b", true}}, "x = a\\*b"},
  };
  for (const Case& c : cases) EXPECT_EQ(write_inlines(c.items), c.want);
  EXPECT_EQ(formats::markdown::link_destination(""), "");
  // An equation with its structure is LaTeX maths, n-ary operators and binomials built up.
  const auto with_tree = [](std::string linear, bool display) {
    doc::Math math;
    // The parse must come before the return statement, which moves the string away.
    math.nodes = doc::MNode::parse_linear(linear);
    return ModelInline::Equation{std::move(linear), display, std::move(math)};
  };
  // The flag picks the delimiters: false gives single dollars within the line, true gives double
  // ones in the next check. The equation in the table above has no tree, so it is written as
  // escaped text even though its flag is true.
  EXPECT_EQ(write_inlines({text("so "), with_tree("\u2211_(k=0)^n\u2592((n\u00A6k)x)", false), text(".")}),
            "so $\\sum_{k=0}^{n} {\\binom{n}{k}x}$.");
  EXPECT_EQ(write_inlines({with_tree("a_1", true)}), "$${a}_{1}$$");
  // Parentheses, like the space in "a b.html", force the bracketed form. The line break and the
  // inner angle brackets are dropped, since either would end a bracketed destination early.
  EXPECT_EQ(formats::markdown::link_destination("a(b)\n<c>"), "<a(b)c>");
}

TEST(MarkdownBlocks, ProtectBlockStart) {
  struct Case {
    std::string_view in, want;
  };
  // The backslash goes before the character that would make the marker: before the dot or bracket
  // in "1. first", before the first character in "# x" or "- - -". "12)x", "1.5" and "-x" stay as
  // they are because no space follows the marker, whereas "7." at the end of the text is an empty
  // item and is escaped. Leading white space goes first, the three-byte ideographic space
  // included, so the "#" behind it is still caught.
  const Case cases[] = {
      {"1. first", "1\\. first"}, {"12) x", "12\\) x"}, {"12)x", "12)x"},   {"1.5", "1.5"},   {"7.", "7\\."},
      {"# x", "\\# x"},           {"> q", "\\> q"},     {"- x", "\\- x"},   {"-x", "-x"},     {"+ y", "\\+ y"},
      {"---", "\\---"},           {"- - -", "\\- - -"}, {"===", "\\==="},   {"=", "\\="},     {"  two", "two"},
      {"\xE3\x80\x80# wide", "\\# wide"}, {"_ _ _", "\\_ _ _"}, {"plain", "plain"},
      // Letters and Roman numerals typed as enumerators, which list readers with lettered lists
      // take for items.
      {"a) first", "a\\) first"}, {"B. next", "B\\. next"}, {"iv. four", "iv\\. four"}, {"(c) third", "\\(c) third"},
      {"(12) n", "\\(12) n"},     {"ab. x", "ab. x"},         {"a.b", "a.b"},             {"I am", "I am"},
  };
  for (const Case& c : cases) EXPECT_EQ(formats::markdown::protect_block_start(c.in), c.want) << c.in;
}

TEST(MarkdownBlocks, ParagraphsHeadingsQuotes) {
  // A document without text still ends in a newline.
  EXPECT_EQ(formats::markdown::write_markdown(doc::Document::create()), "\n");
  EXPECT_EQ(markdown_of({para("Hello")}), "Hello\n");
  EXPECT_EQ(markdown_of({para("a"), para(""), para("b")}), "a\n\nb\n");
  ModelParagraph broken_heading;
  broken_heading.kind = ModelParaKind::heading;
  broken_heading.heading_level = 2;
  // A "#" heading is one line long, so the break in this text has to come out as a space.
  push_text(broken_heading.inlines, "a\nb", {});
  ModelParagraph heading9 = para("h", ModelParaKind::heading);
  // Markdown has six heading levels, so level 9 is written with six marks.
  heading9.heading_level = 9;
  // The quote's text gets the block-start escape after its "> " prefix, and its line break repeats
  // that prefix so the second line stays in the quote.
  ModelParagraph quote = para("# a\nb", ModelParaKind::quote);
  EXPECT_EQ(markdown_of({broken_heading, heading9, para("", ModelParaKind::heading), quote,
                         para("", ModelParaKind::quote), para("", ModelParaKind::rule), para("T", ModelParaKind::title)}),
            "## a b\n\n###### h\n\n# \n\n> \\# a\\\n> b\n\n> \n\n---\n\n# T\n");
}

TEST(MarkdownBlocks, ListsAndNumbering) {
  const auto O = ModelListKind::ordered;
  const auto B = ModelListKind::bullet;
  // The count at level 0 survives the nested list, so e is 3.
  EXPECT_EQ(markdown_of({item("a", O, 0), item("b", O, 0), item("c", O, 1), item("d", O, 1), item("e", O, 0)}),
            "1. a\n2. b\n    1. c\n    2. d\n3. e\n");
  // A bullet at the same level ends the numbered list, so d starts again at 1.
  EXPECT_EQ(markdown_of({item("a", O, 0), item("b", O, 0), item("c", B, 0), item("d", O, 0)}),
            "1. a\n2. b\n- c\n1. d\n");
  // A paragraph ends the list too; blank lines set it apart from the items, which otherwise follow
  // each other without any.
  EXPECT_EQ(markdown_of({item("a", O, 0), para("p"), item("b", O, 0)}), "1. a\n\np\n\n1. b\n");
  // Levels skipped on the way down get an empty item each, so the deep item nests in them
  // instead of reading as indented code.
  EXPECT_EQ(markdown_of({item("deep", B, 11)}), "-\n    -\n        -\n            -\n                -\n"
                                                "                    -\n                        -\n"
                                                "                            -\n" + std::string(32, ' ') + "- deep\n");
  // Level 1 is skipped, so an empty "1." stands in for it and d becomes 2. The blank line after
  // "top" matters: in CommonMark an empty item cannot interrupt a paragraph, so the bare "1."
  // would be read as more of "top". The next check needs no blank line, because the items above
  // its empty one hold no text.
  EXPECT_EQ(markdown_of({item("top", O, 0), item("c", O, 2), item("d", O, 1)}),
            "1. top\n\n    1.\n        1. c\n    2. d\n");
  EXPECT_EQ(markdown_of({item("", B, 0), item("", B, 0), item("skills", B, 2)}), "-\n-\n    -\n        - skills\n");
  // The second line is indented by the width of "- " so that it stays in the item.
  ModelParagraph broken = item("a\nb", B, 0);
  EXPECT_EQ(markdown_of({broken}), "- a\\\n  b\n");
  ModelParagraph code = item("x`y", O, 0);
  // Inside a list item, code is written as a code span on the marker's line and not as a fence.
  code.kind = ModelParaKind::code;
  EXPECT_EQ(markdown_of({code}), "1. ``x`y``\n");
}

TEST(MarkdownBlocks, SubItemsStayInsideWideOrderedItems) {
  const auto O = ModelListKind::ordered;
  std::vector<ModelBlock> blocks;
  // Numbers from 100 on make the marker "101. " five columns wide. The usual indent of four would
  // leave the sub-item outside its parent, so it gets five. The level below returns to eight,
  // which already clears the seven columns where the text of "sub" starts, and its broken line
  // goes to eleven, eight plus the width of "1. ".
  for (int i = 1; i <= 101; ++i) blocks.push_back(item("i" + std::to_string(i), O, 0));
  blocks.push_back(item("sub", ModelListKind::bullet, 1));
  ModelParagraph broken = item("x\ny", O, 2);
  blocks.push_back(broken);
  const std::string md = markdown_of(blocks);
  EXPECT_NE(md.find("\n101. i101\n     - sub\n        1. x\\\n           y\n"), std::string::npos) << md;
  // Markers are not padded to the widest number.
  EXPECT_NE(md.find("\n9. i9\n10. i10\n"), std::string::npos);
}

TEST(MarkdownBlocks, CodeFences) {
  // Code paragraphs in a row share one fence. The expected fence has at least three backticks.
  EXPECT_EQ(markdown_of({para("a`b", ModelParaKind::code), para("``", ModelParaKind::code)}),
            "```\na`b\n``\n```\n");
  // The longest run here is one backtick, yet the expected fence has four: one more than the three
  // backticks in the paragraph.
  EXPECT_EQ(markdown_of({para("`a` `", ModelParaKind::code)}), "````\n`a` `\n````\n");
  // The fence stops growing at 64 backticks.
  EXPECT_EQ(markdown_of({para(std::string(80, '`'), ModelParaKind::code)}),
            std::string(64, '`') + "\n" + std::string(80, '`') + "\n" + std::string(64, '`') + "\n");
}

TEST(MarkdownBlocks, PipeTables) {
  ModelTable t;
  ModelCell right = cell("B");
  // The alignment is set on the first row's cell, and the delimiter row carries it as "---:" for
  // the whole column.
  right.blocks[0].para()->align = doc::Align::Right;
  t.rows = {{cell("A"), right}, {cell("C"), cell("D")}};
  EXPECT_EQ(markdown_of({t}), "| A | B |\n| --- | ---: |\n| C | D |\n");

  ModelTable spans;
  ModelCell wide = cell("W");
  // A cell two columns wide becomes its text and one empty cell, so the header has three columns.
  // The shorter row below is not filled up.
  wide.colspan = 2;
  spans.rows = {{wide, cell("c")}, {cell("x"), cell("y")}};
  EXPECT_EQ(markdown_of({spans}), "| W |  | c |\n| --- | --- | --- |\n| x | y |\n");

  ModelCell two_paras = cell("x");
  two_paras.blocks.push_back(para("y|z"));
  ModelCell nested_cell;
  ModelTable nested;
  nested.rows = {{cell("p"), cell("q*")}};
  nested_cell.blocks.push_back(nested);
  ModelCell cont;
  cont.continuation = true;
  // For three columns: paragraphs join with <br> and a pipe is escaped, a nested table is
  // flattened to its cells' text with spaces, a continuation is empty, and the fourth cell is cut.
  EXPECT_EQ(formats::markdown::table_row_cells(3, {two_paras, nested_cell, cont, cell("cut")}),
            (std::vector<std::string>{"x<br>y\\|z", "p q\\*", ""}));

  // A table without rows leaves no trace, not even an extra blank line.
  EXPECT_EQ(markdown_of({para("a"), ModelTable{}, para("b")}), "a\n\nb\n");
}

}  // namespace

namespace {

// Pictures saved beside the Markdown: one file per distinct picture, in order of
// appearance, table cells included; the links name the folder, with spaces bracketed.
TEST(MarkdownPictures, FilesInAFolderNamedByTheCaller) {
  const auto bytes = [](std::uint8_t tag) {
    return std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', tag});
  };
  const doc::SharedBytes first = bytes(1);
  const doc::SharedBytes second = bytes(2);
  ModelParagraph a;
  // The same bytes appear first and third, so both links must name image1.png and the third
  // picture adds no file. The type "JPEG" becomes a lower-case extension.
  a.inlines = {ModelImage{"png", "one", first, 1, 1}, ModelImage{"JPEG", "two", second, 1, 1},
               ModelImage{"png", "again", first, 1, 1}};
  ModelParagraph in_cell;
  in_cell.inlines = {ModelImage{"wmf", "cell", bytes(3), 1, 1}};
  ModelCell cell;
  cell.blocks = {in_cell};
  ModelTable table;
  table.rows = {{cell}};
  ModelDoc m;
  m.blocks = {a, table};
  const formats::markdown::MarkdownFiles files =
      formats::markdown::write_markdown_files(to_document(m), "my notes_files");
  // Stops the test here on a wrong count, since the lines below index the pictures.
  ASSERT_EQ(files.pictures.size(), 3u) << files.text;
  EXPECT_EQ(files.pictures[0].name, "image1.png");
  EXPECT_EQ(files.pictures[1].name, "image2.jpeg");
  EXPECT_EQ(files.pictures[2].name, "image3.wmf");
  // Compares the contents of the two buffers, not their pointers.
  EXPECT_EQ(*files.pictures[1].bytes, *second);
  EXPECT_EQ(files.text,
            "![one](<my notes_files/image1.png>)![two](<my notes_files/image2.jpeg>)"
            "![again](<my notes_files/image1.png>)\n\n"
            "| ![cell](<my notes_files/image3.wmf>) |\n| --- |\n");
}

}  // namespace
