/*
 * Checks the drop-down menus at three depths. The first tests build a menu, turn its entries into
 * plain rows and compare them with a written table, then pick single entries without drawing. The
 * next group draws a menu in bare headless frames, finds widgets by area, kind and label, and
 * sends pointer events to their rectangles. The last group does the same through the ribbon of a
 * whole window. Picks end in the list `ran`, where commands and parameters are compared in order,
 * so tests clear it before the step they measure. A rectangle can only be clicked after a frame
 * has drawn it.
 */
#include "ui/ribbon/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "codecs/codecs.h"
#include "engine/session.h"
#include "menu_rows.h"
#include "recording_window.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/menus_bodies.h"
#include "ui/ribbon/menus_tabs.h"
#include "ui/dialogs/symbol.h"
#include "ui/page_view/table_pen.h"
#include "ui/toolkit/widgets_kit.h"

namespace {

using base::Json;
using ui::menus::EntryKind;
using ui::menus::Menu;
using ui::toolkit::Point;
using ui::toolkit::Rect;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;
namespace ribbon = ui::ribbon;

using window_test::Recorder;

using menu_rows::expect_menus;
using menu_rows::kSeparator;
using menu_rows::MenuCase;
using menu_rows::Row;
using menu_rows::rows_of;

// Builds the expected row of an ordinary command entry. The parameters default to an empty object,
// not to null, so a row written without parameters states that the entry must carry an empty
// object.
Row cmd(std::string label, std::string command, Json params = Json::object()) {
  return Row{"command", std::move(label), std::move(command), std::move(params)};
}
// Each case pairs a freshly built menu with its rows in display order, so a missing, extra or
// reordered entry shows up as well as a wrong command. The app is const here, since building these
// menus needs no change to it.
TEST(MenuBodies, HomeFontParagraphAndEditingMenusMatchTheirTables) {
  Recorder r;
  const ui::App& app = r.app;
  const auto mode = [](std::string m) { return Json{{"mode", m}}; };
  const auto style = [](std::string s) { return Json{{"style", s}}; };
  // The parameter is a double, so value(1) converts the integer literal and stores 1.0. The check
  // after the table depends on this kind of number, which a comparison of values alone need not
  // tell apart from the integer 1.
  const auto value = [](double v) { return Json{{"value", v}}; };
  expect_menus({
      {"change case",
       ribbon::change_case_menu(app),
       200,
       {cmd("Sentence case.", "format.changeCase", mode("sentence")),
        cmd("lowercase", "format.changeCase", mode("lower")), cmd("UPPERCASE", "format.changeCase", mode("upper")),
        cmd("Capitalize Each Word", "format.changeCase", mode("title")),
        cmd("tOGGLE cASE", "format.changeCase", mode("toggle"))}},
      {"text effects",
       ribbon::text_effects_menu(app),
       200,
       {cmd("Outline", "format.outline"), cmd("Shadow", "format.shadow"), cmd("Small Caps", "format.smallCaps"),
        cmd("All Caps", "format.allCaps"), cmd("Double Strikethrough", "format.doubleStrikethrough")}},
      {"line spacing",
       ribbon::line_spacing_menu(app),
       200,
       {cmd("1", "para.lineSpacing", value(1)), cmd("1.15", "para.lineSpacing", value(1.15)),
        cmd("1.5", "para.lineSpacing", value(1.5)), cmd("2", "para.lineSpacing", value(2)),
        cmd("2.5", "para.lineSpacing", value(2.5)), cmd("3", "para.lineSpacing", value(3)), kSeparator,
        cmd("Add Space Before Paragraph", "para.addSpaceBefore"),
        cmd("Remove Space After Paragraph", "para.removeSpaceAfter"),
        cmd("Line Spacing Options\u2026", "para.dialog")}},
      {"underline",
       ribbon::underline_menu(app),
       180,
       {cmd("Single", "format.underline", style("single")), cmd("Double", "format.underline", style("double")),
        cmd("Thick", "format.underline", style("thick")), cmd("Dotted", "format.underline", style("dotted")),
        cmd("Dashed", "format.underline", style("dash")), cmd("Dot-dash", "format.underline", style("dotDash")),
        cmd("Wave", "format.underline", style("wave")), cmd("Words only", "format.underline", style("words"))}},
      {"find",
       ribbon::find_menu(app),
       200,
       {cmd("Find", "ui.dialog", {{"name", "find"}}), cmd("Advanced Find\u2026", "edit.advancedFind"),
        cmd("Go To\u2026", "ui.dialog", {{"name", "goto"}})}},
      {"select",
       ribbon::select_menu(app),
       200,
       {cmd("Select All", "select.all"), cmd("Select Paragraph", "select.paragraph"),
        cmd("Select Sentence", "select.sentence")}},
  });
  // 1 goes out as the floating-point number 1.0, not as an integer or a text.
  EXPECT_TRUE(ribbon::line_spacing_menu(app).entries[0].params["value"].is_number_float());
}

// The bullet tiles are compared twice: as rows together with the other entries, and then field by
// field, because a row holds only kind, label, command and parameters and says nothing about
// layout, availability or painting.
TEST(MenuBodies, ListAndBorderMenusMatchTheirTables) {
  Recorder r;
  const ui::App& app = r.app;
  const auto kind = [](std::string k) { return Json{{"kind", k}}; };
  // Label and bullet are separate arguments because they differ for one tile: the arrow has a
  // single space as its label while its command still carries U+27A2. In the other tiles both are
  // the same character.
  const auto tile = [&](std::string label, std::string bullet) {
    return Row{"cell", label, "para.bullets", kind(bullet)};
  };
  std::vector<Row> levels;
  // The label counts from 1 and the parameter from 0: n = 0 gives "Change to Level 1" with level
  // 0, and n = 4 gives "Change to Level 5" with level 4.
  for (int n = 0; n < 5; ++n)
    levels.push_back(cmd("Change to Level " + std::to_string(n + 1), "para.listLevel", {{"level", n}}));
  std::vector<Row> multilevel{cmd("1. 1.1. 1.1.1.", "para.multilevel", kind("legal")),
                              cmd("I. A. 1. a.", "para.multilevel", kind("outline")), kSeparator,
                              cmd("Define New Multilevel List\u2026", "list.define"), kSeparator};
  // The level rows come after the second separator, so the finished table has five rows from the
  // list above followed by five levels.
  multilevel.insert(multilevel.end(), levels.begin(), levels.end());
  expect_menus({
      {"bullets",
       ribbon::bullets_menu(app),
       180,
       {Row{"heading", "Bullet Library", "", Json::object()}, tile("\u2022", "\u2022"), tile("\u25CB", "\u25CB"),
        tile("\u25AA", "\u25AA"), tile("\u25C6", "\u25C6"), tile(" ", "\u27A2"), tile("\u2713", "\u2713"),
        tile("\u2013", "\u2013"), cmd("None", "para.bullets", {{"off", true}})}},
      {"numbering",
       ribbon::numbering_menu(app),
       180,
       {cmd("1. 2. 3.", "para.numbering", kind("numbered")), cmd("1) 2) 3)", "para.numbering", kind("numberedParen")),
        cmd("I. II. III.", "para.numbering", kind("outline")), cmd("A. B. C.", "para.numbering", kind("upperLetter")),
        cmd("a) b) c)", "para.numbering", kind("lowerLetter")),
        cmd("i. ii. iii.", "para.numbering", kind("lowerRoman")), kSeparator,
        cmd("Restart at 1", "para.restartNumbering"), cmd("None", "para.numbering", {{"off", true}})}},
      {"multilevel", ribbon::multilevel_menu(app), 180, multilevel},
      {"borders",
       ribbon::paragraph_borders_menu(app),
       180,
       {cmd("Bottom Border", "para.borders", kind("bottom")), cmd("Top Border", "para.borders", kind("top")),
        cmd("Left Border", "para.borders", kind("left")), cmd("Right Border", "para.borders", kind("right")),
        cmd("No Border", "para.borders", kind("none")), cmd("All Borders", "para.borders", kind("all")),
        cmd("Outside Borders", "para.borders", kind("outside")), cmd("Inside Borders", "para.borders", kind("inside")),
        kSeparator, cmd("Horizontal Line", "insert.horizontalLine"), cmd("Borders and Shading\u2026", "para.borders")}},
  });
  // The tiles stand in one row, have no availability test, and only the arrow tile paints.
  const Menu bullets = ribbon::bullets_menu(app);
  // Entry 0 is the "Bullet Library" heading and entry 8 is "None", so the seven tiles are entries
  // 1 to 7.
  for (std::size_t i = 1; i <= 7; ++i) {
    // Only the last tile ends the row. A row end on an earlier tile would break the library into
    // several lines.
    EXPECT_EQ(bullets.entries[i].row_end, i == 7);
    EXPECT_EQ(bullets.entries[i].enabled, ui::menus::Enabled::Always);
    // The cast asks whether a paint function is set at all, without calling it. Entry 5 is the
    // tile with the blank label, so its picture has to come from painting.
    EXPECT_EQ(static_cast<bool>(bullets.entries[i].paint), i == 5);
  }
}

// The quick parts menu is checked twice, first while the session has none saved and again after
// four are stored. The first check must stay ahead of the insertions, because the menu is built
// from the session's current contents.
TEST(MenuBodies, InsertMenusMatchTheirTables) {
  Recorder r;
  ui::App& app = r.app;
  // The label is left blank here and filled in by the loop below. Each shape command also carries
  // select = true, so dropping that flag from an entry fails the comparison.
  const auto shape = [](std::string k) { return cmd("", "insert.shape", {{"kind", k}, {"select", true}}); };
  std::vector<Row> shapes;
  for (const auto& [label, k] :
       std::vector<std::pair<std::string, std::string>>{{"Rectangle", "rectangle"},
                                                        {"Rounded Rectangle", "roundedRectangle"},
                                                        {"Oval", "ellipse"},
                                                        {"Triangle", "triangle"},
                                                        {"Diamond", "diamond"},
                                                        {"Line", "line"},
                                                        {"Arrow", "arrow"},
                                                        {"Star", "star"},
                                                        {"Heart", "heart"}}) {
    // Label and kind are listed separately since they are not always the same word: "Oval" sends
    // "ellipse", and "Rounded Rectangle" sends "roundedRectangle".
    Row row = shape(k);
    row.label = label;
    shapes.push_back(row);
  }
  const auto preset = [](std::string p) { return Json{{"preset", p}}; };
  expect_menus({
      {"cover page", ribbon::cover_page_menu(app), 200, {cmd("Studio cover", "insert.coverPage")}},
      {"quick parts, none saved",
       ribbon::quick_parts_menu(app),
       200,
       {cmd("Field\u2026", "ui.dialog", {{"name", "field"}})}},
      {"shapes", ribbon::shapes_menu(app), 200, shapes},
      {"header",
       ribbon::header_menu(app),
       200,
       {cmd("Blank", "insert.header", preset("blank")),
        cmd("Blank (Three Columns)", "insert.header", preset("blankThree")),
        cmd("Document Title", "insert.header", preset("title")), kSeparator, cmd("Edit Header", "insert.editHeader"),
        cmd("Remove Header", "insert.removeHeader")}},
      {"footer",
       ribbon::footer_menu(app),
       200,
       {cmd("Blank", "insert.footer", preset("blank")),
        cmd("Blank (Three Columns)", "insert.footer", preset("blankThree")),
        cmd("Page Number", "insert.footer", preset("pageNumber")), kSeparator, cmd("Edit Footer", "insert.editFooter"),
        cmd("Remove Footer", "insert.removeFooter")}},
      {"page number",
       ribbon::page_number_menu(app),
       200,
       {cmd("Top of Page", "insert.pageNumber", {{"position", "top"}, {"align", "right"}}),
        cmd("Bottom of Page", "insert.pageNumber", {{"position", "bottom"}, {"align", "center"}}),
        cmd("Page X of Y", "insert.pageNumber", {{"position", "bottom"}, {"format", "x of y"}}),
        cmd("Current Position", "insert.pageNumber", {{"position", "current"}}),
        cmd("Format Page Numbers\u2026", "layout.pageNumberFormat")}},
      {"table",
       ribbon::table_menu(app),
       200,
       {Row{"picker", "", "", Json::object()}, kSeparator,
        cmd("Insert Table\u2026", "ui.dialog", {{"name", "insertTable"}}),
        Row{"check", "Draw Table", "table.draw", Json::object()}, cmd("Convert Text to Table\u2026", "table.fromText"),
        Row{"submenu", "Quick Tables", "Quick Tables", Json::object()}}},
      {"quick tables",
       ribbon::quick_tables_menu(app),
       0,
       {cmd("Tabular List", "table.quick", {{"kind", "tabular"}}), cmd("Matrix", "table.quick", {{"kind", "matrix"}}),
        cmd("Calendar", "table.quick", {{"kind", "calendar"}})}},
  });

  // Quick Parts in byte order of their names, shown as stored, "Field…" last.
  for (const char* name : {"alpha", "\u00C4rger", "Zeta", "Bold"}) app.session.quick_parts[name] = doc::Fragment{};
  // The names go in as alpha, Ärger, Zeta, Bold and must come out sorted by their first bytes: B
  // is 0x42, Z is 0x5A, a is 0x61, and Ä begins with 0xC3 in UTF-8. An alphabetical order that
  // ignores case would put alpha first and fail.
  expect_menus({{"quick parts",
                 ribbon::quick_parts_menu(app),
                 200,
                 {Row{"button", "Bold", "insert.quickParts", {{"insert", "Bold"}}},
                  Row{"button", "Zeta", "insert.quickParts", {{"insert", "Zeta"}}},
                  Row{"button", "alpha", "insert.quickParts", {{"insert", "alpha"}}},
                  Row{"button", "\u00C4rger", "insert.quickParts", {{"insert", "\u00C4rger"}}},
                  cmd("Field\u2026", "ui.dialog", {{"name", "field"}})}}});
  // The closing "Field…" entry is a command, not a button, so the kind test leaves it out: it is
  // interface text and may be translated, whereas the names come from the user.
  for (const ui::menus::Entry& e : ribbon::quick_parts_menu(app).entries) {
    if (e.kind == EntryKind::Button) { EXPECT_FALSE(e.translate) << e.label; }  // "Bold" is an interface text too
  }
}

// Covers menus whose entries mostly share one command and differ in a parameter. Small helpers
// build such rows, so each table line shows only what varies.
TEST(MenuBodies, DesignAndOtherTabMenusMatchTheirTables) {
  Recorder r;
  ui::App& app = r.app;
  // The theme and theme colour menus must offer the same names in the same order. One list
  // therefore feeds both tables, and a preset added to just one of the menus breaks the test.
  const std::vector<std::string> presets{"Brinwick", "Studio", "Gallery", "Atelier", "Darkroom", "Sketchbook"};
  std::vector<Row> colors, themes;
  for (const std::string& p : presets) {
    colors.push_back(cmd(p, "design.themeColors", {{"name", p}}));
    themes.push_back(cmd(p, "design.theme", {{"name", p}}));
  }
  const auto font = [](std::string label, std::string heading, std::string body) {
    return cmd(std::move(label), "design.themeFonts", {{"heading", heading}, {"body", body}});
  };
  const auto spacing = [](std::string label, std::string v) {
    return cmd(std::move(label), "design.paragraphSpacing", {{"value", v}});
  };
  const auto mark = [](std::string t) { return cmd(t, "design.watermark", {{"text", t}}); };
  // Rows of kind "row" are used for the interface theme. The row itself does not show which one is
  // selected, so the loop at the end of the test checks that separately.
  const auto theme_row = [](std::string label, std::string v) {
    return Row{"row", std::move(label), "ui.theme", {{"value", v}}};
  };
  const auto rotate = [](std::string label, std::string d) {
    return cmd(std::move(label), "arrange.rotate", {{"direction", d}});
  };
  expect_menus({
      {"theme colors", ribbon::theme_colors_menu(app), 200, colors},
      {"theme fonts",
       ribbon::theme_fonts_menu(app),
       200,
       {font("Brinwick: Aptos Display / Aptos", "Aptos Display", "Aptos"),
        font("Studio: Georgia / Georgia", "Georgia", "Georgia"),
        font("Gallery: Helvetica Neue / Helvetica Neue", "Helvetica Neue", "Helvetica Neue"),
        font("Atelier: Palatino / Palatino", "Palatino", "Palatino"),
        font("Darkroom: Futura / Avenir Next", "Futura", "Avenir Next"),
        font("Sketchbook: Gill Sans / Gill Sans", "Gill Sans", "Gill Sans")}},
      {"paragraph spacing",
       ribbon::paragraph_spacing_menu(app),
       200,
       {spacing("Default", "default"), spacing("No Paragraph Space", "none"), spacing("Compact", "compact"),
        spacing("Tight", "tight"), spacing("Open", "open"), spacing("Relaxed", "relaxed"),
        spacing("Double", "double")}},
      {"themes", ribbon::themes_menu(app), 200, themes},
      {"watermark",
       ribbon::watermark_menu(app),
       200,
       {mark("DRAFT"), mark("CONFIDENTIAL"), mark("DO NOT COPY"), mark("SAMPLE"), mark("ASAP"), mark("URGENT"),
        kSeparator, cmd("Custom Watermark\u2026", "ui.dialog", {{"name", "watermark"}}),
        cmd("Remove Watermark", "design.watermark", {{"remove", true}})}},
      {"page color",
       ribbon::page_color_menu(app),
       200,
       {cmd("No Color", "design.pageColor", {{"color", nullptr}}), Row{"colours", "", "", Json::object()}}},
      {"interface theme",
       ribbon::interface_theme_menu(app),
       200,
       {theme_row("Use system setting", "system"), theme_row("Light", "light"), theme_row("Dark", "dark"),
        theme_row("Frost Day", "frost-day"), theme_row("Frost Night", "frost-night")}},
      {"group", ribbon::group_menu(app), 200, {cmd("Group", "arrange.group"), cmd("Ungroup", "arrange.ungroup")}},
      {"rotate",
       ribbon::rotate_menu(app),
       200,
       {rotate("Rotate Right 90\u00B0", "right"), rotate("Rotate Left 90\u00B0", "left"),
        rotate("Flip Vertical", "flipVertical"), rotate("Flip Horizontal", "flipHorizontal")}},
      {"select recipients",
       ribbon::select_recipients_menu(app),
       200,
       {cmd("Type a New List\u2026", "ui.dialog", {{"name", "newRecipientList"}}),
        cmd("Use an Existing List\u2026", "ui.openRecipientList")}},
  });
  // The Fonts labels are finished texts: the fonts are never looked up in the catalog.
  EXPECT_FALSE(ribbon::theme_fonts_menu(app).entries[0].translate);

  // Exactly the row of the theme in effect is selected, whatever the theme.
  for (const auto choice : {ui::theme::ThemeChoice::FrostNight, ui::theme::ThemeChoice::System}) {
    // The theme has to be set before the menu is built in the inner loop, because the checked
    // entry is worked out from the app's state. A menu built once outside the loop would be
    // compared against the wrong choice.
    app.ui.theme = choice;
    std::vector<std::string> selected;
    for (const ui::menus::Entry& e : ribbon::interface_theme_menu(app).entries) {
      if (e.checked) selected.push_back(e.label);
    }
    // All checked labels are collected and compared as a list, so no selection and a double
    // selection both fail, not just a wrong one.
    EXPECT_EQ(selected, std::vector<std::string>{choice == ui::theme::ThemeChoice::FrostNight ? "Frost Night"
                                                                                              : "Use system setting"});
  }
}

// Follows the colour values kept in app.canvas: which picks change them, which leave them alone,
// and which menus share one. The steps build on each other, since each expected value is what the
// previous pick left behind.
TEST(MenuBodies, ColourMenusAndTheColoursTheyRemember) {
  Recorder r;
  ui::App& app = r.app;
  expect_menus({
      {"font color",
       ribbon::font_color_menu(app),
       180,
       {cmd("Automatic", "format.color", {{"color", "auto"}}), Row{"colours", "", "", Json::object()}}},
      {"paragraph shading",
       ribbon::paragraph_shading_menu(app),
       180,
       {cmd("No Color", "para.shading", {{"color", nullptr}}), Row{"colours", "", "", Json::object()}}},
      {"table shading",
       ribbon::table_shading_menu(app),
       180,
       {cmd("No Color", "table.shading", {{"color", nullptr}}), Row{"colours", "", "", Json::object()}}},
      {"pen color", ribbon::pen_color_menu(app), 180, {Row{"colours", "", "", Json::object()}}},
  });
  // The highlight swatches: Yellow to White, rows of 5, 5, 5 and 1, English tooltips, and a
  // "No Color" entry of their own after them.
  const Menu highlight = ribbon::highlight_menu(app);
  EXPECT_FLOAT_EQ(highlight.min_width, 180);
  // Sixteen swatches plus "No Color" make 17. The assertion stops the test here if the count is
  // wrong, because the code below indexes entries up to 16.
  ASSERT_EQ(highlight.entries.size(), 17U);
  std::vector<std::string> tips;
  std::vector<std::size_t> row_ends;
  for (std::size_t i = 0; i < 16; ++i) {
    const ui::menus::Entry& swatch = highlight.entries[i];
    EXPECT_EQ(swatch.grid, "hl");
    EXPECT_FLOAT_EQ(swatch.cell_size, 18);
    tips.push_back(swatch.tooltip);
    // Storing i + 1 turns the index of a row's last swatch into the number of swatches so far.
    // Indices 4, 9, 14 and 15 become 5, 10, 15 and 16, which gives rows of 5, 5, 5 and 1.
    if (swatch.row_end) row_ends.push_back(i + 1);
  }
  EXPECT_EQ(tips.front(), "Yellow");
  EXPECT_EQ(tips[7], "Teal");
  EXPECT_EQ(tips.back(), "White");
  EXPECT_EQ(row_ends, (std::vector<std::size_t>{5, 10, 15, 16}));
  EXPECT_EQ(rows_of(highlight).back(), cmd("No Color", "format.highlight", {{"color", "none"}}));

  // A swatch remembers its value for the button and applies it; "No Color" changes nothing.
  ui::menus::pick(app, highlight.entries[7]);
  // The tooltip and the stored value use different names: the swatch shown as "Teal" is applied
  // and remembered as "darkCyan".
  EXPECT_EQ(app.canvas.highlight_color, "darkCyan");
  // Entry 16 is "No Color". It runs the command with "none", but the remembered colour stays
  // "darkCyan", so the button can still apply the last real colour.
  ui::menus::pick(app, highlight.entries[16]);
  EXPECT_EQ(app.canvas.highlight_color, "darkCyan");
  // Both picks must have run a command, in this order. The remembered value alone would not show
  // that "No Color" did anything.
  EXPECT_EQ(r.ran, (std::vector<std::pair<std::string, Json>>{{"format.highlight", {{"color", "darkCyan"}}},
                                                              {"format.highlight", {{"color", "none"}}}}));
  // Emptied so that the list compared further down holds only the five shading, font and pen
  // picks.
  r.ran.clear();

  // One shading colour for both Shading menus; "Automatic" keeps the font colour.
  EXPECT_EQ(app.canvas.shading_color, "FFF2CC");
  // Entry 0 is "No Color" and entry 1 is the colour grid. Its callback is called directly with six
  // hex digits and no leading "#", the same form that is remembered and sent in the command.
  ribbon::paragraph_shading_menu(app).entries[1].pick_colour(app, "00B0F0");
  EXPECT_EQ(app.canvas.shading_color, "00B0F0");
  // The table menu overwrites the value the paragraph menu has just set, 00B0F0 becoming 92D050,
  // which proves that the two menus write to a single field.
  ribbon::table_shading_menu(app).entries[1].pick_colour(app, "92D050");
  EXPECT_EQ(app.canvas.shading_color, "92D050");
  ui::menus::pick(app, ribbon::font_color_menu(app).entries[0]);
  // Still the starting font colour: "auto" is sent to the document but is not taken over as the
  // colour of the button.
  EXPECT_EQ(app.canvas.font_color, "C00000");
  ribbon::font_color_menu(app).entries[1].pick_colour(app, "7030A0");
  EXPECT_EQ(app.canvas.font_color, "7030A0");
  // The pen colour follows the ink tool handed in and is not remembered.
  ribbon::pen_color_menu(app, Json{{"tool", "pencil"}}).entries[0].pick_colour(app, "FF0000");
  // The order follows the picks above. In the last pair the command name itself comes from the
  // tool handed to the menu: "pencil" yields "draw.pencil".
  EXPECT_EQ(r.ran, (std::vector<std::pair<std::string, Json>>{{"para.shading", {{"color", "00B0F0"}}},
                                                              {"table.shading", {{"color", "92D050"}}},
                                                              {"format.color", {{"color", "auto"}}},
                                                              {"format.color", {{"color", "7030A0"}}},
                                                              {"draw.pencil", {{"color", "FF0000"}}}}));
  // The pen pick sent FF0000, yet the font colour is still the 7030A0 chosen before it.
  EXPECT_EQ(app.canvas.font_color, "7030A0");

  // The grid gets the document's theme colours as they are, an empty list included.
  app.session.doc.settings.themeColors.clear();
  EXPECT_TRUE(ribbon::page_color_menu(app).entries[1].theme_colours.empty());
}

// Flattens symbols to text so that whole lists can be compared in one step and a failure prints
// legibly. An entry without a font becomes just its character, one with a font becomes
// "★@Symbola", so equal characters in different fonts stay distinct.
std::vector<std::string> symbols_of(const std::vector<ui::RecentSymbol>& list) {
  std::vector<std::string> out;
  for (const ui::RecentSymbol& s : list) out.push_back(s.ch + (s.font.empty() ? "" : "@" + s.font));
  return out;
}

// Checks how the grid list is put together from recent and common symbols: the recent ones first,
// then the common ones not already shown, cut off at 30. The common list has 30 entries itself, so
// every recent symbol that is not among them pushes one off the end.
TEST(SymbolGrid, RecentSymbolsComeFirstAndTheGridKeepsThirtyCells) {
  const std::vector<std::string> common(ribbon::kCommonSymbols.begin(), ribbon::kCommonSymbols.end());
  EXPECT_EQ(symbols_of(ribbon::symbol_grid_list({})), common);
  EXPECT_EQ(common.front(), "\u00A9");
  EXPECT_EQ(common.back(), "\u2026");

  // A recent symbol without a font stands for the common one; one with a font does not.
  const std::vector<ui::RecentSymbol> recent{{"\u03B1", ""}, {"\u2605", "Symbola"}};
  const std::vector<std::string> grid = symbols_of(ribbon::symbol_grid_list(recent));
  // Two recent symbols plus the 29 common ones other than α make 31, one too many. The last common
  // symbol, "…", is dropped, which leaves "—" at the end.
  ASSERT_EQ(grid.size(), 30U);
  EXPECT_EQ(grid[0], "\u03B1");
  EXPECT_EQ(grid[1], "\u2605@Symbola");
  EXPECT_EQ(std::count(grid.begin(), grid.end(), "\u03B1"), 1);
  // The count covers only the plain "★" from the common list. The recent one is listed as
  // "★@Symbola", so both are in the grid.
  EXPECT_EQ(std::count(grid.begin(), grid.end(), "\u2605"), 1);
  EXPECT_EQ(grid.back(), "\u2014");  // "…" no longer fits

  // Twenty recent symbols leave room for the first ten common ones.
  std::vector<ui::RecentSymbol> twenty;
  // The letters a to t serve as recent symbols that match no common one, so none of the common
  // symbols is skipped as a duplicate.
  for (int i = 0; i < 20; ++i) twenty.push_back({std::string(1, static_cast<char>('a' + i)), ""});
  const std::vector<std::string> full = symbols_of(ribbon::symbol_grid_list(twenty));
  ASSERT_EQ(full.size(), 30U);
  // Index 20 is the first cell after the recent symbols and therefore the start of the common
  // list. Index 29 is its tenth symbol.
  EXPECT_EQ(full[20], "\u00A9");
  EXPECT_EQ(full[29], "\u00B1");

  // Cells: rows of six, the symbol untranslated at 16, the font as hover text and parameter.
  const std::vector<ui::menus::Entry> cells = ribbon::symbol_grid(ribbon::symbol_grid_list(recent));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // True for 5, 11, 17, 23 and 29. With 30 cells the last one also closes its row, so whatever
    // follows the grid starts on a new line.
    EXPECT_EQ(cells[i].row_end, i % 6 == 5) << i;
    EXPECT_EQ(cells[i].grid, "syms");
    EXPECT_FLOAT_EQ(cells[i].text_size, 16);
  }
  // Without a font the "font" key is absent altogether; it is not sent as an empty text.
  EXPECT_EQ(cells[0].params, (Json{{"char", "\u03B1"}}));
  EXPECT_EQ(cells[1].params, (Json{{"char", "\u2605"}, {"font", "Symbola"}}));
  EXPECT_EQ(cells[1].tooltip, "Symbola");
}

