/*
 * Lists the table commands and carries out those that change a table's structure, convert between
 * tables and text, or select parts of one. A typical handler takes the innermost table, row and
 * cell from the path of the selection's focus, fetches that table for editing, changes it and sets
 * the selection anew. Cell indices and grid columns are different counts, because a cell may span
 * several columns, so handlers convert before they call column operations. The table pointer is
 * borrowed from the document and is not used after blocks are inserted or removed.
 */
#include "commands/table/table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "doc/block.h"
#include "doc/document.h"
#include "doc/table.h"
#include "commands/table/table_text.h"

namespace commands::table {

namespace {

// ---- Table ----

constexpr std::string_view kNone = "";
constexpr std::string_view kRowsColumns = "Table Layout › Rows & Columns";
constexpr std::string_view kDelete = "Table Layout › Rows & Columns › Delete";
constexpr std::string_view kMerge = "Table Layout › Merge";
constexpr std::string_view kAlignment = "Table Layout › Alignment";
constexpr std::string_view kCellSize = "Table Layout › Cell Size";
constexpr std::string_view kData = "Table Layout › Data";
constexpr std::string_view kSelect = "Table Layout › Table › Select";
constexpr std::string_view kInsertTables = "Insert › Tables";

constexpr AvailabilityFn kInTable = &cursor_in_table;

// A row holds the command id, label, place in the interface, a sketch of the parameters, the
// availability check, the handler and a closing flag. The flag is false for the three select
// commands, whose handlers change the selection alone. table.fromText and table.quick have no
// check, since they work outside a table.
constexpr CommandRow kRows[] = {
    {"table.insertRowAbove", "Insert Above", kRowsColumns, kNone, "{}", kInTable, &insert_row_above, true},
    {"table.insertRowBelow", "Insert Below", kRowsColumns, kNone, "{}", kInTable, &insert_row_below, true},
    {"table.insertColumnLeft", "Insert Left", kRowsColumns, kNone, "{}", kInTable, &insert_column_left, true},
    {"table.insertColumnRight", "Insert Right", kRowsColumns, kNone, "{}", kInTable, &insert_column_right,
     true},
    {"table.deleteRow", "Delete Rows", kDelete, kNone, "{}", kInTable, &delete_rows, true},
    {"table.deleteColumn", "Delete Columns", kDelete, kNone, "{}", kInTable, &delete_column, true},
    {"table.deleteTable", "Delete Table", kDelete, kNone, "{}", kInTable, &delete_table_command, true},
    {"table.deleteCells", "Delete Cells", kDelete, kNone, "{}", kInTable, &delete_cell, true},
    {"table.merge", "Merge Cells", kMerge, kNone, "{}", kInTable, &merge, true},
    {"table.split", "Split Cells", kMerge, kNone, R"({"columns"?: n})", kInTable, &split_cell, true},
    {"table.splitTable", "Split Table", kMerge, kNone, "{}", kInTable, &split_table, true},
    {"table.style", "Table Styles", "Table Design › Table Styles", kNone, R"({"style": string})", kInTable,
     &apply_style, true},
    {"table.look", "Table Style Options", "Table Design › Table Style Options", kNone,
     R"({"headerRow"?: bool, "totalRow"?: bool, "bandedRows"?: bool, "firstColumn"?: bool, "lastColumn"?: bool, "bandedColumns"?: bool})",
     kInTable, &look, true},
    {"table.shading", "Shading", "Table Design › Table Styles", kNone, R"({"color": "RRGGBB" | null})", kInTable,
     &shading, true},
    {"table.borders", "Borders", "Table Design › Borders", kNone,
     R"({"kind": "all|outside|inside|none|top|bottom|left|right", "width"?: pt, "color"?: "RRGGBB"})", kInTable,
     &borders, true},
    {"table.cellAlign", "Alignment", kAlignment, kNone, R"({"value": "topLeft|topCenter|…|bottomRight"})",
     kInTable, &cell_align, true},
    {"table.textDirection", "Text Direction", kAlignment, kNone,
     R"({"value"?: "horizontal|down|up"} (without a value: the next direction after the caret cell's))", kInTable,
     &text_direction, true},
    {"table.autofit", "AutoFit", kCellSize, kNone, R"({"mode": "contents|window|fixed"})", kInTable, &autofit,
     true},
    {"table.distributeColumns", "Distribute Columns", kCellSize, kNone, "{}", kInTable, &distribute_columns, true},
    {"table.distributeRows", "Distribute Rows", kCellSize, kNone, "{}", kInTable, &distribute_rows, true},
    {"table.columnWidth", "Table Column Width", kCellSize, kNone,
     R"({"width": pt} (the caret cell's column; the table's preferred width is cleared so the column gets exactly this))",
     kInTable, &column_width, true},
    {"table.rowHeight", "Table Row Height", kCellSize, kNone, R"({"height": pt, "rule"?: "atLeast|exact"})",
     kInTable, &row_height, true},
    {"table.repeatHeader", "Repeat Header Rows", kData, kNone, "{}", kInTable, &repeat_header, true},
    {"table.sort", "Sort", kData, kNone,
     R"({"column"?: n (counting from 0), "descending"?: bool, "header"?: bool, "type"?: "text"|"number"|"date"})", kInTable,
     &sort, true},
    {"table.toText", "Convert to Text", kData, kNone, R"({"separator"?: "tab|comma|paragraph"})", kInTable,
     &to_text, true},
    {"table.formula", "Formula", kData, kNone, R"x({"formula"?: "=SUM(ABOVE)"})x", kInTable, &formula, true},
    {"table.selectTable", "Select Table", kSelect, kNone, "{}", kInTable, &select_table, false},
    {"table.selectRow", "Select Row", kSelect, kNone, "{}", kInTable, &select_row, false},
    {"table.selectCell", "Select Cell", kSelect, kNone, "{}", kInTable, &select_cell, false},
    {"table.properties", "Properties", "Table Layout › Table", kNone,
     R"({"align"?: "left|center|right", "width"?: pt|null, "widthPct"?: percent, "indent"?: pt, "rowHeight"?: pt|null, "rowHeightRule"?: "atLeast|exact", "allowBreak"?: bool, "headerRow"?: bool, "columnWidth"?: pt, "cellWidth"?: pt|null, "valign"?: "top|center|bottom"} (row, column and cell settings apply to the caret's; without settings it returns the current ones))",
     kInTable, &properties, true},
    {"table.fromText", "Convert Text to Table", kInsertTables, kNone, R"({"separator"?: "tab|comma"})", nullptr,
     &from_text, true},
    {"table.quick", "Quick Tables", kInsertTables, kNone, R"({"kind"?: "calendar|tabular|matrix"})", nullptr,
     &quick_table, true},
    {"table.cellMargins", "Cell Margins", "Table Layout › Alignment", "",
     R"({"top"?, "left"?, "bottom"?, "right"? (pt)})", nullptr, &cell_margins, true},
    {"table.borderPainter", "Border Painter", "Table Design › Borders", "", "{}", nullptr, &border_painter,
     true},
};

constexpr std::string_view kNotInTable = "the cursor isn't in a table";

// ---- Quick tables ----

using PresetRow = std::initializer_list<std::string_view>;

// An initializer_list does not own its elements. The presets below are at namespace scope, so the
// arrays behind their lists live as long as the program; a QuickTable kept after its temporary
// lists are gone would dangle.
struct QuickTable {
  std::string_view kind;
  std::string_view style;
  std::initializer_list<PresetRow> rows;
};

// The first entry is the default in quick_table, so moving it changes what an unknown kind gives.
// A row may be shorter than the widest one: the calendar's last row has one text in a table of
// seven columns, and its other cells stay as create made them.
const QuickTable kQuickTables[] = {
    {"tabular",
     "GridTable4AccentBlue",
     {{"Item", "Needed"},
      {"Books", "1"},
      {"Magazines", "3"},
      {"Notebooks", "1"},
      {"Paper pads", "1"},
      {"Pens", "3"},
      {"Pencils", "2"}}},
    {"matrix",
     "GridTable4AccentBlue",
     {{"", "Column A", "Column B", "Column C"},
      {"Row 1", "1", "2", "3"},
      {"Row 2", "4", "5", "6"},
      {"Row 3", "7", "8", "9"}}},
    {"calendar",
     "GridTable1Light",
     {{"M", "T", "W", "T", "F", "S", "S"},
      {"", "", "1", "2", "3", "4", "5"},
      {"6", "7", "8", "9", "10", "11", "12"},
      {"13", "14", "15", "16", "17", "18", "19"},
      {"20", "21", "22", "23", "24", "25", "26"},
      {"27", "28", "29", "30", "31", "", ""},
      {""}}},
};

// ---- Caret ----

// The caret's table path, row and cell; none outside a table.
struct Caret {
  doc::Path table;
  std::uint32_t row = 0;
  std::uint32_t cell = 0;
};

// A path into a cell ends in table, row, cell and block, so four steps are the least. {2, 1, 0, 0}
// gives table {2}, row 1, cell 0. For a nested table, {2, 1, 0, 3, 0, 1, 0} gives table {2, 1, 0,
// 3}, row 0, cell 1: the innermost table is the one that counts.
std::optional<Caret> caret_of(const doc::Pos& pos) {
  const doc::Path& p = pos.path;
  if (p.size() < 4) return std::nullopt;
  const std::size_t n = p.size();
  return Caret{doc::Path(p.begin(), p.end() - 3), p[n - 3], p[n - 2]};
}

// Gives handlers the same message as cursor_in_table when they run without that check. The focus
// decides, not the anchor.
CommandResult<Caret> require_caret(const Session& s) {
  std::optional<Caret> c = caret_of(s.selection.focus);
  if (!c) return fail(CommandError::unavailable(std::string(kNotInTable)));
  return *c;
}

doc::StoryRef caret_story(const Session& s) { return s.selection.focus.story; }

CommandResult<doc::Table*> table_for_edit(Session& s, const doc::Path& path) {
  auto t = s.doc.table_mut(caret_story(s), path);
  if (!t) return edit_failed(t.error());
  return *t;
}

// Size 0 gives 0, since size - 1 would wrap to a huge index.
std::uint32_t last_index(std::size_t size) {
  return size == 0 ? 0 : static_cast<std::uint32_t>(size - 1);
}

doc::Path cell_block_path(doc::PathView table_path, std::uint32_t row, std::uint32_t cell,
                          std::uint32_t block) {
  doc::Path p(table_path.begin(), table_path.end());
  p.push_back(row);
  p.push_back(cell);
  p.push_back(block);
  return p;
}

// The distinct row indices of the selected cells, ascending.
std::vector<std::uint32_t> selected_rows(const Session& s) {
  std::vector<std::uint32_t> rows;
  for (const CellRef& c : selected_cells(s)) rows.push_back(c.first);
  std::sort(rows.begin(), rows.end());
  // unique drops equal neighbours, which is why the sort comes first. A selection of two rows and
  // three columns brings 0 0 0 1 1 1 and leaves 0 1.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// The grid column where the cell starts: the sum of the clamped spans before it in its row
// (all of them when the row has no such cell); 0 when the row does not exist.
std::size_t grid_start(const doc::Table& t, std::uint32_t row, std::uint32_t cell) {
  if (row >= t.rows.size()) return 0;
  const auto& cells = t.rows[row].cells;
  std::size_t g = 0;
  // With spans 2, 1, 1 the cell at index 2 starts at grid column 2 + 1 = 3.
  for (std::size_t k = 0; k < cells.size() && k < cell; ++k) g += cells[k].props.effective_span();
  return g;
}

std::size_t span_at(const doc::Table& t, std::uint32_t row, std::uint32_t cell) {
  if (row >= t.rows.size() || cell >= t.rows[row].cells.size()) return 1;
  return t.rows[row].cells[cell].props.effective_span();
}

// The "columns" parameter of a split: a non-negative number cut to an integer and clamped to
// 1..63; 2 when missing or unusable.
std::size_t split_parts(const base::Json& params) {
  const base::Json* v = param(params, "columns");
  if (v == nullptr || !v->is_number()) return 2;
  double n = 0;
  if (v->is_number_unsigned()) {
    n = static_cast<double>(v->get<std::uint64_t>());
  } else if (v->is_number_integer()) {
    n = static_cast<double>(v->get<std::int64_t>());
  } else {
    n = v->get<double>();
  }
  // Infinite, NaN and negative numbers count as unusable. The upper limit is applied while the
  // number is still a double, because casting one beyond the range of size_t is undefined: 1e30
  // becomes 63, 3.9 becomes 3, and 0.7 is cut to 0 and raised to 1.
  if (!std::isfinite(n) || n < 0) return 2;
  const double cut = std::min(std::trunc(n), static_cast<double>(doc::Table::kMaxColumns));
  return std::max<std::size_t>(1, static_cast<std::size_t>(cut));
}

}  // namespace

std::vector<CommandSpec> commands() { return specs_of(kRows); }

// An empty result means the command is available; a string is the reason why it is not.
std::optional<std::string> cursor_in_table(const Session& s) {
  if (!doc::in_table(s.selection.focus.path)) return std::string(kNotInTable);
  return std::nullopt;
}

// Gives the rectangle between the two ends of the selection, row by row. It is measured in cell
// indices, not grid columns: from row 0, cell 2 to row 2, cell 1 it takes rows 0 to 2 and cells 1
// to 2, six cells. If either end is outside a table, the list is empty.
std::vector<CellRef> selected_cells(const Session& s) {
  const auto [early, late] = s.selection.ordered();
  const std::optional<Caret> e = caret_of(early);
  const std::optional<Caret> l = caret_of(late);
  if (!e || !l) return {};
  // Ends in different tables, or at different depths, span no common rectangle, so the cell of the
  // later end stands for the selection.
  if (early.path.size() != late.path.size() || e->table != l->table) return {{l->row, l->cell}};
  const auto [r1, r2] = std::minmax(e->row, l->row);
  const auto [c1, c2] = std::minmax(e->cell, l->cell);
  std::vector<CellRef> out;
  out.reserve((static_cast<std::size_t>(r2 - r1) + 1) * (static_cast<std::size_t>(c2 - c1) + 1));
  // The loops leave on equality after the body, so an end index at the top of the 32-bit range
  // can't wrap the counter and run on.
  for (std::uint32_t r = r1;; ++r) {
    for (std::uint32_t c = c1;; ++c) {
      out.emplace_back(r, c);
      if (c == c2) break;
    }
    if (r == r2) break;
  }
  return out;
}

// Selects from the start of the first cell to the end of the last paragraph in the last cell. A
// missing table leaves the selection as it was.
Reply select_part(Session& s, doc::PathView table_path, const TablePart& part) {
  const doc::StoryRef story = caret_story(s);
  const doc::Table* t = s.doc.table_at(story, table_path);
  if (t == nullptr) return selection_reply(s);
  const auto last_cell = [t](std::uint32_t r) {
    return r < t->rows.size() ? last_index(t->rows[r].cells.size()) : 0;
  };
  std::uint32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (const auto* row = std::get_if<WholeRow>(&part)) {
    r1 = r2 = row->row;
    c2 = last_cell(r2);
  } else if (const auto* cell = std::get_if<OneCell>(&part)) {
    r1 = r2 = cell->row;
    c1 = cell->cell;
    c2 = std::min(cell->cell, last_cell(r2));
  } else {
    // The last cell is looked up in the last row, since rows may differ in their number of cells.
    r2 = last_index(t->rows.size());
    c2 = last_cell(r2);
  }

  const doc::Path prefix = cell_block_path(table_path, r2, c2, 0);
  // The view leaves off the block step, so it matches whatever block of the cell comes last. It
  // points into prefix, which stays unchanged; focus_path is a separate copy because the search
  // overwrites it.
  const doc::PathView cell_prefix(prefix.data(), prefix.size() - 1);
  doc::Path focus_path = prefix;
  const std::vector<doc::Path> paths = s.doc.para_paths(story);
  // Searching from the back finds the cell's last paragraph even when it lies in a nested table,
  // whose longer path has the same beginning. The size test keeps std::equal from reading past a
  // shorter path. Without a match, block 0 of the cell stays.
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    if (it->size() >= table_path.size() + 2 && it->size() > cell_prefix.size() &&
        std::equal(cell_prefix.begin(), cell_prefix.end(), it->begin())) {
      focus_path = *it;
      break;
    }
  }
  const doc::Paragraph* p = s.doc.para_at(story, focus_path);
  const std::uint64_t off = p == nullptr ? 0 : p->text.size();
  s.selection.anchor = doc::Pos{story, cell_block_path(table_path, r1, c1, 0), 0};
  s.selection.focus = doc::Pos{story, std::move(focus_path), off};
  return selection_reply(s);
}

// Callers may pass indices from before their edit, and the clamps fit them to what is left: after
// the last of five rows is deleted, row 4 becomes 3. The caret goes to the start of the cell's
// first block.
Reply place_caret(Session& s, doc::PathView table_path, std::uint32_t row, std::uint32_t cell) {
  const doc::StoryRef story = caret_story(s);
  const doc::Table* t = s.doc.table_at(story, table_path);
  if (t == nullptr) {
    // The table is gone, so its path may name another block or none; the position is clamped
    // before it becomes the caret.
    s.selection = Selection::caret(s.doc.clamp_pos(doc::Pos{story, doc::Path(table_path.begin(), table_path.end()), 0}));
    return selection_reply(s);
  }
  row = std::min(row, last_index(t->rows.size()));
  const std::uint32_t cells = row < t->rows.size() ? last_index(t->rows[row].cells.size()) : 0;
  cell = std::min(cell, cells);
  s.selection = Selection::caret(doc::Pos{story, cell_block_path(table_path, row, cell, 0), 0});
  return selection_reply(s);
}

namespace {

// Gives every paragraph of the table, nested tables included, a fresh change stamp; blocks
// still shared with an undo snapshot are copied first.
void renew_stamps(doc::Table& table) {
  for (doc::Row& row : table.rows) {
    for (doc::Cell& cell : row.cells) {
      for (std::size_t i = 0; i < cell.blocks.size(); ++i) {
        // The block must come from make_mut, as stamping through a shared one would change the
        // undo snapshot too. A nested table is walked from this same block, so its cells go
        // through make_mut in turn.
        doc::Block& block = cell.blocks.make_mut(i);
        if (doc::Paragraph* p = block.para()) {
          p->stamp = doc::next_change_stamp();
        } else if (doc::Table* nested = block.table()) {
          renew_stamps(*nested);
        }
      }
    }
  }
}

}  // namespace

CommandResult<void> mark_table_changed(Session& s, doc::PathView table_path) {
  const doc::StoryRef story = caret_story(s);
  // The read-only lookup comes first so that a missing table is a success with nothing to do, not
  // an edit error.
  if (s.doc.table_at(story, table_path) == nullptr) return {};
  auto t = s.doc.table_mut(story, table_path);
  if (!t) return edit_failed(t.error());
  renew_stamps(**t);
  return {};
}

// ---- Structure handlers ----

Reply insert_rows(Session& s, bool below) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  // Inserts as many rows as the selection covers: three selected rows give three new ones. When
  // one end lies outside a table, selected_cells is empty and the minimum of 1 applies.
  const std::size_t n = std::max<std::size_t>(1, selected_rows(s).size());
  auto t = table_for_edit(s, caret->table);
  if (!t) return fail(t.error());
  const std::uint32_t at = below ? caret->row + 1 : caret->row;
  // Repeated insertion at one index pushes the earlier rows down, so the new rows stay together
  // and the caret goes to the topmost.
  for (std::size_t k = 0; k < n; ++k) (*t)->insert_row(at, caret->row);
  return place_caret(s, caret->table, at, caret->cell);
}

