// The Find Recipient dialog: its parameters and page.
#include "ui/dialogs/find_recipient.h"

#include <utility>

#include "base/ascii.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

std::optional<base::Json> find_recipient_params(std::string_view text) {
  std::string find = std::string(base::trim_ascii_space(text));
  if (find.empty()) return std::nullopt;
  return base::Json{{"text", std::move(find)}};
}

bool draw_page(App& app, toolkit::Ui& ui, FindRecipientDialog& dialog) {
  ui.label(i18n::tr("Find:"));
  ui.same_line();
  (void)ui.text_field("find_recipient", dialog.text);
  if (!dialog.message.empty()) ui.label(dialog.message, 10.5F);
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Find"));
  if (answer.ok) {
    const std::optional<base::Json> params = find_recipient_params(dialog.text);
    if (!params) return false;
    const UiResult found = app.run_command("mailings.findRecipient", *params);
    if (found) return true;
    dialog.message = found.error().text;
    return false;
  }
  return answer.cancel;
}

}  // namespace ui::dialogs
