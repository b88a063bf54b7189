// The Insert Table dialog: the number of columns and rows, held to what a table may have,
// sent as "insert.table". Interface thread.
#pragma once

#include <cstdint>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct InsertTableDialog {
  std::uint32_t rows = 2;
  std::uint32_t cols = 5;
};

}  // namespace ui

namespace ui::dialogs {

// Holds a typed table size to the range the Insert Table fields allow.
InsertTableDialog clamp_table_size(InsertTableDialog dialog);

// The "insert.table" parameters.
base::Json insert_table_params(const InsertTableDialog& dialog);

// The page: the two counts; OK sends "insert.table".
bool draw_page(App& app, toolkit::Ui& ui, InsertTableDialog& dialog);

}  // namespace ui::dialogs
