// The Design tab's menus: theme colours, fonts and paragraph spacing, Themes, Watermark and Page
// Color.
#include <string>
#include <utility>

#include "ui/i18n/i18n.h"
#include "ui/ribbon/menus_bodies.h"
#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

// Each pair holds the shown label and the word the command receives, so a pick of "No Paragraph
// Space" sends "none". A label can be reworded freely, but a changed word must still be one that
// design.paragraphSpacing knows.
constexpr Preset kParagraphSpacings[] = {
    {"Default", "default"}, {"No Paragraph Space", "none"}, {"Compact", "compact"}, {"Tight", "tight"},
    {"Open", "open"},       {"Relaxed", "relaxed"},         {"Double", "double"}};

constexpr std::string_view kWatermarks[] = {"DRAFT", "CONFIDENTIAL", "DO NOT COPY", "SAMPLE", "ASAP", "URGENT"};

}  // namespace

// The name is more than a label: theme_names_menu also sends it as the command's parameter, so a
// renamed preset changes what design.theme and design.themeColors receive.
const std::array<ThemePreset, 6> theme_presets = {{
    {"Brinwick", "Aptos Display", "Aptos"},
    {"Studio", "Georgia", "Georgia"},
    {"Gallery", "Helvetica Neue", "Helvetica Neue"},
    {"Atelier", "Palatino", "Palatino"},
    {"Darkroom", "Futura", "Avenir Next"},
    {"Sketchbook", "Gill Sans", "Gill Sans"},
}};

namespace {

// One `command_id` entry per theme preset, with the preset's name as {"name": …}.
Menu theme_names_menu(std::string_view command_id) {
  // The themes and the theme colours menus share this list and differ only in the command that
  // gets the name.
  std::vector<Entry> entries;
  for (const ThemePreset& preset : theme_presets) {
    entries.push_back(menus::command(preset.name, command_id, menus::text_param("name", preset.name)));
  }
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

}  // namespace

Menu theme_colors_menu(const App&, const Json&) { return theme_names_menu("design.themeColors"); }

// Unlike the other two preset menus this one sends the two fonts and not the preset's name. The
// "Studio" entry sends Georgia as both "body" and "heading".
Menu theme_fonts_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const ThemePreset& preset : theme_presets) {
    // The name is translated; the font names are shown as they stand.
    Entry e = menus::command(
        i18n::tr(preset.name) + ": " + std::string(preset.heading_font) + " / " + std::string(preset.body_font),
        "design.themeFonts",
        Json{{"body", std::string(preset.body_font)}, {"heading", std::string(preset.heading_font)}});
    // The label already holds a translated name joined to font names, so it must not be looked up
    // as a whole.
    e.translate = false;
    entries.push_back(std::move(e));
  }
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

Menu paragraph_spacing_menu(const App&, const Json&) {
  return menus::with_width(menus::kMenuWidth, preset_entries(kParagraphSpacings, "design.paragraphSpacing", "value"));
}

Menu themes_menu(const App&, const Json&) { return theme_names_menu("design.theme"); }

Menu watermark_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  // The same string serves as the label and as the text of the watermark.
  for (const std::string_view text : kWatermarks)
    entries.push_back(menus::command(text, "design.watermark", menus::text_param("text", text)));
  entries.push_back(menus::separator());
  entries.push_back(menus::command("Custom Watermark\u2026", "ui.dialog", menus::text_param("name", "watermark")));
  // Removal goes through the same command as the texts, told apart by "remove" in place of "text".
  entries.push_back(menus::command("Remove Watermark", "design.watermark", Json{{"remove", true}}));
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

// "No Color" sends an explicit null under "color", while a grid pick sends a string. The pick
// stores nothing in the App.
Menu page_color_menu(const App& app, const Json&) {
  return menus::with_width(menus::kMenuWidth,
                           {menus::command("No Color", "design.pageColor", Json{{"color", nullptr}}),
                            menus::colour_grid(document_theme_colours(app), [](App& a, const std::string& rgb) {
                              (void)a.run_command("design.pageColor", menus::text_param("color", rgb));
                            })});
}

}  // namespace ui::ribbon

namespace ui::menus {

// The table is static because the returned span only points at it; a local array would be gone
// once the function returns.
std::span<const MenuDef> design_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Theme Colors", ribbon::theme_colors_menu},
      {"Theme Fonts", ribbon::theme_fonts_menu},
      {"Paragraph Spacing", ribbon::paragraph_spacing_menu},
      {"Themes", ribbon::themes_menu},
      {"Watermark", ribbon::watermark_menu},
      {"Page Color", ribbon::page_color_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
