/*
 * Builds the ribbon tabs' menus from a Recorder's application and compares them with tables of
 * expected rows. Many go through expect_menus, which also checks the minimum width; others are
 * read with rows_of or straight from their entries. A menu reflects the state at the time it is
 * built, so the tests change the session or run a command and then build the menu again. Some also
 * act on an entry and look at the page size, the notice or the recorded commands. The last test
 * checks that menu ids lead to registered menus.
 */
#include "ui/ribbon/menus_tabs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "codecs/codecs.h"
#include "base/json_parse.h"
#include "base/json_text.h"
#include "commands/page_layout.h"
#include "engine/session.h"
#include "menu_rows.h"
#include "recording_window.h"
#include "ui/shell/app.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/menus_bodies.h"
#include "ui/ribbon/ribbon_items.h"

namespace {

using base::Json;
using ui::menus::EntryKind;
using ui::menus::Menu;
namespace ribbon = ui::ribbon;

using window_test::Recorder;

using menu_rows::kColours;
using menu_rows::kSeparator;
using menu_rows::Row;
using menu_rows::rows_of;

// Parameters written as compact text in the tables below.
Json params_of(const std::string& text) { return base::parse_json(text).value(); }

// The way a number is written in the parameter text matters, because rows are compared by compact
// text: a menu that sends 1 does not match an expected 1.0.
Row cmd(std::string label, std::string command, std::string params = "{}") {
  return Row{"command", std::move(label), std::move(command), params_of(params)};
}
// A checked entry differs from an unchecked one by its kind alone; label, command and parameters
// are the same in both states.
Row check(std::string label, bool on, std::string command, std::string params) {
  return Row{on ? "checked" : "check", std::move(label), std::move(command), params_of(params)};
}
Row heading(std::string label) { return Row{"heading", std::move(label), ""}; }
// The id goes where other rows have their command, matching what rows_of puts there for a submenu
// entry.
Row submenu(std::string label, std::string id) { return Row{"submenu", std::move(label), std::move(id)}; }

using Case = menu_rows::MenuCase;
using menu_rows::expect_menus;

TEST(TabMenus, LayoutMenus) {
  Recorder r;
  const ui::App& app = r.app;
  // The menu for the "on" state has to be built before the flag is cleared. The table below then
  // holds both states, since the "off" menu is built inside it, after the change.
  r.app.session.doc.settings.autoHyphenation = true;
  const Menu hyphenation_on = ribbon::hyphenation_menu(app);
  r.app.session.doc.settings.autoHyphenation = false;
  // The hyphenation entries are plain commands whose state shows as a tick in the label, so the
  // tick is part of the expected text and the kind stays "command" in both states. The presets for
  // margins and columns show no current choice at all.
  expect_menus({
      {"margins",
       ribbon::margins_menu(app),
       200,
       {cmd("Normal  1\" all", "layout.margins", R"({"preset":"normal"})"),
        cmd("Narrow  0.5\" all", "layout.margins", R"({"preset":"narrow"})"),
        cmd("Moderate", "layout.margins", R"({"preset":"moderate"})"),
        cmd("Wide", "layout.margins", R"({"preset":"wide"})"),
        cmd("Mirrored", "layout.margins", R"({"preset":"mirrored"})"),
        cmd("Office 2003 Default", "layout.margins", R"({"preset":"office2003"})"),
        cmd("Custom Margins…", "ui.dialog", R"({"name":"pageSetup"})")}},
      {"orientation",
       ribbon::orientation_menu(app),
       200,
       {cmd("Portrait", "layout.orientation", R"({"value":"portrait"})"),
        cmd("Landscape", "layout.orientation", R"({"value":"landscape"})")}},
      {"columns",
       ribbon::columns_menu(app),
       200,
       {cmd("One", "layout.columns", R"({"count":1})"), cmd("Two", "layout.columns", R"({"count":2})"),
        cmd("Three", "layout.columns", R"({"count":3})"), cmd("Left", "layout.columns", R"({"preset":"left"})"),
        cmd("Right", "layout.columns", R"({"preset":"right"})"), kSeparator,
        cmd("More Columns…", "ui.dialog", R"({"name":"columns"})")}},
      {"breaks",
       ribbon::breaks_menu(app),
       200,
       {heading("Page Breaks"), cmd("Page", "layout.break", R"({"kind":"page"})"),
        cmd("Column", "layout.break", R"({"kind":"column"})"),
        cmd("Text Wrapping", "layout.break", R"({"kind":"textWrapping"})"), heading("Section Breaks"),
        cmd("Next Page", "layout.break", R"({"kind":"nextPage"})"),
        cmd("Continuous", "layout.break", R"({"kind":"continuous"})"),
        cmd("Even Page", "layout.break", R"({"kind":"evenPage"})"),
        cmd("Odd Page", "layout.break", R"({"kind":"oddPage"})")}},
      {"line numbers",
       ribbon::line_numbers_menu(app),
       200,
       {cmd("None", "layout.lineNumbers", R"({"value":"none"})"),
        cmd("Continuous", "layout.lineNumbers", R"({"value":"continuous"})"),
        cmd("Restart Each Page", "layout.lineNumbers", R"({"value":"restartPage"})"),
        cmd("Restart Each Section", "layout.lineNumbers", R"({"value":"restartSection"})")}},
      {"hyphenation on",
       hyphenation_on,
       200,
       {cmd("\u2713 Automatic", "layout.hyphenation", R"({"value":true})"),
        cmd("None", "layout.hyphenation", R"({"value":false})")}},
      {"hyphenation off",
       ribbon::hyphenation_menu(app),
       200,
       {cmd("Automatic", "layout.hyphenation", R"({"value":true})"),
        cmd("\u2713 None", "layout.hyphenation", R"({"value":false})")}},
  });
}

// Covers the paper list in three ways: the label text, the command each entry sends, and the page
// size that results from picking one.
TEST(TabMenus, PaperSizesShowInchesWithTwoDecimalsTiesToEven) {
  Recorder r;
  const std::vector<Row> rows = rows_of(ribbon::size_menu(r.app));
  // The labels stand in the order of commands::page_layout::paper_sizes(), because the loop below
  // pairs both lists by index. A paper added or moved there needs the same change here.
  const std::vector<std::string> labels = {
      "Letter   8.50\" × 11.00\"",     "Legal   8.50\" × 14.00\"",   "Executive   7.25\" × 10.50\"",
      "A3   11.69\" × 16.54\"",        "A4   8.27\" × 11.69\"",     "A5   5.83\" × 8.27\"",
      "B4 (JIS)   10.12\" × 14.33\"",  "B5 (JIS)   7.17\" × 10.12\"", "Tabloid   11.00\" × 17.00\"",
      "Statement   5.50\" × 8.50\"",   "Envelope #10   4.12\" × 9.50\"", "Envelope DL   4.33\" × 8.66\""};
  // Stops the test on a different count, since the loop indexes labels by the row number.
  ASSERT_EQ(rows.size(), labels.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, labels[i]);
    EXPECT_EQ(rows[i].command, "layout.size");
    // The expected name comes from the paper table rather than from the label, so the entry must
    // send the table's own name for the paper at the same position.
    EXPECT_EQ(rows[i].params, (Json{{"name", std::string(commands::page_layout::paper_sizes()[i].name)}}));
  }
  // A4 sets the page to its size in points.
  ui::menus::pick(r.app, ribbon::size_menu(r.app).entries[4]);
  // Index 4 is the fifth label, A4. The size in points agrees with that label: 595.28 / 72 is
  // about 8.268, shown as 8.27, and 841.89 / 72 is about 11.693, shown as 11.69.
  EXPECT_FLOAT_EQ(r.app.session.doc.lastSection.pageW, 595.28F);
  EXPECT_FLOAT_EQ(r.app.session.doc.lastSection.pageH, 841.89F);
  // The argument is in points, 72 to the inch. Both ties, 4.125 and 4.375, are exact in binary, so
  // the result depends on the tie rule and not on a representation error. Rounding half up would
  // give 4.13 for the first.
  EXPECT_EQ(ribbon::inches_text(297), "4.12");  // 4.125 exactly
  EXPECT_EQ(ribbon::inches_text(306), "4.25");
  EXPECT_EQ(ribbon::inches_text(315), "4.38");  // 4.375 exactly: the even digit is 8
}

