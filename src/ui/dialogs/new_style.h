// The Create New Style dialog: its state, the "styles.create" parameters and its page.
// Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;
struct Dialog;

struct NewStyleDialog {
  std::string name = "Style1";
  std::string based_on = "Normal";
  bool back_to_manage = false;  // not reported
};

}  // namespace ui

namespace ui::dialogs {

// "styles.create" parameters.
base::Json new_style_params(const NewStyleDialog& dialog);
// The identifier a finished "styles.create" reply names; empty when it names none.
std::string created_style_id(const base::Json& reply);
// The Create New Style dialog Manage Styles hands over to for its selected entry.
NewStyleDialog new_style_from_entry(const base::Json& entry);
// The page: name and base; OK sends "styles.create" and hands back to Manage Styles when the
// dialog came from there.
bool draw_page(App& app, toolkit::Ui& ui, NewStyleDialog& dialog);

}  // namespace ui::dialogs
