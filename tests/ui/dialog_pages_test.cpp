// The dialog pages driven through the headless window: clicks, typing and keys as a user gives
// them, and the document afterwards.
#include <gtest/gtest.h>

#include "commands/page_layout.h"
#include "ui/dialogs/dialogs.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::App;
namespace ev = ui::toolkit::event;

// Each test gets its own app on three words of text and its own window. Input put into ctx has no
// effect until frames() runs, so a test queues input, runs frames and only then asserts.
class DialogPages : public ::testing::Test {
 protected:

  App app{engine::session::Session(doc::Document::from_text("alpha beta gamma"), program_services()), ui::AppHost{}};
  ui::toolkit::HeadlessContext ctx;

  void frames(int n = 3) {
    for (int i = 0; i < n; ++i) ctx.run_frame(app);
  }
  void open(const char* name) {
    // The command answers with a string when a dialog opened and with null when none did. A failed
    // ASSERT leaves only this helper, so the calling test runs on.
    ASSERT_EQ(app.run_command("ui.dialog", Json{{"name", name}}).value()["dialog"].is_string(), true) << name;
    frames(5);  // the window settles where its size centres it
  }
  // Appends to the queue, so several presses can wait for the same frame; click() replaces
  // whatever is queued.
  void press(const char* key) { ctx.next_input.events.emplace_back(ev::Key{key, true, false, {}}); }
  // Gives a copy of the first match, which stays usable after later frames. Widgets outside the
  // dialog match too, unlike in count().
  std::optional<ui::toolkit::Widget> widget(std::string_view kind, std::string_view label) const {
    for (const auto& w : ctx.widgets()) {
      if (w.kind == kind && w.label == label) return w;
    }
    return std::nullopt;
  }
  std::size_t count(std::string_view kind) const {
    std::size_t n = 0;
    // The comparison adds 1 or 0. The area test keeps the shell's own buttons out of the number.
    for (const auto& w : ctx.widgets()) n += w.kind == kind && w.area == "dialog";
    return n;
  }
  // A primary click in the middle of a widget the page paints itself.
  void click(const ui::toolkit::Widget& w) {
    // The midpoint of the rectangle: edges at 100 and 140 give 120. The pointer moves there first,
    // then the button goes down and up at the same point.
    const ui::toolkit::Point p{(w.rect.left + w.rect.right) / 2, (w.rect.top + w.rect.bottom) / 2};
    ctx.next_input.events = {ev::PointerMoved{p}, ev::PointerButton{p, ev::Button::Primary, true},
                             ev::PointerButton{p, ev::Button::Primary, false}};
  }
};

TEST_F(DialogPages, PageSetupLandscapeKeepsTheMargins) {
  open("pageSetup");
  EXPECT_EQ(app.dialog->to_json().value(),
            (Json{{"dialog", "pageSetup"}, {"top", 1.0}, {"bottom", 1.0}, {"left", 1.0}, {"right", 1.0},
                  {"landscape", false}}));
  ctx.dialog_clicks.insert("Landscape");
  // The choice gets a frame of its own, so that the form already holds it when Enter confirms.
  frames(1);
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog);
  const doc::SectionProps section = commands::page_layout::section_at_caret(app.session);
  EXPECT_TRUE(section.landscape);
  // 792 points are 11 inches of 72 points: the long side of the page is now its width. The margins
  // below stay at 1 inch, 72 points.
  EXPECT_FLOAT_EQ(section.pageW, 792);
  EXPECT_FLOAT_EQ(section.marginLeft, 72);
  EXPECT_FLOAT_EQ(section.marginTop, 72);
}

TEST_F(DialogPages, ZoomAndWatermark) {
  open("zoom");
  ASSERT_TRUE(widget("radio", "100%"));
  EXPECT_TRUE(widget("radio", "100%")->selected);
  ctx.dialog_clicks.insert("200%");
  frames(1);
  press("Enter");
  frames(1);
  // The page speaks in percent and the view keeps a factor, so 200% arrives as 2.
  EXPECT_FLOAT_EQ(app.session.view.zoom, 2);

  open("watermark");
  EXPECT_EQ(widget("textbox", "watermark_text")->value, "CONFIDENTIAL");
  ctx.dialog_clicks.insert("Horizontal");
  frames(1);
  press("Enter");
  frames(1);
  ASSERT_TRUE(app.session.doc.settings.watermark);
  EXPECT_EQ(app.session.doc.settings.watermark->text, "CONFIDENTIAL");
  EXPECT_FALSE(app.session.doc.settings.watermark->diagonal);
}

