// Equations as Office Math markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx/write/equations.h"
#include "write_test_helpers.h"

namespace docx::write {
namespace {

using namespace test;
using O = doc::InlineObject;

constexpr std::string_view kCtrl =
    R"(<m:ctrlPr><w:rPr><w:rFonts w:ascii="Cambria Math" w:hAnsi="Cambria Math"/><w:i/></w:rPr></m:ctrlPr>)";
constexpr std::string_view kRunProps = R"(<w:rPr><w:rFonts w:ascii="Cambria Math" w:hAnsi="Cambria Math"/></w:rPr>)";

doc::MNode run(std::string text) { return doc::MRun::from_text(std::move(text)); }

// A plain run as written.
std::string r(std::string_view text) {
  return "<m:r>" + std::string(kRunProps) + R"(<m:t xml:space="preserve">)" + std::string(text) + "</m:t></m:r>";
}

std::string nodes_xml(const doc::MList& nodes) {
  std::string out;
  write_math_nodes(out, nodes, 0);
  return out;
}

O::Equation equation(doc::MList nodes, bool display = false, doc::MathJc jc = doc::MathJc::centerGroup,
                     std::string omml = {}) {
  doc::Math m;
  m.nodes = std::move(nodes);
  m.jc = jc;
  m.omml = std::move(omml);
  O::Equation e;
  e.display = display;
  e.math = m;
  return e;
}

std::string equation_xml(const O::Equation& e) {
  const doc::Document d = doc::Document::create();
  WriteContext ctx(d);
  std::string out;
  write_equation(ctx, out, e);
  return out;
}

TEST(DocxWriteEquations, InlineAndDisplay) {
  EXPECT_EQ(equation_xml(equation({run("x")})), "<m:oMath>" + r("x") + "</m:oMath>");
  EXPECT_EQ(equation_xml(equation({run("x")}, true, doc::MathJc::left)),
            R"(<m:oMathPara><m:oMathParaPr><m:jc m:val="left"/></m:oMathParaPr><m:oMath>)" + r("x") +
                "</m:oMath></m:oMathPara>");
  EXPECT_EQ(equation_xml(equation({run("x")}, true)), "<m:oMathPara><m:oMath>" + r("x") + "</m:oMath></m:oMathPara>");
  // An inline equation ignores its justification.
  EXPECT_EQ(equation_xml(equation({}, false, doc::MathJc::right)), "<m:oMath></m:oMath>");
  // Without a tree the linear text is parsed.
  O::Equation linear = equation({});
  linear.linear = "a/b";
  EXPECT_EQ(equation_xml(linear), "<m:oMath>" + nodes_xml(doc::MNode::parse_linear("a/b")) + "</m:oMath>");
  EXPECT_NE(equation_xml(linear).find("<m:f>"), std::string::npos);
}

TEST(DocxWriteEquations, KeptMarkup) {
  const std::string kept = "<m:oMath><m:r><m:t>a</m:t></m:r></m:oMath>";
  EXPECT_EQ(equation_xml(equation({run("b")}, false, doc::MathJc::centerGroup, kept)), kept);
  for (const std::string& bad : {std::string("<m:oMath><m:r></m:oMath>"), std::string("<m:oMath/><x:y/>"),
                                std::string("<m:r/>"), std::string("<m:oMath><q:r/></m:oMath>")}) {
    EXPECT_EQ(equation_xml(equation({run("b")}, false, doc::MathJc::centerGroup, bad)), "<m:oMath>" + r("b") + "</m:oMath>")
        << bad;
  }
}

TEST(DocxWriteEquations, RunProperties) {
  doc::MRun all = doc::MRun::from_text("<x>");
  all.lit = all.nor = true;
  all.scr = doc::MathScr::doubleStruck;
  all.sty = doc::MathSty::boldItalic;
  all.brk = 3;
  all.font = "Times";
  all.color = doc::Rgb{0xAA, 0x0B, 0x0C};
  all.size = 11;
  EXPECT_EQ(nodes_xml({all}),
            R"(<m:r><m:rPr><m:lit/><m:nor/><m:scr m:val="double-struck"/><m:sty m:val="bi"/><m:brk m:alnAt="3"/></m:rPr>)"
            R"(<w:rPr><w:rFonts w:ascii="Times" w:hAnsi="Times"/><w:color w:val="AA0B0C"/><w:sz w:val="22"/><w:szCs w:val="22"/></w:rPr>)"
            R"(<m:t xml:space="preserve">&lt;x&gt;</m:t></m:r>)");
  struct Case {
    float size;
    std::string val;
  };
  for (const Case& c : std::vector<Case>{{0.2f, "2"}, {5000, "3276"}, {10.25f, "21"}}) {
    doc::MRun sized = doc::MRun::from_text("y");
    sized.size = c.size;
    sized.font = "Ignored";  // not normal text: the math font
    sized.brk = 0;
    EXPECT_EQ(nodes_xml({sized}),
              R"(<m:r><m:rPr><m:brk/></m:rPr><w:rPr><w:rFonts w:ascii="Cambria Math" w:hAnsi="Cambria Math"/>)"
              R"(<w:sz w:val=")" + c.val + R"("/><w:szCs w:val=")" + c.val + R"("/></w:rPr><m:t xml:space="preserve">y</m:t></m:r>)");
  }
}

TEST(DocxWriteEquations, Structures) {
  struct Case {
    std::string name;
    doc::MNode node;
    std::string xml;
  };
  const std::string C(kCtrl);
  doc::MDelim brackets;
  brackets.beg = U'[';
  brackets.sep = U'|';
  brackets.grow = false;
  brackets.shp_match = true;
  brackets.elems = {{run("a")}, {}};
  doc::MNary sum;
  sum.chr = U'\u2211';
  sum.lim_loc = doc::LimLoc::undOvr;
  sum.grow = sum.sup_hide = true;
  sum.sub = {run("i")};
  doc::MNary integral;
  integral.chr = U'\u222B';
  doc::MMatrix matrix;
  matrix.rows = {{{run("1")}, {run("2")}, {}}, {{run("3")}, {run("4")}}};
  matrix.col_jc = {doc::ColJc::left};
  doc::MBorderBox box;
  box.hide = {true, false, false, true};
  box.strike = {false, true, false, false};
  const std::vector<Case> cases = {
      {"fraction with empty numerator", doc::MFrac{doc::FracKind::bar, {}, {run("2")}},
       "<m:f><m:fPr>" + C + "</m:fPr><m:num/><m:den>" + r("2") + "</m:den></m:f>"},
      {"skewed fraction", doc::MFrac{doc::FracKind::skewed, {run("1")}, {run("2")}},
       R"(<m:f><m:fPr><m:type m:val="skw"/>)" + C + "</m:fPr><m:num>" + r("1") + "</m:num><m:den>" + r("2") + "</m:den></m:f>"},
      {"pre-script", doc::MScript{doc::ScriptKind::pre, {run("b")}, {run("s")}, {run("p")}},
       "<m:sPre><m:sPrePr>" + C + "</m:sPrePr><m:sub>" + r("s") + "</m:sub><m:sup>" + r("p") + "</m:sup><m:e>" + r("b") +
           "</m:e></m:sPre>"},
      {"radical", doc::MRad{{}, true, {run("x")}},
       R"(<m:rad><m:radPr><m:degHide m:val="1"/>)" + C + "</m:radPr><m:deg/><m:e>" + r("x") + "</m:e></m:rad>"},
      {"sum", sum,
       R"(<m:nary><m:naryPr><m:chr m:val="∑"/><m:limLoc m:val="undOvr"/><m:grow m:val="1"/><m:supHide m:val="1"/>)" + C +
           "</m:naryPr><m:sub>" + r("i") + "</m:sub><m:sup/><m:e/></m:nary>"},
      {"integral", integral, "<m:nary><m:naryPr>" + C + "</m:naryPr><m:sub/><m:sup/><m:e/></m:nary>"},
      {"delimiter", brackets,
       R"(<m:d><m:dPr><m:begChr m:val="["/><m:endChr m:val=""/><m:grow m:val="0"/><m:shp m:val="match"/>)" + C +
           "</m:dPr><m:e>" + r("a") + "</m:e><m:e/></m:d>"},
      {"function", doc::MFunc{{run("sin")}, {run("x")}},
       "<m:func><m:funcPr>" + C + "</m:funcPr><m:fName>" + r("sin") + "</m:fName><m:e>" + r("x") + "</m:e></m:func>"},
      {"upper limit", doc::MLim{true, {run("x")}, {}},
       "<m:limUpp><m:limUppPr>" + C + "</m:limUppPr><m:e>" + r("x") + "</m:e><m:lim/></m:limUpp>"},
      {"accent", doc::MAcc{U'\u0303', {}}, R"(<m:acc><m:accPr><m:chr m:val="̃"/>)" + C + "</m:accPr><m:e/></m:acc>"},
      {"bar", doc::MBar{false, {}}, R"(<m:bar><m:barPr><m:pos m:val="bot"/>)" + C + "</m:barPr><m:e/></m:bar>"},
      {"border box", box,
       R"(<m:borderBox><m:borderBoxPr><m:hideTop m:val="1"/><m:hideRight m:val="1"/><m:strikeV m:val="1"/>)" + C +
           "</m:borderBoxPr><m:e/></m:borderBox>"},
      {"box", doc::MBoxed{}, "<m:box><m:boxPr>" + C + "</m:boxPr><m:e/></m:box>"},
      {"group character on top", doc::MGroupChr{U'\u23DE', true, {}},
       R"(<m:groupChr><m:groupChrPr><m:chr m:val="⏞"/><m:pos m:val="top"/><m:vertJc m:val="bot"/>)" + C +
           "</m:groupChrPr><m:e/></m:groupChr>"},
      {"equation array", doc::MEqArr{{{run("a#")}, {}}},
       R"(<m:eqArr><m:eqArrPr><m:maxDist m:val="1"/>)" + C + "</m:eqArrPr><m:e>" + r("a#") + "</m:e><m:e/></m:eqArr>"},
      {"matrix", matrix,
       R"(<m:m><m:mPr><m:mcs><m:mc><m:mcPr><m:count m:val="1"/><m:mcJc m:val="left"/></m:mcPr></m:mc>)"
       R"(<m:mc><m:mcPr><m:count m:val="1"/><m:mcJc m:val="center"/></m:mcPr></m:mc>)"
       R"(<m:mc><m:mcPr><m:count m:val="1"/><m:mcJc m:val="center"/></m:mcPr></m:mc></m:mcs>)" + C +
           "</m:mPr><m:mr><m:e>" + r("1") + "</m:e><m:e>" + r("2") + "</m:e><m:e/></m:mr><m:mr><m:e>" + r("3") +
           "</m:e><m:e>" + r("4") + "</m:e><m:e/></m:mr></m:m>"},
      {"empty matrix", doc::MMatrix{},
       R"(<m:m><m:mPr><m:mcs><m:mc><m:mcPr><m:count m:val="1"/><m:mcJc m:val="center"/></m:mcPr></m:mc></m:mcs>)" + C +
           "</m:mPr></m:m>"},
      {"phantom", doc::MPhant{false, true, false, true, {}},
       R"(<m:phant><m:phantPr><m:show m:val="0"/><m:zeroWid m:val="1"/><m:zeroDesc m:val="1"/>)" + C +
           "</m:phantPr><m:e/></m:phant>"},
  };
  for (const Case& c : cases) EXPECT_EQ(nodes_xml({c.node}), c.xml) << c.name;
}

TEST(DocxWriteEquations, DeepListsAreCutOff) {
  doc::MList list = {run("x")};
  for (int i = 0; i < 70; ++i) list = {doc::MBoxed{list}};
  const std::string xml = nodes_xml(list);
  EXPECT_EQ(xml.find("<m:r>"), std::string::npos);
  EXPECT_EQ(count(xml, "<m:box>"), 65u);
  EXPECT_NE(xml.find("</m:boxPr><m:e></m:e></m:box>"), std::string::npos);
}

doc::MNode numbered_array(std::vector<doc::MList> rows) { return doc::MEqArr{std::move(rows)}; }

TEST(DocxWriteEquations, NumberedRows) {
  const doc::Document d = doc::Document::create();
  WriteContext ctx(d);
  ctx.equation_number = 2;
  doc::Math m;
  doc::MRun literal = doc::MRun::from_text("#lit");
  literal.lit = true;
  m.nodes = {numbered_array({{run("E=mc^2#")}, {run("x#(7)")}, {run("y")}, {literal}, {run("a#"), run("b")}})};
  const auto changed = number_equation_rows(m, true, ctx);
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(ctx.equation_number, 5u);
  doc::MDelim three;
  three.beg = U'(';
  three.end = U')';
  three.elems = {{run("3")}};
  const auto& rows = std::get<doc::MEqArr>(changed->nodes.front()).rows;
  EXPECT_EQ(rows[0], (doc::MList{run("E=mc^2#"), three}));
  EXPECT_EQ(rows[1], doc::MList{run("x#(7)")});
  EXPECT_EQ(rows[4], (doc::MList{run("a#"), run("b")}));
  std::string written;
  write_math_nodes(written, {rows[0].back()}, 0);
  EXPECT_EQ(written, R"(<m:d><m:dPr><m:sepChr m:val=""/>)" + std::string(kCtrl) + "</m:dPr><m:e>" + r("3") + "</m:e></m:d>");

  EXPECT_FALSE(number_equation_rows(m, false, ctx).has_value());
  doc::Math two = m;
  two.nodes.push_back(run("z"));
  EXPECT_FALSE(number_equation_rows(two, true, ctx).has_value());
  EXPECT_EQ(ctx.equation_number, 5u);
  ctx.equation_number = std::numeric_limits<std::uint32_t>::max();
  EXPECT_TRUE(number_equation_rows(m, true, ctx).has_value());
  EXPECT_EQ(ctx.equation_number, std::numeric_limits<std::uint32_t>::max());
}

TEST(DocxWriteEquations, NumbersRunAcrossParts) {
  doc::Document d = doc::Document::create();
  const auto numbered = [](std::string omml) {
    return equation({numbered_array({{run("a#")}})}, true, doc::MathJc::centerGroup, std::move(omml));
  };
  const std::string kept = "<m:oMath><m:r><m:t>kept</m:t></m:r></m:oMath>";
  doc::Paragraph first = with_object(para(""), 0, numbered(kept));
  first = with_object(std::move(first), first.text.size(), O::NoteRef{doc::NoteKind::Footnote, 1, ""});
  doc::Paragraph second = with_object(para(""), 0, numbered({}));
  d.body = blocks({first, second});
  d.parts[1] = doc::Part{doc::PartKind::Footnote, blocks({with_object(para(""), 0, numbered({}))})};
  const Written w = write(d);
  const std::string body = w.part("word/document.xml");
  // The kept markup is written as it stands but its row takes number 1.
  EXPECT_NE(body.find("<m:oMathPara>" + kept + "</m:oMathPara>"), std::string::npos);
  EXPECT_NE(body.find("<m:e>" + r("2") + "</m:e>"), std::string::npos) << body;
  EXPECT_NE(w.part("word/footnotes.xml").find("<m:e>" + r("3") + "</m:e>"), std::string::npos);
}

}  // namespace
}  // namespace docx::write
