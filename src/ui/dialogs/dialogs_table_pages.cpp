// The pages of the Table Style and Table Properties dialogs.
#include <span>

#include "base/float_text.h"
#include "ui/dialogs/dialog_fit.h"
#include "ui/dialogs/dialog_pages.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/dialogs_table.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/colour_button.h"

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, TableStyleDialog& dialog) {
  const doc::StyleSheet& sheet = app.session.doc.styles;
  ui.begin_grid("tstyle", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Name:"));
  (void)ui.text_field("name", dialog.name);
  ui.end_grid_row();
  ui.label(i18n::tr("Style based on:"));
  const auto bases = table_base_styles(sheet, dialog.id);
  std::vector<std::string> base_labels;
  std::size_t base_index = bases.size();
  for (std::size_t i = 0; i < bases.size(); ++i) {
    base_labels.push_back(bases[i].second);
    if (bases[i].first == dialog.based_on) base_index = i;
  }
  if (base_index == bases.size()) base_labels.push_back(dialog.based_on);  // an identifier no entry has
  if (ui.combo("tstyle_base", base_index, base_labels, 200) && base_index < bases.size()) {
    change_table_base(dialog, sheet, bases[base_index].first);
  }
  ui.end_grid_row();
  ui.label(i18n::tr("Apply formatting to:"));
  std::vector<std::string> region_labels;
  for (const TableRegion& region : kTableRegions) region_labels.push_back(i18n::tr(region.label));
  std::size_t region = dialog.region < kRegionCount ? dialog.region : 0;
  if (ui.combo("tstyle_region", region, region_labels, 200)) dialog.region = region;
  ui.end_grid_row();
  ui.end_grid();
  ui.separator();

  if (dialog.region < kRegionCount) {
    RegionForm& edited = dialog.regions[dialog.region];
    (void)ui.checkbox(i18n::tr("Borders"), edited.borders);
    ui.same_line();
    (void)ui.checkbox(i18n::tr("Bold"), edited.bold);
    const std::vector<widgets::Rgb> theme = grid_colours(app.session.doc.settings.themeColors);
    ui.label(i18n::tr("Fill color:"));
    ui.same_line();
    (void)colour_button(ui, "tstyle_fill", doc::parse_hex_color(edited.fill), edited.fill, theme);
    ui.label(i18n::tr("Font color:"));
    ui.same_line();
    (void)colour_button(ui, "tstyle_color", doc::parse_hex_color(edited.color), edited.color, theme);
  }

  ui.add_space(4);
  ui.label(i18n::tr("Preview"), 0, toolkit::FontFamily::Proportional, true);
  const toolkit::Rect area = ui.allocate(300, 120);
  draw_table_style_preview(app, ui.context(), toolkit::Point{area.left, area.top}, dialog);

  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  const UiResult result =
      app.run_command(dialog.id ? "table.modifyStyle" : "table.newStyle", table_style_params(dialog));
  if (!result) {
    app.set_notice(result.error().text);
    return false;
  }
  return true;
}

namespace {

// A length in inches that a check box turns on; while off, its value shows dimmed.
void optional_length(toolkit::Ui& ui, std::string_view id, float& value, float minimum, bool on) {
  if (on) {
    (void)length_drag(ui, id, value, minimum, 0);
  } else {
    ui.label(base::f32_text(value) + "\"", 0, toolkit::FontFamily::Proportional, true);
  }
}

// One row of selectable choices setting `value` to the chosen key; `suffix` keeps the row's
// labels apart from another row's.
void choice_row(toolkit::Ui& ui, std::span<const std::pair<std::string_view, std::string_view>> choices,
                std::string& value, std::string_view suffix) {
  for (const auto& [label, key] : choices) {
    ui.same_line();
    const std::string shown = i18n::tr(label);
    if (ui.selectable(shown + std::string(suffix), value == key, fitted_width(ui, shown))) value = std::string(key);
  }
}

}  // namespace

bool draw_page(App& app, toolkit::Ui& ui, TablePropertiesDialog& dialog) {
  TablePropsForm& form = dialog.form;
  constexpr toolkit::Point kSpacing{10, 6};
  constexpr std::size_t kInches = 0;

  section_heading(ui, "Table");
  ui.begin_grid("tp_table", 2, kSpacing);
  (void)ui.checkbox(i18n::tr("Preferred width:"), form.width_on);
  optional_length(ui, "width", form.width, 0.1F, form.width_on);
  ui.end_grid_row();
  ui.end_grid();
  ui.label(i18n::tr("Alignment:"));
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kAlign{
      {{"Left", "left"}, {"Center", "center"}, {"Right", "right"}}};
  choice_row(ui, kAlign, form.align, "");
  ui.label(i18n::tr("Indent from left:"));
  ui.same_line();
  if (form.align == "left") {
    (void)ui.drag_float("indent", form.indent, 0.01F, -11, 22, "\"", 2, 72);
  } else {
    ui.label(base::f32_text(form.indent) + "\"", 0, toolkit::FontFamily::Proportional, true);
  }

  section_heading(ui, "Row");
  ui.begin_grid("tp_row", 3, kSpacing);
  (void)ui.checkbox(i18n::tr("Specify height:"), form.row_height_on);
  const std::vector<std::string> rules{i18n::tr("At least"), i18n::tr("Exactly")};
  std::size_t rule = form.row_exact ? 1 : 0;
  if (form.row_height_on) {
    (void)length_drag(ui, "row_height", form.row_height, 0.02F, kInches);
    if (ui.combo("tp_rule", rule, rules, 90)) form.row_exact = rule == 1;
  } else {
    ui.label(base::f32_text(form.row_height) + "\"", 0, toolkit::FontFamily::Proportional, true);
    ui.label(rules[rule], 0, toolkit::FontFamily::Proportional, true);
  }
  ui.end_grid_row();
  ui.end_grid();
  (void)ui.checkbox(i18n::tr("Allow row to break across pages"), form.allow_break);
  (void)ui.checkbox(i18n::tr("Repeat as header row on each page"), form.header_row);

  section_heading(ui, "Column");
  ui.begin_grid("tp_col", 2, kSpacing);
  ui.label(i18n::tr("Preferred width:"));
  (void)length_drag(ui, "column_width", form.column_width, 0.1F, kInches);
  ui.end_grid_row();
  ui.end_grid();

  section_heading(ui, "Cell");
  ui.begin_grid("tp_cell", 2, kSpacing);
  (void)ui.checkbox(i18n::tr("Preferred width:") + "##cell", form.cell_width_on);
  optional_length(ui, "cell_width", form.cell_width, 0.1F, form.cell_width_on);
  ui.end_grid_row();
  ui.end_grid();
  ui.label(i18n::tr("Vertical alignment:"));
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kVAlign{
      {{"Top", "top"}, {"Center", "center"}, {"Bottom", "bottom"}}};
  choice_row(ui, kVAlign, form.valign, "##v");

  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  if (std::optional<base::Json> params = table_properties_params(dialog)) {
    (void)app.run_command("table.properties", std::move(*params));
  }
  return true;
}

}  // namespace ui::dialogs

namespace ui::dialogs {

std::optional<Dialog> table_style_state(App& app, bool modify) {
  if (!modify) return Dialog{open_new_table_style(app.session)};
  std::optional<TableStyleDialog> state = open_modify_table_style(app.session);
  if (!state) return std::nullopt;
  return Dialog{std::move(*state)};
}

std::optional<Dialog> table_properties_state(App& app) {
  std::optional<TablePropertiesDialog> state = open_table_properties(app.session);
  if (!state) return std::nullopt;
  return Dialog{std::move(*state)};
}

}  // namespace ui::dialogs
