#include "commands/table/table_text.h"

#include <algorithm>

#include "doc/block.h"
#include "commands/sort_mark.h"

namespace engine::cmd::table {

std::string cell_text(const doc::Cell& cell) {
  std::string out;
  bool first = true;
  for (const doc::BlockPtr& b : cell.blocks) {
    const doc::Paragraph* p = b ? b->para() : nullptr;
    if (p == nullptr) continue;
    if (!first) out.push_back('\n');
    first = false;
    out.append(p->plain_text());
  }
  return out;
}

std::string strip_number_marks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c != '$' && c != ',') out.push_back(c);
  }
  return out;
}

std::optional<double> cell_number(const doc::Cell& cell) {
  return cell_number(std::string_view(strip_number_marks(cell_text(cell))));
}

std::size_t max_field_count(std::span<const std::string> lines, char separator, std::size_t start) {
  std::size_t most = start;
  for (const std::string& line : lines) {
    most = std::max(most, static_cast<std::size_t>(std::count(line.begin(), line.end(), separator)) + 1);
  }
  return most;
}

std::optional<std::string> para_text_at_index(const doc::Document& d, doc::StoryRef story,
                                              doc::PathView path, std::uint32_t index) {
  const doc::Paragraph* p = d.para_at(story, doc::path_with_last(path, index));
  if (p == nullptr) return std::nullopt;
  return p->plain_text();
}

}  // namespace engine::cmd::table
