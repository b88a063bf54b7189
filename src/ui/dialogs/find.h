// The Find and Replace dialog: the query, the replacement and the search options taken from
// the session, and its buttons, which leave their outcome in the status line. Interface thread.
#pragma once

#include <string>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

// Find, or Find and Replace in replace mode.
struct FindDialog {
  std::string query;
  std::string replace;
  bool match_case = false;
  bool whole_word = false;
  bool regex = false;
  bool replace_mode = false;
  std::string message;  // the status line; empty shows none
};

}  // namespace ui

namespace ui::dialogs {

// The dialog on the session's last search, its query the selection when there is one.
FindDialog open_find(const engine::session::Session& session, bool replace);
// The search parameters all of Find and Replace's buttons send.
base::Json search_params(const FindDialog& dialog);
// Find and Replace's buttons; each leaves its outcome in the dialog's status line.
void find_next(App& app, FindDialog& dialog);
void replace_one(App& app, const FindDialog& dialog);  // the outcome is not shown
void replace_all(App& app, FindDialog& dialog);
void toggle_highlight(App& app, FindDialog& dialog);
// The page: the fields, the options and the buttons; Enter finds the next match, Escape closes.
bool draw_page(App& app, toolkit::Ui& ui, FindDialog& dialog);

}  // namespace ui::dialogs
