#include "pdf/text_util.h"

#include "base/utf8.h"

namespace pdf {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_blank(std::string_view text) { return trim(text).empty(); }

std::string_view trim(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, start);
    if (!is_white_space(d.scalar)) break;
    start += d.length;
  }
  std::size_t end = start;
  std::size_t i = start;
  while (i < text.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    i += d.length;
    if (!is_white_space(d.scalar)) end = i;
  }
  return text.substr(start, end - start);
}

std::string join_words(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (is_white_space(d.scalar)) {
      pending_space = !out.empty();
    } else {
      if (pending_space) out += ' ';
      pending_space = false;
      out.append(text.substr(i, d.length));
    }
    i += d.length;
  }
  return out;
}

}  // namespace pdf
