/*
 * Checks the offsets at which text may be broken into lines, and those at which user-visible
 * characters start, both counted in bytes of UTF-8. Line breaks are compared with what ICU itself
 * finds, on random prose-like texts and a few fixed ones; character starts are compared with lists
 * written out by hand.
 */
#include "layout/inline/unicode.h"

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::size_t> icu_line_breaks(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* bi = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  ubrk_setUText(bi, ut, &status);
  std::vector<std::size_t> out;
  // Asking for the boundary after 0 leaves the start of the text out of the list, while its end is
  // included. ICU counts positions in a UTF-8 UText in bytes, so they compare directly with the
  // layout's offsets.
  for (int32_t b = ubrk_following(bi, 0); b != UBRK_DONE; b = ubrk_next(bi)) out.push_back(static_cast<std::size_t>(b));
  utext_close(ut);
  ubrk_close(bi);
  return out;
}

// Plain prose takes a shortcut; it must agree with the full algorithm.
TEST(LineBreakOffsets, PlainProseAgreesWithTheFullAlgorithm) {
  const std::string alphabet = "aZ09 .,;:!?'\"   ";
  // A fixed seed and plain remainders instead of library distributions give the same texts on
  // every platform, so a failure can be repeated.
  std::mt19937 rng(12345);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const int len = 1 + static_cast<int>(rng() % 14);
    for (int i = 0; i < len; ++i) text += alphabet[rng() % alphabet.size()];
    ASSERT_EQ(layout::line_break_offsets(text), icu_line_breaks(text)) << '[' << text << ']';
  }
  // Words with trailing punctuation, the shape of ordinary prose.
  const std::string letters = "aZ09";
  const std::string marks = ".,;:!?";
  for (int n = 0; n < 5000; ++n) {
    std::string text(rng() % 3, ' ');
    const int words = 1 + static_cast<int>(rng() % 5);
    for (int w = 0; w < words; ++w) {
      const int len = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < len; ++i) text += letters[rng() % letters.size()];
      if (rng() % 4 == 0) {
        text += '-';
        text += letters[rng() % letters.size()];
      }
      if (rng() % 2) text += marks[rng() % marks.size()];
      // Between words there are one to three spaces; after the last word there may be none, so
      // texts end both with and without trailing spaces.
      text.append(rng() % 3 + (w + 1 < words ? 1 : 0), ' ');
    }
    ASSERT_EQ(layout::line_break_offsets(text), icu_line_breaks(text)) << '[' << text << ']';
  }
}

TEST(LineBreakOffsets, OtherTextUsesTheFullAlgorithm) {
  for (const std::string text : {"a-b c", "(x) y", "caf\xC3\xA9 au lait", "1,000.5 %", "a\tb"}) {
    EXPECT_EQ(layout::line_break_offsets(text), icu_line_breaks(text)) << text;
  }
}

TEST(GraphemeStarts, CombiningMarksAndEmojiStayWithTheirBase) {
  EXPECT_EQ(layout::grapheme_starts("abc"), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(layout::grapheme_starts("e\xCC\x81x"), (std::vector<std::size_t>{0, 3}));         // e + acute
  EXPECT_EQ(layout::grapheme_starts("\r\nx"), (std::vector<std::size_t>{0, 2}));
  // Two characters of four bytes each form one unit, so the next start is at byte 8.
  EXPECT_EQ(layout::grapheme_starts("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD!"), (std::vector<std::size_t>{0, 8}));
  EXPECT_TRUE(layout::grapheme_starts("").empty());
}

}  // namespace
