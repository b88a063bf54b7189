/*
 * Shows the margins and orientation of the section at the caret and turns the edited values into
 * layout commands. The section and the commands measure in points while the dialog works in
 * inches, so opening divides by 72 and building the commands multiplies by 72. The page edits its
 * state in place and touches the document only on OK, when the commands run in list order.
 */
#include "ui/dialogs/page_setup.h"

#include <cmath>
#include <limits>

#include "base/json_text.h"
#include "commands/page_layout.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"

namespace ui::dialogs {

namespace {

using base::Json;

constexpr float kPointsPerInch = 72;
constexpr std::string_view kInchMark = "\"";

// The margin fields accept the whole float range, so the conversion to points can overflow to
// infinity. JSON cannot hold that, and null is sent instead.
Json finite_or_null(float value) { return std::isfinite(value) ? base::json_f32(value) : Json(nullptr); }

// Takes the list by value so the parameters can be moved out. Results are ignored, so a failed
// command does not keep the next one from running.
void run_all(App& app, std::vector<std::pair<std::string, base::Json>> commands) {
  for (auto& [id, params] : commands) (void)app.run_command(id, std::move(params));
}

}  // namespace

// The initialisers follow the member order of PageSetupDialog: top, bottom, left, right,
// landscape. A stored margin of 90 points is shown as 1.25 inches.
PageSetupDialog open_page_setup(const engine::session::Session& session) {
  const doc::SectionProps section = commands::page_layout::section_at_caret(session);
  return PageSetupDialog{section.marginTop / kPointsPerInch, section.marginBottom / kPointsPerInch,
                         section.marginLeft / kPointsPerInch, section.marginRight / kPointsPerInch, section.landscape};
}

// Both commands are listed whether or not anything was changed. A top margin of 0.5 inches goes
// out as 36.
std::vector<std::pair<std::string, Json>> page_setup_commands(const PageSetupDialog& dialog) {
  return {
      {"layout.orientation", Json{{"value", dialog.landscape ? "landscape" : "portrait"}}},
      {"layout.margins", Json{{"top", finite_or_null(dialog.top * kPointsPerInch)},
                              {"bottom", finite_or_null(dialog.bottom * kPointsPerInch)},
                              {"left", finite_or_null(dialog.left * kPointsPerInch)},
                              {"right", finite_or_null(dialog.right * kPointsPerInch)}}},
  };
}

bool draw_page(App& app, toolkit::Ui& ui, PageSetupDialog& setup) {
  section_heading(ui, "Margins");
  ui.begin_grid("ps", 4, toolkit::Point{8, 4});
  // Draws two cells, label and field, so two calls fill one row of the four-column grid. `value`
  // is a reference into the dialog state, which is how a drag is kept.
  const auto margin = [&](std::string_view label, std::string_view id, float& value) {
    ui.label(i18n::tr(label));
    (void)ui.drag_float(id, value, 0.05F, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                        kInchMark, 2, 64);
  };
  margin("Top:", "top", setup.top);
  margin("Bottom:", "bottom", setup.bottom);
  ui.end_grid_row();
  margin("Left:", "left", setup.left);
  margin("Right:", "right", setup.right);
  ui.end_grid_row();
  ui.end_grid();
  section_heading(ui, "Orientation");
  if (ui.radio(i18n::tr("Portrait"), !setup.landscape)) setup.landscape = false;
  ui.same_line();
  if (ui.radio(i18n::tr("Landscape"), setup.landscape)) setup.landscape = true;
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  // Without OK the page closes only on Cancel, and nothing is sent.
  if (!answer.ok) return answer.cancel;
  run_all(app, page_setup_commands(setup));
  return true;
}

}  // namespace ui::dialogs
