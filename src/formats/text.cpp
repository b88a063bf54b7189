/*
 * Turns raw bytes into a one-paragraph-per-line document, and separately makes list labels. The
 * reader decodes first, then normalises line ends and drops control characters before charging the
 * read budget. Labels depend on the caller passing the same state for successive items in document
 * order.
 */
#include "formats/text.h"

#include <algorithm>

#include "base/text_decode.h"
#include "base/utf8.h"

namespace formats::text {
namespace {

using model::ModelListKind;

// Descending order matters: the greedy loop in roman takes the subtractive pairs before smaller
// values, so 1944 becomes "mcmxliv".
constexpr std::pair<std::uint32_t, std::string_view> kRoman[] = {
    {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
    {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"},
};

std::string roman(std::uint32_t n) {
  std::string out;
  for (const auto& [value, digits] : kRoman) {
    while (n >= value) {
      out += digits;
      n -= value;
    }
  }
  return out;
}

bool is_kept(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\f';
  return !(c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string list_marker(ListMarkerState& state, ModelListKind kind, std::uint8_t level) {
  const std::size_t s = std::min<std::size_t>(level, 8);
  if (state.kinds[s] == kind) {
    if (state.counters[s] < UINT32_MAX) ++state.counters[s];
  } else {
    state.kinds[s] = kind;
    state.counters[s] = 1;
  }
  // Restarts deeper levels at 1 when they next appear, even if their kind is unchanged.
  for (std::size_t deeper = s + 1; deeper < 9; ++deeper) state.counters[deeper] = 0;
  const std::uint32_t n = state.counters[s];
  if (kind == ModelListKind::bullet) {
    switch (s % 3) {
      case 0: return "\xE2\x80\xA2";  // •
      case 1: return "\xE2\x97\xA6";  // ◦
      default: return "\xE2\x96\xAA";  // ▪
    }
  }
  switch (s % 3) {
    case 0: return std::to_string(n) + ".";
    case 1: {
      // Letters repeat rather than carry: n = 28 gives m = 27, so "bb."; the cap stops growth at
      // thirty letters.
      const std::uint32_t m = std::min<std::uint32_t>(n == 0 ? 0 : n - 1, 779);
      return std::string(m / 26 + 1, static_cast<char>('a' + m % 26)) + ".";
    }
    // Each thousand adds an "m", so the cap bounds the label's length.
    default: return roman(std::min<std::uint32_t>(n, 50000)) + ".";
  }
}

doc::Document read_text(std::span<const std::uint8_t> bytes) {
  const std::string decoded = base::decode_text(bytes);
  std::string text;
  text.reserve(decoded.size());
  std::size_t i = 0;
  while (i < decoded.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(decoded, i);
    if (d.scalar == '\r') {
      text.push_back('\n');
      // Skips the line feed of a CR LF pair, which would otherwise add an empty paragraph.
      if (i + 1 < decoded.size() && decoded[i + 1] == '\n') ++i;
    } else if (is_kept(d.scalar)) {
      text.append(decoded, i, d.length);
    }
    i += d.length;
  }
  // A final line end ends the last line; it does not start another one.
  if (text.ends_with('\n')) text.pop_back();
  // One paragraph a line: within the read's budget, or nothing built (the budget tells why).
  const std::uint64_t lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  // Empty input still counts as one line; "a\nb\n" counts as two.
  if (!model::spend_blocks(lines) || !model::spend_runs(lines) || !model::spend_text(text.size()))
    return doc::Document::from_text("");
  return doc::Document::from_text(text);
}

}  // namespace formats::text