TEST(TabMenus, ReferencesMailingsReviewAndPasteMenus) {
  Recorder r;
  const ui::App& app = r.app;
  // The expected rows are made in a loop because they differ just in the name. Building the
  // parameters as Json and writing them out takes care of the quoting before check parses the text
  // again.
  std::vector<Row> styles;
  for (const std::string name : {"APA", "Chicago", "GB/T 7714", "GOST (name sort)", "GOST (title sort)",
                                 "Harvard (Anglia)", "IEEE", "ISO 690 (author-date)", "ISO 690 (numerical)", "MLA",
                                 "SIST02", "Turabian"}) {
    // A fresh session has APA as its citation style, so that entry alone is expected to be
    // checked.
    styles.push_back(check(name, name == "APA", "references.citationStyle", base::to_compact(Json{{"style", name}})));
  }
  // Before any merge has been started, the document counts as a normal one and the last entry
  // carries the mark.
  const std::vector<Row> merge = {
      check("Letters", false, "mailings.start", R"({"kind":"letters"})"),
      check("E-mail Messages", false, "mailings.start", R"({"kind":"emails"})"),
      check("Envelopes", false, "mailings.start", R"({"kind":"envelopes"})"),
      check("Labels", false, "mailings.start", R"({"kind":"labels"})"),
      check("Directory", false, "mailings.start", R"({"kind":"directory"})"),
      check("Normal Word Document", true, "mailings.start", R"({"kind":"normal"})")};
  // These menus are built from an untouched session, so the check marks in the citation and
  // mail-merge tables show the defaults. The changes of state come after this table.
  expect_menus({
      {"toc",
       ribbon::toc_menu(app),
       200,
       {cmd("Automatic Table 1 (3 levels)", "references.toc", R"({"levels":3})"),
        cmd("Automatic Table 2 (2 levels)", "references.toc", R"({"levels":2,"title":"Table of Contents"})"),
        cmd("Remove Table of Contents", "references.removeToc")}},
      {"add text",
       ribbon::toc_add_text_menu(app),
       200,
       {cmd("Do Not Show in TOC", "references.addText", R"({"level":0})"),
        cmd("Level 1", "references.addText", R"({"level":1})"), cmd("Level 2", "references.addText", R"({"level":2})"),
        cmd("Level 3", "references.addText", R"({"level":3})")}},
      {"citation style", ribbon::citation_style_menu(app), 200, styles},
      {"rules",
       ribbon::rules_menu(app),
       200,
       {cmd("If…Then…Else…", "mailings.rules", R"({"rule":"IF"})"),
        cmd("Merge Record #", "mailings.rules", R"({"rule":"MERGEREC"})"),
        cmd("Next Record", "mailings.rules", R"({"rule":"NEXT"})"),
        cmd("Skip Record If…", "mailings.rules", R"({"rule":"SKIPIF"})")}},
      {"start mail merge", ribbon::start_mail_merge_menu(app), 200, merge},
      {"markup",
       ribbon::markup_menu(app),
       200,
       {cmd("All Markup", "review.markup", R"({"value":"all"})"),
        cmd("No Markup", "review.markup", R"({"value":"noMarkup"})")}},
      {"accept",
       ribbon::accept_menu(app),
       200,
       {cmd("Accept This Change", "review.accept"), cmd("Accept All Changes", "review.acceptAll")}},
      {"reject",
       ribbon::reject_menu(app),
       200,
       {cmd("Reject Change", "review.reject"), cmd("Reject All Changes", "review.rejectAll")}},
      {"paste",
       ribbon::paste_menu(app),
       200,
       {cmd("Paste", "edit.paste"), cmd("Keep Text Only", "edit.pasteText"), cmd("Merge Formatting", "edit.pasteMerge"),
        cmd("Paste Special…", "edit.pasteSpecial")}},
  });

  // The style comparison is exact.
  for (const std::string_view style : {"apa", "APA ", "Vancouver"}) {
    // "apa" differs from a listed style by case, "APA " by a trailing space, and "Vancouver" is
    // not in the list. In each case no entry is checked; there is no fallback to a default style.
    r.app.session.citation_style = style;
    for (const ui::menus::Entry& e : ribbon::citation_style_menu(app).entries) EXPECT_FALSE(e.checked) << style;
  }
  // The mail-merge kind follows whatever started it.
  ASSERT_TRUE(r.app.run_command("mailings.start", Json{{"kind", "envelopes"}}));
  // The menu is built again after the command, as the mark is set while building. Comparing every
  // entry with the one label also proves that the mark has left "Normal Word Document".
  const Menu after = ribbon::start_mail_merge_menu(app);
  for (const ui::menus::Entry& e : after.entries) EXPECT_EQ(e.checked, e.label == "Envelopes") << e.label;
}

