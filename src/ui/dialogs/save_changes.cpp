#include "ui/dialogs/save_changes.h"

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, SaveChangesDialog& prompt) {
  toolkit::Context& ctx = ui.context();
  ui.label(i18n::fill(i18n::tr("Do you want to save changes to {name}?"), {{"name", prompt.document_name}}), 15,
           toolkit::FontFamily::Semibold);
  ui.wrapped_label(i18n::tr("Your changes will be lost if you don't save them."));
  ui.add_space(8);
  ui.begin_right_to_left_row();
  const bool cancel = ui.button(i18n::tr("Cancel"));
  const bool dont_save = ui.button(i18n::tr("Don't Save"));
  const bool save = ui.button(i18n::tr("Save"), true, confirm_look(ctx));
  ui.end_row();
  const char* answer = ui_input::escape_pressed(ctx) ? "cancel"
                       : cancel                      ? "cancel"
                       : dont_save                   ? "dontSave"
                       : save                        ? "save"
                       : ui_input::enter_pressed(ctx) ? "save"
                                                     : nullptr;
  if (answer == nullptr) return false;
  // The answer's handler looks for the open prompt.
  app.dialog = Dialog{SaveChangesDialog(prompt)};
  (void)app.run_command("ui.saveChanges", base::Json{{"answer", answer}});
  return true;
}

}  // namespace ui::dialogs
