#include "engine/cmd/table_style.h"

#include "base/ascii.h"
#include "doc/block.h"

namespace engine::cmd::table_style {

namespace {

constexpr std::size_t kMaxStyleDepth = 31;

}  // namespace

bool is_builtin(const doc::Style& style) {
  if (style.builtin) return true;
  for (const std::string_view id : {"TableNormal", "TableGrid"}) {
    if (base::ascii_iequals(style.id, id)) return true;
  }
  for (const std::string_view name : {"Table Normal", "Normal Table", "Table Grid"}) {
    if (base::ascii_iequals(style.name, name)) return true;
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
