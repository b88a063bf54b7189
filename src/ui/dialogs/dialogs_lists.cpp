/*
 * Turns the multilevel list and tracking forms into command parameters and into the label text
 * that the controls and the preview show. define_list_params passes each level with its index to
 * level_params, where inches become points and an empty font or style becomes null.
 * choose_number_style and include_level are the two functions that change a form: they maintain
 * the "%n" references in a level's text, which preview_label later expands. No state is kept
 * between calls.
 */
#include "ui/dialogs/dialogs_lists.h"

#include <algorithm>
#include <cmath>

#include "base/ascii.h"
#include "doc/char_props.h"
#include "doc/numbering.h"
#include "engine/cmd/format/para_handlers.h"
#include "ui/i18n/i18n.h"

namespace ui::dialogs_lists {
namespace {

using base::Json;

constexpr float kPointsPerInch = 72;

// Inches as points, multiplied in single precision; null when the result is not finite.
Json points_or_null(float inches) {
  // 0.5 inch gives 36 points. A finite but huge length can overflow in this product, so the test
  // is made on the points and not on the inches.
  const float points = inches * kPointsPerInch;
  return std::isfinite(points) ? base::json_f32(points) : Json(nullptr);
}


}  // namespace

std::string number_style_label(std::string_view format) {
  for (const Choice& style : kNumberStyles) {
    if (style.value != format) continue;
    if (format == "bullet") return "• " + i18n::tr(style.label);
    if (format == "none") return i18n::tr(style.label);
    return std::string(style.label);
  }
  return i18n::tr("None");
}

Json level_params(const ListLevelForm& level, std::size_t index) {
  Json restart_after;
  // Gives 0 when restarting is off, the stored 1-based level when it is below the index, and null
  // otherwise. At index 3 a stored 2 is sent as 2, but 3, the level directly above, is sent as
  // null. Index 0 has no level above and also gets null.
  if (!level.restart) {
    restart_after = 0;
  } else if (index > 0 && level.restart_after < index) {
    restart_after = level.restart_after;
  } else {
    restart_after = nullptr;
  }
  // A font of nothing but spaces counts as no font and is sent as null.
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
  for (std::size_t i = 0; i < form.levels.size(); ++i) levels.push_back(level_params(form.levels[i], i));
  return Json{{"levels", std::move(levels)}};
}

void choose_number_style(ListLevelForm& level, std::size_t index, std::string_view format) {
  // The second test needs the old format, so the new one is stored last. Text with a '%' survives
  // a change between number styles; a bullet at index 2 that becomes a number gets "%3.".
  if (format == "bullet") {
    level.text = "•";
  } else if (level.format == "bullet" || level.text.find('%') == std::string::npos) {
    level.text = "%" + std::to_string(index + 1) + ".";
  }
  level.format = std::string(format);
}

void include_level(ListLevelForm& level, std::size_t n) { level.text += "%" + std::to_string(n); }

std::string_view follow_label(std::string_view follow) {
  if (follow == "nothing") return "Nothing";
  if (follow == "space") return "Space";
  return "Tab character";
}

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
    // A '%' without a digit after it is copied as it stands. One digit is read, so "%12" is level
    // 1's number followed by a plain 2.
    if (c != '%' || i + 1 >= text.size() || text[i + 1] < '0' || text[i + 1] > '9') {
      out += c;
      continue;
    }
    const std::size_t digit = static_cast<std::size_t>(text[i + 1] - '0');
    // "%0" is treated like "%1", which keeps the subtraction from wrapping.
    const std::size_t k = digit == 0 ? 0 : digit - 1;
    ++i;
    doc::NumFormat format = doc::NumFormat::Decimal;
    std::uint32_t value = 1;
    // A reference past the last level keeps the decimal 1 set above.
    if (k < count) {
      // Legal numbering shows the other levels in decimal and this level in its own style: "I.a"
      // becomes "1.a". A start of 0 is previewed as 1.
      if (k == index || !level.legal) format = doc::parse_num_format(form.levels[k].format);
      if (form.levels[k].start != 0) value = form.levels[k].start;
    }
    out += doc::format_number(format, value);
  }
  return out;
}

std::string hex_colour(std::string_view text) {
  const std::optional<doc::Rgb> rgb = doc::parse_hex_color(text);
  return rgb ? engine::cmd::para::hex_rgb(*rgb) : std::string();
}

Json track_options_params(const TrackOptionsForm& form) {
  // An empty colour in the form means that no fixed colour was chosen, and it goes out as a
  // keyword instead of an empty string.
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

}  // namespace ui::dialogs_lists
