// The Insert dialogs' frame: Columns, Symbol and Field share one dialog kind, opened by name,
// drawn at the width of each and closed by one button row. Interface thread.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "ui/dialogs/dialog_forms.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
struct Dialog;
}

namespace ui::dialogs {

// Draws the open Insert dialog's body for one frame; true when the dialog is to close.
bool draw_insert_dialog(App& app, toolkit::Ui& ui, InsertDialog& dialog);

// The closing row: the translated secondary label at the right (pressed when clicked or on
// Escape), the accent primary button to its left (pressed when clicked or, while enabled, on
// Enter wherever the keyboard is). Returns (primary pressed, secondary pressed).
std::pair<bool, bool> button_row(toolkit::Ui& ui, std::string_view primary, std::string_view secondary,
                                 bool primary_enabled);

// The content width of each Insert dialog.
inline constexpr float kColumnsWidth = 420;
inline constexpr float kSymbolWidth = 504;
inline constexpr float kFieldWidth = 620;

}  // namespace ui::dialogs

namespace ui::dialogs {

// The Insert dialogs: "columns", "symbol", "specialCharacters" and "field"; none for any other
// name.
std::optional<Dialog> insert_state(App& app, std::string_view name);
bool draw_page(App& app, toolkit::Ui& ui, InsertDialog& dialog);

}  // namespace ui::dialogs
