// The Columns dialog (one of the Insert dialogs): its presets, the tiles and preview its page
// draws, and the page itself; the form is `ColumnsForm`. Interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {

enum class ColumnsApply : std::uint8_t { Document, Forward, Section };
// "document", "forward", "section".
std::string_view columns_apply_name(ColumnsApply apply);

struct ColumnsForm {
  std::uint32_t count = 1;
  bool equal = true;
  std::vector<std::array<float, 2>> cols;  // width and spacing after, inches
  bool separator = false;
  ColumnsApply apply = ColumnsApply::Document;
  float text_width = 6.5F;  // inches
  bool sections = false;

  // The columns of the section at the caret.
  static ColumnsForm from_session(const engine::session::Session& session);
  // Makes every column equal with the first pair's spacing, no column under 0.25 inch.
  void distribute();
  // "one", "two", "three", "left" or "right"; any other key counts as "one".
  void apply_preset(std::string_view key);
  // The preset the columns match, if any.
  std::optional<std::string_view> current_preset() const;
  // Settles the other columns after column `index`'s width or spacing was edited.
  void edit_column(std::size_t index);
  // The parameters of "layout.columns" (points).
  base::Json to_params() const;
};

class App;

}  // namespace ui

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
