/*
 * Draws the closing button row shared by insert dialogs, and hands a dialog's body to the page of
 * the form it currently holds. Button presses and the matching keys are merged into one pair of
 * answers for the page.
 */
#include "ui/insert_dialog_frame.h"

#include <variant>

#include "ui/app.h"
#include "ui/dialog_pages.h"
#include "ui/dialogs.h"
#include "ui/dialogs_field.h"
#include "ui/dialogs_symbol.h"
#include "ui/i18n.h"
#include "ui/ui_memory.h"

namespace ui {

namespace dialogs_insert {

std::pair<bool, bool> button_row(toolkit::Ui& ui, std::string_view primary, std::string_view secondary,
                                 bool primary_enabled) {
  toolkit::Context& ctx = ui.context();
  ui.add_space(8);
  ui.begin_right_to_left_row();
  // The row fills from the right, so the secondary button is added first and ends up outermost.
  bool second = ui.button(i18n::tr(secondary));
  bool first = ui.button(i18n::tr(primary), primary_enabled, dialogs::accent_look(ctx));
  ui.end_row();
  second = second || ui_input::escape_pressed(ctx);
  first = first || (primary_enabled && ui_input::enter_pressed(ctx));
  return {first, second};
}

}  // namespace dialogs_insert

namespace dialogs {

bool draw_page(App& app, toolkit::Ui& ui, InsertDialog& dialog) {
  if (auto* symbol = std::get_if<SymbolForm>(&dialog.form)) return dialogs_insert::draw_symbol_page(app, ui, *symbol);
  if (auto* field = std::get_if<FieldForm>(&dialog.form)) return dialogs_insert::draw_field_page(app, ui, *field);
  // The Columns page is not built yet: its dialog does not open.
  return true;
}

}  // namespace dialogs

}  // namespace ui
