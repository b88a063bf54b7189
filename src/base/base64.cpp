/*
 * Converts bytes to Base64 text and back by packing each group into a 32-bit integer and shifting
 * the pieces out again. Both decoders look characters up through one function, whose flag admits
 * the URL-safe pair. The strict one works in fours on a copy stripped of white space, while the
 * lenient one runs once over the text with a small bit buffer.
 */
#include "base/base64.h"

namespace base {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// The six-bit value of a character of the standard alphabet, or also of the URL-safe one
// ("-" and "_"); -1 for any other character.
int sextet(char c, bool url_safe) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || (url_safe && c == '-')) return 62;
  if (c == '/' || (url_safe && c == '_')) return 63;
  return -1;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups of three, which gives the exact output size: 4 bytes make (4 + 2) /
  // 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const std::size_t left = bytes.size() - i;
  if (left > 0) {
    // The missing bytes count as zero bits: a lone 0x4D gives v = 0x4D0000, sextets 19 and 16, and
    // so "TQ==".
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (left == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(left == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (!is_white_space(c)) clean.push_back(c);
  }
  // Keeps clean[i + k] below in range. Empty text passes and decodes to an empty vector.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::size_t pad = 0;
  if (!clean.empty() && clean.back() == '=') ++pad;
  if (clean.size() >= 2 && clean[clean.size() - 2] == '=') ++pad;
  std::vector<std::uint8_t> out;
  out.reserve(clean.size() / 4 * 3);
  for (std::size_t i = 0; i < clean.size(); i += 4) {
    const bool last = i + 4 == clean.size();
    // Only the counted padding is exempt from the lookup. "AB=C" counts one "=", but that
    // character stands at k = 2, is looked up as data and fails.
    const std::size_t data_chars = last ? 4 - pad : 4;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int d = 0;
      if (k < data_chars) {
        d = sextet(clean[i + k], false);
        if (d < 0) return std::nullopt;
      }
      v = (v << 6) | static_cast<std::uint32_t>(d);
    }
    // Canonical: the bits the padding leaves over are zero.
    if (last && pad == 1 && (v & 0xFF) != 0) return std::nullopt;
    // "TR==" gives v = 0x4D1000, whose low 16 bits are not zero, so it is refused; "TQ==" is the
    // one spelling of that byte.
    if (last && pad == 2 && (v & 0xFFFF) != 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (!(last && pad == 2)) out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (!(last && pad >= 1)) out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode_lenient(std::string_view text, Base64Padding padding) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char c : text) {
    if (is_white_space(c)) continue;
    if (c == '=') {
      if (padding == Base64Padding::Ends) break;
      continue;
    }
    const int v = sextet(c, true);
    if (v < 0) return std::nullopt;
    // Bits already output drift off the top of the unsigned value. At most 12 bits are ever
    // pending, so none still needed is lost.
    buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace base
