#include "base/short_text.h"

#include "base/utf8.h"

namespace base {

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
    if (close == std::string_view::npos) break;
    append(text.substr(at, open + 1 - at));
    out.append(short_prefix(text.substr(open + 1, close - open - 1)));
    out.push_back('`');
    at = close + 1;
  }
  append(text.substr(at));
  return out.size() > kMaxMessageBytes ? short_prefix(out, kMaxMessageBytes) : out;
}

}  // namespace base
