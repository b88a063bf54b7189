/*
 * Creates, modifies, previews and deletes table styles from JSON parameters. A builder first
 * assembles a complete doc::Style from a const session, and only then does store_style put it in
 * the style sheet and, if asked, on the caret's table. The preview runs the same builders but
 * resolves the result in a copy of the sheet, so the document stays as it was. Deletion folds the
 * style's formatting into the styles based directly on it, removes it, and then moves tables in
 * the body and the other parts to a replacement.
 */
#include "commands/table/table_style.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "base/ascii.h"
#include "doc/block.h"
#include "commands/table/table.h"
#include "engine/json/props_para.h"

namespace engine::cmd::table_style {

namespace {

// Tables are numbered from depth 0 at the outermost. A table at depth 32 still has its own style
// checked, but its cells are not entered.
constexpr std::size_t kMaxStyleDepth = 31;

constexpr std::string_view kGroup = "Table Design › Table Styles";

// The create and modify rows list the same region keys because both commands end in apply_regions.
// A new region needs an entry in kRegions and a mention in both parameter strings.
constexpr CommandRow kRows[] = {
    {"table.newStyle", "New Table Style", kGroup, "",
     R"({"name": string, "basedOn"?: string, "wholeTable"?: Region, "headerRow"?: Region, "lastRow"?: Region (total row), "firstColumn"?: Region, "lastColumn"?: Region, "bandedRows"?: Region, "bandedColumns"?: Region, "bandSize"?: n (rows per band), "para"?: ParaProps, "apply"?: bool} where Region = {"borders"?: bool | null (true: single lines, false: none, null: inherit), "borderColor"?: "RRGGBB", "borderWidth"?: pt, "fill"?: "RRGGBB" | null, "bold"?: bool, "italic"?: bool, "color"?: "RRGGBB" | null, "size"?: pt, "font"?: string})",
     nullptr, &new_style, true},
    {"table.modifyStyle", "Modify Table Style", kGroup, "",
     R"({"style"?: string (default: the current table's), "name"?: string, "basedOn"?: string, "wholeTable"?: Region, "headerRow"?: Region, "lastRow"?: Region (total row), "firstColumn"?: Region, "lastColumn"?: Region, "bandedRows"?: Region, "bandedColumns"?: Region, "bandSize"?: n (rows per band), "para"?: ParaProps, "apply"?: bool} where Region = {"borders"?: bool | null (true: single lines, false: none, null: inherit), "borderColor"?: "RRGGBB", "borderWidth"?: pt, "fill"?: "RRGGBB" | null, "bold"?: bool, "italic"?: bool, "color"?: "RRGGBB" | null, "size"?: pt, "font"?: string})",
     nullptr, &modify_style, true},
    {"table.deleteStyle", "Delete Table Style", kGroup, "", R"({"style"?: string (default: the current table's)})",
     nullptr, &delete_style_command, true},
};

// The name a preview gives a style the user is still naming: it can neither clash nor be empty.
constexpr std::string_view kPreviewName = "\x01preview";

// A region key of the JSON form and the fields of the style parts it writes.
struct RegionFields {
  std::string_view key;
  std::optional<doc::Rgb> doc::TableStyleParts::*fill;
  // For wholeTable, apply_regions passes style.chr in place of this member, so that region's font
  // settings land outside TableStyleParts.
  doc::CharProps doc::TableStyleParts::*chr;  // null: the style's own character formatting
  std::optional<doc::Borders> doc::TableStyleParts::*borders;
};

constexpr std::array<RegionFields, 7> kRegions{{
    {"wholeTable", &doc::TableStyleParts::fill, nullptr, &doc::TableStyleParts::borders},
    {"headerRow", &doc::TableStyleParts::headerFill, &doc::TableStyleParts::headerChr,
     &doc::TableStyleParts::headerBorders},
    {"bandedRows", &doc::TableStyleParts::bandFill, &doc::TableStyleParts::bandChr,
     &doc::TableStyleParts::bandBorders},
    {"lastRow", &doc::TableStyleParts::totalFill, &doc::TableStyleParts::totalChr,
     &doc::TableStyleParts::totalBorders},
    {"firstColumn", &doc::TableStyleParts::firstColFill, &doc::TableStyleParts::firstColChr,
     &doc::TableStyleParts::firstColBorders},
    {"lastColumn", &doc::TableStyleParts::lastColFill, &doc::TableStyleParts::lastColChr,
     &doc::TableStyleParts::lastColBorders},
    {"bandedColumns", &doc::TableStyleParts::colBandFill, &doc::TableStyleParts::colBandChr,
     &doc::TableStyleParts::colBandBorders},
}};

// A colour key of a region: absent changes nothing (outer none), null unsets (inner none).
CommandResult<std::optional<std::optional<doc::Rgb>>> colour_key(const base::Json& region, std::string_view key) {
  const base::Json* v = param(region, key);
  if (v == nullptr) return std::optional<std::optional<doc::Rgb>>();
  // The inner optional is built explicitly so that the outer one is engaged. Callers test the
  // outer level to see whether to write, then assign the inner level, which clears the field here.
  if (v->is_null()) return std::optional<std::optional<doc::Rgb>>(std::optional<doc::Rgb>());
  if (!v->is_string()) return fail(CommandError::bad_params(fmt::format("`{}` is \"RRGGBB\" or null", key)));
  const std::string& text = v->get_ref<const std::string&>();
  std::optional<doc::Rgb> rgb = doc::parse_hex_color(text);
  if (!rgb) return fail(CommandError::bad_params(fmt::format("`{}`: bad colour `{}`", key, text)));
  return std::optional<std::optional<doc::Rgb>>(rgb);
}

// Reads one region object into its fill, character and border fields.
CommandResult<void> parse_region(const base::Json& region, std::optional<doc::Rgb>& fill, doc::CharProps& chr,
                                 std::optional<doc::Borders>& borders) {
  // Fields are written as they are read, so an error in a later key leaves the earlier ones
  // already changed. Callers must pass fields they can throw away on failure.
  if (!region.is_object()) return fail(CommandError::bad_params("a region is an object"));
  auto given_fill = colour_key(region, "fill");
  if (!given_fill) return fail(given_fill.error());
  // One dereference for the result and one for the outer optional; what is assigned may still be
  // empty, which is how a null fill removes the colour.
  if (*given_fill) fill = **given_fill;
  auto color = colour_key(region, "color");
  if (!color) return fail(color.error());
  if (*color) {
    if (**color) {
      chr.color = doc::TextColor::of(***color);
    } else {
      chr.color.reset();
    }
  }
  if (std::optional<bool> bold = optional_bool(region, "bold")) {
    // A given false is stored as a value, not skipped, so it differs from leaving the key out. The
    // paired field gets the same value here, as it does for italic and size.
    chr.bold = *bold;
    chr.boldCs = *bold;
  }
  if (std::optional<bool> italic = optional_bool(region, "italic")) {
    chr.italic = *italic;
    chr.italicCs = *italic;
  }
  if (const base::Json* size = param(region, "size"); size != nullptr && size->is_number()) {
    const double v = size->get<double>();
    // std::clamp gives no usable bound for NaN, so non-finite sizes are dropped first. Finite ones
    // are limited: 0.2 becomes 1 and 5000 becomes 1638.
    if (std::isfinite(v)) {
      const float clamped = static_cast<float>(std::clamp(v, 1.0, 1638.0));
      chr.size = clamped;
      chr.sizeCs = clamped;
    }
  }
  if (std::optional<std::string> font = optional_str(region, "font")) {
    const std::string_view trimmed = doc::trim_white_space(*font);
    if (!trimmed.empty()) chr.font = std::string(trimmed);
  }
  // Three outcomes: null empties the field so that nothing is specified here, false stores six
  // explicit None lines, and true stores six single lines. borderWidth and borderColor are read
  // only for true, so sending them without it changes nothing.
  if (const base::Json* given = param(region, "borders")) {
    if (given->is_null()) {
      borders.reset();
    } else if (!given->is_boolean()) {
      return fail(CommandError::bad_params("`borders` is true, false or null"));
    } else if (given->get<bool>()) {
      float width = 0.5F;
      if (const base::Json* w = param(region, "borderWidth"); w != nullptr && w->is_number()) {
        const double v = w->get<double>();
        if (std::isfinite(v)) width = static_cast<float>(std::clamp(v, 0.25, 6.0));
      }
      auto border_color = colour_key(region, "borderColor");
      if (!border_color) return fail(border_color.error());
      // A missing borderColor and a null one both end as a line without a colour, since a border
      // has no earlier colour to keep here.
      const doc::Border line{doc::BorderStyle::Single, width,
                             *border_color ? **border_color : std::optional<doc::Rgb>(), 0};
      borders = doc::Borders{line, line, line, line, line, line};
    } else {
      const doc::Border none{doc::BorderStyle::None, 0, std::nullopt, 0};
      borders = doc::Borders{none, none, none, none, none, none};
    }
  }
  return {};
}

// Whether "apply" is the boolean `value`.
bool apply_is(const base::Json& params, bool value) {
  const std::optional<bool> apply = optional_bool(params, "apply");
  return apply && *apply == value;
}

// Stores the built style, marks the document changed and applies it when asked.
Reply store_style(Session& s, CommandResult<doc::Style> built, bool apply) {
  if (!built) return fail(built.error());
  // The id is copied out before the style is moved into the sheet, as both the apply step and the
  // reply need it afterwards.
  std::string id = built->id;
  s.doc.styles.set_style(std::move(*built));
  s.dirty = true;
  // Applying comes after storing so that the table never points at an id the sheet lacks. If
  // applying fails, the style stays stored and the document stays marked dirty.
  if (apply) {
    if (auto applied = apply_to_caret_table(s, id); !applied) return fail(applied.error());
  }
  return base::Json{{"id", std::move(id)}};
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kRows); }

// Gives the id of the style to work on. A "style" that matches nothing is an error and does not
// fall back to the caret's table. An id taken from the table is not looked up here, so callers
// must still handle one the sheet doesn't have.
CommandResult<std::string> target_style(const Session& s, const base::Json& params) {
  if (std::optional<std::string> name = optional_str(params, "style")) {
    std::optional<std::string> id = find_table_style(s, *name);
    if (!id) return fail(CommandError::bad_params(fmt::format("no table style `{}`", *name)));
    return *id;
  }
  const doc::Pos& caret = s.selection.focus;
  if (doc::in_table(caret.path)) {
    // The caret's path ends with three steps inside the table, so dropping them leaves the path of
    // the table itself.
    const doc::PathView table_path(caret.path.data(), caret.path.size() - 3);
    const doc::Table* t = s.doc.table_at(caret.story, table_path);
    if (t != nullptr && t->props.style) return *t->props.style;
  }
  return fail(CommandError::unavailable("the cursor isn't in a table with a style"));
}

// Overlays the given regions on what the style already has; regions left out keep their values.
// Parts are edited in a copy, but style.chr and style.para are changed directly, so after a
// failure the style may be half updated. Both builders therefore pass a local style and drop it on
// error.
CommandResult<void> apply_regions(doc::Style& style, const base::Json& params) {
  doc::TableStyleParts parts = style.table ? *style.table : doc::TableStyleParts{};
  if (params.is_object()) {
    for (const RegionFields& region : kRegions) {
      const base::Json* value = param(params, region.key);
      if (value == nullptr) continue;
      doc::CharProps& chr = region.chr != nullptr ? parts.*region.chr : style.chr;
      if (auto read = parse_region(*value, parts.*region.fill, chr, parts.*region.borders); !read) {
        return fail(read.error());
      }
    }
    if (const base::Json* band = param(params, "bandSize")) {
      // Whole numbers from 0 up are limited to 1 through 1000, so 0 becomes 1 and 5000 becomes
      // 1000. Anything else, such as null, -2 or 2.5, clears the band size. The sign is checked
      // before the unsigned read, where -2 would turn into a huge number.
      if (band->is_number_unsigned() || (band->is_number_integer() && band->get<std::int64_t>() >= 0)) {
        parts.bandSize = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(band->get<std::uint64_t>(), 1, 1000));
      } else {
        parts.bandSize.reset();
      }
    }
    if (const base::Json* para = param(params, "para")) {
      json::Result<doc::ParaProps> read = json::from_value_para_props(*para);
      if (!read) return fail(CommandError::bad_params("para: " + read.error().display()));
      style.para.overlay(*read);
      // Whenever "para" is given, the paragraph style link and numbering are cleared, including
      // any the style had before, so only direct paragraph formatting remains.
      style.para.style.reset();
      style.para.numbering.reset();
    }
  }
  // Parts with nothing set are stored as no table parts at all, so an empty style has a single
  // representation.
  if (parts == doc::TableStyleParts{}) {
    style.table.reset();
  } else {
    style.table = std::move(parts);
  }
  return {};
}

