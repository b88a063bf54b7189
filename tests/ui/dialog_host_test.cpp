/*
 * Checks dialogs at two levels: as plain values, where a Dialog is asked for its tag, name, title
 * and JSON form, and as live windows drawn by an App on the headless back end. The window tests
 * follow one path: a "ui.dialog" command opens the dialog, then keys, typed text or the close
 * button are queued on the context and take effect when frames are run. Results are read from
 * app.dialog, the session's document or what the context recorded. The helpers that build texts,
 * widths and command parameters are called directly, without drawing.
 */
#include "ui/dialogs/dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>

#include "base/json_text.h"
#include "codecs/codecs.h"
#include "ui/dialogs/dialog.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/ui_memory.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::App;
using ui::Dialog;

// Every kind in the union's order: its tag, its dialog name and its English window title.
TEST(DialogKinds, TagsNamesAndTitles) {
  // The tag identifies the kind and goes into the JSON, while name and title may differ between
  // values of one kind: a FindDialog in replace mode keeps the tag "find" but is named "replace".
  struct Case {
    Dialog dialog;
    const char* tag;
    const char* name;
    const char* title;
  };
  ui::InsertDialog symbol;
  // The name and title of an InsertDialog come from the form it holds: columns by default, symbol
  // after this assignment. The tag stays "insert" for both.
  symbol.form = ui::SymbolForm{};
  ui::TableStyleDialog modify_style;
  // Having an id is what turns newTableStyle into modifyTableStyle; the default value further down
  // has none.
  modify_style.id = "Grid1";
  ui::MergeRuleDialog skip;
  skip.rule = "SKIPIF";
  ui::MergeRuleDialog lower_skip;
  lower_skip.rule = "skipif";  // the dialog stores the rule upper-cased; anything else is IF
  ui::FindDialog replace;
  replace.replace_mode = true;
  std::vector<Case> cases;
  cases.push_back({Dialog{ui::FontDialog{}}, "font", "font", "Font"});
  cases.push_back({Dialog{ui::ParagraphDialog{}}, "paragraph", "paragraph", "Paragraph"});
  cases.push_back({Dialog{ui::TabsDialog{}}, "tabs", "tabs", "Tabs"});
  cases.push_back({Dialog{ui::BordersDialog{}}, "borders", "borders", "Borders and Shading"});
  cases.push_back({Dialog{ui::FindDialog{}}, "find", "find", "Find"});
  cases.push_back({Dialog{std::move(replace)}, "find", "replace", "Find and Replace"});
  cases.push_back({Dialog{ui::GotoDialog{}}, "goto", "goto", "Go To"});
  cases.push_back({Dialog{ui::InsertTableDialog{}}, "insertTable", "insertTable", "Insert Table"});
  cases.push_back({Dialog{ui::PageSetupDialog{}}, "pageSetup", "pageSetup", "Page Setup"});
  cases.push_back({Dialog{ui::LinkDialog{}}, "link", "link", "Insert Hyperlink"});
  cases.push_back({Dialog{ui::BookmarkDialog{}}, "bookmark", "bookmark", "Bookmark"});
  cases.push_back({Dialog{ui::WordCountDialog{}}, "wordCount", "wordCount", "Word Count"});
  cases.push_back({Dialog{ui::ZoomDialog{}}, "zoom", "zoom", "Zoom"});
  cases.push_back({Dialog{ui::WatermarkDialog{}}, "watermark", "watermark", "Custom Watermark"});
  cases.push_back({Dialog{ui::NewStyleDialog{}}, "newStyle", "newStyle", "Create New Style"});
  cases.push_back({Dialog{ui::ModifyStyleDialog{}}, "modifyStyle", "modifyStyle", "Modify Style"});
  cases.push_back({Dialog{ui::ManageStylesDialog{}}, "manageStyles", "manageStyles", "Manage Styles"});
  cases.push_back({Dialog{ui::TableStyleDialog{}}, "tableStyle", "newTableStyle", "New Table Style"});
  cases.push_back({Dialog{std::move(modify_style)}, "tableStyle", "modifyTableStyle", "Modify Table Style"});
  cases.push_back({Dialog{ui::CommandsDialog{}}, "commands", "commands", "Search Commands"});
  cases.push_back({Dialog{ui::InsertDialog{}}, "insert", "columns", "Columns"});
  cases.push_back({Dialog{std::move(symbol)}, "insert", "symbol", "Symbol"});
  cases.push_back({Dialog{ui::PasteSpecialDialog{}}, "pasteSpecial", "pasteSpecial", "Paste Special"});
  cases.push_back({Dialog{ui::AboutDialog{}}, "about", "about", "About Halcyon Dovud"});
  cases.push_back({Dialog{ui::SaveChangesDialog{}}, "saveChanges", "saveChanges", "Halcyon Dovud"});
  cases.push_back({Dialog{ui::RecipientListDialog{}}, "recipientList", "recipientList", "Recipient List"});
  cases.push_back({Dialog{ui::InsertMergeFieldDialog{}}, "insertMergeField", "insertMergeField", "Insert Merge Field"});
  cases.push_back({Dialog{ui::FindRecipientDialog{}}, "findRecipient", "findRecipient", "Find Recipient"});
  cases.push_back({Dialog{ui::MergeRuleDialog{}}, "mergeRule", "ruleIf", "If…Then…Else"});
  cases.push_back({Dialog{std::move(skip)}, "mergeRule", "ruleSkipIf", "Skip Record If"});
  cases.push_back({Dialog{std::move(lower_skip)}, "mergeRule", "ruleIf", "If…Then…Else"});
  cases.push_back({Dialog{ui::MatchFieldsDialog{}}, "matchFields", "matchFields", "Match Fields"});
  cases.push_back({Dialog{ui::CheckErrorsDialog{}}, "checkErrors", "checkErrors", "Check for Errors"});
  cases.push_back({Dialog{ui::TablePropertiesDialog{}}, "tableProperties", "tableProperties", "Table Properties"});
  cases.push_back({Dialog{ui::PasswordDialog{"a", "", "", nullptr}}, "password", "password", "Password"});
  cases.push_back({Dialog{ui::EncryptPasswordDialog{}}, "encryptPassword", "encryptPassword", "Encrypt with Password"});
  cases.push_back({Dialog{ui::DefineListDialog{}}, "defineList", "defineList", "Define New Multilevel List"});
  cases.push_back({Dialog{ui::TrackOptionsDialog{}}, "trackOptions", "trackChangesOptions", "Track Changes Options"});
  cases.push_back({Dialog{ui::SortDialog{}}, "sort", "sort", "Sort"});
  // Collects the union's indexes, so rows that share a kind collapse: the 39 rows give 34 indexes,
  // as find, tableStyle and insert appear twice and mergeRule three times. A kind added to the
  // union without a row here makes the size check below fail.
  std::set<std::size_t> kinds;
  for (const Case& c : cases) {
    kinds.insert(c.dialog.kind.index());
    EXPECT_EQ(c.dialog.tag(), c.tag);
    EXPECT_EQ(c.dialog.name(), c.name) << c.tag;
    EXPECT_EQ(c.dialog.title(), c.title) << c.tag;
    const base::Result<Json> form = c.dialog.to_json();
    // Stops the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(form.has_value()) << c.tag;
    EXPECT_EQ((*form)["dialog"], c.tag);
  }
  EXPECT_EQ(kinds.size(), ui::kDialogKinds);
  // The branding record names the prompt and the About window.
  EXPECT_EQ(Dialog{ui::SaveChangesDialog{}}.title("Other", "About Other"), "Other");
  // The first argument replaces the save prompt's title and the second the About window's, so each
  // kind must pick its own.
  EXPECT_EQ(Dialog{ui::AboutDialog{}}.title("Other", "About Other"), "About Other");
}