Reply insert_column(Session& s, bool right) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  auto t = table_for_edit(s, caret->table);
  if (!t) return fail(t.error());
  doc::Table& table = **t;
  // The caret holds a cell index, but columns are inserted on the grid. In a row with spans 2 and
  // 1, the cell at index 1 starts at grid column 2, so "right" inserts at 2 + 1 = 3.
  const std::size_t start = grid_start(table, caret->row, caret->cell);
  const std::size_t at = right ? start + span_at(table, caret->row, caret->cell) : start;
  if (table.grid.size() < doc::Table::kMaxColumns) {
    table.insert_column(at);
    // Shrinks the columns so that the table keeps its former width. Widths 100 and 100 with a new
    // 100 total 300; the factor 200 / 300 brings them back to a sum of 200.
    float total = 0;
    for (float w : table.grid) total += w;
    const float added = table.grid[std::min(at, table.grid.size() - 1)];
    if (total - added > 0) {
      const float scale = (total - added) / total;
      for (float& w : table.grid) w *= scale;
    }
  }
  return place_caret(s, caret->table, caret->row, right ? caret->cell + 1 : caret->cell);
}

Reply insert_row_above(Session& s, const base::Json&) { return insert_rows(s, false); }
Reply insert_row_below(Session& s, const base::Json&) { return insert_rows(s, true); }
Reply insert_column_left(Session& s, const base::Json&) { return insert_column(s, false); }
Reply insert_column_right(Session& s, const base::Json&) { return insert_column(s, true); }

