// The Define New Multilevel List dialog: the number styles, the "list.define" parameters, the
// preview labels and painting, and its page.
#include "ui/dialogs/define_list.h"

#include <algorithm>
#include <cmath>

#include "base/ascii.h"
#include "doc/char_props.h"
#include "doc/numbering.h"
#include "commands/format/lists.h"
#include "commands/format/para_handlers.h"
#include "layout/length.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialogs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/colour_button.h"
#include "ui/toolkit/palette.h"

namespace ui {

namespace {

using base::Json;
using base::json_f32;

constexpr std::uint32_t kMaxListStart = 32767;
constexpr std::uint32_t kMaxRestartAfter = 8;
constexpr double kPointsPerInch = 72;

// A length in points as inches, when it is a number whose quotient is a finite float.
std::optional<float> inches_of(const Json& object, std::string_view key) {
  const Json* v = dialogs::json_member(object, key);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  // The division is done in double and then narrowed, so 36 points become 0.5. A result that is
  // not finite counts as absent, which lets callers use their own fallback.
  const auto inches = static_cast<float>(v->get<double>() / kPointsPerInch);
  if (!std::isfinite(inches)) return std::nullopt;
  return inches;
}

}  // namespace

// Builds the editable form of one level, turning point lengths into inches and giving missing
// values a default. The index is zero-based, while restart_after holds a one-based level number.
ListLevelForm ListLevelForm::from_level_json(std::size_t index, const Json& level) {
  ListLevelForm out;
  out.text = dialogs::json_text(level, "text");
  out.format = dialogs::json_text(level, "format");
  out.style = dialogs::json_text(level, "style");
  out.align = dialogs::json_text(level, "align");
  out.follow = dialogs::json_text(level, "follow");
  out.font = dialogs::json_text(level, "font");
  const std::optional<std::uint64_t> start = dialogs::json_count(level, "start");
  // A missing start becomes 1, an explicit 0 is kept, and 40000 is cut to 32767, the same upper
  // limit the dialog's drag field has.
  out.start = start ? static_cast<std::uint32_t>(std::min<std::uint64_t>(*start, kMaxListStart)) : 1;
  const auto at_index = static_cast<std::uint32_t>(std::min<std::size_t>(index, kMaxRestartAfter));
  // Three cases: 0 means never restart, a positive number names the level to restart after (20 is
  // cut to 8), and an absent value means restart after the level directly above. At index 3 an
  // absent value gives 3, the one-based number of that level.
  if (const std::optional<std::uint64_t> after = dialogs::json_count(level, "restartAfter")) {
    out.restart = *after != 0;
    out.restart_after =
        *after > 0 ? static_cast<std::uint32_t>(std::min<std::uint64_t>(*after, kMaxRestartAfter)) : at_index;
  } else {
    out.restart = true;
    out.restart_after = at_index;
  }
  // The first level has nothing above it, so its default comes out as 0; it is raised to 1 to keep
  // restart_after a valid one-based level number.
  if (out.restart_after == 0) out.restart_after = 1;
  out.aligned_at = inches_of(level, "alignedAt").value_or(0);
  const std::optional<float> indent = inches_of(level, "indentAt");
  out.indent_at = indent.value_or(0);
  // Whether a tab position exists decides the checkbox. Without one the field is preset to the
  // text indent, so switching the tab on starts from there, or from 0 when there is no indent
  // either.
  const std::optional<float> tab = inches_of(level, "tabAt");
  out.tab_on = tab.has_value();
  out.tab_at = tab ? *tab : indent.value_or(0);
  out.bold = dialogs::json_flag(level, "bold").value_or(false);
  out.italic = dialogs::json_flag(level, "italic").value_or(false);
  out.legal = dialogs::json_flag(level, "legal").value_or(false);
  return out;
}

// Writes the form's own state, with lengths in inches and the restart choice as two separate
// values. The command's parameters come from level_params instead, which uses points and a single
// restartAfter.
Json ListLevelForm::to_json() const {
  return Json{
      {"text", text},         {"format", format},          {"start", start},      {"restart", restart},
      {"restartAfter", restart_after}, {"style", style},   {"align", align},      {"alignedAt", json_f32(aligned_at)},
      {"indentAt", json_f32(indent_at)}, {"follow", follow}, {"tabOn", tab_on},   {"tabAt", json_f32(tab_at)},
      {"font", font},         {"bold", bold},              {"italic", italic},    {"legal", legal},
  };
}

// Starts from the list at the caret. When there is no such list, or its levels can't be found, the
// standard numbered list supplies the starting values.
DefineListForm DefineListForm::from_session(const engine::session::Session& session) {
  std::optional<commands::lists::Levels> found;
  if (const std::optional<std::uint32_t> num = commands::lists::list_at_caret(session)) {
    found = commands::lists::levels_of(session.doc.numbering, *num);
  }
  std::vector<doc::Level> levels;
  if (found) {
    levels.assign(found->begin(), found->end());
  } else {
    levels = doc::ListKind::of(doc::ListKind::Kind::Number).levels();
  }
  DefineListForm out;
  for (std::size_t i = 0; i < out.levels.size(); ++i) {
    // The loop runs over the form's levels, not the list's, so a list with fewer levels still
    // fills the form: the remaining ones are built from a null value and take the defaults.
    const Json level = i < levels.size() ? commands::lists::level_json(levels[i]) : Json(nullptr);
    out.levels[i] = ListLevelForm::from_level_json(i, level);
  }
  for (const doc::Style& style : session.doc.styles.styles) {
    // Keeps the id beside the name, because the dialog shows the name while the level stores the
    // id.
    if (style.kind == doc::StyleKind::Paragraph && !style.hidden) out.linkable_styles.emplace_back(style.id, style.name);
  }
  // Orders by name with plain string comparison, so capitals come before lower-case ASCII letters;
  // styles with equal names keep their document order.
  std::stable_sort(out.linkable_styles.begin(), out.linkable_styles.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  return out;
}

Json DefineListForm::to_json() const {
  Json listed = Json::array();
  for (const ListLevelForm& form : levels) listed.push_back(form.to_json());
  return Json{{"levels", std::move(listed)}, {"level", static_cast<std::uint64_t>(level)}};
}

}  // namespace ui

namespace ui::dialogs {
namespace {

using base::Json;

constexpr float kPointsPerInch = 72;

// Inches as points, multiplied in single precision; null when the result is not finite.
Json points_or_null(float inches) {
  // The multiplication can overflow a float, in which case null is sent rather than an infinite
  // number; 0.5 inches gives 36.
  const float points = inches * kPointsPerInch;
  return std::isfinite(points) ? base::json_f32(points) : Json(nullptr);
}


}  // namespace

// Only the bullet and "none" labels go through translation; the other labels are returned as they
// stand in the table. A format that is not in the table reads as "None".
std::string number_style_label(std::string_view format) {
  for (const Choice& style : kNumberStyles) {
    if (style.value != format) continue;
    if (format == "bullet") return "• " + i18n::tr(style.label);
    if (format == "none") return i18n::tr(style.label);
    return std::string(style.label);
  }
  return i18n::tr("None");
}

// Turns one form level into command parameters, from inches to points. An empty style, a blank
// font and an unused tab stop are sent as null; the tab stop counts as used when the number is
// followed by a tab and its checkbox is on.
Json level_params(const ListLevelForm& level, std::size_t index) {
  Json restart_after;
  // Folds the checkbox and the level number into one value, the reverse of from_level_json: 0 for
  // no restart, null for the level directly above, otherwise the level's number. At index 3,
  // restart_after 2 is sent as 2, while 3 becomes null. The first level sends null whenever
  // restart is on.
  if (!level.restart) {
    restart_after = 0;
  } else if (index > 0 && level.restart_after < index) {
    restart_after = level.restart_after;
  } else {
    restart_after = nullptr;
  }
  // This is a view into level.font, so a copy is made where it goes into the result.
  const std::string_view font = base::trim_ascii_space(level.font);
  return Json{
      {"format", level.format},
      {"text", level.text},
      {"start", level.start},
      {"restartAfter", std::move(restart_after)},
      {"style", level.style.empty() ? Json(nullptr) : Json(level.style)},
      {"align", level.align},
      {"alignedAt", points_or_null(level.aligned_at)},
      {"indentAt", points_or_null(level.indent_at)},
      {"follow", level.follow},
      {"tabAt", level.follow == "tab" && level.tab_on ? points_or_null(level.tab_at) : Json(nullptr)},
      {"font", font.empty() ? Json(nullptr) : Json(std::string(font))},
      {"bold", level.bold},
      {"italic", level.italic},
      {"legal", level.legal},
  };
}

Json define_list_params(const DefineListForm& form) {
  Json levels = Json::array();
  // Sends every level of the form, changed or not, and the position in the array tells which level
  // it is.
  for (std::size_t i = 0; i < form.levels.size(); ++i) levels.push_back(level_params(form.levels[i], i));
  return Json{{"levels", std::move(levels)}};
}

// Changes the text along with the style where the old text would no longer fit. A bullet replaces
// it outright; leaving a bullet, or text with no '%', gives the level's own number, such as "%2."
// at index 1. Otherwise custom text such as "%1.%2" survives the change.
void choose_number_style(ListLevelForm& level, std::size_t index, std::string_view format) {
  if (format == "bullet") {
    level.text = "•";
  } else if (level.format == "bullet" || level.text.find('%') == std::string::npos) {
    level.text = "%" + std::to_string(index + 1) + ".";
  }
  // Set last, because the test above needs the previous format to see that a bullet is being left.
  level.format = std::string(format);
}

// Here n is the one-based level number and is added at the end of the text: "%2." with n = 1
// becomes "%2.%1".
void include_level(ListLevelForm& level, std::size_t n) { level.text += "%" + std::to_string(n); }

// Anything other than "nothing" and "space" reads as a tab, and the returned label is not
// translated.
std::string_view follow_label(std::string_view follow) {
  if (follow == "nothing") return "Nothing";
  if (follow == "space") return "Space";
  return "Tab character";
}

// Expands the level's text with the start values of the levels it names. With starts of 1 and 3
// and decimal formats, "%1.%2" on the second level gives "1.3". A "none" level, or an index past
// the last level, gives an empty label.
std::string preview_label(const DefineListForm& form, std::size_t index) {
  const std::size_t count = form.levels.size();
  if (index >= count) return {};
  const ListLevelForm& level = form.levels[index];
  if (level.format == "none") return {};
  if (level.format == "bullet") return level.text;
  std::string out;
  const std::string& text = level.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A '%' with no digit after it, including one at the very end, is copied as ordinary text. The
    // bound is tested before text[i + 1] is read.
    if (c != '%' || i + 1 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9') {
      out += c;
      continue;
    }
    // A placeholder takes a single digit, so "%12" is level 1 followed by a literal "2". Digits
    // are one-based, and "%0" is read as the first level.
    const std::size_t digit = static_cast<std::size_t>(text[i + 1] - '0');
    const std::size_t k = digit == 0 ? 0 : digit - 1;
    // Skips the digit, which would otherwise be copied after the number.
    ++i;
    doc::NumFormat format = doc::NumFormat::Decimal;
    std::uint32_t value = 1;
    if (k < count) {
      // Legal numbering shows the other levels' numbers as decimals while the level's own number
      // keeps its format. With an upper-roman first level, "%1.%2" on a legal second level begins
      // with "1" instead of "I".
      if (k == index || !level.legal) format = doc::parse_num_format(form.levels[k].format);
      if (form.levels[k].start != 0) value = form.levels[k].start;
    }
    out += doc::format_number(format, value);
  }
  return out;
}

namespace {

// The height fits the nine rows that paint_preview draws 19 apart with 4 above and below: 4 + 9 ×
// 19 + 4 = 179. Changing the row step or the number of levels means changing it too.
constexpr float kPreviewWidth = 300;
constexpr float kPreviewHeight = 179;
constexpr float kLengthMinimum = -10;

// Names are one-based, so entry i is "Level i + 1"; callers add 1 to a chosen entry to get the
// level number.
std::vector<std::string> level_names(std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t n = 1; n <= count; ++n) names.push_back(i18n::fill(i18n::tr("Level {n}"), {{"n", std::to_string(n)}}));
  return names;
}

void number_format_grid(toolkit::Ui& ui, DefineListForm& form, ListLevelForm& level, std::size_t index) {
  ui.begin_grid("mll_number", 2, toolkit::Point{10, 6});
  ui.label(i18n::tr("Enter formatting for number:"));
  (void)ui.text_field("mll_text", level.text);
  ui.end_grid_row();

  ui.label(i18n::tr("Number style for this level:"));
  std::vector<std::string> styles;
  // One past the end stands for a format that is not in the table, which is why the index is
  // checked again before it is used on kNumberStyles.
  std::size_t style_index = std::size(kNumberStyles);
  for (std::size_t i = 0; i < std::size(kNumberStyles); ++i) {
    styles.push_back(number_style_label(kNumberStyles[i].value));
    if (kNumberStyles[i].value == level.format) style_index = i;
  }
  if (ui.combo("mll_style", style_index, styles) && style_index < std::size(kNumberStyles)) {
    choose_number_style(level, index, kNumberStyles[style_index].value);
  }
  ui.end_grid_row();

  // The first level has no levels above it, so this row and the restart row are left out for it.
  if (index > 0) {
    ui.label(i18n::tr("Include level number from:"));
    const std::vector<std::string> above = level_names(index);
    // The index is reset past the end on each draw, so the combo holds no value and works as an
    // insert command: picking the first entry adds "%1" to the text.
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
    // The clamp keeps the entry inside the list of levels above; on the third level (index 2) a
    // stored 8 is shown as entry 1, "Level 2". It needs index to be at least 1, which the
    // enclosing test ensures. The stored number changes only when an entry is picked.
    std::size_t after = std::clamp<std::size_t>(level.restart_after, 1, index) - 1;
    if (level.restart) {
      if (ui.combo("mll_restart", after, above) && after < above.size()) {
        level.restart_after = static_cast<std::uint32_t>(after + 1);
      }
    } else {
      ui.label(above[after], 0, toolkit::FontFamily::Proportional, true);
    }
    ui.end_grid_row();
  }

  ui.label(i18n::tr("Link level to style:"));
  std::vector<std::string> links{i18n::tr("(no style)")};
  // Entry 0 is "(no style)", so style i sits at entry i + 1 and the lookup below subtracts 1. A
  // stored style that is not among the linkable ones also shows as entry 0, but stays in the level
  // until another entry is picked.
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
  std::string follow = level.follow == "space" || level.follow == "nothing" ? level.follow : std::string("tab");
  const std::string before = follow;
  dialogs::choice_combo(ui, "mll_follow", follow, kFollow, 0, true);
  if (follow != before) level.follow = follow;
  ui.end_grid_row();
  const bool tab = level.follow == "tab";
  if (tab) {
    (void)ui.checkbox(i18n::tr("Add tab stop at:"), level.tab_on);
  } else {
    ui.label(i18n::tr("Add tab stop at:"), 0, toolkit::FontFamily::Proportional, true);
  }
  // The position can be edited only while a tab follows the number and the checkbox is on.
  // Otherwise it is shown as text and keeps its value for when the tab is switched on again.
  if (tab && level.tab_on) {
    (void)dialogs::length_drag(ui, "mll_tab", level.tab_at, kLengthMinimum, 0);
  } else {
    // The form holds inches and the formatter is given points, hence the factor of 72.
    ui.label(layout::format_length(0, level.tab_at * 72), 0, toolkit::FontFamily::Proportional, true);
  }
  ui.end_grid_row();
  ui.end_grid();
}

}  // namespace

