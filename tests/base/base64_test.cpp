// Base64: the encoder, the canonical decoder of encrypted packages and the lenient decoder of
// command parameters and "data:" URIs.
#include "base/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using base::Base64Padding;

Bytes bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// An empty optional stays empty here, so a refused input and one that decodes to no bytes compare
// as different results.
std::optional<std::string> text_of(const std::optional<Bytes>& b) {
  if (!b) return std::nullopt;
  return std::string(b->begin(), b->end());
}

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(base::base64_encode({}), "");
  EXPECT_EQ(base::base64_encode(bytes_of("f")), "Zg==");
  EXPECT_EQ(base::base64_encode(bytes_of("fo")), "Zm8=");
  EXPECT_EQ(base::base64_encode(bytes_of("foo")), "Zm9v");
  EXPECT_EQ(base::base64_encode(bytes_of("Man")), "TWFu");
  // The two bytes are the bits 111110 111111 1111, which give the values 62, 63 and, filled with
  // two zero bits, 60: "+", "/" and "8". This reaches the two characters in which the standard and
  // URL-safe alphabets differ.
  EXPECT_EQ(base::base64_encode(Bytes{0xFB, 0xFF}), "+/8=");
}

TEST(Base64, CanonicalDecoderRefusesAnythingNonCanonical) {
  struct Case {
    std::string_view text;
    std::optional<std::string> want;
  };
  // Whitespace may stand anywhere and does not count towards the multiple of four. In "aGVsbB=="
  // the "B" is 000001: two bits finish the "l" and the other four are not zero, so it is refused,
  // while "aGVsbA==" passes.
  const Case cases[] = {
      {"aGVs\r\nbG8=\t", "hello"}, {"aGVsbA==", "hell"}, {"a G\fV s", "hel"}, {"", ""},
      {"aGVsbA", std::nullopt},    // not a multiple of four
      {"aGVsbA=", std::nullopt},   // padding short
      {"aGVsbB==", std::nullopt},  // bits left over under the padding
      {"aG=sbA==", std::nullopt},  // padding inside
      {"aGVs*G8=", std::nullopt},  // outside the alphabet
      {"-_8=", std::nullopt},      // the URL-safe alphabet is not standard
      {"====", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(base::base64_decode(c.text)), c.want) << c.text;

  Bytes all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  // Lengths 0 to 3 cover every remainder of division by three, and 256 takes in every byte value.
  for (std::size_t n : {0u, 1u, 2u, 3u, 256u}) {
    const std::span<const std::uint8_t> part(all.data(), n);
    EXPECT_EQ(base::base64_decode(base::base64_encode(part)), Bytes(part.begin(), part.end())) << n;
  }
}

TEST(Base64, LenientDecoderReadsEitherAlphabetAndPaddingAsAsked) {
  struct Case {
    std::string_view text;
    std::optional<std::string> ends;     // "=" ends the data
    std::optional<std::string> skipped;  // "=" is skipped
  };
  // Leftover bits that do not fill a byte are dropped, so "Z" alone gives empty data, not a
  // failure. In "TW=garbage!" the "!" fails the decoding only where "=" is skipped, because
  // otherwise reading has stopped before it.
  const Case cases[] = {
      {"Zg==", "f", "f"},
      {"Zg", "f", "f"},
      {"Z g\r\n", "f", "f"},
      {"T W\tF\fu", "Man", "Man"},
      {"Z", "", ""},
      {"", "", ""},
      {"-_-_", "\xFB\xFF\xBF", "\xFB\xFF\xBF"},
      {"+/+/", "\xFB\xFF\xBF", "\xFB\xFF\xBF"},
      {"=Zm=9v=", "", "foo"},
      {"TWE=TWFu", "Ma", "Ma\x13X["},
      {"TW=garbage!", "M", std::nullopt},
      {"TW!u", std::nullopt, std::nullopt},
      {"Zm9v.", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_of(base::base64_decode_lenient(c.text, Base64Padding::Ends)), c.ends) << c.text;
    EXPECT_EQ(text_of(base::base64_decode_lenient(c.text, Base64Padding::Skipped)), c.skipped) << c.text;
  }
}

}  // namespace
