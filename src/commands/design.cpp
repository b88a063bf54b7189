/*
 * Restyles a document from small constant tables: a typical handler reads its JSON parameters,
 * looks a name up in a table, writes settings, styles or section borders, and answers with the
 * selection reply. Names are looked up and errors returned before the first write, so a refused
 * call leaves the document as it was. Fonts go through apply_theme_fonts and accents through
 * apply_accent_color, which update settings and styles together. style_set swaps the whole style
 * sheet, so it runs both again afterwards to bring the new sheet in line with the theme.
 */
#include "commands/design.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/utf8.h"
#include "doc/styles.h"
#include "commands/command_kit_borders.h"

namespace commands::design {

namespace {

// Each part is shifted down and cut to its low byte: 0x0F4761 gives 0x0F, then 0x0F47 cut to 0x47,
// then 0x61. Bits above the low 24 are dropped.
constexpr doc::Rgb rgb(std::uint32_t hex) {
  return doc::Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                  static_cast<std::uint8_t>(hex)};
}

// The accent style sets use when the theme colour list is too short to hold one.
constexpr doc::Rgb kFallbackAccent = rgb(0x0F4761);
// Theme colour entries 5 to 10 (indices 4 to 9) are the accents.
constexpr std::size_t kFirstAccent = 4;

// ---- Style sets ----

// Which styles of the fresh sheet a set changes.
enum class Scope : std::uint8_t { HeadingsAndTitle, TitleAndHeading1, Title, Heading1 };

// What a set adds to the styles in its scope. A field left at its default leaves the style's own
// value alone, so a row can switch bold, italic, caps or centring on but not off.
struct StyleSetRow {
  std::string_view name;
  Scope scope;
  // Optional, because 0 is a colour (black) and could not also stand for "leave the colour".
  std::optional<std::uint32_t> color{};  // text colour
  bool bold = false;
  bool italic = false;
  bool caps = false;
  bool centered = false;
  // The two accent fields name no colour: they draw with the document's accent at the time the set
  // is applied.
  bool accent_bottom_border = false;
  bool accent_shading = false;
  std::optional<float> size{};
  std::optional<float> spacing{};
};

// "default" and any other name change nothing.
constexpr StyleSetRow kStyleSets[] = {
    {.name = "basic", .scope = Scope::HeadingsAndTitle, .color = 0x262626, .bold = true},
    {.name = "lines", .scope = Scope::TitleAndHeading1, .accent_bottom_border = true},
    {.name = "title", .scope = Scope::Title, .size = 36.0F},
    {.name = "shaded", .scope = Scope::Heading1, .color = 0xFFFFFF, .accent_shading = true},
    {.name = "casual", .scope = Scope::HeadingsAndTitle, .italic = true},
    {.name = "centered", .scope = Scope::HeadingsAndTitle, .centered = true},
    {.name = "minimalist", .scope = Scope::HeadingsAndTitle, .color = 0x404040, .caps = true,
     .spacing = 1.0F},
};

// ---- Paragraph spacing ----

struct SpacingPreset {
  std::string_view name;
  // Becomes spaceAfter of the default paragraph; the space before is 0 whatever the preset.
  float after;
  float line;  // a multiple of single spacing
};

// Names are compared with their case, so "Tight" isn't found here and ends up with
// kDefaultSpacing.
constexpr SpacingPreset kSpacingPresets[] = {
    {"none", 0, 1.0F},    {"compact", 4, 1.0F}, {"tight", 6, 1.15F}, {"open", 10, 1.15F},
    {"relaxed", 6, 1.5F}, {"double", 8, 2.0F},
};
// "default" and any other text.
constexpr SpacingPreset kDefaultSpacing{"default", 8, 1.15F};

// ---- Page background ----

constexpr std::size_t kMaxWatermarkChars = 200;
// Used for both forms of page borders: set on the box sides, and handed to border_param for
// "sides".
constexpr float kPageBorderSpace = 24;
// Limits of the box width in points: a width of 0 or below still draws at 0.25, and 10 draws at 6.
constexpr float kMinBorderWidth = 0.25F;
constexpr float kMaxBorderWidth = 6;

// A prefix test with exact case, so "Heading1", "Heading9" and any longer id with that start all
// count.
bool starts_with_heading(std::string_view id) { return id.starts_with("Heading"); }

bool in_scope(Scope scope, std::string_view id) {
  switch (scope) {
    case Scope::HeadingsAndTitle: return starts_with_heading(id) || id == "Title";
    case Scope::TitleAndHeading1: return id == "Title" || id == "Heading1";
    case Scope::Title: return id == "Title";
    case Scope::Heading1: return id == "Heading1";
  }
  // Reached only by a value outside the four enumerators.
  return false;
}

// Lays the row over a style and touches nothing the row leaves unset: "minimalist" writes colour
// 0x404040, caps and character spacing 1, while size and alignment stay as the sheet has them.
void apply_style_set(const StyleSetRow& set, doc::Style& style, doc::Rgb accent) {
  if (set.color) style.chr.color = doc::TextColor::of(rgb(*set.color));
  if (set.bold) style.chr.bold = true;
  if (set.italic) style.chr.italic = true;
  if (set.caps) style.chr.caps = true;
  if (set.spacing) style.chr.spacing = *set.spacing;
  if (set.size) style.chr.size = *set.size;
  if (set.centered) style.para.align = doc::Align::Center;
  if (set.accent_shading) style.para.shading = accent;
  if (set.accent_bottom_border) {
    // A new Borders value replaces the style's paragraph borders as a whole; it isn't merged with
    // sides the style had.
    doc::Borders borders;
    borders.bottom = doc::Border{doc::BorderStyle::Single, 0.75F, accent, 1.0F};
    style.para.borders = borders;
  }
}

// Null is a normal answer here: style_set takes it as "no changes" and still installs the fresh
// sheet.
const StyleSetRow* find_style_set(std::string_view name) {
  for (const StyleSetRow& row : kStyleSets) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// The pointer leads into the constant table, so it stays valid after the call. Null means no such
// preset, which callers report as bad parameters.
const ThemePreset* find_preset(std::string_view name) {
  for (const ThemePreset& p : kThemePresets) {
    if (base::ascii_iequals(p.name, name)) return &p;
  }
  return nullptr;
}

// The colour of a string parameter that reads as one; none otherwise.
std::optional<doc::Rgb> color_param(const base::Json& params, std::string_view key) {
  const base::Json* v = param(params, key);
  // A value of another type, JSON null included, counts as no colour instead of an error;
  // page_color relies on this to clear the colour.
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return doc::parse_hex_color(v->get_ref<const std::string&>());
}

// The box of "design.pageBorders" without "sides"; none for "kind": "none".
std::optional<doc::Borders> box_borders(const base::Json& params) {
  // Only the string "none" removes the box. A missing "kind", "box" or any other value goes on to
  // build one.
  const base::Json* kind = param(params, "kind");
  if (kind != nullptr && kind->is_string() && kind->get_ref<const std::string&>() == "none") {
    return std::nullopt;
  }
  float width = 1;
  if (const base::Json* w = param(params, "width"); w != nullptr && w->is_number()) {
    const auto f = static_cast<float>(w->get<double>());
    // The check follows the narrowing to float, because a double such as 1e300 is finite but too
    // large for a float. Such a width is ignored and 1 stays.
    if (std::isfinite(f)) width = f;
  }
  doc::Border side;
  side.width = std::clamp(width, kMinBorderWidth, kMaxBorderWidth);
  // Without a readable colour the sides carry none of their own.
  side.color = color_param(params, "color");
  const std::optional<std::string> style = optional_str(params, "style");
  side.style = style ? doc::border_style_from_ooxml(*style) : doc::BorderStyle::Single;
  side.space = kPageBorderSpace;
  doc::Borders borders;
  borders.top = side;
  borders.left = side;
  borders.bottom = side;
  borders.right = side;
  return borders;
}

}  // namespace

// The accents fill theme colour entries 4 to 9 in this order, and accents[0] is also the colour
// that headings and the intense styles take. The extern declaration in the header gives the table
// external linkage, which a const at namespace scope would otherwise lack.
const std::array<ThemePreset, 6> kThemePresets{{
    {"Brinwick", "Aptos Display", "Aptos",
     {rgb(0x156082), rgb(0xE97132), rgb(0x196B24), rgb(0x0F9ED5), rgb(0xA02B93), rgb(0x4EA72E)}},
    {"Studio", "Georgia", "Georgia",
     {rgb(0x8C2F39), rgb(0xC98B2E), rgb(0x3E5C76), rgb(0x6B8F71), rgb(0x9A6FB0), rgb(0x4A4A4A)}},
    {"Gallery", "Helvetica Neue", "Helvetica Neue",
     {rgb(0x222222), rgb(0xE63946), rgb(0x457B9D), rgb(0x1D3557), rgb(0xA8DADC), rgb(0xF4A261)}},
    {"Atelier", "Palatino", "Palatino",
     {rgb(0x6D597A), rgb(0xB56576), rgb(0xE56B6F), rgb(0xEAAC8B), rgb(0x355070), rgb(0x8E9AAF)}},
    {"Darkroom", "Futura", "Avenir Next",
     {rgb(0x264653), rgb(0x2A9D8F), rgb(0xE9C46A), rgb(0xF4A261), rgb(0xE76F51), rgb(0x5E548E)}},
    {"Sketchbook", "Gill Sans", "Gill Sans",
     {rgb(0x588157), rgb(0x3A5A40), rgb(0xA3B18A), rgb(0xDAD7CD), rgb(0x344E41), rgb(0xBC6C25)}},
}};

doc::Rgb current_accent(const doc::Document& d) {
  const auto& colors = d.settings.themeColors;
  return colors.size() > kFirstAccent ? colors[kFirstAccent] : kFallbackAccent;
}

// Styles are sorted into heading and body by id and by the font they name now. With heading
// "Futura" and body "Avenir Next", a style "Heading2" naming "Aptos" gets "Futura", another style
// naming "Georgia" gets "Avenir Next", and one already naming "Futura" stays.
void apply_theme_fonts(doc::Document& d, std::string_view heading, std::string_view body) {
  d.settings.majorFont = heading;
  d.settings.minorFont = body;
  d.styles.defaultChr.font = std::string(body);
  for (doc::Style& style : d.styles.styles) {
    // A style that names no font is left that way, so it isn't pinned to a font by a theme change.
    if (!style.chr.font) continue;
    const doc::InternedText& font = style.chr.font;
    if (font == "Aptos Display" || starts_with_heading(style.id) || style.id == "Title") {
      style.chr.font = heading;
    } else if (font != heading) {
      style.chr.font = body;
    }
  }
}

Reply theme(Session& s, const base::Json& params) {
  auto name = require_str(params, "name");
  if (!name) return fail(name.error());
  const ThemePreset* preset = find_preset(*name);
  if (preset == nullptr) return fail(CommandError::bad_params("unknown theme `" + *name + "`"));
  // The preset has been found by now, so everything from here on writes.
  apply_theme_fonts(s.doc, preset->heading_font, preset->body_font);
  apply_accent_color(s.doc, preset->accents[0]);
  // Replaces the whole name, including a suffix that design_effects put after it.
  s.doc.settings.themeName = preset->name;
  auto& colors = s.doc.settings.themeColors;
  // Fills only entries the list already has and never lengthens it: with 7 entries, indices 4 to 6
  // take the first three accents and the rest go unused. Index 4 was already written by
  // apply_accent_color with the same colour.
  for (std::size_t i = 0; i < preset->accents.size() && kFirstAccent + i < colors.size(); ++i) {
    colors[kFirstAccent + i] = preset->accents[i];
  }
  return selection_reply(s);
}

Reply theme_fonts(Session& s, const base::Json& params) {
  auto heading = require_str(params, "heading");
  if (!heading) return fail(heading.error());
  // Without "body" one font serves both roles.
  const std::string body = optional_str(params, "body").value_or(*heading);
  apply_theme_fonts(s.doc, *heading, body);
  return selection_reply(s);
}

Reply theme_colors(Session& s, const base::Json& params) {
  auto name = require_str(params, "name");
  if (!name) return fail(name.error());
  const ThemePreset* preset = find_preset(*name);
  if (preset == nullptr) return fail(CommandError::bad_params("unknown colours `" + *name + "`"));
  // Theme colour entries 5 to 9, the fonts and the theme name stay as they are.
  apply_accent_color(s.doc, preset->accents[0]);
  return selection_reply(s);
}

Reply style_set(Session& s, const base::Json& params) {
  auto name = require_str(params, "name");
  if (!name) return fail(name.error());
  // Taken before the sheet is rebuilt, as both the set's borders and shading and the later
  // recolouring draw with it.
  const doc::Rgb accent = current_accent(s.doc);
  const StyleSetRow* set = find_style_set(*name);

  // Starting from the built-in sheet means sets don't pile up: choosing "casual" after "centered"
  // gives italic headings that are no longer centred by the earlier set. Default paragraph spacing
  // returns to the built-in values too.
  doc::StyleSheet sheet = doc::StyleSheet::builtin();
  if (set != nullptr) {
    for (doc::Style& style : sheet.styles) {
      if (in_scope(set->scope, style.id)) apply_style_set(*set, style, accent);
    }
  }
  // The document's own styles stay, after the built-in ones: those it made itself, and those
  // a file brought that the built-in sheet lacks (paragraphs and runs still name them).
  std::vector<doc::Style>& old_styles = s.doc.styles.styles;
  for (doc::Style& style : old_styles) {
    // A built-in style that the fresh sheet also has is dropped, so the fresh one with the set's
    // changes wins; the other styles move over.
    const bool fresh_has = sheet.get(style.id) != nullptr;
    if (!style.builtin) {
      sheet.set_style(std::move(style));
    } else if (!fresh_has) {
      sheet.styles.push_back(std::move(style));
    }
  }
  sheet.defaultChr.font = s.doc.styles.defaultChr.font;
  s.doc.styles = std::move(sheet);

  // Copies, because apply_theme_fonts takes views and assigns these same settings while it still
  // reads its arguments.
  const std::string major = s.doc.settings.majorFont;
  const std::string minor = s.doc.settings.minorFont;
  apply_theme_fonts(s.doc, major, minor);
  // Must come after the sheet is in place, since the fresh built-in styles don't know the
  // document's accent.
  apply_accent_color(s.doc, accent);
  // Text on an accent shading keeps its own colour; the accent would make it vanish.
  if (set != nullptr && set->accent_shading && set->color) {
    for (doc::Style& style : s.doc.styles.styles) {
      // For "shaded", Heading1 has just been given the accent as text colour on a shading of the
      // same accent, so white is put back. A document's own style with that id isn't built in and
      // is passed over.
      if (in_scope(set->scope, style.id) && style.builtin) {
        style.chr.color = doc::TextColor::of(rgb(*set->color));
      }
    }
  }
  return selection_reply(s);
}

Reply paragraph_spacing(Session& s, const base::Json& params) {
  auto value = require_str(params, "value");
  if (!value) return fail(value.error());
  // Stays in force when no name matches, so an unknown value gives 8 after and 1.15 lines, not an
  // error.
  const SpacingPreset* preset = &kDefaultSpacing;
  for (const SpacingPreset& p : kSpacingPresets) {
    if (p.name == *value) preset = &p;
  }
  // Only the default paragraph properties change; styles aren't visited. "tight" gives 0 before, 6
  // after and 1.15 lines.
  doc::ParaProps& defaults = s.doc.styles.defaultPara;
  defaults.spaceBefore = 0;
  defaults.spaceAfter = preset->after;
  defaults.lineSpacing = doc::LineSpacing::multiple(preset->line);
  return selection_reply(s);
}

Reply watermark(Session& s, const base::Json& params) {
  std::optional<doc::Watermark>& current = s.doc.settings.watermark;
  // "remove" wins over the other parameters. Comparing with true lets both a missing value and
  // false go on to the update.
  if (optional_bool(params, "remove") == true) {
    current.reset();
    return selection_reply(s);
  }
  // Starts from the present watermark, so parameters left out keep their values. With none present
  // it starts from the defaults, and even a call without parameters then sets one.
  doc::Watermark mark = current.value_or(doc::Watermark{});
  if (const base::Json* text = param(params, "text"); text != nullptr && text->is_string()) {
    mark.text = base::utf8::take_chars(text->get_ref<const std::string&>(), kMaxWatermarkChars);
  }
  if (auto diagonal = optional_bool(params, "diagonal")) mark.diagonal = *diagonal;
  // An unreadable colour keeps the old one here, unlike in page_color.
  if (auto color = color_param(params, "color")) mark.color = *color;
  current = std::move(mark);
  return selection_reply(s);
}

Reply page_color(Session& s, const base::Json& params) {
  // Null, a missing value and text that doesn't read as a colour all clear the page colour.
  s.doc.settings.pageColor = color_param(params, "color");
  return selection_reply(s);
}

Reply page_borders(Session& s, const base::Json& params) {
  std::optional<doc::Borders> borders;
  // "sides" takes precedence: when it is given, "kind", "width", "color" and "style" at the top
  // level aren't read.
  if (const base::Json* sides = param(params, "sides")) {
    auto built = border_param(*sides, kPageBorderSpace, kPageBorderSpace);
    if (!built) return fail(built.error());
    borders = std::move(*built);
    // A page has just its four outer sides, so the parts that belong between paragraphs or columns
    // are removed before visibility is judged.
    borders->between.reset();
    borders->inside_v.reset();
    // Sides that show nothing are stored as no borders at all, the same state that "kind": "none"
    // gives.
    if (!borders->any_visible()) borders.reset();
  } else {
    borders = box_borders(params);
  }

  const base::Json* apply_to = param(params, "applyTo");
  // Without "applyTo", or with a value that isn't a string, the borders go to the caret's section.
  const bool whole = apply_to != nullptr && apply_to->is_string() &&
                     apply_to->get_ref<const std::string&>() == "document";
  // Checked before the first write, so a wrong word changes no section.
  if (apply_to != nullptr && apply_to->is_string() && !whole &&
      apply_to->get_ref<const std::string&>() != "section") {
    return fail(CommandError::bad_params("unknown `applyTo` `" +
                                         apply_to->get_ref<const std::string&>() + "`"));
  }

  if (whole) {
    for (std::size_t i = 0; i < s.doc.body.size(); ++i) {
      // Looks without write access first, so make_mut is called only for the paragraphs that carry
      // section properties.
      const doc::Paragraph* p = s.doc.body[i] ? s.doc.body[i]->para() : nullptr;
      if (p == nullptr || !p->section) continue;
      s.doc.body.make_mut(i).para()->section->pageBorders = borders;
    }
    // The last section has no paragraph to carry it and is held by the document, so the loop can't
    // reach it.
    s.doc.lastSection.pageBorders = borders;
  } else {
    // The caret's first path index, read as a body block index whatever its story.
    const doc::Path& path = s.selection.focus.path;
    s.doc.section_props_mut(path.empty() ? 0 : path.front()).pageBorders = borders;
  }
  return selection_reply(s);
}

Reply set_default(Session& s, const base::Json&) {
  s.status = "These settings will be used for new documents.";
  return selection_reply(s);
}

Reply themes(Session&, const base::Json&) {
  base::Json names = base::Json::array();
  for (const ThemePreset& p : kThemePresets) names.push_back(std::string(p.name));
  return names;
}

std::vector<CommandSpec> commands() {
  // The final flag is true for the handlers that write the document and false for set_default and
  // themes, which leave it alone.
  static constexpr CommandRow kDesignRows[] = {
      {"design.theme", "Themes", "Design › Document Formatting", "",
       R"({"name": string})", nullptr, &theme, true},
      {"design.themeFonts", "Fonts", "Design › Document Formatting", "",
       R"({"heading": string, "body"?: string})", nullptr, &theme_fonts, true},
      {"design.themeColors", "Colors", "Design › Document Formatting", "", "{}", nullptr,
       &theme_colors, true},
      {"design.styleSet", "Style Set", "Design › Document Formatting", "",
       R"({"name": "default|basic|lines|shaded|casual|centered|minimalist|title"})", nullptr,
       &style_set, true},
      {"design.paragraphSpacing", "Paragraph Spacing", "Design › Document Formatting", "",
       R"({"value": "default|none|compact|tight|open|relaxed|double"})", nullptr,
       &paragraph_spacing, true},
      {"design.watermark", "Watermark", "Design › Page Background", "",
       R"({"text"?: string, "remove"?: bool, "diagonal"?: bool, "color"?: "RRGGBB"})",
       nullptr, &watermark, true},
      {"design.pageColor", "Page Color", "Design › Page Background", "",
       R"({"color": "RRGGBB" | null})", nullptr, &page_color, true},
      {"design.pageBorders", "Page Borders", "Design › Page Background", "",
       R"({"kind"?: "box|none", "width"?: pt, "color"?: "RRGGBB", "style"?: "single|double|dotted|dashed|thick|triple|dotDash|wave", "sides"?: {"top"|"left"|"bottom"|"right": {"style"?, "width"?: pt, "color"?: "RRGGBB"} | null} (exactly these sides, instead of `kind`), "applyTo"?: "section|document"})",
       nullptr, &page_borders, true},
      {"design.setDefault", "Set as Default", "Design › Document Formatting", "",
       "{}", nullptr, &set_default, false},
      {"design.themes", "Theme List", "Design › Document Formatting", "", "{}", nullptr,
       &themes, false},
      {"design.effects", "Effects", "Design › Document Formatting", "", "{}", nullptr, &design_effects, true},
  };
  return specs_of(kDesignRows);
}

Reply design_effects(Session& s, const base::Json& params) {
  std::string& theme = s.doc.settings.themeName;
  // Cuts an earlier suffix so that they don't pile up: "Studio (Glow)" with the name "Subtle"
  // becomes "Studio (Subtle)". The cut is at the first " (" in the name.
  const std::size_t bracket = theme.find(" (");
  const std::string base_name = bracket == std::string::npos ? theme : theme.substr(0, bracket);
  theme = base_name + " (" + optional_str(params, "name").value_or("Subtle") + ")";
  return selection_reply(s);
}

}  // namespace commands::design