// Builds the style without storing it, which lets the preview share this code. The name is trimmed
// before the clash test and the id is derived from the trimmed form.
CommandResult<doc::Style> build_new_style(const Session& s, const base::Json& params) {
  auto given = require_str(params, "name");
  if (!given) return fail(given.error());
  const std::string name(doc::trim_white_space(*given));
  if (name.empty()) return fail(CommandError::bad_params("name is empty"));
  if (s.doc.styles.find(name) != nullptr) {
    return fail(CommandError::failed(fmt::format("a style named `{}` already exists", name)));
  }
  doc::Style style;
  if (std::optional<std::string> based = optional_str(params, "basedOn")) {
    style.basedOn = find_table_style(s, *based);
    if (!style.basedOn) return fail(CommandError::bad_params(fmt::format("no table style `{}`", *based)));
  } else {
    // Without "basedOn" the base is TableGrid, then TableNormal, and if the sheet has neither the
    // style has no base. A "basedOn" that was given but not found is an error instead.
    style.basedOn = find_table_style(s, "TableGrid");
    if (!style.basedOn) style.basedOn = find_table_style(s, "TableNormal");
  }
  style.id = s.doc.styles.unique_style_id(name);
  style.name = name;
  style.kind = doc::StyleKind::Table;
  style.priority = 99;
  style.quick = false;
  style.hidden = false;
  style.builtin = false;
  if (auto applied = apply_regions(style, params); !applied) return fail(applied.error());
  return style;
}

