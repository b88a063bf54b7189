#include "ui/dialogs/hyperlink.h"

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

base::Json link_params(const LinkDialog& dialog) { return base::Json{{"url", dialog.url}, {"text", dialog.text}}; }

bool draw_page(App& app, toolkit::Ui& ui, LinkDialog& link) {
  ui.begin_grid("lnk", 2, toolkit::Point{8, 4});
  ui.label(i18n::tr("Text to display:"));
  (void)ui.text_field("text", link.text);
  ui.end_grid_row();
  ui.label(i18n::tr("Address:"));
  (void)ui.text_field("url", link.url);
  ui.end_grid_row();
  ui.end_grid();
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("insert.link", link_params(link));
  return true;
}

}  // namespace ui::dialogs