// The recent list is changed only after the insertion command has succeeded, so the list is
// checked after each pick, starting from two known entries. The last part calls the list function
// directly, with no command involved, to test its limit.
TEST(SymbolGrid, OnlyASuccessfulInsertionBecomesTheMostRecentSymbol) {
  Recorder r;
  ui::App& app = r.app;
  app.ui.recent_symbols = {{"\u2605", "Symbola"}, {"\u03C0", ""}};
  // A failing insertion (more than 64 characters) changes nothing.
  ribbon::pick_symbol(app, ui::RecentSymbol{std::string(65, 'x'), ""});
  EXPECT_EQ(symbols_of(app.ui.recent_symbols), (std::vector<std::string>{"\u2605@Symbola", "\u03C0"}));
  // A repeated symbol moves to the front instead of being added again.
  ribbon::pick_symbol(app, ui::RecentSymbol{"\u03C0", ""});
  // π moves from second to first place and the list keeps its length of two.
  EXPECT_EQ(symbols_of(app.ui.recent_symbols), (std::vector<std::string>{"\u03C0", "\u2605@Symbola"}));
  EXPECT_EQ(r.ran.back(), (std::pair<std::string, Json>{"insert.symbol", {{"char", "\u03C0"}}}));
  // The same character in another font is another entry.
  ribbon::pick_symbol(app, ui::RecentSymbol{"\u2605", ""});
  EXPECT_EQ(symbols_of(app.ui.recent_symbols), (std::vector<std::string>{"\u2605", "\u03C0", "\u2605@Symbola"}));
  EXPECT_EQ(r.ran.back(), (std::pair<std::string, Json>{"insert.symbol", {{"char", "\u2605"}}}));

  // At most twenty, newest first.
  std::vector<ui::RecentSymbol> list;
  // Adds the 25 letters A to Y one by one. Each goes to the front, so once the limit of 20 is
  // reached the oldest drop off: A to E are gone, Y is first and F is last.
  for (int i = 0; i < 25; ++i)
    ui::dialogs::remember_recent_symbol(list, std::string(1, static_cast<char>('A' + i)), "");
  ASSERT_EQ(list.size(), 20U);
  EXPECT_EQ(list.front().ch, "Y");
  EXPECT_EQ(list.back().ch, "F");
}

