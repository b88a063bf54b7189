#include <gtest/gtest.h>

#include <random>

#include "doc/math.h"
#include "doc/math_linear.h"
#include "doc/math_test_util.h"

namespace doc {
namespace {

using namespace mtest;

// Turns the tree into one string so that tables can state results as text: "a/b" gives
// "frac:bar('a';'b')".
std::string parsed(std::string_view text) { return dump(MNode::parse_linear(text)); }

// Structures nested in one another, the deepest chain of the list.
int nesting(const MList& list) {
  // Runs add nothing and a structure counts one more than its deepest argument. So plain text is
  // 0, a/b is 1 and (a/b)/c is 2; an empty list is 0 as well.
  int deepest = 0;
  for (const MNode& n : list) {
    if (n.is_run()) continue;
    int inner = 0;
    n.for_each_arg([&](const MList& l) { inner = std::max(inner, nesting(l)); });
    deepest = std::max(deepest, inner + 1);
  }
  return deepest;
}

MNode run_with(std::string text, bool lit) {
  MRun r = MRun::from_text(std::move(text));
  r.lit = lit;
  return r;
}

// ---- Writer ----

TEST(MathLinearWrite, WritesEveryKindWithItsCharacters) {
  MNary sum;
  sum.sub = T("i=1");
  sum.sup = T("n");
  sum.e = T("a");
  MNary sum_no_sub = sum;
  // The copy still holds "i=1" as its lower limit; the hide flag alone must keep it out of the
  // text.
  sum_no_sub.sub_hide = true;
  MNary integral;
  integral.chr = U'\u222B';
  integral.e = T("f");
  integral.grow = true;
  integral.lim_loc = LimLoc::undOvr;
  MMatrix matrix;
  matrix.rows = {{T("a"), T("b")}, {T("c"), T("d")}};
  // Column alignment, like the hidden border sides set below, has no counterpart in the text and
  // must not disturb it.
  matrix.col_jc = {ColJc::left};
  MEqArr arr;
  arr.rows = {T("x=1"), T("y=2")};
  MBorderBox border;
  border.hide = {true, false, true, false};
  border.e = T("x");

  // An argument gets parentheses when the parser would otherwise read it differently: b+1 becomes
  // (b+1), while x2 and 2.5 stand alone. Two neighbouring runs also count as more than one
  // operand, hence (ab). An empty list is written as () so that the operator keeps its operand,
  // but a list holding an empty run writes nothing.
  const struct {
    MList tree;
    const char* want;
  } cases[] = {
      {L(Frac(T("a"), T("b+1"))), "a/(b+1)"},
      {L(Frac(T("a"), T("x2"))), "a/x2"},
      {L(Frac(T("a"), T("2.5"))), "a/2.5"},
      {L(Frac(T("\u2212"), T("b"))), "(\u2212)/b"},
      {L(Frac(T("*"), T("b"))), "*/b"},
      {L(Frac(T("a"), T("b"), FracKind::skewed)), "a\u2044b"},
      {L(Frac(T("a"), T("b"), FracKind::noBar)), "a\u00A6b"},
      {L(Frac(T("a"), T("b"), FracKind::linear)), "a\u2215b"},
      {L(Frac(L(R("a"), R("b")), T(" "))), "(ab)/( )"},
      {L(Sup({}, T("2"))), "()^2"},
      {L(Sup(T(""), T("2"))), "^2"},
      {L(Script(ScriptKind::subSup, T("x"), T("1"), T("2"))), "x_1^2"},
      {L(Sub(T("x"), T("i+1"))), "x_(i+1)"},
      {L(Script(ScriptKind::pre, T("X"), T("k"), {})), "_k^()\u2592X"},
      {L(Rad(T("3"), T("x"))), "\u221A(3&x)"},
      {L(Rad(T("3"), T("x"), true)), "\u221Ax"},
      {L(Rad({}, T("x+1"))), "\u221A(x+1)"},
      {L(MNode(sum)), "\u2211_(i=1)^n\u2592a"},
      {L(MNode(sum_no_sub)), "\u2211^n\u2592a"},
      {L(MNode(integral)), "\u222B\u2592f"},
      {L(Paren(T("x+1"))), "(x+1)"},
      {L(Delim(U'[', U')', {T("x+1")})), "\u251C[x+1)\u2524"},
      {L(Delim(U'(', std::nullopt, {T("x")})), "\u251C(x\u2524"},
      {L(Delim(std::nullopt, U']', {T("x")})), "\u251Cx]\u2524"},
      {L(Delim(std::nullopt, std::nullopt, {T("x")})), "\u3016x\u3017"},
      {L(Delim(U'|', U'|', {T("a"), T("b")})), "\u251C|a\u2502b|\u2524"},
      {L(Delim(U'\u27E8', U'\u27E9', {T("a"), T("b")})), "\u27E8a\u2502b\u27E9"},
      {L(Delim(U'(', U')', {})), "()"},
      {L(MNode(matrix)), "\u25A0(a&b@c&d)"},
      {L(MNode(arr)), "\u2588(x=1@y=2)"},
      {L(MNode(MEqArr{})), "\u2588()"},
      {L(MNode(MEqArr{{T("E=mc2#(1)")}})), "E=mc2#(1)"},
      {L(MNode(MEqArr{{L(run_with("E=mc2#(1)", true))}})), "\u2588(E=mc2#(1))"},
      {T("a/b"), "a/b"},
      {L(MNode(MFunc{T("sin"), T("x")})), "sin\u2061x"},
      {L(MNode(MFunc{L(MNode(MLim{false, T("lim"), T("n\u2192\u221E")})), L(Sub(T("a"), T("n")))})),
       "lim\u252C(n\u2192\u221E)\u2061(a_n)"},
      {L(MNode(MLim{true, T("x"), T("0")})), "x\u25340"},
      {L(MNode(MAcc{U'\u0305', T("a")})), "a\u0305"},
      {L(MNode(MAcc{U'\u0302', T("a+b")})), "(a+b)\u0302"},
      {L(MNode(MBar{true, T("x")})), "\u00AFx"},
      {L(MNode(MBar{false, T("x")})), "\u2581x"},
      {L(MNode(border)), "\u25ADx"},
      {L(MNode(MBoxed{T("a+b")})), "\u25A1(a+b)"},
      {L(MNode(MGroupChr{U'\u23DE', false, T("a+b")})), "\u23DE(a+b)"},
      {L(MNode(MPhant{true, true, false, false, T("x")})), "\u27E1x"},
      {L(R("a+"), Frac(T("b"), T("c"))), "a+b/c"},
  };
  for (const auto& c : cases) EXPECT_EQ(MNode::to_linear(c.tree), c.want) << dump(c.tree);
}

TEST(MathLinearWrite, RunPropertiesAreNotWritten) {
  MRun r = MRun::from_text("x");
  r.sty = MathSty::bold;
  r.scr = MathScr::fraktur;
  r.color = Rgb{1, 2, 3};
  r.brk = 1;
  // The two runs are written with nothing between them, so reading "ax" back could only give one
  // run.
  EXPECT_EQ(MNode::to_linear(L(R("a"), MNode(r))), "ax");
}

TEST(MathLinearWrite, WriteAppendsToTheCallersText) {
  std::string out = "y=";
  // The text already in out must survive, since nested writing builds one string by appending to
  // it.
  MNode::write_linear(L(Frac(T("1"), T("2"))), out, 0);
  EXPECT_EQ(out, "y=1/2");
  std::string arg;
  MNode::write_linear_arg({}, arg, 0);
  EXPECT_EQ(arg, "()");
}

TEST(MathLinearWrite, StructureBelow64LevelsIsLeftOut) {
  MList tree = T("a");
  for (int i = 0; i < 70; ++i) tree = L(Frac(std::move(tree), T("b")));
  // This is the innermost fraction still written. Its numerator is a structure and gets
  // parentheses around nothing; its denominator is a lone run, which needs none and leaves no
  // trace.
  std::string want = "()/";
  // Adding 64 outer levels gives 65 fractions in the text, out of the 70 in the tree.
  for (int i = 0; i < 64; ++i) want = "(" + want + ")/b";
  EXPECT_EQ(MNode::to_linear(tree), want);
}

// ---- Parser ----

struct ParseCase {
  const char* text;
  const char* want;
};

// EXPECT lets the loop go on after a mismatch, so one run reports every failing case of a table
// together with its input.
void expect_parses(std::initializer_list<ParseCase> cases) {
  for (const auto& c : cases) EXPECT_EQ(parsed(c.text), c.want) << "input: " << c.text;
}

TEST(MathLinearParse, Fractions) {
  // The two sides bind differently. On the left only the nearest operand is taken, so a+b/c
  // divides b alone and a space cuts off what stands before it; on the right a whole stretch like
  // 2x or -x is taken. Parentheses that only group are removed, and chains lean left: 1/2/3 is
  // (1/2)/3.
  expect_parses({
      {"a/b", "frac:bar('a';'b')"},
      {"a\u00A6b", "frac:noBar('a';'b')"},
      {"a\u2215b", "frac:linear('a';'b')"},
      {"a\u2044b", "frac:skewed('a';'b')"},
      {"a+b/c", "'a+' frac:bar('b';'c')"},
      {"(a+b)/c", "frac:bar('a+b';'c')"},
      {"a/(b+c)", "frac:bar('a';'b+c')"},
      {"1/2/3", "frac:bar(frac:bar('1';'2');'3')"},
      {"a b/c", "'a' frac:bar('b';'c')"},
      {"1/ab", "frac:bar('1';'ab')"},
      {"1/2x", "frac:bar('1';'2x')"},
      {"1/-x", "frac:bar('1';'-x')"},
      {"1/(a)b", "frac:bar('1';'a') 'b'"},
      {"1/=", "frac:bar('1';'=')"},
      {"/", "frac:bar(;)"},
  });
}

TEST(MathLinearParse, ScriptsAndPreScripts) {
  // Unlike a denominator, a script takes one letter or one whole number: x^ab leaves b outside,
  // x^12.5y takes 12.5. The order of _ and ^ does not matter. Parentheses around a base stay as a
  // delimiter, but inside a denominator they turn into one without visible brackets, so the group
  // still holds together under its exponent.
  expect_parses({
      {"x^2", "script:sup('x';;'2')"},
      {"x_1^2", "script:subSup('x';'1';'2')"},
      {"x^2_1", "script:subSup('x';'1';'2')"},
      {"x^2^3", "script:sup(script:sup('x';;'2');;'3')"},
      {"x^ab", "script:sup('x';;'a') 'b'"},
      {"x^12.5y", "script:sup('x';;'12.5') 'y'"},
      {"x^-1", "script:sup('x';;'-1')"},
      {"x^(a+b)", "script:sup('x';;'a+b')"},
      {"x^\u221Ay", "script:sup('x';;rad:hide(;'y'))"},
      {"(a+b)^2", "script:sup(delim:()('a+b');;'2')"},
      {"1/(a+b)^2", "frac:bar('1';script:sup(delim:~~('a+b');;'2'))"},
      {"_a^b\u2592X", "script:pre('X';'a';'b')"},
      {"y=_a^b\u2592X", "'y=' script:pre('X';'a';'b')"},
      {"^2", "script:pre(;;'2')"},
  });
}

TEST(MathLinearParse, RadicalsAndNaryOperators) {
  expect_parses({
      {"\u221Ax", "rad:hide(;'x')"},
      {"\u221A(3&x)", "rad('3';'x')"},
      {"\u221B" "x", "rad('3';'x')"},
      {"\u221C" "x", "rad('4';'x')"},
      {"\u221B(2&x)", "rad('2';'x')"},
      {"\u221A(x+1)", "rad:hide(;'x+1')"},
      {"\u2211_(i=1)^n\u2592i", "nary:\u2211('i=1';'n';'i')"},
      {"\u2211\u2592i", "nary:\u2211-sub-sup(;;'i')"},
      {"\u2211 x", "nary:\u2211-sub-sup(;;) 'x'"},
      {"\u222B_0^1\u2592f(x)", "nary:\u222B('0';'1';'f' delim:()('x'))"},
      {"\u222B^1_0 dx", "nary:\u222B('0';'1';) 'dx'"},
  });
}

TEST(MathLinearParse, FunctionsAndLimits) {
  // A known name becomes a function only if a space or U+2061 follows and then an operand, so
  // "sinx", "sin =x" and a lone "sin" remain text. Scripts may stand between name and argument;
  // under lim a subscript turns into a lower limit, under log it stays a subscript.
  expect_parses({
      {"sin x", "func('sin';'x')"},
      {"sin\u2061x", "func('sin';'x')"},
      {"sinx", "'sinx'"},
      {"sin^2 x", "func(script:sup('sin';;'2');'x')"},
      {"sin =x", "'sin=x'"},
      {"sin", "'sin'"},
      {"lim_(n\u2192\u221E) a_n",
       "func(lim:under('lim';'n\u2192\u221E');script:sub('a';'n';))"},
      {"log_2 x", "func(script:sub('log';'2';);'x')"},
      {"x\u252C0", "lim:under('x';'0')"},
      {"\u23DE(a+b)\u2534n", "lim:over(groupChr:\u23DEtop('a+b');'n')"},
      {"\u23DFx", "groupChr:\u23DFbot('x')"},
  });
}

TEST(MathLinearParse, AccentsBarsAndBoxes) {
  // Combining marks come after their base, the bar and box signs before it. Parentheses around
  // either kind of operand only group and are dropped from the tree, and a mark with nothing
  // before it gets an empty base.
  expect_parses({
      {"a\u0305", "acc:\u0305('a')"},
      {"1/(a+b)\u0305", "frac:bar('1';acc:\u0305('a+b'))"},
      {"(a+b)\u0302", "acc:\u0302('a+b')"},
      {"\u0302", "acc:\u0302()"},
      {"\u00AFx", "bar:top('x')"},
      {"\u2581x", "bar:bot('x')"},
      {"\u25A1(a+b)", "boxed('a+b')"},
      {"\u25ADx", "borderBox('x')"},
      {"\u27E1x", "phant:0000('x')"},
  });
}

TEST(MathLinearParse, BracketsAndDelimiters) {
  expect_parses({
      {"(a\u2502b)", "delim:()sep|('a';'b')"},
      {"(a", "delim:(~('a')"},
      {"a)", "'a)'"},
      {"(a]", "delim:(~('a') ']'"},
      {"[0,1)", "delim:[~('0,1') ')'"},
      {"\u251C(a]\u2524", "delim:(]('a')"},
      {"\u251Ca\u2524", "delim:~~('a')"},
      {"\u251C(a)b)\u2524", "delim:()('a)b')"},
      {"\u251C(a(b)\u2524", "delim:(~('a' delim:()('b'))"},
      {"\u251C|a\u2502b|\u2524", "delim:||sep|('a';'b')"},
      {"\u251C(x", "delim:~~(delim:(~('x'))"},
      {"\u251Cx)", "delim:~)('x')"},
      {"|x|", "delim:||('x')"},
      {"|x", "'|x'"},
      {"\u2016v\u2016", "delim:\u2016\u2016('v')"},
      {"\u3016x\u3017", "delim:~~('x')"},
      {"\u27E8a\u2502b\u27E9", "delim:\u27E8\u27E9sep|('a';'b')"},
  });
}

TEST(MathLinearParse, ArraysAndEquationNumbers) {
  // The array signs need an opening parenthesis right after them, otherwise they are text. An
  // ampersand splits matrix cells but stays in the text of equation rows, and a trailing @ adds an
  // empty matrix row. A top-level # wraps the whole equation in a one-row array; within brackets
  // it is an ordinary character.
  expect_parses({
      {"\u25A0(a&b@c&d)", "matrix('a','b';'c','d')"},
      {"\u25A0(a@)", "matrix('a';)"},
      {"\u2588(x=1@y=2)", "eqArr('x=1';'y=2')"},
      {"\u2588(x&=1)", "eqArr('x&=1')"},
      {"\u25A0", "'\u25A0'"},
      {"\u2588x", "'\u2588x'"},
      {"E=mc^2#(1)", "eqArr('E=m' script:sup('c';;'2') '#' delim:()('1'))"},
      {"(a#)", "delim:()('a#')"},
  });
}

TEST(MathLinearParse, TextWithoutMeaningStaysText) {
  // Spaces and U+2B1A leave no trace in the result, so input made only of them gives an empty
  // tree. A byte that is not valid UTF-8 becomes U+FFFD. The literal "\xFF" is kept apart from "a"
  // because a hex escape would take the letter as a further digit.
  expect_parses({
      {"\\alpha", "'\\alpha'"},
      {"\u2B1A", ""},
      {"\u2B1A\u2B1A", ""},
      {"   ", ""},
      {"", ""},
      {"a\u2B1Ab", "'ab'"},
      {"x = y", "'x=y'"},
      {"}", "'}'"},
      {"@&", "'@&'"},
      {"\xFF" "a", "'\uFFFD" "a'"},
  });
}

TEST(MathLinearParse, RunsComeOutPlainAndMerged) {
  const MList list = MNode::parse_linear("abc+1");
  ASSERT_EQ(list.size(), 1u);
  // Comparing with R checks the run's properties too, beyond its text: letters, sign and digit end
  // up in one run without any style.
  EXPECT_EQ(list[0], R("abc+1"));
}

// ---- Bounds ----

TEST(MathLinearParse, ReadsAtMost20000Characters) {
  // One character over the limit is enough to show where the cut falls.
  const MList list = MNode::parse_linear(std::string(20001, 'a'));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].run()->text, std::string(20000, 'a'));
}

