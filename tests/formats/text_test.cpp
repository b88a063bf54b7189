// Plain text: Windows-1252, reading and writing.
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include "base/windows_1252.h"
#include "doc/block.h"
#include "formats/text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Keeps the body's order and its empty paragraphs. A block that is no paragraph becomes "<table>",
// so an unexpected one shows up as a mismatch instead of being skipped.
std::vector<std::string> paragraph_texts(const doc::Document& d) {
  std::vector<std::string> out;
  for (const auto& b : d.body) out.push_back(b->para() ? b->para()->text : "<table>");
  return out;
}

// Compares the decoder with ICU's own converter for all 256 byte values, one byte at a time, so a
// failure names the byte.
TEST(Windows1252, EveryByteMatchesIcu) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open("windows-1252", &status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (int b = 0; b < 256; ++b) {
    const char in = static_cast<char>(b);
    UChar out[4] = {};
    // ICU functions return at once when the status passed in already holds an error, so it is
    // reset before each conversion.
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(cnv, out, 4, &in, 1, &status);
    ASSERT_TRUE(U_SUCCESS(status)) << b;
    ASSERT_EQ(n, 1) << b;
    EXPECT_EQ(base::windows_1252_char(static_cast<std::uint8_t>(b)), static_cast<char32_t>(out[0])) << b;
  }
  ucnv_close(cnv);
  // 0x80 is the euro sign. 0x81 has no printable character in Windows-1252 and decodes to the
  // control U+0081 rather than to a replacement character.
  const Bytes euro{0x80, 0x81};
  EXPECT_EQ(base::decode_windows_1252(euro), "\u20AC\u0081");
}

TEST(ReadText, LinesBecomeParagraphs) {
  // A final line end ends the last line; it starts no empty paragraph.
  EXPECT_EQ(paragraph_texts(formats::text::read_text(bytes_of("A\r\nB\rC\n"))),
            (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(paragraph_texts(formats::text::read_text(bytes_of("A\nB\n"))), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(paragraph_texts(formats::text::read_text(bytes_of("A\n"))), (std::vector<std::string>{"A"}));
  // The first line end closes "A" and the second closes an empty line, which gives two paragraphs.
  EXPECT_EQ(paragraph_texts(formats::text::read_text(bytes_of("A\n\n"))), (std::vector<std::string>{"A", ""}));
  EXPECT_EQ(paragraph_texts(formats::text::read_text(bytes_of("\r\n"))), (std::vector<std::string>{""}));
  // Empty input still gives one empty paragraph, the same result as a lone line end.
  EXPECT_EQ(paragraph_texts(formats::text::read_text({})), (std::vector<std::string>{""}));
  // Controls go, tab and form feed stay; C1 controls from Windows-1252 go too.
  EXPECT_EQ(paragraph_texts(formats::text::read_text(bytes_of("a\x01\tb\x7F\x0C" "c\x81"))),
            (std::vector<std::string>{"a\tb\x0C" "c"}));
}

}  // namespace