Reply delete_rows(Session& s, const base::Json&) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  const std::vector<std::uint32_t> rows = selected_rows(s);
  auto t = table_for_edit(s, caret->table);
  if (!t) return fail(t.error());
  // Taking out as many rows as there are would leave a table with none, so the table itself goes.
  if (rows.size() >= (*t)->rows.size()) return delete_table(s);
  // Deleting from the bottom up keeps the remaining indices valid: with rows 1 and 2, removing 1
  // first would turn 2 into 1.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) (*t)->delete_row(*it);
  return place_caret(s, caret->table, caret->row, 0);
}

Reply delete_column(Session& s, const base::Json&) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  auto t = table_for_edit(s, caret->table);
  if (!t) return fail(t.error());
  if ((*t)->grid.size() <= 1) return delete_table(s);
  (*t)->delete_column(grid_start(**t, caret->row, caret->cell));
  // The table is checked again after the deletion, so that one left without rows is removed as a
  // block.
  if ((*t)->rows.empty()) return delete_table(s);
  return place_caret(s, caret->table, caret->row, caret->cell == 0 ? 0 : caret->cell - 1);
}

Reply delete_table(Session& s) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  const doc::StoryRef story = caret_story(s);
  auto removed = s.doc.remove_block(story, caret->table);
  if (!removed) return edit_failed(removed.error());
  // After the removal the same path names the block that followed the table, or none at the end of
  // the list, so the position is clamped before the caret uses it.
  s.selection = Selection::caret(s.doc.clamp_pos(doc::Pos{story, caret->table, 0}));
  return selection_reply(s);
}