TEST(MathLinearParse, NestingBeyond64LevelsBecomesOnePlainRun) {
  const std::string text = std::string(70, '(') + "x" + std::string(70, ')');
  const MList list = MNode::parse_linear(text);
  // The pointer walks down inside list without copying; each step first asserts that there is
  // exactly one node, since the next line indexes it.
  const MList* cur = &list;
  for (int level = 0; level < 64; ++level) {
    ASSERT_EQ(cur->size(), 1u) << "level " << level;
    const auto* d = std::get_if<MDelim>(&(*cur)[0]);
    ASSERT_NE(d, nullptr) << "level " << level;
    EXPECT_EQ(d->beg, U'(');
    // None of the 64 delimiters finds its closer, because the run at the bottom swallows all 70 of
    // them.
    EXPECT_EQ(d->end, std::nullopt);
    ASSERT_EQ(d->elems.size(), 1u);
    cur = &d->elems[0];
  }
  ASSERT_EQ(cur->size(), 1u);
  // 64 of the 70 openers became delimiters, so six are left at the front of the plain run.
  EXPECT_EQ((*cur)[0], R(std::string(6, '(') + "x" + std::string(70, ')')));
}

TEST(MathLinearParse, PostfixChainsStayBoundedAndKeepTheRestAsText) {
  // Postfix operators pile structures onto one base without deeper parsing; past 64 levels the
  // rest of the text is kept as one run.
  const struct {
    // The counts keep every text below the 20000 characters the parser reads: 1 + 2 * 9000 is
    // 18001 and 1 + 19000 is 19001. Otherwise the length limit would shorten the rest and hide
    // what the depth limit does.
    const char* first;
    const char* piece;
    int count;
  } cases[] = {{"x", "^2", 9000}, {"a", "\u0305", 19000}, {"1", "/2", 9000},
               {"x", "\u252C0", 9000}};
  for (const auto& c : cases) {
    std::string text = c.first;
    for (int i = 0; i < c.count; ++i) text += c.piece;
    const MList list = MNode::parse_linear(text);
    ASSERT_EQ(list.size(), 2u) << c.piece;
    EXPECT_EQ(nesting(list), 64) << c.piece;
    std::string rest;
    // The first 64 pieces became structure, so the expected rest starts with piece 64, counted
    // from zero.
    for (int i = 64; i < c.count; ++i) rest += c.piece;
    EXPECT_EQ(list[1], R(rest)) << c.piece;
  }
}

