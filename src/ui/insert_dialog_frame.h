// What the Symbol and Field dialogs share inside the `insert` dialog kind: the closing row of
// their page and the page that hands the body to the open form. Interface thread.
#pragma once

#include <string_view>
#include <utility>

#include "ui/dialog_ui.h"

namespace ui::dialogs_insert {

// 8 points of space, then from the right: the secondary button (also Escape) and the accent
// primary button, enabled as asked (also Enter while enabled). Returns (primary, secondary).
std::pair<bool, bool> button_row(toolkit::Ui& ui, std::string_view primary, std::string_view secondary,
                                 bool primary_enabled);

}  // namespace ui::dialogs_insert
