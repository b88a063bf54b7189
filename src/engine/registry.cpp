#include "engine/registry.h"

#include <iterator>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "engine/cmd/caret.h"
#include "engine/cmd/citations.h"
#include "engine/cmd/column.h"
#include "engine/cmd/design.h"
#include "engine/cmd/draw.h"
#include "engine/cmd/edit.h"
#include "engine/cmd/equation.h"
#include "engine/cmd/file.h"
#include "engine/cmd/format.h"
#include "engine/cmd/insert.h"
#include "engine/cmd/inspector.h"
#include "engine/cmd/layout.h"
#include "engine/cmd/lists.h"
#include "engine/cmd/mailings.h"
#include "engine/cmd/mod.h"
#include "engine/cmd/objects.h"
#include "engine/cmd/para.h"
#include "engine/cmd/paste.h"
#include "engine/cmd/references.h"
#include "engine/cmd/review.h"
#include "engine/cmd/table.h"
#include "engine/cmd/table_draw.h"
#include "engine/cmd/table_style.h"
#include "engine/cmd/text.h"
#include "engine/cmd/tools.h"
#include "engine/cmd/view.h"

namespace engine::session {

namespace {

using TableFn = std::vector<CommandSpec> (*)();

// The command tables in registry order. A table whose command module is not written yet is
// a null entry holding its place.
struct TableSource {
  std::string_view name;
  TableFn table;
};

constexpr TableSource kTables[] = {
    {"cmd::text::commands", &cmd::text::commands},
    {"cmd::caret::commands", &cmd::caret::commands},
    {"select.column", &select_column_specs},
    {"cmd::edit::commands", &cmd::edit::commands},
    {"edit.pasteSpecial", &paste_special_specs},
    {"cmd::format::commands", &cmd::format::commands},
    {"cmd::para::commands", &cmd::para::commands},
    {"list.define, list.get", &list_definition_specs},
    {"cmd::inspector::commands", &cmd::inspector::commands},
    {"cmd::view::commands", &cmd::view::commands},
    {"cmd::insert::commands", &cmd::insert::commands},
    {"cmd::equation::commands", &cmd::equation::commands},
    {"cmd::layout::commands", &cmd::layout::commands},
    {"cmd::table::commands", &cmd::table::commands},
    {"cmd::table_style::commands", &cmd::table_style::commands},
    {"table.draw, table.eraser", &table_drawing_specs},
    {"cmd::review::commands", &cmd::review::commands},
    {"cmd::file::commands", &cmd::file::commands},
    {"cmd::design::commands", &cmd::design::commands},
    {"cmd::references::commands", &cmd::references::commands},
    {"cmd::mailings::commands", &cmd::mailings::commands},
    {"cmd::citations::commands", &cmd::citations::commands},
    {"cmd::objects::commands", &cmd::objects::commands},
    {"cmd::draw::commands", &cmd::draw::commands},
    {"cmd::tools::commands", &cmd::tools::commands},
    {"cmd::view::read_aloud_commands", &cmd::view::read_aloud_commands},
};

CommandSpec inline_spec(std::string id, std::string label, std::string group,
                        std::string shortcut, std::string params, bool edits) {
  CommandHandler handler = not_built(id);
  return CommandSpec{std::move(id),     std::move(label),   std::move(group),
                     std::move(shortcut), std::move(params), cmd::always_available,
                     std::move(handler),  edits};
}

}  // namespace

CommandHandler not_built(std::string id) {
  return [id = std::move(id)](Session&, const base::Json&) -> Reply {
    return fail(CommandError::failed(id + ": not built yet"));
  };
}

std::vector<CommandSpec> select_column_specs() {
  std::vector<CommandSpec> out;
  CommandSpec spec = inline_spec(
      "select.column", "Column Selection", "Editing › Selection", "Mod+Shift+F8",
      R"({"anchor": Pos, "focus": Pos} | {"from": {"page": n, "x": pt, "y": pt}, "to": {"page": n, "x": pt, "y": pt}, "story"?: StoryRef} | {"on"?: bool} (no corners: toggle column selection mode, where the arrow keys extend the block))",
      false);
  spec.handler = &cmd::column::select_column;
  out.push_back(std::move(spec));
  return out;
}

std::vector<CommandSpec> paste_special_specs() {
  std::vector<CommandSpec> out;
  CommandSpec spec = inline_spec(
      "edit.pasteSpecial", "Paste Special", "Home › Clipboard › Paste", "Mod+Alt+V",
      R"({"as"?: "formatted"|"rtf"|"html"|"text", "text"?: string, "html"?: string, "rtf"?: string})",
      true);
  spec.handler = &cmd::paste::paste_special;
  out.push_back(std::move(spec));
  return out;
}

std::vector<CommandSpec> list_definition_specs() {
  std::vector<CommandSpec> out;
  CommandSpec define = inline_spec(
      "list.define", "Define New Multilevel List", "Home › Paragraph › Multilevel List", "",
      R"({"levels": [{"format"?: "decimal|lowerLetter|upperLetter|lowerRoman|upperRoman|decimalZero|ordinal|bullet|none", "text"?: "%1.%2." (%n = level n's number; the bullet character for bullet), "start"?: n, "restartAfter"?: 0-8 (0 = never; omit = the level above), "style"?: paragraph style linked to the level | null, "align"?: "left|center|right", "alignedAt"?: pt, "indentAt"?: pt, "follow"?: "tab|space|nothing", "tabAt"?: pt | null, "font"?: string | null, "bold"?: bool, "italic"?: bool, "color"?: "RRGGBB" | null, "legal"?: bool}, …] (index = level, up to 9; fields left out keep the base list's), "num"?: list id to change in place (default: a new list), "apply"?: bool (default true: number the selected paragraphs), "name"?: string})",
      true);
  define.handler = &cmd::lists::define;
  out.push_back(std::move(define));
  CommandSpec get = inline_spec(
      "list.get", "List Definition", "Home › Paragraph › Multilevel List", "",
      R"({"num"?: list id (default: the caret's list)} → {"num", "levels": [as list.define]})",
      false);
  get.handler = &cmd::lists::get;
  out.push_back(std::move(get));
  return out;
}

std::vector<CommandSpec> table_drawing_specs() {
  std::vector<CommandSpec> out;
  out.push_back(inline_spec(
      "table.draw", "Draw Table", "Insert › Tables", "",
      R"({"page": n, "x0": pt, "y0": pt, "x1": pt, "y1": pt, "story"?: StoryRef} (a pen stroke in page points, 0-based page: a rectangle at least 12 pt each way outside any table inserts a one-cell table of that size at the paragraph under its start; a straight vertical or horizontal line inside a table splits the cells it crosses there. In the app the button turns the pen on.))",
      true));
  out.back().handler = &cmd::table_draw::draw_table;
  out.push_back(inline_spec(
      "table.eraser", "Eraser", "Table Layout › Draw", "",
      R"({"page": n, "x": pt, "y": pt} (removes the border between two cells within 4 pt of the point by merging them. In the app the button turns the eraser on.))",
      true));
  out.back().handler = &cmd::table_draw::erase_border;
  return out;
}

CommandRegistry CommandRegistry::build() {
  std::vector<CommandSpec> specs;
  for (const TableSource& source : kTables) {
    if (source.table == nullptr) continue;
    std::vector<CommandSpec> rows = source.table();
    specs.insert(specs.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
  }
  return from_specs(std::move(specs));
}

CommandRegistry CommandRegistry::from_specs(std::vector<CommandSpec> specs) {
  CommandRegistry r;
  r.index = make_index(specs);
  r.specs = std::move(specs);
  return r;
}

CommandIndex CommandRegistry::make_index(const std::vector<CommandSpec>& specs) {
  CommandIndex index;
  index.reserve(specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) index.insert_or_assign(specs[i].id, i);
  return index;
}

const CommandSpec* CommandRegistry::find(std::string_view id) const {
  const auto it = index.find(id);
  if (it == index.end() || it->second >= specs.size()) return nullptr;
  return &specs[it->second];
}

const CommandSpec* CommandRegistry::find_by_shortcut(std::string_view key) const {
  constexpr std::string_view kSeparator = " / ";
  for (const CommandSpec& spec : specs) {
    std::string_view rest = spec.shortcut;
    while (!rest.empty()) {
      const std::size_t cut = rest.find(kSeparator);
      const std::string_view alt = rest.substr(0, cut);
      if (base::ascii_iequals(alt, key)) return &spec;
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + kSeparator.size());
    }
  }
  return nullptr;
}

}  // namespace engine::session
