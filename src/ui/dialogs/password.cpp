/*
 * Turns a "file.open" that failed for want of a password into a dialog that runs the same open
 * again. ask_for_password runs after the command, recognises the failure by its error text and
 * puts the dialog, with the original parameters, into app.dialog. OK then goes through
 * confirm_password, which adds the typed password to a copy of those parameters. The typed text is
 * cleared through wipe, both after a wrong password and when the dialog is destroyed.
 */
#include "ui/dialogs/password.h"

#include <openssl/crypto.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui {

void wipe(std::string& secret) {
  // The bytes go first because clear() alone only shortens the string. OPENSSL_cleanse is a write
  // that the optimiser doesn't drop.
  if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
  secret.clear();
}

PasswordDialog::PasswordDialog(std::string file, std::string typed, std::string shown, base::Json params)
    : file_name(std::move(file)), password(std::move(typed)), message(std::move(shown)), open_params(std::move(params)) {
  // Room enough that typing never moves the secret to a new buffer and leaves the old one.
  password.reserve(kSecretCapacity);
}

PasswordDialog::~PasswordDialog() { wipe(password); }

namespace {

constexpr std::string_view kPasswordNeeded = "this document is protected with a password";

// A file that needs a password opens the Password dialog in place of the error.
void ask_for_password(App& app, Ran& ran) {
  if (ran.result || ran.result.error().text.find(kPasswordNeeded) == std::string::npos) return;
  const auto path = ran.params.find("path");
  const std::string text = path != ran.params.end() && path->is_string() ? path->get<std::string>() : "";
  // "/docs/plan.docx" gives "plan.docx"; a path that ends in a separator has no filename, so the
  // whole text is shown.
  std::string name = std::filesystem::path(text).filename().string();
  if (name.empty()) name = text;
  app.dialog = Dialog{PasswordDialog{std::move(name), "", "", ran.params}};
  // The error is replaced by a pending result, so the caller sees a question under way and not a
  // failure.
  ran.result = base::Json{{"pending", "password"}};
}

}  // namespace

std::vector<CommandRow> dialogs::password_rows() {
  return {{.id = "file.open", .road = Road::Asked, .after = &ask_for_password}};
}

}  // namespace ui

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, PasswordDialog& password) {
  ui.wrapped_label(i18n::fill(i18n::tr("{name} is protected with a password."), {{"name", password.file_name}}));
  ui.add_space(4);
  ui.label(i18n::tr("Password:"));
  ui.same_line();
  // Only an empty box asks for the keyboard, and only while no widget has it, so the focus isn't
  // pulled back on every frame.
  if (password.password.empty() && !ui.context().widget_has_keyboard()) ui.focus_next_field();
  (void)ui.text_field("password", password.password, 220, true);
  error_message(ui, password.message);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) return confirm_password(app, password);
  return answer.cancel;
}

bool confirm_password(App& app, PasswordDialog& password) {
  if (password.password.empty()) return false;  // nothing typed: nothing happens
  base::Json params = password.open_params;
  if (params.is_object()) params["password"] = password.password;
  const UiResult opened = app.run_app_command("file.open", params);
  if (params.is_object()) wipe(params["password"].get_ref<std::string&>());
  if (opened) {
    app.ui.backstage = false;
    return true;
  }
  // The slot was empty during the retry, so a dialog found here came from it; closing this one
  // leaves the new one in place.
  if (app.dialog) return true;  // the failed open showed another dialog
  if (opened.error().text.find("the password is incorrect") != std::string::npos) {
    password.message =
        i18n::tr("That password isn't right. Check it (passwords are case-sensitive) and try again.");
    wipe(password.password);
  } else {
    password.message = opened.error().text;
  }
  return false;
}

}  // namespace ui::dialogs