TEST(TabMenus, TableMenusAndTheStyleRights) {
  Recorder r;
  ui::App& app = r.app;
  // The contents of these menus do not depend on the caret: they are built here while it is
  // outside a table. What does depend on it is whether the style entries are enabled, tested
  // below.
  expect_menus({
      {"borders",
       ribbon::table_borders_menu(app),
       200,
       {cmd("All Borders", "table.borders", R"({"kind":"all"})"),
        cmd("Outside Borders", "table.borders", R"({"kind":"outside"})"),
        cmd("Inside Borders", "table.borders", R"({"kind":"inside"})"),
        cmd("No Border", "table.borders", R"({"kind":"none"})"), cmd("Top Border", "table.borders", R"({"kind":"top"})"),
        cmd("Bottom Border", "table.borders", R"({"kind":"bottom"})")}},
      {"select",
       ribbon::table_select_menu(app),
       200,
       {cmd("Select Cell", "table.selectCell"), cmd("Select Row", "table.selectRow"),
        cmd("Select Table", "table.selectTable")}},
      {"delete",
       ribbon::table_delete_menu(app),
       200,
       {cmd("Delete Cells", "table.deleteCells"), cmd("Delete Columns", "table.deleteColumn"),
        cmd("Delete Rows", "table.deleteRow"), cmd("Delete Table", "table.deleteTable")}},
      {"autofit",
       ribbon::autofit_menu(app),
       200,
       {cmd("AutoFit Contents", "table.autofit", R"({"mode":"contents"})"),
        cmd("AutoFit Window", "table.autofit", R"({"mode":"window"})"),
        cmd("Fixed Column Width", "table.autofit", R"({"mode":"fixed"})")}},
      {"styles",
       ribbon::table_styles_menu(app),
       200,
       {cmd("New Table Style…", "ui.dialog", R"({"name":"newTableStyle"})"),
        cmd("Modify Table Style…", "ui.dialog", R"({"name":"modifyTableStyle"})"),
        cmd("Delete Table Style", "table.deleteStyle")}},
  });
  // Builds the menu again on each call, so the answer follows the current caret and table style.
  // The three values stand for New, Modify and Delete, in menu order.
  const auto enabled = [&app] {
    std::vector<bool> out;
    for (const ui::menus::Entry& e : ribbon::table_styles_menu(app).entries) out.push_back(ui::menus::is_enabled(app, e));
    return out;
  };
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false}));  // outside a table

  // The insertion leaves the caret inside the new table, which the following checks rely on.
  ASSERT_TRUE(app.run_command("insert.table", Json{{"rows", 2}, {"cols", 2}, {"style", "TableGrid"}}));
  // The table's own path is found further down by dropping the last three steps of the caret's
  // path. At least four steps are needed so that one remains after the subtraction and the
  // unsigned size cannot wrap.
  ASSERT_GE(app.session.selection.focus.path.size(), 4u);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false}));  // built-in: modify only

  // With "apply" the new style is also given to the table at the caret. That changes the outcome:
  // the table now names a style made in this document, so Delete becomes enabled as well.
  ASSERT_TRUE(app.run_command("table.newStyle", Json{{"name", "Ledger"}, {"apply", true}}));
  const doc::Style* ledger = app.session.doc.styles.find("Ledger");
  ASSERT_NE(ledger, nullptr);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));

  // A paragraph style named by the table enables neither.
  const doc::Pos& caret = app.session.selection.focus;
  // The path without its last three steps leads from the caret's text to the table around it. The
  // lookup gives a const table; the cast allows the test to set the style name directly, including
  // names that do not belong on a table.
  doc::Table* table = const_cast<doc::Table*>(app.session.doc.table_at(
      caret.story, doc::PathView(caret.path.data(), caret.path.size() - 3)));
  ASSERT_NE(table, nullptr);
  table->props.style = "Heading1";
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false}));
  // A name with no style behind it has the same outcome as a style of the wrong type: creating a
  // new style stays possible, changing or deleting does not.
  table->props.style = "Missing";
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false}));

  // A refused deletion becomes the notice.
  table->props.style = "TableGrid";
  // Clears what earlier commands may have left, so a notice found below comes from the deletion.
  // The function is called directly because the menu entry is disabled for a built-in style such
  // as TableGrid.
  app.notice.reset();
  ribbon::delete_table_style(app);
  ASSERT_TRUE(app.notice.has_value());
  EXPECT_FALSE(app.notice->text.empty());
}

