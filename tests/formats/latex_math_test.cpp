/*
 * Checks the conversion of equations between linear text and LaTeX math, in both directions, with
 * the symbol tables and small helpers behind it. Most tests walk a table of source and expected
 * text and print the source on failure. One test joins the directions: a tree becomes linear text,
 * that becomes LaTeX, and the LaTeX is read back and compared with the start. Very deep input is
 * tried on the writer and on the reader, as both must stop nesting at some depth.
 */
#include <gtest/gtest.h>

#include "doc/math.h"
#include "doc/math_alphabet.h"
#include "doc/math_test_util.h"
#include "formats/latex.h"

namespace formats::latex {
namespace {

using namespace doc::mtest;

// A fraction becomes \frac only when both operands stand in parentheses, so "(a+b)/c" stays as it
// is. Parentheses that only group a script or radicand turn into braces.
TEST(LatexMathWrite, LinearTextCases) {
  // A symbol's command needs a space before a letter but not before a digit: "\alpha x", yet
  // "\alpha2". A backslash before a known name stays a command; otherwise it is written as
  // \backslash. The literal with \x01 is in two pieces because a hex escape would take the "b" as
  // one more digit.
  const struct {
    const char* linear;
    const char* want;
  } cases[] = {
      {"(a+b)/(c+d)", "\\frac{a+b}{c+d}"},
      {"(a+b)/c", "(a+b)/c"},
      {"a/b", "a/b"},
      {"x^(2n)", "x^{2n}"},
      {"x^2", "x^2"},
      // A bare script or radicand of more than one character is braced whole.
      {"x^2n", "x^{2n}"},
      {"x^-1+y_ij", "x^{-1}+y_{ij}"},
      {"x^2+1", "x^2+1"},
      // One script of a kind per base: a second gets an empty base; a word before a script
      // gives its last letter to that script as base.
      {"x^2^3", "x^2{}^3"},
      {"x_1^2_3", "x_1^2{}_3"},
      {"(f(x))^ka^(n-k)", "(f(x))^ka^{n-k}"},
      {"x^ab_c", "x^ab_c"},
      {"x^\u03B1e^(\u03B2x)", "x^\\alpha e^{\\beta x}"},
      {"e^\u03B1\u03B2", "e^{\\alpha\\beta}"},
      {"\u221A2n", "\\sqrt{2n}"},
      {"\u221Ax", "\\surd x"},
      {"x^^2", "x^{}^2"},
      {"x_(i+1)", "x_{i+1}"},
      {"\u221A(x)", "\\sqrt{x}"},
      {"\u221A(3&x)", "\\sqrt[3]{x}"},
      {"\u221A", "\\surd"},
      {"\u03B1x", "\\alpha x"},
      {"\u03B12", "\\alpha2"},
      {"\\frac", "\\backslash frac"},
      {"\\sin x", "\\sin x"},
      {"\\mathbb R", "\\mathbb R"},
      {"\\2", "\\backslash 2"},
      {"a~", "a\\sim"},
      {"a~b", "a\\sim b"},
      {"50% & $5 #1", "50\\% \\& \\$5 \\#1"},
      {"{x}", "\\{x\\}"},
      {"(a", "(a"},
      // The first row of a character wins; both dots are written as \cdot.
      {"a\u00B7b\u22C5c", "a\\cdot b\\cdot c"},
      {"90\u00B0", "90\\circ"},
      {"a\x01" "b", "ab"},
      {"  x  ", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(equation_to_latex(c.linear), c.want) << c.linear;
}

TEST(LatexMathWrite, DeepFractionsEndInPlainLinearText) {
  std::string linear = "x";
  // Each round makes the text so far the numerator of a new fraction, with both operands in
  // parentheses so that it can become a \frac. The "&" shows later whether the innermost text was
  // cleaned.
  for (int i = 0; i < 40; ++i) linear = "(" + linear + "&1)/(2)";
  const std::string latex = equation_to_latex(linear);
  // 33 levels of \frac (depths 0 to 32); below that the text is plain, without "&".
  std::size_t fracs = 0;
  for (std::size_t at = latex.find("\\frac"); at != std::string::npos; at = latex.find("\\frac", at + 1)) ++fracs;
  EXPECT_EQ(fracs, 33u);
  // Only numerators nest, so the last \frac is the deepest, and 6 is the length of "\frac{". The
  // text inside has no braces, so the next "}" closes it. It holds the 7 levels left of the 40.
  const std::size_t last = latex.rfind("\\frac{");
  const std::string inner = latex.substr(last + 6, latex.find('}', last) - last - 6);
  EXPECT_EQ(inner.find('&'), std::string::npos);
  EXPECT_NE(inner.find("((((x1)/(2)1)/(2)"), std::string::npos) << inner;
}

TEST(LatexMathWrite, PlainMathTextDropsMarkup) {
  // A doubled "^" shrinks to one; braces, backslash, LaTeX's special characters and control
  // characters go, and letters stay in order.
  EXPECT_EQ(plain_math_text("a^^b{c}\\d#$%&\x07"), "a^bcd");
}

TEST(LatexMathWrite, EquationTreesThroughTheirLinearText) {
  const doc::MNode func = doc::MFunc{T("sin"), T("x")};
  const struct {
    doc::MList tree;
    const char* want;
  } cases[] = {
      {L(Frac(T("a+b"), T("c+d"))), "\\frac{a+b}{c+d}"},
      {L(Frac(T("1"), T("2"))), "1/2"},
      {L(Sup(T("x"), T("a+b"))), "x^{a+b}"},
      {L(Sub(T("a"), T("i"))), "a_i"},
      {L(Sup(T("x"), T("2n"))), "x^{2n}"},
      {L(Sub(T("a"), T("ij"))), "a_{ij}"},
      {L(Rad({}, T("2n"))), "\\sqrt{2n}"},
      {L(Rad({}, T("x+1"))), "\\sqrt{x+1}"},
      {L(Rad(T("3"), T("x"))), "\\sqrt[3]{x}"},
      {L(R("\u03B1\u03B2")), "\\alpha\\beta"},
      // The function-application mark has no command and is copied.
      {L(func), "sin\u2061x"},
  };
  // The tree reaches the LaTeX writer only as linear text, so parentheses added by to_linear
  // decide what becomes \frac: "1/2" has none and stays a plain slash.
  for (const auto& c : cases) {
    const std::string linear = doc::MNode::to_linear(c.tree);
    const std::string latex = equation_to_latex(linear);
    EXPECT_EQ(latex, c.want) << linear;
    // Read back, the LaTeX gives the same linear text (up to spaces).
    const std::string back = math_to_linear(latex);
    // Both texts pass through the same parse and print, so their normal forms are compared, not
    // the raw strings.
    const doc::MList reparsed = doc::MNode::parse_linear(back);
    EXPECT_EQ(doc::MNode::to_linear(reparsed), doc::MNode::to_linear(doc::MNode::parse_linear(linear)))
        << linear << " -> " << latex << " -> " << back;
  }
}

TEST(LatexMathRead, SourceCases) {
  // Parentheses appear only where an operand needs them: "x^{10}" gives "x^10", but "x^{ab}" gives
  // "x^(ab)", and a missing script gives "()". Unbraced, \frac takes one character for each
  // operand. A closing brace without a partner ends the reading.
  const struct {
    const char* source;
    const char* want;
  } cases[] = {
      {"\\frac{a+b}{2}", "(a+b)/2"},
      {"\\frac12", "1/2"},
      {"x^{10}", "x^10"},
      {"x^{ab}", "x^(ab)"},
      {"x^\\alpha", "x^\u03B1"},
      {"\\sqrt[3]{x}", "\u221A(3&x)"},
      {"\\sqrt x", "\u221A(x)"},
      {"\\left( x \\right.", "( x"},
      {"\\sin x", "sin x"},
      {"\\foo", "\\foo"},
      {"a \\& b", "a & b"},
      {"a & b", "a b"},
      {"\\mathbb{R}", "R"},
      {"x^", "x^()"},
      {"\\binom{n}{k}", "(n\u00A6k)"},
      {"\\hat{x}", "x\u0302"},
      {"\\bar{ab}", "(ab)\u00AF"},
      {"\\le \\infty \\cdot", "\u2264 \u221E \u22C5"},
      {"\\begin{matrix} a & b \\\\ c \\end{matrix}", "a b c"},
      {"a % comment\n b", "a b"},
      {"x}y", "x"},
      {"1/\\surd 2", "1/\u221A(2)"},
      {"\\surd", "\u221A"},
      {"\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(math_to_linear(c.source), c.want) << c.source;
}

TEST(LatexMathRead, HostileNestingStaysBounded) {
  // The braces balance, so the exact result is known. A reader that called itself once for each
  // brace could run out of stack here.
  const std::string braces = std::string(100000, '{') + "x" + std::string(100000, '}');
  EXPECT_EQ(math_to_linear(braces), "x");
  std::string fracs;
  // These groups are never closed, so the test asks only that the reader comes to an end and
  // returns some text.
  for (int i = 0; i < 5000; ++i) fracs += "\\frac{";
  fracs += "1";
  EXPECT_FALSE(math_to_linear(fracs).empty());
  std::string scripts;
  for (int i = 0; i < 5000; ++i) scripts += "x^{";
  EXPECT_FALSE(math_to_linear(scripts).empty());
}

TEST(LatexMathTables, LookupsAndHelpers) {
  // The sizes are fixed, so a row added or lost has to be confirmed here.
  EXPECT_EQ(MATH_SYMBOLS.size(), 118u);
  EXPECT_EQ(MATH_SYMBOL_ALIASES.size(), 22u);
  EXPECT_EQ(MATH_FUNCTION_NAMES.size(), 32u);
  EXPECT_EQ(MATH_PASS_THROUGH.size(), 18u);
  EXPECT_EQ(symbol_for_name("cdot"), U'\u22C5');
  EXPECT_EQ(symbol_for_name("circ"), U'\u2218');
  EXPECT_EQ(symbol_for_name("le"), U'\u2264');
  EXPECT_EQ(symbol_for_name("Alpha"), std::nullopt);
  // LaTeX's own meanings where the equation keywords differ.
  EXPECT_EQ(symbol_for_name("implies"), U'\u21D2');
  EXPECT_EQ(symbol_for_name("mid"), U'|');
  EXPECT_EQ(symbol_for_name("land"), U'\u2227');
  // Every command has a character: the keyword's of the same name, or its own.
  for (const auto* table : {&MATH_SYMBOLS, &MATH_SYMBOL_ALIASES}) {
    for (const MathSymbol& row : *table) {
      EXPECT_NE(row.character, 0u) << row.name;
      // This lookup belongs to the equation keywords, not to LaTeX. Where both know a name they
      // must agree, except for the five names listed; a new difference fails until it is added.
      const std::optional<char32_t> keyword = doc::math::symbol_for_name(row.name);
      if (keyword && *keyword != row.character) {
        EXPECT_TRUE(row.name == "cdot" || row.name == "circ" || row.name == "implies" || row.name == "iff" ||
                    row.name == "mid")
            << row.name;
      }
    }
  }
  // Position 1 is just after the backslash, and the name ends at the first non-letter. Position 3
  // is the digit and 9 lies past the end; both give an empty name.
  const std::u32string text = U"\\ab1";
  EXPECT_EQ(command_name(text, 1), "ab");
  EXPECT_EQ(command_name(text, 3), "");
  EXPECT_EQ(command_name(text, 9), "");
  // The bracket at 3 closes the nearest open one, at 2. Those at 1 and 4 are never closed, and the
  // one at 0 has nothing to close.
  const std::u32string parens = U")(()(";
  const auto match = pair_brackets(parens, '(', ')');
  EXPECT_EQ(match[0], std::nullopt);
  EXPECT_EQ(match[1], std::nullopt);
  EXPECT_EQ(match[2], 3u);
  EXPECT_EQ(match[4], std::nullopt);
  // The operand is trimmed first. A number or a single character stays bare, and characters are
  // counted, not bytes: alpha takes two bytes in UTF-8.
  EXPECT_EQ(wrap_operand(" 12 "), "12");
  EXPECT_EQ(wrap_operand("\u03B1"), "\u03B1");
  EXPECT_EQ(wrap_operand("ab"), "(ab)");
  EXPECT_EQ(wrap_operand(""), "()");
}

}  // namespace
}  // namespace formats::latex