// Goes through every registered identifier, so a newly added menu is covered without touching this
// test. The lookup of an unknown name is checked in both forms: no builder, and a body that can
// still be called.
TEST(MenuRegistry, EveryIdBuildsAndUnknownIdsDrawNothing) {
  Recorder r;
  std::vector<std::string_view> ids = ui::menus::menu_ids();
  // A sorted copy is used because adjacent_find only compares neighbours. After sorting, equal ids
  // stand side by side, and the end iterator means there are none.
  std::vector<std::string_view> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "an id is given twice";
  for (const std::string_view id : ids) {
    const ui::menus::MenuBuilder build = ui::menus::find(id);
    // Must be an assertion, not an expectation: the next line calls the builder and would crash on
    // a null one.
    ASSERT_NE(build, nullptr) << id;
    EXPECT_FALSE(build(r.app, nullptr).entries.empty()) << id;
  }
  EXPECT_EQ(ui::menus::find("no such menu"), nullptr);
  ui::toolkit::HeadlessContext ctx;
  ctx.begin_bare_frame();
  // An unknown id still gives a callable body, so the caller needs no null check. It reports 0 for
  // x although it was asked to draw at x = 10.
  EXPECT_EQ(ui::menus::body("no such menu")(ctx, r.app, Point{10, 10}).x, 0);
}

