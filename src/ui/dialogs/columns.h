// The Columns dialog (one of the Insert dialogs): its presets, the tiles and preview its page
// draws, and the page itself; the form is `ColumnsForm`. Interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ui/dialogs/dialog_forms.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {
class App;
}

namespace ui::dialogs {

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

// One preset tile, 44 by 52 with its label under it, at `at`; the tile's response.
widgets::Response preset_tile(toolkit::Context& ctx, toolkit::Point at, const ColumnsPreset& preset, bool selected);
// The 96 by 124 preview of the form's columns at `at`.
void columns_preview(toolkit::Context& ctx, toolkit::Point at, const ColumnsForm& form);

}  // namespace ui::dialogs
