// The Insert dialogs' frame: opening by name, the body width of each, the closing row, and the
// Columns page.
#include "ui/dialogs/dialogs_insert.h"

#include "base/float_text.h"
#include "ui/dialogs/dialog_pages.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/dialogs_field.h"
#include "ui/dialogs/dialogs_symbol.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"

namespace ui {

std::optional<InsertDialog> InsertDialog::open(std::string_view name, App& app) {
  if (name == "columns") return InsertDialog{ColumnsForm::from_session(app.session)};
  if (name == "symbol") return InsertDialog{dialogs_insert::symbol_form(app, 0)};
  if (name == "specialCharacters") return InsertDialog{dialogs_insert::symbol_form(app, 1)};
  if (name == "field") return InsertDialog{dialogs_insert::field_form(app)};
  return std::nullopt;
}

namespace dialogs_insert {

namespace {

constexpr float kPresetGap = 8;
constexpr float kTileRowHeight = 52 + 16;  // the tile and its label

// The apply-to choices: ("section", "This section") only with two or more sections.
std::vector<std::pair<ColumnsApply, std::string_view>> apply_choices(bool sections) {
  std::vector<std::pair<ColumnsApply, std::string_view>> out;
  if (sections) out.emplace_back(ColumnsApply::Section, i18n::key("This section"));
  out.emplace_back(ColumnsApply::Document, i18n::key("Whole document"));
  out.emplace_back(ColumnsApply::Forward, i18n::key("This point forward"));
  return out;
}

}  // namespace

std::pair<bool, bool> button_row(toolkit::Ui& ui, std::string_view primary, std::string_view secondary,
                                 bool primary_enabled) {
  toolkit::Context& ctx = ui.context();
  ui.add_space(8);
  ui.begin_right_to_left_row();
  bool secondary_pressed = ui.button(i18n::tr(secondary));
  bool primary_pressed = ui.button(i18n::tr(primary), primary_enabled, dialogs::confirm_look(ctx));
  ui.end_row();
  secondary_pressed = secondary_pressed || ui_input::escape_pressed(ctx);
  primary_pressed = primary_pressed || (primary_enabled && ui_input::enter_pressed(ctx));
  return {primary_pressed, secondary_pressed};
}

bool draw_columns_page(App& app, toolkit::Ui& ui, ColumnsForm& form) {
  dialogs::section_heading(ui, "Presets");
  const toolkit::Rect tiles = ui.allocate(5 * 44 + 4 * kPresetGap, kTileRowHeight);
  const std::optional<std::string_view> current = form.current_preset();
  for (std::size_t i = 0; i < kColumnsPresets.size(); ++i) {
    const ColumnsPreset& preset = kColumnsPresets[i];
    const toolkit::Point at{tiles.left + static_cast<float>(i) * (44 + kPresetGap), tiles.top};
    if (preset_tile(ui.context(), at, preset, current == preset.key).clicked) form.apply_preset(preset.key);
  }
  ui.add_space(6);

  ui.label(i18n::tr("Number of columns:"));
  ui.same_line();
  if (ui.drag_uint("columns_count", form.count, 0.1F, 1, 12, 60)) {
    form.count = std::clamp<std::uint32_t>(form.count, 1, 12);
    form.distribute();
  }
  ui.same_line(16);
  (void)ui.checkbox(i18n::tr("Line between"), form.separator);
  ui.add_space(6);

  dialogs::section_heading(ui, "Width and spacing");
  const float most = std::max(form.text_width, 0.1F);
  std::optional<std::size_t> edited;
  ui.begin_grid("columns_grid", 3, toolkit::Point{12, 4});
  ui.label(i18n::tr("Col #:"));
  ui.label(i18n::tr("Width:"));
  ui.label(i18n::tr("Spacing:"));
  ui.end_grid_row();
  for (std::size_t i = 0; i < form.cols.size(); ++i) {
    const bool enabled = i == 0 || !form.equal;
    const std::string n = std::to_string(i + 1);
    ui.label(n + ":");
    if (enabled) {
      if (ui.drag_float("col_width_" + n, form.cols[i][0], 0.01F, 0.25F, most, "\"", 2, 72)) edited = i;
    } else {
      ui.label(base::f32_text(std::round(form.cols[i][0] * 100) / 100) + "\"", 0, toolkit::FontFamily::Proportional, true);
    }
    if (i + 1 < form.cols.size()) {
      if (enabled) {
        if (ui.drag_float("col_space_" + n, form.cols[i][1], 0.01F, 0, most, "\"", 2, 72)) edited = i;
      } else {
        ui.label(base::f32_text(std::round(form.cols[i][1] * 100) / 100) + "\"", 0, toolkit::FontFamily::Proportional,
                 true);
      }
    } else {
      ui.label("");
    }
    ui.end_grid_row();
  }
  ui.end_grid();
  if (edited) form.edit_column(*edited);
  if (form.count > 1) {
    if (ui.checkbox(i18n::tr("Equal column width"), form.equal) && form.equal) form.distribute();
  } else {
    ui.label(i18n::tr("Equal column width"), 0, toolkit::FontFamily::Proportional, true);
  }

  ui.label(i18n::tr("Preview"));
  const toolkit::Rect preview = ui.allocate(96, 124);
  columns_preview(ui.context(), toolkit::Point{preview.left, preview.top}, form);
  ui.add_space(4);

  ui.label(i18n::tr("Apply to:"));
  ui.same_line();
  const auto choices = apply_choices(form.sections);
  std::vector<std::string> labels;
  std::size_t index = choices.size();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    labels.push_back(i18n::tr(choices[i].second));
    if (choices[i].first == form.apply) index = i;
  }
  if (index == choices.size()) labels.push_back(i18n::tr("This section"));  // shown for a value not offered
  if (ui.combo("columns_apply", index, labels, 180) && index < choices.size()) form.apply = choices[index].first;

  const auto [ok, cancel] = button_row(ui, "OK", "Cancel", true);
  if (!ok) return cancel;
  (void)app.run_command("layout.columns", form.to_params());
  return true;
}

bool draw_insert_dialog(App& app, toolkit::Ui& ui, InsertDialog& dialog) {
  if (auto* columns = std::get_if<ColumnsForm>(&dialog.form)) {
    ui.set_width(kColumnsWidth);
    return draw_columns_page(app, ui, *columns);
  }
  if (auto* symbol = std::get_if<SymbolForm>(&dialog.form)) {
    ui.set_width(kSymbolWidth);
    return draw_symbol_page(app, ui, *symbol);
  }
  ui.set_width(kFieldWidth);
  return draw_field_page(app, ui, std::get<FieldForm>(dialog.form));
}

}  // namespace dialogs_insert

namespace dialogs {

bool draw_page(App& app, toolkit::Ui& ui, InsertDialog& dialog) {
  return dialogs_insert::draw_insert_dialog(app, ui, dialog);
}

}  // namespace dialogs

}  // namespace ui

namespace ui::dialogs {

std::optional<Dialog> insert_state(App& app, std::string_view name) {
  std::optional<InsertDialog> insert = InsertDialog::open(name, app);
  if (!insert) return std::nullopt;
  return Dialog{std::move(*insert)};
}

}  // namespace ui::dialogs
