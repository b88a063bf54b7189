/*
 * Checks how the reader turns attribute text into numbers, lengths, switches and shortened
 * strings, mostly by running a table of inputs through one function. An empty optional stands for
 * text that is refused or an attribute that is missing, which keeps both apart from a real zero.
 * The attribute and switch tests first parse a small XML string with tree() and then query its
 * root.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "base/utf8.h"
#include "docx/read/values.h"

namespace docx::read {
namespace {

// Fractions round half away from zero, so 2.5 gives 3 and -2.5 gives -3. A finite value beyond the
// range saturates, as -1e30 does to INT64_MIN, while 1e999 is refused.
TEST(DocxParseInt, Table) {
  struct Case {
    std::string_view text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {" 42 ", 42},
      {"\xC2\xA0" "42\xE3\x80\x80", 42},  // Unicode white space trimmed
      {"+7", 7},
      {"-0", 0},
      {"2.5", 3},
      {"-2.5", -3},
      {"2.4999", 2},
      {"1e3", 1000},
      {".5", 1},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"-1e30", INT64_MIN},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-5", std::nullopt},
      {"0x10", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"inf", std::nullopt},
      {"1e999", std::nullopt},
      {"", std::nullopt},
      {std::string_view("11111111111111111111111111111111111111111"), std::nullopt},  // 41 digits
  };
  for (const Case& c : cases) EXPECT_EQ(parse_int(c.text), c.value) << c.text;
}

// A bare number is divided by the divisor, so 1440 / 20 is 72 points; a unit suffix ignores the
// divisor. The emu suffix counts only after a space, and a zero divisor gives no value.
TEST(DocxParseLength, Table) {
  struct Case {
    std::string_view text;
    float divisor;
    std::optional<float> points;
  } cases[] = {
      {"1440", 20, 72.f},    {"1in", 20, 72.f},     {"2.54cm", 20, 72.f},
      {"25.4 mm", 20, 72.f}, {"6pc", 20, 72.f},     {"6pi", 20, 72.f},
      {"96px", 20, 72.f},    {"12pt", 20, 12.f},    {"914400 emu", 20, 72.f},
      {"-720", 20, -36.f},   {"1e2", 20, 5.f},      {" 24 ", 2, 12.f},
      {"12PT", 20, std::nullopt},  {"50%", 20, std::nullopt},  {"pt", 20, std::nullopt},
      {"1e300pt", 20, std::nullopt},  {"1-2", 20, std::nullopt},  {"914400emu", 20, std::nullopt},
      {"", 20, std::nullopt},  {"12 pt x", 20, std::nullopt},  {"5", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = parse_length(c.text, c.divisor);
    ASSERT_EQ(got.has_value(), c.points.has_value()) << c.text;
    if (got) {
      EXPECT_NEAR(*got, *c.points, 1e-4) << c.text;
    }
  }
}

XmlTree tree(std::string_view xml) {
  auto t = parse_xml_part(xml);
  EXPECT_TRUE(t) << xml;
  return std::move(*t);
}

TEST(DocxAttrTwips, ReadsTheAttribute) {
  const XmlTree t = tree("<w:ind xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" w:left=\"720\" w:right=\"bad\" hanging=\"1in\"/>");
  EXPECT_EQ(attr_twips(t.root(), "w:left"), 36.f);
  EXPECT_EQ(attr_twips(t.root(), "w:hanging"), 72.f);  // the unprefixed attribute counts
  EXPECT_EQ(attr_twips(t.root(), "w:right"), std::nullopt);
  // w:start does not fall back to w:left, although that one is present.
  EXPECT_EQ(attr_twips(t.root(), "w:start"), std::nullopt);
}

TEST(DocxOnOff, Values) {
  struct Case {
    std::string_view xml;
    bool on;
  } cases[] = {
      {"<b/>", true},
      {"<b val=\"off\"/>", false},
      {"<b val=\"OFF\"/>", true},
      {"<b val=\"Off\"/>", true},
      {"<b val=\" false \"/>", false},
      {"<b val=\"0\"/>", false},
      {"<b val=\"False\"/>", false},
      {"<b val=\"FALSE\"/>", false},
      {"<b val=\"\"/>", true},
      {"<b val=\"none\"/>", true},
      {"<b val=\"1\"/>", true},
  };
  for (const Case& c : cases) EXPECT_EQ(on_off(tree(c.xml).root()), c.on) << c.xml;

  const XmlTree rpr = tree("<rPr><b val=\"0\"/><i/></rPr>");
  // An absent child stays distinct from one switched off, which gives three states.
  EXPECT_EQ(child_on_off(rpr.root(), "b"), false);
  EXPECT_EQ(child_on_off(rpr.root(), "i"), true);
  EXPECT_EQ(child_on_off(rpr.root(), "u"), std::nullopt);
}

TEST(DocxTakeChars, NeverSplitsACharacter) {
  // The limit counts characters, not bytes: 2 keeps the letter and the whole four-byte emoji. The
  // literal is split because b and c would otherwise be read as part of the hex escape.
  EXPECT_EQ(base::utf8::take_chars("a\xF0\x9F\x98\x80" "bc", 2), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(base::utf8::take_chars("\xF0\x9F\x98\x80\xC3\xA9", 1), "\xF0\x9F\x98\x80");
  EXPECT_EQ(base::utf8::take_chars("abc", 10), "abc");
  EXPECT_EQ(base::utf8::take_chars("abc", 0), "");
}

}  // namespace
}  // namespace docx::read
