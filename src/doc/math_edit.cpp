#include "doc/math_edit.h"

#include "base/utf8.h"

namespace doc::math_edit {

std::size_t char_to_byte(std::string_view text, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (base::utf8::is_continuation(static_cast<unsigned char>(text[i]))) continue;
    if (seen == n) return i;
    ++seen;
  }
  return text.size();
}

}  // namespace doc::math_edit