// Works on a copy of the stored style, so the sheet changes only when the caller stores the
// result. Name and base are both checked before the copy is made.
CommandResult<doc::Style> build_modified_style(const Session& s, const base::Json& params) {
  auto target = target_style(s, params);
  if (!target) return fail(target.error());
  std::optional<std::string> name;
  if (std::optional<std::string> given = optional_str(params, "name")) {
    const std::string trimmed(doc::trim_white_space(*given));
    // A name that is blank after trimming is ignored and the old one kept. The id comparison below
    // lets a style be given the name it already has.
    if (!trimmed.empty()) {
      const doc::Style* other = s.doc.styles.find(trimmed);
      if (other != nullptr && other->id != *target) {
        return fail(CommandError::failed(fmt::format("a style named `{}` already exists", trimmed)));
      }
      name = trimmed;
    }
  }
  std::optional<std::string> base;
  if (std::optional<std::string> based = optional_str(params, "basedOn")) {
    base = find_table_style(s, *based);
    if (!base) return fail(CommandError::bad_params(fmt::format("no table style `{}`", *based)));
    // Walks the ancestors of the proposed base to keep the inheritance chain free of loops. If B
    // is based on A, basing A on B finds A in the chain of B and is refused.
    for (const doc::Style* ancestor : s.doc.styles.style_chain(*base)) {
      if (ancestor->id == *target) return fail(CommandError::bad_params("a style can't be based on itself"));
    }
  }
  const doc::Style* stored = s.doc.styles.get(*target);
  if (stored == nullptr) return fail(CommandError::bad_params("no such style"));
  doc::Style style = *stored;
  if (name) style.name = std::move(*name);
  if (base) style.basedOn = std::move(base);
  if (auto applied = apply_regions(style, params); !applied) return fail(applied.error());
  return style;
}