// ---- Drawn menus ----

// A drop-down at (20, 20) opening `id`, drawn in bare frames.
struct DropDown {
  // Draws one frame at once, since a test needs the button's rectangle and id before it can click
  // it or ask whether its popup is open.
  explicit DropDown(std::string menu_id, std::string button_label = "Menu")
      : label(std::move(button_label)), body(ui::menus::body(menu_id)) {
    frame();
  }
  // Takes a ready-made body instead of an id, for menus that a test puts together itself and that
  // are not in the registry.
  DropDown(ribbon::MenuBody menu_body, std::string button_label)
      : label(std::move(button_label)), body(std::move(menu_body)) {
    frame();
  }
  // Runs one complete frame. The events are stored before the frame begins, the button is drawn
  // with the menu body, and finish_frame comes before the frame is ended. Afterwards `button` and
  // the context's widget list describe this frame, so every lookup below refers to the most recent
  // call.
  void frame(std::vector<ui::toolkit::Event> events = {}) {
    ctx.next_input.events = std::move(events);
    ctx.begin_bare_frame();
    button = ribbon::dropdown_button(ctx, r.app, Point{20, 20}, "table", std::string_view(label), label, true, body);
    ui::widgets::finish_frame(ctx);
    ctx.end_bare_frame();
  }
  // A whole click within a single frame. The pointer moves to the place first, so that press and
  // release both happen over the widget there.
  static std::vector<ui::toolkit::Event> click_at(Point p) {
    return {ev::PointerMoved{p}, ev::PointerButton{p, ev::Button::Primary, true, 1, {}},
            ev::PointerButton{p, ev::Button::Primary, false, 1, {}}};
  }
  static Point centre(const Rect& rect) { return Point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
  // Clicks the button where the last frame drew it, then draws another frame without input, so
  // that the tests read the popup as it stands once the click is over. The menu must be closed
  // beforehand.
  void open() {
    frame(click_at(centre(button.rect)));
    frame();
  }
  bool is_open() { return ui::widgets::popup_open(ctx, button.id); }
  // Collects copies in drawing order from the last frame. Because they are copies, a widget found
  // earlier, with its rectangle, can still be used after further frames have replaced the
  // context's list.
  std::vector<Widget> popup(std::string_view kind) const {
    std::vector<Widget> out;
    for (const Widget& w : ctx.widgets()) {
      if (w.area == "popup" && w.kind == kind) out.push_back(w);
    }
    return out;
  }
  // Returns the first menu item with this label in any open popup, including submenus, or nothing.
  // Unlabelled cells cannot be told apart this way, so the tests index them through popup().
  std::optional<Widget> item(std::string_view label) const {
    for (const Widget& w : popup("menuItem")) {
      if (w.label == label) return w;
    }
    return std::nullopt;
  }

  Recorder r;
  ui::toolkit::HeadlessContext ctx;
  std::string label;
  ribbon::MenuBody body;
  // The response of the latest frame. Its rectangle is where open() clicks and its id is the key
  // for asking whether the popup is open.
  ui::widgets::Response button;
};

TEST(MenuRenderer, TableSizePickerNamesTheHoveredSizeAndInsertsIt) {
  DropDown d("Table", "Table");
  d.open();
  ASSERT_TRUE(d.is_open());
  // The squares of the picker are menu items with an empty label, which sets them apart from the
  // commands in the same popup. They come row by row from the top left.
  const std::vector<Widget> cells = [&] {
    std::vector<Widget> out;
    for (const Widget& w : d.popup("menuItem")) {
      if (w.label.empty()) out.push_back(w);
    }
    return out;
  }();
  // Eight rows of ten. The index arithmetic below depends on this count and on the row-by-row
  // order.
  ASSERT_EQ(cells.size(), 80U);
  EXPECT_EQ(d.popup("text").front().label, "Insert Table");
  EXPECT_EQ(d.popup("text").front().group, "Table");
  // Row 2, column 3: the heading follows one frame later, six cells light up.
  const Widget cell = cells[1 * 10 + 2];
  // Index 12 is row 1, column 2 counted from 0, hence row 2, column 3 as the user counts. The
  // pointer only moves here, so nothing is picked yet.
  d.frame({ev::PointerMoved{DropDown::centre(cell.rect)}});
  d.frame();
  // The heading names columns before rows, "3×2", while the command further down carries rows = 2
  // and cols = 3. It is easy to swap the two when changing either place.
  EXPECT_EQ(d.popup("text").front().label, "3\u00D72 Table");
  std::size_t lit = 0;
  // Adds one for each unlabelled cell that is marked selected. The rectangle from the corner to
  // the hovered cell covers 2 × 3 = 6 of them.
  for (const Widget& w : d.popup("menuItem")) lit += w.label.empty() && w.selected ? 1 : 0;
  EXPECT_EQ(lit, 6U);
  // Squares are 16 wide, 2 apart.
  EXPECT_FLOAT_EQ(cells[1].rect.left - cells[0].rect.left, 18);
  EXPECT_FLOAT_EQ(cells[0].rect.width(), 16);
  d.frame(DropDown::click_at(DropDown::centre(cell.rect)));
  EXPECT_FALSE(d.is_open());
  ASSERT_FALSE(d.r.ran.empty());
  EXPECT_EQ(d.r.ran.back(), (std::pair<std::string, Json>{"insert.table", {{"rows", 2}, {"cols", 3}}}));
  // The pair above is written with signed integers and still compares equal, so the comparison
  // does not reveal the kind of number. This line pins it down as unsigned.
  EXPECT_TRUE(d.r.ran.back().second["rows"].is_number_unsigned());
}

// Checks the far corner, where a row or column count that is off by one would show, and looks at
// the resulting document instead of the recorded command: recording does not stop the command from
// being carried out.
TEST(MenuRenderer, TheBottomRightCellGivesEightRowsByTenColumns) {
  DropDown d("Table", "Table");
  d.open();
  std::vector<Widget> cells;
  for (const Widget& w : d.popup("menuItem")) {
    if (w.label.empty()) cells.push_back(w);
  }
  ASSERT_EQ(cells.size(), 80U);
  d.frame(DropDown::click_at(DropDown::centre(cells.back().rect)));
  const engine::session::Session& s = d.r.app.session;
  // get_if gives a null pointer when the first block holds something other than a table. The
  // assertion after it has to come before the pointer is used.
  const auto* table = std::get_if<doc::Table>(&s.doc.body.front()->value);
  ASSERT_NE(table, nullptr) << "no table at the start of the body";
  EXPECT_EQ(table->rows.size(), 8U);
  EXPECT_EQ(table->rows.front().cells.size(), 10U);
}

// Measures the positions of the drawn cells, as the entries' row ends say only where a row should
// break and not that the drawing follows them.
TEST(MenuRenderer, SwatchesAndSymbolsStandInTheirRows) {
  {
    DropDown d("Text Highlight Color", "Text Highlight Color");
    d.open();
    std::vector<Widget> swatches;
    // Leaves out "No Color", which is a menu item in the same popup but not part of the swatch
    // grid.
    for (const Widget& w : d.popup("menuItem")) {
      if (w.label != "No Color") swatches.push_back(w);
    }
    ASSERT_EQ(swatches.size(), 16U);
    EXPECT_EQ(swatches.front().label, "Yellow");
    EXPECT_EQ(swatches.back().label, "White");
    std::vector<std::size_t> per_row;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
      // A different top edge from the previous swatch starts a new row and a new counter. The test
      // for i == 0 comes first, so that a counter exists before back() is used and no swatch
      // before the first is read.
      if (i == 0 || swatches[i].rect.top != swatches[i - 1].rect.top) per_row.push_back(0);
      ++per_row.back();
      EXPECT_FLOAT_EQ(swatches[i].rect.width(), 18);
      EXPECT_EQ(swatches[i].group, "Text Highlight Color");
    }
    EXPECT_EQ(per_row, (std::vector<std::size_t>{5, 5, 5, 1}));
    EXPECT_FLOAT_EQ(swatches[1].rect.left - swatches[0].rect.right, 3);
  }
  {
    DropDown d("Symbol", "Symbol");
    // Set after the button has been drawn but before the menu is opened, which is early enough
    // because the menu reads the list when it is drawn. π is also a common symbol, so the grid
    // still has 30 cells.
    d.r.app.ui.recent_symbols = {{"\u03C0", ""}};
    d.open();
    std::vector<Widget> cells = d.popup("menuItem");
    ASSERT_EQ(cells.size(), 31U);  // 30 symbols and "More Symbols…"
    EXPECT_EQ(cells.back().label, "More Symbols\u2026");
    // Removes "More Symbols…", so that only grid cells remain for the row arithmetic.
    cells.pop_back();
    EXPECT_EQ(cells.front().label, "\u03C0");
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const Widget& w) { return w.label == "\u03C0"; }), 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // Integer division finds the first cell of the row: for i = 13, 13 / 6 * 6 is 12. All cells
      // of a row must share its top edge.
      EXPECT_FLOAT_EQ(cells[i].rect.top, cells[i / 6 * 6].rect.top) << i;
      if (i % 6 != 0) { EXPECT_GT(cells[i].rect.left, cells[i - 1].rect.left); }
    }
    EXPECT_GT(cells[6].rect.top, cells[5].rect.top);
  }
}

