// The table formatting commands: style, style options, shading, cell alignment, text
// direction and the repeated header row.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "base/merge_sort.h"
#include "doc/block.h"
#include "doc/document.h"
#include "doc/table.h"
#include "commands/table/table.h"
#include "commands/table/table_style.h"
#include "commands/table/table_text.h"
#include "layout/tables/autofit.h"
#include "engine/json/doc_blocks.h"

namespace commands::table {

namespace {

// One row of the alignment table: a request name and the two settings it stands for. The vertical
// one goes to the cell, the horizontal one to the paragraphs inside it.
struct CellAlignment {
  std::string_view name;
  doc::VAlign valign;
  doc::Align align;
};

// `cell_align` matches these names exactly, case included; a name not listed here is refused.
constexpr std::array<CellAlignment, 9> kCellAlignments{{
    {"topLeft", doc::VAlign::Top, doc::Align::Left},
    {"topCenter", doc::VAlign::Top, doc::Align::Center},
    {"topRight", doc::VAlign::Top, doc::Align::Right},
    {"centerLeft", doc::VAlign::Center, doc::Align::Left},
    {"center", doc::VAlign::Center, doc::Align::Center},
    {"centerRight", doc::VAlign::Center, doc::Align::Right},
    {"bottomLeft", doc::VAlign::Bottom, doc::Align::Left},
    {"bottomCenter", doc::VAlign::Bottom, doc::Align::Center},
    {"bottomRight", doc::VAlign::Bottom, doc::Align::Right},
}};

struct DirectionName {
  std::string_view name;
  doc::TextDirection direction;
};

// Each direction has two accepted names, so "down" and "tbRl" give the same result.
// `text_direction` takes the first entry with a matching name.
constexpr std::array<DirectionName, 6> kDirections{{
    {"horizontal", doc::TextDirection::Horizontal},
    {"lrTb", doc::TextDirection::Horizontal},
    {"down", doc::TextDirection::Down},
    {"tbRl", doc::TextDirection::Down},
    {"up", doc::TextDirection::Up},
    {"btLr", doc::TextDirection::Up},
}};

constexpr std::string_view kNotInTable = "the cursor isn't in a table";

// The caret path ends in row, cell and the position inside the cell, so dropping three entries
// leaves the path of the innermost table. A caret at {5, 2, 1, 0} gives table {5}, row 2, cell 1;
// one in a nested table at {5, 2, 1, 0, 3, 0, 0} gives {5, 2, 1, 0}. A path shorter than four
// entries holds no table. Callers rely on that minimum when they read `size() - 3` and `size() -
// 2`.
std::optional<doc::Path> caret_table_path(const Session& s) {
  const doc::Path& p = s.selection.focus.path;
  if (p.size() < 4) return std::nullopt;
  return doc::Path(p.begin(), p.end() - 3);
}

// Whether the table's paragraphs are marked changed after the edit.
enum class Renew : bool { No, Yes };

// The frame every formatting handler shares: the caret must be in a table; `change` edits
// the table taken for editing; the table is then marked changed (unless the edit only moves
// whole rows, `Renew::No`) and the selection answered.
template <class Change>
Reply change_table(Session& s, Change&& change, Renew renew = Renew::Yes) {
  // The path is a copy, so it stays valid for `mark_table_changed` whatever the edit does. Nothing
  // is taken for editing until the caret is known to be in a table.
  const std::optional<doc::Path> path = caret_table_path(s);
  if (!path) return fail(CommandError::unavailable(std::string(kNotInTable)));
  auto t = s.doc.table_mut(s.selection.focus.story, *path);
  if (!t) return edit_failed(t.error());
  // `change` returns nothing and can't report a failure, so handlers check their parameters before
  // they get here. A `change` that returns early still leads to the marking and the selection
  // reply.
  change(**t);
  if (renew == Renew::Yes) {
    if (auto marked = mark_table_changed(s, *path); !marked) return fail(marked.error());
  }
  return selection_reply(s);
}

// Calls `change` on every selected cell the table has.
template <class Change>
void for_selected_cells(const std::vector<CellRef>& cells, doc::Table& t, Change&& change) {
  for (const auto& [r, c] : cells) {
    // Rows may hold different numbers of cells, so the cell index is checked against its own row;
    // a reference outside the table is skipped without an error.
    if (r < t.rows.size() && c < t.rows[r].cells.size()) change(t.rows[r].cells[c]);
  }
}

}  // namespace

Reply apply_style(Session& s, const base::Json& params) {
  auto name = require_str(params, "style");
  if (!name) return fail(name.error());
  // The name is resolved before the table is touched, so an unknown style leaves the document as
  // it was. The table stores the id found, not the name given.
  std::optional<std::string> id = table_style::find_table_style(s, *name);
  if (!id) return fail(CommandError::bad_params(fmt::format("no table style `{}`", *name)));
  return change_table(s, [&](doc::Table& t) { t.props.style = *id; });
}

Reply look(Session& s, const base::Json& params) {
  return change_table(s, [&](doc::Table& t) {
    doc::TableLook& l = t.props.look;
    // Pairs each request key with a pointer into the table's own look, so the loop below writes
    // straight to the model. The pointers are used only within this call.
    const std::pair<std::string_view, bool*> fields[] = {
        {"headerRow", &l.headerRow},     {"totalRow", &l.totalRow},     {"bandedRows", &l.bandedRows},
        {"firstColumn", &l.firstColumn}, {"lastColumn", &l.lastColumn}, {"bandedColumns", &l.bandedColumns},
    };
    for (const auto& [key, field] : fields) {
      // A key without a boolean leaves its flag alone, so a request can switch one option and keep
      // the other five.
      if (std::optional<bool> v = optional_bool(params, key)) *field = *v;
    }
  });
}

Reply shading(Session& s, const base::Json& params) {
  // With no "color" text this stays empty, and writing the empty value below removes the shading
  // of the selected cells.
  std::optional<doc::Rgb> color;
  if (std::optional<std::string> text = optional_str(params, "color")) color = doc::parse_hex_color(*text);
  // The selection is resolved to cell references before the table is taken for editing; the edit
  // then works only from this list.
  const std::vector<CellRef> cells = selected_cells(s);
  return change_table(s, [&](doc::Table& t) {
    for_selected_cells(cells, t, [&](doc::Cell& cell) { cell.props.shading = color; });
  });
}

Reply borders(Session& s, const base::Json& params) {
  const std::string kind = optional_str(params, "kind").value_or("all");
  // A width that is missing, not a number or not finite gives 0.5. Others are held to 0.25 to 6,
  // so 0 becomes 0.25 and 10 becomes 6.
  float width = 0.5F;
  if (const base::Json* w = param(params, "width"); w != nullptr && w->is_number()) {
    const double v = w->get<double>();
    if (std::isfinite(v)) width = static_cast<float>(std::clamp(v, 0.25, 6.0));
  }
  std::optional<doc::Rgb> color;
  if (std::optional<std::string> text = optional_str(params, "color")) color = doc::parse_hex_color(*text);
  const doc::Border drawn{doc::BorderStyle::Single, width, color, 0};
  const doc::Border cleared{doc::BorderStyle::None, 0, std::nullopt, 0};

  return change_table(s, [&](doc::Table& t) {
    // Starts from the borders the table already has, so a single-side kind such as "top" changes
    // that side and keeps the rest. The edited copy is written back as a whole below.
    doc::Borders b = t.props.borders.value_or(doc::Borders{});
    // `outer` covers the four edges of the table, `inner` the lines between rows and between
    // columns. "outside" and "inside" set one group and clear the other, so they replace the
    // earlier look instead of adding to it.
    const auto outer = [&b](const doc::Border& v) { b.top = b.left = b.bottom = b.right = v; };
    const auto inner = [&b](const doc::Border& v) { b.between = b.inside_v = v; };
    if (kind == "all") {
      outer(drawn);
      inner(drawn);
    } else if (kind == "outside") {
      outer(drawn);
      inner(cleared);
    } else if (kind == "inside") {
      outer(cleared);
      inner(drawn);
    } else if (kind == "none") {
      outer(cleared);
      inner(cleared);
    } else if (kind == "top") {
      b.top = drawn;
    } else if (kind == "left") {
      b.left = drawn;
    } else if (kind == "bottom") {
      b.bottom = drawn;
    } else if (kind == "right") {
      b.right = drawn;
    }
    t.props.borders = b;
    // Borders set on single cells are dropped throughout the table, not just in the selection, so
    // that none of them differs from the table-wide borders just written.
    for (doc::Row& row : t.rows) {
      for (doc::Cell& cell : row.cells) cell.props.borders.reset();
    }
  });
}

Reply cell_align(Session& s, const base::Json& params) {
  const std::string value = optional_str(params, "value").value_or("topLeft");
  const auto it = std::find_if(kCellAlignments.begin(), kCellAlignments.end(),
                               [&](const CellAlignment& a) { return a.name == value; });
  // Checked before the edit, because the lambda below dereferences `it` for each cell.
  if (it == kCellAlignments.end()) {
    return fail(CommandError::bad_params(fmt::format("unknown alignment `{}`", value)));
  }
  const std::vector<CellRef> cells = selected_cells(s);
  return change_table(s, [&](doc::Table& t) {
    for_selected_cells(cells, t, [&](doc::Cell& cell) {
      cell.props.valign = it->valign;
      // Only blocks directly in the cell are visited. A block that isn't a paragraph, such as a
      // nested table, keeps the alignment of its own content.
      for (std::size_t i = 0; i < cell.blocks.size(); ++i) {
        doc::Block& b = cell.blocks.make_mut(i);
        if (doc::Paragraph* p = b.para()) {
          p->props.align = it->align;
          // The alignment is part of the paragraph's own content, so it needs a new change stamp;
          // with the old one, a layout cached for the previous alignment could be taken as
          // current.
          p->stamp = doc::next_change_stamp();
        }
      }
    });
  });
}

Reply text_direction(Session& s, const base::Json& params) {
  const std::optional<doc::Path> path = caret_table_path(s);
  if (!path) return fail(CommandError::unavailable(std::string(kNotInTable)));
  // The direction used when no "value" is given and the caret's row or cell index lies outside the
  // table.
  doc::TextDirection direction = doc::TextDirection::Down;
  if (std::optional<std::string> value = optional_str(params, "value")) {
    const auto it = std::find_if(kDirections.begin(), kDirections.end(),
                                 [&](const DirectionName& d) { return d.name == *value; });
    if (it == kDirections.end()) {
      return fail(CommandError::bad_params(fmt::format("unknown text direction `{}`", *value)));
    }
    direction = it->direction;
  } else {
    // Without a "value" the command steps the caret's cell through horizontal, down, up and back
    // to horizontal. The step is worked out once from that cell and given to the whole selection,
    // so cells with mixed directions end up the same.
    const doc::Table* t = s.doc.table_at(s.selection.focus.story, *path);
    if (t == nullptr) return fail(CommandError::unavailable(std::string(kNotInTable)));
    const doc::Path& p = s.selection.focus.path;
    const std::uint32_t row = p[p.size() - 3];
    const std::uint32_t cell = p[p.size() - 2];
    if (row < t->rows.size() && cell < t->rows[row].cells.size()) {
      switch (t->rows[row].cells[cell].props.textDirection) {
        case doc::TextDirection::Horizontal: direction = doc::TextDirection::Down; break;
        case doc::TextDirection::Down: direction = doc::TextDirection::Up; break;
        case doc::TextDirection::Up: direction = doc::TextDirection::Horizontal; break;
      }
    }
  }
  const std::vector<CellRef> cells = selected_cells(s);
  return change_table(s, [&](doc::Table& t) {
    for_selected_cells(cells, t, [&](doc::Cell& cell) { cell.props.textDirection = direction; });
  });
}

Reply repeat_header(Session& s, const base::Json& params) {
  const std::optional<bool> value = optional_bool(params, "value");
  const doc::Path& p = s.selection.focus.path;
  // Row 0 is only a placeholder for a caret outside a table: `change_table` refuses that case
  // before the lambda can use it.
  const std::uint32_t row = p.size() >= 4 ? p[p.size() - 3] : 0;
  return change_table(s, [&](doc::Table& t) {
    if (row >= t.rows.size()) return;
    bool& header = t.rows[row].props.header;
    // An explicit value is stored as given; without one the flag of the caret's row is flipped.
    // Other selected rows are not touched.
    header = value.value_or(!header);
  });
}

namespace {

// The keys that turn `properties` from a query into an edit. A setting added to the handler must
// be listed here too, or a request holding only that key would be answered with a report and
// change nothing.
constexpr std::string_view kSettingKeys[] = {"align",     "width",         "widthPct",   "indent",
                                             "rowHeight", "rowHeightRule", "allowBreak", "headerRow",
                                             "columnWidth", "cellWidth",   "valign"};

// A number under the key: its value when finite, none otherwise (another type included).
std::optional<double> number_of(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const double d = v->get<double>();
  return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Tells an explicit null from a missing key: for the settings that support it, null clears the
// value, while a missing key leaves it alone.
bool is_null_at(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  return v != nullptr && v->is_null();
}

// A row height rule under the key: "atLeast" or "exact"; none when the key holds no text;
// BadParams "unknown height rule `{value}`" for any other text.
CommandResult<std::optional<doc::HeightRule>> height_rule_param(const base::Json& params, std::string_view key) {
  std::optional<std::string> v = optional_str(params, key);
  if (!v) return std::optional<doc::HeightRule>();
  if (*v == "atLeast") return std::optional<doc::HeightRule>(doc::HeightRule::AtLeast);
  if (*v == "exact") return std::optional<doc::HeightRule>(doc::HeightRule::Exact);
  // "auto" ends here as well. The automatic rule is reached in `properties` by sending a null
  // "rowHeight".
  return fail(CommandError::bad_params(fmt::format("unknown height rule `{}`", *v)));
}

float clamped(double v, double lo, double hi) { return static_cast<float>(std::clamp(v, lo, hi)); }

// Builds the answer of a `properties` query from the table, the caret's row and the caret's cell.
// "row", "columnWidth" and "cell" are set to null first, so the reply has these keys even when an
// index is out of range.
base::Json properties_report(const Session& s, doc::PathView path, std::uint32_t row, std::uint32_t cell) {
  const doc::Table* t = s.doc.table_at(s.selection.focus.story, path);
  base::Json out = json::to_value_table_props(t != nullptr ? t->props : doc::TableProps{});
  out["row"] = nullptr;
  out["columnWidth"] = nullptr;
  out["cell"] = nullptr;
  if (t == nullptr) return out;
  if (row < t->rows.size()) {
    out["row"] = json::to_value_row_props(t->rows[row].props);
    if (cell < t->rows[row].cells.size()) out["cell"] = json::to_value_cell_props(t->rows[row].cells[cell].props);
  }
  // The grid column can differ from the cell index, for example after a cell that spans several
  // columns. A column past the grid, or a width that isn't finite, leaves "columnWidth" null.
  const std::size_t column = t->grid_column_of(row, cell);
  if (column < t->grid.size() && std::isfinite(t->grid[column])) {
    out["columnWidth"] = t->grid[column];
  }
  return out;
}

}  // namespace

Reply properties(Session& s, const base::Json& params) {
  const std::optional<doc::Path> path = caret_table_path(s);
  if (!path) return fail(CommandError::unavailable(std::string(kNotInTable)));
  const doc::Path& caret = s.selection.focus.path;
  const std::uint32_t row = caret[caret.size() - 3];
  const std::uint32_t cell = caret[caret.size() - 2];
  // Presence alone counts, whatever the value, so a key holding null or the wrong type also
  // selects the edit path. Parameters that are not an object give the report.
  const bool any = params.is_object() && std::any_of(std::begin(kSettingKeys), std::end(kSettingKeys),
                                                     [&](std::string_view k) { return params.contains(k); });
  if (!any) return properties_report(s, *path, row, cell);

  // Everything is parsed before `change_table` runs, so an unknown alignment or height rule fails
  // with no setting applied, even if others in the request are valid.
  std::optional<doc::Align> align;
  if (std::optional<std::string> v = optional_str(params, "align")) {
    if (*v == "left") align = doc::Align::Left;
    else if (*v == "center") align = doc::Align::Center;
    else if (*v == "right") align = doc::Align::Right;
    else return fail(CommandError::bad_params(fmt::format("unknown table alignment `{}`", *v)));
  }
  auto rule = height_rule_param(params, "rowHeightRule");
  if (!rule) return fail(rule.error());
  std::optional<doc::VAlign> valign;
  if (std::optional<std::string> v = optional_str(params, "valign")) {
    if (*v == "top") valign = doc::VAlign::Top;
    else if (*v == "center") valign = doc::VAlign::Center;
    else if (*v == "bottom") valign = doc::VAlign::Bottom;
    else return fail(CommandError::bad_params(fmt::format("unknown vertical alignment `{}`", *v)));
  }
  const std::optional<double> width = number_of(params, "width");
  const bool width_null = is_null_at(params, "width");
  const std::optional<double> width_pct = number_of(params, "widthPct");
  const std::optional<double> indent = number_of(params, "indent");
  const std::optional<double> column_width = number_of(params, "columnWidth");
  const std::optional<double> row_height = number_of(params, "rowHeight");
  const bool row_height_null = is_null_at(params, "rowHeight");
  const std::optional<bool> allow_break = optional_bool(params, "allowBreak");
  const std::optional<bool> header_row = optional_bool(params, "headerRow");
  const std::optional<double> cell_width = number_of(params, "cellWidth");
  const bool cell_width_null = is_null_at(params, "cellWidth");

  return change_table(s, [&](doc::Table& t) {
    // Settings are applied from the table to the row to the cell. A missing row or cell ends the
    // edit at that level and keeps what was already applied.
    if (align) t.props.align = align;
    if (indent) t.props.indent = clamped(*indent, -1584, 1584);
    // Goes before "width" and "widthPct" because it clears both: a request with all three keeps
    // the new column width and the new table widths. In the opposite order the column would erase
    // them.
    if (column_width) {
      const std::size_t g = t.grid_column_of(row, cell);
      if (g < t.grid.size()) {
        t.grid[g] = clamped(*column_width, 6, 1584);
        t.props.width.reset();
        t.props.widthPct.reset();
        t.sync_cell_widths();
      }
    }
    // A number or a null for "width" also drops the percentage. "widthPct" comes after it, so a
    // percentage in the same request is kept.
    if (width) {
      t.props.width = clamped(*width, 6, 1584);
      t.props.widthPct.reset();
    } else if (width_null) {
      t.props.width.reset();
      t.props.widthPct.reset();
    }
    if (width_pct) t.props.widthPct = clamped(*width_pct, 1, 100);
    if (row >= t.rows.size()) return;
    doc::RowProps& rp = t.rows[row].props;
    if (row_height) {
      rp.height = clamped(*row_height, 1, 1584);
      // `rule` is a result that holds an optional, and its error case has already returned. A
      // height sent without a rule becomes "at least", replacing the row's earlier rule.
      rp.heightRule = rule->value_or(doc::HeightRule::AtLeast);
    } else if (row_height_null) {
      rp.height.reset();
      // Clearing the height also returns the rule to automatic; a "rowHeightRule" in the same
      // request is then ignored.
      rp.heightRule = doc::HeightRule::Auto;
    } else if (*rule && rp.height) {
      rp.heightRule = **rule;
    }
    // The request says whether the row may break across pages and the model stores the opposite,
    // so true here means `cantSplit` is false.
    if (allow_break) rp.cantSplit = !*allow_break;
    if (header_row) rp.header = *header_row;
    if (cell >= t.rows[row].cells.size()) return;
    doc::CellProps& cp = t.rows[row].cells[cell].props;
    if (cell_width) {
      cp.width = clamped(*cell_width, 6, 1584);
    } else if (cell_width_null) {
      cp.width.reset();
    }
    if (valign) cp.valign = *valign;
  });
}

// ---- Sorting ----

Reply sort(Session& s, const base::Json& params) {
  // Stays 0 for a missing column, another type or a negative number. A fraction is cut down, so
  // 2.7 means column 2.
  std::size_t column = 0;
  if (const base::Json* v = param(params, "column"); v != nullptr && v->is_number()) {
    if (v->is_number_unsigned()) {
      column = static_cast<std::size_t>(v->get<std::uint64_t>());
    } else if (!v->is_number_integer()) {
      const double d = v->get<double>();
      if (std::isfinite(d) && d >= 0) {
        // Converting a double too large for the integer type is undefined in C++, so anything from
        // 1e18 up becomes the largest index instead.
        column = d >= 1e18 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(d);
      }
    }
  }
  const bool descending = optional_bool(params, "descending").value_or(false);
  const std::optional<bool> header = optional_bool(params, "header");
  // "text", "number" or "date"; any other value keeps the mixed rule.
  SortType type = SortType::Mixed;
  if (const std::optional<std::string> named = optional_str(params, "type")) {
    if (*named == "text") type = SortType::Text;
    if (*named == "number") type = SortType::Number;
    if (*named == "date") type = SortType::Date;
  }
  // The rows move with their cells and paragraphs unchanged: what a moved paragraph's layout
  // depends on besides its own content (its width, the layers of the table style at its new
  // place) is in the layout cache's key, so its change stamp stays and no paragraph is copied.
  return change_table(s, [&](doc::Table& t) {
    if (t.rows.empty()) return;
    // The number of rows held in place at the top: "header" decides if given, else the first row's
    // own flag. With h = 1, a table of two rows has only one row to sort and is left alone.
    const std::size_t h = header.value_or(t.rows.front().props.header) ? 1 : 0;
    if (t.rows.size() <= h + 1) return;
    // Each row's key is read once; the keys are sorted, then the rows moved into their order.
    RowKeys keys(type);
    std::vector<RowKeys::Key> keyed;
    keyed.reserve(t.rows.size() - h);
    for (std::size_t r = h; r < t.rows.size(); ++r) {
      // The key records the row's index in the whole table, header included, because the rows are
      // later fetched from `t.rows` by that number.
      keyed.push_back(keys.add(t.rows[r], column, static_cast<std::uint32_t>(r)));
    }
    base::merge_sort(keyed.begin(), keyed.end(),
                     [&](const RowKeys::Key& a, const RowKeys::Key& b) { return keys.less(a, b, descending); });
    std::vector<doc::Row> sorted;
    sorted.reserve(t.rows.size());
    // The header row, if there is one, goes first. Each key names a different row, so every row is
    // moved exactly once and none is read after its move. The old vector is replaced only when all
    // of them are out.
    std::move(t.rows.begin(), t.rows.begin() + static_cast<std::ptrdiff_t>(h), std::back_inserter(sorted));
    for (const RowKeys::Key& k : keyed) sorted.push_back(std::move(t.rows[k.row]));
    t.rows = std::move(sorted);
  }, Renew::No);
}

// ---- Formulas ----

std::string format_formula_result(double r) {
  if (std::isnan(r)) return "NaN";
  if (std::isinf(r)) return r < 0 ? "-inf" : "inf";
  // A whole number below 1e15 is printed without decimals, and that limit keeps the cast to a
  // 64-bit integer in range. So 12.0 gives "12", 2.5 gives "2.50", and 1e15 itself takes the
  // two-decimal form.
  if (std::fabs(r) < 1e15 && r == std::trunc(r)) {
    // Negative zero compares equal to zero, so it is shown as "0" as well.
    if (r == 0) return "0";
    return fmt::format("{}", static_cast<std::int64_t>(r));
  }
  return fmt::format("{:.2f}", r);
}

Reply formula(Session& s, const base::Json& params) {
  const std::optional<doc::Path> path = caret_table_path(s);
  if (!path) return fail(CommandError::unavailable(std::string(kNotInTable)));
  std::string f = "=SUM(ABOVE)";
  if (const base::Json* v = param(params, "formula"); v != nullptr && v->is_string()) f = v->get<std::string>();
  // Only ASCII letters are raised. The upper-case form is used for matching below and is also what
  // the inserted field stores.
  for (char& c : f) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const doc::Table* t = s.doc.table_at(s.selection.focus.story, *path);
  if (t == nullptr) return fail(CommandError::failed("no table"));
  const doc::Path& caret = s.selection.focus.path;
  const std::uint32_t row = caret[caret.size() - 3];
  const std::uint32_t cell = caret[caret.size() - 2];

  std::vector<double> values;
  // Cells without a number are left out altogether, so they count neither in "=COUNT" nor in the
  // divisor of an average: 4, a cell with no number, and 8 average to 6.
  const auto take = [&values](const doc::Cell& c) {
    if (std::optional<double> n = cell_number(c)) values.push_back(*n);
  };
  // "LEFT" anywhere in the formula selects the cells before the caret in its row; any other
  // formula reads the rows above. Both loops stop short of the caret's cell, so its own content
  // never enters the result.
  if (f.find("LEFT") != std::string::npos) {
    if (row < t->rows.size()) {
      const auto& cells = t->rows[row].cells;
      for (std::size_t k = 0; k < cell && k < cells.size(); ++k) take(cells[k]);
    }
  } else {
    for (std::size_t r = 0; r < row && r < t->rows.size(); ++r) {
      // Cells above are matched by their index in the row, not by grid column; a row too short to
      // have that index is passed over.
      if (cell < t->rows[r].cells.size()) take(t->rows[r].cells[cell]);
    }
  }

  const auto starts = [&f](std::string_view head) { return f.starts_with(head); };
  // Adding to negative zero returns the other number unchanged, its sign of zero included. With no
  // values the sum stays -0.0, which is printed as "0".
  double result = -0.0;
  if (starts("=AVERAGE")) {
    double sum = -0.0;
    for (double v : values) sum += v;
    result = values.empty() ? 0 : sum / static_cast<double>(values.size());
  } else if (starts("=COUNT")) {
    result = static_cast<double>(values.size());
  } else if (starts("=MAX") || starts("=MIN")) {
    // No number at all gives 0, as an empty average does.
    const bool max = starts("=MAX");
    // Empty until the first number, so a starting 0 can't win by mistake: the maximum of -5 and -2
    // is -2.
    std::optional<double> best;
    for (double v : values) {
      if (!best || (max ? v > *best : v < *best)) best = v;
    }
    result = best.value_or(0);
  } else if (starts("=PRODUCT")) {
    result = 1;
    for (double v : values) result *= v;
  } else {
    // A formula whose beginning matches none of the heads above is summed, whatever function it
    // names.
    for (double v : values) result += v;
  }

  std::string text = format_formula_result(result);
  // The field gets its own copy of `text`, which is still needed for the reply and is moved out
  // only at the end. The caret is then set to the position the insertion returned.
  auto end = s.doc.insert_object(s.selection.focus, doc::obj::Field{f, text, false}, s.caret_char_props());
  if (!end) return edit_failed(end.error());
  s.selection = Selection::caret(*end);
  base::Json reply = base::Json::object();
  reply["result"] = std::move(text);
  return reply;
}

// ---- Sizing ----

Reply autofit(Session& s, const base::Json& params) {
  const std::optional<std::string> given = optional_str(params, "mode");
  // A view into `given`, which therefore has to stay alive as long as `mode` is compared.
  const std::string_view mode = given ? std::string_view(*given) : std::string_view();
  const std::optional<doc::Path> path = caret_table_path(s);
  if (!path) return fail(CommandError::unavailable(std::string(kNotInTable)));
  const float text_width = text_width_at_caret(s);
  if (mode == "fixed") return change_table(s, [](doc::Table& t) { t.props.fixed = true; });
  // Any mode other than "fixed" and "contents", a missing one included, fits the table to the text
  // width: 100 percent, with equal columns. A text width of 468 over four columns gives 117 each.
  if (mode != "contents") {
    return change_table(s, [&](doc::Table& t) {
      t.props.fixed = false;
      t.props.widthPct = 100.0F;
      if (t.grid.empty()) return;
      std::fill(t.grid.begin(), t.grid.end(), text_width / static_cast<float>(t.grid.size()));
      t.sync_cell_widths();
    });
  }
  const doc::Table* table = s.doc.table_at(s.selection.focus.story, *path);
  if (table == nullptr) return fail(CommandError::unavailable(std::string(kNotInTable)));
  float indent = 0;
  // Only a positive, finite indent takes room from the columns; a negative one counts as 0.
  if (table->props.indent && std::isfinite(*table->props.indent)) indent = std::max(*table->props.indent, 0.0F);
  // The columns are measured on the unedited table, before it is taken for editing. The space
  // offered is the text width less the indent, but at least 72: 468 with an indent of 36 leaves
  // 432.
  std::vector<float> widths = layout::autofit_column_widths(layout::measure_table_columns(s.doc, *table),
                                                              std::max(text_width - indent, 72.0F));
  return change_table(s, [&](doc::Table& t) {
    t.props.fixed = false;
    // Both table-wide widths are cleared so that the measured columns alone set the size; the cell
    // widths are then brought in line with the new grid.
    t.props.width.reset();
    t.props.widthPct.reset();
    t.grid = std::move(widths);
    t.sync_cell_widths();
  });
}

Reply distribute_columns(Session& s, const base::Json&) {
  return change_table(s, [](doc::Table& t) {
    if (t.grid.empty()) return;
    // The total stays the same and only the shares change: columns of 100, 50 and 30 become 60
    // each.
    float sum = 0;
    for (float w : t.grid) sum += w;
    std::fill(t.grid.begin(), t.grid.end(), sum / static_cast<float>(t.grid.size()));
    t.sync_cell_widths();
  });
}

Reply distribute_rows(Session& s, const base::Json&) {
  return change_table(s, [](doc::Table& t) {
    // Rows take the largest height set on any of them, and at least 18. Heights of 12, 30 and none
    // become 30 throughout; with none set, each row gets 18. These are stored settings, not
    // heights measured from the layout.
    float height = 0;
    for (const doc::Row& row : t.rows) {
      if (row.props.height) height = std::max(height, *row.props.height);
    }
    height = std::max(height, 18.0F);
    for (doc::Row& row : t.rows) row.props.height = height;
  });
}

Reply column_width(Session& s, const base::Json& params) {
  auto width = require_f32(params, "width");
  if (!width) return fail(width.error());
  const doc::Path& caret = s.selection.focus.path;
  return change_table(s, [&](doc::Table& t) {
    // The caret path is indexed only inside the lambda, which runs after `change_table` has found
    // at least four entries; done earlier, the subtraction could wrap around on a short path.
    const std::size_t g = t.grid_column_of(caret[caret.size() - 3], caret[caret.size() - 2]);
    if (g >= t.grid.size()) return;
    t.grid[g] = std::clamp(*width, 6.0F, 1584.0F);
    // As in `properties`, setting one column drops the table-wide widths, and the cell widths must
    // be synced after the grid changes.
    t.props.width.reset();
    t.props.widthPct.reset();
    t.sync_cell_widths();
  });
}

Reply row_height(Session& s, const base::Json& params) {
  auto height = require_f32(params, "height");
  if (!height) return fail(height.error());
  auto given = height_rule_param(params, "rule");
  if (!given) return fail(given.error());
  // A rule that isn't given becomes "at least", even if the row had an exact height before.
  const doc::HeightRule rule = given->value_or(doc::HeightRule::AtLeast);
  const doc::Path& caret = s.selection.focus.path;
  return change_table(s, [&](doc::Table& t) {
    // Read inside the lambda for the same reason as in `column_width`: the path is known to be
    // long enough only here.
    const std::size_t row = caret[caret.size() - 3];
    if (row >= t.rows.size()) return;
    t.rows[row].props.height = std::clamp(*height, 1.0F, 1584.0F);
    t.rows[row].props.heightRule = rule;
  });
}

}  // namespace commands::table
