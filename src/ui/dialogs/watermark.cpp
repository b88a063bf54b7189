#include "ui/dialogs/watermark.h"

#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

using base::Json;

Json watermark_params(const WatermarkDialog& dialog) {
  return Json{{"text", dialog.text}, {"diagonal", dialog.diagonal}};
}

bool draw_page(App& app, toolkit::Ui& ui, WatermarkDialog& watermark) {
  ui.label(i18n::tr("Text:"));
  ui.same_line();
  (void)ui.text_field("watermark_text", watermark.text);
  if (ui.radio(i18n::tr("Diagonal"), watermark.diagonal)) watermark.diagonal = true;
  ui.same_line();
  if (ui.radio(i18n::tr("Horizontal"), !watermark.diagonal)) watermark.diagonal = false;
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("design.watermark", watermark_params(watermark));
  return true;
}

}  // namespace ui::dialogs
