// The LaTeX form of equations: what the writer writes for each kind and run style, what the
// reader builds from commands, scripts, operators, delimiters and environments, its limits,
// and writer-to-reader round trips over the vocabulary both share.
#include <gtest/gtest.h>

#include <string>

#include "doc/math.h"
#include "doc/math_latex.h"
#include "doc/math_test_util.h"

namespace doc {
namespace {

using namespace mtest;

// An empty sty leaves the style unset, which is not the same as MathSty::plain: a plain "d" must
// be written as \mathrm{d}, while a run from R("x") has no style and is written bare. Setting nor
// turns the run into ordinary text, written with \text.
MNode styled(std::string text, std::optional<MathSty> sty, MathScr scr = MathScr::roman, bool nor = false) {
  MRun r = MRun::from_text(std::move(text));
  r.sty = sty;
  r.scr = scr;
  r.nor = nor;
  return r;
}

// The hide flags keep their defaults, so an empty sub or sup is just an empty list here. The
// writer leaves such a script out: with both empty and no placement, a sum over x becomes "\sum
// {x}".
MNode nary(char32_t chr, std::optional<LimLoc> loc, MList sub, MList sup, MList e) {
  MNary n;
  n.chr = chr;
  n.lim_loc = loc;
  n.sub = std::move(sub);
  n.sup = std::move(sup);
  n.e = std::move(e);
  return n;
}

// upper picks the side of the limit: true puts l above e, false below. The writer may choose a
// different command for each side, as with "\overset{n}{\lim }" against "\lim _{n}".
MNode lim(bool upper, MList e, MList l) { return MLim{upper, std::move(e), std::move(l)}; }

MNode eq_arr(std::vector<MList> rows) { return MEqArr{std::move(rows)}; }

TEST(MathLatexWriter, WritesEachKindAndRunStyle) {
  const MNode lit_hash = [] {
    MRun r = MRun::from_text("E=mc^2#1");
    return MNode(r);
  }();
  // A command that ends in a letter needs a space before the next text, or "\sum" and "x" would
  // fuse into another command; the space is trimmed at the very end, as in "x\quad". The placement
  // cases show when \limits or \nolimits appears: subSup on a sum needs \nolimits, on an integral
  // it adds nothing, and an unset placement writes neither.
  const struct {
    MList nodes;
    std::string want;
  } cases[] = {
      {{}, ""},
      {T("x"), "x"},
      {L(R("x"), R("\u2003")), "x\\quad"},  // trimmed at the end
      {L(styled("sin", MathSty::plain)), "\\sin"},
      {L(styled("sinh x", MathSty::plain)), "\\mathrm{sinh x}"},
      {L(styled("2", MathSty::plain)), "2"},
      {L(styled("d", MathSty::plain)), "\\mathrm{d}"},
      {L(styled("d", MathSty::italic)), "d"},
      {L(styled("x", MathSty::bold)), "\\mathbf{x}"},
      {L(styled("x", MathSty::boldItalic)), "\\boldsymbol{x}"},
      {L(styled("R", MathSty::bold, MathScr::doubleStruck)), "\\mathbb{R}"},
      {L(styled("a}b", std::nullopt, MathScr::roman, true)), "\\text{a}b}"},
      {T("a\\b"), "a\\backslash b"},
      {T("x^2"), "x^2"},
      {T("50%"), "50\\%"},
      {T("\u2212"), "-"},
      {T("\u221Ax"), "\u221Ax"},
      {T("\u2211x"), "\\sum x"},
      {T("a\u2264b\u2192c"), "a\\le b\\rightarrow c"},
      {L(Frac(T("a"), T("b"))), "\\frac{a}{b}"},
      {L(Frac(T("a"), T("b"), FracKind::linear)), "{a}/{b}"},
      {L(Frac(T("a"), T("b"), FracKind::noBar)), "\\genfrac{}{}{0pt}{}{a}{b}"},
      {L(Script(ScriptKind::subSup, T("x"), T("i"), T("2"))), "{x}_{i}^{2}"},
      {L(Script(ScriptKind::pre, T("C"), T("1"), T("2"))), "{}_{1}^{2}{C}"},
      {L(Rad(T("x"), T("x"), true)), "\\sqrt{x}"},
      {L(Rad(T("3"), T("x"))), "\\sqrt[3]{x}"},
      {L(nary(U'\u2211', LimLoc::subSup, T("i"), {}, T("x"))), "\\sum\\nolimits_{i} {x}"},
      {L(nary(U'\u222B', LimLoc::subSup, T("i"), {}, T("x"))), "\\int_{i} {x}"},
      {L(nary(U'\u2211', std::nullopt, {}, {}, T("x"))), "\\sum {x}"},
      {L(nary(U'\u2211', LimLoc::undOvr, T("i"), T("n"), T("x"))), "\\sum\\limits_{i}^{n} {x}"},
      {L(Delim(U'(', std::nullopt, {T("a"), T("b")})), "\\left(a\\middle|b\\right."},
      {L(Delim(U'\u27E8', U'\u27E9', {T("a")})), "\\left\\langle a\\right\\rangle"},
      {L(Delim(U'{', U'\u2016', {T("a")})), "\\left\\{a\\right\\|"},
      {L(MNode(MAcc{U'\u030A', T("x")})), "\\vec{x}"},
      {L(MNode(MAcc{U'\u0302', T("x")})), "\\hat{x}"},
      {L(lim(false, L(styled("lim", MathSty::plain)), T("n"))), "\\lim _{n}"},
      {L(lim(true, L(styled("lim", MathSty::plain)), T("n"))), "\\overset{n}{\\lim }"},
      {L(lim(true, L(MNode(MGroupChr{U'\u23DE', true, T("a")})), T("n"))), "\\overbrace{a}^{n}"},
      {L(MNode(MBar{false, T("x")})), "\\underline{x}"},
      {L(MNode(MBoxed{T("x")})), "{x}"},
      {L(eq_arr({L(lit_hash)})), "E=mc^2\\#1"},
      {L(eq_arr({T("a"), T("b")})), "\\begin{aligned}a\\\\b\\end{aligned}"},
      {L(eq_arr({T("x&=y"), T("z")})), "\\begin{aligned}x&=y\\\\z\\end{aligned}"},
      {L(MNode(MMatrix{{{T("a"), T("b")}, {T("c"), T("d")}}, {}})), "\\begin{matrix}a&b\\\\c&d\\end{matrix}"},
  };
  // The trees are only compared as text here, so what a tree loses in writing goes unnoticed: the
  // hidden degree of a radical disappears and \sqrt{x} is expected. The dump names the failing
  // tree, since the loop gives no case number.
  for (const auto& c : cases) EXPECT_EQ(MNode::to_latex(c.nodes), c.want) << dump(c.nodes);
}

TEST(MathLatexWriter, LiteralAmpersandInAnArrayIsEscapedAndDepthStopsChildren) {
  MRun lit = MRun::from_text("a&b");
  // The lit flag decides what an ampersand means: the literal run gives "a\&b", whereas "x&=y" in
  // the writer table keeps its bare ampersand as an alignment point.
  lit.lit = true;
  EXPECT_EQ(MNode::to_latex(L(eq_arr({L(MNode(lit)), T("c")}))), "\\begin{aligned}a\\&b\\\\c\\end{aligned}");

  std::string out;
  // The third argument is the starting depth. At 65 the fraction still writes its own command, but
  // the runs inside its two arguments are left out, so the braces stay balanced around nothing.
  MNode::write_latex(Frac(T("a"), T("b")), out, 65);
  EXPECT_EQ(out, "\\frac{}{}");
  out.clear();
  // Cell separators belong to the matrix and not to its cells, so three dropped cells still leave
  // two ampersands.
  MNode::write_latex(MNode(MMatrix{{{T("a"), T("b"), T("c")}}, {}}), out, 65);
  EXPECT_EQ(out, "\\begin{matrix}&&\\end{matrix}");

  // A chain of 70 fractions writes the commands of every level but text only down to 64.
  MList chain = T("x");
  // Each pass wraps the chain in one more numerator, so x ends up deepest, below 70 fractions,
  // while every level has its own y. The cutoff therefore removes x but keeps the y of the outer
  // levels.
  for (int i = 0; i < 70; ++i) chain = L(Frac(std::move(chain), T("y")));
  const std::string deep = MNode::to_latex(chain);
  EXPECT_EQ(deep.find('x'), std::string::npos);
  EXPECT_NE(deep.find("y"), std::string::npos);
}

TEST(MathLatexReader, TokensSequencesAndSymbols) {
  // In the expected dumps a script lists base, subscript and superscript, with empty places kept:
  // "script:sup('x';;'2')" has no subscript. An unbraced script takes one character, so x^10
  // raises x to 1 and leaves 0 behind. Braces only group: in {ab}^2 the script binds to b alone.
  // An n-ary body runs up to the next operator, which is why "+ b" stays outside the sum.
  const struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"x^2", "script:sup('x';;'2')"},
      {"x_i^2", "script:subSup('x';'i';'2')"},
      {"x^2_i", "script:subSup('x';'i';'2')"},
      {"x^10", "script:sup('x';;'1') '0'"},
      {"x^2^3", "script:sup(script:sup('x';;'2');;'3')"},
      {"^2", "script:sup(;;'2')"},
      {"{ab}^2", "'a' script:sup('b';;'2')"},
      {"\\sum_{i=1}^n a_i + b", "nary:\u2211('i=1';'n';script:sub('a';'i';)) '+b'"},
      {"\\int\\limits_0^1 f\\,dx = 1", "nary:\u222B@undOvr('0';'1';'f\u2009dx') '=1'"},
      {"\\sum \\sum x", "nary:\u2211-sub-sup(;;nary:\u2211-sub-sup(;;'x'))"},
      {"a & b", "'a&b'"},
      {"a \\\\ b", "'ab'"},
      {"\\alpha+\\beta", "'\u03B1+\u03B2'"},
      {"\\foo x", "'\\foox'"},
      {"$x$", "'$x$'"},
      {"a%b", "'a%b'"},
      {"x}y", "'xy'"},
      {"a~b", "'a\u00A0b'"},
      {"x\\", "'x'"},
      {"\\doubleR", "'\u211D'"},
  };
  // Malformed input never fails, it degrades: an unknown command stays as text, a stray closing
  // brace, a lone backslash and a row break outside an environment are dropped, and the percent
  // sign is an ordinary character that starts no comment.
  for (const auto& c : cases) EXPECT_EQ(dump(MNode::parse_latex(c.text)), c.want) << c.text;

