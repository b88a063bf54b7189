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
#include "commands/command_kit.h"

namespace commands::table_style {

// The three table-style rows in table order.
std::vector<CommandSpec> commands();

// The style a command works on: the one "style" names (BadParams "no table style `{name}`"
// when none matches), else the caret table's own style (Unavailable "the cursor isn't in a
// table with a style" without one).
CommandResult<std::string> target_style(const Session& s, const base::Json& params);

// "table.newStyle": stores a new table style built from the JSON form and, unless "apply" is
// false, gives it to the caret's table; answers {"id"}.
Reply new_style(Session& s, const base::Json& params);

// "table.modifyStyle": changes the target style by the JSON form; the caret's table takes it
// only when "apply" is true; answers {"id"}.
Reply modify_style(Session& s, const base::Json& params);

// The style the JSON form would make (a new one without "style", the named one changed with
// it), resolved through its base chain on a copy of the style sheet; none when the form is not
// an object or does not build. Changes nothing: the table style dialog previews with it.
std::optional<doc::ResolvedTableStyle> style_from_json(const Session& s, const base::Json& form);

// The new style record of the JSON form: trimmed name, base, id and regions.
CommandResult<doc::Style> build_new_style(const Session& s, const base::Json& params);

// A copy of the target style with the changes of the JSON form.
CommandResult<doc::Style> build_modified_style(const Session& s, const base::Json& params);

// Lays the regions, "bandSize" and "para" of the JSON form over the style.
CommandResult<void> apply_regions(doc::Style& style, const base::Json& params);

// Gives the caret's table the style; does nothing outside a table.
CommandResult<void> apply_to_caret_table(Session& s, const std::string& id);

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

}  // namespace commands::table_style
