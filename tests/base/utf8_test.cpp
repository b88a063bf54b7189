/*
 * Checks the UTF-8 helpers against hand-worked byte tables: stepping between character boundaries,
 * strict and lossy decoding, validation and encoding. Each table row pairs an input with its
 * expected results, and one loop runs the calls over the rows, streaming the input so that a
 * failure names its row. Strict decoding reports malformed bytes by returning no value, while the
 * lossy calls put U+FFFD in their place.
 */
#include "base/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace base;

TEST(Utf8, Boundaries) {
  const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
  struct C {
    size_t i;
    bool boundary;
    size_t next;
    size_t prev;
  };
  // The characters start at bytes 0, 1, 3, 6 and 10, and the size is 11. Stepping back is strict,
  // so 3 gives 1, and it stays at 0. Offset 12 lies past the end: it is no boundary, and its
  // neighbours are those of 11.
  const C cases[] = {
      {0, true, 1, 0},   {1, true, 3, 0},   {2, false, 3, 1},  {3, true, 6, 1},
      {4, false, 6, 3},  {6, true, 10, 3},  {7, false, 10, 6}, {9, false, 10, 6},
      {10, true, 11, 6}, {11, true, 11, 10}, {12, false, 11, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::is_char_boundary(s, c.i), c.boundary) << c.i;
    EXPECT_EQ(utf8::next_boundary(s, c.i), c.next) << c.i;
    EXPECT_EQ(utf8::prev_boundary(s, c.i), c.prev) << c.i;
  }
  EXPECT_EQ(utf8::scalar_count(s), 5u);
  EXPECT_EQ(utf8::scalar_count(""), 0u);
}

TEST(Utf8, Decode) {
  struct C {
    std::string s;
    char32_t scalar;
    size_t length;
  };
  // The NUL row needs the counted constructor, since a string built from the literal "\0" would be
  // empty.
  const C ok[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xEF\xBF\xBC", 0xFFFC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {std::string(1, '\0'), 0, 1},
  };
  for (const auto& c : ok) {
    auto d = utf8::decode(c.s, 0);
    ASSERT_TRUE(d.has_value()) << c.s;
    EXPECT_EQ(d->scalar, c.scalar);
    EXPECT_EQ(d->length, c.length);
  }
  // In order: a lone continuation byte, three overlong forms, a surrogate, two values above
  // U+10FFFF, two sequences cut short, and a byte that UTF-8 never uses.
  const char* bad[] = {"\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80",
                       "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xC3", "\xE2\x82", "\xFF"};
  for (const char* b : bad) EXPECT_FALSE(utf8::decode(b, 0).has_value()) << b;
  EXPECT_FALSE(utf8::decode("a", 1).has_value());
  // Maximal subparts.
  EXPECT_EQ(utf8::decode_lossy("\xE2\x82z", 0).length, 2u);
  EXPECT_EQ(utf8::decode_lossy("\xF0\x9F\x98z", 0).length, 3u);
  // After ED only 80 to 9F may follow, so A0 ends the subpart and just one byte is consumed.
  EXPECT_EQ(utf8::decode_lossy("\xED\xA0\x80", 0).length, 1u);
  EXPECT_EQ(utf8::decode_lossy("\xED\xA0\x80", 0).scalar, utf8::kReplacement);
}

TEST(Utf8, ValidateAndLossy) {
  struct C {
    std::string in;
    std::string lossy;
    size_t valid_up_to;
  };
  const std::string R = "\xEF\xBF\xBD";
  // One U+FFFD stands for each maximal subpart: E2 82 cut short gives one, C0 AF gives two. The
  // literal "a\xFF" "b" is split because the hex escape would otherwise take the b as a digit.
  const C cases[] = {
      {"", "", 0},
      {"plain ascii text, long enough for the fast path", "plain ascii text, long enough for the fast path", 47},
      {"caf\xC3\xA9", "caf\xC3\xA9", 5},
      {"a\xFF" "b", "a" + R + "b", 1},
      {"\xC0\xAF", R + R, 0},
      {"\xE2\x82", R, 0},
      {"x\xE2\x82y", "x" + R + "y", 1},
      {"\xED\xA0\x80", R + R + R, 0},  // an encoded surrogate: three subparts
      {"\xF0\x9F\x98\x80\xF0\x9F", "\xF0\x9F\x98\x80" + R, 4},
      {"\xF4\x90\x80\x80", R + R + R + R, 0},
      {"0123456789abcdef\x80", "0123456789abcdef" + R, 16},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8::lossy(c.in), c.lossy) << c.in;
    EXPECT_EQ(utf8::valid_up_to(c.in), c.valid_up_to) << c.in;
    EXPECT_EQ(utf8::is_valid(c.in), c.valid_up_to == c.in.size()) << c.in;
    EXPECT_TRUE(utf8::is_valid(utf8::lossy(c.in)));
  }
}

TEST(Utf8, Append) {
  struct C {
    char32_t cp;
    std::string bytes;
  };
  // Both sides of each change in encoded length are covered. A surrogate and a value past U+10FFFF
  // are appended as U+FFFD.
  const C cases[] = {
      {U'A', "A"},           {0x7F, "\x7F"},           {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},   {0x800, "\xE0\xA0\x80"},  {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string s;
    utf8::append(s, c.cp);
    EXPECT_EQ(s, c.bytes) << static_cast<uint32_t>(c.cp);
  }
}

}  // namespace
