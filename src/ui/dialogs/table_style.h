// The Table Style dialog (new and modify): its state filled from the style sheet and the table
// at the caret, the parameters OK sends (only what changed since opening), the name proposed
// for a new table style and the five-by-five sample its page paints. Interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "doc/styles.h"
#include "doc/table_props.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/toolkit.h"

namespace ui {

class App;
struct Dialog;

// One region of a table style as the Table Style dialog edits it.
struct RegionForm {
  bool borders = false;
  std::string fill;   // "RRGGBB" or empty
  bool bold = false;
  std::string color;  // "RRGGBB" or empty

  friend bool operator==(const RegionForm&, const RegionForm&) = default;
  base::Json to_json() const;
};

struct TableStyleDialog {
  std::optional<std::string> id;  // none for a new style
  std::string name;
  std::string based_on;
  std::size_t region = 0;  // 0 to 6
  std::array<RegionForm, 7> regions;
  std::array<RegionForm, 7> baseline;  // not reported
};

}  // namespace ui

namespace ui::dialogs {

// "Table Style n" for the first n in 1..999 that no style of the sheet has as its identifier or
// its name, in any letter case; none when all are taken.
std::optional<std::string> next_table_style_name(const doc::StyleSheet& styles);

inline constexpr std::size_t kRegionCount = 7;
using RegionForms = std::array<RegionForm, kRegionCount>;

// A region: its label, the key of the command parameters.
struct TableRegion {
  std::string_view label;
  std::string_view key;
};
inline constexpr std::array<TableRegion, kRegionCount> kTableRegions{{
    {"Whole Table", "wholeTable"},
    {"Header Row", "headerRow"},
    {"Total Row", "lastRow"},
    {"First Column", "firstColumn"},
    {"Last Column", "lastColumn"},
    {"Banded Rows", "bandedRows"},
    {"Banded Columns", "bandedColumns"},
}};

// The seven region forms of the table style `id`; all empty when there is no such style.
RegionForms table_style_regions(const doc::StyleSheet& styles, std::string_view id);

// "newTableStyle": based on the caret table's table style, else "TableGrid".
TableStyleDialog open_new_table_style(const engine::session::Session& session);
// "modifyTableStyle": the caret table's own table style; none outside a table with one.
std::optional<TableStyleDialog> open_modify_table_style(const engine::session::Session& session);

// The styles a table style may be based on: (identifier, name) of every table style but the
// one being modified, in sheet order.
std::vector<std::pair<std::string, std::string>> table_base_styles(const doc::StyleSheet& styles,
                                                                   const std::optional<std::string>& id);
// A new base picked: a new style loads its regions again, a modified one keeps them.
void change_table_base(TableStyleDialog& dialog, const doc::StyleSheet& styles, std::string based_on);

// The parameters of "table.newStyle" or "table.modifyStyle": the trimmed name, the base, the
// changed members of each changed region and, when modifying, the style.
base::Json table_style_params(const TableStyleDialog& dialog);

// The look the sample shows: the caret table's (the header row, first column and banded rows
// outside a table), with the edited region's flag turned on.
doc::TableLook preview_look(const engine::session::Session& session, std::size_t region);

// The formatting of one sample cell: fill, text colour and boldness, and the four edges
// (top, bottom, left, right).
struct SampleCell {
  std::optional<doc::Rgb> fill;
  doc::CharProps chr;
  std::array<std::optional<doc::Border>, 4> edges;
};
// Cell (row, column) of the five-by-five sample of `style` under `look`.
SampleCell sample_cell(const doc::ResolvedTableStyle& style, const doc::TableLook& look, std::size_t row,
                       std::size_t column);

// Paints the sample of the dialog's parameters in a 300 by 120 area at `origin`.
void draw_table_style_preview(App& app, toolkit::Context& ctx, toolkit::Point origin, const TableStyleDialog& dialog);

// The page: name, base, region and its formatting, and the sample; OK sends "table.newStyle" or
// "table.modifyStyle" and stays open with the notice when it fails.
bool draw_page(App& app, toolkit::Ui& ui, TableStyleDialog& dialog);
// New Table Style (`modify` false) or Modify Table Style for the table at the caret.
std::optional<Dialog> table_style_state(App& app, bool modify);

}  // namespace ui::dialogs
