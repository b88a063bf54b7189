// The lines of opened plain-text files.
#include <string>

#include "base/text_decode.h"
#include "engine/io.h"

namespace engine::io {

std::string decode_text(ByteView bytes) { return base::decode_text(bytes); }

std::string text_file_lines(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (out.ends_with('\n')) out.pop_back();
  return out;
}

}  // namespace engine::io
