// The Insert dialogs' frame (Columns, Symbol, Field share one dialog kind) and the Columns
// page: its preset tiles and its preview. Interface thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "ui/dialogs/dialog_forms.h"
#include "ui/dialogs/dialog_ui.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {
class App;
}

namespace ui::dialogs_insert {

// Draws the open Insert dialog's body for one frame; true when the dialog is to close.
bool draw_insert_dialog(App& app, toolkit::Ui& ui, InsertDialog& dialog);

// The closing row: the translated secondary label at the right (pressed when clicked or on
// Escape), the accent primary button to its left (pressed when clicked or, while enabled, on
// Enter wherever the keyboard is). Returns (primary pressed, secondary pressed).
std::pair<bool, bool> button_row(toolkit::Ui& ui, std::string_view primary, std::string_view secondary,
                                 bool primary_enabled);

// The Columns page; true when the dialog is to close.
bool draw_columns_page(App& app, toolkit::Ui& ui, ColumnsForm& form);

// A columns preset: key, label, columns and the weights its thumbnail draws.
struct ColumnsPreset {
  std::string_view key;
  std::string_view label;
  std::array<float, 3> weights;
  std::size_t columns;
};
inline constexpr std::array<ColumnsPreset, 5> kColumnsPresets{{
    {"one", "One", {1, 0, 0}, 1},
    {"two", "Two", {1, 1, 0}, 2},
    {"three", "Three", {1, 1, 1}, 3},
    {"left", "Left", {1, 2, 0}, 2},
    {"right", "Right", {2, 1, 0}, 2},
}};

// The content width of each Insert dialog.
inline constexpr float kColumnsWidth = 420;
inline constexpr float kSymbolWidth = 504;
inline constexpr float kFieldWidth = 620;

// One preset tile, 44 by 52 with its label under it, at `at`; the tile's response.
widgets::Response preset_tile(toolkit::Context& ctx, toolkit::Point at, const ColumnsPreset& preset, bool selected);
// The 96 by 124 preview of the form's columns at `at`.
void columns_preview(toolkit::Context& ctx, toolkit::Point at, const ColumnsForm& form);

}  // namespace ui::dialogs_insert
