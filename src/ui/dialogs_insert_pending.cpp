// The Symbol and Field forms and pages are not built yet: their names open nothing, and a page
// reached anyway closes at once.
#include "ui/dialogs_insert.h"

namespace ui::dialogs_insert {

std::optional<SymbolForm> open_symbol_form(App&, std::uint32_t) { return std::nullopt; }

std::optional<FieldForm> open_field_form(App&) { return std::nullopt; }

bool draw_symbol_page(App&, toolkit::Ui&, SymbolForm&) { return true; }

bool draw_field_page(App&, toolkit::Ui&, FieldForm&) { return true; }

}  // namespace ui::dialogs_insert
