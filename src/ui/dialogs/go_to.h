// The Go To dialog: a page number as typed, sent as "edit.goto". Interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "ui/toolkit/dialog_ui.h"

namespace ui {

class App;

struct GotoDialog {
  std::string page;  // as typed
};

}  // namespace ui

namespace ui::dialogs {

// The page number typed into Go To: white space trimmed at both ends, one leading "+"
// allowed, then decimal digits only, within 64 bits; none otherwise.
std::optional<std::uint64_t> parse_page_number(std::string_view text);

// The "edit.goto" parameters; none when the text is not a page number.
std::optional<base::Json> goto_params(const GotoDialog& dialog);
// The page: the page field; Go To sends "edit.goto".
bool draw_page(App& app, toolkit::Ui& ui, GotoDialog& dialog);

}  // namespace ui::dialogs
