#include "engine/cmd/table_style.h"

#include "doc/block.h"

namespace engine::cmd::table_style {

namespace {

constexpr std::size_t kMaxStyleDepth = 31;

bool equal_ascii_nocase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

bool is_builtin(const doc::Style& style) {
  if (style.builtin) return true;
  for (const std::string_view id : {"TableNormal", "TableGrid"}) {
    if (equal_ascii_nocase(style.id, id)) return true;
  }
  for (const std::string_view name : {"Table Normal", "Normal Table", "Table Grid"}) {
    if (equal_ascii_nocase(style.name, name)) return true;
  }
  return false;
}

bool table_uses_style(const doc::Table& table, std::string_view id, std::size_t depth) {
  if (table.props.style && *table.props.style == id) return true;
  if (depth > kMaxStyleDepth) return false;
  return any_nested_uses_style(table.rows, id, depth);
}

bool any_nested_uses_style(std::span<const doc::Row> rows, std::string_view id, std::size_t depth) {
  for (const doc::Row& row : rows) {
    for (const doc::Cell& cell : row.cells) {
      for (const doc::BlockPtr& b : cell.blocks) {
        const doc::Table* nested = b ? b->table() : nullptr;
        if (nested != nullptr && table_uses_style(*nested, id, depth + 1)) return true;
      }
    }
  }
  return false;
}

}  // namespace engine::cmd::table_style
