// Table styles as the table-style commands and the style listings see them: which count as
// built in, which tables use a style, finding one by id or name, and deleting one with the
// styles based on it rebased and its tables restyled.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "doc/styles.h"
#include "doc/table.h"
#include "engine/cmd/mod.h"

namespace engine::cmd::table_style {

// The three table-style rows in table order.
std::vector<CommandSpec> commands();

// The style a command works on: the one "style" names (BadParams "no table style `{name}`"
// when none matches), else the caret table's own style (Unavailable "the cursor isn't in a
// table with a style" without one).
CommandResult<std::string> target_style(const Session& s, const base::Json& params);

// "table.deleteStyle": deletes the target style.
Reply delete_style_command(Session& s, const base::Json& params);

// The built-in flag, or the id "TableNormal" or "TableGrid", or the name "Table Normal",
// "Normal Table" or "Table Grid" (ASCII case folded). The kind is not looked at.
bool is_builtin(const doc::Style& style);

// The table's own style is `id`, or, while `depth` is at most 31, a table in one of its cells
// uses it at depth + 1.
bool table_uses_style(const doc::Table& table, std::string_view id, std::size_t depth);

// Some cell of the rows holds a table that uses the style (table_uses_style at depth + 1).
bool any_nested_uses_style(std::span<const doc::Row> rows, std::string_view id, std::size_t depth);

// The id of the first table style whose id is `text`, else of the first whose name is
// `text` with ASCII letters folded; none when no table style matches.
std::optional<std::string> find_table_style(const Session& s, std::string_view text);

// Deletes the table style `id`: the styles based on it take its formatting under their own
// and its base, and every table using it (nested ones too) gets "TableGrid" or no style.
// Answers {"deleted": id, "rebased": [ids], "tables": count}. BadParams "no such style" or
// "`{name}` isn't a table style"; Failed "`{name}` is a built-in table style and can't be
// deleted" ({name} being the display name).
Reply delete_style(Session& s, std::string_view id);

// Gives every table of the block list that uses `old_id` (its own style, or nested within
// 32 levels) the new style, or none; answers how many tables changed. Tables that do not use
// the style are not copied.
std::size_t replace_table_style(doc::Blocks& blocks, std::string_view old_id,
                                const std::optional<std::string>& new_id, std::size_t depth);

}  // namespace engine::cmd::table_style