Reply delete_table_command(Session& s, const base::Json&) { return delete_table(s); }

Reply delete_cell(Session& s, const base::Json&) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  auto t = table_for_edit(s, caret->table);
  if (!t) return fail(t.error());
  if (caret->row < (*t)->rows.size()) {
    auto& cells = (*t)->rows[caret->row].cells;
    // A row keeps at least one cell; on its last one the command removes nothing and still
    // succeeds.
    if (cells.size() > 1 && caret->cell < cells.size()) {
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(caret->cell));
    }
  }
  return place_caret(s, caret->table, caret->row, 0);
}

Reply merge(Session& s, const base::Json&) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  const std::vector<CellRef> cells = selected_cells(s);
  if (cells.size() < 2) return fail(CommandError::failed("select two or more cells to merge"));
  std::uint32_t r1 = cells.front().first, r2 = r1, c1 = cells.front().second, c2 = c1;
  for (const CellRef& c : cells) {
    r1 = std::min(r1, c.first);
    r2 = std::max(r2, c.first);
    c1 = std::min(c1, c.second);
    c2 = std::max(c2, c.second);
  }
  auto t = table_for_edit(s, caret->table);
  if (!t) return fail(t.error());
  // merge_cells takes grid columns, both ends included, so the cell indices are converted in the
  // top row. With spans 2, 1, 1 and cells 0 to 1, first is 0 and last is 2 + 1 - 1 = 2.
  const std::size_t first = grid_start(**t, r1, c1);
  const std::size_t last = grid_start(**t, r1, c2) + span_at(**t, r1, c2) - 1;
  (*t)->merge_cells(r1, r2, first, last);
  return place_caret(s, caret->table, r1, c1);
}