// Puts together a menu of three kinds of entry: a command the registry does not know, an interface
// command, and a swatch with an action of its own. Clicking the first and the last shows that
// availability blocks one and not the other.
TEST(MenuRenderer, DisabledEntriesIgnoreClicksWhileCellsAndInterfaceEntriesAlwaysReact) {
  // An identifier outside the registry is unavailable, an interface command is not.
  ui::menus::Menu menu;
  menu.min_width = 200;
  menu.entries = {ui::menus::command("Nowhere", "no.such"),
                  ui::menus::command("Find", "ui.dialog", {{"name", "find"}})};
  menu.entries.push_back(ribbon::highlight_swatches("hl").front());
  // Replacing the command leaves the swatch's action as the only thing that can have an effect, so
  // the colour check at the end cannot pass by way of the command.
  menu.entries.back().command = "no.such";
  // The menu is captured by value, so the body keeps its own copy for every frame it draws.
  DropDown d([menu](ui::toolkit::Context& c, ui::App& app, Point at) { return ui::menus::draw(c, app, at, menu); },
             "Test");
  d.open();
  const std::optional<Widget> nowhere = d.item("Nowhere");
  ASSERT_TRUE(nowhere);
  EXPECT_FALSE(nowhere->enabled);
  EXPECT_TRUE(d.item("Find")->enabled);
  // A click on a disabled entry must neither run anything nor close the popup. The menu therefore
  // stays open for the next click, with no new open() in between.
  d.frame(DropDown::click_at(DropDown::centre(nowhere->rect)));
  EXPECT_TRUE(d.is_open());
  EXPECT_TRUE(d.r.ran.empty());
  // The swatch's own action runs although its command is unknown, and closes the menu.
  d.frame(DropDown::click_at(DropDown::centre(d.item("Yellow")->rect)));
  EXPECT_FALSE(d.is_open());
  EXPECT_EQ(d.r.app.canvas.highlight_color, "yellow");
}

