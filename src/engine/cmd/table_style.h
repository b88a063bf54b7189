// Table styles as the table-style commands and the style listings see them: which count as
// built in, and which tables use a style.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "doc/styles.h"
#include "doc/table.h"

namespace engine::cmd::table_style {

// The built-in flag, or the id "TableNormal" or "TableGrid", or the name "Table Normal",
// "Normal Table" or "Table Grid" (ASCII case folded). The kind is not looked at.
bool is_builtin(const doc::Style& style);

// The table's own style is `id`, or, while `depth` is at most 31, a table in one of its cells
// uses it at depth + 1.
bool table_uses_style(const doc::Table& table, std::string_view id, std::size_t depth);

// Some cell of the rows holds a table that uses the style (table_uses_style at depth + 1).
bool any_nested_uses_style(std::span<const doc::Row> rows, std::string_view id, std::size_t depth);

}  // namespace engine::cmd::table_style
