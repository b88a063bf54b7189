#include "ui/dialogs/encrypt_password.h"

#include <string>

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui {

EncryptPasswordDialog::EncryptPasswordDialog() {
  password.reserve(kSecretCapacity);
  confirm.reserve(kSecretCapacity);
}

EncryptPasswordDialog::~EncryptPasswordDialog() {
  wipe(password);
  wipe(confirm);
}

}  // namespace ui

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, EncryptPasswordDialog& encrypt) {
  ui.wrapped_label(i18n::tr("Anyone who opens the document will need this password."));
  ui.add_space(4);
  ui.begin_grid("encrypt_password", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Password:"));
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

bool confirm_encrypt(App& app, EncryptPasswordDialog& dialog) {
  if (dialog.password != dialog.confirm) {
    dialog.message = i18n::tr("The passwords don't match.");
    wipe(dialog.confirm);
    return false;
  }
  const bool removing = dialog.password.empty();
  base::Json params{{"password", removing ? base::Json(nullptr) : base::Json(dialog.password)}};
  const UiResult result = app.run_command("file.encrypt", params);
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
