#include "ui/toolkit/theme.h"

#include <array>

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

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view theme_name(ThemeChoice choice) {
  for (const ThemeRow& row : kThemes) {
    if (row.choice == choice) return row.name;
  }
  return "light";
}

std::optional<ThemeChoice> parse_theme(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  for (const ThemeRow& row : kThemes) {
    if (row.name.size() != text.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < text.size() && same; ++i) same = lower(text[i]) == row.name[i];
    if (same) return row.choice;
  }
  return std::nullopt;
}

}  // namespace ui::theme
