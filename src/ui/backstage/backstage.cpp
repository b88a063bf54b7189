/*
 * Works out small facts for the file view from plain values: export choices from a format table, a
 * greeting from a time text, a grid from a width, a match from a search text. These helpers keep
 * no state between calls. The three list bodies at the end act on the program instead: they draw
 * rows 22 points apart, and a chosen row runs its command on the app and then closes the innermost
 * popup. They store nothing either, so the marked row is worked out again at every call.
 */
#include "ui/backstage/backstage.h"

#include <algorithm>
#include <cmath>

#include "base/float_text.h"
#include "base/unicode_case.h"
#include "base/utf8.h"
#include "base/white_space.h"
#include "commands/command_kit.h"
#include "engine/io_codecs.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::backstage {
namespace {

bool removed_from_file_names(char32_t c) {
  return c < 32 || (c >= 127 && c <= 159) || std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos;
}

}  // namespace

// The entries hold views, not copies, so the text the format table refers to must outlive the
// result. The first extension listed for a format is the one used.
std::vector<ExportFormat> export_formats(const engine::io::Codecs& codecs) {
  std::vector<ExportFormat> out;
  for (const engine::io::FileFormat& format : codecs.formats) {
    if (!format.label.empty() && format.write && !format.extensions.empty()) {
      out.push_back(ExportFormat{format.label, format.extensions.front()});
    }
  }
  return out;
}

std::string trim_white_space(std::string_view text) { return std::string(base::trim_white_space(text)); }

// The limit counts decoded characters that were kept, not bytes, so a multi-byte character is
// never split and a removed one uses up nothing. With limit 2, "a/b:c" gives "ab": the slash is
// dropped uncounted and the loop stops after "b".
std::string sanitize_file_name(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size() && kept < limit;) {
    const base::utf8::Decoded d = base::utf8::decode_lossy(text, i);
    if (!removed_from_file_names(d.scalar)) {
      base::utf8::append(out, d.scalar);
      ++kept;
    }
    i += d.length;
  }
  return out;
}

std::string_view greeting_for(std::string_view iso_time) {
  int hour = 9;
  const std::size_t t = iso_time.find('T');
  // Both hour digits must exist before they are read. A text that fails this or the digit test
  // leaves hour at 9, which gives the morning greeting.
  if (t != std::string_view::npos && t + 2 < iso_time.size()) {
    const char a = iso_time[t + 1];
    const char b = iso_time[t + 2];
    if (a >= '0' && a <= '9' && b >= '0' && b <= '9') hour = (a - '0') * 10 + (b - '0');
  }
  if (hour < 12) return i18n::key("Good morning");
  if (hour < 18) return i18n::key("Good afternoon");
  return i18n::key("Good evening");
}

CardGrid card_grid_for(float width) {
  CardGrid grid;
  // n cards and n - 1 gaps fit when n * 150 + (n - 1) * 18 <= width, so n is the floor of (width +
  // 18) / 168. A width of 500 gives 3 columns; a width of 100 gives 0, raised to 1, with the card
  // narrowed to 100.
  const double columns = std::floor((static_cast<double>(width) + kCardGap) / (kCardMaxWidth + kCardGap));
  // The finite test comes first because a clamp lets not-a-number through, and converting that to
  // an integer is undefined.
  grid.columns = static_cast<std::size_t>(std::clamp(std::isfinite(columns) ? columns : 1.0, 1.0, 100.0));
  grid.card_width = std::min(width, kCardMaxWidth);
  return grid;
}

bool template_matches(std::string_view search, const BuiltinTemplate& entry) {
  const std::string query = base::unicode_lowered(trim_white_space(search));
  if (query.empty()) return true;
  // The id is compared as it stands because the built-in ids are already lower case. Searching
  // both the English and the translated label lets either wording find the template.
  return entry.id.find(query) != std::string_view::npos ||
         base::unicode_lowered(entry.label).find(query) != std::string::npos ||
         base::unicode_lowered(i18n::tr(entry.label)).find(query) != std::string::npos;
}

layout::PaintOptions preview_paint_options() { return layout::PaintOptions{}; }

std::string thumbnail_key(std::string_view id, float pixels_per_point) {
  return "tpl:" + std::string(id) + ":" + base::f32_text(pixels_per_point);
}

float theme_choices(toolkit::Context& ctx, App& app, toolkit::Point origin, float width) {
  float y = origin.y;
  for (const ThemeEntry& entry : kThemeEntries) {
    if (widgets::menu_entry(ctx, {origin.x, y}, width, i18n::tr(entry.label), "", true, app.ui.theme == entry.choice)) {
      (void)app.run_command("ui.theme", base::Json{{"value", std::string(entry.value)}});
      widgets::close_innermost(ctx);
    }
    // The row advances even when it was just chosen, so the returned height stays 5 * 22 = 110.
    y += 22;
  }
  return y - origin.y;
}

float language_choices(toolkit::Context& ctx, App& app, toolkit::Point origin, float width,
                       std::string_view automatic_label) {
  float y = origin.y;
  if (widgets::menu_entry(ctx, {origin.x, y}, width, automatic_label, "", true, app.ui.language == "auto")) {
    (void)app.run_command("ui.language", base::Json{{"value", "auto"}});
    widgets::close_innermost(ctx);
  }
  y += 22;
  for (const i18n::LanguageInfo& language : i18n::LANGUAGES) {
    if (widgets::menu_entry(ctx, {origin.x, y}, width, language.native_name, "", true,
                            app.ui.language == language.code)) {
      (void)app.run_command("ui.language", base::Json{{"value", std::string(language.code)}});
      widgets::close_innermost(ctx);
    }
    y += 22;
  }
  return y - origin.y;
}

float interface_size_choices(toolkit::Context& ctx, App& app, std::uint16_t current, toolkit::Point origin,
                             float width) {
  // If `current` is none of the listed sizes, no row is marked.
  float y = origin.y;
  for (const std::uint16_t size : kInterfaceSizes) {
    if (widgets::menu_entry(ctx, {origin.x, y}, width, std::to_string(size) + "%", "", true, current == size)) {
      (void)app.run_command("ui.interfaceSize", base::Json{{"percent", size}});
      widgets::close_innermost(ctx);
    }
    y += 22;
  }
  return y - origin.y;
}

}  // namespace ui::backstage
