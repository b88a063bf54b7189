#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <utility>

#include "doc/para.h"

namespace doc {
namespace {

using Range = std::pair<std::size_t, std::size_t>;

TEST(IsWordChar, Classes) {
  for (char32_t c : {U'a', U'Z', U'7', U'é', U'ß', U'٣', U'_', U'\'', char32_t{0x0301},
                     char32_t{0x064E}, char32_t{0x200D}, char32_t{0x200C}, char32_t{0x0640},
                     char32_t{0x08D3}, U'Ⅻ', U'²', U'字'}) {
    EXPECT_TRUE(para::is_word_char(c)) << static_cast<std::uint32_t>(c);
  }
  for (char32_t c : {U' ', char32_t{0xA0}, U'-', U'.', U'€', char32_t{0x2019}, char32_t{0xFFFC},
                     U'\t', U'😀'}) {
    EXPECT_FALSE(para::is_word_char(c)) << static_cast<std::uint32_t>(c);
  }
}

TEST(WordStartBefore, Cases) {
  struct Case {
    std::string text;
    std::size_t off, want;
  };
  const Case cases[] = {
      {"foo, bar", 5, 0}, {"foo, bar", 8, 5}, {"foo, bar", 6, 5}, {"foo, bar", 0, 0},
      {"foo, bar", 99, 5},  // past the end counts as the end
      {"...", 3, 0},        {"don't go", 5, 0},
      {"été x", 2, 0},      // inside é (bytes 0..2) moves back to 0
      {"ab été", 8, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(para::word_start_before(c.text, c.off), c.want) << c.text << " @" << c.off;
  }
}

TEST(WordEndAfter, Cases) {
  struct Case {
    std::string text;
    std::size_t off, want;
  };
  const Case cases[] = {
      {"foo bar", 0, 4},
      {"foo, bar", 0, 3},  // stops before the comma
      {"foo, bar", 3, 5},  // the comma and the space
      {"a  b", 1, 3},
      {"foo bar", 7, 7},
      {"foo bar", 70, 7},
      {"a\u00A0\u00A0b", 0, 5},  // no-break spaces count as spaces here
      {"'tis x", 0, 1},          // a leading apostrophe is one symbol
      {"don't x", 0, 6},
      {"€€ x", 0, 3},
      {"ab-", 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(para::word_end_after(c.text, c.off), c.want) << c.text << " @" << c.off;
  }
}

TEST(WordRangeAt, Cases) {
  struct Case {
    std::string text;
    std::size_t off;
    Range want;
  };
  const Case cases[] = {
      {"foo bar", 1, {0, 4}}, {"foo bar", 3, {0, 4}},  {"foo bar", 4, {4, 7}},
      {"a , b", 2, {2, 4}},   {"", 0, {0, 0}},         {"ab ", 2, {0, 3}},
      {"x  ", 3, {3, 3}},     {"a€b", 1, {0, 1}},      {"- ", 2, {2, 2}},
      {"€ x", 0, {0, 4}},     // the single character €, then its space
  };
  for (const Case& c : cases) {
    EXPECT_EQ(para::word_range_at(c.text, c.off), c.want) << c.text << " @" << c.off;
  }
}

TEST(SentenceRangeAt, Cases) {
  struct Case {
    std::string text;
    std::size_t off;
    Range want;
  };
  const std::string three = "One. Two three. Four";
  const Case cases[] = {
      {three, 7, {5, 16}},
      {three, 0, {0, 5}},
      {three, 18, {16, 20}},
      {three, 20, {16, 20}},
      {three, 99, {16, 20}},
      {"Why?! No", 4, {0, 6}},    // only what comes before the offset decides the start
      {"Why?! No", 5, {4, 8}},    // each terminator of a run starts a sentence
      {"Why?! No", 7, {6, 8}},
      {"Wait... ok", 7, {6, 10}},
      {"Wait... ok", 9, {8, 10}},
      {"a.b", 3, {2, 3}},         // a terminator with no space still ends the sentence
      {"", 0, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(para::sentence_range_at(c.text, c.off), c.want) << c.text << " @" << c.off;
  }
}

TEST(Grapheme, BoundariesFollowExtendedClusters) {
  Paragraph p;
  p.text = "e\u0301";  // e + combining acute: one cluster of 3 bytes
  EXPECT_EQ(p.prev_grapheme_boundary(3), 0u);
  EXPECT_EQ(p.next_grapheme_boundary(0), 3u);
  EXPECT_EQ(p.next_grapheme_boundary(3), 3u);
  EXPECT_EQ(p.prev_grapheme_boundary(0), 0u);

  const std::string flag = "\U0001F1EB\U0001F1F7";  // two regional indicators
  p.text = "a" + flag + flag;
  EXPECT_EQ(p.prev_grapheme_boundary(p.text.size()), p.text.size() - 8);
  EXPECT_EQ(p.prev_grapheme_boundary(9), 1u);
  EXPECT_EQ(p.next_grapheme_boundary(1), 9u);
  EXPECT_EQ(p.next_grapheme_boundary(100), p.text.size());

  p.text = "x\U0001F468\u200D\U0001F469\u200D\U0001F467";  // family emoji joined by ZWJ
  EXPECT_EQ(p.prev_grapheme_boundary(p.text.size()), 1u);
  // Inside a character the offset first moves to its start.
  EXPECT_EQ(p.next_grapheme_boundary(3), p.text.size());
  EXPECT_EQ(p.prev_grapheme_boundary(3), 0u);

  // Stray continuation bytes never yield an offset inside a character.
  p.text = "a\x80\x80" "b";
  EXPECT_EQ(p.next_grapheme_boundary(0), 3u);
  EXPECT_EQ(p.prev_grapheme_boundary(3), 0u);
}

TEST(WordCount, Cases) {
  struct Case {
    std::string text;
    std::size_t want;
  };
  const Case cases[] = {
      {"", 0},
      {"one two  three", 3},
      {"don't stop", 2},
      {"a1 b2", 2},
      {"hello -- world", 2},
      {"... !!", 0},
      {"one\xEF\xBF\xBCtwo", 2},          // joined only by a placeholder
      {"tab\tnew\nline\u00A0nbsp\u3000ideo", 5},
      {"\u2003lead trail\u2029", 2},
      {"٣ 字", 2},
      {"x-ray", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(word_count(c.text), c.want) << c.text;
}

TEST(WordCount, AsciiAgreesWithTheCharacterDatabase) {
  // Every ASCII character between two letters and alone: a separator splits "a?b" in two, a
  // letter or digit counts alone as one word, anything else joins or counts nothing.
  for (int b = 1; b < 0x80; ++b) {
    const auto c = static_cast<UChar32>(b);
    const bool space = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0;
    const bool alnum = u_hasBinaryProperty(c, UCHAR_ALPHABETIC) != 0 || u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(word_count("a" + one + "b"), space ? 2u : 1u) << b;
    EXPECT_EQ(word_count(one), alnum ? 1u : 0u) << b;
  }
}

}  // namespace
}  // namespace doc
