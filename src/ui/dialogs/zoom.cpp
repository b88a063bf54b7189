#include "ui/dialogs/zoom.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/json_text.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

namespace {

using base::Json;

Json finite_or_null(float value) { return std::isfinite(value) ? base::json_f32(value) : Json(nullptr); }

}  // namespace

ZoomDialog open_zoom(const engine::session::Session& session) {
  return ZoomDialog{std::round(session.view.zoom * 100)};
}

std::optional<float> selected_zoom_radio(const ZoomDialog& dialog) {
  for (const float value : kZoomRadios) {
    if (dialog.percent == value) return value;
  }
  return std::nullopt;
}

Json zoom_params(const ZoomDialog& dialog) { return Json{{"value", finite_or_null(dialog.percent)}}; }

bool draw_page(App& app, toolkit::Ui& ui, ZoomDialog& zoom) {
  for (std::size_t i = 0; i < kZoomRadios.size(); ++i) {
    if (i > 0) ui.same_line();
    const float value = kZoomRadios[i];
    if (ui.radio(std::to_string(static_cast<int>(value)) + "%", zoom.percent == value)) zoom.percent = value;
  }
  zoom.percent = std::clamp(std::isnan(zoom.percent) ? 100.0F : zoom.percent, 10.0F, 500.0F);
  float whole = std::round(zoom.percent);
  if (ui.drag_float("zoom_percent", whole, 1, 10, 500, "%", 0, 220)) zoom.percent = std::round(whole);
  for (std::size_t i = 0; i < kZoomFits.size(); ++i) {
    if (i > 0) ui.same_line();
    if (ui.button(i18n::tr(kZoomFits[i].first))) {
      (void)app.run_command("view.zoom", base::Json{{"value", std::string(kZoomFits[i].second)}});
      return true;
    }
  }
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  (void)app.run_command("view.zoom", zoom_params(zoom));
  return true;
}

}  // namespace ui::dialogs
