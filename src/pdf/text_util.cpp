/*
 * Tests text for blankness and joins its words, stepping through it one decoded character at a
 * time.
 */
#include "pdf/text_util.h"

#include "base/utf8.h"
#include "base/white_space.h"

namespace pdf {

bool is_blank(std::string_view text) { return base::trim_white_space(text).empty(); }

std::string join_words(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (base::is_white_space(d.scalar)) {
      // Written only when another word follows, so outer white space vanishes: " a  b " gives "a
      // b".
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
