// The merge rule dialogs: their opener, parameters and page.
#include "ui/dialogs/merge_rule.h"

#include <cstddef>
#include <utility>

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

// The columns are copied, so the dialog keeps the list it opened with. With no columns `field`
// stays empty and the page offers a text box instead of the list.
MergeRuleDialog open_merge_rule(const engine::session::MailMergeState& merge, std::string rule) {
  MergeRuleDialog state;
  state.rule = std::move(rule);
  state.fields = merge.columns;
  if (!state.fields.empty()) state.field = state.fields.front();
  return state;
}

// Only the field name is trimmed, both for the blank test and for sending. The value and the two
// texts go out exactly as typed, since spaces in them may matter.
std::optional<base::Json> merge_rule_params(const MergeRuleDialog& dialog) {
  const std::string field(trimmed(dialog.field));
  if (field.empty()) return std::nullopt;
  // A skip rule carries no texts. Any other rule string is sent as "IF", with both texts even when
  // they are empty.
  if (dialog.rule == "SKIPIF") return base::Json{{"rule", "SKIPIF"}, {"field", field}, {"value", dialog.value}};
  return base::Json{{"rule", "IF"}, {"field", field}, {"value", dialog.value}, {"then", dialog.then}, {"else", dialog.els}};
}

bool draw_page(App& app, toolkit::Ui& ui, MergeRuleDialog& dialog) {
  const bool skip = dialog.rule == "SKIPIF";
  ui.wrapped_label(i18n::tr(skip ? "Leave a recipient out of the merge when a field has this value."
                                 : "Insert one text or another, depending on a field's value."));
  ui.add_space(4);
  ui.begin_grid("merge_rule", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Field:"));
  if (!dialog.fields.empty()) {
    // An index equal to the size means nothing is picked, which stays so when `field` is not among
    // the columns. The loop does not stop at a match, so of equal names the last one is shown as
    // picked.
    std::size_t index = dialog.fields.size();
    for (std::size_t i = 0; i < dialog.fields.size(); ++i) {
      if (dialog.fields[i] == dialog.field) index = i;
    }
    // The range test keeps the "nothing picked" index from being used to read the list.
    if (ui.combo("merge_rule_field", index, dialog.fields, 200) && index < dialog.fields.size()) {
      dialog.field = dialog.fields[index];
    }
  } else {
    (void)ui.text_field("merge_rule_field", dialog.field);
  }
  ui.end_grid_row();
  ui.label(i18n::tr("Equals:"));
  (void)ui.text_field("merge_rule_value", dialog.value);
  ui.end_grid_row();
  if (!skip) {
    ui.label(i18n::tr("Then insert:"));
    (void)ui.text_field("merge_rule_then", dialog.then);
    ui.end_grid_row();
    ui.label(i18n::tr("Otherwise insert:"));
    (void)ui.text_field("merge_rule_else", dialog.els);
    ui.end_grid_row();
  }
  ui.end_grid();
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) {
    const std::optional<base::Json> params = merge_rule_params(dialog);
    // OK with a blank field name sends nothing and leaves the dialog open, so the user can still
    // fill it in.
    if (!params) return false;
    (void)app.run_command("mailings.rules", *params);
    return true;
  }
  return answer.cancel;
}

}  // namespace ui::dialogs