TEST(MathLinearParse, GarbageNeverCrashesAndGivesBoundedTrees) {
  const char32_t alphabet[] = {U'(', U')', U'[', U']', U'{', U'}', U'|', U'\u2016', U'\u251C',
                               U'\u2524', U'\u2502', U'/', U'^', U'_', U'\u2592', U'\u221A',
                               U'&', U'@', U'\u25A0', U'\u2588', U'\u2211', U'\u23DE',
                               U'\u252C', U'\u2534', U'\u0305', U' ', U'#', U'a', U'1', U's',
                               U'i', U'n', U'\u2061', U'\u3016', U'\u3017', U'-', U'\u00AF',
                               U'\u27E1', U'\u2B1A', U'\u2044'};
  // The fixed seed repeats the same texts from run to run with a given standard library, so a
  // failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Short texts of 1 to 60 characters cover many combinations; the last ten rounds use the full
    // 20000 characters.
    const std::size_t len = round < 2990 ? 1 + round % 60 : 20000;
    for (std::size_t i = 0; i < len; ++i) text += utf8(alphabet[pick(rng)]);
    const MList list = MNode::parse_linear(text);
    // The bound is looser than the 64 of a single chain, but it does not grow with the length of
    // the text.
    EXPECT_LE(nesting(list), 140) << text;
    const std::string again = MNode::to_linear(list);
    // The result is dropped on purpose: garbage need not come back equal, but reading the writer's
    // output must also end normally.
    MNode::parse_linear(again);
  }
}