  // \eqno changes the shape of the whole result: everything before it moves into one equation
  // array, so the top level holds a single node.
  const MList numbered = MNode::parse_latex("E=mc^2 \\eqno");
  ASSERT_EQ(numbered.size(), 1u);
  EXPECT_EQ(numbered[0].kind(), MKind::eqArr);
}

TEST(MathLatexReader, LimitsOfLengthAndDepth) {
  // Text past 20000 characters is cut off without an error, so the extra 5000 letters vanish and
  // the rest still forms one run.
  const MList long_text = MNode::parse_latex(std::string(25000, 'a'));
  ASSERT_EQ(long_text.size(), 1u);
  EXPECT_EQ(long_text[0].run()->text, std::string(20000, 'a'));

  // The y stands outside the braces on purpose: it shows whether going too deep costs only the
  // inner group or everything.
  auto nested = [](int n) { return std::string(n, '{') + "x" + std::string(n, '}') + "y"; };
  EXPECT_EQ(dump(MNode::parse_latex(nested(31))), "'xy'");
  // The 32nd brace level is the first one refused, and the result is then empty as a whole; even
  // the y outside the braces is gone.
  EXPECT_EQ(dump(MNode::parse_latex(nested(32))), "");
  EXPECT_EQ(dump(MNode::parse_latex(nested(40))), "");
}

