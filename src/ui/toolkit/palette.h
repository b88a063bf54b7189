// The interface palette: the 35 colours of the current theme that every painter asks for,
// with the four fixed sets (light, dark, Frost Day, Frost Night). Plain values; any thread.
#pragma once

#include <cstddef>
#include <optional>

#include "ui/toolkit/theme.h"
#include "ui/toolkit/toolkit.h"

namespace ui::theme {

// The interface colours of one theme (premultiplied RGBA), in their fixed order, and whether
// the set is a dark one. A plain value built afresh on each request.
struct InterfacePalette {
  toolkit::Color chrome, panel, tab_strip, canvas_bg, pane, separator, border, text, text_secondary,
      text_disabled, icon, hover, pressed, accent_soft, accent, accent_text, on_accent, field, field_border,
      group_label, card, card_border, text_muted, status_bar, selection, highlight_yellow, black, shadow_soft,
      light_surface, shadow_strong, window, blue, red, green, orange;
  bool dark = false;

  static constexpr std::size_t kColourCount = 35;

  // The Frost Day (night false) or Frost Night set.
  static InterfacePalette frost(bool night);
  static InterfacePalette light();
  static InterfacePalette dark_set();

  // The colour at `index` (0 to 34) in the table order.
  toolkit::Color at(std::size_t index) const;
};

// Every channel of a colour, alpha included, times `factor`, rounded and kept within 0 to 255.
toolkit::Color scaled(toolkit::Color colour, float factor);

// Whether the toolkit style in force for `choice` is dark: Dark and Frost Night are, System
// follows the system's mode (an unknown mode counts as light), the others are light.
bool style_is_dark(ThemeChoice choice, std::optional<bool> system_dark);

// The palette painters use: the Frost sets for the Frost choices, otherwise the light or dark
// set as the style in force says. Reads the choice that the frame stored in the context's
// memory (light before any). Allocates nothing.
InterfacePalette interface_palette(toolkit::Context& ctx);

// The toolkit visuals of a palette, starting from the toolkit's own light or dark visuals as
// the palette's dark flag says; `frost` selects the Frost shapes and selection.
toolkit::Visuals visuals_from_palette(const InterfacePalette& palette, bool frost);

// Stores the choice for painters and installs its light and dark styles and the preference
// between them.
void apply_theme(toolkit::Context& ctx, ThemeChoice choice);

// Spacing and text sizes of both styles.
void apply_text_styles(toolkit::Context& ctx);

// The Frost themes' stronger border on active widgets, in both styles.
void apply_frost_details(toolkit::Context& ctx);

// Reduce motion stops animations, reduce transparency removes window and popup shadows, in
// both styles. Run after apply_theme, which restores what these take away.
void apply_effect_preferences(toolkit::Context& ctx, bool reduce_transparency, bool reduce_motion);

}  // namespace ui::theme
