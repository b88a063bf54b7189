// The one decoder of text files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_decode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A byte order mark decides first. Without one, zeros in every second byte mean UTF-16, and the
// other cases are read as Windows-1252, where 0x93 is a curly quote. The surrogates D83D DE00 join
// as 0x10000 + 0xF400 + 0x200 = 0x1F600; a lone one becomes U+FFFD.
TEST(DecodeText, MarksUtf16Utf8AndWindows1252) {
  struct Case {
    Bytes in;
    std::string want;
  };
  const Case cases[] = {
      {{0xEF, 0xBB, 0xBF, 'a', 0xFF, 'b'}, "a\xEF\xBF\xBD" "b"},
      {{0xFF, 0xFE, 0x41, 0x00}, "A"},
      {{0xFE, 0xFF, 0x00, 0x41}, "A"},
      {{0x41, 0x00, 0x42, 0x00}, "AB"},
      {{0x00, 0x41, 0x00, 0x42}, "AB"},
      {{0xE9, 0x74, 0xE9}, "\xC3\xA9t\xC3\xA9"},
      {{0x93, 'H', 'i', 0x94}, "\u201CHi\u201D"},
      {{0x41, 0x00, 0x42}, std::string("A\0B", 3)},
      {{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\U0001F600"},
      {{0xFF, 0xFE, 0x3D, 0xD8, 0x41, 0x00}, "\xEF\xBF\xBD" "A"},
      {{0xFF, 0xFE, 0x00, 0xDC, 0x41}, "\xEF\xBF\xBD"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(base::decode_text(c.in), c.want) << c.in.size();
}

}  // namespace
