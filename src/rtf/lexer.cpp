/*
 * Walks the bytes in one loop that decides from the byte at `pos` what starts there, hands it to
 * the sink and moves on. The sink's fallback count is held by reference, so a callback that raises
 * it already affects the next item; braces set it to zero, and dropped words and symbols lower it
 * here. Text leaves as one run when nothing is to be dropped or decoded, otherwise byte by byte.
 * has_rtf_signature is the test to make before tokenize, which does not repeat it.
 */
#include "rtf/lexer.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/ascii.h"

namespace rtf {
namespace {

bool is_letter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool is_space(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Two bytes as an unsigned hexadecimal number the way a plain unsigned parse reads them: a
// leading "+" is allowed before a single digit.
std::optional<std::uint8_t> hex_pair(std::uint8_t a, std::uint8_t b) {
  if (a == '+') {
    const int v = base::hex_digit_value(static_cast<char>(b));
    return v < 0 ? std::nullopt : std::optional<std::uint8_t>(static_cast<std::uint8_t>(v));
  }
  const int hi = base::hex_digit_value(static_cast<char>(a));
  const int lo = base::hex_digit_value(static_cast<char>(b));
  if (hi < 0 || lo < 0) return std::nullopt;
  return static_cast<std::uint8_t>(hi * 16 + lo);
}

// Words that end what a Unicode escape's fallback may swallow.
bool ends_fallback(std::string_view name) {
  return name == "par" || name == "row" || name == "pard" || name == "cell";
}

}  // namespace

bool has_rtf_signature(std::span<const std::uint8_t> bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size() && is_space(bytes[pos])) ++pos;
  constexpr std::string_view kSignature = "{\\rtf";
  return bytes.size() - pos >= kSignature.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data() + pos), kSignature.size()) == kSignature;
}

void tokenize(std::span<const std::uint8_t> bytes, Tokens& sink) {
  std::size_t pos = 0;
  const std::size_t n = bytes.size();
  while (pos < n && is_space(bytes[pos])) ++pos;
  std::uint32_t& skip = sink.fallback_skip();
  bool group_start = false;
  bool star = false;
  const auto text_at = [&](std::size_t from, std::size_t to) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data() + from), to - from);
  };

  while (pos < n && !sink.stopped()) {
    const std::uint8_t c = bytes[pos];
    // Raw line breaks and zero bytes are not text. They leave `group_start` alone, so a word on
    // the line after "{" still counts as the group's first.
    if (c == 0 || c == '\n' || c == '\r') {
      ++pos;
      continue;
    }
    if (c == '{' || c == '}') {
      ++pos;
      skip = 0;
      if (c == '{') {
        sink.open_group();
      } else {
        sink.close_group();
      }
      group_start = c == '{';
      star = false;
      continue;
    }
    if (c == '\\') {
      // A lone backslash at the end of the input has nothing to escape and ends the walk.
      if (pos + 1 >= n) break;
      const std::uint8_t d = bytes[pos + 1];
      if (is_letter(d)) {
        std::size_t end = pos + 1;
        while (end < n && end - (pos + 1) < 32 && is_letter(bytes[end])) ++end;
        Word word{text_at(pos + 1, end)};
        pos = end;
        bool negative = false;
        // A minus sign belongs to the word only before a digit; otherwise it stays in the input
        // and is read as text.
        if (pos + 1 < n && bytes[pos] == '-' && is_digit(bytes[pos + 1])) {
          negative = true;
          ++pos;
        }
        if (pos < n && is_digit(bytes[pos])) {
          std::int64_t value = 0;
          std::size_t digits = 0;
          // Ten digits at most, so the 64-bit value cannot overflow: 9999999999 is clamped to
          // 2147483647 below. An eleventh digit is read as text.
          while (pos < n && digits < 10 && is_digit(bytes[pos])) {
            value = value * 10 + (bytes[pos] - '0');
            ++pos;
            ++digits;
          }
          if (negative) value = -value;
          word.has_param = true;
          word.param = static_cast<std::int32_t>(std::clamp<std::int64_t>(
              value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        }
        // One space ends the word and is swallowed; a second one is text.
        if (pos < n && bytes[pos] == ' ') ++pos;
        if (word.name == "bin") {
          if (word.has_param && word.param > 0) {
            const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(word.param), n - pos);
            sink.binary(bytes.subspan(pos, len));
            pos += len;
          }
          group_start = false;
          continue;
        }
        // The word and its parameter are already consumed, so dropping it only means not reporting
        // it.
        if (skip > 0 && sink.in_body_text() && !ends_fallback(word.name)) {
          --skip;
          group_start = false;
          continue;
        }
        sink.control_word(word, star, group_start);
        group_start = star = false;
        continue;
      }
      if (d == '\n' || d == '\r') {
        pos += 2;
        sink.control_word(Word{"par"}, false, false);
        group_start = false;
        continue;
      }
      if (d == '\'') {
        if (pos + 3 < n) {
          if (const auto value = hex_pair(bytes[pos + 2], bytes[pos + 3])) {
            pos += 4;
            sink.hex_byte(*value);
            group_start = false;
            continue;
          }
        }
        // Without two valid digits only the backslash and the quote are dropped; what follows is
        // read as ordinary input.
        pos += 2;
        group_start = false;
        continue;
      }
      if (d == '*') {
        pos += 2;
        // `group_start` is kept, so the word in "{\*\name" is reported with both flags.
        star = true;
        continue;
      }
      pos += 2;
      group_start = false;
      std::string_view symbol;
      switch (d) {
        case '\\': symbol = "\\"; break;
        case '{': symbol = "{"; break;
        case '}': symbol = "}"; break;
        case '~': symbol = "\u00A0"; break;
        case '-': symbol = "\u00AD"; break;
        case '_': symbol = "\u2011"; break;
        // This continues the outer loop: an unknown symbol is neither sent nor counted as
        // fallback.
        default: continue;
      }
      if (skip > 0) {
        --skip;
      } else {
        sink.text(symbol);
      }
      continue;
    }
    // A run of text.
    std::size_t end = pos;
    bool ascii = true;
    while (end < n) {
      const std::uint8_t b = bytes[end];
      if (b == 0 || b == '\n' || b == '\r' || b == '\\' || b == '{' || b == '}') break;
      if (b >= 0x80) ascii = false;
      ++end;
    }
    group_start = false;
    // A 7-bit byte may be the trail byte of a pending pair, so such a run must go byte by byte
    // too.
    if (skip == 0 && ascii && !sink.byte_pending()) {
      sink.text(text_at(pos, end));
    } else {
      for (std::size_t i = pos; i < end; ++i) sink.text_byte(bytes[i]);
    }
    pos = end;
  }
}

}  // namespace rtf