TEST(DialogJson, FloatsAreWidenedKeysSortedAndSecretsLeftOut) {
  ui::FontDialog font;
  // 0.1F widened directly to double is about 0.10000000149, which would print all those digits.
  // Expecting "0.1" means the value is widened by way of its shortest decimal text.
  font.spacing = 0.1F;
  const Json form = Dialog{font}.to_json().value();
  EXPECT_EQ(base::to_compact(form["spacing"]), "0.1");
  std::string keys;
  for (const auto& [key, value] : form.items()) keys += key + ",";
  // The order is alphabetical, so the "dialog" tag sits between "color" and "font" instead of
  // leading. The search in the compact text then shows that the written JSON keeps the same order.
  EXPECT_EQ(keys, "bold,caps,color,dialog,font,hidden,italic,size,small_caps,spacing,strike,sub,sup,underline,");
  EXPECT_NE(base::to_compact(form).find("\"caps\":false,\"color\":\"\",\"dialog\":\"font\""), std::string::npos);

  ui::ParagraphDialog para;
  // JSON has no infinity, so a float that is not finite is written as null and the rest of the
  // form still succeeds.
  para.line = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(Dialog{para}.to_json().value()["line"].is_null());

  // The insert kind writes its form's tag and members into the one object.
  const Json columns = Dialog{ui::InsertDialog{}}.to_json().value();
  EXPECT_EQ(columns["dialog"], "insert");
  EXPECT_EQ(columns["form"], "columns");
  EXPECT_EQ(columns["count"], 1u);

  // A new table style has no id, and the key is still written, as null, so readers can count on it
  // being there.
  EXPECT_TRUE(Dialog{ui::TableStyleDialog{}}.to_json().value()["id"].is_null());
  EXPECT_EQ(Dialog{ui::TableStyleDialog{}}.to_json().value()["regions"].size(), 7u);

  // Held-back parameters, opening copies and passwords are never written.
  ui::SaveChangesDialog prompt{"Memo.docx", ui::PendingCommand{"file.open", Json{{"path", "/x/secret.docx"}}, 3}};
  // Comparing the whole object proves what is absent: of the held-back command only its name
  // "file.open" appears, under "then", and its path does not.
  EXPECT_EQ(Dialog{prompt}.to_json().value(),
            (Json{{"dialog", "saveChanges"}, {"name", "Memo.docx"}, {"then", "file.open"}}));
  ui::EncryptPasswordDialog encrypt;
  encrypt.password = "hunter2";
  encrypt.confirm = "hunter2";
  // The message is written even when empty, while both password members are missing altogether,
  // not blanked.
  EXPECT_EQ(base::to_compact(Dialog{std::move(encrypt)}.to_json().value()), R"({"dialog":"encryptPassword","message":""})");
  ui::TablePropertiesDialog props;
  props.baseline.width = 3;
  // The size counts the "dialog" tag and one other member, so the changed baseline has added
  // nothing.
  EXPECT_EQ(Dialog{props}.to_json().value().size(), 2u);

  // A kept reply's numbers that are not finite become null.
  ui::WordCountDialog count{Json{{"words", std::numeric_limits<double>::quiet_NaN()}, {"pages", 2u}}};
  // The replacement reaches inside the nested reply: "words" turns null while its finite neighbour
  // "pages" keeps its value.
  EXPECT_EQ(Dialog{count}.to_json().value(), (Json{{"dialog", "wordCount"}, {"stats", Json{{"words", nullptr}, {"pages", 2u}}}}));

  // A member the writer refuses fails the whole form.
  ui::BookmarkDialog bad{std::string("\xFF\xFE")};
  // The bytes FF and FE never occur in valid UTF-8, so the string cannot be written as JSON text.
  // Unlike a number that is not finite, it is not replaced, and the error text names the member at
  // fault.
  const base::Result<Json> refused = Dialog{bad}.to_json();
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().text.find("name"), std::string::npos);
}

