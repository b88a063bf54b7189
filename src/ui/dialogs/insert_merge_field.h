// The Insert Merge Field dialog: a field of the recipient list, picked or typed, sent as
// "mailings.insertField". Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct InsertMergeFieldDialog {
  std::vector<std::string> fields;
  std::string field;
};

}  // namespace ui

namespace ui::dialogs {

// The dialog over the session's columns, the first one picked.
InsertMergeFieldDialog open_insert_merge_field(const engine::session::MailMergeState& merge);

// The "mailings.insertField" parameters; none while the field name is blank.
std::optional<base::Json> insert_merge_field_params(std::string_view field);

// The page: the list of fields and the name field; Insert sends "mailings.insertField".
bool draw_page(App& app, toolkit::Ui& ui, InsertMergeFieldDialog& dialog);

}  // namespace ui::dialogs