TEST(MathLatexReader, CommandsAndEnvironments) {
  // Arguments without braces are single characters, so \frac12 is 1 over 2, and a missing argument
  // becomes an empty list. Braces also shield: in \sqrt[{a]}]{x} the inner bracket does not end
  // the degree, and {\sin} x keeps \sin from taking x as its argument.
  const struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"\\frac12", "frac:bar('1';'2')"},
      {"\\frac{a}", "frac:bar('a';)"},
      {"\\frac{a}}", "frac:bar('a';)"},
      {"\\binom{n}{k}", "delim:()(frac:noBar('n';'k'))"},
      {"\\sqrt[3]{x}", "rad('3';'x')"},
      {"\\sqrt{x}", "rad:hide(;'x')"},
      {"\\sqrt[{a]}]{x}", "rad('a]';'x')"},
      {"\\left( \\frac{a}{b} \\right)", "delim:()(frac:bar('a';'b'))"},
      {"\\left\\{ x \\middle| y \\right.", "delim:{~sep|('x';'y')"},
      {"\\left\\langle x \\right\\rangle", "delim:\u27E8\u27E9('x')"},
      {"\\left( x", "delim:(~('x')"},
      {"\\bigl( x \\bigr)", "'(x)'"},
      {"\\big\\foo x", "'x'"},
      {"\\mathrm{d}x", "'d'* 'x'"},
      {"\\sin x", "func('sin'*;'x')"},
      {"\\sin^2 x", "func(script:sup('sin'*;;'2');'x')"},
      {"\\sin", "'sin'*"},
      {"\\lim_{x\\to 0} f", "func(lim:under('lim'*;'x' '\u2192' '0');'f')"},
      {"\\operatorname{sn} u", "func('sn'*;'u')"},
      {"{\\sin} x", "'sin'* 'x'"},
      {"\\sin x^2", "func('sin'*;script:sup('x';;'2'))"},
      {"\\overbrace{a+b}^{n}", "lim:over(groupChr:\u23DEtop('a' '+' 'b');'n')"},
      {"\\underbrace{a+b}_{n}", "lim:under(groupChr:\u23DFbot('a' '+' 'b');'n')"},
      {"\\overbrace{a}_{n}", "script:sub(groupChr:\u23DEtop('a');'n';)"},
      {"\\overset{!}{=}", "lim:over('=';'!')"},
      {"\\hat{x}\\mathring y", "acc:\u0302('x') acc:\u030A('y')"},
      {"\\overline{x}\\underline{y}", "bar:top('x') bar:bot('y')"},
      {"\\boxed{x}", "borderBox('x')"},
      {"\\phantom{x}", "phant:0000('x')"},
      {"\\begin{pmatrix}1&2\\\\3&4\\end{pmatrix}", "delim:()(matrix('1','2';'3','4'))"},
      {"\\begin{Vmatrix}a\\end{Vmatrix}", "delim:\u2016\u2016(matrix('a'))"},
      {"\\begin{cases} 1 & x>0 \\\\ 0 & x \\le 0 \\end{cases}", "delim:{~(eqArr('1&x>0';'0&x\u22640'))"},
      {"\\begin{rcases} a \\end{rcases}", "delim:~}(eqArr('a'))"},
      {"\\begin{aligned} a &= b \\\\ \\end{aligned}", "eqArr('a&=b')"},
      {"\\begin{array}{cc} a & b \\end{array}", "matrix('c' 'c' 'a','b')"},
      {"\\begin{matrix} a \\\\ b", "matrix('a';'b')"},
      {"\\#", "eqArr('#'*)"},
      {"\\,\\:\\;\\!\\ ", "'\u2009\u205F\u2005 '"},
  };
  // A star after a run marks one that carries a property, such as the upright style of \sin or the
  // literal flag of \#. A brace becomes a limit only with the script on its own side: \overbrace
  // with ^ gives lim:over, with _ an ordinary subscript. A row break just before \end adds no
  // empty row, and a missing \end or \right is accepted.
  for (const auto& c : cases) EXPECT_EQ(dump(MNode::parse_latex(c.text)), c.want) << c.text;
}

