/*
 * Declares the table-style commands and carries out the deletion of a style. A delete request
 * resolves its target to a style id, from the parameters or the caret's table, and passes it to
 * the deletion, which checks it, folds its formatting into the styles based on it, removes it from
 * the sheet and then restyles the tables. The search for tables using a style and the replacement
 * walk nested tables with the same depth limit, so they agree on which tables are reached.
 */
#include "engine/cmd/table_style.h"

#include <fmt/format.h>

#include "base/ascii.h"
#include "doc/block.h"

namespace engine::cmd::table_style {

namespace {

// Tables at depth 0 to 31 have their cells searched. A table at depth 32 still has its own style
// checked, but nothing inside it is visited.
constexpr std::size_t kMaxStyleDepth = 31;

constexpr std::string_view kGroup = "Table Design › Table Styles";

constexpr CommandRow kRows[] = {
    {"table.newStyle", "New Table Style", kGroup, "",
     R"({"name": string, "basedOn"?: string, "wholeTable"?: Region, "headerRow"?: Region, "lastRow"?: Region (total row), "firstColumn"?: Region, "lastColumn"?: Region, "bandedRows"?: Region, "bandedColumns"?: Region, "bandSize"?: n (rows per band), "para"?: ParaProps, "apply"?: bool} where Region = {"borders"?: bool | null (true: single lines, false: none, null: inherit), "borderColor"?: "RRGGBB", "borderWidth"?: pt, "fill"?: "RRGGBB" | null, "bold"?: bool, "italic"?: bool, "color"?: "RRGGBB" | null, "size"?: pt, "font"?: string})",
     nullptr, nullptr, true},
    {"table.modifyStyle", "Modify Table Style", kGroup, "",
     R"({"style"?: string (default: the current table's), "name"?: string, "basedOn"?: string, "wholeTable"?: Region, "headerRow"?: Region, "lastRow"?: Region (total row), "firstColumn"?: Region, "lastColumn"?: Region, "bandedRows"?: Region, "bandedColumns"?: Region, "bandSize"?: n (rows per band), "para"?: ParaProps, "apply"?: bool} where Region = {"borders"?: bool | null (true: single lines, false: none, null: inherit), "borderColor"?: "RRGGBB", "borderWidth"?: pt, "fill"?: "RRGGBB" | null, "bold"?: bool, "italic"?: bool, "color"?: "RRGGBB" | null, "size"?: pt, "font"?: string})",
     nullptr, nullptr, true},
    {"table.deleteStyle", "Delete Table Style", kGroup, "", R"({"style"?: string (default: the current table's)})",
     nullptr, &delete_style_command, true},
};

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kRows); }

CommandResult<std::string> target_style(const Session& s, const base::Json& params) {
  // A given name that matches nothing is an error; it does not fall back to the caret's table.
  if (std::optional<std::string> name = optional_str(params, "style")) {
    std::optional<std::string> id = find_table_style(s, *name);
    if (!id) return fail(CommandError::bad_params(fmt::format("no table style `{}`", *name)));
    return *id;
  }
  const doc::Pos& caret = s.selection.focus;
  // Dropping the last three steps of the caret's path leaves the path of the innermost table
  // around it: four steps give a table path of one, seven give one of four. A shorter path can't
  // lie in a table cell.
  if (caret.path.size() >= 4) {
    const doc::PathView table_path(caret.path.data(), caret.path.size() - 3);
    const doc::Table* t = s.doc.table_at(caret.story, table_path);
    if (t != nullptr && t->props.style) return *t->props.style;
  }
  return fail(CommandError::unavailable("the cursor isn't in a table with a style"));
}

Reply delete_style_command(Session& s, const base::Json& params) {
  auto id = target_style(s, params);
  if (!id) return fail(id.error());
  return delete_style(s, *id);
}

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
  // The table's own style is compared before the depth check, so the deepest table reached still
  // counts.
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

