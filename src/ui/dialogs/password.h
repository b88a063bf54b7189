// The Password dialog: the password of a protected document being opened, and the wiping of
// typed secrets that it and Encrypt with Password share. Interface thread.
#pragma once

#include <cstddef>
#include <string>

#include "base/json.h"
#include "ui/shell/command_rows.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

// The password boxes' texts are wiped when the dialog is dropped.
struct PasswordDialog {
  std::string file_name;
  std::string password;
  std::string message;
  base::Json open_params;  // the "file.open" parameters to run again with the password

  PasswordDialog(std::string file, std::string typed, std::string shown, base::Json params);
  PasswordDialog(PasswordDialog&&) noexcept = default;
  PasswordDialog& operator=(PasswordDialog&&) noexcept = default;
  PasswordDialog(const PasswordDialog&) = delete;
  PasswordDialog& operator=(const PasswordDialog&) = delete;
  ~PasswordDialog();
};

// The room a password box keeps from the start.
inline constexpr std::size_t kSecretCapacity = 256;

// Overwrites a secret's bytes before emptying it.
void wipe(std::string& secret);

}  // namespace ui

namespace ui::dialogs {

// Retries the "file.open" of the Password dialog `password` (taken out of the slot) with the
// typed password. True when the dialog is to close; a wrong password empties the box and says
// so, and the typed copy sent is wiped.
bool confirm_password(App& app, PasswordDialog& password);
// The page: the password box and the error line; OK retries the open.
bool draw_page(App& app, toolkit::Ui& ui, PasswordDialog& dialog);

// The row of "file.open": a file protected with a password opens the dialog.
std::vector<CommandRow> password_rows();

}  // namespace ui::dialogs
