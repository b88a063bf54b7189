// The Table Properties dialog: the form of the caret's table, row, column and cell, the
// parameters of what changed, and the page.
#include "ui/dialogs/table_properties.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/float_text.h"
#include "commands/page_layout.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialog_fit.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

namespace {

using base::Json;

constexpr float kPointsPerInch = 72;
constexpr float kDefaultRowHeight = 18;   // points
constexpr float kDefaultCellWidth = 72;   // points
constexpr float kLengthTolerance = 0.0001F;

float inches(float points) {
  const float value = points / kPointsPerInch;
  // A length that is not finite shows as 0 in the form.
  return std::isfinite(value) ? value : 0;
}

Json points(float inches) {
  const float value = inches * kPointsPerInch;
  // A value that is not finite is sent as null, since JSON has no number for it.
  return std::isfinite(value) ? base::json_f32(value) : Json(nullptr);
}

// Absorbs rounding from converting between points and inches. The tolerance is in inches, about
// 0.007 points. A NaN on either side compares as not different, so it does not count as an edit.
bool differ(float a, float b) { return std::fabs(a - b) > kLengthTolerance; }

}  // namespace

std::optional<TablePropertiesDialog> open_table_properties(const engine::session::Session& session) {
  const doc::Pos& caret = session.selection.focus;
  if (!doc::in_table(caret.path)) return std::nullopt;
  const doc::Table* table =
      session.doc.table_at(caret.story, doc::PathView(caret.path).first(caret.path.size() - 3));
  if (table == nullptr) return std::nullopt;
  const std::size_t row_index = caret.path[caret.path.size() - 3];
  const std::size_t cell_index = caret.path[caret.path.size() - 2];

  const doc::SectionProps section = commands::page_layout::section_at_caret(session);
  const float text = section.pageW - section.marginLeft - section.marginRight - section.gutter;
  // The NaN test is separate because std::max would return the NaN itself. The floor of 18 points
  // covers margins that use up the page.
  const float text_width = std::isnan(text) ? 18 : std::max(text, 18.0F);

  TablePropsForm form;
  const doc::TableProps& props = table->props;
  // A percentage takes precedence over a fixed width and is shown as a length: 50 percent of a
  // 468-point text area is 234 points, or 3.25 inches. With neither set, the box stays off and
  // shows the full text width as a starting value.
  if (props.widthPct && *props.widthPct > 0) {
    form.width_on = true;
    form.width = inches(text_width * std::min(*props.widthPct, 100.0F) / 100);
  } else if (props.width && *props.width > 0) {
    form.width_on = true;
    form.width = inches(*props.width);
  } else {
    form.width = inches(text_width);
  }
  const doc::Align align = props.align.value_or(doc::Align::Left);
  form.align = align == doc::Align::Right ? "right" : align == doc::Align::Center ? "center" : "left";
  form.indent = inches(props.indent.value_or(0));

  float row_height = kDefaultRowHeight;
  const doc::Row* row = row_index < table->rows.size() ? &table->rows[row_index] : nullptr;
  if (row != nullptr) {
    row_height = row->props.height.value_or(kDefaultRowHeight);
    // A height with the Auto rule does not tick the box, though its value is still shown.
    form.row_height_on = row->props.height.has_value() && row->props.heightRule != doc::HeightRule::Auto;
    form.row_exact = row->props.heightRule == doc::HeightRule::Exact;
    form.allow_break = !row->props.cantSplit;
    form.header_row = row->props.header;
  }
  form.row_height = inches(row_height);

  std::size_t grid_column = 0;
  if (row != nullptr) {
    // Cells may span several grid columns, so the cell's index is not its column: after cells
    // spanning 2 and 1, the third cell starts at grid column 3. The bound stops the loop from
    // reading past the row's cells.
    for (std::size_t k = 0; k < std::min(cell_index, row->cells.size()); ++k) {
      grid_column += row->cells[k].props.effective_span();
    }
  }
  // A column missing from the table's grid shows the default of one inch.
  form.column_width = inches(grid_column < table->grid.size() ? table->grid[grid_column] : kDefaultCellWidth);

  const doc::Cell* cell = row != nullptr && cell_index < row->cells.size() ? &row->cells[cell_index] : nullptr;
  float cell_width = kDefaultCellWidth;
  if (cell != nullptr) {
    form.cell_width_on = cell->props.width.has_value();
    cell_width = cell->props.width.value_or(kDefaultCellWidth);
    form.valign = std::string(doc::enum_name(cell->props.valign));
  }
  form.cell_width = inches(cell_width);
  // The form and its baseline start out equal, so values filled in as defaults or capped above do
  // not count as edits later.
  return TablePropertiesDialog{form, form};
}

