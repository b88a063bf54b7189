// The drawing half of every frame: which parts of the window exist and in which order.
#include <chrono>

#include "base/log_target.h"
#include "base/spdlog.h"
#include "ui/backstage/backstage.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/canvas.h"
#include "ui/page_view/keys.h"
#include "ui/page_view/read_aloud.h"
#include "ui/panes/panes.h"
#include "ui/ribbon/key_tips.h"
#include "ui/ribbon/ribbon.h"
#include "ui/shell/app.h"
#include "ui/shell/chrome.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui {
void App::draw(toolkit::Context& context) {
  i18n::set_active_language(i18n::language_or_default(ui.language));
  const auto steady = std::chrono::steady_clock::now();
  const std::uint64_t commands_before = commands_asked;
  const std::uint64_t pictures_before = canvas.pictures_drawn;
  if (frames_started < 2) {
    ++frames_started;
    context.request_repaint();
    return;
  }
  // The page view taking the keyboard takes it from the interface's own text fields, and from
  // the toolkit's (a closed dialog's field would hold it into this frame).
  if (canvas.canvas_focus_request) {
    widgets::release_fields(context);
    if (!dialog) context.release_widget_keyboard();
  }
  // A drop-down open as the frame begins that is gone at its end gives the keyboard back, below.
  const bool menu_was_open = widgets::popup_takes_keys(context);
  // A new comment's box takes the keyboard when the Comments pane next draws it; a request the
  // pane had a whole frame for is dropped.
  const std::optional<std::uint32_t> comment_waiting = comment_focus_request;
  // The ribbon's key tips see the frame's keys first.
  keytips::handle_alt_key(*this, context);
  // The title bar, the ribbon, the status bar and the docked panes take their room in that
  // order; the page view gets what is left. The file view replaces them all while it is open.
  toolkit::Rect area = context.screen_rect();
  std::uint64_t control_commands = 0;  // commands run by the window's bars and drop-downs
  if (ui.backstage) {
    backstage::draw_nav(*this, context);
  } else {
    const std::uint64_t before = commands_asked;
    area.top += chrome::title_bar(*this, context, area);
    area.top += ribbon::draw_ribbon(*this, context, area);
    area.bottom -= chrome::status_bar(*this, context, area);
    control_commands += commands_asked - before;
    area = panes::draw_panes(*this, context, area);
    if (comment_waiting && comment_focus_request == comment_waiting) {
      comment_focus_request.reset();
      if (!search_focus_request) typed_ahead.clear();
    }
    context.painter().fill_rect(area, theme::interface_palette(context).canvas_bg);
    canvas::handle_input(*this, context, area);
  }
  dialogs::show_dialog(*this, context);
  zotero::draw_window(*this, context);
  read_aloud::draw_player(*this, context);
  keys::handle_global_shortcuts(*this, context);
  const std::uint64_t before_popups = commands_asked;
  widgets::finish_frame(context);
  control_commands += commands_asked - before_popups;
  // A command from the title bar, the ribbon, the status bar or one of their drop-downs gives
  // the keyboard back to the page, and so does a drop-down closed without one (Escape, a press
  // beside it), unless a dialog opened or a text field holds the keyboard.
  const bool menu_closed = menu_was_open && !widgets::popup_takes_keys(context) && !ui.backstage;
  if ((control_commands != 0 || menu_closed) && !dialog && !comment_focus_request && !context.widget_has_keyboard() &&
      !widgets::own_field_has_keyboard_now(context)) {
    canvas.canvas_focus_request = true;
  }
  // A text field of our own left with Escape or Enter hands the keyboard back to the page.
  if (widgets::take_keyboard_back(context) && !dialog) canvas.canvas_focus_request = true;
  keytips::paint_badges(*this, context);

  if (canvas.pending_link) context.open_url(*std::exchange(canvas.pending_link, std::nullopt));
  std::string title = window_title_of(*this);
  if (title != window_title) {
    context.set_title(title);
    window_title = std::move(title);
  }
  last_draw_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - steady).count();
  // A frame that ran commands (a keystroke, a click) or drew page pictures tells how long it
  // took, for those who time typing from the log.
  if (commands_asked != commands_before || canvas.pictures_drawn != pictures_before) {
    try {
      base::target_logger("scrivano::ui::frame")
          ->debug("drawn in {:.3f} ms: {} commands, {} page pictures", last_draw_ms, commands_asked - commands_before,
                  canvas.pictures_drawn - pictures_before);
    } catch (...) {
      // Logging must never end a frame.
    }
  }
  if (host.document_state_hook) host.document_state_hook(session.dirty);
}

}  // namespace ui
