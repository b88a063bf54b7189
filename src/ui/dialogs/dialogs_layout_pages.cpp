// The pages of Page Setup, Word Count, Zoom, Custom Watermark, Search Commands and Paste
// Special.
#include <algorithm>

#include "ui/shell/app.h"
#include "ui/dialogs/dialog_pages.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/dialogs_layout.h"
#include "ui/i18n/i18n.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"

namespace ui::dialogs {

namespace {

constexpr std::string_view kInchMark = "\"";

// Takes the list by value so that each parameter object can be moved out. The commands run in list
// order and their results are dropped, so a failure in one does not stop the next.
void run_all(App& app, std::vector<std::pair<std::string, base::Json>> commands) {
  for (auto& [id, params] : commands) (void)app.run_command(id, std::move(params));
}

}  // namespace

// Edits the open dialog's state in place on each frame and returns true once the dialog is to
// close. Nothing reaches the document before OK; Cancel closes without running a command.
bool draw_page(App& app, toolkit::Ui& ui, PageSetupDialog& setup) {
  section_heading(ui, "Margins");
  ui.begin_grid("ps", 4, toolkit::Point{8, 4});
  // Fills two grid cells, label and field, so two calls make up one row of the four-column grid.
  // The limits span the whole finite float range, so the field itself does not bound a margin.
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
  // On a frame with neither button pressed, cancel is false and the dialog stays open.
  if (!answer.ok) return answer.cancel;
  run_all(app, page_setup_commands(setup));
  return true;
}

bool draw_page(App& app, toolkit::Ui& ui, WordCountDialog& count) {
  ui.begin_grid("wc", 2, toolkit::Point{30, 6});
  for (const StatisticRow& row : kStatisticRows) {
    ui.label(i18n::tr(row.label));
    ui.label(statistic_text(count.stats, row.member));
    ui.end_grid_row();
  }
  ui.end_grid();
  // The tick is read back from the statistics on each frame and not kept separately. If the
  // command below fails, the old figures and the old tick therefore stay together.
  bool include = counts_text_boxes(count.stats);
  if (ui.checkbox(i18n::tr("Count words in text boxes and notes"), include)) {
    if (UiResult reply = app.run_command("review.wordCount", base::Json{{"includeTextBoxes", include}})) {
      count.stats = std::move(*reply);
    }
  }
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("Close"));
  return answer.ok || answer.cancel;
}

bool draw_page(App& app, toolkit::Ui& ui, ZoomDialog& zoom) {
  for (std::size_t i = 0; i < kZoomRadios.size(); ++i) {
    if (i > 0) ui.same_line();
    const float value = kZoomRadios[i];
    if (ui.radio(std::to_string(static_cast<int>(value)) + "%", zoom.percent == value)) zoom.percent = value;
  }
  // std::clamp lets NaN through because its comparisons are false, so NaN becomes 100 first. After
  // that, 7 gives 10 and 730 gives 500.
  zoom.percent = std::clamp(std::isnan(zoom.percent) ? 100.0F : zoom.percent, 10.0F, 500.0F);
  // The field works on a rounded copy: a zoom of 133.4 shows as 133 and keeps its fraction until
  // the field is changed.
  float whole = std::round(zoom.percent);
  if (ui.drag_float("zoom_percent", whole, 1, 10, 500, "%", 0, 220)) zoom.percent = std::round(whole);
  for (std::size_t i = 0; i < kZoomFits.size(); ++i) {
    if (i > 0) ui.same_line();
    // A fit button acts at once and closes the dialog; the percentage edited above is not sent.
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

bool draw_page(App& app, toolkit::Ui& ui, CommandsDialog& commands) {
  constexpr float kWidth = 380;
  ui.set_width(kWidth);
  // Requested on each frame, ahead of the query field, so typing goes to the query without a
  // click.
  ui.focus_next_field();
  (void)ui.text_field("commands_query", commands.query, kWidth);
  if (commands.query.empty()) {
    ui.label(i18n::tr("Type a command, e.g. \"insert table\""), 0, toolkit::FontFamily::Proportional, true);
  }
  // The search is repeated on each frame, so the results follow the query as it is typed.
  for (const engine::session::CommandSpec* spec : search_commands(*app.session.registry, commands.query)) {
    std::string text = command_result_text(*spec);
    const std::string shortcut = app.shortcut_text(spec->id);
    if (!shortcut.empty()) text += "    " + shortcut;
    if (ui.button(text)) {
      (void)app.run_command(spec->id, base::Json::object());
      // Leaves in the middle of the loop: one command is run and the remaining results are not
      // drawn.
      return true;
    }
  }
  // This page has no OK or Cancel button; Escape closes it without running a command.
  return ui_input::escape_pressed(ui.context());
}

bool draw_page(App& app, toolkit::Ui& ui, PasteSpecialDialog& paste) {
  section_heading(ui, "Paste as:");
  if (paste.formats.empty()) {
    ui.label(i18n::tr("The clipboard is empty."), 0, toolkit::FontFamily::Proportional, true);
  }
  for (std::size_t i = 0; i < paste.formats.size(); ++i) {
    if (ui.radio(i18n::tr(paste_format_label(paste.formats[i])), paste.choice == i)) paste.choice = i;
  }
  // A choice at or past the end means that no form is selected. With an empty list even choice 0
  // fails this test, which keeps the index below in range.
  if (paste.choice < paste.formats.size()) {
    ui.add_space(6);
    section_heading(ui, "Result");
    ui.wrapped_label(i18n::tr(paste_format_description(paste.formats[paste.choice])), true);
  }
  const Confirmation answer = ok_cancel_buttons(ui, i18n::tr("OK"));
  if (!answer.ok) return answer.cancel;
  // OK closes the dialog even when the choice gives no parameters; in that case nothing is pasted.
  if (std::optional<base::Json> params = paste_special_params(paste)) {
    (void)app.run_command("edit.pasteSpecial", std::move(*params));
  }
  return true;
}

}  // namespace ui::dialogs

namespace ui::dialogs {

// Always yields a dialog, whatever the parameters hold; the page above copes with an empty list of
// forms.
std::optional<Dialog> paste_special_state(App& app, const base::Json& params) {
  return Dialog{open_paste_special(app.session, params)};
}

}  // namespace ui::dialogs