// Draws one row per level: the label at its aligned position, then a grey bar standing for the
// paragraph text. The level being edited is drawn darker than the others.
void paint_preview(toolkit::Ui& ui, const DefineListForm& form) {
  toolkit::Context& ctx = ui.context();
  const toolkit::Rect area = ui.allocate(kPreviewWidth, kPreviewHeight);
  toolkit::Painter& painter = ui.painter();
  const theme::InterfacePalette palette = theme::interface_palette(ctx);
  painter.rounded_rect(area, 2, toolkit::Color{255, 255, 255, 255}, toolkit::Stroke{1, palette.border});
  // w is the furthest a position may reach, and s scales points to the width between the 8-unit
  // margins. In an area 300 wide, w is 260 and s is 284 / 324, about 0.877.
  const float w = area.width() - 40;
  const float s = (area.width() - 16) / 324;
  constexpr float kLabelSize = 10.5F;
  for (std::size_t i = 0; i < form.levels.size(); ++i) {
    const ListLevelForm& level = form.levels[i];
    const bool current = i == form.level;
    const std::string label = preview_label(form, i);
    const float label_width = label.empty() ? 0 : painter.text_width(label, kLabelSize, toolkit::FontFamily::Proportional);
    // Inches become scaled points and are held between 0 and w before the margin is added, so a
    // negative or very large position still lands inside the box. In a 300-wide area, 0.5 inches
    // is 36 points, about 31.6 units, plus the margin of 8.
    float x = std::min(w, std::max(0.0F, level.aligned_at * 72 * s)) + area.left + 8;
    // The aligned position is the label's right edge or its centre in these cases, so the label
    // moves left by its whole or half width.
    if (level.align == "right") x -= label_width;
    if (level.align == "center") x -= label_width / 2;
    // This is the row's vertical centre, half of the 19-unit step below its top: 13.5 for the
    // first level and 165.5 for the ninth.
    const float y = area.top + 4 + 19 * static_cast<float>(i) + 9.5F;
    if (!label.empty()) {
      painter.text(toolkit::Point{x, y}, toolkit::Align::Min, toolkit::Align::Center, label, kLabelSize,
                   toolkit::FontFamily::Proportional,
                   current ? toolkit::Color{0, 0, 0, 255} : toolkit::Color{0x96, 0x96, 0x96, 255});
    }
    const float e = x + label_width;
    // The bar begins where the text would: directly after the label, 3 units on for a space, or at
    // the text indent for a tab. A tab never puts it closer than 2 units to the label, so a label
    // longer than the indent pushes the bar along.
    float start = e;
    if (level.follow == "space") {
      start = e + 3;
    } else if (level.follow != "nothing") {
      const float t = std::min(w, std::max(0.0F, level.indent_at * 72 * s)) + area.left + 8;
      start = std::max(t, e + 2);
    }
    // A label that reaches the right margin leaves no room, and the bar is skipped rather than
    // drawn with a negative width.
    if (area.right - 8 > start) {
      painter.rounded_rect(toolkit::Rect{start, y - 2, area.right - 8, y + 2}, 1,
                           current ? toolkit::Color{0x78, 0x78, 0x78, 255} : toolkit::Color{0xCD, 0xCD, 0xCD, 255},
                           toolkit::Stroke{});
    }
  }
}

