/*
 * Checks themes from their names through the palettes to the toolkit styles and the painted
 * canvas, and then how the system's colour scheme is read. A theme choice is stored in a context's
 * UI memory; a palette request combines it with the system's dark setting, while applying a theme
 * stores the choice and fills both the light and the dark style. Running a frame carries the app's
 * own setting into the context. The global allocation operators are replaced for the whole
 * program, so that one test can compare a counter before and after its loop. The last test changes
 * the process environment and puts it back before it ends.
 */
#include "ui/toolkit/palette.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/sample.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/ui_memory.h"
#include "program_services.h"

// Counts the allocations of this program, to show that a palette request makes none. The
// replacements pair malloc and free themselves, which the compiler cannot see at the call sites.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Atomic because any thread may allocate. It is initialised at compile time, so allocations made
// by other static objects before main already find it ready.
std::atomic<std::size_t> allocations{0};
}  // namespace

// A request for 0 bytes is raised to 1, because malloc(0) may return null and that would be taken
// for a lack of memory. Relaxed order is enough: only the number matters, and no other data is
// published through it.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// This form reports failure by returning null, so it passes on malloc's result unchecked and must
// not throw.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
// The array forms forward to the single-object ones, so each request is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Memory from the forms above comes from malloc, so each matching delete has to end in free. The
// sized forms ignore the size, and releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using ui::theme::InterfacePalette;
using ui::theme::ThemeChoice;