CommandResult<void> apply_to_caret_table(Session& s, const std::string& id) {
  const doc::Pos& caret = s.selection.focus;
  // Being outside a table counts as success, so creating a style with the default "apply" works
  // wherever the caret is.
  if (!doc::in_table(caret.path)) return {};
  const doc::Path table_path(caret.path.begin(), caret.path.end() - 3);
  auto t = s.doc.table_mut(caret.story, table_path);
  if (!t) return edit_failed(t.error());
  (*t)->props.style = id;
  return table::mark_table_changed(s, table_path);
}

Reply new_style(Session& s, const base::Json& params) {
  return store_style(s, build_new_style(s, params), !apply_is(params, false));
}

Reply modify_style(Session& s, const base::Json& params) {
  return store_style(s, build_modified_style(s, params), apply_is(params, true));
}

// Resolves the form as it would look once saved, or gives nothing if it can't be built. A string
// "style" selects the modify path, any other form the new-style path.
std::optional<doc::ResolvedTableStyle> style_from_json(const Session& s, const base::Json& form) {
  if (!form.is_object()) return std::nullopt;
  base::Json copy = form;
  CommandResult<doc::Style> built;
  if (const base::Json* style = param(copy, "style"); style != nullptr && style->is_string()) {
    // The name has no part in the preview, and leaving it in would make a clash with another style
    // fail the whole build.
    copy.erase("name");
    built = build_modified_style(s, copy);
  } else {
    copy["name"] = std::string(kPreviewName);
    built = build_new_style(s, copy);
  }
  if (!built) return std::nullopt;
  // The style goes into a copy of the sheet because resolving by id needs it beside its base
  // styles, while the session's own sheet must not change.
  doc::StyleSheet sheet = s.doc.styles;
  const std::string id = built->id;
  sheet.set_style(std::move(*built));
  return sheet.resolve_table_style(id);
}