Reply split_cell(Session& s, const base::Json& params) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  const std::size_t parts = split_parts(params);
  auto t = table_for_edit(s, caret->table);
  if (!t) return fail(t.error());
  // One part is the cell as it is, so the table's cells are left alone.
  if (parts > 1) (*t)->split_cell(caret->row, caret->cell, parts);
  return place_caret(s, caret->table, caret->row, caret->cell);
}

Reply split_table(Session& s, const base::Json&) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  // A split at row 0 would leave the upper table without rows.
  if (caret->row == 0) return fail(CommandError::failed("can't split at the first row"));
  auto t = table_for_edit(s, caret->table);
  if (!t) return fail(t.error());
  doc::Table tail;
  tail.props = (*t)->props;
  tail.grid = (*t)->grid;
  auto& rows = (*t)->rows;
  const auto from = rows.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(caret->row, rows.size()));
  // The rows are moved, not copied, so the moved-from ones must be erased from the upper table
  // next.
  tail.rows.assign(std::make_move_iterator(from), std::make_move_iterator(rows.end()));
  rows.erase(from, rows.end());

  const doc::StoryRef story = caret_story(s);
  const std::uint32_t k = doc::path_last(caret->table);
  // The empty paragraph goes in at k + 1, keeps the two tables apart and takes the caret. It must
  // go in first, because the lower table's place at k + 2 counts on it being there.
  const doc::Path para_path = doc::path_with_last(caret->table, k + 1);
  if (auto done = s.doc.insert_block(story, para_path, doc::Paragraph()); !done) {
    return edit_failed(done.error());
  }
  if (auto done = s.doc.insert_block(story, doc::path_with_last(caret->table, k + 2), std::move(tail)); !done) {
    return edit_failed(done.error());
  }
  s.selection = Selection::caret(doc::Pos{story, para_path, 0});
  return selection_reply(s);
}

