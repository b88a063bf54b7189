/*
 * Checks the mapping from plain characters to styled mathematical ones, and the keyword table that
 * links names to symbols in both directions. The tests are driven by tables and share no state;
 * one walks the real keyword table, so new entries are covered without changing the test.
 */
#include <gtest/gtest.h>

#include <set>

#include "doc/math_alphabet.h"

namespace doc::math {
namespace {

TEST(MathAlphabet, StyledCharMapsLettersDigitsAndGreek) {
  // Most ranges are reached by adding an offset: bold z is U+1D400 + 26 + 25 = U+1D433. Letters
  // that Unicode had already encoded elsewhere are exceptions, such as italic h at U+210E. Where a
  // style has no form for a character it comes back unchanged, as an italic 7 does, and
  // double-struck R ignores bold and italic.
  const struct {
    char32_t in;
    bool bold;
    bool italic;
    MathScr scr;
    char32_t want;
  } cases[] = {
      {U'x', false, false, MathScr::roman, U'x'},
      {U'x', false, true, MathScr::roman, U'\U0001D465'},
      {U'h', false, true, MathScr::roman, U'\u210E'},
      {U'h', true, true, MathScr::roman, U'\U0001D489'},
      {U'A', true, false, MathScr::roman, U'\U0001D400'},
      {U'z', true, false, MathScr::roman, U'\U0001D433'},
      {U'R', false, false, MathScr::doubleStruck, U'\u211D'},
      {U'R', true, true, MathScr::doubleStruck, U'\u211D'},
      {U'A', false, false, MathScr::doubleStruck, U'\U0001D538'},
      {U'B', false, false, MathScr::script, U'\u212C'},
      {U'B', true, false, MathScr::script, U'\U0001D4D1'},
      {U'B', false, true, MathScr::script, U'\u212C'},
      {U'a', false, false, MathScr::script, U'\U0001D4B6'},
      {U'g', false, false, MathScr::script, U'\u210A'},
      {U'Z', false, false, MathScr::fraktur, U'\u2128'},
      {U'Z', true, false, MathScr::fraktur, U'\U0001D585'},
      {U'a', false, true, MathScr::sansSerif, U'\U0001D622'},
      {U'a', true, true, MathScr::sansSerif, U'\U0001D656'},
      {U'a', true, true, MathScr::monospace, U'\U0001D68A'},
      {U'7', false, true, MathScr::roman, U'7'},
      {U'7', true, false, MathScr::roman, U'\U0001D7D5'},
      {U'1', false, false, MathScr::doubleStruck, U'\U0001D7D9'},
      {U'0', true, false, MathScr::sansSerif, U'\U0001D7EC'},
      {U'0', true, false, MathScr::script, U'0'},
      {U'\u03B1', false, true, MathScr::roman, U'\U0001D6FC'},
      {U'\u03B1', true, false, MathScr::roman, U'\U0001D6C2'},
      {U'\u03B1', true, false, MathScr::sansSerif, U'\u03B1'},
      {U'\u03B1', false, false, MathScr::roman, U'\u03B1'},
      {U'\u03A9', true, true, MathScr::roman, U'\U0001D734'},
      {U'\u03C2', false, true, MathScr::roman, U'\U0001D70D'},
      {U'\u03A2', false, true, MathScr::roman, U'\u03A2'},
      {U'\u2202', false, true, MathScr::roman, U'\U0001D715'},
      {U'\u2202', true, true, MathScr::roman, U'\U0001D74F'},
      {U'\u2202', true, false, MathScr::roman, U'\u2202'},
      {U'\u03D6', false, true, MathScr::roman, U'\U0001D71B'},
      {U'\u2207', true, true, MathScr::roman, U'\u2207'},
      {U'\u03F4', false, true, MathScr::roman, U'\u03F4'},
      {U'+', true, true, MathScr::fraktur, U'+'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(styled_char(c.in, c.bold, c.italic, c.scr), c.want)
        << "U+" << std::hex << static_cast<unsigned>(c.in) << " bold " << c.bold << " italic "
        << c.italic << " " << enum_name(c.scr);
  }
}

TEST(MathKeywords, SymbolForNameLooksUpKeywordsAndAlphabetPrefixes) {
  // Names are case-sensitive. An alphabet prefix must be followed by exactly one character that
  // has a form in that alphabet: "double1" works, while "script1", "doubleRR" and a bare "double"
  // give nothing.
  const struct {
    const char* name;
    std::optional<char32_t> want;
  } cases[] = {
      {"alpha", U'\u03B1'},       {"Alpha", U'\u0391'},        {"ALPHA", std::nullopt},
      {"epsilon", U'\u03F5'},     {"varepsilon", U'\u03B5'},   {"phi", U'\u03D5'},
      {"varphi", U'\u03C6'},      {"le", U'\u2264'},           {"leq", U'\u2264'},
      {"to", U'\u2192'},          {"naryand", U'\u2592'},      {"hvec", U'\u20D1'},
      {"placeholder", U'\u2B1A'}, {"eqno", U'#'},              {"ldots", U'\u2026'},
      {"doubleR", U'\u211D'},     {"double1", U'\U0001D7D9'},  {"scriptL", U'\u2112'},
      {"frakturg", U'\U0001D524'}, {"script1", std::nullopt},  {"fraktur1", std::nullopt},
      {"doubleRR", std::nullopt}, {"double", std::nullopt},    {"double\u03B1", std::nullopt},
      {"abcde", std::nullopt},    {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(symbol_for_name(c.name), c.want) << c.name;
}

TEST(MathKeywords, TableHasUniqueKeywordsAndEveryOneIsFound) {
  std::set<std::string_view> seen;
  for (const KeywordSymbol& k : keyword_symbols()) {
    // A repeated name would make one of its entries unreachable by name, and insert reports it
    // through its second value.
    EXPECT_TRUE(seen.insert(k.name).second) << "duplicate " << k.name;
    EXPECT_EQ(symbol_for_name(k.name), k.chr) << k.name;
  }
}

TEST(MathKeywords, NameForSymbolTakesTheFirstEntryOfTheTable) {
  // Both "le" and "leq" stand for this symbol, and the earlier entry wins. Reordering the table
  // can therefore change the name that is given back, even though every lookup by name still
  // works.
  EXPECT_EQ(name_for_symbol(U'\u2264'), "le");
  EXPECT_EQ(name_for_symbol(U'\u2192'), "rightarrow");
  EXPECT_EQ(name_for_symbol(U'\u25A0'), "blacksquare");
  EXPECT_EQ(name_for_symbol(U'\u22A5'), "perp");
  EXPECT_EQ(name_for_symbol(U'x'), std::nullopt);
}

}  // namespace
}  // namespace doc::math