TEST(TabMenus, PictureShapeAndInkMenus) {
  Recorder r;
  ui::App& app = r.app;
  // No picture or shape is inserted first, so these are the menus for a session without one.
  // Amounts such as brightness and transparency are sent as decimals (20.0), while the picture
  // border widths are whole numbers (2); a change of number type fails the comparison. The minimum
  // width of 0 belongs to the menus that open as submenus. Without an outline colour to keep, each
  // weight sends black, "000000", along with its width.
  expect_menus({
      {"corrections",
       ribbon::picture_corrections_menu(app),
       200,
       {cmd("Brighter +20%", "picture.corrections", R"({"brightness":20.0,"contrast":0.0})"),
        cmd("Darker \u221220%", "picture.corrections", R"({"brightness":-20.0,"contrast":0.0})"),
        cmd("More Contrast +20%", "picture.corrections", R"({"brightness":0.0,"contrast":20.0})"),
        cmd("Less Contrast \u221220%", "picture.corrections", R"({"brightness":0.0,"contrast":-20.0})"), kSeparator,
        cmd("Sharpen", "picture.corrections", R"({"sharpen":40.0})"),
        cmd("Soften", "picture.corrections", R"({"sharpen":-40.0})")}},
      {"color",
       ribbon::picture_color_menu(app),
       200,
       {cmd("Full Saturation 100%", "picture.color", R"({"mode":"saturation","saturation":100.0})"),
        cmd("Muted 50%", "picture.color", R"({"mode":"saturation","saturation":50.0})"),
        cmd("Gray 0%", "picture.color", R"({"mode":"saturation","saturation":0.0})"),
        cmd("Vivid 200%", "picture.color", R"({"mode":"saturation","saturation":200.0})"), kSeparator,
        cmd("Grayscale", "picture.color", R"({"mode":"grayscale"})"),
        cmd("Sepia", "picture.color", R"({"mode":"sepia"})"),
        cmd("Washout", "picture.color", R"({"mode":"washout"})")}},
      {"transparency",
       ribbon::picture_transparency_menu(app),
       200,
       {cmd("0%", "picture.transparency", R"({"percent":0.0})"),
        cmd("15%", "picture.transparency", R"({"percent":15.0})"),
        cmd("30%", "picture.transparency", R"({"percent":30.0})"),
        cmd("50%", "picture.transparency", R"({"percent":50.0})"),
        cmd("65%", "picture.transparency", R"({"percent":65.0})"),
        cmd("80%", "picture.transparency", R"({"percent":80.0})"),
        cmd("95%", "picture.transparency", R"({"percent":95.0})")}},
      {"styles",
       ribbon::picture_styles_menu(app),
       200,
       {cmd("Simple Frame", "picture.style", R"({"style":"simpleFrame"})"),
        cmd("Thick Frame", "picture.style", R"({"style":"thickFrame"})"),
        cmd("Rounded", "picture.style", R"({"style":"rounded"})"),
        cmd("Soft Edge", "picture.style", R"({"style":"softEdge"})"),
        cmd("Shadow", "picture.style", R"({"style":"shadow"})")}},
      {"border",
       ribbon::picture_border_menu(app),
       200,
       {cmd("Thin", "picture.border", R"({"width":2})"), cmd("Medium", "picture.border", R"({"width":4})"),
        cmd("Thick", "picture.border", R"({"width":8})")}},
      {"shape fill",
       ribbon::shape_fill_menu(app),
       200,
       {cmd("No Color", "shape.fill", R"({"color":null})"), kColours}},
      {"shape outline",
       ribbon::shape_outline_menu(app),
       200,
       {cmd("No Color", "shape.outline", R"({"color":null})"), kColours, kSeparator,
        submenu("Weight", "Weight")}},
      {"weight without an outline colour",
       ribbon::outline_weight_menu(app),
       0,
       {cmd("0.25 pt", "shape.outline", R"({"color":"000000","width":0.25})"),
        cmd("0.5 pt", "shape.outline", R"({"color":"000000","width":0.5})"),
        cmd("0.75 pt", "shape.outline", R"({"color":"000000","width":0.75})"),
        cmd("1 pt", "shape.outline", R"({"color":"000000","width":1.0})"),
        cmd("1.5 pt", "shape.outline", R"({"color":"000000","width":1.5})"),
        cmd("2.25 pt", "shape.outline", R"({"color":"000000","width":2.25})"),
        cmd("3 pt", "shape.outline", R"({"color":"000000","width":3.0})"),
        cmd("4.5 pt", "shape.outline", R"({"color":"000000","width":4.5})"),
        cmd("6 pt", "shape.outline", R"({"color":"000000","width":6.0})")}},
      {"effects",
       ribbon::shape_effects_menu(app),
       200,
       {submenu("Shadow", "Shadow"), submenu("Glow", "Glow"), submenu("Soft Edges", "Soft Edges")}},
      {"shadow",
       ribbon::shadow_menu(app),
       0,
       {cmd("No Shadow", "shape.effects", R"({"shadow":null})"), kSeparator,
        cmd("Offset: Bottom Right", "shape.effects", R"({"shadow":"offsetBottomRight"})"),
        cmd("Offset: Bottom", "shape.effects", R"({"shadow":"offsetBottom"})"),
        cmd("Offset: Bottom Left", "shape.effects", R"({"shadow":"offsetBottomLeft"})"),
        cmd("Offset: Right", "shape.effects", R"({"shadow":"offsetRight"})"),
        cmd("Offset: Center", "shape.effects", R"({"shadow":"offsetCenter"})"),
        cmd("Offset: Left", "shape.effects", R"({"shadow":"offsetLeft"})"),
        cmd("Offset: Top Right", "shape.effects", R"({"shadow":"offsetTopRight"})"),
        cmd("Offset: Top", "shape.effects", R"({"shadow":"offsetTop"})"),
        cmd("Offset: Top Left", "shape.effects", R"({"shadow":"offsetTopLeft"})")}},
      {"glow",
       ribbon::glow_menu(app),
       0,
       {cmd("No Glow", "shape.effects", R"({"glow":null})"), kSeparator,
        cmd("5 pt", "shape.effects", R"({"glow":5.0})"), cmd("8 pt", "shape.effects", R"({"glow":8.0})"),
        cmd("11 pt", "shape.effects", R"({"glow":11.0})"), cmd("18 pt", "shape.effects", R"({"glow":18.0})"),
        kSeparator, submenu("Glow Colors", "Glow Colors")}},
      {"soft edges",
       ribbon::soft_edges_menu(app),
       0,
       {cmd("No Soft Edges", "shape.effects", R"({"softEdge":null})"), kSeparator,
        cmd("1 pt", "shape.effects", R"({"softEdge":1.0})"), cmd("2.5 pt", "shape.effects", R"({"softEdge":2.5})"),
        cmd("5 pt", "shape.effects", R"({"softEdge":5.0})"), cmd("10 pt", "shape.effects", R"({"softEdge":10.0})"),
        cmd("25 pt", "shape.effects", R"({"softEdge":25.0})"),
        cmd("50 pt", "shape.effects", R"({"softEdge":50.0})")}},
  });

  // A glow colour for a shape without a glow sends the size 8 with the colour.
  const Menu colours = ribbon::glow_colors_menu(app);
  // Guards the access to entries[0], the colour grid whose callback is used next.
  ASSERT_EQ(colours.entries.size(), 1u);
  EXPECT_EQ(colours.min_width, 0);  // a submenu sets no width of its own
  // Calling the callback directly stands for choosing a colour in the grid. The command it runs
  // ends up last in the Recorder's list.
  colours.entries[0].pick_colour(app, "C00000");
  // Calling back() on an empty list is undefined, so the test stops here if nothing was run.
  ASSERT_FALSE(r.ran.empty());
  EXPECT_EQ(r.ran.back().first, "shape.effects");
  EXPECT_EQ(base::to_compact(r.ran.back().second), R"({"glow":{"color":"C00000","size":8.0}})");

  // Thickness follows the pen kind; a width within 0.01 is checked.
  engine::session::DrawSettings& draw = app.session.view.draw;
  // The draw settings are a reference into the live session, so each assignment affects the next
  // menu built. In eraser mode the menu offers the pen's widths and sends draw.pen.
  draw.mode = engine::session::DrawMode::Eraser;
  // 1.004 is 0.004 away from 1 pt and so within the tolerance, which marks that entry; 0.5 pt is
  // far outside it.
  draw.pen.width = 1.004F;
  std::vector<Row> rows = rows_of(ribbon::pen_thickness_menu(app));
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1], check("1 pt", true, "draw.pen", R"({"width":1.0})"));
  EXPECT_EQ(rows[0], check("0.5 pt", false, "draw.pen", R"({"width":0.5})"));
  // 1.25 is 0.25 away from the 1 pt entry. No entry is close enough, so none is marked, and the
  // nearest width is not chosen instead.
  draw.pen.width = 1.25F;
  for (const Row& row : rows_of(ribbon::pen_thickness_menu(app))) EXPECT_EQ(row.kind, "check") << row;
  // The highlighter has its own widths, command and current value: 12 pt is marked although the
  // pen is still at 1.25.
  draw.mode = engine::session::DrawMode::Highlighter;
  rows = rows_of(ribbon::pen_thickness_menu(app));
  EXPECT_EQ(rows, (std::vector<Row>{check("4 pt", false, "draw.highlighter", R"({"width":4.0})"),
                                    check("8 pt", false, "draw.highlighter", R"({"width":8.0})"),
                                    check("12 pt", true, "draw.highlighter", R"({"width":12.0})"),
                                    check("18 pt", false, "draw.highlighter", R"({"width":18.0})"),
                                    check("24 pt", false, "draw.highlighter", R"({"width":24.0})")}));
  // The pencil keeps a width of its own too. Its 1 pt entry is checked while the pen stays at
  // 1.25, which shows that the two settings are separate.
  draw.mode = engine::session::DrawMode::Pencil;
  rows = rows_of(ribbon::pen_thickness_menu(app));
  EXPECT_EQ(rows[1], check("1 pt", true, "draw.pencil", R"({"width":1.0})"));
}

