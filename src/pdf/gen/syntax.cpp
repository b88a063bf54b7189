/*
 * Appends PDF tokens to a string, building numbers and escapes digit by digit so that the result
 * does not depend on a locale or stream state. put_text_string chooses between the literal form
 * and the hexadecimal UTF-16 form and hands the bytes to the writer for each. Nothing is shared
 * between calls but the output string.
 */
#include "pdf/gen/syntax.h"

#include <charconv>
#include <cmath>

#include "base/utf8.h"

namespace pdf::gen {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool is_regular_name_char(unsigned char c) {
  if (c <= 0x20 || c >= 0x7F) return false;
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
    case '#':
      return false;
    default:
      return true;
  }
}

bool is_printable_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

void put_u16(std::string& out, std::uint32_t unit) {
  out += kHex[(unit >> 12) & 15];
  out += kHex[(unit >> 8) & 15];
  out += kHex[(unit >> 4) & 15];
  out += kHex[unit & 15];
}

}  // namespace

void put_int(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Rounds to a whole number of the smallest decimal unit and prints that: 2.05 with three decimals
// is 2050, so 2, then 050, trimmed to 2.05. The clamp keeps the product within 1e15, well inside
// 64 bits.
void put_real(std::string& out, double v, int decimals) {
  static constexpr std::int64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (decimals < 0) decimals = 0;
  if (decimals > 6) decimals = 6;
  if (!std::isfinite(v)) v = 0;
  if (v > 1e9) v = 1e9;
  if (v < -1e9) v = -1e9;
  const std::int64_t scale = kScale[decimals];
  std::int64_t n = static_cast<std::int64_t>(std::llround(v * static_cast<double>(scale)));
  // Keeps small negatives such as -0.0001 at three decimals from coming out as -0.
  if (n == 0) {
    out += '0';
    return;
  }
  if (n < 0) {
    out += '-';
    n = -n;
  }
  put_int(out, n / scale);
  std::int64_t frac = n % scale;
  if (frac == 0) return;
  char digits[8];
  int count = decimals;
  for (int i = decimals - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + frac % 10);
    frac /= 10;
  }
  while (count > 0 && digits[count - 1] == '0') --count;
  out += '.';
  out.append(digits, static_cast<std::size_t>(count));
}

void put_name(std::string& out, std::string_view name) {
  out += '/';
  for (unsigned char c : name) {
    if (is_regular_name_char(c)) {
      out += static_cast<char>(c);
    } else {
      out += '#';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

void put_ref(std::string& out, Ref ref) {
  put_int(out, ref.num);
  out += " 0 R";
}

// Tabs and line breaks are not printable here, so one is enough to switch the whole text to
// UTF-16.
void put_text_string(std::string& out, std::string_view utf8) {
  if (is_printable_ascii(utf8)) {
    put_byte_string(out, utf8);
    return;
  }
  out += "<FEFF";
  put_utf16_hex(out, utf8);
  out += '>';
}

void put_byte_string(std::string& out, std::string_view bytes) {
  out += '(';
  for (unsigned char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7E) {
      // Three digits even for small values, or a digit that follows would be read as part of the
      // escape: a line feed before 1 is \0121.
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      out += static_cast<char>(c);
    }
  }
  out += ')';
}

void put_hex(std::string& out, std::string_view bytes) {
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
}

void put_utf16_hex(std::string& out, std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(utf8, i);
    i += d.length;
    const std::uint32_t cp = d.scalar;
    if (cp >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into D83D
      // and DE00.
      const std::uint32_t v = cp - 0x10000;
      put_u16(out, 0xD800 + (v >> 10));
      put_u16(out, 0xDC00 + (v & 0x3FF));
    } else {
      put_u16(out, cp);
    }
  }
}

}  // namespace pdf::gen
