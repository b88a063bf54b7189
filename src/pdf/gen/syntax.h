// The tokens of PDF files: numbers, names, strings and object references, appended to a
// text buffer. Every writer here produces valid syntax for any input: numbers that are not
// finite are written as 0, names and strings are escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pdf::gen {

// An indirect object's number; 0 is no object.
struct Ref {
  std::uint32_t num = 0;

  bool valid() const { return num != 0; }
  friend bool operator==(const Ref&, const Ref&) = default;
};

void put_int(std::string& out, std::int64_t v);
// A real with at most `decimals` (0..6) digits after the point, trailing zeros dropped;
// values beyond ±1e9 are clamped and a value that is not finite is written as 0.
void put_real(std::string& out, double v, int decimals = 3);
// "/name", with every byte outside the regular characters written as #xx.
void put_name(std::string& out, std::string_view name);
// "n 0 R".
void put_ref(std::string& out, Ref ref);
// A text string: a literal string when the text is printable ASCII, else UTF-16BE with a
// byte-order mark as a hexadecimal string. Invalid UTF-8 is read with replacement characters.
void put_text_string(std::string& out, std::string_view utf8);
// A literal byte string with ( ) \ escaped and bytes outside printable ASCII as octal escapes.
void put_byte_string(std::string& out, std::string_view bytes);
// Two hexadecimal digits per byte, upper case, without delimiters.
void put_hex(std::string& out, std::string_view bytes);
// UTF-16BE code units of a UTF-8 text as hexadecimal digits (four per unit).
void put_utf16_hex(std::string& out, std::string_view utf8);

}  // namespace pdf::gen