// Packs a colour as 0xRRGGBBAA, so the accent 3B, 5B, DB with alpha FF reads as 0x3B5BDBFF in the
// tables. Each part is widened to unsigned before its shift; otherwise a red of 0x80 or more would
// be shifted into the sign bit of an int.
std::uint32_t rgba(ui::toolkit::Color c) {
  return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

TEST(Theme, ParseNames) {
  struct Case {
    const char* text;
    std::optional<ThemeChoice> choice;
  };
  // Surrounding whitespace and letter case are ignored, but the rest must be a complete name:
  // "frost" and "frostday" without its hyphen are refused. An unknown name gives no value instead
  // of a default, so the caller decides what to fall back on.
  const Case cases[] = {
      {" Frost-Night ", ThemeChoice::FrostNight}, {"FROST-DAY", ThemeChoice::FrostDay}, {"\tsystem\n", ThemeChoice::System},
      {"Dark", ThemeChoice::Dark},                {"light", ThemeChoice::Light},        {"frost", std::nullopt},
      {"frostday", std::nullopt},                 {"", std::nullopt},                   {"light dark", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::theme::parse_theme(c.text), c.choice) << c.text;
  // Each name written for a choice must parse back to the same choice, or a saved setting would be
  // lost when it is read.
  for (ThemeChoice t : {ThemeChoice::Light, ThemeChoice::Dark, ThemeChoice::System, ThemeChoice::FrostDay,
                        ThemeChoice::FrostNight}) {
    EXPECT_EQ(ui::theme::parse_theme(ui::theme::theme_name(t)), t);
  }
}

TEST(Theme, PaletteTables) {
  struct Row {
    const char* name;
    std::uint32_t light, dark, day, night;
  };
  // Rows are matched to the palette by position, and the name serves only the failure message. A
  // colour inserted in the palette needs its row at the same place, or all rows after it are
  // compared with the wrong colour.
  const Row rows[] = {
      {"chrome", 0xF0F0F0FF, 0x1F1F1FFF, 0xE8EEF4FF, 0x111821FF},
      {"panel", 0xF9F9F9FF, 0x292929FF, 0xF5F8FCFF, 0x1B2734FF},
      {"tab_strip", 0xF0F0F0FF, 0x1F1F1FFF, 0xE8EEF4FF, 0x111821FF},
      {"canvas_bg", 0xE6E6E6FF, 0x141414FF, 0xE8EEF4FF, 0x111821FF},
      {"pane", 0xFAFAFAFF, 0x262626FF, 0xF5F8FCFF, 0x1B2734FF},
      {"separator", 0xE1E1E1FF, 0x3A3A3AFF, 0xBCCAD8FF, 0x44596CFF},
      {"border", 0xC8C8C8FF, 0x555555FF, 0x71879BFF, 0x819BAFFF},
      {"text", 0x242424FF, 0xEEEEEEFF, 0x1C2B3AFF, 0xEAF1F8FF},
      {"text_secondary", 0x616161FF, 0xC8C8C8FF, 0x4D6275FF, 0xB8C7D6FF},
      {"text_disabled", 0xA8A8A8FF, 0x6A6A6AFF, 0x4D6275FF, 0xB8C7D6FF},
      {"icon", 0x424242FF, 0xDDDDDDFF, 0x1C2B3AFF, 0xEAF1F8FF},
      {"hover", 0xE6E6E6FF, 0x3D3D3DFF, 0xE0EBF5FF, 0x293E52FF},
      {"pressed", 0xD6D6D6FF, 0x4A4A4AFF, 0xCEDFEBFF, 0x324A61FF},
      {"accent_soft", 0xDDE3F8FF, 0x2E3A66FF, 0xD3E8F8FF, 0x294A64FF},
      {"accent", 0x3B5BDBFF, 0x7A93F0FF, 0x24689BFF, 0x99D7FFFF},
      {"accent_text", 0x2B47B5FF, 0x9CB0F5FF, 0x1D5D91FF, 0xB3E2FFFF},
      {"on_accent", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x102438FF},
      {"field", 0xFFFFFFFF, 0x1E1E1EFF, 0xFFFFFFFF, 0x14202DFF},
      {"field_border", 0xC7C7C7FF, 0x585858FF, 0x71879BFF, 0x819BAFFF},
      {"group_label", 0x707070FF, 0xA0A0A0FF, 0x4D6275FF, 0xB8C7D6FF},
      {"card", 0xFFFFFFFF, 0x2E2E2EFF, 0xF5F8FCFF, 0x1B2734FF},
      {"card_border", 0xD4D4D4FF, 0x454545FF, 0xE8EEF4FF, 0x111821FF},
      {"text_muted", 0x707070FF, 0xA0A0A0FF, 0x4D6275FF, 0xB8C7D6FF},
      {"status_bar", 0xF0F0F0FF, 0x1F1F1FFF, 0xE8EEF4FF, 0x111821FF},
      {"selection", 0x111A3E48, 0x29315055, 0x0A1C2944, 0x29394444},
      {"highlight_yellow", 0x907E2290, 0x584A0070, 0x907E2290, 0x584A0070},
      {"black", 0x000000FF, 0x000000FF, 0x000000FF, 0x000000FF},
      {"shadow_soft", 0x00000022, 0x00000060, 0x00000022, 0x00000060},
      {"light_surface", 0xFFFFFFFF, 0xF2F2F2FF, 0xFFFFFFFF, 0xF2F2F2FF},
      {"shadow_strong", 0x00000028, 0x0000005A, 0x00000028, 0x0000005A},
      {"window", 0xFFFFFFFF, 0x2B2B2BFF, 0xF5F8FCFF, 0x1B2734FF},
      {"blue", 0x2F6FD0FF, 0x6C9BEAFF, 0x2F6FD0FF, 0x6C9BEAFF},
      {"red", 0xD13B3BFF, 0xEE6A6AFF, 0xD13B3BFF, 0xEE6A6AFF},
      {"green", 0x2E8B57FF, 0x5BC08AFF, 0x2E8B57FF, 0x5BC08AFF},
      {"orange", 0xE07B1FFF, 0xF0A050FF, 0xE07B1FFF, 0xF0A050FF},
  };
  // Stops the build when a colour is added or removed without its row, which also keeps the
  // indexes in the loop within the palette.
  static_assert(std::size(rows) == InterfacePalette::kColourCount);
  const InterfacePalette light = InterfacePalette::light(), dark = InterfacePalette::dark_set(),
                         day = InterfacePalette::frost(false), night = InterfacePalette::frost(true);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rgba(light.at(i)), rows[i].light) << rows[i].name;
    EXPECT_EQ(rgba(dark.at(i)), rows[i].dark) << rows[i].name;
    EXPECT_EQ(rgba(day.at(i)), rows[i].day) << rows[i].name;
    EXPECT_EQ(rgba(night.at(i)), rows[i].night) << rows[i].name;
  }
  EXPECT_FALSE(light.dark);
  EXPECT_TRUE(dark.dark);
  EXPECT_FALSE(day.dark);
  EXPECT_TRUE(night.dark);
  // Named fields line up with the order: spot checks through the names.
  EXPECT_EQ(rgba(light.text_secondary), 0x616161FFu);
  EXPECT_EQ(rgba(light.separator), 0xE1E1E1FFu);
  EXPECT_EQ(rgba(night.selection), 0x29394444u);
}

