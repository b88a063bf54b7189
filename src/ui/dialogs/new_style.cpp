// The Create New Style dialog: the "styles.create" parameters and its page, which hands back to
// Manage Styles with the new style when it came from there.
#include "ui/dialogs/new_style.h"

#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/manage_styles.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

namespace {

using base::Json;

}  // namespace

// Both strings are sent as typed, with no trimming and no test for an empty name.
Json new_style_params(const NewStyleDialog& dialog) {
  return Json{{"name", dialog.name}, {"basedOn", dialog.based_on}};
}

std::string created_style_id(const Json& reply) { return json_string(reply, "id").value_or(std::string()); }

// The base is the entry's name, not its identifier, because the user sees and edits it as text. An
// entry without a string "name" gives an empty base. The final true makes both OK and Cancel
// return to Manage Styles.
NewStyleDialog new_style_from_entry(const Json& entry) {
  return NewStyleDialog{"Style1", json_string(entry, "name").value_or(std::string()), true};
}

bool draw_page(App& app, toolkit::Ui& ui, NewStyleDialog& dialog) {
  ui.begin_grid("ns", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Name:"));
  (void)ui.text_field("name", dialog.name);
  ui.end_grid_row();
  ui.label(i18n::tr("Style based on:"));
  (void)ui.text_field("based_on", dialog.based_on);
  ui.end_grid_row();
  ui.end_grid();
  ui.wrapped_label(i18n::tr("The new style takes the formatting of the current paragraph."), true);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok && !answer.cancel) return false;
  // Stays empty after Cancel, a failed command or a reply without an "id". An empty identifier
  // matches no style, and repair_selection then falls back to the first entry of the list.
  std::string created;
  if (answer.ok) {
    const UiResult reply = app.run_command("styles.create", new_style_params(dialog));
    if (reply) created = created_style_id(*reply);
  }
  hand_back(app, dialog.back_to_manage, std::move(created));
  return true;
}

}  // namespace ui::dialogs
