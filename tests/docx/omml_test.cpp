// Equations read from Office Math Markup into trees with their linear text.
#include <gtest/gtest.h>

#include <string>

#include "docx/read/omml.h"
#include "drawing_test_util.h"
#include "read_test_util.h"

namespace docx::read {
namespace {

using doc::MList;
using doc::MNode;
using test::xml;

// Reads inner as the content of one equation and returns its top-level nodes. The justification
// passed in plays no part in them.
MList nodes(std::string_view inner) {
  const XmlTree t = xml("<m:oMath>" + std::string(inner) + "</m:oMath>");
  return read_omath(t.root(), doc::MathJc::centerGroup).nodes;
}

// The only node of a list, of the kind expected.
template <class T>
T only(const MList& list) {
  // The checks here do not stop the test, since ASSERT macros need a function returning void. On a
  // mismatch the caller gets a default T, so its later checks fail or pass without touching a node
  // that is not there.
  EXPECT_EQ(list.size(), 1u);
  if (list.size() != 1 || !std::holds_alternative<T>(list[0])) {
    ADD_FAILURE() << "unexpected node";
    return T{};
  }
  return std::get<T>(list[0]);
}

// Builds a math run. The properties in rpr go in front of the text and may hold both m:rPr and
// w:rPr.
std::string r(std::string_view text, std::string_view rpr = "") {
  return "<m:r>" + std::string(rpr) + "<m:t>" + std::string(text) + "</m:t></m:r>";
}

// Gives each kind of structure with few or no properties and checks what the reader fills in, then
// sets single properties to see that they override the defaults.
TEST(DocxReadOmml, StructureDefaults) {
  EXPECT_EQ(only<doc::MFrac>(nodes("<m:f><m:num>" + r("a") + "</m:num><m:den>" + r("b") + "</m:den></m:f>")).kind,
            doc::FracKind::bar);
  EXPECT_EQ(only<doc::MFrac>(nodes("<m:f><m:fPr><m:type m:val=\"lin\"/></m:fPr></m:f>")).kind,
            doc::FracKind::linear);

  // With no properties and no content, a delimiter still gets parentheses, a bar as separator and
  // one element.
  const auto d = only<doc::MDelim>(nodes("<m:d/>"));
  EXPECT_EQ(d.beg, U'(');
  EXPECT_EQ(d.end, U')');
  EXPECT_EQ(d.sep, U'|');
  EXPECT_TRUE(d.grow);
  EXPECT_EQ(d.elems.size(), 1u);
  const auto d2 = only<doc::MDelim>(nodes(
      "<m:d><m:dPr><m:begChr m:val=\"\"/><m:endChr m:val=\"\xE2\x8C\xAA\"/><m:grow m:val=\"0\"/>"
      "<m:shp m:val=\"match\"/></m:dPr><m:e>" + r("x") + "</m:e><m:e/></m:d>"));
  // beg is optional. Here it ends up unset, unlike the parenthesis that a delimiter without
  // properties gets above.
  EXPECT_FALSE(d2.beg.has_value());
  EXPECT_EQ(d2.end, U'\u232A');
  EXPECT_EQ(d2.sep, U'|');
  EXPECT_FALSE(d2.grow);
  EXPECT_TRUE(d2.shp_match);
  // An empty m:e still counts as an element.
  EXPECT_EQ(d2.elems.size(), 2u);

  // Unlike a delimiter, an n-ary operator does not grow by default. Its limit location stays unset
  // when the file names none, so later code can tell "not given" from a choice.
  const auto n = only<doc::MNary>(nodes("<m:nary><m:e>" + r("x") + "</m:e></m:nary>"));
  EXPECT_EQ(n.chr, U'\u222B');
  EXPECT_FALSE(n.grow);
  EXPECT_FALSE(n.lim_loc.has_value());
  const auto n2 = only<doc::MNary>(nodes(
      "<m:nary><m:naryPr><m:chr m:val=\"\xE2\x88\x91\"/><m:limLoc m:val=\"undOvr\"/><m:grow/>"
      "<m:subHide m:val=\"off\"/></m:naryPr></m:nary>"));
  EXPECT_EQ(n2.chr, U'\u2211');
  EXPECT_EQ(n2.lim_loc, doc::LimLoc::undOvr);
  // A switch written without a value counts as on, as m:grow does here; "off" turns one off.
  EXPECT_TRUE(n2.grow);
  EXPECT_FALSE(n2.sub_hide);

  EXPECT_EQ(only<doc::MAcc>(nodes("<m:acc><m:e/></m:acc>")).chr, U'\u0302');
  const auto g = only<doc::MGroupChr>(nodes("<m:groupChr/>"));
  EXPECT_EQ(g.chr, U'\u23DF');
  EXPECT_FALSE(g.top);
  EXPECT_TRUE(only<doc::MBar>(nodes("<m:bar><m:barPr><m:pos m:val=\"top\"/></m:barPr></m:bar>")).top);
  EXPECT_TRUE(only<doc::MRad>(nodes("<m:rad><m:radPr><m:degHide/></m:radPr></m:rad>")).deg_hide);
  const auto b = only<doc::MBorderBox>(nodes(
      "<m:borderBox><m:borderBoxPr><m:hideTop/><m:strikeTLBR m:val=\"1\"/></m:borderBoxPr></m:borderBox>"));
  // The first slot of hide stands for the top edge, and the last slot of strike for the strikeTLBR
  // line.
  EXPECT_EQ(b.hide, (std::array<bool, 4>{true, false, false, false}));
  EXPECT_EQ(b.strike, (std::array<bool, 4>{false, false, false, true}));
  const auto p = only<doc::MPhant>(nodes("<m:phant><m:phantPr><m:zeroWid/></m:phantPr></m:phant>"));
  // A phantom is shown unless the file says otherwise, even when its width is set to zero.
  EXPECT_TRUE(p.show);
  EXPECT_TRUE(p.zero_wid);
  EXPECT_FALSE(p.zero_asc);
  const auto s = only<doc::MScript>(nodes("<m:sSubSup><m:e>" + r("x") + "</m:e><m:sub>" + r("i") +
                                           "</m:sub><m:sup>" + r("2") + "</m:sup></m:sSubSup>"));
  EXPECT_EQ(s.kind, doc::ScriptKind::subSup);
  EXPECT_EQ(MNode::to_linear(s.sup), "2");
  EXPECT_TRUE(only<doc::MLim>(nodes("<m:limUpp/>")).upper);
  EXPECT_EQ(only<doc::MEqArr>(nodes("<m:eqArr><m:e/><m:e/><m:e/></m:eqArr>")).rows.size(), 3u);
}

TEST(DocxReadOmml, Runs) {
  // Covers which properties a run takes from m:rPr and which from w:rPr. The deciding flag is nor:
  // when it is set, the Word font, bold and italic count.
  const auto styled = only<doc::MRun>(nodes(
      r("x", "<m:rPr><m:sty m:val=\"bi\"/><m:scr m:val=\"double-struck\"/><m:brk m:alnAt=\"3\"/></m:rPr>"
             "<w:rPr><w:rFonts w:ascii=\"Arial\"/><w:b/><w:sz w:val=\"24\"/><w:color w:val=\"FF0000\"/></w:rPr>")));
  EXPECT_EQ(styled.sty, doc::MathSty::boldItalic);
  EXPECT_EQ(styled.scr, doc::MathScr::doubleStruck);
  EXPECT_EQ(styled.brk, 3);
  // Without normal text, the Word fonts and bold are ignored; size and colour are kept.
  EXPECT_FALSE(styled.font.has_value());
  // Word sizes are in half points, so 24 gives 12.
  EXPECT_EQ(styled.size, 12.0f);
  EXPECT_EQ(styled.color, (doc::Rgb{255, 0, 0}));

  // A plain Word run inside an equation is taken as normal text, with its tab kept as a character
  // between the two texts. It names no ascii font, so the hAnsi one is used.
  const auto word = only<doc::MRun>(
      nodes("<w:r><w:rPr><w:rFonts w:hAnsi=\"Cambria\"/><w:b/><w:sz w:val=\"4000\"/><w:color w:val=\"auto\"/>"
            "</w:rPr><w:t>ab</w:t><w:tab/><w:t>c</w:t></w:r>"));
  EXPECT_EQ(word.text, "ab\tc");
  EXPECT_TRUE(word.nor);
  EXPECT_EQ(word.sty, doc::MathSty::bold);
  EXPECT_EQ(word.font, "Cambria");
  // 4000 half points would be 2000 points, which is out of range. Such a size is dropped and not
  // clamped, and the same goes for the size of 1 below.
  EXPECT_FALSE(word.size.has_value());
  EXPECT_FALSE(word.color.has_value());

  // The alignment number of a break is clamped to 255. A missing or unreadable one gives 0, so the
  // break itself is still recorded.
  EXPECT_EQ(only<doc::MRun>(nodes(r("x", "<m:rPr><m:brk m:alnAt=\"300\"/></m:rPr>"))).brk, 255);
  EXPECT_EQ(only<doc::MRun>(nodes(r("x", "<m:rPr><m:brk/></m:rPr>"))).brk, 0);
  EXPECT_EQ(only<doc::MRun>(nodes(r("x", "<m:rPr><m:brk m:alnAt=\"-\"/></m:rPr>"))).brk, 0);
  EXPECT_FALSE(only<doc::MRun>(nodes(r("x", "<w:rPr><w:sz w:val=\"1\"/></w:rPr>"))).size.has_value());
  EXPECT_EQ(only<doc::MRun>(nodes(r("x", "<m:rPr><m:nor/></m:rPr><w:rPr><w:i/></w:rPr>"))).sty,
            doc::MathSty::italic);

  // Equal neighbours merge; inserted text is read, deleted text is not; empty runs vanish.
  const auto merged = only<doc::MRun>(
      nodes(r("a") + "<w:ins>" + r("b") + "</w:ins><w:del>" + r("gone") + "</w:del>" + "<m:r/>" + r("c")));
  EXPECT_EQ(merged.text, "abc");
}

TEST(DocxReadOmml, MatrixAndLevelLimits) {
  std::string cells;
  for (int i = 0; i < 70; ++i) cells += "<m:e>" + r("x") + "</m:e>";
  std::string rows;
  for (int i = 0; i < 1001; ++i) rows += "<m:mr><m:e/></m:mr>";
  // The column groups ask for 2 + 100 = 102 columns, the first row has 70 cells, and there are 1 +
  // 1001 = 1002 rows. All three go past the limits.
  const auto m = only<doc::MMatrix>(nodes(
      "<m:m><m:mPr><m:mcs><m:mc><m:mcPr><m:count m:val=\"2\"/><m:mcJc m:val=\"left\"/></m:mcPr></m:mc>"
      "<m:mc><m:mcPr><m:count m:val=\"100\"/><m:mcJc m:val=\"right\"/></m:mcPr></m:mc></m:mcs></m:mPr>"
      "<m:mr>" + cells + "</m:mr>" + rows + "</m:m>"));
  ASSERT_EQ(m.col_jc.size(), 64u);
  // Index 1 is the last column of the first group and index 2 the first of the second, so this
  // checks that the counts are expanded in order.
  EXPECT_EQ(m.col_jc[1], doc::ColJc::left);
  EXPECT_EQ(m.col_jc[2], doc::ColJc::right);
  ASSERT_EQ(m.rows.size(), 1000u);
  EXPECT_EQ(m.rows[0].size(), 64u);

  // 40 fractions nested in numerators: the 33rd sits at level 64 and has empty arguments.
  std::string nested = r("x");
  // Wraps from the inside out, so the last fraction added is the outermost. Each fraction uses two
  // levels, its own and that of its argument, which puts the 33rd at 32 * 2 = 64.
  for (int i = 0; i < 40; ++i) nested = "<m:f><m:num>" + nested + "</m:num><m:den>" + r("y") + "</m:den></m:f>";
  MList list = nodes(nested);
  int depth = 0;
  const doc::MFrac* f = nullptr;
  while (list.size() == 1 && std::holds_alternative<doc::MFrac>(list[0])) {
    f = &std::get<doc::MFrac>(list[0]);
    ++depth;
    // Copied out before list is replaced: f points into list, so assigning f->num to it directly
    // would overwrite the storage being read.
    MList next = f->num;
    // The fraction at the limit has already been counted when its empty numerator ends the walk.
    if (next.empty()) break;
    list = std::move(next);
  }
  EXPECT_EQ(depth, 33);
}

TEST(DocxReadOmml, EquationObjectsInParagraphs) {
  const doc::Paragraph p = test::read_one(
      "<w:p><w:r><w:t>a</w:t></w:r><m:oMath><m:sSup><m:e>" + r("x") + "</m:e><m:sup>" + r("2") +
      "</m:sup></m:sSup></m:oMath><m:oMathPara><m:oMathParaPr><m:jc m:val=\"left\"/></m:oMathParaPr>"
      "<m:oMath>" + r("y") + "</m:oMath><m:oMath>" + r("z") + "</m:oMath></m:oMathPara></w:p>");
  // One inline equation and two from the m:oMathPara, each of which becomes an object of its own.
  ASSERT_EQ(p.objects.size(), 3u);
  const auto* inline_eq = p.objects[0].get_if<doc::InlineObject::Equation>();
  ASSERT_NE(inline_eq, nullptr);
  EXPECT_FALSE(inline_eq->display);
  EXPECT_EQ(inline_eq->linear, "x^2");
  EXPECT_EQ(inline_eq->math->jc, doc::MathJc::centerGroup);
  // The source markup is kept next to the parsed tree.
  EXPECT_TRUE(inline_eq->math->omml.starts_with("<m:oMath><m:sSup>"));
  EXPECT_FALSE(inline_eq->math->linear);
  const auto* display = p.objects[2].get_if<doc::InlineObject::Equation>();
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(display->display);
  EXPECT_EQ(display->linear, "z");
  // The justification stands on the surrounding m:oMathPara and is handed to the equations in it.
  // The inline one has no such parent and gets centerGroup.
  EXPECT_EQ(display->math->jc, doc::MathJc::left);

  // "middle" is not a known value and falls back to centerGroup.
  for (auto [jc, want] : {std::pair{"center", doc::MathJc::center}, std::pair{"right", doc::MathJc::right},
                          std::pair{"centerGroup", doc::MathJc::centerGroup},
                          std::pair{"middle", doc::MathJc::centerGroup}}) {
    const XmlTree t = xml("<m:oMathPara><m:oMathParaPr><m:jc m:val=\"" + std::string(jc) +
                          "\"/></m:oMathParaPr></m:oMathPara>");
    EXPECT_EQ(read_math_para_jc(t.root()), want) << jc;
  }
}

}  // namespace
}  // namespace docx::read