TEST_F(DialogPages, WordCountShowsSixRowsAndEscapeCloses) {
  open("wordCount");
  for (const char* label : {"Pages", "Words", "Characters (no spaces)", "Characters (with spaces)", "Paragraphs",
                            "Lines"}) {
    EXPECT_TRUE(widget("label", label)) << label;
  }
  EXPECT_EQ(app.dialog->to_json().value()["stats"]["words"], 3);
  press("Escape");
  frames(1);
  EXPECT_FALSE(app.dialog);
}

TEST_F(DialogPages, ColumnsPresetTileAndOk) {
  open("columns");
  const Json form = app.dialog->to_json().value();
  // Columns is one form of a shared insert dialog: "dialog" names the shared one and "form" tells
  // which form it shows.
  EXPECT_EQ(form["dialog"], "insert");
  EXPECT_EQ(form["form"], "columns");
  EXPECT_EQ(form["count"], 1);
  const auto three = widget("button", "Three");
  ASSERT_TRUE(three);
  // The page paints this tile itself, so it is clicked with pointer events at its place instead of
  // by label through dialog_clicks.
  click(*three);
  frames(1);
  // The tile has changed the form; Enter then carries the count into the section at the caret.
  EXPECT_EQ(app.dialog->to_json().value()["count"], 3);
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog);
  EXPECT_EQ(commands::page_layout::section_at_caret(app.session).columns.count, 3U);
}

TEST_F(DialogPages, BordersOpenOnTheirPageAndApply) {
  // Three names lead to one dialog and differ only in the tab it starts on. Each round replaces
  // the dialog of the round before. "borders" comes last so that tab 0 is in front when "Box" is
  // clicked below.
  for (const auto& [name, tab] : {std::pair{"pageBorders", 1}, std::pair{"shading", 2}, std::pair{"borders", 0}}) {
    EXPECT_EQ(app.run_command("ui.dialog", Json{{"name", name}}).value(), (Json{{"dialog", "borders"}}));
    EXPECT_EQ(app.dialog->to_json().value()["form"]["tab"], tab);
  }
  frames();
  ctx.dialog_clicks.insert("Box");
  frames(1);
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog);
  const doc::Paragraph& p = *app.session.doc.para_at(app.session.selection.focus.story, app.session.selection.focus.path);
  ASSERT_TRUE(p.props.borders);
  // The left side guards the dereference: a border that was never set fails the check instead of
  // being read.
  EXPECT_TRUE(p.props.borders->top && p.props.borders->top->is_visible());
}

TEST_F(DialogPages, SearchCommandsListsAndRunsOnlyOnAClick) {
  open("commands");
  ctx.dialog_typing["commands_query"] = "TABLE";
  frames(2);
  // The list stops at 14 results although more commands match, and each result is a button.
  EXPECT_EQ(count("button"), 14U);
  // Taken after the typing, so a difference later could come only from the Enter key.
  const std::uint64_t revision = app.session.revision;
  press("Enter");
  frames(1);
  EXPECT_TRUE(app.dialog);  // Enter runs nothing
  EXPECT_EQ(app.session.revision, revision);
  press("Escape");
  frames(1);
  EXPECT_FALSE(app.dialog);
}

TEST_F(DialogPages, PasteSpecialWithAnEmptyClipboard) {
  open("pasteSpecial");
  EXPECT_TRUE(widget("label", "The clipboard is empty."));
  EXPECT_EQ(count("radio"), 0U);
  EXPECT_FALSE(widget("label", "Result"));
  const std::uint64_t revision = app.session.revision;
  press("Enter");
  frames(1);
  // Enter still closes the dialog with nothing to paste, and the unchanged revision shows that the
  // document was left alone.
  EXPECT_FALSE(app.dialog);
  EXPECT_EQ(app.session.revision, revision);
}

