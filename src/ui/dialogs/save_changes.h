// The Save Changes prompt: asked before a command that would drop unsaved changes, which it
// holds back until the answer. Interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "ui/shell/command_rows.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

// A command held back until the user has answered the Save Changes prompt.
struct PendingCommand {
  std::string id;
  base::Json params;
  std::uint64_t generation = 0;  // the document generation when the prompt opened
};

// Whether the command with these parameters replaces or closes the document, so that unsaved
// changes are asked about first.
bool replaces_document(std::string_view id, const base::Json& params);

struct SaveChangesDialog {
  std::string document_name;
  PendingCommand pending;  // its identifier is reported as "then"
  // The button that holds the keyboard, left to right: Save, Don't Save, Cancel. Not reported.
  std::size_t focus = 0;
};

}  // namespace ui

namespace ui::dialogs {

// The page: Save, Don't Save and Cancel; the answer goes to "ui.saveChanges". Tab, Shift+Tab and
// the Left and Right arrows move the keyboard between the buttons, Enter or Space presses the
// one that holds it (Save at first), and each button's access key (S, N, C, with or without Alt)
// presses it; Escape cancels.
bool draw_page(App& app, toolkit::Ui& ui, SaveChangesDialog& dialog);

// The rows of the commands that replace or close the document: with unsaved changes, the prompt
// opens in their place.
std::vector<CommandRow> save_changes_rows();

}  // namespace ui::dialogs
