// Shows the App's open dialog for one frame and applies its answer, and the actions of the
// dialogs' buttons. Interface thread.
#pragma once

#include "ui/dialog.h"
#include "ui/toolkit.h"

namespace ui {
class App;
}

namespace ui::dialogs {

void show_dialog(App& app, toolkit::Context& ctx);

// Confirms the open Password dialog: retries "file.open" with the typed password. True when
// the dialog closed; a wrong password empties the box and says so.
bool confirm_password(App& app);
// Confirms Encrypt with Password: sets the password (or removes it when both boxes are
// empty) for the next save. True when the dialog is to close.
bool confirm_encrypt(App& app, EncryptPasswordDialog& dialog);

// Find and Replace's buttons; each leaves its outcome in the dialog's status line.
void find_next(App& app, FindDialog& dialog);
void replace_one(App& app, const FindDialog& dialog);  // the outcome is not shown
void replace_all(App& app, FindDialog& dialog);
void toggle_highlight(App& app, FindDialog& dialog);

}  // namespace ui::dialogs
