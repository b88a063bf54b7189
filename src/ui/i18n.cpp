/*
 * Returns interface texts unchanged and fills placeholders in one pass from left to right, so
 * braces inside an inserted value are not scanned again.
 */
#include "ui/i18n.h"

namespace ui::i18n {

std::string tr(std::string_view text) { return std::string(text); }

std::string fill(std::string_view text, const std::vector<std::pair<std::string_view, std::string_view>>& values) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    bool replaced = false;
    if (text[i] == '{') {
      for (const auto& [name, value] : values) {
        // The length test comes before the read of the closing brace, which could otherwise pass
        // the end.
        if (text.substr(i + 1, name.size()) == name && i + 1 + name.size() < text.size() &&
            text[i + 1 + name.size()] == '}') {
          out.append(value);
          i += name.size() + 2;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

}  // namespace ui::i18n
