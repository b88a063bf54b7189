// The Paragraph and Tabs pages.
#include "ui/app.h"
#include "ui/dialog_pages.h"
#include "ui/dialogs.h"

namespace ui::dialogs {

// The result is empty for every argument, so a caller must handle getting no dialog.
std::optional<Dialog> paragraph_state(App&, std::uint8_t) { return std::nullopt; }

std::optional<Dialog> tabs_state(App&) { return std::nullopt; }

// True is returned without touching the dialog's state.
bool draw_page(App&, toolkit::Ui&, ParagraphDialog&) { return true; }

bool draw_page(App&, toolkit::Ui&, TabsDialog&) { return true; }

}  // namespace ui::dialogs
