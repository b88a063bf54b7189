/*
 * Checks the text helpers: ASCII and Unicode case, character classes, trimming, and the shortening
 * of quoted text. Small tables cover the edge cases, while the character class tests sweep the
 * whole code point range with ICU as the reference. The first-character case functions are
 * compared with the full mappings, so the two must change together. Expected strings are spelled
 * in UTF-8 bytes where the exact encoding matters.
 */
#include <unicode/uchar.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/ascii.h"
#include "base/short_text.h"
#include "base/unicode_case.h"
#include "base/unicode_class.h"
#include "base/utf8.h"
#include "base/white_space.h"

namespace {

TEST(Ascii, CaseTouchesOnlyAsciiLetters) {
  // The characters @ [ ` { sit directly beside the letter ranges, so a bound that is off by one
  // would change one of them.
  EXPECT_EQ(base::ascii_lowered("AbZ@[`{ \xC3\x89"), "abz@[`{ \xC3\x89");  // É stays
  EXPECT_EQ(base::ascii_uppered("abz@[`{ \xC3\xA9"), "ABZ@[`{ \xC3\xA9");
  EXPECT_TRUE(base::ascii_iequals("Word-Doc", "wORD-dOC"));
  // É and é differ only in case, but they are not ASCII and are compared as bytes.
  EXPECT_FALSE(base::ascii_iequals("\xC3\x89", "\xC3\xA9"));
  EXPECT_FALSE(base::ascii_iequals("ab", "abc"));
  EXPECT_TRUE(base::ascii_istarts_with("JavaScript:x", "javascript:"));
  // A text shorter than the prefix cannot start with it, even if it matches as far as it goes.
  EXPECT_FALSE(base::ascii_istarts_with("java", "javascript:"));
}

TEST(Ascii, SpaceTrimAndHexDigits) {
  struct Case {
    std::string_view in, both, start, end;
  };
  const Case cases[] = {
      {"", "", "", ""},
      {" \t\r\n\v\f", "", "", ""},
      {"\v a b \f", "a b", "a b \f", "\v a b"},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0",
       "\xC2\xA0x\xC2\xA0"},  // no-break space is not ASCII
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::trim_ascii_space(c.in), c.both) << c.in;
    EXPECT_EQ(base::trim_ascii_space_start(c.in), c.start) << c.in;
    EXPECT_EQ(base::trim_ascii_space_end(c.in), c.end) << c.in;
  }
  // XML space is space, tab, carriage return and line feed. HTML adds the form feed, and the
  // vertical tab belongs to neither, so a leading \v stops the trim at once.
  EXPECT_EQ(base::trim_ascii_space("\v\f x \v", base::kXmlSpace), "\v\f x \v");
  EXPECT_EQ(base::trim_ascii_space("\v\f x \v", base::kHtmlSpace), "\v\f x \v");
  EXPECT_EQ(base::trim_ascii_space("\f x \r\n", base::kHtmlSpace), "x");
  EXPECT_EQ(base::trim_ascii_space("\t\r\n x \t\r\n", base::kXmlSpace), "x");
  EXPECT_FALSE(base::is_xml_space('\f'));
  EXPECT_FALSE(base::is_html_space('\v'));
  // Bytes from 128 up turn negative where char is signed, and they must still give -1.
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    const int want = c >= '0' && c <= '9'   ? c - '0'
                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : -1;
    EXPECT_EQ(base::hex_digit_value(ch), want) << c;
  }
}

TEST(UnicodeCase, FullMappingsWithContext) {
  EXPECT_EQ(base::unicode_lowered("\xCE\xA3\xCE\x91\xCE\xA3 Ab"), "\xCF\x83\xCE\xB1\xCF\x82 ab");  // ΣΑΣ: final sigma
  // The literal is split before the e because the hex escape would otherwise take it as a further
  // digit.
  EXPECT_EQ(base::unicode_uppered("stra\xC3\x9F"
                                  "e"),
            "STRASSE");                                        // ß -> SS
  EXPECT_EQ(base::unicode_lowered("a\xFF"), "a\xEF\xBF\xBD");  // invalid byte -> U+FFFD
  // ASCII text, every byte: only A to Z change, as the full mapping has it.
  std::string ascii;
  // Starts at zero, so a zero byte inside the text must not end it.
  for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
  std::string lowered = ascii;
  for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  EXPECT_EQ(base::unicode_lowered(ascii), lowered);
  EXPECT_EQ(base::unicode_lowered(ascii + "\xC3\x89"), lowered + "\xC3\xA9");  // É past the ASCII: the full mapping
  // One character alone: no final sigma, full mappings kept.
  std::string one;
  // Σ has no letter before it here, so it becomes σ and not the final ς.
  base::append_char_lowered(one, U'\u03A3');
  base::append_char_uppered(one, U'\u00DF');
  base::append_char_lowered(one, U'\u0130');
  base::append_char_lowered(one, U'Q');
  base::append_char_uppered(one, U'\u4E00');
  // The five results in order are σ, SS, i with a combining dot (CC 87), q, and the ideograph
  // unchanged, as it has no case.
  EXPECT_EQ(one, "\xCF\x83SSi\xCC\x87q\xE4\xB8\x80");
}

