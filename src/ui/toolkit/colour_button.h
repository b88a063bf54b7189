// The colour fields of dialogs: the chooser button (a swatch and a drop-down button naming the
// colour), the row that parses a colour text for it, and the two drop-down bodies, which write
// "RRGGBB" or the empty text into the dialog's field and run no command; the dialog applies
// its fields when it is confirmed. The drop-down opens inside the dialog, under its button.
// Interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "doc/char_props.h"
#include "ui/toolkit/dialog_ui.h"
#include "ui/toolkit/toolkit.h"
#include "ui/toolkit/widgets_kit.h"

namespace ui::dialogs {

// What a drop-down body did: its size, and whether an entry was chosen (the drop-down then
// closes).
struct ColourMenuResult {
  toolkit::Point size;
  bool chosen = false;
};

// The drop-down with "No Color" on top of the theme colour grid, at `origin`.
ColourMenuResult colour_field_menu(toolkit::Context& ctx, toolkit::Point origin, std::string& field,
                                   const std::vector<widgets::Rgb>& theme_colours);
// The same with an option the dialog names ("By author", "Automatic") in place of "No Color".
ColourMenuResult colour_field_menu_with_option(toolkit::Context& ctx, toolkit::Point origin,
                                               std::string_view option_label, std::string& field,
                                               const std::vector<widgets::Rgb>& theme_colours);
// The size of either body.
toolkit::Point colour_menu_size();

// The chooser bound to `text`: a 16 by 16 swatch of `colour` (a diagonal line for none) and a
// drop-down button showing the text, or the translated "No Color" (or `option_label`) without
// a colour. `id` keeps whether its drop-down is open. Returns the row's rectangle (the
// drop-down, while open, lies under it).
toolkit::Rect colour_button(toolkit::Ui& ui, std::string_view id, std::optional<doc::Rgb> colour, std::string& text,
                   const std::vector<widgets::Rgb>& theme_colours,
                   std::optional<std::string_view> option_label = std::nullopt);

// The chooser for a colour text: parsed as six hexadecimal digits after any "#" signs, in
// either case; anything else shows as no colour.
void colour_row(toolkit::Ui& ui, std::string_view id, std::string& text,
                const std::vector<widgets::Rgb>& theme_colours);

// The theme colours of a document for the grid.
std::vector<widgets::Rgb> grid_colours(const std::vector<doc::Rgb>& theme_colors);

}  // namespace ui::dialogs
