/*
 * Covers the table style and table properties dialogs as state, from opening them on a session to
 * the parameters their OK would send. Both keep a baseline beside the edited values, and only the
 * differences between the two become parameters. Helpers build a session with the caret inside a 3
 * by 3 table, because what the dialogs open with depends on the table at the caret. Further tests
 * cover style naming and the sample's cell fills.
 */
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/table_properties.h"
#include "ui/dialogs/table_style.h"

#include <gtest/gtest.h>

#include "doc/document.h"
#include "commands/table/table_style.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::TablePropertiesDialog;
using ui::TableStyleDialog;

// Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a function
// that returns one.
engine::session::Session table_session() {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  EXPECT_TRUE(s.execute("insert.table", Json{{"rows", 3}, {"cols", 3}}));
  EXPECT_GT(s.selection.focus.path.size(), 3U);
  return s;
}

// The last three steps of the caret's path are the row, the cell and the block in the cell, so
// dropping them leaves the table's own path. The caret must be inside a table, and the reference
// points into the session's document.
doc::Table& caret_table(engine::session::Session& s) {
  const doc::Path& path = s.selection.focus.path;
  return **s.doc.table_mut(s.selection.focus.story, doc::PathView(path).first(path.size() - 3));
}

TEST(TableStyleName, FirstFreeNumberByIdOrNameInAnyCase) {
  doc::StyleSheet sheet = doc::StyleSheet::builtin();
  EXPECT_EQ(ui::dialogs::next_table_style_name(sheet), "Table Style 1");
  doc::Style by_id;
  by_id.id = "table style 1";
  by_id.name = "Something";
  by_id.kind = doc::StyleKind::Table;
  doc::Style by_name;
  by_name.id = "Other";
  by_name.name = "TABLE STYLE 2";
  sheet.styles.push_back(by_id);
  sheet.styles.push_back(by_name);
  // Number 1 is taken by an id and number 2 by a name, each in a different case, so 3 is the first
  // free one.
  EXPECT_EQ(ui::dialogs::next_table_style_name(sheet), "Table Style 3");
}

TEST(TableStyleDialog, NewStyleParamsSendOnlyChangedRegionMembers) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  TableStyleDialog dialog = ui::dialogs::open_new_table_style(s);
  EXPECT_EQ(dialog.based_on, "TableGrid");
  EXPECT_EQ(dialog.name, "Table Style 1");
  // A missing id marks a style that does not exist yet; modifying fills it in.
  EXPECT_FALSE(dialog.id);
  EXPECT_TRUE(dialog.regions[0].borders);  // the grid's lines
  dialog.name = "  Mine \t";
  // The name is trimmed. The grid's borders are in the baseline as well, so they do not count as a
  // change.
  EXPECT_EQ(ui::dialogs::table_style_params(dialog), (Json{{"name", "Mine"}, {"basedOn", "TableGrid"}}));

  dialog.regions[2].bold = true;
  EXPECT_EQ(ui::dialogs::table_style_params(dialog)["lastRow"], (Json{{"bold", true}}));
  // Back at its baseline value, the member is no longer a difference, and the whole region
  // disappears from the parameters.
  dialog.regions[2].bold = false;
  EXPECT_FALSE(ui::dialogs::table_style_params(dialog).contains("lastRow"));

  // The baseline is given a fill that the form then clears. Null removes the inherited fill,
  // whereas a missing member would mean no change.
  dialog.baseline[1].fill = "4472C4";
  dialog.regions[1].fill = "";  // "No Color"
  dialog.regions[1].color = "ffffff";
  EXPECT_EQ(ui::dialogs::table_style_params(dialog)["headerRow"], (Json{{"fill", nullptr}, {"color", "ffffff"}}));
}

TEST(TableStyleDialog, AnotherBaseReloadsOnlyANewStyle) {
  auto s = table_session();
  ASSERT_TRUE(s.execute("table.newStyle", Json{{"name", "Blue"}, {"headerRow", {{"fill", "4472C4"}, {"bold", true}}}}));
  const std::string blue = caret_table(s).props.style.value();

  TableStyleDialog fresh = ui::dialogs::open_new_table_style(s);
  EXPECT_EQ(fresh.based_on, blue);  // the caret table's style
  EXPECT_EQ(fresh.regions[1].fill, "4472C4");
  EXPECT_TRUE(fresh.regions[1].bold);
  fresh.regions[3].bold = true;
  // A new style starts over from its base: the bold set just above is lost, and the baseline moves
  // along so that nothing counts as edited.
  ui::dialogs::change_table_base(fresh, s.doc.styles, "TableGrid");
  EXPECT_EQ(fresh.regions, ui::dialogs::table_style_regions(s.doc.styles, "TableGrid"));
  EXPECT_EQ(fresh.baseline, fresh.regions);

  auto modify = ui::dialogs::open_modify_table_style(s);
  ASSERT_TRUE(modify);
  EXPECT_EQ(modify->id, blue);
  EXPECT_EQ(modify->name, "Blue");
  modify->regions[3].bold = true;
  // An existing style keeps its edits when the base changes, so bold on region 3 survives.
  ui::dialogs::change_table_base(*modify, s.doc.styles, "TableNormal");
  EXPECT_TRUE(modify->regions[3].bold);
  EXPECT_EQ(ui::dialogs::table_style_params(*modify)["style"], blue);
  // The style being modified is left out of the possible bases, so it cannot be based on itself.
  for (const auto& [id, name] : ui::dialogs::table_base_styles(s.doc.styles, modify->id)) EXPECT_NE(id, blue);

  engine::session::Session outside(doc::Document::from_text("alpha"), program_services());
  EXPECT_FALSE(ui::dialogs::open_modify_table_style(outside));
}