TEST_F(DialogPages, ManageStylesHandsOverAndBack) {
  open("manageStyles");
  // Remembered so that the selection can be compared after each return from the style dialogs.
  const std::string first = app.dialog->to_json().value()["selected"];
  EXPECT_FALSE(first.empty());
  ctx.dialog_clicks.insert("New Style…");
  frames(1);
  ASSERT_TRUE(app.dialog);
  const Json created = app.dialog->to_json().value();
  EXPECT_EQ(created["dialog"], "newStyle");
  EXPECT_EQ(created["name"], "Style1");
  press("Escape");
  frames(1);
  ASSERT_TRUE(app.dialog);
  EXPECT_EQ(app.dialog->to_json().value()["dialog"], "manageStyles");
  EXPECT_EQ(app.dialog->to_json().value()["selected"], "");  // nothing created: the first entry next
  // The page makes its selection while it runs, so the first entry shows up one frame after the
  // return.
  frames(1);
  EXPECT_EQ(app.dialog->to_json().value()["selected"], first);

  ctx.dialog_clicks.insert("Modify…");
  frames(1);
  ASSERT_EQ(app.dialog->to_json().value()["dialog"], "modifyStyle");
  press("Escape");
  frames(1);
  // Coming back from Modify Style keeps the selection at once, with no extra frame, unlike the
  // return from New Style above.
  EXPECT_EQ(app.dialog->to_json().value(), (Json{{"dialog", "manageStyles"}, {"alphabetical", false}, {"selected", first}}));
  // Draws the manager again, so that its Delete button is among the widgets.
  frames(1);
  const auto del = widget("button", "Delete");
  ASSERT_TRUE(del);
  EXPECT_FALSE(del->enabled);  // a built-in style
}

TEST_F(DialogPages, TablePropertiesAndStyleOpenOnlyInATable) {
  // With the caret outside a table these names open nothing and the answer is null.
  EXPECT_EQ(app.run_command("ui.dialog", Json{{"name", "tableProperties"}}).value(), (Json{{"dialog", nullptr}}));
  EXPECT_EQ(app.run_command("ui.dialog", Json{{"name", "modifyTableStyle"}}).value(), (Json{{"dialog", nullptr}}));
  // The caret ends up inside the new table, without which the next open() would fail.
  ASSERT_TRUE(app.run_command("insert.table", Json{{"rows", 2}, {"cols", 2}}));
  open("tableProperties");
  const std::uint64_t revision = app.session.revision;
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog);
  EXPECT_EQ(app.session.revision, revision);  // nothing changed, nothing sent

  open("newTableStyle");
  EXPECT_EQ(app.dialog->to_json().value()["id"], nullptr);
  EXPECT_EQ(app.dialog->to_json().value()["name"], "Table Style 1");
  ctx.dialog_clicks.insert("Bold");
  frames(1);
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog);
  // Enter has created the style, and it is found under the name that the dialog proposed.
  EXPECT_TRUE(app.session.doc.styles.find("Table Style 1"));
}

TEST_F(DialogPages, CommandRoadsOpenTheirDialogs) {
  // "edit.pasteSpecial" without a form offers what its content allows; OK pastes it.
  ASSERT_TRUE(app.run_command("edit.pasteSpecial", Json{{"text", " delta"}}));
  ASSERT_TRUE(app.dialog);
  // "choice" is an index into "formats", so 0 stands for "text".
  EXPECT_EQ(app.dialog->to_json().value(), (Json{{"dialog", "pasteSpecial"}, {"formats", {"text"}}, {"choice", 0}}));
  frames(5);
  EXPECT_TRUE(widget("radio", "Unformatted Text"));
  EXPECT_TRUE(widget("label", "Drops all formatting and pastes plain text."));
  press("Enter");
  frames(1);
  EXPECT_FALSE(app.dialog);
  // Selecting everything lets selected_text() stand for the whole document text.
  ASSERT_TRUE(app.run_command("select.all", Json::object()));
  EXPECT_NE(app.session.selected_text().find("delta"), std::string::npos);

  // A command that needs more input opens its dialog and answers with that dialog's name under
  // "pending".
  EXPECT_EQ(app.run_command("para.borders", Json::object()).value(), (Json{{"pending", "borders"}}));
  EXPECT_EQ(app.dialog->to_json().value()["dialog"], "borders");
  ASSERT_TRUE(app.run_command("insert.table", Json{{"rows", 2}, {"cols", 2}}));
  EXPECT_EQ(app.run_command("table.properties", Json::object()).value(), (Json{{"pending", "tableProperties"}}));
  EXPECT_EQ(app.dialog->to_json().value()["form"]["widthOn"], false);

  // A style's context menu opens Modify Style without the hand-back.
  auto modify = ui::Dialog::modify_style_for(app, "Heading1");
  ASSERT_TRUE(modify);
  EXPECT_EQ(modify->to_json().value()["id"], "Heading1");
  EXPECT_FALSE(ui::Dialog::modify_style_for(app, "NoSuchStyle"));
  // modify_style_for() only builds the dialog; the test puts it into the app's slot itself. The
  // Escape below then leaves the slot empty, where the same key returned to the manager in the
  // test above.
  app.dialog = std::move(*modify);
  frames(5);
  press("Escape");
  frames(1);
  EXPECT_FALSE(app.dialog);
}

}  // namespace
