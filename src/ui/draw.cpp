// The drawing half of every frame: which parts of the window exist and in which order.
#include <chrono>

#include "ui/app.h"
#include "ui/backstage.h"
#include "ui/canvas.h"
#include "ui/chrome.h"
#include "ui/dialogs.h"
#include "ui/i18n.h"
#include "ui/key_tips.h"
#include "ui/keys.h"
#include "ui/palette.h"
#include "ui/panes.h"
#include "ui/read_aloud.h"
#include "ui/ribbon.h"
#include "ui/widgets_kit.h"

namespace ui {
void App::draw(toolkit::Context& context) {
  i18n::set_active_language(i18n::language_or_default(ui.language));
  const auto steady = std::chrono::steady_clock::now();
  if (frames_started < 2) {
    ++frames_started;
    context.request_repaint();
    return;
  }
  // The ribbon's key tips see the frame's keys first.
  keytips::handle_alt_key(*this, context);
  // The title bar, the ribbon, the status bar and the docked panes take their room in that
  // order; the page view gets what is left. The file view replaces them all while it is open.
  toolkit::Rect area = context.screen_rect();
  if (ui.backstage) {
    backstage::draw_nav(*this, context);
  } else {
    area.top += chrome::title_bar(*this, context, area);
    area.top += ribbon::draw_ribbon(*this, context, area);
    area.bottom -= chrome::status_bar(*this, context, area);
    area = panes::draw_panes(*this, context, area);
    context.painter().fill_rect(area, theme::interface_palette(context).canvas_bg);
    canvas::handle_input(*this, context, area);
  }
  dialogs::show_dialog(*this, context);
  zotero::draw_window(*this, context);
  read_aloud::draw_player(*this, context);
  keys::handle_global_shortcuts(*this, context);
  widgets::finish_frame(context);
  keytips::paint_badges(*this, context);

  if (canvas.pending_link) context.open_url(*std::exchange(canvas.pending_link, std::nullopt));
  std::string title = window_title_of(*this);
  if (title != window_title) {
    context.set_title(title);
    window_title = std::move(title);
  }
  last_draw_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - steady).count();
  if (host.document_state_hook) host.document_state_hook(session.dirty);
}

}  // namespace ui