std::optional<std::string> find_table_style(const Session& s, std::string_view text) {
  const std::vector<doc::Style>& styles = s.doc.styles.styles;
  // Ids are tried over the whole list before names, so an exact id late in the sheet wins over an
  // earlier style whose name matches.
  for (const doc::Style& style : styles) {
    if (style.kind == doc::StyleKind::Table && style.id == text) return style.id;
  }
  for (const doc::Style& style : styles) {
    if (style.kind == doc::StyleKind::Table && base::ascii_iequals(style.name, text)) return style.id;
  }
  return std::nullopt;
}

std::size_t replace_table_style(doc::Blocks& blocks, std::string_view old_id,
                                const std::optional<std::string>& new_id, std::size_t depth) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const doc::Table* seen = blocks[i] ? blocks[i]->table() : nullptr;
    // Looks through the shared block first and asks for a writable one only when this table or one
    // nested in it will change.
    if (seen == nullptr || !table_uses_style(*seen, old_id, depth)) continue;
    doc::Table& table = *blocks.make_mut(i).table();
    if (table.props.style && *table.props.style == old_id) {
      table.props.style = new_id;
      // Counts tables whose own style changed: an outer table in another style around one match
      // adds 1, while two nested matches add 2.
      ++count;
    }
    if (depth > kMaxStyleDepth) continue;
    for (doc::Row& row : table.rows) {
      // Runs even when the outer table did not match, since a nested one may be why it was picked.
      for (doc::Cell& cell : row.cells) count += replace_table_style(cell.blocks, old_id, new_id, depth + 1);
    }
  }
  return count;
}

Reply delete_style(Session& s, std::string_view id) {
  doc::StyleSheet& sheet = s.doc.styles;
  const doc::Style* found = sheet.get(id);
  if (found == nullptr) return fail(CommandError::bad_params("no such style"));
  // A copy, because its formatting, name and base are needed after the erase below, which shifts
  // the sheet's elements and would leave `found` pointing at something else. The checks that
  // follow return before anything is changed.
  const doc::Style deleted = *found;
  if (deleted.kind != doc::StyleKind::Table) {
    return fail(CommandError::bad_params(fmt::format("`{}` isn't a table style", deleted.name)));
  }
  if (is_builtin(deleted)) {
    return fail(CommandError::failed(
        fmt::format("`{}` is a built-in table style and can't be deleted", deleted.name)));
  }

  base::Json rebased = base::Json::array();
  // Styles of any kind based on the deleted one are rebased, not just table styles. Only direct
  // children need it, as deeper descendants still inherit through them.
  for (doc::Style& style : sheet.styles) {
    if (!style.basedOn || *style.basedOn != id) continue;
    // Starts from the deleted style's properties and lays the child's own over them, so the
    // child's settings win and what it used to inherit is kept.
    doc::ParaProps para = deleted.para;
    para.overlay(style.para);
    style.para = std::move(para);
    doc::CharProps chr = deleted.chr;
    chr.overlay(style.chr);
    style.chr = std::move(chr);
    if (style.kind == doc::StyleKind::Table) {
      doc::TableStyleParts parts = deleted.table ? *deleted.table : doc::TableStyleParts{};
      if (style.table) parts.overlay(*style.table);
      // Parts equal to the default are stored as no table formatting at all.
      if (parts == doc::TableStyleParts{}) {
        style.table.reset();
      } else {
        style.table = std::move(parts);
      }
    }
    // The child moves up to the deleted style's base, or to none if it had none.
    style.basedOn = deleted.basedOn;
    rebased.push_back(style.id);
  }
  std::erase_if(sheet.styles, [&](const doc::Style& style) { return style.id == id; });

  // Looked up after the erase, so the deleted style can't be picked as its own replacement.
  // Without a match the tables are left with no style.
  const std::optional<std::string> replacement = find_table_style(s, "TableGrid");
  std::size_t tables = replace_table_style(s.doc.body, id, replacement, 0);
  // The body is only one block list; the tables in the document's other parts are restyled and
  // counted too.
  for (auto& [part_id, part] : s.doc.parts) tables += replace_table_style(part.blocks, id, replacement, 0);
  s.dirty = true;
  return base::Json{{"deleted", deleted.id}, {"rebased", std::move(rebased)}, {"tables", tables}};
}

}  // namespace engine::cmd::table_style