// Draws the whole page and returns true once the dialog is finished, by OK or Cancel. The controls
// write straight into the form, and nothing reaches the document until OK runs the command.
bool define_list_page(App& app, toolkit::Ui& ui, DefineListForm& form) {
  ui.begin_grid("mll_top", 2, toolkit::Point{16, 4});
  ui.begin_scroll("mll_levels", 150, kPreviewHeight + 40);
  ui.label(i18n::tr("Click level to modify:"));
  // The buttons show one-based numbers and store a zero-based level. They come before the preview
  // and the fields, so a click switches both in the same pass.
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
  // With no level to edit the page reports itself finished instead of indexing past the array.
  if (index >= form.levels.size()) return true;
  // A reference into the form, so edits made below are already in place when define_list_params
  // reads the form on OK.
  ListLevelForm& level = form.levels[index];
  dialogs::section_heading(ui, "Number format");
  number_format_grid(ui, form, level, index);
  dialogs::section_heading(ui, "Position");
  position_grid(ui, level);

  const dialogs::Confirmation answer = dialogs::ok_cancel_buttons(ui, i18n::tr("OK"));
  if (answer.ok) {
    const UiResult result = app.run_command("list.define", define_list_params(form));
    // A failed command leaves its error text as a notice, and the page still reports itself
    // finished, so the entered values are not offered for another try.
    if (!result) app.set_notice(result.error().text);
    return true;
  }
  return answer.cancel;
}

}  // namespace ui::dialogs

namespace ui::dialogs {

// The form belongs to the dialog object, which is how edits last from one draw to the next; the
// result is passed on unchanged.
bool draw_page(App& app, toolkit::Ui& ui, DefineListDialog& dialog) {
  return dialogs::define_list_page(app, ui, dialog.form);
}

}  // namespace ui::dialogs