Reply delete_style_command(Session& s, const base::Json& params) {
  auto id = target_style(s, params);
  if (!id) return fail(id.error());
  return delete_style(s, *id);
}

// The flag alone is not relied on: a style whose id or name matches one of these, ignoring ASCII
// case, counts as built in and can't be deleted.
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

// Checks the table itself, then recurses through any_nested_uses_style, which adds one to the
// depth for each level of nesting. The depth test follows the table's own check, so the deepest
// table reached is still compared.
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

// Two full passes make an exact id win over a name, whatever the order in the sheet. With a first
// style named "grid2" and a second with the id "Grid2", the text "Grid2" gives the second. Names
// are compared ignoring ASCII case, ids are not.
std::optional<std::string> find_table_style(const Session& s, std::string_view text) {
  const std::vector<doc::Style>& styles = s.doc.styles.styles;
  for (const doc::Style& style : styles) {
    if (style.kind == doc::StyleKind::Table && style.id == text) return style.id;
  }
  for (const doc::Style& style : styles) {
    if (style.kind == doc::StyleKind::Table && base::ascii_iequals(style.name, text)) return style.id;
  }
  return std::nullopt;
}

// Returns how many tables had their style replaced, nested ones included. An empty new_id leaves
// those tables without a style.
std::size_t replace_table_style(doc::Blocks& blocks, std::string_view old_id,
                                const std::optional<std::string>& new_id, std::size_t depth) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const doc::Table* seen = blocks[i] ? blocks[i]->table() : nullptr;
    // The read-only search runs before make_mut, so only blocks that contain the style somewhere
    // inside are opened for writing. It gets the same depth as this call, so search and
    // replacement stop at the same level.
    if (seen == nullptr || !table_uses_style(*seen, old_id, depth)) continue;
    doc::Table& table = *blocks.make_mut(i).table();
    if (table.props.style && *table.props.style == old_id) {
      table.props.style = new_id;
      ++count;
    }
    if (depth > kMaxStyleDepth) continue;
    for (doc::Row& row : table.rows) {
      for (doc::Cell& cell : row.cells) count += replace_table_style(cell.blocks, old_id, new_id, depth + 1);
    }
  }
  return count;
}

