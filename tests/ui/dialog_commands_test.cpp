// The parameters the dialogs send, run through the engine: each command takes them and the
// document shows the change.
#include <gtest/gtest.h>

#include "doc/document.h"
#include "commands/page_layout.h"
#include "ui/dialogs/borders.h"
#include "ui/dialogs/columns.h"
#include "ui/dialogs/page_setup.h"
#include "ui/dialogs/paste_special.h"
#include "ui/dialogs/search_commands.h"
#include "ui/dialogs/watermark.h"
#include "ui/dialogs/word_count.h"
#include "ui/dialogs/zoom.h"
#include "ui/dialogs/manage_styles.h"
#include "ui/dialogs/modify_style.h"
#include "ui/dialogs/new_style.h"
#include "ui/dialogs/table_properties.h"
#include "ui/dialogs/table_style.h"
#include "program_services.h"

namespace {

using base::Json;

// Runs the commands in the order given. A refused command is reported with its id and error but
// doesn't stop the rest, so a later check may fail as a consequence of an earlier one.
void run_all(engine::session::Session& s, const std::vector<std::pair<std::string, Json>>& commands) {
  for (const auto& [id, params] : commands) {
    const auto reply = s.execute(id, params);
    EXPECT_TRUE(reply) << id << " " << (reply ? "" : reply.error().fmt());
  }
}

// The caret has to be in a paragraph, since the lookup result is dereferenced unchecked. The
// reference points into the session's document, so fetch it again after any command that edits the
// text.
const doc::Paragraph& caret_paragraph(const engine::session::Session& s) {
  return *s.doc.para_at(s.selection.focus.story, s.selection.focus.path);
}

TEST(DialogCommands, BordersAndShadingApply) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  auto dialog = *ui::dialogs::borders_form_from_document(s, 0);
  ui::dialogs::pick_setting(dialog.form.para, ui::BorderSetting::Shadow);
  dialog.form.para.width = 1;
  dialog.form.para.color = "1f4e79";
  ui::dialogs::pick_setting(dialog.form.page, ui::BorderSetting::Box);
  dialog.form.page.style = doc::BorderStyle::Double;
  dialog.form.whole_doc = false;
  dialog.form.fill = "ffc000";
  // The commands are built against the state the dialog opened with, so form and opening state
  // must come from the same dialog.
  run_all(s, dialog.form.commands(dialog.opening));

  // Reading the form afresh from the document, rather than looking at the edited one, proves that
  // the commands changed the document. Colours come back in upper case whatever case was typed.
  const auto reopened = *ui::dialogs::borders_form_from_document(s, 0);
  EXPECT_EQ(reopened.form.para.setting, ui::BorderSetting::Shadow);
  EXPECT_FLOAT_EQ(reopened.form.para.width, 1);
  EXPECT_EQ(reopened.form.para.color, "1F4E79");
  EXPECT_EQ(reopened.form.page.setting, ui::BorderSetting::Box);
  EXPECT_EQ(reopened.form.page.style, doc::BorderStyle::Double);
  EXPECT_EQ(reopened.form.fill, "FFC000");

  // Turning everything off again.
  auto off = reopened;
  // The paragraph border and the fill are removed here; the page border is left as it was set
  // above.
  ui::dialogs::pick_setting(off.form.para, ui::BorderSetting::None);
  off.form.fill.clear();
  run_all(s, off.form.commands(off.opening));
  const auto cleared = *ui::dialogs::borders_form_from_document(s, 0);
  EXPECT_EQ(cleared.form.para.setting, ui::BorderSetting::None);
  EXPECT_EQ(cleared.form.fill, "");

  // A character border on the selected text.
  ASSERT_TRUE(s.execute("select.all", Json::object()));
  auto text = cleared;
  text.form.to_text = true;
  ui::dialogs::pick_setting(text.form.para, ui::BorderSetting::Box);
  run_all(s, text.form.commands(text.opening));
  const doc::Paragraph& p = caret_paragraph(s);
  // Both assertions guard what follows: front needs at least one run, and the border is optional
  // until it is shown to be set.
  ASSERT_FALSE(p.runs.empty());
  ASSERT_TRUE(p.runs.front().props.border);
  EXPECT_EQ(p.runs.front().props.border->style, doc::BorderStyle::Single);
}

