// The About, Symbol, Field, list, track-changes and mail-merge pages on the headless back end:
// what they show and the commands their buttons run.
#include <gtest/gtest.h>

#include "base/json_text.h"
#include "codecs/codecs.h"
#include "ui/dialogs/symbol.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::App;

// Opens each page by name on a document holding "Hello", then drives it by widget label. Clicks,
// typing and keys wait on ctx until frames() runs, and results are read from the dialog's JSON
// form, the drawn widgets or the session.
class DialogPageButtons : public ::testing::Test {
 protected:

  App app{engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{}};
  ui::toolkit::HeadlessContext ctx;

  void SetUp() override {
    ASSERT_TRUE(app.run_command("document.setText", Json{{"text", "Hello"}}).has_value());
    frames(2);  // the first two frames draw nothing
  }
  void open(std::string_view name) {
    const auto opened = app.run_command("ui.dialog", Json{{"name", std::string(name)}});
    ASSERT_TRUE(opened.has_value());
    // The command can succeed and answer null for a name it does not know, so its success alone
    // does not prove that a dialog opened.
    ASSERT_TRUE(app.dialog.has_value()) << name;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ctx.run_frame(app);
  }
  void press(const char* key) { ctx.next_input.events.emplace_back(ui::toolkit::event::Key{key, true, false, {}}); }
  // Keeps only widgets in the "dialog" area, so the rest of the window cannot match; an empty kind
  // accepts every kind.
  std::vector<ui::toolkit::Widget> dialog_widgets(std::string_view kind = {}) const {
    std::vector<ui::toolkit::Widget> out;
    for (const ui::toolkit::Widget& w : ctx.widgets()) {
      if (w.area == "dialog" && (kind.empty() || w.kind == kind)) out.push_back(w);
    }
    return out;
  }
  // Returns the first match, as a pointer into a static copy of the widgets. The next call refills
  // that copy, so a result must be used before widget() is called again.
  const ui::toolkit::Widget* widget(std::string_view label) const {
    static std::vector<ui::toolkit::Widget> last;
    last = ctx.widgets();
    for (const ui::toolkit::Widget& w : last) {
      if (w.area == "dialog" && w.label == label) return &w;
    }
    return nullptr;
  }
  Json form() const { return app.dialog ? app.dialog->to_json().value() : Json(nullptr); }
};

TEST_F(DialogPageButtons, AboutShowsTheCardAndTheFourNotices) {
  open("models");
  // The name "models" selects a tab of the About dialog. Here it lands on index 1, the last of
  // two, and drawing a frame must not change that.
  EXPECT_EQ(form(), (Json{{"dialog", "about"}, {"tab", 1}})) << "two tabs in this build";
  frames(1);
  EXPECT_EQ(form(), (Json{{"dialog", "about"}, {"tab", 1}}));
  for (const char* title :
       {"Upstream and third-party notices", "MIT License", "Apache License 2.0", "Artwork and font attribution"}) {
    const ui::toolkit::Widget* notice = widget(title);
    ASSERT_NE(notice, nullptr) << title;
    EXPECT_FALSE(notice->selected) << "closed at first";
  }
  EXPECT_EQ(widget("Permission is hereby granted, free of charge, to any person obtaining a copy"), nullptr);
  // The notice's text is absent until its heading is clicked. Two frames are run so that one
  // handles the click and the next can draw the opened section.
  ctx.dialog_clicks.insert("MIT License");
  frames(2);
  EXPECT_NE(widget("Permission is hereby granted, free of charge, to any person obtaining a copy"), nullptr);
  EXPECT_TRUE(widget("Credits & Licenses")->selected);

  ctx.dialog_clicks.insert("About");
  frames(1);
  for (const char* text : {"Halcyon Dovud", "Write. Create. Communicate.", "An Ameliant Application",
                           "Version 0.5.0.7 (development build)",
                           "Based on Scrivano by the Velmora team and contributors."}) {
    EXPECT_NE(widget(text), nullptr) << text;
  }
  for (const ui::toolkit::Widget& w : dialog_widgets()) EXPECT_EQ(w.label.find("Dovud."), std::string::npos) << w.label;
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
}

