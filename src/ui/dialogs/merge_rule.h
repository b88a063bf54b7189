// The merge rule dialogs, If…Then…Else and Skip Record If: a field of the recipient list, the
// value it is compared with and, for "IF", the two texts; sent as "mailings.rules". Interface
// thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct MergeRuleDialog {
  std::string rule = "IF";  // "IF" or "SKIPIF"
  std::vector<std::string> fields;
  std::string field;
  std::string value;
  std::string then;
  std::string els;
};

}  // namespace ui

namespace ui::dialogs {

// The rule ("IF" or "SKIPIF") over the session's columns, the first one picked.
MergeRuleDialog open_merge_rule(const engine::session::MailMergeState& merge, std::string rule);

// "mailings.rules" parameters of a merge rule; none when the field name is blank.
std::optional<base::Json> merge_rule_params(const MergeRuleDialog& dialog);

// The page: field, value and, for "IF", the two texts; OK sends "mailings.rules".
bool draw_page(App& app, toolkit::Ui& ui, MergeRuleDialog& dialog);

}  // namespace ui::dialogs