TEST(MathLatexReader, StylesTextAndEscapesSetTheRunFields) {
  const MList bb = MNode::parse_latex("\\mathbb{R}");
  ASSERT_EQ(bb.size(), 1u);
  EXPECT_EQ(bb[0].run()->scr, MathScr::doubleStruck);
  // \mathbb names a script and no style, so sty has to stay unset; a default filled in here would
  // make the run differ from one that never had a style.
  EXPECT_FALSE(bb[0].run()->sty.has_value());

  // A style command sets only what it names: bold on a script letter keeps the script.
  const MList both = MNode::parse_latex("\\mathbf{\\mathcal{A}}");
  ASSERT_EQ(both.size(), 1u);
  EXPECT_EQ(both[0].run()->scr, MathScr::script);
  EXPECT_EQ(both[0].run()->sty, MathSty::bold);

  const MList text = MNode::parse_latex("\\text{if } x");
  // The text run and x stay two runs because their properties differ; the space before the closing
  // brace is dropped, leaving "if".
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(text[0], styled("if", MathSty::plain, MathScr::roman, true));
  EXPECT_EQ(text[1], R("x"));
  EXPECT_EQ(MNode::parse_latex("\\textbf{a}")[0], styled("a", MathSty::bold, MathScr::roman, true));
  EXPECT_EQ(MNode::parse_latex("\\text{a\\ b}")[0].run()->text, "a  b");
  // Commands are resolved inside \text too, and their characters join the surrounding text in one
  // run.
  EXPECT_EQ(MNode::parse_latex("\\text{a\\alpha\\%}")[0].run()->text, "a\u03B1%");

  const MList hash = MNode::parse_latex("\\#");
  // \# yields an equation array with one row whose run is literal, while \% gives a bare run
  // without the flag. The literal flag tells this sign apart from one that starts an equation
  // number.
  EXPECT_TRUE(std::get<MEqArr>(hash[0]).rows[0][0].run()->lit);
  EXPECT_FALSE(MNode::parse_latex("\\%")[0].run()->lit);
}