// Takes the entry through its three states: with the eraser active it is unchecked and a pick
// switches to the pen, with the pen active it is checked and a pick switches the tool off.
TEST(MenuRenderer, DrawTableFollowsTheTablePen) {
  DropDown d("Table", "Table");
  // Starting from the eraser and not from Off shows that the check mark means the pen in
  // particular, not just some active table tool.
  d.r.app.canvas.table_tool = ui::table_pen::TableTool::Eraser;
  d.open();
  std::optional<Widget> draw = d.item("Draw Table");
  ASSERT_TRUE(draw);
  EXPECT_FALSE(draw->selected);
  d.frame(DropDown::click_at(DropDown::centre(draw->rect)));
  EXPECT_FALSE(d.is_open());
  EXPECT_EQ(d.r.app.canvas.table_tool, ui::table_pen::TableTool::Pen);
  // The first pick has closed the menu, so it is opened again to read the check mark for the new
  // tool. The widget found earlier still shows the old state.
  d.open();
  draw = d.item("Draw Table");
  ASSERT_TRUE(draw);
  EXPECT_TRUE(draw->selected);
  d.frame(DropDown::click_at(DropDown::centre(draw->rect)));
  EXPECT_EQ(d.r.app.canvas.table_tool, ui::table_pen::TableTool::Off);
}