TEST_F(DialogPageButtons, UpstreamBrandingShowsContributorsAndModels) {
  // Set before opening, because the same name "models" now has to lead to tab 2 instead of 1.
  app.host.product.upstream_edition = true;
  open("models");
  frames(1);
  EXPECT_EQ(form(), (Json{{"dialog", "about"}, {"tab", 2}}));
  for (const char* header : {"Company", "Model", "% of all commits", "Lines +/−"}) EXPECT_NE(widget(header), nullptr);
  ctx.dialog_clicks.insert("Contributors");
  frames(2);
  // With no contributor data the tab still draws, with a placeholder line and totals of zero.
  EXPECT_NE(widget("No contributor data was built into this copy."), nullptr);
  EXPECT_NE(widget("0 contributors · 0 commits"), nullptr);
  ctx.dialog_clicks.insert("About");
  frames(1);
  EXPECT_EQ(widget("An Ameliant Application"), nullptr) << "the card is this build's own";
  EXPECT_NE(widget("Write. Create. Communicate."), nullptr);
}

TEST_F(DialogPageButtons, SymbolGridRecentRowAndSpecialCharacters) {
  // Remembers the letters A to T, 0x41 to 0x54, so T is the newest and becomes the selection when
  // the dialog opens.
  for (int i = 0; i < 20; ++i) ui::dialogs::remember_recent_symbol(app, ui::dialogs::char_text(0x41 + i), "");
  open("symbol");
  std::get<ui::SymbolForm>(std::get<ui::InsertDialog>(app.dialog->kind).form).font = "DejaVu Sans";
  frames(2);
  const auto cells = dialog_widgets("symbolCell");
  ASSERT_FALSE(cells.empty()) << "the grid shows the font's characters";
  EXPECT_LE(cells.size(), 16u * 8u) << "only the rows inside the viewport are built";
  // With 16 cells to a row, T (0x54) lies in the row starting at 0x50; the row above starts at
  // 0x40, which is "@".
  EXPECT_EQ(cells.front().label, "@") << "scrolled to the row above the selection's";
  // All 20 are remembered but the row has room for 16.
  EXPECT_EQ(dialog_widgets("recentSymbol").size(), 16u);
  EXPECT_EQ(form()["selected"], "T") << "the newest recent symbol";

  // Empties the code box before typing. The code is read as hexadecimal, so 2014 selects U+2014,
  // the em dash.
  std::get<ui::SymbolForm>(std::get<ui::InsertDialog>(app.dialog->kind).form).code.clear();
  ctx.dialog_typing["symbol_code"] = "2014";
  frames(1);
  EXPECT_EQ(form()["selected"], "—");
  ctx.dialog_clicks.insert("Insert");
  frames(1);
  ASSERT_TRUE(app.dialog.has_value()) << "inserting keeps the dialog open";
  EXPECT_EQ(app.ui.recent_symbols.front(), (ui::RecentSymbol{"—", "DejaVu Sans"}));
  // The dash is the 21st distinct symbol, so the count staying at 20 means an older one was
  // dropped.
  EXPECT_EQ(app.ui.recent_symbols.size(), 20u);

  ctx.dialog_clicks.insert("Special Characters");
  frames(2);
  for (const char* shortcut : {"Ctrl+Shift+-", "Ctrl+-", "Ctrl+Shift+Space"}) EXPECT_NE(widget(shortcut), nullptr) << shortcut;
  ctx.dialog_clicks.insert("Nonbreaking Hyphen");
  frames(1);
  EXPECT_EQ(form()["special"], 2);
  press("Enter");
  frames(1);
  // A special character is remembered with an empty font, unlike the grid pick above, which kept
  // its font's name.
  EXPECT_EQ(app.ui.recent_symbols.front(), (ui::RecentSymbol{"\u2011", ""}));
  press("Escape");
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  const std::string text = app.session.doc.story_text(doc::StoryRef::body());
  // Finding the dash in the body proves that Insert changed the document and not just the recent
  // list.
  EXPECT_NE(text.find("—"), std::string::npos) << text;
}

