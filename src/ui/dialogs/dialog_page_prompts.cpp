// The Save Changes prompt and the two password dialogs.
#include <string>

#include "ui/dialogs/dialog_pages.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

namespace {

// The error text style: small, in the toolkit's error colour.
constexpr toolkit::Color kErrorColour{0xE0, 0x31, 0x31, 0xFF};

void error_message(toolkit::Ui& ui, const std::string& message) {
  if (message.empty()) return;
  ui.label(message, 11, toolkit::FontFamily::Proportional, false, kErrorColour);
}

}  // namespace

bool draw_page(App& app, toolkit::Ui& ui, SaveChangesDialog& prompt) {
  toolkit::Context& ctx = ui.context();
  ui.label(i18n::fill(i18n::tr("Do you want to save changes to {name}?"), {{"name", prompt.document_name}}), 15,
           toolkit::FontFamily::Semibold);
  ui.wrapped_label(i18n::tr("Your changes will be lost if you don't save them."));
  ui.add_space(8);
  // The row fills from the right, so Cancel, drawn first, stands at the edge and Save ends up
  // leftmost.
  ui.begin_right_to_left_row();
  const bool cancel = ui.button(i18n::tr("Cancel"));
  const bool dont_save = ui.button(i18n::tr("Don't Save"));
  const bool save = ui.button(i18n::tr("Save"), true, confirm_look(ctx));
  ui.end_row();
  // The order settles answers that fall in the same frame: Escape beats everything, a clicked
  // button beats Enter, and Enter alone means Save. Escape together with Save therefore cancels.
  const char* answer = ui_input::escape_pressed(ctx) ? "cancel"
                       : cancel                      ? "cancel"
                       : dont_save                   ? "dontSave"
                       : save                        ? "save"
                       : ui_input::enter_pressed(ctx) ? "save"
                                                     : nullptr;
  // No answer keeps the prompt. Otherwise the slot, which `show_dialog` emptied before drawing, is
  // filled again for the command, and returning true leaves whatever the slot holds afterwards for
  // the next frame.
  if (answer == nullptr) return false;
  // The answer's handler looks for the open prompt.
  app.dialog = Dialog{SaveChangesDialog(prompt)};
  (void)app.run_command("ui.saveChanges", base::Json{{"answer", answer}});
  return true;
}

bool draw_page(App& app, toolkit::Ui& ui, PasswordDialog& password) {
  ui.wrapped_label(i18n::fill(i18n::tr("{name} is protected with a password."), {{"name", password.file_name}}));
  ui.add_space(4);
  ui.label(i18n::tr("Password:"));
  ui.same_line();
  // Must come before the field it focuses. It applies only while the box is empty and no widget
  // has the keyboard, so it doesn't pull focus away from another widget.
  if (password.password.empty() && !ui.context().widget_has_keyboard()) ui.focus_next_field();
  (void)ui.text_field("password", password.password, 220, true);
  error_message(ui, password.message);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) return confirm_password(app, password);
  return answer.cancel;
}

bool draw_page(App& app, toolkit::Ui& ui, EncryptPasswordDialog& encrypt) {
  ui.wrapped_label(i18n::tr("Anyone who opens the document will need this password."));
  ui.add_space(4);
  ui.begin_grid("encrypt_password", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Password:"));
  // Both boxes must be empty, so someone who has started on either one isn't sent back to the
  // first.
  if (encrypt.password.empty() && encrypt.confirm.empty() && !ui.context().widget_has_keyboard()) {
    ui.focus_next_field();
  }
  (void)ui.text_field("password", encrypt.password, 220, true);
  ui.end_grid_row();
  ui.label(i18n::tr("Confirm password:"));
  (void)ui.text_field("confirm", encrypt.confirm, 220, true);
  ui.end_grid_row();
  ui.end_grid();
  ui.wrapped_label(i18n::tr("Keep the password somewhere safe: without it nobody, Scrivano included, can open the "
                            "document. Leave both boxes empty to remove the password."),
                   true);
  error_message(ui, encrypt.message);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) return confirm_encrypt(app, encrypt);
  return answer.cancel;
}

// Retries the open that asked for a password, using the stored parameters plus the typed text.
// True closes the dialog; false keeps it with a message or, when nothing was typed, unchanged.
bool confirm_password(App& app, PasswordDialog& password) {
  if (password.password.empty()) return false;  // nothing typed: nothing happens
  // A copy, so the password is never stored in `open_params`, which stays with the dialog between
  // tries.
  base::Json params = password.open_params;
  if (params.is_object()) params["password"] = password.password;
  const UiResult opened = app.run_app_command("file.open", params);
  // Taken by reference, so the string inside `params` is wiped and not a copy of it.
  if (params.is_object()) wipe(params["password"].get_ref<std::string&>());
  if (opened) {
    app.ui.backstage = false;
    return true;
  }
  // The slot was empty while this page drew, so a dialog in it came from the command. Returning
  // false would let `show_dialog` overwrite it with this prompt.
  if (app.dialog) return true;  // the failed open showed another dialog
  // Depends on the wording of the error text. If that wording changes, a wrong password falls to
  // the other branch, which shows the raw error and keeps the typed text.
  if (opened.error().text.find("the password is incorrect") != std::string::npos) {
    password.message =
        i18n::tr("That password isn't right. Check it (passwords are case-sensitive) and try again.");
    wipe(password.password);
  } else {
    password.message = opened.error().text;
  }
  return false;
}

bool confirm_encrypt(App& app, EncryptPasswordDialog& dialog) {
  // Only the second box is cleared on a mismatch, so the first entry stays and just the
  // confirmation is typed again.
  if (dialog.password != dialog.confirm) {
    dialog.message = i18n::tr("The passwords don't match.");
    wipe(dialog.confirm);
    return false;
  }
  // Two empty boxes match and mean removal, sent as an explicit null. The `file.encrypt` row in
  // `kDialogCommands` only asks whether the member is there, so null still runs the command
  // instead of opening this dialog again.
  const bool removing = dialog.password.empty();
  base::Json params{{"password", removing ? base::Json(nullptr) : base::Json(dialog.password)}};
  const UiResult result = app.run_command("file.encrypt", params);
  // Skipped on removal, where the member is null and has no string to refer to.
  if (!removing) wipe(params["password"].get_ref<std::string&>());
  if (!result) {
    dialog.message = result.error().text;
    return false;
  }
  app.set_notice(removing ? i18n::tr("The password is removed. Save the document to keep the change.")
                          : i18n::tr("The document will be saved with a password. Save it to protect it."));
  return true;
}

}  // namespace ui::dialogs