// Follows a pick two levels deep. The click on "Quick Tables" opens the submenu, and the frame
// after it lets its entries be found among the popup widgets.
TEST(MenuRenderer, APickInASubmenuClosesTheWholeChain) {
  DropDown d("Table", "Table");
  d.open();
  const std::optional<Widget> quick = d.item("Quick Tables");
  ASSERT_TRUE(quick);
  d.frame(DropDown::click_at(DropDown::centre(quick->rect)));
  d.frame();
  const std::optional<Widget> matrix = d.item("Matrix");
  ASSERT_TRUE(matrix);
  // The group tells which popup an item belongs to, so this shows that "Matrix" comes from the
  // submenu and not from the parent menu.
  EXPECT_EQ(matrix->group, "Quick Tables");
  EXPECT_GE(matrix->rect.width(), 200);
  d.frame(DropDown::click_at(DropDown::centre(matrix->rect)));
  EXPECT_FALSE(d.is_open());
  // is_open() asks only about the popup of the button. One more frame is drawn so that the lookup
  // below can show that the submenu has gone too.
  d.frame();
  EXPECT_FALSE(d.item("Matrix"));
  EXPECT_EQ(d.r.ran.back(), (std::pair<std::string, Json>{"table.quick", {{"kind", "matrix"}}}));
}

TEST(MenuRenderer, EntriesAreTwoHundredWideAndTranslatedWhenDrawn) {
  DropDown d("Line and Paragraph Spacing", "Line and Paragraph Spacing");
  d.open();
  const std::vector<Widget> items = d.popup("menuItem");
  // Six spacings and three commands. The separator between them is not drawn as a menu item and so
  // does not count.
  ASSERT_EQ(items.size(), 9U);
  // One column: every row as wide as the widest, at least 200.
  for (const Widget& w : items) {
    EXPECT_GE(w.rect.width(), 200) << w.label;
    EXPECT_FLOAT_EQ(w.rect.width(), items.back().rect.width()) << w.label;
  }
  EXPECT_EQ(items[1].label, "1.15");
  d.frame(DropDown::click_at(DropDown::centre(items[1].rect)));
  EXPECT_FALSE(d.is_open());
  EXPECT_EQ(d.r.ran.back(), (std::pair<std::string, Json>{"para.lineSpacing", {{"value", 1.15}}}));
}

// ---- The menus in the ribbon of a whole window ----

// One paragraph of text in a headless window.
struct Window : window_test::RecordingWindow {
  // document() is static because it runs before the base class is constructed, when no member of
  // this object may be used yet.
  Window() : RecordingWindow(document()) {}
  // Replaces the body of the new document with a single paragraph, so that there is text to select
  // and the first block is known.
  static doc::Document document() {
    doc::Document d = doc::Document::create();
    d.body =
        doc::Blocks{doc::share_block(doc::Paragraph::from_text("Menus pick colours and symbols.", doc::CharProps{}))};
    return d;
  }
  std::vector<Widget> popup_items() const { return in_area("popup", "menuItem"); }
  void tab(std::string_view name) { click("tab", name); }
};