Reply to_text(Session& s, const base::Json& params) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  const std::optional<std::string> kind = optional_str(params, "separator");
  const std::string_view separator = kind == "paragraph" ? "\n" : kind == "comma" ? "," : "\t";
  const doc::StoryRef story = caret_story(s);
  const doc::Table* t = s.doc.table_at(story, caret->table);
  if (t == nullptr) return fail(CommandError::failed("no table"));
  // The copy is needed because the table is removed from the document before its rows are read.
  const std::vector<doc::Row> rows = t->rows;
  if (auto removed = s.doc.remove_block(story, caret->table); !removed) {
    return edit_failed(removed.error());
  }
  const std::uint32_t first = doc::path_last(caret->table);
  std::uint32_t k = first;
  for (const doc::Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
      if (c > 0) line += separator;
      line += cell_text(row.cells[c]);
    }
    std::size_t from = 0;
    // Line feeds split the row's text into paragraphs, whether they come from the "paragraph"
    // separator or from inside a cell: "a\nb" gives "a" at k and "b" at k + 1. The last piece is
    // inserted before the loop ends, so an empty row still gives an empty paragraph.
    for (;;) {
      const std::size_t cut = line.find('\n', from);
      const std::string_view piece = std::string_view(line).substr(from, cut - from);
      auto done = s.doc.insert_block(story, doc::path_with_last(caret->table, k),
                                     doc::Paragraph::from_text(piece, doc::CharProps{}));
      if (!done) return edit_failed(done.error());
      ++k;
      if (cut == std::string::npos) break;
      from = cut + 1;
    }
  }
  s.selection = Selection::caret(doc::Pos{story, doc::path_with_last(caret->table, first), 0});
  return selection_reply(s);
}

