/*
 * Makes one forward pass over the decoded characters, noting where the first that is not white
 * space starts and where the latest ends, then cuts once.
 */
#include "mcp/white_space.h"

#include <unicode/uchar.h>

#include "base/utf8.h"

namespace mcp {

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = text.size();
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (u_isUWhiteSpace(static_cast<UChar32>(d.scalar)) == 0) {
      if (start == text.size()) start = i;
      end = i + d.length;
    }
    i += d.length;
  }
  return start < end ? text.substr(start, end - start) : std::string_view();
}

}  // namespace mcp