// Runs the whole round trip: pick a colour from the arrow half of the button, clear the highlight,
// then apply the remembered colour with the main half. The document state is read as well as the
// recorded commands.
TEST(RibbonMenus, HighlightSwatchesPickTealAndTheButtonAppliesItAgain) {
  Window w;
  ASSERT_TRUE(w.app.run_command("select.all", Json::object()));
  w.frame();
  w.click("arrow", "Text Highlight Color", "ribbon");
  const std::vector<Widget> items = w.popup_items();
  ASSERT_EQ(items.size(), 17U);
  EXPECT_EQ(items.front().label, "Yellow");
  EXPECT_EQ(items[15].label, "White");
  EXPECT_EQ(items.back().label, "No Color");
  for (const Widget& item : items) EXPECT_EQ(item.group, "Text Highlight Color");
  // Drops the earlier commands, so that the exact comparison below also proves that the pick ran
  // one command and no more.
  w.ran.clear();
  w.click("menuItem", "Teal", "popup");
  EXPECT_TRUE(w.popup_items().empty()) << "the pick closes the menu";
  EXPECT_EQ(w.ran, (std::vector<std::pair<std::string, Json>>{{"format.highlight", {{"color", "darkCyan"}}}}));
  const auto highlight_of_selection = [&] {
    const engine::session::Reply state = w.app.session.execute("format.state", Json::object());
    // A failed query and a missing "highlight" both give a null value, which the check below takes
    // to mean that nothing is highlighted.
    return state && state->contains("highlight") ? (*state)["highlight"] : Json();
  };
  const Json teal = highlight_of_selection();
  EXPECT_NE(teal, Json()) << "the selection is highlighted";
  // Clear it, then a plain click on the button applies the remembered colour again.
  ASSERT_TRUE(w.app.run_command("format.highlight", Json{{"color", "none"}}));
  w.ran.clear();
  w.click("split", "Text Highlight Color", "ribbon");
  EXPECT_EQ(w.ran, (std::vector<std::pair<std::string, Json>>{{"format.highlight", {{"color", "darkCyan"}}}}));
  // Compares with the state saved after the first pick, so the test does not need to know in what
  // form the document reports the colour.
  EXPECT_EQ(highlight_of_selection(), teal);
}

// The same symbol is followed from the click to the recent list, to the saved interface state, and
// back into the grid when the menu is opened again.
TEST(RibbonMenus, InsertSymbolRemembersThePickAndShowsItFirst) {
  Window w;
  w.tab("Insert");
  w.click("dropdown", "Symbol", "ribbon");
  std::vector<Widget> cells = w.popup_items();
  ASSERT_EQ(cells.size(), 31U);
  // The recent list of a new window is empty, so the grid shows the common symbols unchanged, from
  // "©" at index 0 to "…" at index 29. Item 30 is the "More Symbols…" command.
  EXPECT_EQ(cells.front().label, "\u00A9");
  EXPECT_EQ(cells[29].label, "\u2026");
  w.click("menuItem", "\u03C0", "popup");
  EXPECT_TRUE(w.popup_items().empty());
  ASSERT_FALSE(w.app.ui.recent_symbols.empty());
  EXPECT_EQ(w.app.ui.recent_symbols.front(), (ui::RecentSymbol{"\u03C0", ""}));
  const Json saved = w.app.ui_state().to_value();
  // The saved form writes "font" even when it is empty, unlike the parameters of the insertion
  // command, which leave the key out.
  EXPECT_EQ(saved["recentSymbols"][0], (Json{{"ch", "\u03C0"}, {"font", ""}}));
  w.click("dropdown", "Symbol", "ribbon");
  cells = w.popup_items();
  ASSERT_EQ(cells.size(), 31U);
  EXPECT_EQ(cells.front().label, "\u03C0");
  // π was already in the common list. It moves to the front and is not shown a second time, which
  // is why the count of 31 has not changed.
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const Widget& c) { return c.label == "\u03C0"; }), 1);
}

// The button is found by its text "Add a Table", whereas the widgets in its popup belong to the
// group "Table". The two names are independent, so renaming the button does not change the group.
TEST(RibbonMenus, InsertTableDropDownOpensThePicker) {
  Window w;
  w.tab("Insert");
  w.click("dropdown", "Add a Table", "ribbon");
  const std::optional<Widget> heading = w.find("text", "Insert Table", "popup");
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->group, "Table");
  std::vector<Widget> cells;
  for (const Widget& c : w.popup_items()) {
    if (c.label.empty()) cells.push_back(c);
  }
  ASSERT_EQ(cells.size(), 80U);
  // Cell 12 is again row 2, column 3. The move and the click go into separate frames, with an
  // empty one between them, so that the heading can be read before the pick closes the menu.
  w.frame({ev::PointerMoved{DropDown::centre(cells[12].rect)}});
  w.frame();
  EXPECT_TRUE(w.find("text", "3\u00D72 Table", "popup"));
  w.frame(DropDown::click_at(DropDown::centre(cells[12].rect)));
  w.frame();
  EXPECT_TRUE(w.popup_items().empty());
  const auto* table = std::get_if<doc::Table>(&w.app.session.doc.body.front()->value);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows.size(), 2U);
  EXPECT_EQ(table->rows.front().cells.size(), 3U);
}

// Checks the shared colour in both directions through the real buttons. Both tabs have a button
// called "Shading", so the tab chosen last decides which one a click reaches and which command is
// run.
TEST(RibbonMenus, OneShadingColourForTheParagraphAndTableShadingButtons) {
  Window w;
  ASSERT_TRUE(w.app.run_command("insert.table", Json{{"rows", 2}, {"cols", 2}}));
  // Everything after this needs the caret inside the new table, so the test stops here if the
  // insertion left it elsewhere.
  ASSERT_GE(w.app.session.selection.focus.path.size(), 4U) << "the caret is in a cell";
  w.frame();
  w.click("arrow", "Shading", "ribbon");
  // The grid labels its colours with a leading "#", while the command carries only the six digits.
  ASSERT_TRUE(w.find("menuItem", "#00B0F0", "popup"));
  w.ran.clear();
  w.click("menuItem", "#00B0F0", "popup");
  EXPECT_EQ(w.ran, (std::vector<std::pair<std::string, Json>>{{"para.shading", {{"color", "00B0F0"}}}}));
  w.tab("Table Design");
  w.ran.clear();
  // The main half of the table button is clicked without opening its menu, so the colour can only
  // have come from the paragraph menu.
  w.click("split", "Shading", "ribbon");
  EXPECT_EQ(w.ran, (std::vector<std::pair<std::string, Json>>{{"table.shading", {{"color", "00B0F0"}}}}));
  // And back: a pick in the table's menu is what the paragraph's button applies.
  w.click("arrow", "Shading", "ribbon");
  w.click("menuItem", "#92D050", "popup");
  w.tab("Home");
  w.ran.clear();
  w.click("split", "Shading", "ribbon");
  EXPECT_EQ(w.ran, (std::vector<std::pair<std::string, Json>>{{"para.shading", {{"color", "92D050"}}}}));
}

}  // namespace
