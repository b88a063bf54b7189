#include "ui/dialogs/insert_table.h"

#include <algorithm>

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

namespace {

constexpr float kIntegerDragSpeed = 0.25F;
constexpr std::uint32_t kMaxColumns = 63;
constexpr std::uint32_t kMaxRows = 1000;

}  // namespace

InsertTableDialog clamp_table_size(InsertTableDialog dialog) {
  dialog.cols = std::clamp<std::uint32_t>(dialog.cols, 1, 63);
  dialog.rows = std::clamp<std::uint32_t>(dialog.rows, 1, 1000);
  return dialog;
}

base::Json insert_table_params(const InsertTableDialog& dialog) {
  const InsertTableDialog held = clamp_table_size(dialog);
  return base::Json{{"rows", base::json_u64(held.rows)}, {"cols", base::json_u64(held.cols)}};
}

bool draw_page(App& app, toolkit::Ui& ui, InsertTableDialog& table) {
  ui.begin_grid("it", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Number of columns:"));
  (void)ui.drag_uint("cols", table.cols, kIntegerDragSpeed, 1, kMaxColumns);
  ui.end_grid_row();
  ui.label(i18n::tr("Number of rows:"));
  (void)ui.drag_uint("rows", table.rows, kIntegerDragSpeed, 1, kMaxRows);
  ui.end_grid_row();
  ui.end_grid();
  table = clamp_table_size(table);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("insert.table", insert_table_params(table));
  return true;
}

}  // namespace ui::dialogs
