/*
 * One table of five rows serves both directions, so a name that `theme_name` gives for a listed
 * choice is read back by `parse_theme` as that same choice.
 */
#include "ui/toolkit/theme.h"

#include <array>

#include "base/ascii.h"

namespace ui::theme {
namespace {

struct ThemeRow {
  ThemeChoice choice;
  std::string_view name;
};

constexpr std::array<ThemeRow, 5> kThemes{{
    {ThemeChoice::Light, "light"},
    {ThemeChoice::Dark, "dark"},
    {ThemeChoice::System, "system"},
    {ThemeChoice::FrostDay, "frost-day"},
    {ThemeChoice::FrostNight, "frost-night"},
}};

}  // namespace

std::string_view theme_name(ThemeChoice choice) {
  for (const ThemeRow& row : kThemes) {
    if (row.choice == choice) return row.name;
  }
  // Reached just by a value outside the table, such as one cast from an integer.
  return "light";
}

std::optional<ThemeChoice> parse_theme(std::string_view text) {
  text = base::trim_ascii_space(text);
  for (const ThemeRow& row : kThemes) {
    if (base::ascii_iequals(text, row.name)) return row.choice;
  }
  return std::nullopt;
}

}  // namespace ui::theme
