/*
 * Builds a document model in memory, writes it as LaTeX, reads that LaTeX back and compares the
 * result with what went in. The first test packs many features into one document, sorts the blocks
 * read back into lists, flags and pointers in a single pass, and then checks those. The second
 * sends one equation at a time through the same write and read, so a failure names the equation
 * that caused it. Both depend on the writer and the reader together, so a mismatch alone does not
 * tell which side changed.
 */
#include <gtest/gtest.h>

#include "doc/math.h"
#include "doc/math_test_util.h"
#include "formats/latex.h"
#include "formats/writer_fixtures.h"

namespace formats::latex {
namespace {

using namespace fixtures;

// A document with every feature the LaTeX form keeps, written and read back.
TEST(LatexRoundTrip, SampleDocumentKeepsItsFeatures) {
  ModelDoc doc;
  doc.title = "Sample";
  doc.blocks.push_back(para("The Title", ModelParaKind::title));
  // Each level goes into both the text and the field, so "Heading 3" must return as "Heading 3/3"
  // in the check below; a level that shifts or is clamped shows up at once.
  for (std::uint8_t level = 1; level <= 5; ++level) {
    ModelParagraph h = para("Heading " + std::to_string(level), ModelParaKind::heading);
    h.heading_level = level;
    doc.blocks.push_back(h);
  }
  // Each item sits one level deeper than the last and switches kind, so both the nesting depth and
  // the kind of each level have to survive.
  doc.blocks.push_back(item("b0", ModelListKind::bullet, 0));
  doc.blocks.push_back(item("o1", ModelListKind::ordered, 1));
  doc.blocks.push_back(item("b2", ModelListKind::bullet, 2));
  doc.blocks.push_back(item("o3", ModelListKind::ordered, 3));
  doc.blocks.push_back(para("A quote", ModelParaKind::quote));
  // Two code paragraphs in a row must come back as two, not joined. Between them they hold a
  // percent sign, braces, a double space and leading spaces, which ordinary LaTeX text would treat
  // specially or collapse.
  doc.blocks.push_back(para("int x = 1;  // 50%", ModelParaKind::code));
  doc.blocks.push_back(para("  indented {code}", ModelParaKind::code));
  ModelParagraph centred = para("Centred");
  centred.align = doc::Align::Center;
  doc.blocks.push_back(centred);
  ModelParagraph right = para("Right");
  right.align = doc::Align::Right;
  right.page_break_before = true;
  doc.blocks.push_back(right);
  doc.blocks.push_back(para("", ModelParaKind::rule));
  // A word too long for a line may break after its punctuation; it reads back whole.
  const std::string path = "see /usr/share/texlive/texmf-dist/fonts/type1/urw/zapfding/uzdr.pfb now";
  doc.blocks.push_back(para(path));

  ModelParagraph styled_para;
  // The order of these calls matters: the checks below read the styles by position, 0 for "bold"
  // up to 10 for "inner". A new run needs its own index there and a new total count.
  const auto add = [&](std::string text, auto set) {
    SpanStyle s;
    set(s);
    // The qualifier is needed because the parameter named text hides the fixture function of the
    // same name.
    styled_para.inlines.push_back(fixtures::text(std::move(text), s));
  };
  add("bold", [](SpanStyle& s) { s.bold = true; });
  add("italic", [](SpanStyle& s) { s.italic = true; });
  add("under", [](SpanStyle& s) { s.underline = true; });
  add("strike", [](SpanStyle& s) { s.strike = true; });
  add("code", [](SpanStyle& s) { s.code = true; });
  add("sup", [](SpanStyle& s) { s.superscript = true; });
  add("sub", [](SpanStyle& s) { s.subscript = true; });
  add("red", [](SpanStyle& s) { s.color = doc::Rgb{0xC0, 0x10, 0x20}; });
  add("big", [](SpanStyle& s) { s.size = 14.5f; });
  add("web", [](SpanStyle& s) { s.link = "https://example.org/a_b?x=1%20"; });
  add("inner", [](SpanStyle& s) { s.link = "#target"; });
  styled_para.inlines.push_back(ModelInline::Anchor{"target"});
  // This stays the last inline, since the check below looks for it at the back of the paragraph.
  styled_para.inlines.push_back(ModelInline::Equation{"(a+b)/(c+d)", false});
  doc.blocks.push_back(styled_para);
  ModelParagraph display;
  display.inlines.push_back(ModelInline::Equation{"\u221A(3&x)+\u03B1^2", true});
  doc.blocks.push_back(display);

  ModelCell spanning = cell("wide");
  spanning.colspan = 2;
  spanning.shading = doc::Rgb{0xFF, 0xFF, 0x00};
  ModelCell tall = cell("tall");
  tall.rowspan = 2;
  // The covered cell fills the slot under "tall", so the second row still has three entries. The
  // first row reaches the same three columns with 2 + 1, which matches the three widths.
  ModelCell covered;
  covered.continuation = true;
  ModelTable table;
  table.rows = {{spanning, tall}, {cell("x"), cell("y"), covered}};
  table.widths = {100, 120, 80};
  doc.blocks.push_back(table);

  const std::string latex = write_latex_model(doc);
  const ModelDoc back = read_model(latex);
  // The title paragraph wins over the document's own title field: "Sample" went in, "The Title"
  // comes out.
  EXPECT_EQ(back.title, "The Title");

  std::vector<std::string> headings;
  std::vector<std::pair<ModelListKind, int>> items;
  std::vector<std::string> quotes, code, centre, right_aligned;
  bool page_break = false, rule = false, long_word = false;
  // These point into the blocks of the document read back, which is const and lives to the end of
  // the test, so they stay valid after the loop.
  const ModelParagraph* styled = nullptr;
  const ModelParagraph* equation = nullptr;
  const ModelTable* read_table = nullptr;
  for (const ModelBlock& b : back.blocks) {
    if (b.table()) {
      read_table = b.table();
      continue;
    }
    const ModelParagraph& p = *b.para();
    const std::string text = inline_plain_text(p.inlines);
    if (p.kind == ModelParaKind::title) { EXPECT_EQ(text, "The Title"); }
    if (p.kind == ModelParaKind::heading) headings.push_back(text + "/" + std::to_string(p.heading_level));
    if (p.list_kind) items.emplace_back(*p.list_kind, p.list_level);
    if (p.kind == ModelParaKind::quote) quotes.push_back(text);
    if (p.kind == ModelParaKind::code) code.push_back(text);
    if (p.kind == ModelParaKind::rule) rule = true;
    if (p.align == doc::Align::Center) centre.push_back(text);
    if (p.align == doc::Align::Right) right_aligned.push_back(text);
    // The break counts only on the paragraph it was set on; one that drifts to a neighbour leaves
    // the flag false.
    page_break |= p.page_break_before && text == "Right";
    long_word |= text == path;
    // The runs are joined without spaces, so the styled paragraph is recognised by its first run;
    // no other paragraph may start with "bold".
    if (text.starts_with("bold")) styled = &p;
    // Only an equation alone in its paragraph matches, which leaves out the inline fraction among
    // the styled runs.
    if (p.inlines.size() == 1 && p.inlines[0].get_if<ModelInline::Equation>()) equation = &p;
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"Heading 1/1", "Heading 2/2", "Heading 3/3", "Heading 4/4",
                                                "Heading 5/5"}));
  EXPECT_EQ(items, (std::vector<std::pair<ModelListKind, int>>{{ModelListKind::bullet, 0},
                                                                {ModelListKind::ordered, 1},
                                                                {ModelListKind::bullet, 2},
                                                                {ModelListKind::ordered, 3}}));
  EXPECT_EQ(quotes, std::vector<std::string>{"A quote"});
  EXPECT_EQ(code, (std::vector<std::string>{"int x = 1;  // 50%", "  indented {code}"}));
  // Comparing the whole list also catches any other paragraph that comes back centred.
  EXPECT_EQ(centre, std::vector<std::string>{"Centred"});
  EXPECT_EQ(right_aligned, std::vector<std::string>{"Right"});
  EXPECT_TRUE(page_break);
  EXPECT_TRUE(rule);
  EXPECT_TRUE(long_word) << latex;

