// The Modify Style dialog: its state filled from a style's effective formatting, the
// "styles.modify" parameters and its page. Interface thread.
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

}  // namespace ui

namespace ui::dialogs {

// The Modify Style state of the style `id` (exact identifier); none when there is none.
std::optional<ModifyStyleDialog> modify_style_state(const engine::session::Session& session, std::string_view id,
                                                    bool back_to_manage);
// "styles.modify" parameters.
base::Json modify_style_params(const ModifyStyleDialog& dialog);
// The page: font, size, emphasis, colour and spacing; OK sends "styles.modify" and hands back
// to Manage Styles when the dialog came from there.
bool draw_page(App& app, toolkit::Ui& ui, ModifyStyleDialog& dialog);

}  // namespace ui::dialogs