TEST(MathLinearParse, LongUnmatchedOpenersStayFast) {
  // Each of these would rescan the rest of the text if matches were searched afresh.
  for (const char* piece : {"\u251C", "\u251Ca)", "|", "|a\u2016", "(", "sinx", "abcdefgh"}) {
    std::string text;
    while (text.size() < 60000) text += piece;
    const MList list = MNode::parse_linear(text);
    EXPECT_FALSE(list.empty()) << piece;
  }
}

// ---- Round trips ----

TEST(MathLinearRoundTrip, CanonicalTextsReadAndWriteBackUnchanged) {
  // These texts are already in the form the writer chooses. Text with needless parentheses would
  // be read correctly but come back shorter, and so does not belong here.
  const char* texts[] = {
      "a/(b+1)", "a\u2044b", "a\u00A6b", "a\u2215b", "x^2", "x_1^2", "x_(i+1)",
      "_k^n\u2592X", "\u221A(3&x)", "\u221Ax", "\u2211_(i=1)^n\u2592a", "\u2211^n\u2592a",
      "\u222B\u2592f", "(x+1)", "[a\u2502b]", "\u251C[x)\u2524", "\u251C(x\u2524",
      "\u3016x\u3017", "\u25A0(a&b@c&d)", "\u2588(x=1@y=2)", "sin\u2061x",
      "lim\u252C(n\u2192\u221E)\u2061a", "a\u0305", "\u00AFx", "\u2581x", "\u25ADx",
      "\u25A1(a+b)", "\u23DE(a+b)", "\u27E1x", "E=mc^2#(1)", "x\u252C0", "x\u25340",
      "(a+b)^2", "{a\u2502b\u2502c}", "f(x)=\u2211_(k=0)^\u221E\u2592(a_k)x^k",
  };
  for (const char* text : texts) {
    const MList tree = MNode::parse_linear(text);
    EXPECT_EQ(MNode::to_linear(tree), text) << dump(tree);
    // Reading once more checks the tree itself, apart from the spelling compared above.
    EXPECT_EQ(MNode::parse_linear(MNode::to_linear(tree)), tree) << text;
  }
}

