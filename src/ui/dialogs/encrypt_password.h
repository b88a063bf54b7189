// The Encrypt with Password dialog: the password and its confirmation for the next save, or
// both empty to remove the password. Interface thread.
#pragma once

#include <string>

#include "ui/toolkit/dialog_ui.h"
#include "ui/dialogs/password.h"

namespace ui {

class App;

struct EncryptPasswordDialog {
  std::string password;
  std::string confirm;
  std::string message;

  EncryptPasswordDialog();
  EncryptPasswordDialog(EncryptPasswordDialog&&) noexcept = default;
  EncryptPasswordDialog& operator=(EncryptPasswordDialog&&) noexcept = default;
  EncryptPasswordDialog(const EncryptPasswordDialog&) = delete;
  EncryptPasswordDialog& operator=(const EncryptPasswordDialog&) = delete;
  ~EncryptPasswordDialog();
};

}  // namespace ui

namespace ui::dialogs {

// Confirms Encrypt with Password: sets the password (or removes it when both boxes are empty)
// for the next save. True when the dialog is to close.
bool confirm_encrypt(App& app, EncryptPasswordDialog& dialog);
// The page: the two password boxes and the error line; OK confirms.
bool draw_page(App& app, toolkit::Ui& ui, EncryptPasswordDialog& dialog);

}  // namespace ui::dialogs