// Gives each test its own App on a new document and its own headless context. Input is queued on
// ctx first and handled when frames() draws the app, so a test must run a frame between an action
// and its check.
class DialogHost : public ::testing::Test {
 protected:

  App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ui::toolkit::HeadlessContext ctx;

  // Only queues the keys. All keys of one call reach the same frame, which lets a test check which
  // of two wins.
  void press(std::initializer_list<const char*> keys) {
    for (const char* key : keys) ctx.next_input.events.emplace_back(ui::toolkit::event::Key{key, true, false, {}});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ctx.run_frame(app);
  }
  // Counts the top-level blocks of the body that are tables; a table nested in a cell would not be
  // counted.
  std::size_t tables() const {
    std::size_t count = 0;
    for (const doc::BlockPtr& block : app.session.doc.body) count += std::holds_alternative<doc::Table>(block->value);
    return count;
  }
};

TEST_F(DialogHost, EnterConfirmsWhereverTheKeyboardIsAndWinsOverEscape) {
  ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "x"}}).has_value());
  ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "insertTable"}}).has_value());
  // The first two frames draw nothing, so three are needed before the dialog is on screen.
  frames(3);
  ASSERT_TRUE(app.dialog.has_value());
  // Both keys arrive in one frame. The table count tells the outcomes apart, since confirming and
  // cancelling both close the dialog but only confirming inserts a table.
  press({"Enter", "Escape"});
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_EQ(tables(), 1u);

  // Escape alone cancels without a command.
  ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "insertTable"}}).has_value());
  frames(1);
  press({"Escape"});
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_EQ(tables(), 1u);

  // Enter while typing in a one-line box confirms: the link goes in.
  ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "bookmark"}}).has_value());
  // Typed text is keyed by the box it goes to and is taken up by a frame, so one has to run before
  // Enter; otherwise the bookmark would be confirmed without its name.
  ctx.dialog_typing["name"] = "Start";
  frames(1);
  press({"Enter"});
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_EQ(app.session.doc.bookmarks().size(), 1u);
}