  ASSERT_NE(styled, nullptr) << latex;
  std::vector<SpanStyle> styles;
  for (const ModelInline& i : styled->inlines) {
    if (const auto* t = i.get_if<ModelInline::Text>()) styles.push_back(t->style);
  }
  // The anchor and the equation are not text, so eleven means that no neighbouring runs were
  // merged or split. It must stop the test here, because the lines below index up to 10.
  ASSERT_EQ(styles.size(), 11u) << latex;
  EXPECT_TRUE(styles[0].bold);
  EXPECT_TRUE(styles[1].italic);
  EXPECT_TRUE(styles[2].underline);
  EXPECT_TRUE(styles[3].strike);
  EXPECT_TRUE(styles[4].code);
  EXPECT_TRUE(styles[5].superscript);
  EXPECT_TRUE(styles[6].subscript);
  EXPECT_EQ(styles[7].color, (doc::Rgb{0xC0, 0x10, 0x20}));
  // 14.5 has an exact binary form, so plain equality is enough.
  EXPECT_EQ(styles[8].size, 14.5f);
  EXPECT_EQ(styles[9].link, "https://example.org/a_b?x=1%20");
  EXPECT_EQ(styles[10].link, "#target");
  EXPECT_NE(std::find(styled->inlines.begin(), styled->inlines.end(), ModelInline(ModelInline::Anchor{"target"})),
            styled->inlines.end());
  EXPECT_EQ(styled->inlines.back(), ModelInline(ModelInline::Equation{"(a+b)/(c+d)", false}));
  ASSERT_NE(equation, nullptr);
  EXPECT_EQ(equation->inlines[0], ModelInline(ModelInline::Equation{"\u221A(3&x)+\u03B1^2", true}));

