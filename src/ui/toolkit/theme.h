// The interface themes: the five choices, their names in the settings file and the
// "ui.theme" query, and the reader of those names. Plain values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui::theme {

enum class ThemeChoice : std::uint8_t { Light, Dark, System, FrostDay, FrostNight };

// "light", "dark", "system", "frost-day" or "frost-night".
std::string_view theme_name(ThemeChoice choice);

// The choice named by `text`, trimmed of white space and compared ignoring ASCII case; none
// for any other text.
std::optional<ThemeChoice> parse_theme(std::string_view text);

}  // namespace ui::theme
