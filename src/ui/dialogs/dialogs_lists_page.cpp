// The pages of the Define New Multilevel List and Track Changes Options dialogs, with the list
// preview and the colour choosers.
#include <algorithm>
#include <cmath>

#include "doc/char_props.h"
#include "layout/length.h"
#include "ui/dialogs/dialog_pages.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/dialogs_lists.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/colour_button.h"
#include "ui/toolkit/palette.h"

namespace ui::dialogs_lists {

namespace {

constexpr float kPreviewWidth = 300;
constexpr float kPreviewHeight = 179;
// Lowest value, in inches, that the length fields accept; negative positions can be entered.
constexpr float kLengthMinimum = -10;
constexpr float kSwatchSide = 16;

// A drop-down over a choice table; sets `value` to the chosen entry's value.
void choice_combo(toolkit::Ui& ui, std::string_view id, std::string& value, std::span<const Choice> table,
                  float width, bool translate) {
  std::vector<std::string> labels;
  // The table size stands for a value the table does not hold. Such a value stays in the form
  // until the user picks an entry, because the test after the combo rejects that index.
  std::size_t index = table.size();
  for (std::size_t i = 0; i < table.size(); ++i) {
    labels.push_back(translate ? i18n::tr(table[i].label) : std::string(table[i].label));
    if (table[i].value == value) index = i;
  }
  if (ui.combo(id, index, labels, width) && index < table.size()) value = std::string(table[index].value);
}

// Entry i names level i + 1. Called with a level's 0-based index, it lists exactly the levels
// above that one.
std::vector<std::string> level_names(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t n = 1; n <= count; ++n) names.push_back(i18n::fill(i18n::tr("Level {n}"), {{"n", std::to_string(n)}}));
  return names;
}

// `level` must be the entry of `form` at `index`; the form is needed as well for its list of
// linkable styles.
void number_format_grid(toolkit::Ui& ui, DefineListForm& form, ListLevelForm& level, std::size_t index) {
  ui.begin_grid("mll_number", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Enter formatting for number:"));
  (void)ui.text_field("mll_text", level.text);
  ui.end_grid_row();

  ui.label(i18n::tr("Number style for this level:"));
  std::vector<std::string> styles;
  // Starts past the end, so a format that is not in the table shows no selection and is not
  // overwritten.
  std::size_t style_index = std::size(kNumberStyles);
  for (std::size_t i = 0; i < std::size(kNumberStyles); ++i) {
    styles.push_back(number_style_label(kNumberStyles[i].value));
    if (kNumberStyles[i].value == level.format) style_index = i;
  }
  if (ui.combo("mll_style", style_index, styles) && style_index < std::size(kNumberStyles)) {
    // This can also rewrite the level's text. The text field was drawn earlier in this frame, so
    // it shows the new text on the next one.
    choose_number_style(level, index, kNumberStyles[style_index].value);
  }
  ui.end_grid_row();

  // The first level has no level above it, so it gets neither this row nor the restart row.
  if (index > 0) {
    ui.label(i18n::tr("Include level number from:"));
    const std::vector<std::string> above = level_names(index);
    // Reset past the end on each frame, so the combo works as a menu and keeps no selection. Each
    // pick appends to the text: entry 0 adds "%1", and picking it again adds another.
    std::size_t include = above.size();
    if (ui.combo("mll_include", include, above) && include < above.size()) include_level(level, include + 1);
    ui.end_grid_row();
  }

  ui.label(i18n::tr("Start at:"));
  (void)ui.drag_uint("mll_start", level.start, 0.25F, 0, 32767);
  ui.end_grid_row();

  if (index > 0) {
    (void)ui.checkbox(i18n::tr("Restart list after:"), level.restart);
    const std::vector<std::string> above = level_names(index);
    // Turns the stored 1-based level into a list position within the levels above. At index 2 a
    // stored 5 is limited to 2 and becomes position 1, "Level 2". The clamp needs index to be at
    // least 1, which the enclosing test ensures, and the form keeps its stored value until an
    // entry is picked.
    std::size_t after = std::clamp<std::size_t>(level.restart_after, 1, index) - 1;
    if (level.restart) {
      if (ui.combo("mll_restart", after, above) && after < above.size()) {
        level.restart_after = static_cast<std::uint32_t>(after + 1);
      }
    } else {
      // With restarting off, the level is still shown, as plain dimmed text that cannot be
      // changed.
      ui.label(above[after], 0, toolkit::FontFamily::Proportional, true);
    }
    ui.end_grid_row();
  }

  ui.label(i18n::tr("Link level to style:"));
  std::vector<std::string> links{i18n::tr("(no style)")};
  // Entry 0 is "(no style)", so linkable style i sits at entry i + 1 and the pick below subtracts
  // 1 again. The second member of a pair is shown and the first is stored. A style missing from
  // the list shows as entry 0 but stays in the form until something is picked.
  std::size_t link_index = 0;
  for (std::size_t i = 0; i < form.linkable_styles.size(); ++i) {
    links.push_back(form.linkable_styles[i].second);
    if (form.linkable_styles[i].first == level.style) link_index = i + 1;
  }
  if (ui.combo("mll_link", link_index, links)) {
    level.style = link_index == 0 ? std::string() : form.linkable_styles[link_index - 1].first;
  }
  ui.end_grid_row();

  ui.end_grid();
  // The font row holds three controls: laid out after the grid.
  ui.label(i18n::tr("Font:"));
  ui.same_line();
  (void)ui.text_field("mll_font", level.font, 110);
  ui.same_line();
  (void)ui.checkbox(i18n::tr("Bold"), level.bold);
  ui.same_line();
  (void)ui.checkbox(i18n::tr("Italic"), level.italic);
  (void)ui.checkbox(i18n::tr("Legal style numbering"), level.legal);
}

void position_grid(toolkit::Ui& ui, ListLevelForm& level) {
  ui.label(i18n::tr("Number alignment:"));
  constexpr Choice kAligns[] = {{"left", "Left"}, {"center", "Center"}, {"right", "Right"}};
  for (const Choice& align : kAligns) {
    ui.same_line();
    if (ui.radio(i18n::tr(align.label), level.align == align.value)) level.align = std::string(align.value);
  }
  ui.begin_grid("mll_position", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Aligned at:"));
  (void)dialogs::length_drag(ui, "mll_aligned", level.aligned_at, kLengthMinimum, 0);
  ui.end_grid_row();
  ui.label(i18n::tr("Text indent at:"));
  (void)dialogs::length_drag(ui, "mll_indent", level.indent_at, kLengthMinimum, 0);
  ui.end_grid_row();
  ui.label(i18n::tr("Follow number with:"));
  constexpr Choice kFollow[] = {{"tab", "Tab character"}, {"space", "Space"}, {"nothing", "Nothing"}};
  // The combo works on a copy in which anything but "space" and "nothing" reads as "tab". Writing
  // back only on a change means that drawing the page alone never alters the form.
  std::string follow = level.follow == "space" || level.follow == "nothing" ? level.follow : std::string("tab");
  const std::string before = follow;
  choice_combo(ui, "mll_follow", follow, kFollow, 0, true);
  if (follow != before) level.follow = follow;
  ui.end_grid_row();
  // Read after the combo, so a new choice takes effect on the tab stop controls in the same frame.
  // level_params uses the same two conditions to decide whether a tab position is sent.
  const bool tab = level.follow == "tab";
  if (tab) {
    (void)ui.checkbox(i18n::tr("Add tab stop at:"), level.tab_on);
  } else {
    ui.label(i18n::tr("Add tab stop at:"), 0, toolkit::FontFamily::Proportional, true);
  }
  if (tab && level.tab_on) {
    (void)dialogs::length_drag(ui, "mll_tab", level.tab_at, kLengthMinimum, 0);
  } else {
    // The position is kept in inches and turned into points for the formatter. Turning the tab
    // stop off does not clear it, so the value returns when the box is ticked again.
    ui.label(layout::format_length(0, level.tab_at * 72), 0, toolkit::FontFamily::Proportional, true);
  }
  ui.end_grid_row();
  ui.end_grid();
}

// Takes the colours from the open document's settings, so the choosers offer that document's
// theme.
std::vector<widgets::Rgb> session_theme_colours(const App& app) {
  return dialogs::grid_colours(app.session.doc.settings.themeColors);
}

}  // namespace

void colour_choice(toolkit::Ui& ui, std::string_view id, const std::vector<widgets::Rgb>& theme_colours,
                   std::string& value, std::string_view empty_label, std::optional<toolkit::Color> default_swatch) {
  // The button comes first because its row gives the place of the swatch. The value is parsed
  // again afterwards, as the menu may have changed it in this frame; the swatch below is painted
  // just for a value that is not a colour.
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
    // The side is a float, so the stripes are 5.33 wide and together fill the swatch with no gap
    // from integer division.
    const float third = kSwatchSide / 3;
    for (std::size_t i = 0; i < 3; ++i) {
      const float left = swatch.left + third * static_cast<float>(i);
      painter.fill_rect(toolkit::Rect{left, swatch.top, left + third, swatch.bottom}, kStripes[i]);
    }
  }
  // The outline has a transparent fill and is drawn last, so it frames the colour or the stripes
  // without covering them.
  painter.rounded_rect(swatch, 2, toolkit::Color{0, 0, 0, 0},
                       toolkit::Stroke{1, theme::interface_palette(ui.context()).border});
}

void paint_preview(toolkit::Ui& ui, const DefineListForm& form) {
  toolkit::Context& ctx = ui.context();
  const toolkit::Rect area = ui.allocate(kPreviewWidth, kPreviewHeight);
  toolkit::Painter& painter = ui.painter();
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  // The background is white whatever the interface palette, which is why the label and bar colours
  // below are fixed too.
  painter.rounded_rect(area, 2, toolkit::Color{255, 255, 255, 255}, toolkit::Stroke{1, palette.border});
  // `w` caps how far right a position may go and `s` is the number of drawing units per point. An
  // area 300 wide gives w = 260 and s = 284 / 324, about 0.877.
  const float w = area.width() - 40;
  const float s = (area.width() - 16) / 324;
  constexpr float kLabelSize = 10.5F;
  for (std::size_t i = 0; i < form.levels.size(); ++i) {
    const ListLevelForm& level = form.levels[i];
    const bool current = i == form.level;
    const std::string label = preview_label(form, i);
    const float label_width = label.empty() ? 0 : painter.text_width(label, kLabelSize, toolkit::FontFamily::Proportional);
    // Inches become points and then drawing units: 0.5 inch is 36 points, about 31.6 units, plus
    // the 8-unit inset. Negative positions are drawn at the inset and large ones stop at w.
    float x = std::min(w, std::max(0.0F, level.aligned_at * 72 * s)) + area.left + 8;
    // x is the alignment point. A right-aligned label ends there and a centred one straddles it,
    // so x is moved back to the label's left edge, from which the text is drawn.
    if (level.align == "right") x -= label_width;
    if (level.align == "center") x -= label_width / 2;
    // Rows are 19 units high and y is the middle of the row. For the ninth level that is 4 + 152 +
    // 9.5 = 165.5, which still fits the height of 179.
    const float y = area.top + 4 + 19 * static_cast<float>(i) + 9.5F;
    if (!label.empty()) {
      painter.text(toolkit::Point{x, y}, toolkit::Align::Min, toolkit::Align::Center, label, kLabelSize,
                   toolkit::FontFamily::Proportional,
                   current ? toolkit::Color{0, 0, 0, 255} : toolkit::Color{0x96, 0x96, 0x96, 255});
    }
    const float e = x + label_width;
    float start = e;
    // The bar stands for the paragraph text. It starts 3 units after the label for a space, right
    // at the label's end for "nothing", and otherwise at the text indent, but at least 2 units
    // past the label so that a long label is not overdrawn.
    if (level.follow == "space") {
      start = e + 3;
    } else if (level.follow != "nothing") {
      const float t = std::min(w, std::max(0.0F, level.indent_at * 72 * s)) + area.left + 8;
      start = std::max(t, e + 2);
    }
    // A label that reaches the right inset leaves no room, and the bar is skipped instead of being
    // drawn with its edges reversed.
    if (area.right - 8 > start) {
      painter.rounded_rect(toolkit::Rect{start, y - 2, area.right - 8, y + 2}, 1,
                           current ? toolkit::Color{0x78, 0x78, 0x78, 255} : toolkit::Color{0xCD, 0xCD, 0xCD, 255},
                           toolkit::Stroke{});
    }
  }
}

bool define_list_page(App& app, toolkit::Ui& ui, DefineListForm& form) {
  ui.begin_grid("mll_top", 2, toolkit::Point{16, 4});
  ui.begin_scroll("mll_levels", 150, kPreviewHeight + 40);
  ui.label(i18n::tr("Click level to modify:"));
  // The level list is handled before the preview, so a click highlights the new level in the same
  // frame. Edits made in the sections further down reach the preview on the next frame.
  for (std::size_t n = 1; n <= 9; ++n) {
    if (ui.selectable(std::to_string(n), form.level == n - 1)) form.level = n - 1;
  }
  ui.end_scroll();
  ui.begin_scroll("mll_preview", kPreviewWidth + 24, kPreviewHeight + 40);
  ui.label(i18n::tr("Preview"));
  paint_preview(ui, form);
  ui.end_scroll();
  ui.end_grid_row();
  ui.end_grid();

  const std::size_t index = std::min<std::size_t>(form.level, 8);
  // A form without the selected level has nothing to edit, so the dialog closes. The check must
  // come before the reference is taken.
  if (index >= form.levels.size()) return true;
  // The reference stays valid for the rest of the page because the sections below edit levels but
  // do not add or remove any.
  ListLevelForm& level = form.levels[index];
  dialogs::section_heading(ui, "Number format");
  number_format_grid(ui, form, level, index);
  dialogs::section_heading(ui, "Position");
  position_grid(ui, level);

  const dialogs::Confirmation answer = dialogs::ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) {
    // The whole form is sent, not just the selected level. The dialog closes whether or not the
    // command succeeds.
    const UiResult result = app.run_command("list.define", define_list_params(form));
    if (!result) app.set_notice(result.error().text);
    return true;
  }
  return answer.cancel;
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
    // A stored value that matches none of the choices leaves all the buttons clear and is kept
    // until one is clicked.
    if (ui.radio(i18n::tr(choice.label), form.balloons == choice.value)) form.balloons = std::string(choice.value);
  }

  dialogs::section_heading(ui, "Advanced");
  // Gathered once per frame and shared by the three colour choosers below.
  const std::vector<widgets::Rgb> theme_colours = session_theme_colours(app);
  ui.begin_grid("tco_advanced", 3, toolkit::Point{10, 6});
  ui.label(i18n::tr("Insertions:"));
  mark_combo(ui, "tco_ins", form.insert_mark, kInsertMarks);
  // No default swatch is passed, so an empty colour shows the stripes; track_options_params sends
  // it as "byAuthor".
  colour_choice(ui, "tco_ins_colour", theme_colours, form.insert_color, "By author", std::nullopt);
  ui.end_grid_row();
  ui.label(i18n::tr("Deletions:"));
  mark_combo(ui, "tco_del", form.delete_mark, kDeleteMarks);
  colour_choice(ui, "tco_del_colour", theme_colours, form.delete_color, "By author", std::nullopt);
  ui.end_grid_row();
  ui.label(i18n::tr("Changed lines:"));
  mark_combo(ui, "tco_bar", form.changed_lines, kChangedLineMarks);
  // An empty colour is drawn here as a fixed dark grey and is sent as "auto".
  colour_choice(ui, "tco_bar_colour", theme_colours, form.changed_lines_color, "Automatic",
                toolkit::Color{0x50, 0x50, 0x50, 255});
  ui.end_grid_row();
  ui.end_grid();
  ui.add_space(4);
  (void)ui.checkbox(i18n::tr("Track formatting"), form.track_formatting);

  const dialogs::Confirmation answer = dialogs::ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) {
    // The form is only read here, at OK; Cancel drops the edits without running the command. A
    // failure is reported as a notice, and the dialog closes all the same.
    const UiResult result = app.run_command("review.trackingOptions", track_options_params(form));
    if (!result) app.set_notice(result.error().text);
    return true;
  }
  return answer.cancel;
}

void mark_combo(toolkit::Ui& ui, std::string_view id, std::string& value, std::span<const Choice> table) {
  choice_combo(ui, id, value, table, 150, true);
}

}  // namespace ui::dialogs_lists

namespace ui::dialogs {

// Joins the dialog's state to its page. The form is passed by reference, so edits last from one
// frame to the next while the dialog is open.
bool draw_page(App& app, toolkit::Ui& ui, DefineListDialog& dialog) {
  return dialogs_lists::define_list_page(app, ui, dialog.form);
}

bool draw_page(App& app, toolkit::Ui& ui, TrackOptionsDialog& dialog) {
  return dialogs_lists::track_options_page(app, ui, dialog.form);
}

}  // namespace ui::dialogs
