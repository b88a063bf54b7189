// The Table Properties dialog: the table, row, column and cell at the caret, the parameters of
// what changed since opening, and the page. Interface thread.
#pragma once

#include <optional>
#include <string>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;
struct Dialog;

// The table, row and cell at the caret as the Table Properties dialog edits them; lengths in
// inches.
struct TablePropsForm {
  bool width_on = false;
  float width = 0;
  std::string align = "left";
  float indent = 0;
  bool row_height_on = false;
  float row_height = 0;
  bool row_exact = false;
  bool allow_break = true;
  bool header_row = false;
  float column_width = 0;
  bool cell_width_on = false;
  float cell_width = 0;
  std::string valign = "top";

  friend bool operator==(const TablePropsForm&, const TablePropsForm&) = default;
  base::Json to_json() const;
};

struct TablePropertiesDialog {
  TablePropsForm form;
  TablePropsForm baseline;  // not reported
};

}  // namespace ui

namespace ui::dialogs {

// The caret's table, row, column and cell; none when the caret is not in a table cell.
std::optional<TablePropertiesDialog> open_table_properties(const engine::session::Session& session);
// The "table.properties" parameters of what differs from the baseline; none when nothing does.
std::optional<base::Json> table_properties_params(const TablePropertiesDialog& dialog);

std::optional<Dialog> table_properties_state(App& app);
// The page: the Table, Row, Column and Cell sections; OK sends "table.properties" when
// something changed.
bool draw_page(App& app, toolkit::Ui& ui, TablePropertiesDialog& dialog);

}  // namespace ui::dialogs
