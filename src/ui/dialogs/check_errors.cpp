// The Check for Errors dialog: its opener and page.
#include "ui/dialogs/check_errors.h"

#include <cstdint>
#include <optional>

#include "ui/dialogs/dialog_forms.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/palette.h"

namespace ui::dialogs {

// Copies what the page needs out of the reply, so the dialog no longer depends on it. When the
// reply gives no usable "records" number, the count stays at its default of 0.
CheckErrorsDialog open_check_errors(const base::Json& reply) {
  CheckErrorsDialog check;
  check.unknown = json_strings(reply, "unknownFields");
  if (const std::optional<std::uint64_t> records = json_count(reply, "records")) {
    check.records = static_cast<std::size_t>(*records);
  }
  return check;
}

// Runs no command, hence the unnamed App parameter. Both answers of the button row mean the same
// here, so either one closes the dialog.
bool draw_page(App&, toolkit::Ui& ui, CheckErrorsDialog& dialog) {
  if (!dialog.unknown.empty()) {
    ui.label(i18n::tr("These merge fields aren't in the recipient list:"));
    // The fixed height of 200 lets a long list of fields scroll instead of pushing the count and
    // the Close button down.
    ui.begin_scroll("check_errors", ui.available_width(), 200);
    const toolkit::Color error = theme::interface_palette(ui.context()).red;
    for (const std::string& name : dialog.unknown) ui.label("• " + name, 0, toolkit::FontFamily::Proportional, false, error);
    ui.end_scroll();
  } else {
    ui.label(i18n::tr("No errors found: every merge field is in the recipient list."));
  }
  ui.add_space(4);
  ui.label(i18n::fill(i18n::tr("Recipients: {count}"), {{"count", std::to_string(dialog.records)}}), 0,
           toolkit::FontFamily::Proportional, true);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Close"));
  return answer.ok || answer.cancel;
}

}  // namespace ui::dialogs
