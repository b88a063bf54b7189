// The Track Changes Options dialog: the "review.trackingOptions" parameters, the mark labels,
// the colour choosers and its page.
#include "ui/dialogs/track_options.h"

#include <algorithm>

#include "doc/char_props.h"
#include "commands/format/para_handlers.h"
#include "commands/review/review.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/colour_button.h"
#include "ui/toolkit/palette.h"

namespace ui {

namespace {

using base::Json;

// A colour text of the engine as "RRGGBB"; empty for anything else (the words for unset colours).
std::string color_of(const Json& object, std::string_view key) {
  const Json* v = dialogs::json_member(object, key);
  if (v == nullptr || !v->is_string()) return {};
  const std::optional<doc::Rgb> rgb = doc::parse_hex_color(v->get_ref<const std::string&>());
  return rgb ? doc::hex_color(*rgb) : std::string();
}

}  // namespace

TrackOptionsForm TrackOptionsForm::from_markup_json(const engine::session::MarkupOptions& options) {
  return from_markup_value(commands::review::markup_options_json(options));
}

TrackOptionsForm TrackOptionsForm::from_markup_value(const Json& markup) {
  TrackOptionsForm out;
  out.comments = dialogs::json_flag(markup, "comments").value_or(true);
  out.ink = dialogs::json_flag(markup, "ink").value_or(true);
  out.insertions_deletions = dialogs::json_flag(markup, "insertionsDeletions").value_or(true);
  out.formatting = dialogs::json_flag(markup, "formatting").value_or(true);
  out.track_formatting = dialogs::json_flag(markup, "trackFormatting").value_or(true);
  out.balloons = dialogs::json_text(markup, "balloons");
  out.insert_mark = dialogs::json_text(markup, "insertMark");
  out.delete_mark = dialogs::json_text(markup, "deleteMark");
  out.changed_lines = dialogs::json_text(markup, "changedLines");
  out.insert_color = color_of(markup, "insertColor");
  out.delete_color = color_of(markup, "deleteColor");
  out.changed_lines_color = color_of(markup, "changedLinesColor");
  return out;
}

Json TrackOptionsForm::to_json() const {
  return Json{
      {"comments", comments},
      {"ink", ink},
      {"insertionsDeletions", insertions_deletions},
      {"formatting", formatting},
      {"balloons", balloons},
      {"insertMark", insert_mark},
      {"insertColor", insert_color},
      {"deleteMark", delete_mark},
      {"deleteColor", delete_color},
      {"changedLines", changed_lines},
      {"changedLinesColor", changed_lines_color},
      {"trackFormatting", track_formatting},
  };
}

}  // namespace ui

