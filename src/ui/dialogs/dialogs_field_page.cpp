// The Field dialog's page: the categorised name list, the options of the picked type or the
// field-codes box, and the instruction that OK sends.
#include <algorithm>

#include "engine/cmd/command_kit.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/dialogs_field.h"
#include "ui/dialogs/dialogs_insert.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs_insert {

namespace {

constexpr float kLeftColumn = 200;

// A combo over `labels` whose values are `values`; sets `value` on a choice.
template <class Values>
void value_combo(toolkit::Ui& ui, std::string_view id, std::string& value, const std::vector<std::string>& labels,
                 const Values& values, float width) {
  std::size_t index = labels.size();
  for (std::size_t i = 0; i < std::size(values); ++i) {
    if (std::string_view(values[i]) == value) index = i;
  }
  if (ui.combo(id, index, labels, width) && index < labels.size()) value = std::string(values[index]);
}

void number_format_box(toolkit::Ui& ui, FieldForm& form) {
  ui.label(i18n::tr("Format:"));
  std::vector<std::string> labels;
  std::vector<std::string_view> keys;
  for (const NumberFormatChoice& choice : kFieldNumberFormats) {
    labels.push_back(number_format_label(choice.key));
    keys.push_back(choice.key);
  }
  std::size_t index = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == form.number_format) index = i;
  }
  if (ui.combo("field_number", index, labels, 200)) form.number_format = std::string(keys[index]);
}

void properties(toolkit::Ui& ui, FieldForm& form) {
  switch (field_kind(form.name)) {
    case FieldKind::Date: {
      ui.label(i18n::tr("Date formats:"));
      (void)ui.text_field("field_date_format", form.date_format);
      ui.begin_scroll("field_dates", ui.available_width(), 170);
      for (const std::string_view pattern : kDatePatterns) {
        if (ui.selectable(engine::cmd::format_date(pattern), form.date_format == pattern)) {
          form.date_format = std::string(pattern);
        }
      }
      ui.end_scroll();
      break;
    }
    case FieldKind::Number: number_format_box(ui, form); break;
    case FieldKind::Reference:
      ui.label(i18n::tr("Bookmark name:"));
      if (!form.bookmarks.empty()) {
        value_combo(ui, "field_bookmark", form.target, form.bookmarks, form.bookmarks, 200);
      } else {
        (void)ui.text_field("field_target", form.target, 200);
        ui.label(i18n::tr("The document has no bookmarks yet."), 0, toolkit::FontFamily::Proportional, true);
      }
      break;
    case FieldKind::Sequence:
      ui.label(i18n::tr("Sequence name:"));
      (void)ui.text_field("field_target", form.target, 200);
      number_format_box(ui, form);
      break;
    case FieldKind::MergeField:
      ui.label(i18n::tr("Field name:"));
      (void)ui.text_field("field_target", form.target, 200);
      for (std::size_t i = 0; i < form.merge_fields.size(); ++i) {
        const std::string& column = form.merge_fields[i];
        if (i > 0 && ui.available_width() > 8 * static_cast<float>(column.size()) + 24) ui.same_line();
        if (ui.selectable(column, form.target == column)) form.target = column;
      }
      break;
    case FieldKind::TableOfContents:
    case FieldKind::Other:
      ui.label(i18n::tr("This field has no options."), 0, toolkit::FontFamily::Proportional, true);
      break;
  }
}

}  // namespace

bool draw_field_page(App& app, toolkit::Ui& ui, FieldForm& form) {
  ui.begin_grid("field_columns", 2, toolkit::Point{14, 0});
  // The left column: the categories and the names.
  ui.begin_scroll("field_left", kLeftColumn, 400);
  ui.label(i18n::tr("Pick a field from the list"), 12.5F, toolkit::FontFamily::Semibold);
  ui.label(i18n::tr("Categories:"));
  std::vector<std::string> categories;
  for (const std::string_view category : kFieldCategories) categories.push_back(i18n::tr(category));
  value_combo(ui, "field_category", form.category, categories, kFieldCategories, 190);
  ui.label(i18n::tr("Field names:"));
  ui.begin_scroll("field_names", kLeftColumn - 8, 230);
  for (const std::string_view name : field_names_in(form.category)) {
    if (ui.selectable(name, form.name == name)) form.select_name(name);
  }
  ui.end_scroll();
  ui.end_scroll();
  // The right column: the picked type's options.
  ui.begin_scroll("field_right", 620 - kLeftColumn - 14, 400);
  ui.label(i18n::tr("Field properties"), 12.5F, toolkit::FontFamily::Semibold);
  if (const FieldType* type = field_type(form.name)) {
    ui.wrapped_label(i18n::tr("Description:") + " " + i18n::tr(type->description), true);
  }
  ui.add_space(4);
  if (!form.codes) {
    properties(ui, form);
    ui.add_space(4);
    (void)ui.checkbox(i18n::tr("Preserve formatting during updates"), form.preserve);
  } else {
    ui.label(i18n::tr("Field codes:"));
    (void)ui.text_field("field_code", form.code);
    ui.wrapped_label(i18n::tr("Type the field's name and its switches, for example PAGE \\* roman."), true);
  }
  ui.end_scroll();
  ui.end_grid_row();
  ui.end_grid();

  ui.add_space(6);
  ui.label(i18n::tr("Field code:"), 12, toolkit::FontFamily::Semibold);
  ui.same_line();
  ui.label(shown_instruction(form), 0, toolkit::FontFamily::Monospace);
  if (!form.codes) {
    if (ui.button(i18n::tr("Field Codes"))) {
      form.code = form.instruction();
      form.codes = true;
    }
  } else if (ui.button(i18n::tr("Hide Codes"))) {
    form.codes = false;
  }
  const std::optional<base::Json> params = form.insert_params();
  const auto [ok, cancel] = button_row(ui, "OK", "Cancel", params.has_value());
  if (ok && params) {
    (void)app.run_command("insert.field", *params);
    return true;
  }
  return cancel;
}

}  // namespace ui::dialogs_insert