TEST(Theme, PaletteFollowsTheChoiceAndTheSystem) {
  struct Case {
    std::optional<ThemeChoice> stored;
    std::optional<bool> system_dark;
    // The canvas background differs in all four palettes, so this one colour tells which palette
    // was returned.
    std::uint32_t canvas;
  };
  // With nothing stored the palette is light even on a dark system. Only the System choice looks
  // at the system, and it takes an unknown mode as light; the Frost choices keep their own
  // brightness.
  const Case cases[] = {
      {std::nullopt, true, 0xE6E6E6FF},           {ThemeChoice::Light, true, 0xE6E6E6FF},
      {ThemeChoice::Dark, false, 0x141414FF},     {ThemeChoice::System, true, 0x141414FF},
      {ThemeChoice::System, false, 0xE6E6E6FF},   {ThemeChoice::System, std::nullopt, 0xE6E6E6FF},
      {ThemeChoice::FrostDay, true, 0xE8EEF4FF},  {ThemeChoice::FrostNight, false, 0x111821FF},
  };
  for (const Case& c : cases) {
    // A new context for each case, so a choice stored by the previous row cannot stand in for a
    // missing one.
    ui::toolkit::HeadlessContext ctx;
    ctx.system_dark_mode = c.system_dark;
    if (c.stored) ui::ui_memory::set_theme_choice(ctx, *c.stored);
    EXPECT_EQ(rgba(ui::theme::interface_palette(ctx).canvas_bg), c.canvas)
        << (c.stored ? ui::theme::theme_name(*c.stored) : "none");
  }
}

TEST(Theme, PaletteRequestAllocatesNothing) {
  ui::toolkit::HeadlessContext ctx;
  ui::ui_memory::set_theme_choice(ctx, ThemeChoice::FrostNight);
  // Read after the choice is stored, because storing it may allocate and only the requests are
  // under test.
  const std::size_t before = allocations.load();
  std::uint32_t sum = 0;
  // Summing a channel uses every result and shows that the right palette was read: 100 times 0xEA,
  // the red of the Frost night text, is 23400.
  for (int i = 0; i < 100; ++i) sum += ui::theme::interface_palette(ctx).text.r;
  EXPECT_EQ(allocations.load(), before);
  EXPECT_EQ(sum, 100u * 0xEA);
}

TEST(Theme, CanvasTakesThePaletteBackground) {
  const std::pair<ThemeChoice, const char*> cases[] = {
      {ThemeChoice::Light, "#E6E6E6FF"}, {ThemeChoice::FrostNight, "#111821FF"}, {ThemeChoice::Dark, "#141414FF"}};
  for (const auto& [choice, colour] : cases) {
    ui::App app(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
    // The choice is set on the app, not on the context, so the frames have to carry it across
    // before the canvas is painted.
    app.ui.theme = choice;
    ui::toolkit::HeadlessContext ctx;
    for (int i = 0; i < 3; ++i) ctx.run_frame(app);
    const std::vector<std::string>& calls = ctx.recorded().calls;
    // The whole recorded line must match, so a change in the canvas's position or size fails here
    // as well as a wrong colour.
    EXPECT_NE(std::find(calls.begin(), calls.end(), std::string("rect 0 160 1440 894 ") + colour), calls.end());
  }
}

}  // namespace

