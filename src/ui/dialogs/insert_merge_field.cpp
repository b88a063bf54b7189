// The Insert Merge Field dialog: its opener, parameters and page.
#include "ui/dialogs/insert_merge_field.h"

#include <utility>

#include "base/ascii.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

InsertMergeFieldDialog open_insert_merge_field(const engine::session::MailMergeState& merge) {
  InsertMergeFieldDialog state{merge.columns, {}};
  if (!state.fields.empty()) state.field = state.fields.front();
  return state;
}

std::optional<base::Json> insert_merge_field_params(std::string_view field) {
  std::string name = std::string(base::trim_ascii_space(field));
  if (name.empty()) return std::nullopt;
  return base::Json{{"field", std::move(name)}};
}

bool draw_page(App& app, toolkit::Ui& ui, InsertMergeFieldDialog& dialog) {
  if (!dialog.fields.empty()) {
    ui.label(i18n::tr("Fields:"));
    ui.begin_scroll("merge_fields", ui.available_width(), 220);
    for (const std::string& field : dialog.fields) {
      if (ui.selectable(field, field == dialog.field)) dialog.field = field;
    }
    ui.end_scroll();
  } else {
    ui.label(i18n::tr("Select recipients first to choose from their fields."), 10.5F);
  }
  ui.label(i18n::tr("Field:"));
  ui.same_line();
  (void)ui.text_field("merge_field", dialog.field);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Insert"));
  if (answer.ok) {
    const std::optional<base::Json> params = insert_merge_field_params(dialog.field);
    if (!params) return false;
    (void)app.run_command("mailings.insertField", *params);
    return true;
  }
  return answer.cancel;
}

}  // namespace ui::dialogs
