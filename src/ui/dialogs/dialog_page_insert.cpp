// The Insert Table and Insert Hyperlink pages.
#include "ui/shell/app.h"
#include "ui/dialogs/dialog_pages.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"

namespace ui::dialogs {

namespace {

// The fields move a quarter step per point of drag, so about four points change a count by one.
constexpr float kIntegerDragSpeed = 0.25F;
constexpr std::uint32_t kMaxColumns = 63;
constexpr std::uint32_t kMaxRows = 1000;

}  // namespace

bool draw_page(App& app, toolkit::Ui& ui, InsertTableDialog& table) {
  ui.begin_grid("it", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Number of columns:"));
  (void)ui.drag_uint("cols", table.cols, kIntegerDragSpeed, 1, kMaxColumns);
  ui.end_grid_row();
  ui.label(i18n::tr("Number of rows:"));
  (void)ui.drag_uint("rows", table.rows, kIntegerDragSpeed, 1, kMaxRows);
  ui.end_grid_row();
  ui.end_grid();
  // Clamped on every frame and before the buttons are read, so the command gets the clamped size
  // and the next frame's fields show it.
  table = clamp_table_size(table);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  // When OK and Cancel arrive in the same frame, OK wins; with neither, this returns false and the
  // page stays.
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("insert.table", insert_table_params(table));
  return true;
}

bool draw_page(App& app, toolkit::Ui& ui, LinkDialog& link) {
  ui.begin_grid("lnk", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Text to display:"));
  (void)ui.text_field("text", link.text);
  ui.end_grid_row();
  ui.label(i18n::tr("Address:"));
  (void)ui.text_field("url", link.url);
  ui.end_grid_row();
  ui.end_grid();
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  // The command runs only on OK. After that the page closes whatever the command answers, as its
  // result is not looked at.
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("insert.link", link_params(link));
  return true;
}

}  // namespace ui::dialogs