namespace {

using ui::toolkit::Stroke;

TEST(Theme, ApplyingThemesSetsBothStyles) {
  struct Case {
    ThemeChoice choice;
    std::uint32_t light_window, dark_window;
    float light_rounding, dark_rounding;
    ui::toolkit::ThemePreference preference;
  };
  using Pref = ui::toolkit::ThemePreference;
  // A Frost choice restyles only its own brightness: day gives the light style the Frost window
  // colour and a rounding of 12, while the dark style keeps its plain 0x2B2B2B and 8. Night does
  // the reverse. The preference then selects the style that was changed.
  const Case cases[] = {
      {ThemeChoice::Light, 0xFFFFFFFF, 0x2B2B2BFF, 8, 8, Pref::Light},
      {ThemeChoice::Dark, 0xFFFFFFFF, 0x2B2B2BFF, 8, 8, Pref::Dark},
      {ThemeChoice::System, 0xFFFFFFFF, 0x2B2B2BFF, 8, 8, Pref::System},
      {ThemeChoice::FrostDay, 0xF5F8FCFF, 0x2B2B2BFF, 12, 8, Pref::Light},
      {ThemeChoice::FrostNight, 0xFFFFFFFF, 0x1B2734FF, 8, 12, Pref::Dark},
  };
  for (const Case& c : cases) {
    ui::toolkit::HeadlessContext ctx;
    ui::theme::apply_theme(ctx, c.choice);
    const ui::toolkit::Styles& s = ctx.styles();
    const char* name = ui::theme::theme_name(c.choice).data();
    // Applying a theme also stores the choice, so later palette requests in this context agree
    // with the styles.
    EXPECT_EQ(ui::ui_memory::theme_choice(ctx), c.choice) << name;
    EXPECT_EQ(rgba(s.light.visuals.window_fill), c.light_window) << name;
    EXPECT_EQ(rgba(s.dark.visuals.window_fill), c.dark_window) << name;
    EXPECT_EQ(s.light.visuals.window_rounding, c.light_rounding) << name;
    EXPECT_EQ(s.dark.visuals.window_rounding, c.dark_rounding) << name;
    EXPECT_EQ(s.preference, c.preference) << name;
    EXPECT_FALSE(s.light.visuals.dark);
    EXPECT_TRUE(s.dark.visuals.dark);
    // Spacing and heading settings do not depend on the choice, so these values hold for all rows.
    EXPECT_EQ(s.light.spacing.tooltip_delay, 0.45F);
    EXPECT_EQ(s.dark.spacing.heading_size, 17);
    EXPECT_EQ(s.dark.spacing.heading_family, ui::toolkit::FontFamily::Semibold);
  }
}

TEST(Theme, VisualsOfPlainAndFrostSets) {
  const ui::toolkit::Visuals plain = ui::theme::visuals_from_palette(InterfacePalette::light(), false);
  // The plain set marks a selection with the translucent selection colour. The Frost set below
  // uses the solid soft accent instead, outlined in the text colour.
  EXPECT_EQ(rgba(plain.selection_fill), 0x111A3E48u);
  EXPECT_EQ(plain.selection_stroke, (Stroke{1, InterfacePalette::light().accent}));
  // The weak text colour is optional and stays unset in the plain set; Frost fills it with the
  // palette's secondary text.
  EXPECT_FALSE(plain.weak_text);
  EXPECT_EQ(plain.hovered.border, (Stroke{1, InterfacePalette::light().border}));
  EXPECT_EQ(plain.inactive.rounding, 4);
  EXPECT_EQ(plain.menu_rounding, 6);
  EXPECT_EQ(plain.window_shadow.color.a, 50);
  const InterfacePalette night = InterfacePalette::frost(true);
  const ui::toolkit::Visuals frost = ui::theme::visuals_from_palette(night, true);
  EXPECT_EQ(frost.selection_fill, night.accent_soft);
  EXPECT_EQ(frost.selection_stroke, (Stroke{1, night.text}));
  EXPECT_EQ(frost.weak_text, night.text_secondary);
  EXPECT_EQ(frost.hovered.border, (Stroke{1.5F, night.accent}));
  EXPECT_EQ(frost.inactive.rounding, 7);
  EXPECT_EQ(frost.open.rounding, 7);
  EXPECT_EQ(frost.menu_rounding, 10);
  EXPECT_EQ(frost.window_shadow.color.a, 140);
  EXPECT_EQ(frost.popup_shadow.offset, (ui::toolkit::Point{0, 4}));
  // Frost details: active borders 2 wide in each brightness's Frost accent.
  ui::toolkit::HeadlessContext ctx;
  ui::theme::apply_theme(ctx, ThemeChoice::FrostDay);
  EXPECT_EQ(ctx.styles().light.visuals.active.border, (Stroke{2, InterfacePalette::frost(false).accent}));
  // The dark style gets the Frost accent even when the day theme is applied, unlike its window
  // colour, which stays plain in that case.
  EXPECT_EQ(ctx.styles().dark.visuals.active.border, (Stroke{2, night.accent}));
}

TEST(Theme, EffectPreferencesAndTheirUndoing) {
  ui::App app(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
  ui::toolkit::HeadlessContext ctx;
  app.ui.theme = ThemeChoice::FrostNight;
  ctx.run_frame(app);
  // Taken from the toolkit's default style, so the test follows that value if it changes.
  const float motion = ui::toolkit::default_style(false).spacing.animation_time;
  EXPECT_EQ(ctx.styles().dark.spacing.animation_time, motion);
  EXPECT_EQ(ctx.styles().dark.visuals.window_shadow.blur, 28);
  // The preferences are read while a frame runs, so each change needs another frame before the
  // styles show it.
  app.ui.crystal.reduce_motion = true;
  app.ui.crystal.reduce_transparency = true;
  ctx.run_frame(app);
  // Both styles are checked, since the effects must also be off in the one not in use. Reduced
  // motion sets the animation time to 0, and reduced transparency removes the shadows.
  for (const ui::toolkit::Style* s : {&ctx.styles().light, &ctx.styles().dark}) {
    EXPECT_EQ(s->spacing.animation_time, 0);
    EXPECT_EQ(s->visuals.window_shadow.blur, 0);
    EXPECT_EQ(s->visuals.popup_shadow.color.a, 0);
  }
  app.ui.crystal.reduce_motion = false;
  app.ui.crystal.reduce_transparency = false;
  ctx.run_frame(app);
  // The full values must come back after the zeros, so the styles have to be rebuilt and not
  // merely adjusted from their last state.
  EXPECT_EQ(ctx.styles().light.spacing.animation_time, motion);
  EXPECT_EQ(ctx.styles().light.visuals.popup_shadow.blur, 16);
  // Turning the effects off and on leaves the theme choice alone.
  EXPECT_EQ(ctx.styles().preference, ui::toolkit::ThemePreference::Dark);
}

}  // namespace

#include "ui/shell/system_appearance.h"

namespace {

TEST(SystemAppearance, ColorSchemeValuesAndNoBus) {
  // 1 means dark and 2 means light. Both 0, which states no preference, and a number outside the
  // known ones give no value, so callers can tell "unknown" from "light".
  EXPECT_EQ(ui::system_appearance::dark_from_color_scheme(1), true);
  EXPECT_EQ(ui::system_appearance::dark_from_color_scheme(2), false);
  EXPECT_EQ(ui::system_appearance::dark_from_color_scheme(0), std::nullopt);
  EXPECT_EQ(ui::system_appearance::dark_from_color_scheme(7), std::nullopt);
  // Without a session bus the mode is unknown, and polling is harmless.
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The text is copied because the pointer from getenv may no longer be valid once the variable is
  // removed.
  const std::string kept = saved ? saved : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  {
    // The inner block destroys the watcher before the variable is restored, so its whole life is
    // spent without a bus address.
    ui::system_appearance::Watcher watcher;
    watcher.poll();
    EXPECT_EQ(watcher.dark(), std::nullopt);
  }
  // Restored only if it was set before, so an absent variable stays absent instead of becoming an
  // empty one for later tests in the process.
  if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", kept.c_str(), 1);
}

}  // namespace