TEST(TableStyleSample, BandsFollowTheBandSizeAndTheHeaderRow) {
  doc::ResolvedTableStyle style;
  style.parts.bandFill = doc::Rgb{1, 2, 3};
  style.parts.bandSize = 2;
  style.parts.totalFill = doc::Rgb{9, 9, 9};
  doc::TableLook look{.headerRow = true, .totalRow = false, .bandedRows = true};
  // Bands are counted from below the header: with a band size of 2, rows 1 and 2 are filled and
  // rows 3 and 4 are not.
  const std::array<bool, 5> banded{false, true, true, false, false};
  for (std::size_t r = 0; r < 5; ++r) {
    EXPECT_EQ(ui::dialogs::sample_cell(style, look, r, 1).fill.has_value(), banded[r]) << r;
  }
  // Row 4 is the last of the five, so it takes the total fill once that row is switched on.
  look.totalRow = true;
  EXPECT_EQ(ui::dialogs::sample_cell(style, look, 4, 1).fill, (doc::Rgb{9, 9, 9}));

  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  const doc::TableLook preview = ui::dialogs::preview_look(s, 6);
  EXPECT_TRUE(preview.bandedColumns);
  EXPECT_TRUE(preview.headerRow);
  EXPECT_FALSE(preview.lastColumn);
}

TEST(TableProperties, OpensFromTheCaretTable) {
  auto s = table_session();
  doc::Table& table = caret_table(s);
  table.props.widthPct = 50;
  // With no fixed width, the percentage decides: half of a 6.5 inch text width is the 3.25
  // expected below.
  table.props.width.reset();
  table.rows[0].cells[0].props.span = 3;
  // The first cell spans grid columns 0 to 2, so the second cell starts at column 3, the one that
  // is 100 points wide. Taking the cell index as the column would give 72.
  table.grid = {72, 72, 72, 100, 72};
  s.selection.focus.path[s.selection.focus.path.size() - 2] = 1;  // second cell
  s.selection.anchor = s.selection.focus;
  auto dialog = ui::dialogs::open_table_properties(s);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->form.width_on);
  EXPECT_FLOAT_EQ(dialog->form.width, 3.25F);
  EXPECT_NEAR(dialog->form.column_width, 100.0F / 72, 1e-6);
  EXPECT_FLOAT_EQ(dialog->form.row_height, 0.25F);
  EXPECT_EQ(dialog->form.align, "left");
  // An untouched form yields no parameters at all, not an empty object.
  EXPECT_FALSE(ui::dialogs::table_properties_params(*dialog));

  dialog->form.width = 4;
  // The form works in inches and the command in points: 4 times 72 is 288.
  EXPECT_EQ(ui::dialogs::table_properties_params(*dialog), (Json{{"width", 288.0}}));

  table.props.widthPct = 150;
  // 150 percent would be 9.75 inches, but the width stops at the full 6.5.
  EXPECT_FLOAT_EQ(ui::dialogs::open_table_properties(s)->form.width, 6.5F);

  engine::session::Session outside(doc::Document::from_text("alpha"), program_services());
  EXPECT_FALSE(ui::dialogs::open_table_properties(outside));
}

TEST(TableProperties, ChangedSettings) {
  TablePropertiesDialog base;
  base.form.row_height = 0.25F;
  // Copied after the row height is set, so the 0.25 inches, 18 points, is not itself a difference.
  base.baseline = base.form;
  struct Case {
    const char* name;
    void (*change)(ui::TablePropsForm&);
    Json expected;
  };
  // A null expectation means that nothing is sent. Height and rule travel together, so the rule
  // alone is ignored while the height is unticked. The tiny indent of 0.00005 inches is 0.0036
  // points and counts as unchanged.
  const std::vector<Case> cases = {
      {"height ticked", [](auto& f) { f.row_height_on = true; }, Json{{"rowHeight", 18.0}, {"rowHeightRule", "atLeast"}}},
      {"exact", [](auto& f) { f.row_height_on = true; f.row_exact = true; },
       Json{{"rowHeight", 18.0}, {"rowHeightRule", "exact"}}},
      {"rule alone while unticked", [](auto& f) { f.row_exact = true; }, Json(nullptr)},
      {"centre keeps indent", [](auto& f) { f.align = "center"; }, Json{{"align", "center"}}},
      {"indent", [](auto& f) { f.indent = 0.5F; }, Json{{"indent", 36.0}}},
      {"tiny change", [](auto& f) { f.indent = 0.00005F; }, Json(nullptr)},
      {"cell width", [](auto& f) { f.cell_width_on = true; f.cell_width = 2; }, Json{{"cellWidth", 144.0}}},
      {"rows and valign",
       [](auto& f) {
         f.allow_break = false;
         f.header_row = true;
         f.valign = "bottom";
       },
       Json{{"allowBreak", false}, {"headerRow", true}, {"valign", "bottom"}}},
  };
  for (const Case& c : cases) {
    TablePropertiesDialog dialog = base;
    c.change(dialog.form);
    const auto params = ui::dialogs::table_properties_params(dialog);
    EXPECT_EQ(params.value_or(Json(nullptr)), c.expected) << c.name;
  }
  TablePropertiesDialog unticked = base;
  // Ticked in the baseline but not in the form stands for a height being removed: null clears it,
  // and the rule goes out as "atLeast".
  unticked.baseline.row_height_on = true;
  EXPECT_EQ(ui::dialogs::table_properties_params(unticked),
            (Json{{"rowHeight", nullptr}, {"rowHeightRule", "atLeast"}}));
}

}  // namespace
