/*
 * Converts bytes to and from Base64 text and makes small property changes to a single run or
 * paragraph. The encoder works in groups of three bytes, while the decoder collects bits one
 * character at a time, so it needs no complete groups. The property functions write only to the
 * record they are given.
 */
#include "engine/cmd/insert/insert_util.h"

#include <cstdint>

#include "engine/cmd/command_kit.h"

namespace engine::cmd::insert {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six-bit value of a Base64 character of either alphabet; -1 for a skipped character,
// -2 for one that fails the decoding.
int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '=') return -1;
  return -2;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups of four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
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
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (left == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    // One leftover byte fills two characters and two "="; two bytes fill three characters and one
    // "=".
    out.push_back(left == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (unsigned char c : text) {
    const int v = sextet(c);
    if (v == -1) continue;
    if (v == -2) return std::nullopt;
    // Bits already written out stay in the buffer and are shifted off its top; `bits` counts only
    // the low ones still waiting.
    buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // "TWE=" brings 18 bits: bytes 77 and 97 come out, and the last two bits are never written.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

void set_link(doc::CharProps& props, const std::string& address) {
  props.link = address;
  props.style = "Hyperlink";
}

void clear_link(doc::CharProps& props) {
  props.link.reset();
  // A character style other than "Hyperlink" was not set by set_link, so it survives.
  if (props.style == "Hyperlink") props.style.reset();
}

void set_drop_cap(doc::ParaProps& props, std::uint8_t lines) { props.dropCap = lines; }

void horizontal_line_borders(doc::ParaProps& props) {
  doc::Borders borders;
  borders.bottom = doc::Border{doc::BorderStyle::Single, 1.5F, std::nullopt, 0.0F};
  props.borders = borders;
}

}  // namespace engine::cmd::insert