// Ties the ribbon's item tables to the menu registry. An item whose id has no menu would otherwise
// show up when a user opens it.
TEST(TabMenus, EveryDropDownOfTheTabsFindsItsMenu) {
  // The drop-downs of these tabs open a menu found by the id their item gives.
  for (const std::string_view tab : {"Home", "Draw", "Layout", "References", "Mailings", "Review", "Table Design",
                                     "Table Layout", "Picture Format", "Shape Format"}) {
    for (const ribbon::Item& item : ribbon::tab_items(tab)) {
      // These three kinds open a menu. Items of other kinds are passed over, since a missing menu
      // is no error for them.
      const bool opens = item.kind == ribbon::ItemKind::LargeDropdown || item.kind == ribbon::ItemKind::SmallDropdown ||
                         item.kind == ribbon::ItemKind::Split;
      // The message names the tab and the id, because one loop covers the items of all ten tabs.
      if (opens) { EXPECT_NE(ui::menus::find(item.menu_id()), nullptr) << tab << " " << item.menu_id(); }
    }
  }
  // Submenus are found by the ids their entries name.
  for (const std::string_view id : {"Weight", "Shadow", "Glow", "Glow Colors", "Soft Edges"}) {
    // The ids are the ones that the shape outline, shape effects and glow menus put in their
    // submenu entries. Renaming one there without renaming the registered menu breaks the link.
    EXPECT_NE(ui::menus::find(id), nullptr) << id;
  }
}

}  // namespace
