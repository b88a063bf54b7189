// The Table Properties dialog: the form of the caret's table, row, column and cell, and the
// parameters of what changed.
#include <algorithm>
#include <cmath>

#include "engine/cmd/layout.h"
#include "ui/dialogs/dialogs_table.h"

namespace ui::dialogs {

namespace {

using base::Json;

constexpr float kPointsPerInch = 72;
constexpr float kDefaultRowHeight = 18;   // points
constexpr float kDefaultCellWidth = 72;   // points
constexpr float kLengthTolerance = 0.0001F;

float inches(float points) {
  const float value = points / kPointsPerInch;
  return std::isfinite(value) ? value : 0;
}

Json points(float inches) {
  const float value = inches * kPointsPerInch;
  return std::isfinite(value) ? base::json_f32(value) : Json(nullptr);
}

bool differ(float a, float b) { return std::fabs(a - b) > kLengthTolerance; }

}  // namespace

std::optional<TablePropertiesDialog> open_table_properties(const engine::session::Session& session) {
  const doc::Pos& caret = session.selection.focus;
  if (caret.path.size() <= 3) return std::nullopt;
  const doc::Table* table =
      session.doc.table_at(caret.story, doc::PathView(caret.path).first(caret.path.size() - 3));
  if (table == nullptr) return std::nullopt;
  const std::size_t row_index = caret.path[caret.path.size() - 3];
  const std::size_t cell_index = caret.path[caret.path.size() - 2];

  const doc::SectionProps section = engine::cmd::layout::section_at_caret(session);
  const float text = section.pageW - section.marginLeft - section.marginRight - section.gutter;
  const float text_width = std::isnan(text) ? 18 : std::max(text, 18.0F);

  TablePropsForm form;
  const doc::TableProps& props = table->props;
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
    form.row_height_on = row->props.height.has_value() && row->props.heightRule != doc::HeightRule::Auto;
    form.row_exact = row->props.heightRule == doc::HeightRule::Exact;
    form.allow_break = !row->props.cantSplit;
    form.header_row = row->props.header;
  }
  form.row_height = inches(row_height);

  std::size_t grid_column = 0;
  if (row != nullptr) {
    for (std::size_t k = 0; k < std::min(cell_index, row->cells.size()); ++k) {
      grid_column += row->cells[k].props.effective_span();
    }
  }
  form.column_width = inches(grid_column < table->grid.size() ? table->grid[grid_column] : kDefaultCellWidth);

  const doc::Cell* cell = row != nullptr && cell_index < row->cells.size() ? &row->cells[cell_index] : nullptr;
  float cell_width = kDefaultCellWidth;
  if (cell != nullptr) {
    form.cell_width_on = cell->props.width.has_value();
    cell_width = cell->props.width.value_or(kDefaultCellWidth);
    form.valign = std::string(doc::enum_name(cell->props.valign));
  }
  form.cell_width = inches(cell_width);
  return TablePropertiesDialog{form, form};
}

std::optional<Json> table_properties_params(const TablePropertiesDialog& dialog) {
  const TablePropsForm& now = dialog.form;
  const TablePropsForm& was = dialog.baseline;
  Json params = Json::object();
  if (now.width_on != was.width_on || (now.width_on && differ(now.width, was.width))) {
    params["width"] = now.width_on ? points(now.width) : Json(nullptr);
  }
  if (now.align != was.align) params["align"] = now.align;
  if (differ(now.indent, was.indent)) params["indent"] = points(now.indent);
  if (now.row_height_on != was.row_height_on ||
      (now.row_height_on && (differ(now.row_height, was.row_height) || now.row_exact != was.row_exact))) {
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
  if (params.empty()) return std::nullopt;
  return params;
}

}  // namespace ui::dialogs
