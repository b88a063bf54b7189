// The table commands: the "table." command table, the availability test most of them share,
// and the locating helpers every handler uses to find the table, row and cell it works on from
// the caret, to turn the selection into cells, to select parts of a table and to put the caret
// back after an edit. Runs on the session's thread like every command.
//
// A table command works on the innermost table holding the caret (the selection's focus):
// the table path is the caret's block path without its last three elements, the caret row and
// the caret cell are the third-last and second-last elements. Cells are addressed by their
// index in the row, not by grid column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "doc/paths.h"
#include "commands/command_kit.h"

namespace commands::table {

// The 34 "table." rows in table order.
std::vector<CommandSpec> commands();

// None when the caret's block path has at least 4 elements, else "the cursor isn't in a table".
std::optional<std::string> cursor_in_table(const Session& s);

// One (row, cell) pair of a selection; the cell index need not exist in its row.
using CellRef = std::pair<std::uint32_t, std::uint32_t>;

// The selected cells: the rectangle of cell indices between both ends when they lie in one
// table at one depth (ordered by row, then cell), the later end's cell when they lie in
// different tables, nothing when either end is outside every table.
std::vector<CellRef> selected_cells(const Session& s);

// What `select_part` selects.
struct WholeRow {
  std::uint32_t row;
};
struct OneCell {
  std::uint32_t row;
  std::uint32_t cell;
};
struct WholeTable {};
using TablePart = std::variant<WholeRow, OneCell, WholeTable>;

// Selects the part from the start of its first cell to the end of the last paragraph of its
// last cell (nested tables included); answers the selection reply. Changes nothing when no
// table is at the path.
Reply select_part(Session& s, doc::PathView table_path, const TablePart& part);

// Collapses the selection at offset 0 of block 0 of the cell (row and cell clamped to the
// table); without a table at the path, at the clamped table path. Answers the selection reply.
Reply place_caret(Session& s, doc::PathView table_path, std::uint32_t row, std::uint32_t cell);

// Gives every paragraph inside the table (nested tables too) a fresh change stamp so that the
// next layout lays the whole table out again.
CommandResult<void> mark_table_changed(Session& s, doc::PathView table_path);

// ---- Structure handlers ----

Reply insert_rows(Session& s, bool below);
Reply insert_column(Session& s, bool right);
Reply insert_row_above(Session& s, const base::Json& params);
Reply insert_row_below(Session& s, const base::Json& params);
Reply insert_column_left(Session& s, const base::Json& params);
Reply insert_column_right(Session& s, const base::Json& params);
Reply delete_rows(Session& s, const base::Json& params);
Reply delete_column(Session& s, const base::Json& params);
Reply delete_table(Session& s);
Reply delete_table_command(Session& s, const base::Json& params);
Reply delete_cell(Session& s, const base::Json& params);
Reply merge(Session& s, const base::Json& params);
Reply split_cell(Session& s, const base::Json& params);
Reply split_table(Session& s, const base::Json& params);
Reply select_table(Session& s, const base::Json& params);
Reply select_row(Session& s, const base::Json& params);
Reply select_cell(Session& s, const base::Json& params);

// ---- Formatting handlers ----

Reply apply_style(Session& s, const base::Json& params);
Reply look(Session& s, const base::Json& params);
Reply shading(Session& s, const base::Json& params);
Reply borders(Session& s, const base::Json& params);
Reply cell_align(Session& s, const base::Json& params);
Reply text_direction(Session& s, const base::Json& params);
Reply repeat_header(Session& s, const base::Json& params);
Reply properties(Session& s, const base::Json& params);

// ---- Conversion ----

// Replaces the caret's table by paragraphs: one line per row, cells joined by the separator.
Reply to_text(Session& s, const base::Json& params);

// Turns the selected paragraphs of one block list into a table, a row per paragraph and a
// cell per separated piece.
Reply from_text(Session& s, const base::Json& params);

// The page width less the margins and gutter of the caret's section, at least 18 pt.
float text_width_at_caret(const Session& s);

// Inserts a ready-made table ("calendar", "matrix" or, for anything else, "tabular") at the
// caret, between the two halves of the caret's paragraph.
Reply quick_table(Session& s, const base::Json& params);

// ---- Data handlers ----

// Reorders the rows by the text of one cell (stable; a repeated header row stays on top).
Reply sort(Session& s, const base::Json& params);

// Computes SUM, AVERAGE, COUNT, MAX, MIN or PRODUCT over the numbers above or left of the
// caret cell and inserts the result at the caret as a field; answers {"result": text}.
Reply formula(Session& s, const base::Json& params);

// The text of a formula result: whole numbers below 1e15 in plain digits, others with two
// decimals; "NaN", "inf" and "-inf" for the values that are not finite.
std::string format_formula_result(double r);

// ---- Sizing handlers ----

// Fits the columns: to their contents ("contents"), keeps them ("fixed") or shares the text
// width out evenly (anything else).
Reply autofit(Session& s, const base::Json& params);
Reply distribute_columns(Session& s, const base::Json& params);
Reply distribute_rows(Session& s, const base::Json& params);
Reply column_width(Session& s, const base::Json& params);
Reply row_height(Session& s, const base::Json& params);

// ---- Cell margins and the border painter (table_margins.cpp) ----

// "table.cellMargins": the caret's table's default cell margins, each missing one reset.
Reply cell_margins(Session& s, const base::Json& params);
// "table.borderPainter": "table.borders" run with the kind, width and colour.
Reply border_painter(Session& s, const base::Json& params);

}  // namespace commands::table