TEST(MathLatexRoundTrip, EveryStructureOfTheSharedVocabularyReadsBack) {
  MNary sum;
  sum.chr = U'\u2211';
  // With this placement set, the writer adds \limits and the reader restores it from there.
  sum.lim_loc = LimLoc::undOvr;
  sum.sub = T("i=1");
  sum.sup = T("n");
  sum.e = T("a");
  MNary integral;
  integral.chr = U'\u222B';
  // The reader sets both hide flags when an operator has no scripts, so the source tree needs them
  // too, or the comparison would fail on flags alone.
  integral.sub_hide = true;
  integral.sup_hide = true;
  integral.e = T("f");
  MPhant phantom;
  // \phantom is read back with show off, so a tree that left it on could not compare equal.
  phantom.show = false;
  phantom.e = T("x");
  MGroupChr brace{U'\u23DE', true, T("a")};

  const MList cases[] = {
      L(Frac(T("a"), T("b+1"))),
      L(Script(ScriptKind::sup, T("x"), {}, T("2"))),
      L(Script(ScriptKind::sub, T("x"), T("i"), {})),
      L(Script(ScriptKind::subSup, T("x"), T("i"), T("2"))),
      L(Rad({}, T("x"), true)),
      L(Rad(T("3"), T("x"))),
      L(MNode(sum)),
      L(MNode(integral)),
      L(Delim(U'(', U')', {T("a"), T("b")})),
      L(Delim(U'[', U']', {T("x")})),
      L(Delim(U'\u27E8', U'\u27E9', {T("x")})),
      L(Delim(U'{', std::nullopt, {T("x")})),
      L(MNode(MFunc{L(styled("sin", MathSty::plain)), T("x")})),
      L(lim(false, L(styled("lim", MathSty::plain)), T("n"))),
      L(lim(true, T("="), T("!"))),
      L(lim(true, L(MNode(brace)), T("n"))),
      L(MNode(brace)),
      L(MNode(MAcc{U'\u0302', T("x")})),
      L(MNode(MAcc{U'\u20D7', T("v")})),
      L(MNode(MBar{true, T("x")})),
      L(MNode(MBorderBox{{}, {}, T("x")})),
      L(MNode(phantom)),
      L(eq_arr({T("a&=b"), T("c&=d")})),
      L(MNode(MMatrix{{{T("a"), T("b")}, {T("c"), T("d")}}, {}})),
      L(styled("x", MathSty::bold), R("+"), styled("R", std::nullopt, MathScr::doubleStruck)),
      L(styled("if", MathSty::plain, MathScr::roman, true), R("x")),
      L(R("\u03B1\u2264\u03B2")),
      L(Frac(L(Rad({}, L(Script(ScriptKind::sup, T("b"), {}, T("2"))), true)), T("2a"))),
  };
  for (const MList& c : cases) {
    const std::string latex = MNode::to_latex(c);
    // The dump comparison gives a readable difference on failure; the one below it compares the
    // nodes themselves and so also catches fields the dump leaves out.
    EXPECT_EQ(dump(MNode::parse_latex(latex)), dump(c)) << latex;
    EXPECT_EQ(MNode::parse_latex(latex), c) << latex;
  }
}

TEST(MathLatexHelpers, DelimiterTextsAndLetters) {
  EXPECT_EQ(math::latex_delimiter(std::nullopt), ".");
  EXPECT_EQ(math::latex_delimiter(U'{'), "\\{");
  EXPECT_EQ(math::latex_delimiter(U'|'), "|");
  // Commands spelled with letters carry a trailing space so that a following letter cannot extend
  // them; "\{" ends in a symbol and needs none. A character without a command comes back
  // unchanged.
  EXPECT_EQ(math::latex_delimiter(U'\u2309'), "\\rceil ");
  EXPECT_EQ(math::latex_delimiter(U'\u2603'), "\u2603");
  EXPECT_TRUE(math::has_letter("2x"));
  EXPECT_TRUE(math::has_letter("\u03B1"));
  EXPECT_FALSE(math::has_letter("2+3"));
}

}  // namespace
}  // namespace doc