TEST_F(DialogHost, WindowStaysFortyPointsAboveTheCentreAndTheCloseButtonDropsIt) {
  ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "goto"}}).has_value());
  frames(3);
  // The screen is changed after the dialog is open, so the window has to be placed anew. For 1000
  // by 700 the centre is 500, 350, and the window's middle belongs at 500, 310.
  ctx.screen = {0, 0, 1000, 700};
  frames(2);
  ASSERT_GE(ctx.dialog_windows.size(), 2u);
  const ui::toolkit::Rect r = ctx.dialog_windows.back().rect;
  EXPECT_FLOAT_EQ((r.left + r.right) / 2, 500);
  EXPECT_FLOAT_EQ((r.top + r.bottom) / 2, 350 - 40);
  EXPECT_EQ(ctx.dialog_windows.back().title, "Go To");
  EXPECT_GE(r.width(), ui::dialogs::kBodyWidth);

  // Cleared first, so that finding it true afterwards shows that closing the dialog asked for the
  // keyboard to return to the canvas.
  app.canvas.canvas_focus_request = false;
  ctx.dialog_close_button = true;
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_TRUE(app.canvas.canvas_focus_request);
}

TEST_F(DialogHost, BodyWidthsAndUnbuiltPages) {
  // The Go To body keeps 340 even when only 300 is available. The save prompt's numbers fit the
  // available width less 48, capped at 520: 1440 gives 520, 400 gives 352, and 40 would be
  // negative, so there is no width at all.
  EXPECT_EQ(ui::dialogs::body_width(Dialog{ui::GotoDialog{}}, 300), 340.0F);
  EXPECT_EQ(ui::dialogs::body_width(Dialog{ui::SaveChangesDialog{}}, 1440), 520.0F);
  EXPECT_EQ(ui::dialogs::body_width(Dialog{ui::SaveChangesDialog{}}, 400), 352.0F);
  EXPECT_EQ(ui::dialogs::body_width(Dialog{ui::SaveChangesDialog{}}, 40), std::nullopt);

  // A kind whose page is not built answers none, and "ui.dialog" then closes what was open.
  ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "goto"}}).has_value());
  // "Zoom" is refused although "zoom" is a dialog name, so names are matched with their case.
  for (const char* name : {"noSuchName", "Zoom"}) {
    EXPECT_FALSE(Dialog::open(name, app).has_value()) << name;
  }
  // An unknown name is not an error: the command succeeds, answers null and drops the Go To dialog
  // opened above.
  EXPECT_EQ(app.run_command("ui.dialog", Json{{"name", "noSuchName"}}).value(), (Json{{"dialog", nullptr}}));
  EXPECT_FALSE(app.dialog.has_value());
}