namespace ui::dialogs {

namespace {

using base::Json;

constexpr float kSwatchSide = 16;

std::vector<widgets::Rgb> session_theme_colours(const App& app) {
  return dialogs::grid_colours(app.session.doc.settings.themeColors);
}

}  // namespace

std::string hex_colour(std::string_view text) {
  const std::optional<doc::Rgb> rgb = doc::parse_hex_color(text);
  return rgb ? doc::hex_color(*rgb) : std::string();
}

Json track_options_params(const TrackOptionsForm& form) {
  return Json{
      {"comments", form.comments},
      {"ink", form.ink},
      {"insertionsDeletions", form.insertions_deletions},
      {"formatting", form.formatting},
      {"balloons", form.balloons},
      {"insertMark", form.insert_mark},
      {"insertColor", form.insert_color.empty() ? std::string("byAuthor") : form.insert_color},
      {"deleteMark", form.delete_mark},
      {"deleteColor", form.delete_color.empty() ? std::string("byAuthor") : form.delete_color},
      {"changedLines", form.changed_lines},
      {"changedLinesColor", form.changed_lines_color.empty() ? std::string("auto") : form.changed_lines_color},
      {"trackFormatting", form.track_formatting},
  };
}

std::string mark_label(std::span<const Choice> table, std::string_view value) {
  const auto it = std::find_if(table.begin(), table.end(), [&](const Choice& c) { return c.value == value; });
  return it == table.end() ? std::string() : i18n::tr(it->label);
}

void colour_choice(toolkit::Ui& ui, std::string_view id, const std::vector<widgets::Rgb>& theme_colours,
                   std::string& value, std::string_view empty_label, std::optional<toolkit::Color> default_swatch) {
  toolkit::Painter& painter = ui.painter();
  const toolkit::Rect row =
      dialogs::colour_button(ui, id, doc::parse_hex_color(value), value, theme_colours, empty_label);
  // The swatch for the empty value: a colour of its own, or three stripes.
  if (doc::parse_hex_color(value)) return;
  const toolkit::Rect swatch{row.left, row.top + 3, row.left + kSwatchSide, row.top + 3 + kSwatchSide};
  if (default_swatch) {
    painter.rounded_rect(swatch, 2, *default_swatch, toolkit::Stroke{});
  } else {
    constexpr toolkit::Color kStripes[] = {{0xB0, 0x1E, 0x8F, 255}, {0x1E, 0x6E, 0xB0, 255}, {0x2E, 0x8B, 0x3E, 255}};
    const float third = kSwatchSide / 3;
    for (std::size_t i = 0; i < 3; ++i) {
      const float left = swatch.left + third * static_cast<float>(i);
      painter.fill_rect(toolkit::Rect{left, swatch.top, left + third, swatch.bottom}, kStripes[i]);
    }
  }
  painter.rounded_rect(swatch, 2, toolkit::Color{0, 0, 0, 0},
                       toolkit::Stroke{1, theme::interface_palette(ui.context()).border});
}

bool track_options_page(App& app, toolkit::Ui& ui, TrackOptionsForm& form) {
  dialogs::section_heading(ui, "Show");
  ui.begin_grid("tco_show", 2, toolkit::Point{16, 4});
  (void)ui.checkbox(i18n::tr("Comments"), form.comments);
  (void)ui.checkbox(i18n::tr("Ink"), form.ink);
  ui.end_grid_row();
  (void)ui.checkbox(i18n::tr("Insertions and Deletions"), form.insertions_deletions);
  (void)ui.checkbox(i18n::tr("Formatting"), form.formatting);
  ui.end_grid_row();
  ui.end_grid();

  dialogs::section_heading(ui, "Balloons");
  for (const Choice& choice : kBalloonChoices) {
    if (ui.radio(i18n::tr(choice.label), form.balloons == choice.value)) form.balloons = std::string(choice.value);
  }

  dialogs::section_heading(ui, "Advanced");
  const std::vector<widgets::Rgb> theme_colours = session_theme_colours(app);
  ui.begin_grid("tco_advanced", 3, toolkit::Point{10, 6});
  ui.label(i18n::tr("Insertions:"));
  mark_combo(ui, "tco_ins", form.insert_mark, kInsertMarks);
  colour_choice(ui, "tco_ins_colour", theme_colours, form.insert_color, "By author", std::nullopt);
  ui.end_grid_row();
  ui.label(i18n::tr("Deletions:"));
  mark_combo(ui, "tco_del", form.delete_mark, kDeleteMarks);
  colour_choice(ui, "tco_del_colour", theme_colours, form.delete_color, "By author", std::nullopt);
  ui.end_grid_row();
  ui.label(i18n::tr("Changed lines:"));
  mark_combo(ui, "tco_bar", form.changed_lines, kChangedLineMarks);
  colour_choice(ui, "tco_bar_colour", theme_colours, form.changed_lines_color, "Automatic",
                toolkit::Color{0x50, 0x50, 0x50, 255});
  ui.end_grid_row();
  ui.end_grid();
  ui.add_space(4);
  (void)ui.checkbox(i18n::tr("Track formatting"), form.track_formatting);

  const dialogs::Confirmation answer = dialogs::ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) {
    const UiResult result = app.run_command("review.trackingOptions", track_options_params(form));
    if (!result) app.set_notice(result.error().text);
    return true;
  }
  return answer.cancel;
}

void mark_combo(toolkit::Ui& ui, std::string_view id, std::string& value, std::span<const Choice> table) {
  dialogs::choice_combo(ui, id, value, table, 150, true);
}

}  // namespace ui::dialogs

namespace ui::dialogs {

bool draw_page(App& app, toolkit::Ui& ui, TrackOptionsDialog& dialog) {
  return dialogs::track_options_page(app, ui, dialog.form);
}

}  // namespace ui::dialogs
