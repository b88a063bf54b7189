// The private-use characters of the symbol fonts and the characters they show.
#include "base/symbol_fonts.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(SymbolFonts, PrivateUseCharacters) {
  EXPECT_EQ(map_symbol_char("Wingdings", 0xF0FC), U'\u2714');
  EXPECT_EQ(map_symbol_char("Wingdings", 0xF04A), U'\u263A');  // the smiling face
  EXPECT_EQ(map_symbol_char("Wingdings", 0xF0E0), U'\u2794');  // a heavy arrow to the right
  EXPECT_EQ(map_symbol_char("Wingdings 2", 0xF0A2), U'\u25A0');
  EXPECT_EQ(map_symbol_char("Webdings", 0xF0FC), U'\U0001F30D');  // the globe
  EXPECT_EQ(map_symbol_char("SYMBOL", 0xF0B7), U'\u2022');
  EXPECT_EQ(map_symbol_char("Symbol", 0xF0E0), U'\u25CA');
  EXPECT_EQ(map_symbol_char("Symbol", 0xF061), U'\u03B1');  // Greek letters
  EXPECT_EQ(map_symbol_char("Symbol", 0xF02D), U'\u2212');  // the minus sign
  EXPECT_EQ(map_symbol_char("Symbol", 0xF0E6), std::nullopt);  // a piece of a large bracket
  EXPECT_EQ(map_symbol_char("Wingdings", 0x41), std::nullopt);
  EXPECT_EQ(map_symbol_char("Wingdings", 0xF0B7), std::nullopt);
  EXPECT_EQ(map_symbol_char("Webdings", 0xF0FD), std::nullopt);
  // The check boxes and marks of forms.
  EXPECT_EQ(map_symbol_char("Wingdings 2", 0xF052), U'\u2611');
  EXPECT_EQ(map_symbol_char("wingdings 2", 0xF0A3), U'\u2610');
  EXPECT_EQ(map_symbol_char("Webdings", 0xF061), U'\u2714');
  EXPECT_EQ(map_symbol_char("Wingdings 2", 0xF0FC), std::nullopt);
}

}  // namespace
}  // namespace base
