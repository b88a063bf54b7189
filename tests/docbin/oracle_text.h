// Plain text as another word processor exports it, made comparable with ours: lines without
// the byte-order mark, indentation and list labels.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace docbin::test {

// With `split_tabs`, tab-separated table cells (our plain text) become lines of their own, as
// the other program writes them.
inline std::vector<std::string> comparable_lines(std::string text, bool split_tabs = false) {
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  static const std::regex label(R"(^\s*(\xE2\x80\xA2|\xE2\x97\xA6|\xE2\x96\xAA|[0-9]+\.)?\s*)");
  static const std::regex listed(R"(^\t*(\xE2\x80\xA2|\xE2\x97\xA6|\xE2\x96\xAA|\xE2\x97\x8B|[0-9]+\.|[a-z]+\.)\t)");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A list item's label (after a tab per level, before a tab) goes before its line's cells
    // are split apart.
    line = std::regex_replace(line, listed, "");
    std::size_t cell = 0;
    while (split_tabs && line.find('\t', cell) != std::string::npos) {
      const std::size_t tab = line.find('\t', cell);
      lines.push_back(std::regex_replace(line.substr(cell, tab - cell), label, ""));
      cell = tab + 1;
    }
    lines.push_back(std::regex_replace(line.substr(cell), label, ""));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace docbin::test
