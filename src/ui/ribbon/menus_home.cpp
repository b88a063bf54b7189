// The Home tab's menus: case, text effects, underline, line spacing, Find and Select, the list
// and border menus of the Paragraph group, the Paste menu, the Font Color, Highlight and Shading
// menus with the colour picks the other tabs share, and the mini toolbar's two colour menus.
#include <string>
#include <utility>

#include "ui/page_view/mini_toolbar.h"
#include "ui/ribbon/menus_bodies.h"
#include "ui/ribbon/menus_tabs.h"
#include "ui/shell/app.h"

namespace ui::ribbon {
namespace {

using base::Json;
using menus::Entry;

// The labels are written in the case they produce; the second word is what format.changeCase gets
// under "mode".
constexpr Preset kCaseModes[] = {{"Sentence case.", "sentence"},
                                 {"lowercase", "lower"},
                                 {"UPPERCASE", "upper"},
                                 {"Capitalize Each Word", "title"},
                                 {"tOGGLE cASE", "toggle"}};

// Here the second string is a whole command id and not a parameter value, so these entries need no
// parameters.
constexpr std::pair<std::string_view, std::string_view> kTextEffects[] = {
    {"Outline", "format.outline"},
    {"Shadow", "format.shadow"},
    {"Small Caps", "format.smallCaps"},
    {"All Caps", "format.allCaps"},
    {"Double Strikethrough", "format.doubleStrikethrough"}};

// These numbers are both shown and sent: 1.15 becomes the label and the "value" of
// para.lineSpacing.
constexpr double kSpacingMultiples[] = {1, 1.15, 1.5, 2, 2.5, 3};

// The label and the style word can differ: "Dashed" sends "dash" and "Words only" sends "words".
constexpr Preset kUnderlineStyles[] = {{"Single", "single"}, {"Double", "double"},   {"Thick", "thick"},
                                       {"Dotted", "dotted"}, {"Dashed", "dash"},     {"Dot-dash", "dotDash"},
                                       {"Wave", "wave"},     {"Words only", "words"}};

// Each character is the tile's face and also the "kind" that para.bullets receives. U+27A2 is the
// exception for the face alone: bullet_library tests for it and paints an arrowhead there, so a
// change to that character must be made in both places.
constexpr std::string_view kBullets[] = {"\u2022", "\u25CB", "\u25AA", "\u25C6", "\u27A2", "\u2713", "\u2013"};

// The labels are samples of the numbering, and the words name it for para.numbering. "I. II. III."
// sends "outline", a word that multilevel_menu also uses, but with another command.
constexpr Preset kNumberFormats[] = {{"1. 2. 3.", "numbered"},    {"1) 2) 3)", "numberedParen"},
                                     {"I. II. III.", "outline"},  {"A. B. C.", "upperLetter"},
                                     {"a) b) c)", "lowerLetter"}, {"i. ii. iii.", "lowerRoman"}};

// The second word goes to para.borders as "kind". "No Border" is an ordinary kind here, "none",
// and not a null or an "off" flag as in some of the other menus.
constexpr Preset kBorderKinds[] = {{"Bottom Border", "bottom"},    {"Top Border", "top"},       {"Left Border", "left"},
                                   {"Right Border", "right"},      {"No Border", "none"},       {"All Borders", "all"},
                                   {"Outside Borders", "outside"}, {"Inside Borders", "inside"}};

// The "➢" tile shows no glyph: an arrowhead with a notch at its back is painted over it.
void paint_arrow_bullet(toolkit::Painter& painter, const toolkit::Rect& rect, const theme::InterfacePalette& palette) {
  // The shape has fixed offsets from the tile's centre and does not grow with the tile. In a tile
  // from 0 to 18 both ways the centre is 9, 9: the tip lies at 14, 9, the back corners at 5, 4 and
  // 5, 14, and the notch at 7.5, 9.
  const float cx = (rect.left + rect.right) / 2;
  const float cy = (rect.top + rect.bottom) / 2;
  // The outline is concave at the notch, so it is drawn as two triangles that meet on the centre
  // line from notch to tip. The lower one mirrors the upper.
  const toolkit::Point upper[] = {{cx - 4, cy - 5}, {cx + 5, cy}, {cx - 1.5F, cy}};
  const toolkit::Point lower[] = {{cx - 1.5F, cy}, {cx + 5, cy}, {cx - 4, cy + 5}};
  // Both halves take the palette's text colour, so the arrow matches the glyphs on the other
  // tiles.
  painter.path(upper, true, palette.text, {});
  painter.path(lower, true, palette.text, {});
}

// The colour grid of a menu whose pick runs `command_id` with the colour and remembers it
// through `remember`.
Entry remembered_colour_grid(const App& app, void (*pick)(App&, const std::string&)) {
  // The pick handed in does both jobs, storing the colour and running the command, so the grid
  // needs no command id of its own.
  return menus::colour_grid(document_theme_colours(app), pick);
}

}  // namespace

// ---- Font and Paragraph group menus ----

Menu change_case_menu(const App&, const Json&) {
  return menus::with_width(menus::kMenuWidth, preset_entries(kCaseModes, "format.changeCase", "mode"));
}

Menu text_effects_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  for (const auto& [label, command] : kTextEffects) entries.push_back(menus::command(label, command));
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

Menu line_spacing_menu(const App&, const Json&) {
  std::vector<Entry> entries;
  // Each multiple goes out as a number and not as text: the 1.5 entry sends 1.5 under "value".
  for (const double multiple : kSpacingMultiples) {
    // The label is the multiple's shortest form.
    Entry e = menus::command(number_label(multiple, ""), "para.lineSpacing", Json{{"value", multiple}});
    // A bare number has no translation to look up.
    e.translate = false;
    entries.push_back(std::move(e));
  }
  entries.push_back(menus::separator());
  entries.push_back(menus::command("Add Space Before Paragraph", "para.addSpaceBefore"));
  entries.push_back(menus::command("Remove Space After Paragraph", "para.removeSpaceAfter"));
  entries.push_back(menus::command("Line Spacing Options\u2026", "para.dialog"));
  return menus::with_width(menus::kMenuWidth, std::move(entries));
}

Menu underline_menu(const App&, const Json&) {
  return menus::with_width(menus::kSmallMenuWidth, preset_entries(kUnderlineStyles, "format.underline", "style"));
}

// ---- Editing group menus ----

Menu find_menu(const App&, const Json&) {
  // Find and Go To open dialogs by name through ui.dialog, while Advanced Find has a command of
  // its own.
  return menus::with_width(menus::kMenuWidth,
                           {menus::command("Find", "ui.dialog", menus::text_param("name", "find")),
                            menus::command("Advanced Find\u2026", "edit.advancedFind"),
                            menus::command("Go To\u2026", "ui.dialog", menus::text_param("name", "goto"))});
}

Menu select_menu(const App&, const Json&) {
  return menus::with_width(menus::kMenuWidth, {menus::command("Select All", "select.all"),
                                               menus::command("Select Paragraph", "select.paragraph"),
                                               menus::command("Select Sentence", "select.sentence")});
}

// ---- Lists and borders ----

std::vector<Entry> bullet_library() {
  // Each tile starts as a button, which fills in the command and its parameter, and is then turned
  // into a cell of the grid "bullets".
  std::vector<Entry> tiles;
  for (const std::string_view bullet : kBullets) {
    const bool arrow = bullet == "\u27A2";
    // The arrow tile gets a blank label so that no glyph shows under the painted shape. Its
    // parameter is still the real character, so a pick applies the same bullet as any other tile
    // would.
    Entry tile = menus::button(arrow ? " " : bullet, false, "para.bullets", menus::text_param("kind", bullet));
    tile.kind = menus::EntryKind::Cell;
    tile.grid = "bullets";
    tile.text_size = 16;
    if (arrow) tile.paint = paint_arrow_bullet;
    tiles.push_back(std::move(tile));
  }
  // Only the last tile ends the row, which keeps all seven side by side. The call to back() relies
  // on kBullets not being empty.
  tiles.back().row_end = true;
  return tiles;
}

Menu bullets_menu(const App&, const Json&) {
  std::vector<Entry> entries{menus::heading("Bullet Library")};
  // The returned vector lives until the loop ends, so its tiles can be moved out one by one
  // instead of copied.
  for (Entry& tile : bullet_library()) entries.push_back(std::move(tile));
  // Switching bullets off uses the same command as the tiles, with "off" in place of a "kind".
  entries.push_back(menus::command("None", "para.bullets", Json{{"off", true}}));
  return menus::with_width(menus::kSmallMenuWidth, std::move(entries));
}

Menu numbering_menu(const App&, const Json&) {
  // The format entries come first; the entries after the separator act on the numbering without
  // naming a format. "None" sends "off" just as it does in the Bullets menu.
  std::vector<Entry> entries = preset_entries(kNumberFormats, "para.numbering", "kind");
  entries.push_back(menus::separator());
  entries.push_back(menus::command("Restart at 1", "para.restartNumbering"));
  entries.push_back(menus::command("None", "para.numbering", Json{{"off", true}}));
  return menus::with_width(menus::kSmallMenuWidth, std::move(entries));
}

Menu multilevel_menu(const App&, const Json&) {
  std::vector<Entry> entries{
      menus::command("1. 1.1. 1.1.1.", "para.multilevel", menus::text_param("kind", "legal")),
      menus::command("I. A. 1. a.", "para.multilevel", menus::text_param("kind", "outline")),
      menus::separator(),
      menus::command("Define New Multilevel List\u2026", "list.define"),
      menus::separator(),
  };
  // People count levels from 1 and the command counts from 0, hence the n - 1: "Change to Level 1"
  // sends level 0 and "Change to Level 5" sends level 4.
  for (int n = 1; n <= 5; ++n) {
    // The pattern is translated before the number is put in, so one translated text with its {n}
    // serves all five entries.
    Entry e = menus::command(i18n::fill(i18n::tr("Change to Level {n}"), {{"n", std::to_string(n)}}),
                             "para.listLevel", Json{{"level", n - 1}});
    // The label is already translated and filled in, so a second lookup is turned off.
    e.translate = false;
    entries.push_back(std::move(e));
  }
  return menus::with_width(menus::kSmallMenuWidth, std::move(entries));
}

Menu paragraph_borders_menu(const App&, const Json&) {
  // Entries from the table carry a "kind"; the last entry of this menu runs the same para.borders
  // without one, and that difference selects the dialog.
  std::vector<Entry> entries = preset_entries(kBorderKinds, "para.borders", "kind");
  entries.push_back(menus::separator());
  entries.push_back(menus::command("Horizontal Line", "insert.horizontalLine"));
  // Without parameters the command opens the Borders and Shading dialog.
  entries.push_back(menus::command("Borders and Shading\u2026", "para.borders"));
  return menus::with_width(menus::kSmallMenuWidth, std::move(entries));
}

// ---- Colours ----

const std::array<HighlightColour, 17> kHighlightColours = {{
    {"No Color", "none", 0xFFFFFF},
    {"Yellow", "yellow", 0xFFFF00},
    {"Bright Green", "green", 0x00FF00},
    {"Turquoise", "cyan", 0x00FFFF},
    {"Pink", "magenta", 0xFF00FF},
    {"Blue", "blue", 0x0000FF},
    {"Red", "red", 0xFF0000},
    {"Dark Blue", "darkBlue", 0x000080},
    {"Teal", "darkCyan", 0x008080},
    {"Green", "darkGreen", 0x008000},
    {"Violet", "darkMagenta", 0x800080},
    {"Dark Red", "darkRed", 0x800000},
    {"Dark Yellow", "darkYellow", 0x808000},
    {"Gray-50%", "darkGray", 0x808080},
    {"Gray-25%", "lightGray", 0xC0C0C0},
    {"Black", "black", 0x000000},
    {"White", "white", 0xFFFFFF},
}};

std::vector<Entry> highlight_swatches(std::string_view grid) {
  std::vector<Entry> swatches;
  // The loop starts at 1 to pass over "No Color", whose "none" the highlight menu offers as a text
  // entry below the grid.
  for (std::size_t i = 1; i < kHighlightColours.size(); ++i) {
    const HighlightColour& colour = kHighlightColours[i];
    Entry swatch;
    swatch.kind = menus::EntryKind::Cell;
    swatch.enabled = menus::Enabled::Always;
    swatch.grid = grid;
    swatch.label = colour.tooltip;
    swatch.translate = false;  // the swatches carry the English names
    swatch.tooltip = colour.tooltip;
    swatch.command = "format.highlight";
    // The command and parameter describe the same change as the action below, which also remembers
    // the colour. Keep the two in step.
    swatch.params = menus::text_param("color", colour.value);
    // The packed 0xRRGGBB value is cut into bytes: for Violet, 0x800080, the shifts by 16, 8 and 0
    // and the casts leave 0x80, 0x00 and 0x80. The last 255 makes the swatch opaque.
    swatch.fill =
        toolkit::Color{static_cast<std::uint8_t>(colour.rgb >> 16), static_cast<std::uint8_t>(colour.rgb >> 8),
                       static_cast<std::uint8_t>(colour.rgb), 255};
    swatch.cell_size = 18;
    // Rows end at i = 5, 10 and 15 because i counts from 1. The second test closes the short last
    // row at 16, which holds White alone.
    swatch.row_end = i % 5 == 0 || i + 1 == kHighlightColours.size();
    // The action owns its copy of the value, since it runs after this function has returned.
    swatch.action = [value = std::string(colour.value)](App& app) { pick_highlight(app, value); };
    swatches.push_back(std::move(swatch));
  }
  return swatches;
}

void pick_highlight(App& app, std::string_view value) {
  // The colour is stored before the command runs and the command's result is dropped, so it stays
  // remembered even when the command fails. The other two colour picks follow the same order;
  // pick_symbol does the opposite.
  app.canvas.highlight_color = value;
  (void)app.run_command("format.highlight", menus::text_param("color", value));
}

void pick_font_colour(App& app, const std::string& rgb) {
  app.canvas.font_color = rgb;
  (void)app.run_command("format.color", menus::text_param("color", rgb));
}

// The command id is a parameter so that different Shading buttons can share this pick and the one
// remembered colour.
void pick_shading_colour(App& app, std::string_view command_id, const std::string& rgb) {
  app.canvas.shading_color = rgb;  // one colour for the paragraph and the table Shading buttons
  (void)app.run_command(command_id, menus::text_param("color", rgb));
}

// The colours are copied out of the document's settings into the widget's own type, in the same
// order. A document without theme colours gives an empty list.
std::vector<widgets::Rgb> document_theme_colours(const App& app) {
  std::vector<widgets::Rgb> colours;
  colours.reserve(app.session.doc.settings.themeColors.size());
  for (const doc::Rgb& c : app.session.doc.settings.themeColors) colours.push_back(widgets::Rgb{c.r, c.g, c.b});
  return colours;
}

// "Automatic" sends the word "auto" straight to format.color. It does not pass through
// pick_font_colour, so the entry itself leaves the remembered colour as it was.
Menu font_color_menu(const App& app, const Json&) {
  return menus::with_width(menus::kSmallMenuWidth,
                           {menus::command("Automatic", "format.color", menus::text_param("color", "auto")),
                            remembered_colour_grid(app, pick_font_colour)});
}

// The opener's grid id "hl" keeps these swatches apart from the "mini_hl" grid built by the same
// function.
Menu highlight_menu(const App&, const Json&) {
  std::vector<Entry> entries = highlight_swatches("hl");
  entries.push_back(menus::command("No Color", "format.highlight", menus::text_param("color", "none")));
  return menus::with_width(menus::kSmallMenuWidth, std::move(entries));
}

// The way to say "no colour" differs by command: a null here, "none" for format.highlight and
// "auto" for format.color.
Menu paragraph_shading_menu(const App& app, const Json&) {
  return menus::with_width(menus::kSmallMenuWidth,
                           {menus::command("No Color", "para.shading", Json{{"color", nullptr}}),
                            menus::colour_grid(document_theme_colours(app), [](App& a, const std::string& rgb) {
                              // The grid hands over only the App and the colour, so the lambda
                              // supplies the paragraph's command id.
                              pick_shading_colour(a, "para.shading", rgb);
                            })});
}

Menu paste_menu(const App&, const base::Json&) {
  return menus::with_width(menus::kMenuWidth,
                           {menus::command("Paste", "edit.paste"), menus::command("Keep Text Only", "edit.pasteText"),
                            menus::command("Merge Formatting", "edit.pasteMerge"),
                            menus::command("Paste Special…", "edit.pasteSpecial")});
}

}  // namespace ui::ribbon

namespace ui::menus {

// The array is static so that the returned span stays valid. The mini toolbar's two menus are
// listed here too, under ids that it defines itself.
std::span<const MenuDef> home_menus() {
  static constexpr MenuDef kMenus[] = {
      {"Change Case", ribbon::change_case_menu},
      {"Text Effects and Typography", ribbon::text_effects_menu},
      {"Underline", ribbon::underline_menu},
      {"Line and Paragraph Spacing", ribbon::line_spacing_menu},
      {"Find", ribbon::find_menu},
      {"Select", ribbon::select_menu},
      {"Bullets", ribbon::bullets_menu},
      {"Numbering", ribbon::numbering_menu},
      {"Multilevel List", ribbon::multilevel_menu},
      {"Borders", ribbon::paragraph_borders_menu},
      {"Font Color", ribbon::font_color_menu},
      {"Text Highlight Color", ribbon::highlight_menu},
      {"Shading", ribbon::paragraph_shading_menu},
      {mini_toolbar::kHighlightMenuId, mini_toolbar::highlight_menu},
      {mini_toolbar::kFontColorMenuId, mini_toolbar::font_color_menu},
      {"Paste", ribbon::paste_menu},
  };
  return kMenus;
}

}  // namespace ui::menus
