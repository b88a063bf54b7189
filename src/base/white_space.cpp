#include "base/white_space.h"

#include "base/utf8.h"

namespace base {

std::string_view trim_white_space_start(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const utf8::Decoded d = utf8::decode_lossy(text, at);
    if (!is_white_space(d.scalar)) break;
    at += d.length;
  }
  return text.substr(at);
}

std::string_view trim_white_space_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // The last character must decode to exactly the bytes up to `end`; a stray continuation
    // byte (or any other invalid tail) is not white space.
    const std::size_t at = utf8::prev_boundary(text, end);
    const std::optional<utf8::Decoded> d = utf8::decode(text, at);
    if (!d || at + d->length != end || !is_white_space(d->scalar)) break;
    end = at;
  }
  return text.substr(0, end);
}

std::string_view trim_white_space(std::string_view text) { return trim_white_space_end(trim_white_space_start(text)); }

}  // namespace base
