// The Insert dialogs' frame: opening by name, the body width of each and the closing row.
#include "ui/dialogs/insert.h"

#include "base/utf8.h"
#include "ui/dialogs/columns.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/field.h"
#include "ui/dialogs/symbol.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/ui_memory.h"

namespace ui {

namespace {

using base::Json;
using base::json_f32;

}  // namespace

std::optional<InsertDialog> InsertDialog::open(std::string_view name, App& app) {
  if (name == "columns") return InsertDialog{ColumnsForm::from_session(app.session)};
  if (name == "symbol") return InsertDialog{dialogs::symbol_form(app, 0)};
  if (name == "specialCharacters") return InsertDialog{dialogs::symbol_form(app, 1)};
  if (name == "field") return InsertDialog{dialogs::field_form(app)};
  return std::nullopt;
}

void InsertDialog::add_to_json(Json& object) const {
  if (const auto* columns = std::get_if<ColumnsForm>(&form)) {
    Json cols = Json::array();
    for (const auto& [width, spacing] : columns->cols) cols.push_back(Json::array({json_f32(width), json_f32(spacing)}));
    object["form"] = "columns";
    object["count"] = columns->count;
    object["equal"] = columns->equal;
    object["cols"] = std::move(cols);
    object["separator"] = columns->separator;
    object["apply"] = std::string(columns_apply_name(columns->apply));
    object["textWidth"] = json_f32(columns->text_width);
    object["sections"] = columns->sections;
  } else if (const auto* symbol = std::get_if<SymbolForm>(&form)) {
    object["form"] = "symbol";
    object["tab"] = symbol->tab;
    object["font"] = symbol->font;
    std::string selected;
    if (symbol->selected) base::utf8::append(selected, *symbol->selected);
    object["selected"] = symbol->selected ? Json(selected) : Json(nullptr);
    object["code"] = symbol->code;
    object["special"] = symbol->special;
    object["textFont"] = symbol->text_font;
  } else {
    const FieldForm& field = std::get<FieldForm>(form);
    object["form"] = "field";
    object["category"] = field.category;
    object["name"] = field.name;
    object["dateFormat"] = field.date_format;
    object["numberFormat"] = field.number_format;
    object["target"] = field.target;
    object["preserve"] = field.preserve;
    object["codes"] = field.codes;
    object["code"] = field.code;
  }
}

namespace dialogs {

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

}  // namespace dialogs

namespace dialogs {

bool draw_page(App& app, toolkit::Ui& ui, InsertDialog& dialog) {
  return dialogs::draw_insert_dialog(app, ui, dialog);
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
