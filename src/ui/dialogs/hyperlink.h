// The Insert Hyperlink dialog: the text to display, filled from the selection, and the address,
// sent as "insert.link". Interface thread.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct LinkDialog {
  std::string url = "https://";
  std::string text;
  // Why OK made no link, shown under the address until it changes; reported when set.
  std::string message;
};

}  // namespace ui

namespace ui::dialogs {

// The "insert.link" parameters.
base::Json link_params(const LinkDialog& dialog);
// False for an address that is empty or a scheme alone ("https://", "mailto:"), which OK does
// not turn into a link.
bool names_an_address(std::string_view url);

// The page: the text and the address; OK sends "insert.link", or says under the address box
// that an address is wanted when it names none.
bool draw_page(App& app, toolkit::Ui& ui, LinkDialog& dialog);

}  // namespace ui::dialogs
