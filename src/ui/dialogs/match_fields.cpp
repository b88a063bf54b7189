// The Match Fields dialog: its opener, the reading of a matched column and its page.
#include "ui/dialogs/match_fields.h"

#include "ui/dialogs/dialog_forms.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

// The reply is copied into the state, so the page needs nothing from it afterwards.
MatchFieldsDialog open_match_fields(const base::Json& reply) {
  MatchFieldsDialog match;
  match.fields = json_strings(reply, "fields");
  // A reply that is no object, or has no "address", leaves a JSON null here. matched_column then
  // finds no string for any part, and the page shows each one as not matched.
  match.address = reply.is_object() && reply.contains("address") ? reply["address"] : base::Json(nullptr);
  return match;
}

std::optional<std::string> matched_column(const base::Json& address, std::string_view key) {
  return json_string(address, key);
}

// The field list only decides between the prompt and the grid; the names shown come from
// `address`. Nothing is sent, so both answers of the button row just end the dialog.
bool draw_page(App&, toolkit::Ui& ui, MatchFieldsDialog& dialog) {
  if (dialog.fields.empty()) {
    ui.label(i18n::tr("Select recipients first to match their fields."), 10.5F);
  } else {
    ui.wrapped_label(i18n::tr("The recipient-list field that fills each part of an address block and greeting line."));
    ui.add_space(4);
    ui.begin_grid("match_fields", 2, toolkit::Point{24, 6});
    for (const AddressPart& part : kAddressParts) {
      ui.label(i18n::tr(part.label));
      // Each part fills exactly two cells, label and column, before its row ends. An unmatched
      // part still draws its second cell.
      if (const std::optional<std::string> column = matched_column(dialog.address, part.key)) {
        ui.label(*column);
      } else {
        ui.label(i18n::tr("(not matched)"), 0, toolkit::FontFamily::Proportional, true);
      }
      ui.end_grid_row();
    }
    ui.end_grid();
  }
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Close"));
  return answer.ok || answer.cancel;
}

}  // namespace ui::dialogs