  ASSERT_NE(read_table, nullptr);
  ASSERT_EQ(read_table->rows.size(), 2u);
  EXPECT_EQ(read_table->widths, (std::vector<float>{100, 120, 80}));
  EXPECT_EQ(read_table->rows[0][0].colspan, 2u);
  EXPECT_EQ(read_table->rows[0][0].shading, (doc::Rgb{0xFF, 0xFF, 0x00}));
  EXPECT_EQ(read_table->rows[0][1].rowspan, 2u);
  EXPECT_TRUE(read_table->rows[1][2].continuation);
  EXPECT_EQ(cell_plain_text(read_table->rows[1][1]), "y");
}

// Equations written by the equation model keep their linear text through LaTeX.
TEST(LatexRoundTrip, EquationTreesKeepTheirLinearText) {
  using namespace doc::mtest;
  const doc::MList trees[] = {
      L(Frac(T("a+b"), T("c+d"))),
      L(Sup(T("x"), T("a+b"))),
      L(Sub(T("a"), T("i"))),
      L(Rad({}, T("x+1"))),
      L(Rad(T("3"), T("x"))),
      L(R("\u03B1\u2264\u03B2")),
      L(Frac(T("1"), L(Rad({}, T("2"))))),
  };
  for (const doc::MList& tree : trees) {
    const std::string linear = doc::MNode::to_linear(tree);
    ModelDoc doc;
    ModelParagraph p;
    // Only the linear text is passed on, not the tree it came from.
    p.inlines.push_back(ModelInline::Equation{linear, false});
    doc.blocks.push_back(p);
    const ModelDoc back = read_model(write_latex_model(doc));
    ASSERT_EQ(back.blocks.size(), 1u) << linear;
    const auto* eq = back.blocks[0].para()->inlines.at(0).get_if<ModelInline::Equation>();
    ASSERT_NE(eq, nullptr) << linear;
    // The text read back is parsed and written out again before comparing, so it may be spelled
    // differently as long as it gives the same linear form. The first test is stricter and
    // compares the strings as they are.
    EXPECT_EQ(doc::MNode::to_linear(doc::MNode::parse_linear(eq->linear)), linear) << eq->linear;
  }
}

}  // namespace
}  // namespace formats::latex
