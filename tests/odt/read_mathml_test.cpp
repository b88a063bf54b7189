// MathML into the model's equation tree, each structure as the model's own (its linear form
// shows which).
#include <gtest/gtest.h>

#include <string>

#include "doc/math.h"
#include "odt/mathml_read.h"

namespace {

// Puts the fragment inside a math root that declares the MathML namespace as the default, so
// callers write bare element names and may pass several siblings. The span only views the bytes of
// the local string, which lives until the call has returned.
std::optional<doc::Math> read(const std::string& inner) {
  const std::string xml = R"(<math xmlns="http://www.w3.org/1998/Math/MathML">)" + inner + "</math>";
  return odt::read_mathml(std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
}

TEST(MathMl, StructuresAsTheModelsNodes) {
  struct Case {
    std::string mathml;
    doc::MKind kind;  // of the first node
    std::string linear;
  };
  // Child order matters in the sources: mroot gives its base first and its index second, while the
  // linear form puts the index first, so x with 3 becomes "√(3&x)". In the sum, the mi after
  // munderover is a sibling in the source, yet it appears as the operand after "▒".
  const Case cases[] = {
      {"<mfrac><mi>a</mi><mi>b</mi></mfrac>", doc::MKind::frac, "a/b"},
      {"<msqrt><mi>x</mi></msqrt>", doc::MKind::rad, "√x"},
      {"<mroot><mi>x</mi><mn>3</mn></mroot>", doc::MKind::rad, "√(3&x)"},
      {"<msup><mi>x</mi><mn>2</mn></msup>", doc::MKind::script, "x^2"},
      {"<msubsup><mi>x</mi><mi>i</mi><mn>2</mn></msubsup>", doc::MKind::script, "x_i^2"},
      {"<munderover><mo>∑</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow><mi>n</mi></munderover><mi>i</mi>",
       doc::MKind::nary, "∑_(i=1)^n▒i"},
      {"<mover><mi>x</mi><mo>¯</mo></mover>", doc::MKind::bar, "¯x"},
      {"<mover accent=\"true\"><mi>x</mi><mo>^</mo></mover>", doc::MKind::acc, "x̂"},
      {"<mfenced><mi>a</mi><mi>b</mi></mfenced>", doc::MKind::delim, "(a│b)"},
      {R"(<mrow><mo fence="true">[</mo><mi>a</mi><mo fence="true">]</mo></mrow>)", doc::MKind::delim, "[a]"},
      {"<mtable><mtr><mtd><mn>1</mn></mtd><mtd><mn>0</mn></mtd></mtr><mtr><mtd><mn>0</mn></mtd><mtd><mn>1</mn></mtd></mtr></mtable>",
       doc::MKind::matrix, "■(1&0@0&1)"},
      {R"(<semantics><mi>y</mi><annotation encoding="StarMath 5.0">y</annotation></semantics>)", doc::MKind::run, "y"},
  };
  for (const Case& c : cases) {
    const std::optional<doc::Math> math = read(c.mathml);
    // The assertion leaves the test on failure, so front() below is not called on an empty list.
    ASSERT_TRUE(math && !math->nodes.empty()) << c.mathml;
    EXPECT_EQ(math->nodes.front().kind(), c.kind) << c.mathml;
    // The whole node list is written out, not only the first node, so a stray extra sibling would
    // show here even when the kind matches.
    EXPECT_EQ(doc::MNode::to_linear(math->nodes), c.linear) << c.mathml;
  }
  // Text in a formula is normal text; a name of letters stands upright.
  const std::optional<doc::Math> words = read("<mtext>if</mtext><mi>sin</mi>");
  // Two nodes are required before indexing; the two runs must not be merged, since each carries
  // its own property.
  ASSERT_TRUE(words && words->nodes.size() == 2);
  EXPECT_TRUE(words->nodes[0].run()->nor);
  EXPECT_EQ(words->nodes[1].run()->sty, std::optional<doc::MathSty>(doc::MathSty::plain));
}

// A part that is not MathML is none; formulas nested past the model's depth keep what fits.
TEST(MathMl, OtherPartsAndDeepFormulas) {
  // This is well-formed XML with a different root element, so the empty result does not come from
  // a parse error.
  const std::string chart = R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"/>)";
  EXPECT_FALSE(odt::read_mathml(std::span(reinterpret_cast<const std::uint8_t*>(chart.data()), chart.size())));
  std::string deep = "<mi>x</mi>";
  // Each pass wraps the previous string, leaving x innermost under 500 roots.
  for (int k = 0; k < 500; ++k) deep = "<msqrt>" + deep + "</msqrt>";
  const std::optional<doc::Math> math = read(deep);
  ASSERT_TRUE(math);
  // Only the top level is counted; the depth at which nesting is cut is not fixed by this test.
  EXPECT_EQ(math->nodes.size(), 1u);
}

}  // namespace