float text_width_at_caret(const Session& s) {
  const doc::SectionProps p = page_layout::section_at_caret(s);
  // A page 612 wide with side margins of 72 and no gutter leaves 468. The floor of 18 keeps the
  // width positive when the margins take up the page.
  return std::max(p.pageW - p.marginLeft - p.marginRight - p.gutter, 18.0F);
}

Reply from_text(Session& s, const base::Json& params) {
  const char separator = optional_str(params, "separator") == "comma" ? ',' : '\t';
  const auto [start, end] = s.selection.ordered();
  // Both ends must be siblings in one block list, as the code below varies the last path step
  // alone. The size and empty tests come first because std::equal and end() - 1 depend on them.
  const bool same_list = start.story == end.story && start.path.size() == end.path.size() && !start.path.empty() &&
                         std::equal(start.path.begin(), start.path.end() - 1, end.path.begin());
  if (!same_list) return fail(CommandError::failed("select paragraphs to convert"));
  const std::uint32_t m = start.path.back();
  const std::uint32_t n = doc::Pos::last_block_taken(start, end);
  std::vector<std::string> lines;
  for (std::uint32_t i = m; i <= n; ++i) {
    const doc::Block* b = s.doc.block_at(start.story, doc::path_with_last(start.path, i));
    if (b != nullptr && b->para() != nullptr) lines.push_back(b->para()->plain_text());
    if (i == n) break;
  }
  const std::size_t columns = std::min(max_field_count(lines, separator, 1), doc::Table::kMaxColumns);
  const std::size_t rows = std::clamp<std::size_t>(lines.size(), 1, doc::Table::kMaxRows);
  doc::Table t = doc::Table::create(rows, columns, text_width_at_caret(s));
  s.doc.styles.ensure_builtin(*t.props.style);
  for (std::size_t r = 0; r < lines.size() && r < t.rows.size(); ++r) {
    std::size_t from = 0;
    // An empty line yields one empty piece, so the loop runs once for it. Pieces are trimmed: "a,
    // b" with a comma fills the cells with "a" and "b".
    for (std::size_t k = 0;; ++k) {
      const std::size_t cut = lines[r].find(separator, from);
      if (k < t.rows[r].cells.size()) {
        const std::string_view piece = std::string_view(lines[r]).substr(from, cut - from);
        t.rows[r].cells[k].blocks =
            doc::Blocks{doc::share_block(doc::Paragraph::from_text(doc::trim_white_space(piece), doc::CharProps{}))};
      }
      if (cut == std::string::npos) break;
      from = cut + 1;
    }
  }
  // Removing from the last block to the first keeps the lower indices valid. The loop ends on
  // equality because i is unsigned: with m = 0, a test for i >= m would never fail.
  for (std::uint32_t i = n;; --i) {
    if (auto removed = s.doc.remove_block(start.story, doc::path_with_last(start.path, i)); !removed) {
      return edit_failed(removed.error());
    }
    if (i == m) break;
  }
  if (auto done = s.doc.insert_block(start.story, start.path, std::move(t)); !done) {
    return edit_failed(done.error());
  }
  doc::Path caret = start.path;
  caret.insert(caret.end(), {0, 0, 0});
  s.selection = Selection::caret(doc::Pos{start.story, std::move(caret), 0});
  return selection_reply(s);
}

