// The Manage Styles dialog: its state, the list rules (selection repair, row text, the
// one-line summary), the hand-back Create New Style and Modify Style use, and its page.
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

struct ManageStylesDialog {
  bool alphabetical = false;
  std::string selected;  // style identifier; empty for none
};

}  // namespace ui

namespace ui::dialogs {

// Manage Styles opened by name: the paragraph style at the caret selected.
ManageStylesDialog open_manage_styles(engine::session::Session& session);

// The entry of `list` whose "id" is `selected`, after repairing the selection: an identifier
// no entry has gives way to the first entry's (empty for an empty list or no "id"). Null when
// no entry is selected.
const base::Json* repair_selection(const base::Json& list, std::string& selected);

// The row text of an entry: its type marker, two spaces and its name.
std::string style_row_text(const base::Json& entry);
// The one-line summary of an entry: kind, built-in, font, size, bold, italic, colour, spacing
// and base, the pieces that apply joined with ", " (translated).
std::string style_summary(const base::Json& entry);
// A number rounded to one decimal (half away from zero) in its shortest form: 10.55 is
// "10.6", 11 is "11".
std::string one_decimal(double value);

// Hands back to Manage Styles with `selected` when the dialog came from there.
void hand_back(App& app, bool back_to_manage, std::string selected);
// The page; it hands over to Create New Style or Modify Style for its selected entry.
bool draw_page(App& app, toolkit::Ui& ui, ManageStylesDialog& dialog);

}  // namespace ui::dialogs
