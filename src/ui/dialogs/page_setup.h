// The Page Setup dialog: the margins in inches and the orientation of the section at the caret,
// sent back as "layout.orientation" and "layout.margins". Interface thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct PageSetupDialog {
  float top = 1;  // inches
  float bottom = 1;
  float left = 1;
  float right = 1;
  bool landscape = false;
};

}  // namespace ui

namespace ui::dialogs {

PageSetupDialog open_page_setup(const engine::session::Session& session);
// "layout.orientation" then "layout.margins" (points), sent on every OK.
std::vector<std::pair<std::string, base::Json>> page_setup_commands(const PageSetupDialog& dialog);

// The page: the four margins and the two orientations; OK sends both commands.
bool draw_page(App& app, toolkit::Ui& ui, PageSetupDialog& dialog);

}  // namespace ui::dialogs
