// The Design tab commands: themes, theme fonts and colours, style sets, paragraph spacing,
// watermark, page colour and page borders. They write the document's settings, style sheet
// and section properties; the layout draws what they set.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "doc/color.h"
#include "doc/document.h"
#include "commands/command_kit.h"

namespace commands::design {

// The 11 rows of the design table, in table order.
std::vector<CommandSpec> commands();

// A built-in theme: heading (major) and body (minor) fonts and six accent colours.
struct ThemePreset {
  std::string_view name;
  std::string_view heading_font;
  std::string_view body_font;
  std::array<doc::Rgb, 6> accents;
};

// The built-in themes, the look of a new document first.
extern const std::array<ThemePreset, 6> kThemePresets;

// The accent colour style sets draw with: theme colour entry 5 (accent 1) when the list has
// more than 4 entries, else 0F4761.
doc::Rgb current_accent(const doc::Document& d);

// Makes the fonts the document's theme fonts: the settings, the default character font and
// every style that names a font (headings, "Title" and "Aptos Display" take the heading font,
// the others the body font unless they already use the heading font).
void apply_theme_fonts(doc::Document& d, std::string_view heading, std::string_view body);

// Gives the built-in styles that carry the accent the colour: "Heading1" to "Heading5" (an
// id of "Heading" and one byte not above "5"), "IntenseQuote", "IntenseEmphasis" and
// "IntenseReference" take it as their text colour and on the top and bottom sides of their
// paragraph borders; the theme's first accent (its fifth colour) becomes it when the list
// has one.
void apply_accent_color(doc::Document& document, doc::Rgb color);

// ---- Handlers ----

// {"name"}: a preset by name, ignoring ASCII case: fonts, accents and theme name.
Reply theme(Session& s, const base::Json& params);
// {"heading", "body"?}: the theme fonts alone.
Reply theme_fonts(Session& s, const base::Json& params);
// {"name"}: the first accent of a preset alone.
Reply theme_colors(Session& s, const base::Json& params);
// {"name"}: a fresh built-in style sheet with the set's changes, keeping the document's own
// styles, default font, theme fonts and accent.
Reply style_set(Session& s, const base::Json& params);
// {"value"}: space after and line spacing of the default paragraph properties.
Reply paragraph_spacing(Session& s, const base::Json& params);
Reply watermark(Session& s, const base::Json& params);
Reply page_color(Session& s, const base::Json& params);
Reply page_borders(Session& s, const base::Json& params);
// Leaves "These settings will be used for new documents." as the status; stores nothing.
Reply set_default(Session& s, const base::Json& params);
// The preset names in table order.
Reply themes(Session& s, const base::Json& params);

// "design.effects": the theme's effects.
Reply design_effects(Session& s, const base::Json& params);

}  // namespace commands::design
