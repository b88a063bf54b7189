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

// Find and Replace's buttons; each leaves its outcome in the dialog's status line.
void find_next(App& app, FindDialog& dialog);
void replace_one(App& app, const FindDialog& dialog);  // the outcome is not shown
void replace_all(App& app, FindDialog& dialog);
void toggle_highlight(App& app, FindDialog& dialog);

}  // namespace ui::dialogs