TEST_F(DialogPageButtons, FieldDialogInsertsItsInstruction) {
  open("field");
  frames(1);
  EXPECT_NE(widget(R"(DATE \@ "M/d/yyyy" \* MERGEFORMAT)"), nullptr);
  ctx.dialog_clicks.insert("PAGE");
  frames(1);
  EXPECT_NE(widget(R"(PAGE \* MERGEFORMAT)"), nullptr);
  ctx.dialog_clicks.insert("AUTHOR");
  frames(1);
  EXPECT_NE(widget("This field has no options."), nullptr);
  ctx.dialog_clicks.insert("Field Codes");
  frames(1);
  ctx.dialog_typing["field_code"] = std::string(4100, 'A');
  frames(1);
  ctx.dialog_clicks.insert("OK");
  // The button and the key are both tried in the same frame, so neither way of confirming may get
  // past the disabled OK.
  press("Enter");
  frames(1);
  ASSERT_TRUE(app.dialog.has_value()) << "an over-long instruction disables OK";
  // Going back to the choices brings back the AUTHOR field picked earlier, so Enter inserts that
  // instruction and not the long typed text.
  ctx.dialog_clicks.insert("Hide Codes");
  frames(1);
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  const Json inspected = app.session.execute("document.inspect", Json::object()).value_or(Json());
  EXPECT_EQ(inspected["blocks"][0]["objects"][0]["instr"], R"(AUTHOR \* MERGEFORMAT)") << base::to_compact(inspected);
}

TEST_F(DialogPageButtons, TrackChangesOptionsOpenOnlyWithoutParameters) {
  // Without parameters the command changes nothing yet: it opens the dialog and answers with its
  // name as pending. With "balloons" given, as below, it applies the value at once and opens
  // nothing.
  EXPECT_EQ(app.run_command("review.trackingOptions", Json::object()).value(), (Json{{"pending", "trackChangesOptions"}}));
  ASSERT_TRUE(app.dialog.has_value());
  EXPECT_EQ(form()["dialog"], "trackOptions");
  // Dropped by hand, so that the later check for no dialog tests the second command alone.
  app.dialog.reset();
  ASSERT_TRUE(app.run_command("review.trackingOptions", Json{{"balloons", "inline"}}).has_value());
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_EQ(app.session.markup.balloons, "inline");

  open("trackChangesOptions");
  frames(1);
  EXPECT_NE(widget("Show all revisions inline"), nullptr);
  ctx.dialog_clicks.insert("Show revisions in balloons");
  frames(1);
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_EQ(app.session.markup.balloons, "revisions");
}

TEST_F(DialogPageButtons, DefineListSendsTheNineLevels) {
  open("defineList");
  frames(1);
  EXPECT_NE(widget("Click level to modify:"), nullptr);
  EXPECT_EQ(widget("Include level number from:"), nullptr) << "not on level 1";
  // Levels are labelled from 1 but stored from 0, so clicking "3" stores 2. From there on there
  // are lower levels whose number can be included.
  ctx.dialog_clicks.insert("3");
  frames(1);
  EXPECT_EQ(form()["form"]["level"], 2);
  EXPECT_NE(widget("Include level number from:"), nullptr);
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  // The dialog closing is not enough: a notice here would mean trouble with the command, and its
  // text is printed if the check fails.
  EXPECT_FALSE(app.notice.has_value()) << (app.notice ? app.notice->text : "");
}

TEST_F(DialogPageButtons, MergeDialogsCheckBeforeSending) {
  open("recipientList");
  frames(1);
  EXPECT_EQ(form()["fields"].size(), 5u);
  // Every cell is still blank, so nothing is sent and the dialog stays open with the reason in its
  // message.
  press("Enter");
  frames(1);
  EXPECT_EQ(form()["message"], "Type at least one recipient.");
  // One filled cell is enough for a recipient, and all five columns are kept although four have no
  // value.
  ctx.dialog_typing["cell_0_0"] = "Ada";
  frames(1);
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog.has_value());
  EXPECT_EQ(app.session.merge.columns.size(), 5u);

  // Naming only the rule leaves the field open, so the command asks through the dialog. A skip
  // rule inserts no text, hence no "Then insert:" box.
  EXPECT_EQ(app.run_command("mailings.rules", Json{{"rule", "SKIPIF"}}).value(), (Json{{"pending", "ruleSkipIf"}}));
  frames(1);
  EXPECT_EQ(widget("Then insert:"), nullptr);
  app.dialog.reset();

  open("findRecipient");
  ctx.dialog_typing["find_recipient"] = "nobody";
  frames(1);
  press("Enter");
  frames(1);
  ASSERT_TRUE(app.dialog.has_value());
  // Here the search itself fails, and its error is shown in the dialog, which stays open for
  // another try.
  EXPECT_EQ(form()["message"], "no matching recipient");
}

}  // namespace
