/*
 * Checks list numbering: how a number is written in each format, which levels a list kind
 * produces, how lists are added, found and restarted, and which labels a run of paragraphs
 * receives. A Num points to an AbstractNum by id, and the AbstractNum holds the levels.
 * level_label joins the two with a NumberingCounters object that carries the counts from one
 * paragraph to the next, so the order of calls decides the labels. The LabelTest fixture sets up a
 * small two-level list that its tests modify before asking for labels.
 */
#include "doc/numbering.h"

#include <gtest/gtest.h>

#include <limits>

namespace doc {
namespace {

// The largest 32-bit value, used as a number, an id and a start to reach the limits where adding
// one would wrap to 0.
constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

// Covers ordinary values together with the two ends of each range, since a count of 0 or a huge
// start can come up in a list.
TEST(NumFormat, Format) {
  struct Case {
    NumFormat format;
    // Zero has no roman or letter form and gives an empty string there, while the decimal, ordinal
    // and word formats do write it.
    std::uint32_t n;
    const char* expected;
  };
  // Letters repeat instead of counting on in two places: 27 is "aa", 52 "zz" and 53 "AAA". The
  // length stops at 30 letters, reached at 26 * 30 = 780, and larger numbers give the label of
  // 780. Roman numerals stop at 50 characters, so 60000 shows 50 M and not 60. The word formats
  // stop at 999,999. Ordinals take "th" for 11 to 13, also behind a hundred, as in 111th, but 122
  // is "122nd".
  const Case cases[] = {
      {NumFormat::Decimal, 0, "0"},
      {NumFormat::Decimal, kMax, "4294967295"},
      {NumFormat::LowerRoman, 1994, "mcmxciv"},
      {NumFormat::UpperRoman, 4, "IV"},
      {NumFormat::UpperRoman, 3999, "MMMCMXCIX"},
      {NumFormat::UpperRoman, 4999, "MMMMCMXCIX"},
      {NumFormat::LowerRoman, kMax, "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"},
      {NumFormat::LowerRoman, 0, ""},
      {NumFormat::UpperRoman, 60000, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"},
      {NumFormat::LowerLetter, 1, "a"},
      {NumFormat::LowerLetter, 26, "z"},
      {NumFormat::LowerLetter, 27, "aa"},
      {NumFormat::LowerLetter, 52, "zz"},
      {NumFormat::UpperLetter, 53, "AAA"},
      {NumFormat::LowerLetter, 0, ""},
      {NumFormat::LowerLetter, 780, "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
      {NumFormat::LowerLetter, kMax, "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"},
      {NumFormat::Ordinal, 0, "0th"},
      {NumFormat::Ordinal, 1, "1st"},
      {NumFormat::Ordinal, 2, "2nd"},
      {NumFormat::Ordinal, 3, "3rd"},
      {NumFormat::Ordinal, 4, "4th"},
      {NumFormat::Ordinal, 11, "11th"},
      {NumFormat::Ordinal, 12, "12th"},
      {NumFormat::Ordinal, 13, "13th"},
      {NumFormat::Ordinal, 21, "21st"},
      {NumFormat::Ordinal, 111, "111th"},
      {NumFormat::Ordinal, 112, "112th"},
      {NumFormat::Ordinal, 122, "122nd"},
      {NumFormat::DecimalZero, 7, "07"},
      {NumFormat::DecimalZero, 0, "00"},
      {NumFormat::DecimalZero, 10, "10"},
      {NumFormat::DecimalZero, 123, "123"},
      {NumFormat::CardinalText, 0, "Zero"},
      {NumFormat::CardinalText, 21, "Twenty-One"},
      {NumFormat::CardinalText, 40, "Forty"},
      {NumFormat::CardinalText, 101, "One Hundred One"},
      {NumFormat::CardinalText, 1000000,
       "Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Nine"},
      {NumFormat::CardinalText, kMax, "Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Nine"},
      {NumFormat::OrdinalText, 0, "Zeroth"},
      {NumFormat::OrdinalText, 4, "Fourth"},
      {NumFormat::OrdinalText, 12, "Twelfth"},
      {NumFormat::OrdinalText, 20, "Twentieth"},
      {NumFormat::OrdinalText, 21, "Twenty-First"},
      {NumFormat::OrdinalText, 105, "One Hundred Fifth"},
      {NumFormat::OrdinalText, 100, "One Hundredth"},
      {NumFormat::OrdinalText, 1000, "One Thousandth"},
      {NumFormat::OrdinalText, 2000000,
       "Nine Hundred Ninety-Nine Thousand Nine Hundred Ninety-Ninth"},
      {NumFormat::Bullet, 5, ""},
      {NumFormat::None, 5, ""},
  };
  for (const Case& c : cases) {
    // The format name and number go into the message, as the cases share this one line.
    EXPECT_EQ(format_number(c.format, c.n), c.expected) << enum_name(c.format) << " " << c.n;
  }
  // 50000 needs exactly 50 M, the longest roman text allowed; checking the size spares counting
  // the letters in the table.
  EXPECT_EQ(format_number(NumFormat::LowerRoman, 50000).size(), 50u);
}

TEST(NumFormat, ParseAndWords) {
  EXPECT_EQ(parse_num_format("upperRoman"), NumFormat::UpperRoman);
  EXPECT_EQ(parse_num_format("none"), NumFormat::None);
  EXPECT_EQ(parse_num_format("Decimal"), NumFormat::Decimal);
  // An unknown name falls back to Decimal rather than failing. Case matters: "LowerLetter" is
  // unknown and gives Decimal too.
  EXPECT_EQ(parse_num_format("roman"), NumFormat::Decimal);
  EXPECT_EQ(parse_num_format("LowerLetter"), NumFormat::Decimal);
  // The words come in lower case and without "and"; format_number's text for the same kind of
  // number is capitalised.
  EXPECT_EQ(cardinal_words(105), "one hundred five");
  EXPECT_EQ(cardinal_words(90000), "ninety thousand");
  EXPECT_EQ(cardinal_words(1001), "one thousand one");
}

TEST(NumFormat, TitleCase) {
  // A hyphen starts a new word just as a space does.
  EXPECT_EQ(title_case("twenty-one"), "Twenty-One");
  EXPECT_EQ(title_case("élan vital"), "Élan Vital");
  // The sharp s becomes two letters at the start of a word, so the result can have more characters
  // than the input. Inside "straße" it stays as it is.
  EXPECT_EQ(title_case("straße ßtart"), "Straße SStart");  // full upper-case mapping
  // Both spaces are kept; runs of blanks are not folded into one.
  EXPECT_EQ(title_case("a  b"), "A  B");
  // The literal is split because a hex escape takes in each hex digit that follows, and a, b and c
  // are hex digits. The text behind the odd byte is not capitalised either.
  EXPECT_EQ(title_case("\xff"
                       "abc"),
            "\xff"
            "abc");  // bytes that are not UTF-8 stay
  EXPECT_EQ(title_case(""), "");
}

TEST(Level, DefaultAndBullet) {
  // These values also apply to a level a test leaves untouched, such as l0 in the LabelTest
  // fixture.
  const Level l;
  EXPECT_EQ(l.start, 1u);
  EXPECT_EQ(l.format, NumFormat::Decimal);
  EXPECT_EQ(l.text, "%1.");
  EXPECT_EQ(l.align, Align::Left);
  EXPECT_EQ(l.indent, 36);
  EXPECT_EQ(l.hanging, 18);
  EXPECT_EQ(l.suffix, LevelSuffix::Tab);
  EXPECT_TRUE(l.chr.is_default());
  EXPECT_TRUE(l.restart);
  EXPECT_FALSE(l.restartAfter || l.tab || l.style);
  EXPECT_FALSE(l.legal);

  struct Case {
    char32_t ch;
    const char* text;
    // An empty optional means the level names no font, as for the two dashes.
    std::optional<std::string> font;
  };
  const Case cases[] = {
      {U'\u2022', "\u2022", "Arial"},      {U'\u25CB', "\u25CB", "Arial"},
      {U'\u25AA', "\u25AA", "Arial"},      {U'-', "-", std::nullopt},
      {U'\u2013', "\u2013", std::nullopt}, {U'\u2605', "\u2605", "Segoe UI Symbol"},
  };
  for (const Case& c : cases) {
    // The first argument is the level, counted from 0. The indent is 36 for each level down to it:
    // 36 * (2 + 1) = 108.
    const Level b = Level::bullet(2, c.ch);
    EXPECT_EQ(b.text, c.text);
    EXPECT_EQ(b.chr.font, c.font) << c.text;
    EXPECT_EQ(b.format, NumFormat::Bullet);
    EXPECT_EQ(b.indent, 108);
    EXPECT_EQ(b.hanging, 18);
  }
}

TEST(ListKind, Parse) {
  EXPECT_EQ(ListKind::parse("bullet"), ListKind::of(ListKind::Kind::Bullet));
  // The accepted names are not simply the enumerator names: "numbered" gives Number and
  // "multilevel" gives Legal.
  EXPECT_EQ(ListKind::parse("numbered"), ListKind::of(ListKind::Kind::Number));
  EXPECT_EQ(ListKind::parse("multilevel"), ListKind::of(ListKind::Kind::Legal));
  EXPECT_EQ(ListKind::parse("lowerLetterDot"), ListKind::of(ListKind::Kind::LowerLetterDot));
  EXPECT_EQ(ListKind::parse("\u2605"), ListKind::custom_bullet(U'\u2605'));
  // Text that is no known name but exactly one character becomes a custom bullet. Two characters,
  // an empty string and a byte that is not UTF-8 are refused.
  EXPECT_EQ(ListKind::parse("x"), ListKind::custom_bullet(U'x'));
  EXPECT_FALSE(ListKind::parse("ab"));
  EXPECT_FALSE(ListKind::parse(""));
  EXPECT_FALSE(ListKind::parse("Bullet"));
  EXPECT_FALSE(ListKind::parse("\xff"));
}

TEST(ListKind, Levels) {
  struct Case {
    ListKind kind;
    std::size_t level;
    const char* text;
    NumFormat format;
    float indent;
    float hanging;
  };
  using K = ListKind::Kind;
  // Outside Legal the indent is 36 * (level + 1), so level 8 stands at 324. The bullet rows fit a
  // cycle of three signs: level 4 takes the second and level 8 the third. A custom character is
  // used at level 0, while level 3 is back to the first standard sign. Legal has its own indents,
  // and its text lists each level from the top down to its own.
  const Case cases[] = {
      {ListKind::of(K::Bullet), 0, "\u2022", NumFormat::Bullet, 36, 18},
      {ListKind::of(K::Bullet), 4, "\u25CB", NumFormat::Bullet, 180, 18},
      {ListKind::of(K::Bullet), 8, "\u25AA", NumFormat::Bullet, 324, 18},
      {ListKind::custom_bullet(U'\u2605'), 0, "\u2605", NumFormat::Bullet, 36, 18},
      {ListKind::custom_bullet(U'\u2605'), 3, "\u2022", NumFormat::Bullet, 144, 18},
      {ListKind::of(K::Number), 0, "%1.", NumFormat::Decimal, 36, 18},
      {ListKind::of(K::Number), 1, "%2.", NumFormat::LowerLetter, 72, 18},
      {ListKind::of(K::Number), 5, "%6.", NumFormat::LowerRoman, 216, 18},
      {ListKind::of(K::NumberedParen), 0, "%1)", NumFormat::Decimal, 36, 18},
      {ListKind::of(K::Outline), 0, "%1.", NumFormat::UpperRoman, 36, 18},
      {ListKind::of(K::Outline), 4, "%5.", NumFormat::LowerRoman, 180, 18},
      {ListKind::of(K::Outline), 7, "%8.", NumFormat::Decimal, 288, 18},
      {ListKind::of(K::UpperLetter), 0, "%1.", NumFormat::UpperLetter, 36, 18},
      {ListKind::of(K::LowerLetter), 2, "%3)", NumFormat::Decimal, 108, 18},
      {ListKind::of(K::LowerLetterDot), 1, "%2.", NumFormat::LowerRoman, 72, 18},
      {ListKind::of(K::LowerRoman), 1, "%2.", NumFormat::LowerLetter, 72, 18},
      {ListKind::of(K::Legal), 0, "%1.", NumFormat::Decimal, 18, 18},
      {ListKind::of(K::Legal), 2, "%1.%2.%3.", NumFormat::Decimal, 68, 32},
  };
  for (const Case& c : cases) {
    const std::vector<Level> levels = c.kind.levels();
    // The size is asserted because the cases index up to level 8.
    ASSERT_EQ(levels.size(), 9u);
    const Level& l = levels[c.level];
    SCOPED_TRACE(c.text);
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.format, c.format);
    EXPECT_EQ(l.indent, c.indent);
    EXPECT_EQ(l.hanging, c.hanging);
    EXPECT_EQ(l.start, 1u);
    EXPECT_TRUE(l.restart);
    // Holds for the Legal kind too: its levels are decimal themselves and do not set the legal
    // flag.
    EXPECT_FALSE(l.legal);
  }
  EXPECT_FALSE(ListKind::of(K::Number).levels()[0].chr.font);
  EXPECT_EQ(ListKind::of(K::Bullet).levels()[0].chr.font, "Arial");
}

TEST(Numbering, AddListAndRestart) {
  Numbering n;
  // Instance ids start at 1 and definition ids at 0, so the two differ by one here and must not be
  // mixed up. add_list returns the instance id.
  EXPECT_EQ(n.add_list(ListKind::of(ListKind::Kind::Number)), 1u);
  EXPECT_EQ(n.abstracts[0].id, 0u);
  EXPECT_EQ(n.add_list(ListKind::of(ListKind::Kind::Bullet)), 2u);
  EXPECT_EQ(n.abstracts[1].id, 1u);
  EXPECT_EQ(n.nums[1].abstractId, 1u);
  EXPECT_EQ(n.abstracts[1].levels.size(), 9u);
  EXPECT_FALSE(n.abstracts[1].name);

  const Numbering before = n;
  // An unknown id gives no result, and the comparison below shows that nothing was added on the
  // way.
  EXPECT_FALSE(n.restart_num(99));
  EXPECT_EQ(n, before);

  // Gives one level a start unlike the default, so that the override {1, 5} further down can only
  // have come from the definition.
  n.abstracts[0].levels[1].start = 5;
  const auto id = n.restart_num(1);
  ASSERT_EQ(id, 3u);
  // A reference into the vector, good only until the next push_back; the later checks therefore
  // call back() again.
  const Num& fresh = n.nums.back();
  EXPECT_EQ(fresh.abstractId, 0u);
  // One override per level of the definition. The new instance shares abstract 0, so without
  // overrides it would go on with the old count.
  ASSERT_EQ(fresh.startOverrides.size(), 9u);
  EXPECT_EQ(fresh.startOverrides[1], (std::pair<std::uint8_t, std::uint32_t>{1, 5}));
  EXPECT_TRUE(fresh.levelOverrides.empty());

  // Restarting a list whose definition is missing gives an instance without overrides.
  n.nums.push_back(Num{10, 77, {}, {}});
  const auto orphan = n.restart_num(10);
  // The new id follows the largest one in use, 10, and not the number of instances.
  ASSERT_EQ(orphan, 11u);
  EXPECT_TRUE(n.nums.back().startOverrides.empty());
}

TEST(Numbering, NewIdsNeverCollideAfterTheLargestId) {
  Numbering n;
  n.abstracts.push_back(AbstractNum{0, std::nullopt, {}});
  // With the largest id taken, one more would wrap to 0, which is in use. The smallest free id is
  // used instead: 2 beside 0, 1 and the maximum.
  n.abstracts.push_back(AbstractNum{kMax, std::nullopt, {}});
  n.abstracts.push_back(AbstractNum{1, std::nullopt, {}});
  n.nums.push_back(Num{kMax, 0, {}, {}});
  n.nums.push_back(Num{1, 0, {}, {}});
  n.nums.push_back(Num{3, 0, {}, {}});
  EXPECT_EQ(n.add_list(ListKind::of(ListKind::Kind::Number)), 2u);
  EXPECT_EQ(n.abstracts.back().id, 2u);
  // The instance ids are now 1, 2, 3 and the maximum, so the gap is filled with 4, and the next
  // call gives 5.
  EXPECT_EQ(n.restart_num(kMax), 4u);
  EXPECT_EQ(n.restart_num(1), 5u);
}

TEST(Numbering, FindListForKind) {
  Numbering n;
  EXPECT_FALSE(n.find_list_for_kind(ListKind::of(ListKind::Kind::Number)));
  const auto bullets = n.add_list(ListKind::of(ListKind::Kind::Bullet));
  const auto numbers = n.add_list(ListKind::of(ListKind::Kind::Number));
  EXPECT_EQ(n.find_list_for_kind(ListKind::of(ListKind::Kind::Number)), numbers);
  // The numbered list was added later, so the earlier one is found by its kind and not by its
  // position.
  EXPECT_EQ(n.find_list_for_kind(ListKind::of(ListKind::Kind::Bullet)), bullets);
  // Outline starts with upper roman: no match. Legal's level 0 is "%1." decimal like number.
  EXPECT_FALSE(n.find_list_for_kind(ListKind::of(ListKind::Kind::Outline)));
  EXPECT_EQ(n.find_list_for_kind(ListKind::of(ListKind::Kind::Legal)), numbers);
  // The character is part of the match: a star does not fit the list with the standard bullet.
  EXPECT_FALSE(n.find_list_for_kind(ListKind::custom_bullet(U'\u2605')));

  // A list whose definition is missing or empty is passed over.
  Numbering broken;
  // Instance 1 points to a definition that does not exist, and instance 2 to one without levels;
  // the search has to get past both without reading a level.
  broken.nums.push_back(Num{1, 5, {}, {}});
  broken.abstracts.push_back(AbstractNum{6, std::nullopt, {}});
  broken.nums.push_back(Num{2, 6, {}, {}});
  EXPECT_FALSE(broken.find_list_for_kind(ListKind::of(ListKind::Kind::Number)));
}

// A two-level decimal list: "%1." and "%1.%2.".
class LabelTest : public ::testing::Test {
 protected:
  // Level 0 keeps the default text "%1.". Instance 1 uses definition 0, and tests add more
  // instances and levels as they need them.
  void SetUp() override {
    Level l0;
    Level l1;
    l1.text = "%1.%2.";
    numbering.abstracts.push_back(AbstractNum{0, std::nullopt, {l0, l1}});
    numbering.nums.push_back(Num{1, 0, {}, {}});
  }

  // Feeds a run of paragraphs, given by their levels, to level_label and collects the texts. It
  // uses the fixture's counters, so a second call within one test goes on counting where the first
  // stopped.
  std::vector<std::string> labels(std::uint32_t num, const std::vector<std::uint8_t>& levels) {
    std::vector<std::string> out;
    for (const std::uint8_t level : levels) {
      const auto l = numbering.level_label(counters, num, level);
      out.push_back(l ? l->first : "<none>");
    }
    return out;
  }

  // A reference into the definition's vector: use it at once, as adding a level or a definition
  // may move the storage.
  Level& level(std::size_t i) { return numbering.abstracts[0].levels[i]; }

  Numbering numbering;
  // The counts of one test. GoogleTest builds a new fixture for each test, so nothing carries over
  // to the next.
  NumberingCounters counters;
};

TEST_F(LabelTest, RestartsDeeperLevels) {
  // The second item at level 0 sets level 1 back, so the last label is "2.1." and not "2.3.".
  EXPECT_EQ(labels(1, {0, 1, 1, 0, 1}),
            (std::vector<std::string>{"1.", "1.1.", "1.2.", "2.", "2.1."}));
}

TEST_F(LabelTest, RestartAfterZeroKeepsCounting) {
  // With restartAfter at 0 a new item at level 0 does not set level 1 back: it has counted 1 and
  // 2, and goes on with 3.
  level(1).restartAfter = 0;
  EXPECT_EQ(labels(1, {0, 1, 1, 0, 1}),
            (std::vector<std::string>{"1.", "1.1.", "1.2.", "2.", "2.3."}));
}

TEST_F(LabelTest, RestartOffKeepsCounting) {
  // Same effect through the other field: level 1 goes from 1 to 2 across the new item above it.
  level(1).restart = false;
  EXPECT_EQ(labels(1, {0, 1, 0, 1}), (std::vector<std::string>{"1.", "1.1.", "2.", "2.2."}));
}

TEST_F(LabelTest, UnstartedLevelShowsItsStart) {
  level(0).text = "%1-%2";
  level(1).start = 4;
  // No item of level 1 has come yet, so %2 shows the start it would have, 4.
  EXPECT_EQ(labels(1, {0}), (std::vector<std::string>{"1-4"}));
}

// A level may count from 0: its first item is 0, the next 1, and a deeper item before any
// of its own shows the 0.
TEST_F(LabelTest, LevelCountsFromZero) {
  level(0).start = 0;
  // A count of 0 has to stay distinct from "not started": the first level 0 item must show 0, not
  // 1. That item also sets level 1 back, so "0.1." comes twice.
  EXPECT_EQ(labels(1, {1, 0, 1, 0}), (std::vector<std::string>{"0.1.", "0.", "0.1.", "1."}));
}

TEST_F(LabelTest, LegalShowsHigherLevelsInDecimal) {
  level(0).format = NumFormat::UpperRoman;
  level(0).text = "%1.";
  Level l2;
  l2.text = "%1.%2.%3.";
  l2.legal = true;
  numbering.abstracts[0].levels.push_back(l2);
  EXPECT_EQ(labels(1, {0, 1, 2}), (std::vector<std::string>{"I.", "I.1.", "1.1.1."}));
  // The same counters go on, so this is the second item of level 2, now with the roman number
  // back.
  level(2).legal = false;
  EXPECT_EQ(labels(1, {2}), (std::vector<std::string>{"I.1.2."}));
}

TEST_F(LabelTest, FormatNoneGivesNoLabelAndCountsNothing) {
  level(1).format = NumFormat::None;
  // The unnumbered items give no label and do not disturb level 0, which goes on from 1 to 2.
  EXPECT_EQ(labels(1, {0, 1, 1, 0}), (std::vector<std::string>{"1.", "<none>", "<none>", "2."}));
}

TEST_F(LabelTest, MissingPiecesGiveNoLabel) {
  // Three ways to have no level: an instance whose definition 9 does not exist, an instance id
  // without a record, and a level beyond the two defined.
  numbering.nums.push_back(Num{2, 9, {}, {}});
  EXPECT_EQ(labels(2, {0}), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(labels(5, {0}), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(labels(1, {4}), (std::vector<std::string>{"<none>"}));  // no level 4
}

TEST_F(LabelTest, StartOverridesApplyOnceAndInstancesShareCounters) {
  // The second entry names level 12, which the definition does not have, and must have no effect.
  numbering.nums.push_back(Num{2, 0, {{0, 10}, {12, 3}}, {}});
  numbering.nums.push_back(Num{3, 0, {{0, 0}}, {}});
  EXPECT_EQ(labels(1, {0, 0}), (std::vector<std::string>{"1.", "2."}));
  EXPECT_EQ(labels(2, {0, 0}), (std::vector<std::string>{"10.", "11."}));
  // The counts belong to the definition, not to the instance. Instance 2 took them to 10 and 11,
  // so instance 1 goes on with 12 and not with 3.
  EXPECT_EQ(labels(1, {0}), (std::vector<std::string>{"12."}));
  // An override to 0 starts the counter afresh at the level's start.
  EXPECT_EQ(labels(3, {0}), (std::vector<std::string>{"1."}));
}

TEST_F(LabelTest, LevelOverridesReplaceTheDefinition) {
  Level roman;
  roman.format = NumFormat::LowerRoman;
  roman.text = "(%1)";
  roman.start = 3;
  numbering.nums.push_back(Num{2, 0, {}, {{0, roman}}});
  const auto l = numbering.level_label(counters, 2, 0);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->first, "(iii)");
  // The level handed back is the override, so a caller reading indent or font from it gets the
  // replaced values.
  EXPECT_EQ(l->second, roman);
}

TEST_F(LabelTest, TemplateOddities) {
  level(0).text = "%0|%a|100%|%%1";
  // A '%' without a digit behind it stays as text. In "%%1" the first one stays and "%1" is
  // replaced, and "%0" shows 1 here.
  EXPECT_EQ(labels(1, {0}), (std::vector<std::string>{"1|%a|100%|%1"}));
  level(0).text = "%9";  // a level without a definition: its start is 1, decimal
  // This is the second item of level 0, so a 1 cannot be its count: it is the assumed start of the
  // ninth level.
  EXPECT_EQ(labels(1, {0}), (std::vector<std::string>{"1"}));
}

TEST_F(LabelTest, LevelAboveEightUsesLevelEightAndCounterSaturates) {
  // Fills up to nine default levels, so that index 8, the deepest one, exists.
  numbering.abstracts[0].levels.resize(9);
  numbering.abstracts[0].levels[8].text = "%9";
  numbering.abstracts[0].levels[8].start = kMax;
  // Level 200 is treated as level 8. Its count starts at the largest value and stays there for the
  // second item instead of wrapping to 0.
  EXPECT_EQ(labels(1, {200, 200}), (std::vector<std::string>{"4294967295", "4294967295"}));
}

// Many lists go through the pass's index: the first record of an id wins as in a scan, a
// copy of the counters counts on by itself, and definitions changed under the same counters
// are looked up afresh.
TEST(LabelsOfManyLists, IndexAnswersAsAScanWould) {
  Numbering numbering;
  // Instance k + 1 uses definition 39 - k, whose start is 100 * (k + 1). Ids run against the
  // positions, so a lookup that mixed up the two would give a different number.
  for (std::uint32_t k = 0; k < 40; ++k) {
    Level level;
    level.start = 100 * (k + 1);
    numbering.abstracts.push_back(AbstractNum{39 - k, std::nullopt, {level}});
    numbering.nums.push_back(Num{k + 1, 39 - k, {}, {}});
  }
  numbering.nums.push_back(Num{5, 0, {}, {}});  // a second record of num 5: never used
  Level other;
  other.start = 7;
  numbering.abstracts.push_back(AbstractNum{39, std::nullopt, {other}});  // a second abstract 39
  NumberingCounters counters;
  // Takes the definitions and the counters as parameters, so that the checks below can pair either
  // with a copy.
  const auto label = [&](const Numbering& n, NumberingCounters& c, std::uint32_t num) {
    const auto l = n.level_label(c, num, 0);
    return l ? l->first : "<none>";
  };
  EXPECT_EQ(label(numbering, counters, 1), "100.");  // abstract 39: its first record
  EXPECT_EQ(label(numbering, counters, 5), "500.");
  EXPECT_EQ(label(numbering, counters, 40), "4000.");
  EXPECT_EQ(label(numbering, counters, 41), "<none>");
  // The copy starts from the count 500, and then both reach 501 on their own. They are equal again
  // until the copy goes on to 502.
  NumberingCounters copy = counters;
  EXPECT_EQ(label(numbering, copy, 5), "501.");
  EXPECT_EQ(label(numbering, counters, 5), "501.");
  EXPECT_TRUE(copy == counters);
  EXPECT_EQ(label(numbering, copy, 5), "502.");
  EXPECT_FALSE(copy == counters);

  Numbering changed = numbering;
  // Definition 38 has not been counted with these counters yet, so its first label is its start,
  // 200. A lookup remembered from the old definitions would have given 502.
  changed.nums[4].abstractId = 38;  // num 5 now counts with abstract 38 (start 200)
  EXPECT_EQ(label(changed, counters, 5), "200.");
  // Compares addresses: the record has to be the one inside the changed copy, and the first of the
  // two with id 5.
  EXPECT_EQ(changed.num(5, counters), &changed.nums[4]);
}

// Numbers of one value in different formats within one label and from item to item.
TEST_F(LabelTest, EachLevelKeepsItsFormatFromItemToItem) {
  level(0).format = NumFormat::UpperRoman;
  // Both levels start at 4, so the same value appears as IV and as 4 within one label. Text
  // remembered by number alone, without its format, would show up here as a wrong label.
  level(0).start = 4;
  level(1).start = 4;
  level(1).text = "%1.%2.%1";
  EXPECT_EQ(labels(1, {0, 1, 1, 0, 1}), (std::vector<std::string>{"IV.", "IV.4.IV", "IV.5.IV", "V.", "V.4.V"}));
}

TEST_F(LabelTest, BulletShowsItsTextAndReturnsTheLevel) {
  // Replaces the whole level, its format included; the label is then the bullet text, with no
  // number in it.
  level(0) = Level::bullet(0, U'\u2022');
  const auto l = numbering.level_label(counters, 1, 0);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->first, "\u2022");
  // The font comes with the returned level, so a caller can draw the bullet without looking up the
  // definition.
  EXPECT_EQ(l->second.chr.font, "Arial");
}

}  // namespace
}  // namespace doc
