// Shows the App's open dialog for one frame and applies its answer. So far the Save Changes
// prompt and the password prompt. Interface thread.
#pragma once

#include "ui/toolkit.h"

namespace ui {
class App;
}

namespace ui::dialogs {

void show_dialog(App& app, toolkit::Context& ctx);

}  // namespace ui::dialogs
