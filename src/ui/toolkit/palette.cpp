/*
 * Holds four constant colour sets and turns the chosen theme into two things: the palette that
 * painters fetch, and the toolkit's light and dark styles. `apply_theme` stores the choice,
 * rebuilds both styles and sets the preference between them; `interface_palette` later reads the
 * same stored choice, which keeps custom painting and toolkit widgets in matching colours. Order
 * matters: the visuals are replaced whole, so the Frost details, and after them the effect
 * preferences, have to follow.
 */
#include "ui/toolkit/palette.h"

#include <algorithm>
#include <cmath>

#include "ui/toolkit/ui_memory.h"

namespace ui::theme {
namespace {

// The Frost accent base scaled to alpha 68, premultiplied.
constexpr toolkit::Color frost_selection(bool night) {
  constexpr std::uint8_t alpha = 68;
  // Rounds to nearest in integers: 0x24 is 36, 36 * 136 + 255 is 5151, and 5151 / 510 gives 10,
  // where the exact value is 9.6. A channel of 255 gives 68, so no channel exceeds alpha, as
  // premultiplied colour requires.
  const auto scale = [](std::uint8_t channel) {
    return static_cast<std::uint8_t>((channel * alpha * 2 + 255) / 510);  // round(channel * 68 / 255)
  };
  // These are the same bytes as `accent` in the two Frost sets; a new accent there has to be
  // entered here too, or the selection keeps the old tint.
  return night ? toolkit::Color{scale(0x99), scale(0xD7), scale(0xFF), alpha}
               : toolkit::Color{scale(0x24), scale(0x68), scale(0x9B), alpha};
}

// Translucent entries are already multiplied by their alpha: `selection` is `accent` at alpha
// 0x48, so 0x3B (59) becomes 59 * 72 / 255, about 17, or 0x11. Entered unmultiplied it would paint
// too bright. The designated initialisers have to keep the order in which the struct declares its
// fields.
constexpr InterfacePalette kLight{
    .chrome = {0xF0, 0xF0, 0xF0, 0xFF},
    .panel = {0xF9, 0xF9, 0xF9, 0xFF},
    .tab_strip = {0xF0, 0xF0, 0xF0, 0xFF},
    .canvas_bg = {0xE6, 0xE6, 0xE6, 0xFF},
    .pane = {0xFA, 0xFA, 0xFA, 0xFF},
    .separator = {0xE1, 0xE1, 0xE1, 0xFF},
    .border = {0xC8, 0xC8, 0xC8, 0xFF},
    .text = {0x24, 0x24, 0x24, 0xFF},
    .text_secondary = {0x61, 0x61, 0x61, 0xFF},
    .text_disabled = {0xA8, 0xA8, 0xA8, 0xFF},
    .icon = {0x42, 0x42, 0x42, 0xFF},
    .hover = {0xE6, 0xE6, 0xE6, 0xFF},
    .pressed = {0xD6, 0xD6, 0xD6, 0xFF},
    .accent_soft = {0xDD, 0xE3, 0xF8, 0xFF},
    .accent = {0x3B, 0x5B, 0xDB, 0xFF},
    .accent_text = {0x2B, 0x47, 0xB5, 0xFF},
    .on_accent = {0xFF, 0xFF, 0xFF, 0xFF},
    .field = {0xFF, 0xFF, 0xFF, 0xFF},
    .field_border = {0xC7, 0xC7, 0xC7, 0xFF},
    .group_label = {0x70, 0x70, 0x70, 0xFF},
    .card = {0xFF, 0xFF, 0xFF, 0xFF},
    .card_border = {0xD4, 0xD4, 0xD4, 0xFF},
    .text_muted = {0x70, 0x70, 0x70, 0xFF},
    .status_bar = {0xF0, 0xF0, 0xF0, 0xFF},
    .selection = {0x11, 0x1A, 0x3E, 0x48},
    .highlight_yellow = {0x90, 0x7E, 0x22, 0x90},
    .black = {0x00, 0x00, 0x00, 0xFF},
    .shadow_soft = {0x00, 0x00, 0x00, 0x22},
    .light_surface = {0xFF, 0xFF, 0xFF, 0xFF},
    .shadow_strong = {0x00, 0x00, 0x00, 0x28},
    .window = {0xFF, 0xFF, 0xFF, 0xFF},
    .blue = {0x2F, 0x6F, 0xD0, 0xFF},
    .red = {0xD1, 0x3B, 0x3B, 0xFF},
    .green = {0x2E, 0x8B, 0x57, 0xFF},
    .orange = {0xE0, 0x7B, 0x1F, 0xFF},
    .dark = false,
};

// `selection` is this set's own `accent` at alpha 0x55, one third: 0x7A (122) becomes 41, or 0x29.
// Both shadows have a higher alpha than in the light set, as black shows less on dark surfaces.
constexpr InterfacePalette kDark{
    .chrome = {0x1F, 0x1F, 0x1F, 0xFF},
    .panel = {0x29, 0x29, 0x29, 0xFF},
    .tab_strip = {0x1F, 0x1F, 0x1F, 0xFF},
    .canvas_bg = {0x14, 0x14, 0x14, 0xFF},
    .pane = {0x26, 0x26, 0x26, 0xFF},
    .separator = {0x3A, 0x3A, 0x3A, 0xFF},
    .border = {0x55, 0x55, 0x55, 0xFF},
    .text = {0xEE, 0xEE, 0xEE, 0xFF},
    .text_secondary = {0xC8, 0xC8, 0xC8, 0xFF},
    .text_disabled = {0x6A, 0x6A, 0x6A, 0xFF},
    .icon = {0xDD, 0xDD, 0xDD, 0xFF},
    .hover = {0x3D, 0x3D, 0x3D, 0xFF},
    .pressed = {0x4A, 0x4A, 0x4A, 0xFF},
    .accent_soft = {0x2E, 0x3A, 0x66, 0xFF},
    .accent = {0x7A, 0x93, 0xF0, 0xFF},
    .accent_text = {0x9C, 0xB0, 0xF5, 0xFF},
    .on_accent = {0xFF, 0xFF, 0xFF, 0xFF},
    .field = {0x1E, 0x1E, 0x1E, 0xFF},
    .field_border = {0x58, 0x58, 0x58, 0xFF},
    .group_label = {0xA0, 0xA0, 0xA0, 0xFF},
    .card = {0x2E, 0x2E, 0x2E, 0xFF},
    .card_border = {0x45, 0x45, 0x45, 0xFF},
    .text_muted = {0xA0, 0xA0, 0xA0, 0xFF},
    .status_bar = {0x1F, 0x1F, 0x1F, 0xFF},
    .selection = {0x29, 0x31, 0x50, 0x55},
    .highlight_yellow = {0x58, 0x4A, 0x00, 0x70},
    .black = {0x00, 0x00, 0x00, 0xFF},
    .shadow_soft = {0x00, 0x00, 0x00, 0x60},
    .light_surface = {0xF2, 0xF2, 0xF2, 0xFF},
    .shadow_strong = {0x00, 0x00, 0x00, 0x5A},
    .window = {0x2B, 0x2B, 0x2B, 0xFF},
    .blue = {0x6C, 0x9B, 0xEA, 0xFF},
    .red = {0xEE, 0x6A, 0x6A, 0xFF},
    .green = {0x5B, 0xC0, 0x8A, 0xFF},
    .orange = {0xF0, 0xA0, 0x50, 0xFF},
    .dark = true,
};

// The entries from `highlight_yellow` on equal those of the light set, `window` apart. Some roles
// share a colour here: `text_disabled` equals `text_secondary`, so colour alone does not set
// disabled text apart from secondary text.
constexpr InterfacePalette kFrostDay{
    .chrome = {0xE8, 0xEE, 0xF4, 0xFF},
    .panel = {0xF5, 0xF8, 0xFC, 0xFF},
    .tab_strip = {0xE8, 0xEE, 0xF4, 0xFF},
    .canvas_bg = {0xE8, 0xEE, 0xF4, 0xFF},
    .pane = {0xF5, 0xF8, 0xFC, 0xFF},
    .separator = {0xBC, 0xCA, 0xD8, 0xFF},
    .border = {0x71, 0x87, 0x9B, 0xFF},
    .text = {0x1C, 0x2B, 0x3A, 0xFF},
    .text_secondary = {0x4D, 0x62, 0x75, 0xFF},
    .text_disabled = {0x4D, 0x62, 0x75, 0xFF},
    .icon = {0x1C, 0x2B, 0x3A, 0xFF},
    .hover = {0xE0, 0xEB, 0xF5, 0xFF},
    .pressed = {0xCE, 0xDF, 0xEB, 0xFF},
    .accent_soft = {0xD3, 0xE8, 0xF8, 0xFF},
    .accent = {0x24, 0x68, 0x9B, 0xFF},
    .accent_text = {0x1D, 0x5D, 0x91, 0xFF},
    .on_accent = {0xFF, 0xFF, 0xFF, 0xFF},
    .field = {0xFF, 0xFF, 0xFF, 0xFF},
    .field_border = {0x71, 0x87, 0x9B, 0xFF},
    .group_label = {0x4D, 0x62, 0x75, 0xFF},
    .card = {0xF5, 0xF8, 0xFC, 0xFF},
    .card_border = {0xE8, 0xEE, 0xF4, 0xFF},
    .text_muted = {0x4D, 0x62, 0x75, 0xFF},
    .status_bar = {0xE8, 0xEE, 0xF4, 0xFF},
    .selection = frost_selection(false),
    .highlight_yellow = {0x90, 0x7E, 0x22, 0x90},
    .black = {0x00, 0x00, 0x00, 0xFF},
    .shadow_soft = {0x00, 0x00, 0x00, 0x22},
    .light_surface = {0xFF, 0xFF, 0xFF, 0xFF},
    .shadow_strong = {0x00, 0x00, 0x00, 0x28},
    .window = {0xF5, 0xF8, 0xFC, 0xFF},
    .blue = {0x2F, 0x6F, 0xD0, 0xFF},
    .red = {0xD1, 0x3B, 0x3B, 0xFF},
    .green = {0x2E, 0x8B, 0x57, 0xFF},
    .orange = {0xE0, 0x7B, 0x1F, 0xFF},
    .dark = false,
};

// The entries from `highlight_yellow` on equal those of the dark set, again apart from `window`.
// The accent is pale, so `on_accent` is dark here while the other three sets have white; whatever
// is drawn on the accent should take its colour from `on_accent`.
constexpr InterfacePalette kFrostNight{
    .chrome = {0x11, 0x18, 0x21, 0xFF},
    .panel = {0x1B, 0x27, 0x34, 0xFF},
    .tab_strip = {0x11, 0x18, 0x21, 0xFF},
    .canvas_bg = {0x11, 0x18, 0x21, 0xFF},
    .pane = {0x1B, 0x27, 0x34, 0xFF},
    .separator = {0x44, 0x59, 0x6C, 0xFF},
    .border = {0x81, 0x9B, 0xAF, 0xFF},
    .text = {0xEA, 0xF1, 0xF8, 0xFF},
    .text_secondary = {0xB8, 0xC7, 0xD6, 0xFF},
    .text_disabled = {0xB8, 0xC7, 0xD6, 0xFF},
    .icon = {0xEA, 0xF1, 0xF8, 0xFF},
    .hover = {0x29, 0x3E, 0x52, 0xFF},
    .pressed = {0x32, 0x4A, 0x61, 0xFF},
    .accent_soft = {0x29, 0x4A, 0x64, 0xFF},
    .accent = {0x99, 0xD7, 0xFF, 0xFF},
    .accent_text = {0xB3, 0xE2, 0xFF, 0xFF},
    .on_accent = {0x10, 0x24, 0x38, 0xFF},
    .field = {0x14, 0x20, 0x2D, 0xFF},
    .field_border = {0x81, 0x9B, 0xAF, 0xFF},
    .group_label = {0xB8, 0xC7, 0xD6, 0xFF},
    .card = {0x1B, 0x27, 0x34, 0xFF},
    .card_border = {0x11, 0x18, 0x21, 0xFF},
    .text_muted = {0xB8, 0xC7, 0xD6, 0xFF},
    .status_bar = {0x11, 0x18, 0x21, 0xFF},
    .selection = frost_selection(true),
    .highlight_yellow = {0x58, 0x4A, 0x00, 0x70},
    .black = {0x00, 0x00, 0x00, 0xFF},
    .shadow_soft = {0x00, 0x00, 0x00, 0x60},
    .light_surface = {0xF2, 0xF2, 0xF2, 0xFF},
    .shadow_strong = {0x00, 0x00, 0x00, 0x5A},
    .window = {0x1B, 0x27, 0x34, 0xFF},
    .blue = {0x6C, 0x9B, 0xEA, 0xFF},
    .red = {0xEE, 0x6A, 0x6A, 0xFF},
    .green = {0x5B, 0xC0, 0x8A, 0xFF},
    .orange = {0xF0, 0xA0, 0x50, 0xFF},
    .dark = true,
};

}  // namespace

InterfacePalette InterfacePalette::frost(bool night) { return night ? kFrostNight : kFrostDay; }
InterfacePalette InterfacePalette::light() { return kLight; }
// Cannot be called `dark`, as the struct's flag has that name and a class cannot give it to a
// function too.
InterfacePalette InterfacePalette::dark_set() { return kDark; }

// Lists the members by address in the order of their declaration, so an index means the same
// colour in every set; an index of 35 or more gives a default colour. A new colour needs a place
// in the declaration, the four sets, this table and `kColourCount`. A count larger than the table
// would leave null pointers at its end.
toolkit::Color InterfacePalette::at(std::size_t index) const {
  const toolkit::Color* colours[kColourCount] = {
      &chrome,      &panel,        &tab_strip,   &canvas_bg,      &pane,          &separator,     &border,
      &text,        &text_secondary, &text_disabled, &icon,       &hover,         &pressed,       &accent_soft,
      &accent,      &accent_text,  &on_accent,   &field,          &field_border,  &group_label,   &card,
      &card_border, &text_muted,   &status_bar,  &selection,      &highlight_yellow, &black,      &shadow_soft,
      &light_surface, &shadow_strong, &window,   &blue,           &red,           &green,         &orange};
  return index < kColourCount ? *colours[index] : toolkit::Color{};
}

bool style_is_dark(ThemeChoice choice, std::optional<bool> system_dark) {
  switch (choice) {
    case ThemeChoice::Dark:
    case ThemeChoice::FrostNight: return true;
    case ThemeChoice::System: return system_dark.value_or(false);
    // Light and Frost Day end here whatever the system's mode is.
    default: return false;
  }
}

InterfacePalette interface_palette(toolkit::Context& ctx) {
  const ThemeChoice choice = ui_memory::theme_choice(ctx).value_or(ThemeChoice::Light);
  // The Frost choices are settled first because `style_is_dark` gives just dark or light: Frost
  // Night would pass as dark below and get `kDark`.
  if (choice == ThemeChoice::FrostDay) return kFrostDay;
  if (choice == ThemeChoice::FrostNight) return kFrostNight;
  return style_is_dark(choice, ctx.system_dark()) ? kDark : kLight;
}

// Overwrites chosen fields of the toolkit's own visuals; the rest keep the toolkit's values.
// Outside Frost that includes `weak_text` and the rounding of `open`, and for both kinds the
// border of `active`, which `apply_frost_details` sets afterwards for Frost.
toolkit::Visuals visuals_from_palette(const InterfacePalette& p, bool frost) {
  toolkit::Visuals v = toolkit::default_style(p.dark).visuals;
  const float widget_rounding = frost ? 7 : 4;
  v.panel_fill = p.panel;
  v.window_fill = p.window;
  v.window_stroke = {1, p.border};
  v.window_rounding = frost ? 12 : 8;
  v.menu_rounding = frost ? 10 : 6;
  v.window_shadow = {{0, 8}, 28, 0, toolkit::Color{0, 0, 0, static_cast<std::uint8_t>(p.dark ? 140 : 50)}};
  v.popup_shadow = {{0, 4}, 16, 0, toolkit::Color{0, 0, 0, static_cast<std::uint8_t>(p.dark ? 120 : 40)}};
  v.extreme_background = p.field;
  v.faint_background = p.pane;
  v.hyperlink = p.accent_text;
  // Frost marks a selection with the opaque `accent_soft` and an outline in the text colour; the
  // others use the translucent `selection` with an accent outline.
  v.selection_fill = frost ? p.accent_soft : p.selection;
  v.selection_stroke = frost ? toolkit::Stroke{1, p.text} : toolkit::Stroke{1, p.accent};
  if (frost) v.weak_text = p.text_secondary;
  v.noninteractive.border = {1, p.separator};
  v.noninteractive.foreground = {1, p.text};
  v.inactive.fill = p.field;
  v.inactive.border = {1, p.field_border};
  v.inactive.foreground = {1, p.text};
  v.inactive.rounding = widget_rounding;
  v.hovered.fill = p.hover;
  v.hovered.border = frost ? toolkit::Stroke{1.5F, p.accent} : toolkit::Stroke{1, p.border};
  v.hovered.foreground = {1, p.text};
  v.hovered.rounding = widget_rounding;
  v.active.fill = p.pressed;
  v.active.foreground = {1, p.text};
  v.active.rounding = widget_rounding;
  v.open.fill = p.pressed;
  if (frost) v.open.rounding = widget_rounding;
  return v;
}

void apply_text_styles(toolkit::Context& ctx) {
  toolkit::Styles& styles = ctx.styles();
  // Setting the animation time back to the toolkit's value is what undoes an earlier reduce
  // motion. The light style serves for both, as `default_style` varies the visuals and not the
  // spacing.
  const float default_animation = toolkit::default_style(false).spacing.animation_time;
  for (toolkit::Style* style : {&styles.light, &styles.dark}) {
    toolkit::Spacing& s = style->spacing;
    s.item_spacing = {6, 4};
    s.button_padding = {8, 3};
    s.interact_size = {24, 22};
    s.menu_margin = 6;
    s.tooltip_delay = 0.45F;
    s.animation_time = default_animation;
    s.small_size = 10.5F;
    s.body_size = 12.5F;
    s.button_size = 12.5F;
    s.heading_size = 17;
    s.heading_family = toolkit::FontFamily::Semibold;
  }
}

// Has to run after the visuals are assigned, since `visuals_from_palette` results replace the
// whole struct and with it these borders.
void apply_frost_details(toolkit::Context& ctx) {
  toolkit::Styles& styles = ctx.styles();
  styles.light.visuals.active.border = {2, kFrostDay.accent};
  styles.dark.visuals.active.border = {2, kFrostNight.accent};
}

void apply_theme(toolkit::Context& ctx, ThemeChoice choice) {
  ui_memory::set_theme_choice(ctx, choice);
  const bool frost_day = choice == ThemeChoice::FrostDay, frost_night = choice == ThemeChoice::FrostNight;
  toolkit::Styles& styles = ctx.styles();
  // A Frost set takes the slot that its preference selects below: Frost Day fills the light slot
  // and prefers light, while the dark slot gets the plain `kDark`. For System both slots hold the
  // plain sets, so a change of the system's mode finds the right one ready.
  styles.light.visuals = visuals_from_palette(frost_day ? kFrostDay : kLight, frost_day);
  styles.dark.visuals = visuals_from_palette(frost_night ? kFrostNight : kDark, frost_night);
  if (frost_day || frost_night) apply_frost_details(ctx);
  apply_text_styles(ctx);
  switch (choice) {
    case ThemeChoice::Light:
    case ThemeChoice::FrostDay: styles.preference = toolkit::ThemePreference::Light; break;
    case ThemeChoice::Dark:
    case ThemeChoice::FrostNight: styles.preference = toolkit::ThemePreference::Dark; break;
    case ThemeChoice::System: styles.preference = toolkit::ThemePreference::System; break;
  }
}

// Takes effects away and never gives them back: a false flag leaves the styles as they are.
// Turning a preference off therefore needs `apply_theme` first, which renews the shadows and the
// animation time.
void apply_effect_preferences(toolkit::Context& ctx, bool reduce_transparency, bool reduce_motion) {
  toolkit::Styles& styles = ctx.styles();
  for (toolkit::Style* style : {&styles.light, &styles.dark}) {
    if (reduce_motion) style->spacing.animation_time = 0;
    if (reduce_transparency) {
      style->visuals.window_shadow = {};
      style->visuals.popup_shadow = {};
    }
  }
}

toolkit::Color scaled(toolkit::Color colour, float factor) {
  // Rounds before clamping: 200 times 1.5 is 300 and becomes 255, and a negative factor gives 0.
  // The clamp works on `long`, the result type of `lround`, so the value is in range before it is
  // narrowed to a byte. Scaling alpha along with the colour keeps a premultiplied colour valid
  // when fading.
  const auto channel = [factor](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(static_cast<float>(v) * factor), 0L, 255L));
  };
  return toolkit::Color{channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a)};
}

}  // namespace ui::theme
