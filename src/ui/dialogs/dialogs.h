// The dialog host: shows the App's open dialog once per frame in its fixed window, hands the
// window's body to the page of the dialog's kind and closes the dialog when asked; and the
// small widgets every page shares (the confirm row, the Close row, headings, length fields).
// The pages themselves are declared in each dialog's header. Interface thread.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ui/dialogs/dialog.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/toolkit.h"

namespace ui {
class App;
}

namespace ui::dialogs {

// The body width of every dialog but the Save Changes prompt.
inline constexpr float kBodyWidth = 340;
// The Save Changes prompt's widest body.
inline constexpr float kSavePromptWidth = 520;

// Called once per frame after the page view: shows the open dialog, if any, and drops it when
// its window's close button or its page asks. A dialog another road stored in the slot during
// the frame is dropped in favour of the one drawn, unless the page itself handed over.
void show_dialog(App& app, toolkit::Context& ctx);

// The window's body: fixes its width, paints the Frost hairline and draws the page. True when
// the dialog is to close.
bool dialog_body(App& app, toolkit::Ui& ui, Dialog& dialog);

// Draws the page of the dialog's kind, updates its state in place and runs the commands a
// confirmation produces. True when the dialog is to close.
bool draw_dialog(App& app, toolkit::Ui& ui, Dialog& dialog);

// The body width the host gives a dialog on a screen `screen_width` wide; none leaves the
// toolkit's width.
std::optional<float> body_width(const Dialog& dialog, float screen_width);

// The confirm row at a page's foot: "Cancel" at the right, the accent confirm button with the
// given (translated) label to its left. ok: the confirm button or Enter in this frame, wherever
// the keyboard is; cancel: "Cancel" or Escape. A page closes without a command when ok is
// false and cancel true.
struct Confirmation {
  bool ok = false;
  bool cancel = false;
};
Confirmation ok_cancel_buttons(toolkit::Ui& ui, std::string_view confirm_label);

// The Close row of dialogs that only show information: 8 points of space and one accent
// "Close" button at the right. True when it was clicked or Escape was pressed; Enter does not
// close. `close_button` is the button alone.
bool close_row(toolkit::Ui& ui);
bool close_button(toolkit::Ui& ui);

// The confirm button's colours: white on #3B5BDB, or the palette's text-on-accent and accent
// under the Frost themes.
toolkit::ButtonLook confirm_look(toolkit::Context& ctx);
// The Close button's colours: the palette's text-on-accent and accent whenever a theme choice is
// stored, else white on #3B5BDB.
toolkit::ButtonLook close_look(toolkit::Context& ctx);

// The error line under a page's boxes, saying why OK did nothing: small, in the error colour;
// nothing when the message is empty.
void error_message(toolkit::Ui& ui, const std::string& message);

// A small heading inside a page: 4 points of space, then the translated text in semibold 12.5.
void section_heading(toolkit::Ui& ui, std::string_view text);

// A draggable length in one display unit (0 inch, 1 cm, 2 mm, 3 pt, 4 pi), changed by 0.01 per
// point and kept within `minimum`..22; shown with the unit's suffix. It does not convert. True
// when it changed.
bool length_drag(toolkit::Ui& ui, std::string_view id, float& value, float minimum, std::size_t unit);

// A drop-down over a choice table, `width` wide (0 for the toolkit's width), its labels
// translated when `translate`; sets `value` to the chosen entry's value.
void choice_combo(toolkit::Ui& ui, std::string_view id, std::string& value, std::span<const Choice> table,
                  float width, bool translate);

}  // namespace ui::dialogs
