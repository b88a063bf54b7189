// The Check for Errors dialog: the merge fields the recipient list lacks and the number of
// recipients, as the reply of its command gives them; it only shows them. Interface thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct CheckErrorsDialog {
  std::vector<std::string> unknown;
  std::size_t records = 0;
};

}  // namespace ui

namespace ui::dialogs {

// The dialog as the reply of its command fills it.
CheckErrorsDialog open_check_errors(const base::Json& reply);

// The page: the unknown fields, or that there are none, and the count; Close only closes.
bool draw_page(App& app, toolkit::Ui& ui, CheckErrorsDialog& dialog);

}  // namespace ui::dialogs
