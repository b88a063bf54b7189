// The Paste Special dialog: the forms the clipboard content can be pasted as, with the
// description of the chosen one, sent as "edit.pasteSpecial". Interface thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "engine/session.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;
struct Dialog;

struct PasteSpecialDialog {
  std::vector<std::string> formats;  // format keys, in offer order
  std::size_t choice = 0;
  base::Json params = base::Json::object();  // not reported
};

}  // namespace ui

namespace ui::dialogs {

// The forms on offer for the opening parameters (an object with the content, or null): the
// picture first when the system clipboard holds one, then the text forms that have content.
PasteSpecialDialog open_paste_special(const engine::session::Session& session, const base::Json& opening,
                                      bool picture = false);
// The English label and description of a paste form.
std::string_view paste_format_label(std::string_view key);
std::string_view paste_format_description(std::string_view key);
// The "edit.pasteSpecial" parameters; none when the choice is not valid or is the picture,
// which pastes as "insert.picture" does.
std::optional<base::Json> paste_special_params(const PasteSpecialDialog& dialog);

// The page: the forms as radios and the chosen one's description; OK sends "edit.pasteSpecial",
// or pastes the clipboard's picture.
bool draw_page(App& app, toolkit::Ui& ui, PasteSpecialDialog& dialog);

// Paste Special offering the forms for the given parameters.
std::optional<Dialog> paste_special_state(App& app, const base::Json& params);

}  // namespace ui::dialogs