TEST(DialogPrefill, ReadersAndBuilders) {
  // A missing text is never an error: a number under the key, or a value that is not an object,
  // reads as an empty string.
  EXPECT_EQ(ui::dialogs::json_text(Json{{"font", "Aptos"}}, "font"), "Aptos");
  EXPECT_EQ(ui::dialogs::json_text(Json{{"font", 3}}, "font"), "");
  EXPECT_EQ(ui::dialogs::json_text(Json::array(), "font"), "");
  struct Number {
    double value;
    const char* text;
  };
  // The edge cases are negative zero, which loses its sign, and 1e21, which is written out in full
  // with no exponent, so the text can stand in an edit box.
  for (const Number n : {Number{11, "11"}, Number{10.5, "10.5"}, Number{0.1, "0.1"}, Number{-0.0, "0"},
                         Number{1e21, "1000000000000000000000"}}) {
    EXPECT_EQ(ui::dialogs::number_text(n.value), n.text);
  }

  doc::StyleSheet styles;
  // The number has to move past names already in the sheet: none taken gives 1, and with 1 and 2
  // taken the answer is 3.
  EXPECT_EQ(ui::dialogs::next_table_style_name(styles), "Table Style 1");
  for (const char* taken : {"Table Style 1", "Table Style 2"}) {
    doc::Style style;
    style.name = taken;
    styles.styles.push_back(style);
  }
  EXPECT_EQ(ui::dialogs::next_table_style_name(styles), "Table Style 3");

  ui::MergeRuleDialog rule;
  rule.rule = "SKIPIF";
  // The spaces test trimming: the parameters carry "City". "then" is filled in as well, to show
  // that SKIPIF leaves it out while IF sends both "then" and "else".
  rule.field = "  City ";
  rule.value = "Oslo";
  rule.then = "ignored";
  EXPECT_EQ(ui::dialogs::merge_rule_params(rule), (Json{{"rule", "SKIPIF"}, {"field", "City"}, {"value", "Oslo"}}));
  rule.rule = "IF";
  rule.els = "no";
  EXPECT_EQ(ui::dialogs::merge_rule_params(rule),
            (Json{{"rule", "IF"}, {"field", "City"}, {"value", "Oslo"}, {"then", "ignored"}, {"else", "no"}}));
  // Blank once trimmed, so there is no field to compare and no parameters are built.
  rule.field = " ";
  EXPECT_FALSE(ui::dialogs::merge_rule_params(rule).has_value());

  struct Recipients {
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
    const char* error;
  };
  // Each row breaks one rule, and the first three have a filled recipient so that only the fields
  // can be at fault. "Name" and "name" clash because case is ignored, and in the last row both a
  // blank cell and an empty row count as no recipient.
  const Recipients refused[] = {
      {{}, {{"a"}}, "Add at least one field."},
      {{"Name", " "}, {{"a"}}, "Every field needs a name."},
      {{"Name", "name"}, {{"a"}}, "Field names must be different."},
      {{"Name"}, {{" "}, {}}, "Type at least one recipient."},
  };
  for (const Recipients& r : refused) {
    const base::Result<Json> params = ui::dialogs::recipient_list_params(r.fields, r.rows);
    ASSERT_FALSE(params.has_value()) << r.error;
    EXPECT_EQ(params.error().text, r.error);
  }
  // Field names are trimmed and a row of nothing but blanks is dropped, yet a kept row stays as
  // typed: Ann's second cell is still a single space.
  EXPECT_EQ(ui::dialogs::recipient_list_params({" First ", "Last"}, {{"", " "}, {"Ann", " "}}).value(),
            (Json{{"fields", Json::array({"First", "Last"})}, {"rows", Json::array({Json::array({"Ann", " "})})}}));

  // The replies contain odd values on purpose, a number among the field names and a record count
  // of -2; the report must still open as the kind asked for.
  const Dialog match = Dialog::open_merge_dialog(
      ui::MergeReport::MatchFields, Json{{"fields", Json::array({"A", 3, "B"})}, {"address", Json{{"city", "B"}}}});
  const Dialog check = Dialog::open_merge_dialog(ui::MergeReport::CheckErrors,
                                                 Json{{"unknownFields", Json::array({"X"})}, {"records", -2}});
  EXPECT_TRUE(std::holds_alternative<ui::MatchFieldsDialog>(match.kind));
  EXPECT_TRUE(std::holds_alternative<ui::CheckErrorsDialog>(check.kind));
}

}  // namespace

