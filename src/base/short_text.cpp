/*
 * Makes text fit for messages in two independent ways: `shown_text` escapes characters that are
 * invisible or would disturb the display, and `short_quotes` shortens quoted values and the whole
 * message. Neither calls the other, so a caller wanting both must apply both.
 */
#include "base/short_text.h"

#include "base/utf8.h"

namespace base {
namespace {

bool shown_escaped(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case 0xAD: case 0x061C: case 0x180E:
    case 0x200B: case 0x200C: case 0x200D: case 0x200E: case 0x200F:
    case 0x2028: case 0x2029:
    case 0x202A: case 0x202B: case 0x202C: case 0x202D: case 0x202E:
    case 0x2060: case 0x2061: case 0x2062: case 0x2063: case 0x2064:
    case 0x2066: case 0x2067: case 0x2068: case 0x2069:
    case 0xFEFF: case 0xFFF9: case 0xFFFA: case 0xFFFB:
      return true;
    default:
      return false;
  }
}

}  // namespace

void append_shown(std::string& out, char32_t c) {
  if (!shown_escaped(c)) {
    utf8::append(out, c);
    return;
  }
  static constexpr char hex[] = "0123456789abcdef";
  out.append("\\u{");
  bool started = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const unsigned nib = (c >> shift) & 0xF;
    if (nib != 0 || started || shift == 0) {
      out.push_back(hex[nib]);
      started = true;
    }
  }
  out.push_back('}');
}

std::string shown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::decode_lossy(text, i);
    append_shown(out, d.scalar);
    i += d.length;
  }
  return out;
}

// `text[end]` is the first byte dropped; while it continues a character, the cut moves back to
// that character's start. With limit 4, "abc€" becomes "abc…". The ellipsis comes on top of the
// limit, adding three bytes in UTF-8.
std::string short_prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t end = limit;
  while (end > 0 && utf8::is_continuation(static_cast<unsigned char>(text[end]))) --end;
  return std::string(text.substr(0, end)) + "\u2026";
}

std::string short_quotes(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  // No more of the text is copied than the whole may keep.
  const auto append = [&](std::string_view part) { out.append(part.substr(0, kMaxMessageBytes + 1)); };
  for (;;) {
    if (out.size() > kMaxMessageBytes) return short_prefix(out, kMaxMessageBytes);
    const std::size_t open = text.find('`', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('`', open + 1);
    // A backquote without a partner opens no quote, so the rest is copied as plain text.
    if (close == std::string_view::npos) break;
    // The copy may reach one byte past the maximum, which is how the size tests notice that the
    // message is too long.
    append(text.substr(at, open + 1 - at));
    out.append(short_prefix(text.substr(open + 1, close - open - 1)));
    out.push_back('`');
    at = close + 1;
  }
  append(text.substr(at));
  return out.size() > kMaxMessageBytes ? short_prefix(out, kMaxMessageBytes) : out;
}

}  // namespace base
