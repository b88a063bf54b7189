// The lexer both JSON readers share (the tree reader of base/json_parse.h and the document
// reader engine/json/text_source.h): white space, strings with their escapes, surrogate pairs
// and UTF-8 check, and numbers with their kind and range. A cursor is a byte index into the
// text; a failure carries the reader's message and the byte count its position is reported at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/json_parse.h"

namespace base::json_lex {

struct Failure {
  JsonError code;
  std::size_t at = 0;  // bytes counted for the line and column (see text_position)
};

// Skips white space (space, tab, line feed, carriage return) from `i`; the next byte, or -1 at
// the end.
inline int peek_ws(std::string_view text, std::size_t& i) {
  while (i < text.size()) {
    const char c = text[i];
    if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
    ++i;
  }
  return -1;
}

// Right after the opening quote: the string up to its closing quote, leaving `i` after that.
// The result views the text when the string has no escape, else `buf` (cleared first).
std::expected<std::string_view, Failure> string(std::string_view text, std::size_t& i, std::string& buf);

// A number: a non-negative integer that fits 64 bits is Unsigned, a negative one that fits is
// Signed, anything else (a fraction, an exponent, -0, a larger integer) is Float; beyond the
// 64-bit float range fails with "number out of range".
struct Number {
  enum class Kind : std::uint8_t { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
};
// At the '-' or first digit of a number: the number, leaving `i` after it.
std::expected<Number, Failure> number(std::string_view text, std::size_t& i);

}  // namespace base::json_lex
