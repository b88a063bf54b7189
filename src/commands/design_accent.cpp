// The accent colour of the built-in styles that carry it.
#include <string_view>

#include "commands/design.h"

namespace commands::design {

namespace {

constexpr std::size_t kFirstAccent = 4;  // dk1, lt1, dk2, lt2, then accent 1

bool carries_accent(std::string_view id) {
  if (id.size() == 8 && id.starts_with("Heading")) return static_cast<unsigned char>(id[7]) <= '5';
  return id == "IntenseQuote" || id == "IntenseEmphasis" || id == "IntenseReference";
}

}  // namespace

void apply_accent_color(doc::Document& document, doc::Rgb color) {
  for (doc::Style& style : document.styles.styles) {
    if (!carries_accent(style.id)) continue;
    style.chr.color = doc::TextColor::of(color);
    if (std::optional<doc::Borders>& borders = style.para.borders) {
      if (borders->top) borders->top->color = color;
      if (borders->bottom) borders->bottom->color = color;
    }
  }
  std::vector<doc::Rgb>& theme = document.settings.themeColors;
  if (theme.size() > kFirstAccent) theme[kFirstAccent] = color;
}

}  // namespace commands::design