TEST(MathLinearRoundTrip, TreesComeBackEqualExceptForWhatTheTextDoesNotKeep) {
  MNary sum;
  sum.sub = T("i=1");
  sum.sup = T("n");
  sum.e = L(Sub(T("a"), T("i")));
  const MList kept = L(R("y="), Frac(T("a"), L(MNode(sum))), R("+"),
                       Delim(U'[', U')', {T("0"), T("1")}),
                       MNode(MFunc{T("cos"), L(Sup(T("x"), T("2")))}));
  EXPECT_EQ(MNode::parse_linear(MNode::to_linear(kept)), kept) << MNode::to_linear(kept);

  // Lost on the way: run properties, n-ary placement and growth, hidden degrees, phantom flags.
  MRun bold = MRun::from_text("x");
  bold.sty = MathSty::bold;
  MNary placed = sum;
  placed.lim_loc = LimLoc::subSup;
  placed.grow = true;
  // The operators between the nodes matter here too: without the first "+", the radical would
  // become part of the sum's body, and the expected dump would differ for a reason other than the
  // lost properties.
  const MList lossy = L(MNode(bold), MNode(placed), R("+"), Rad(T("3"), T("y"), true), R("+"),
                        MNode(MPhant{true, false, false, false, T("z")}));
  EXPECT_EQ(parsed(MNode::to_linear(lossy)),
            "'x' nary:\u2211('i=1';'n';script:sub('a';'i';)) '+' rad:hide(;'y') '+' "
            "phant:0000('z')");
}

}  // namespace
}  // namespace doc