namespace {

// The painted hairline: an open path of two points on one row, the body's width less 16.
bool hairline_painted(const ui::toolkit::HeadlessContext& ctx) {
  // The recorded drawing calls are read as text. The cast lets the helper take the context by
  // const reference.
  for (const std::string& call : const_cast<ui::toolkit::HeadlessContext&>(ctx).recorded().calls) {
    if (!call.starts_with("path open ")) continue;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // All four numbers must parse, or a path of another shape could match on leftover zeros. The
    // length is compared with a small tolerance because it comes from printed decimals.
    if (std::sscanf(call.c_str(), "path open %f,%f %f,%f", &x1, &y1, &x2, &y2) == 4 && y1 == y2 &&
        std::abs((x2 - x1) - (ui::dialogs::kBodyWidth - 16)) < 0.01F) {
      return true;
    }
  }
  return false;
}

TEST_F(DialogHost, FrostHairlineAndButtonColours) {
  // Before any theme choice is stored both buttons are white on blue.
  const ui::toolkit::ButtonLook plain = ui::dialogs::close_look(ctx);
  EXPECT_EQ(plain.fill, (ui::toolkit::Color{0x3B, 0x5B, 0xDB, 0xFF}));
  EXPECT_EQ(plain.text, (ui::toolkit::Color{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ui::dialogs::confirm_look(ctx).fill, plain.fill);

  ASSERT_TRUE(app.run_command("ui.dialog", Json{{"name", "goto"}}).has_value());
  // The theme is set on the app's state and reaches the context when frames run, so every change
  // below is followed by frames before colours are read.
  app.ui.theme = ui::theme::ThemeChoice::Dark;
  frames(3);
  EXPECT_FALSE(hairline_painted(ctx));
  // A stored dark choice colours the Close button from the palette, not the confirm button.
  EXPECT_EQ(ui::dialogs::confirm_look(ctx).fill, plain.fill);
  EXPECT_EQ(ui::dialogs::close_look(ctx).fill, ui::theme::interface_palette(ctx).accent);

  app.ui.theme = ui::theme::ThemeChoice::FrostDay;
  frames(2);
  EXPECT_TRUE(hairline_painted(ctx));
  EXPECT_EQ(ui::dialogs::confirm_look(ctx).fill, ui::theme::interface_palette(ctx).accent);
  // The theme stays FrostDay, so the hairline depends on transparency as well as on the theme. The
  // check also relies on recorded() no longer holding the earlier frames' calls.
  app.ui.crystal.reduce_transparency = true;
  frames(2);
  EXPECT_FALSE(hairline_painted(ctx));
}

}  // namespace
