// The Create New Style, Modify Style and Manage Styles dialogs: their states, the Modify
// Style prefill from a style's effective formatting, the parameters OK sends, the hand-back
// to Manage Styles and the Manage Styles list rules (selection repair, the one-line summary).
// Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "engine/session.h"
#include "ui/dialogs/dialog_ui.h"

namespace ui {

class App;
struct Dialog;

struct NewStyleDialog {
  std::string name = "Style1";
  std::string based_on = "Normal";
  bool back_to_manage = false;  // not reported
};

struct ModifyStyleDialog {
  std::string id;
  std::string name;
  std::string font;
  float size = 11;  // points
  bool bold = false;
  bool italic = false;
  std::string color = "auto";  // "RRGGBB" or "auto"
  float before = 0;            // points
  float after = 0;             // points
  bool back_to_manage = false;  // not reported
};

struct ManageStylesDialog {
  bool alphabetical = false;
  std::string selected;  // style identifier; empty for none
};

}  // namespace ui

namespace ui::dialogs {

// The Modify Style state of the style `id` (exact identifier); none when there is none.
std::optional<ModifyStyleDialog> modify_style_state(const engine::session::Session& session, std::string_view id,
                                                    bool back_to_manage);

// "styles.create" and "styles.modify" parameters.
base::Json new_style_params(const NewStyleDialog& dialog);
base::Json modify_style_params(const ModifyStyleDialog& dialog);

// The identifier a finished "styles.create" reply names; empty when it names none.
std::string created_style_id(const base::Json& reply);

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

// The Create New Style dialog Manage Styles hands over to for its selected entry.
NewStyleDialog new_style_from_entry(const base::Json& entry);

// The pages. Create New Style and Modify Style hand back to Manage Styles when they came from
// there; Manage Styles hands over to either for its selected entry.
bool draw_page(App& app, toolkit::Ui& ui, NewStyleDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, ModifyStyleDialog& dialog);
bool draw_page(App& app, toolkit::Ui& ui, ManageStylesDialog& dialog);

}  // namespace ui::dialogs