TEST(UnicodeClass, MatchesTheUnicodeProperties) {
  // Surrogates are included, since these functions take a bare code point and need no encoding.
  // ASSERT stops at the first mismatch instead of reporting up to a million of them.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const auto u = static_cast<UChar32>(c);
    const auto type = u_charType(u);
    ASSERT_EQ(base::is_alphabetic(c), u_hasBinaryProperty(u, UCHAR_ALPHABETIC) != 0) << std::hex << u;
    ASSERT_EQ(base::is_lowercase(c), u_hasBinaryProperty(u, UCHAR_LOWERCASE) != 0) << std::hex << u;
    ASSERT_EQ(base::is_uppercase(c), u_hasBinaryProperty(u, UCHAR_UPPERCASE) != 0) << std::hex << u;
    // Number covers three general categories, so letter numbers such as Roman numerals count as
    // well as decimal digits.
    ASSERT_EQ(base::is_number(c),
              type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER)
        << std::hex << u;
  }
}

TEST(UnicodeCase, FirstCharacterOfTheMappingAlone) {
  const auto first = [](const std::string& text) { return base::utf8::decode_lossy(text, 0).scalar; };
  for (char32_t c = 1; c < 0x20000; ++c) {
    // Surrogates have no UTF-8 form, so the string functions could not be given them.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string one;
    base::utf8::append(one, c);
    // upper_first() returns a single character, so where the full mapping yields several, only the
    // first is compared.
    ASSERT_EQ(base::upper_first(c), first(base::unicode_uppered(one))) << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_EQ(base::lower_first(c), first(base::unicode_lowered(one))) << std::hex << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(base::upper_first(U'\u00DF'), U'S');        // ß -> SS
  EXPECT_EQ(base::lower_first(U'\u0130'), U'i');        // İ -> i + combining dot
  EXPECT_EQ(base::upper_first(U'\u00B5'), U'\u039C');  // micro sign -> capital mu
}

TEST(WhiteSpace, MatchesTheUnicodeProperty) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(base::is_white_space(c), u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0)
        << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(WhiteSpace, TrimsUnicodeSpaceAndStopsAtInvalidBytes) {
  struct Case {
    std::string_view in, both, start, end;
  };
  // Trimming works on whole characters from either end, and space inside the text stays, as U+2028
  // does here. U+0085 is white space as a character, but the lone byte 85 is invalid UTF-8 and so
  // is kept.
  const Case cases[] = {
      {"", "", "", ""},
      {" \xE3\x80\x80 ", "", "", ""},  // ideographic space
      {"\xC2\xA0 a\xE2\x80\xA8 b\t\xE2\x80\xAF", "a\xE2\x80\xA8 b", "a\xE2\x80\xA8 b\t\xE2\x80\xAF",
       "\xC2\xA0 a\xE2\x80\xA8 b"},
      {"\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a",
       "\xE2\x80\x8B"
       "a"},  // zero-width space is not
      // A stray continuation byte after a space, a cut-off sequence before one: both kept.
      {" \x85", "\x85", "\x85", " \x85"},
      {"\xE2\x80 ", "\xE2\x80", "\xE2\x80 ", "\xE2\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::trim_white_space(c.in), c.both) << c.in;
    EXPECT_EQ(base::trim_white_space_start(c.in), c.start) << c.in;
    EXPECT_EQ(base::trim_white_space_end(c.in), c.end) << c.in;
  }
}

// A message keeps what it quotes short: each `quoted` part by its first 64 bytes, the whole by
// its first 4096, cut at a character boundary and marked with "…".
TEST(ShortText, QuotesAndMessagesAreCut) {
  EXPECT_EQ(base::short_prefix("abc"), "abc");
  // é would take bytes 64 and 65, so it is dropped whole and 63 bytes remain.
  EXPECT_EQ(base::short_prefix(std::string(63, 'a') + "\xC3\xA9"), std::string(63, 'a') + "\u2026");
  EXPECT_EQ(base::short_prefix("abcdef", 3), "abc\u2026");
  // Only the part between backquotes is shortened, from 70 to 64 bytes; the backquotes and the
  // text around them stay.
  EXPECT_EQ(base::short_quotes("no `a` b `" + std::string(70, 'c') + "` d"),
            "no `a` b `" + std::string(64, 'c') + "\u2026` d");
  // Without a closing backquote nothing counts as quoted.
  EXPECT_EQ(base::short_quotes("an unclosed `quote"), "an unclosed `quote");
  const std::string huge(50'000'000, 'z');
  EXPECT_EQ(base::short_quotes(huge), std::string(base::kMaxMessageBytes, 'z') + "\u2026");
  // The mark "…" takes three bytes in UTF-8 and comes on top of the limit, hence the + 3.
  EXPECT_EQ(base::short_quotes("`" + huge + "` and " + huge).size(), base::kMaxMessageBytes + 3);
}

}  // namespace