// The id is still compared after the style is erased, so it must not be a view of the string held
// in the sheet.
Reply delete_style(Session& s, std::string_view id) {
  doc::StyleSheet& sheet = s.doc.styles;
  const doc::Style* found = sheet.get(id);
  if (found == nullptr) return fail(CommandError::bad_params("no such style"));
  // A full copy, because the entry found points to is erased below while its formatting, base and
  // id are still needed.
  const doc::Style deleted = *found;
  if (deleted.kind != doc::StyleKind::Table) {
    return fail(CommandError::bad_params(fmt::format("`{}` isn't a table style", deleted.name)));
  }
  if (is_builtin(deleted)) {
    return fail(CommandError::failed(
        fmt::format("`{}` is a built-in table style and can't be deleted", deleted.name)));
  }

  base::Json rebased = base::Json::array();
  for (doc::Style& style : sheet.styles) {
    // Only direct children need changing, since styles further down still inherit through them.
    // Styles of other kinds based on this one are included, but get just the paragraph and
    // character formatting.
    if (!style.basedOn || *style.basedOn != id) continue;
    doc::ParaProps para = deleted.para;
    // The deleted style's values go underneath and the child's own on top. If the deleted style
    // sets bold and size 12 and the child sets size 10, the child ends up bold at size 10.
    para.overlay(style.para);
    style.para = std::move(para);
    doc::CharProps chr = deleted.chr;
    chr.overlay(style.chr);
    style.chr = std::move(chr);
    if (style.kind == doc::StyleKind::Table) {
      doc::TableStyleParts parts = deleted.table ? *deleted.table : doc::TableStyleParts{};
      if (style.table) parts.overlay(*style.table);
      if (parts == doc::TableStyleParts{}) {
        style.table.reset();
      } else {
        style.table = std::move(parts);
      }
    }
    // The child moves up to the deleted style's own base, which may be none, so the chain stays
    // connected.
    style.basedOn = deleted.basedOn;
    rebased.push_back(style.id);
  }
  std::erase_if(sheet.styles, [&](const doc::Style& style) { return style.id == id; });

  // Looked up after the erase so that the deleted style can't be its own replacement: a style
  // named "TableGrid" without a space passes is_builtin if its id differs, yet would match here.
  // If nothing matches, the tables lose their style.
  const std::optional<std::string> replacement = find_table_style(s, "TableGrid");
  std::size_t tables = replace_table_style(s.doc.body, id, replacement, 0);
  // The body and the parts are separate block lists, so both are walked and added to the same
  // count for the reply.
  s.doc.parts.change_all(
      [&](std::uint32_t, doc::Part& part) { tables += replace_table_style(part.blocks, id, replacement, 0); });
  s.dirty = true;
  return base::Json{{"deleted", deleted.id}, {"rebased", std::move(rebased)}, {"tables", tables}};
}

}  // namespace engine::cmd::table_style