Reply quick_table(Session& s, const base::Json& params) {
  const std::optional<std::string> kind = optional_str(params, "kind");
  const QuickTable* preset = &kQuickTables[0];
  for (const QuickTable& q : kQuickTables) {
    if (kind == q.kind) preset = &q;
  }
  std::size_t columns = 1;
  // The table is as wide as the widest row, so c stays within the cells when the texts are filled
  // in.
  for (const PresetRow& row : preset->rows) columns = std::max(columns, row.size());
  doc::Table t = doc::Table::create(preset->rows.size(), columns, text_width_at_caret(s));
  t.props.style = std::string(preset->style);
  s.doc.styles.ensure_builtin(preset->style);
  std::size_t r = 0;
  for (const PresetRow& row : preset->rows) {
    std::size_t c = 0;
    for (std::string_view text : row) {
      t.rows[r].cells[c++].blocks = doc::Blocks{doc::share_block(doc::Paragraph::from_text(text, doc::CharProps{}))};
    }
    ++r;
  }
  t.rows.front().props.header = true;

  const doc::StoryRef story = caret_story(s);
  // The contents must be read before delete_selection takes them out of the document; the reply
  // reports them at the end.
  base::Json replaced = selection_contents(s);
  auto at = delete_selection(s);
  if (!at) return fail(at.error());
  // The paragraph is split at the caret so that the table can stand between its two parts.
  auto second = s.doc.split_paragraph(*at);
  if (!second) return edit_failed(second.error());
  if (auto done = s.doc.insert_block(second->story, second->path, std::move(t)); !done) {
    return edit_failed(done.error());
  }
  doc::Path caret = second->path;
  caret.insert(caret.end(), {0, 0, 0});
  s.selection = Selection::caret(doc::Pos{story, std::move(caret), 0});
  return noting_replaced(selection_reply(s), std::move(replaced));
}

Reply select_table(Session& s, const base::Json&) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  return select_part(s, caret->table, WholeTable{});
}

// The focus's row alone is selected, also when the selection covered several.
Reply select_row(Session& s, const base::Json&) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  return select_part(s, caret->table, WholeRow{caret->row});
}

Reply select_cell(Session& s, const base::Json&) {
  auto caret = require_caret(s);
  if (!caret) return fail(caret.error());
  return select_part(s, caret->table, OneCell{caret->row, caret->cell});
}

}  // namespace commands::table