std::optional<Json> table_properties_params(const TablePropertiesDialog& dialog) {
  const TablePropsForm& now = dialog.form;
  const TablePropsForm& was = dialog.baseline;
  Json params = Json::object();
  // A length matters only while its box is ticked. Clearing the box sends null, ticking it sends
  // the length even if the number is unchanged, and a difference behind a cleared box is ignored.
  // Height and cell width follow the same pattern.
  if (now.width_on != was.width_on || (now.width_on && differ(now.width, was.width))) {
    params["width"] = now.width_on ? points(now.width) : Json(nullptr);
  }
  if (now.align != was.align) params["align"] = now.align;
  if (differ(now.indent, was.indent)) params["indent"] = points(now.indent);
  if (now.row_height_on != was.row_height_on ||
      (now.row_height_on && (differ(now.row_height, was.row_height) || now.row_exact != was.row_exact))) {
    // Height and rule travel together: changing only "At least" to "Exactly" sends the unchanged
    // height again along with the new rule.
    params["rowHeight"] = now.row_height_on ? points(now.row_height) : Json(nullptr);
    params["rowHeightRule"] = now.row_exact ? "exact" : "atLeast";
  }
  if (now.allow_break != was.allow_break) params["allowBreak"] = now.allow_break;
  if (now.header_row != was.header_row) params["headerRow"] = now.header_row;
  if (differ(now.column_width, was.column_width)) params["columnWidth"] = points(now.column_width);
  if (now.cell_width_on != was.cell_width_on || (now.cell_width_on && differ(now.cell_width, was.cell_width))) {
    params["cellWidth"] = now.cell_width_on ? points(now.cell_width) : Json(nullptr);
  }
  if (now.valign != was.valign) params["valign"] = now.valign;
  // Nothing changed gives no parameters at all, so OK closes the dialog without running the
  // command.
  if (params.empty()) return std::nullopt;
  return params;
}

namespace {

// A length in inches that a check box turns on; while off, its value shows dimmed.
void optional_length(toolkit::Ui& ui, std::string_view id, float& value, float minimum, bool on) {
  if (on) {
    (void)length_drag(ui, id, value, minimum, 0);
  } else {
    // The value is kept while the box is off, so ticking it again brings the same number back.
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
    // The suffix distinguishes "Center" in the vertical alignment row from "Center" in the table
    // alignment row. The width is measured on the label without it, so the suffix takes up no
    // space.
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
  // Drawn after its check box, so ticking the box makes the length editable in the same frame.
  optional_length(ui, "width", form.width, 0.1F, form.width_on);
  ui.end_grid_row();
  ui.end_grid();
  ui.label(i18n::tr("Alignment:"));
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kAlign{
      {{"Left", "left"}, {"Center", "center"}, {"Right", "right"}}};
  choice_row(ui, kAlign, form.align, "");
  ui.label(i18n::tr("Indent from left:"));
  ui.same_line();
  // The indent can be edited only with left alignment; with the others it is shown dimmed and
  // keeps its value.
  if (form.align == "left") {
    (void)ui.drag_float("indent", form.indent, 0.01F, -11, 22, "\"", 2, 72);
  } else {
    ui.label(base::f32_text(form.indent) + "\"", 0, toolkit::FontFamily::Proportional, true);
  }

  section_heading(ui, "Row");
  ui.begin_grid("tp_row", 3, kSpacing);
  (void)ui.checkbox(i18n::tr("Specify height:"), form.row_height_on);
  const std::vector<std::string> rules{i18n::tr("At least"), i18n::tr("Exactly")};
  // The index follows the order of `rules`: 0 is "At least", 1 is "Exactly".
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
  // Without OK the edits stay in the dialog's form and the document is untouched; the result is
  // true only when the user cancelled.
  if (!answer.ok) return answer.cancel;
  if (std::optional<base::Json> params = table_properties_params(dialog)) {
    (void)app.run_command("table.properties", std::move(*params));
  }
  // OK closes the dialog whether or not there was a change to apply; the command's result is not
  // consulted.
  return true;
}

std::optional<Dialog> table_properties_state(App& app) {
  std::optional<TablePropertiesDialog> state = open_table_properties(app.session);
  // No dialog opens when the caret is outside a table.
  if (!state) return std::nullopt;
  return Dialog{std::move(*state)};
}

}  // namespace ui::dialogs