TEST(DialogCommands, PageSetupAndColumnsApply) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  auto setup = ui::dialogs::open_page_setup(s);
  setup.landscape = true;
  setup.left = 1.25F;
  run_all(s, ui::dialogs::page_setup_commands(setup));
  const doc::SectionProps section = commands::page_layout::section_at_caret(s);
  EXPECT_TRUE(section.landscape);
  // The form works in inches and the section in points: 1.25 × 72 = 90. The top margin was not
  // touched and still has its 72.
  EXPECT_FLOAT_EQ(section.marginLeft, 90);
  EXPECT_FLOAT_EQ(section.marginTop, 72);
  EXPECT_GT(section.pageW, section.pageH);

  // The form is read after the page setup has been applied, so it starts from the landscape
  // section.
  ui::ColumnsForm columns = ui::ColumnsForm::from_session(s);
  columns.apply_preset("three");
  run_all(s, {{"layout.columns", columns.to_params()}});
  EXPECT_EQ(commands::page_layout::section_at_caret(s).columns.count, 3U);
  columns.apply_preset("left");
  run_all(s, {{"layout.columns", columns.to_params()}});
  // The preset is recognised from the columns stored in the document, since this new form was
  // never told which one was picked.
  const ui::ColumnsForm reopened = ui::ColumnsForm::from_session(s);
  EXPECT_FALSE(reopened.equal);
  EXPECT_EQ(reopened.current_preset(), "left");
}

TEST(DialogCommands, StylesAndTablesApply) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  auto modify = *ui::dialogs::modify_style_state(s, "Heading1", false);
  // The leading # is accepted on input but isn't part of the value read back.
  modify.color = "#1f4e79";
  modify.size = 20;
  modify.after = 9;
  run_all(s, {{"styles.modify", ui::dialogs::modify_style_params(modify)}});
  const auto again = *ui::dialogs::modify_style_state(s, "Heading1", false);
  EXPECT_EQ(again.color, "1F4E79");
  EXPECT_FLOAT_EQ(again.size, 20);
  EXPECT_FLOAT_EQ(again.after, 9);

  const auto created = s.execute("styles.create", ui::dialogs::new_style_params(ui::NewStyleDialog{}));
  ASSERT_TRUE(created);
  // No name was given, so the engine picks one; the helper takes the new style's id from the
  // command's reply.
  EXPECT_EQ(ui::dialogs::created_style_id(*created), "Style1");

  // The table has to come first, because the table dialogs opened below work on the table at the
  // caret.
  ASSERT_TRUE(s.execute("insert.table", Json{{"rows", 2}, {"cols", 2}}));
  auto table_style = ui::dialogs::open_new_table_style(s);
  table_style.regions[2].bold = true;
  table_style.regions[1].fill = "4472C4";
  run_all(s, {{"table.newStyle", ui::dialogs::table_style_params(table_style)}});
  // That the modify dialog opens on the new style shows that creating the style also applied it to
  // the table.
  const auto modified = ui::dialogs::open_modify_table_style(s);
  ASSERT_TRUE(modified);
  EXPECT_EQ(modified->name, "Table Style 1");
  EXPECT_TRUE(modified->regions[2].bold);
  EXPECT_EQ(modified->regions[1].fill, "4472C4");
  // With the first name now taken, the next suggestion counts on to 2.
  EXPECT_EQ(ui::dialogs::open_new_table_style(s).name, "Table Style 2");

  auto props = *ui::dialogs::open_table_properties(s);
  // Width and row height each have their own switch, which is set here along with the values it
  // governs.
  props.form.width_on = true;
  props.form.width = 4;
  props.form.align = "center";
  props.form.row_height_on = true;
  props.form.row_exact = true;
  run_all(s, {{"table.properties", *ui::dialogs::table_properties_params(props)}});
  const auto reread = *ui::dialogs::open_table_properties(s);
  EXPECT_FLOAT_EQ(reread.form.width, 4);
  EXPECT_EQ(reread.form.align, "center");
  EXPECT_TRUE(reread.form.row_height_on);
  EXPECT_TRUE(reread.form.row_exact);
}

TEST(DialogCommands, ZoomAndWatermarkApply) {
  engine::session::Session s(doc::Document::from_text("alpha"), program_services());
  run_all(s, {{"view.zoom", ui::dialogs::zoom_params(ui::ZoomDialog{200})},
              {"design.watermark", ui::dialogs::watermark_params(ui::WatermarkDialog{"DRAFT", false})}});
  // The dialog holds a percentage and the view a factor, so 200 becomes 2 and is turned back into
  // 200 on opening. The watermark is checked only by its command being accepted.
  EXPECT_FLOAT_EQ(s.view.zoom, 2);
  EXPECT_EQ(ui::dialogs::open_zoom(s).percent, 200);
}

}  // namespace
