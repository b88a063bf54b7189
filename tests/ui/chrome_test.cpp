/*
 * Drives the title bar and status bar through a whole application drawn in a headless window, and
 * checks the widgets that come out. A test runs a command or queues pointer events, lets a frame
 * pass, then looks up widgets by area, kind and label or by hover text. Results come back by three
 * paths: the recorded commands, the dialog requests on a channel, and the counters the headless
 * context keeps for window moves and maximising. Widgets are found as copies from the last frame,
 * so a test must draw a frame and look again after a change. A few tests call the chrome helper
 * functions directly, with no window.
 */
#include "ui/shell/chrome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/shell/app.h"
#include "ui/shell/file_dialogs.h"
#include "ui/toolkit/headless.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Point;
using ui::toolkit::Rect;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

// An application on a new document, a recorder of the commands its interface runs, the file
// dialog requests it makes, an injected clock, and the headless window it draws in.
struct Chrome {
  // The application is built from make_app before the body runs, and the three frames then draw
  // it, so a test can look up widgets as soon as the constructor returns.
  explicit Chrome(doc::Document d = doc::Document::create()) : app(make_app(std::move(d), this)) {
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
    for (int i = 0; i < 3; ++i) frame();
  }
  // Static because the application does not exist yet when this runs. It fills self->jobs and
  // hands out lambdas that keep the raw self pointer, so a Chrome has to stay at its address for
  // as long as its application lives.
  static ui::App make_app(doc::Document d, Chrome* self) {
    auto [host_end, jobs] = ui::file_dialogs::make_dialog_channel();
    // The receiving end stays with the test and the host end goes to the application, so a dialog
    // request waits in the channel until a test reads it and no real dialog is needed.
    self->jobs.emplace(std::move(jobs));
    ui::AppHost host;
    host.dialogs = std::move(host_end);
    host.command_hook = [self](std::string_view id, const Json& params) { self->ran.emplace_back(id, params); };
    host.clock = [self] { return self->now; };
    return ui::App(engine::session::Session(std::move(d), program_services()), std::move(host));
  }
  void frame() { ctx.run_frame(app); }
  // Copies the widgets of one area from the last frame; an empty kind lets all kinds through. As
  // copies they stay readable after later frames but do not follow them: an enabled flag or a
  // rectangle is the one from the time of the call.
  std::vector<Widget> in_area(std::string_view area, std::string_view kind = {}) const {
    std::vector<Widget> out;
    for (const Widget& w : ctx.widgets()) {
      if (w.area == area && (kind.empty() || w.kind == kind)) out.push_back(w);
    }
    return out;
  }
  std::optional<Widget> find(std::string_view area, std::string_view kind, std::string_view label) const {
    for (const Widget& w : in_area(area, kind)) {
      if (w.label == label) return w;
    }
    return std::nullopt;
  }
  std::optional<Widget> by_hover(std::string_view area, std::string_view hover) const {
    for (const Widget& w : in_area(area)) {
      if (w.hover == hover) return w;
    }
    return std::nullopt;
  }
  // Queues a move to the point and then numbered press and release pairs: with clicks = 2 that is
  // press 1, release 1, press 2, release 2. The first frame handles the input and the second draws
  // what it changed. Events are appended, so input already queued is kept ahead of them.
  void click(Point at, std::uint8_t clicks = 1) {
    ctx.next_input.events.emplace_back(ev::PointerMoved{at});
    for (std::uint8_t i = 1; i <= clicks; ++i) {
      ctx.next_input.events.emplace_back(ev::PointerButton{at, ev::Button::Primary, true, i, {}});
      ctx.next_input.events.emplace_back(ev::PointerButton{at, ev::Button::Primary, false, i, {}});
    }
    frame();
    frame();
  }
  void click(const Rect& r) { click(Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}); }
  std::vector<std::string> ran_ids() const {
    std::vector<std::string> out;
    for (const auto& [id, params] : ran) out.push_back(id);
    return out;
  }

  // Counted in milliseconds and moved by hand, so a timeout can be tested without waiting.
  double now = 1'000'000;
  // Must be declared before app, as must ran and now. Members are initialised in declaration
  // order, and make_app fills jobs while app is being initialised; declared after app, jobs would
  // be reset to empty afterwards.
  std::optional<ui::file_dialogs::JobReceiver> jobs;
  std::vector<std::pair<std::string, Json>> ran;
  ui::App app;
  HeadlessContext ctx;
};

TEST(Chrome, InitialsTitleRoomAndUndoLabel) {
  // At most two letters come out, from the first two words: "Byron" adds nothing. Repeated spaces
  // make no empty word, a name of spaces gives an empty string, and the ideographic and no-break
  // spaces separate words like a plain one.
  const std::pair<const char*, const char*> names[] = {
      {"Ada  Lovelace Byron", "AL"},     // two spaces between the first words
      {"ada", "a"},                       // case kept
      {"", ""},
      {"   ", ""},
      {"\u00C9mile\u3000Zola", "\u00C9Z"},  // an ideographic space separates words
      {"Li\u00A0Wei", "LW"},
  };
  for (const auto& [name, letters] : names) EXPECT_EQ(ui::chrome::initials(name), letters) << name;

  // A title from 200 to 400 between neighbours ending at 100 and starting at 500 has 100 clear on
  // both sides. Starting at 110 leaves 110 - 100 = 10 on the left, and ending at 490 leaves 500 -
  // 490 = 10 on the right; both are refused, since the gap must be more than 10.
  EXPECT_TRUE(ui::chrome::title_fits(200, 400, 100, 500));
  EXPECT_FALSE(ui::chrome::title_fits(110, 400, 100, 500));  // exactly 10 clear is not enough
  EXPECT_FALSE(ui::chrome::title_fits(200, 490, 100, 500));

  engine::session::Session s(doc::Document::create(), program_services());
  EXPECT_EQ(ui::chrome::undo_label(s), "Undo");
  // Typing one letter is enough to give the label the name of the step that would be undone.
  ASSERT_TRUE(s.execute("text.insert", Json{{"text", "a"}}));
  EXPECT_EQ(ui::chrome::undo_label(s), "Undo Typing");
}

TEST(TitleBar, SaveStateUndoButtonAndSearchBox) {
  Chrome c;
  ASSERT_TRUE(c.find("titleBar", "text", "Document1 \u2014 Not saved"));
  std::optional<Widget> undo = c.by_hover("titleBar", "Undo (Ctrl+Z)");
  ASSERT_TRUE(undo);
  EXPECT_FALSE(undo->enabled);
  c.click(undo->rect);
  EXPECT_TRUE(c.ran.empty());  // a disabled button ignores clicks

  ASSERT_TRUE(c.app.run_command("text.insert", Json{{"text", "alpha"}}));
  c.frame();
  EXPECT_TRUE(c.find("titleBar", "text", "Document1 \u2014 Edited"));
  // The hover text carries the undo label, so it changes with the edit and the button has to be
  // found again by its new text. The earlier copy would still say disabled.
  undo = c.by_hover("titleBar", "Undo Typing (Ctrl+Z)");
  ASSERT_TRUE(undo);
  EXPECT_TRUE(undo->enabled);
  // Emptied here so that the list compared below holds what the click ran and nothing from the
  // setup.
  c.ran.clear();
  c.click(undo->rect);
  EXPECT_EQ(c.ran_ids(), std::vector<std::string>{"edit.undo"});

  c.ran.clear();
  c.click(c.find("titleBar", "button", "Search commands and help")->rect);
  ASSERT_EQ(c.ran.size(), 1u);
  EXPECT_EQ(c.ran[0].first, "ui.dialog");
  EXPECT_EQ(c.ran[0].second, (Json{{"name", "commands"}}));
  c.ran.clear();
  c.click(c.by_hover("titleBar", "Customize Quick Access Toolbar")->rect);
  ASSERT_EQ(c.ran.size(), 1u);
  EXPECT_EQ(c.ran[0].second, Json::object());  // names no dialog: nothing opens
  EXPECT_FALSE(c.app.dialog);
}

TEST(TitleBar, SavedDocumentAndNarrowWindow) {
  Chrome c;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "chrome_test_saved";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(c.app.run_command("file.saveAs", Json{{"path", (dir / "report.docx").string()}}));
  c.frame();
  // The title shows the file name without its extension: "report.docx" reads as "report".
  EXPECT_TRUE(c.find("titleBar", "text", "report \u2014 Saved"));
  // Too narrow for the title between the toolbar and the search box: no title, still a bar.
  c.ctx.screen = Rect{0, 0, 700, 920};
  c.frame();
  EXPECT_TRUE(c.in_area("titleBar", "text").empty());
  EXPECT_TRUE(c.find("titleBar", "button", "Search commands and help"));
  std::filesystem::remove_all(dir);
}

TEST(TitleBar, EmptyBarMovesAndMaximisesTheWindow) {
  Chrome c;
  const Point empty{420, 19};  // past the toolbar, left of the title
  // The double click must toggle maximising once, on the pair and not on each of its two presses.
  c.click(empty, 2);
  EXPECT_EQ(c.ctx.maximize_toggles, 1);
  EXPECT_EQ(c.ctx.window_moves, 0);  // a click is not a drag
  // A press and a drag of 10 points hands the move to the window system, once.
  c.ctx.next_input.events = {ev::PointerMoved{empty}, ev::PointerButton{empty, ev::Button::Primary, true, 1, {}}};
  c.frame();
  c.ctx.next_input.events = {ev::PointerMoved{Point{empty.x + 10, empty.y}}};
  c.frame();
  // The button is still down and the pointer goes 10 points further. The count must stay at 1,
  // because the first drag frame already handed the move over.
  c.ctx.next_input.events = {ev::PointerMoved{Point{empty.x + 20, empty.y}}};
  c.frame();
  EXPECT_EQ(c.ctx.window_moves, 1);
  // Releases the button, so that the presses on Save below start a gesture of their own.
  c.ctx.next_input.events = {ev::PointerButton{Point{empty.x + 20, empty.y}, ev::Button::Primary, false, 1, {}}};
  c.frame();
  // Dragging from a control moves nothing; double-clicking it maximises nothing.
  const Rect save = c.by_hover("titleBar", "Save (Ctrl+S)")->rect;
  const Point on_save{(save.left + save.right) / 2, (save.top + save.bottom) / 2};
  c.click(on_save, 2);
  // The press lands on the Save button and the pointer then travels 30 points, three times the
  // distance that moved the window from the empty bar. Both counters must keep the value 1 they
  // reached above.
  c.ctx.next_input.events = {ev::PointerMoved{on_save}, ev::PointerButton{on_save, ev::Button::Primary, true, 1, {}},
                             ev::PointerMoved{Point{on_save.x + 30, on_save.y}}};
  c.frame();
  c.frame();
  EXPECT_EQ(c.ctx.window_moves, 1);
  EXPECT_EQ(c.ctx.maximize_toggles, 1);
}

TEST(TitleBar, AutoSaveSwitchAndItsBlocker) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "chrome_test_autosave";
  std::filesystem::create_directories(dir);
  const std::string txt = (dir / "notes.txt").string();
  {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the application opens it.
    std::ofstream(txt) << "plain words\n";
  }
  Chrome c;
  ASSERT_TRUE(c.app.run_command("file.open", Json{{"path", txt}}));
  c.frame();
  const std::optional<Widget> sw = c.find("titleBar", "toggle", "AutoSave");
  ASSERT_TRUE(sw);
  EXPECT_FALSE(sw->selected);  // shown off while blocked
  // The hover text has to name the blocking file, so that the user can tell why the switch is off.
  EXPECT_NE(sw->hover.find("notes.txt"), std::string::npos) << sw->hover;
  c.ran.clear();
  c.click(sw->rect);
  EXPECT_TRUE(c.ran.empty());  // no command: a Save As dialog instead
  // The request was put in the channel during the click's frames, so it can be read without
  // waiting.
  const std::optional<ui::file_dialogs::DialogJob> job = c.jobs->try_receive();
  ASSERT_TRUE(job);
  const auto* save = std::get_if<ui::file_dialogs::SaveRequest>(&job->request);
  ASSERT_TRUE(save);
  // The proposed name keeps the stem and changes the extension: "notes.txt" becomes "notes.docx".
  EXPECT_EQ(save->name, "notes.docx");

  // A saved .docx may run AutoSave: the switch sends "file.autosave" with no value.
  ASSERT_TRUE(c.app.run_command("file.saveAs", Json{{"path", (dir / "notes.docx").string()}}));
  c.frame();
  c.ran.clear();
  // The switch is looked up again after the save, because sw still describes the blocked one.
  c.click(c.find("titleBar", "toggle", "AutoSave")->rect);
  ASSERT_EQ(c.ran.size(), 1u);
  EXPECT_EQ(c.ran[0].first, "file.autosave");
  EXPECT_EQ(c.ran[0].second, Json::object());
  std::filesystem::remove_all(dir);
}

TEST(StatusBar, PageWordsIndicatorsAndNotice) {
  doc::Document d = doc::Document::create();
  Chrome c(std::move(d));
  ASSERT_TRUE(c.app.run_command("text.insert", Json{{"text", "alpha beta gamma"}}));
  c.frame();
  EXPECT_TRUE(c.find("statusBar", "text", "Page 1 of 1"));
  EXPECT_TRUE(c.find("statusBar", "text", "3 words"));
  EXPECT_EQ(c.find("statusBar", "text", "Page 1 of 1")->hover, "Go To (Ctrl+Alt+G)");
  EXPECT_TRUE(c.find("statusBar", "text", "English (United States)"));
  EXPECT_FALSE(c.find("statusBar", "text", "Editing header/footer"));
  EXPECT_FALSE(c.find("statusBar", "text", "Track Changes: On"));

  // Two words selected; the total still comes from the cache.
  ASSERT_TRUE(c.app.run_command("caret.wordLeft", Json{{"extend", true}}));
  ASSERT_TRUE(c.app.run_command("caret.wordLeft", Json{{"extend", true}}));
  c.frame();
  EXPECT_TRUE(c.find("statusBar", "text", "2 of 3 words"));

  // The header indicator, tracking, and a notice that lasts six seconds.
  ASSERT_TRUE(c.app.run_command("insert.editHeader", Json::object()));
  ASSERT_TRUE(c.app.run_command("review.trackChanges", Json{{"value", true}}));
  c.app.set_notice("Saved a copy");
  c.frame();
  EXPECT_TRUE(c.find("statusBar", "text", "Editing header/footer"));
  EXPECT_TRUE(c.find("statusBar", "text", "Track Changes: On"));
  EXPECT_TRUE(c.find("statusBar", "text", "Saved a copy"));
  // The notice was set at the clock's present value. After 5999 ms it still shows; 2 ms more make
  // 6001, just past the six seconds.
  c.now += 5999;
  c.frame();
  EXPECT_TRUE(c.find("statusBar", "text", "Saved a copy"));
  c.now += 2;
  c.frame();
  EXPECT_FALSE(c.find("statusBar", "text", "Saved a copy"));
  ASSERT_TRUE(c.app.notice);  // the App still holds it

  // The labels open their dialogs.
  c.ran.clear();
  c.click(c.find("statusBar", "text", "Page 1 of 1")->rect);
  ASSERT_FALSE(c.ran.empty());
  // Compares the first command alone, so commands that may follow once the dialog is open do not
  // matter.
  EXPECT_EQ(c.ran[0], (std::pair<std::string, Json>{"ui.dialog", Json{{"name", "goto"}}}));
}

TEST(StatusBar, CaretPageOfTwelve) {
  doc::Document d = doc::Document::create();
  // Clears what a new document starts with, so the twelve paragraphs below are the whole body and
  // the page and word totals are exact.
  d.body.clear();
  for (int i = 0; i < 12; ++i) {
    doc::Paragraph p = doc::Paragraph::from_text("page " + std::to_string(i + 1), doc::CharProps{});
    // The first paragraph gets no break, as it already starts a page. Eleven breaks then make
    // twelve pages.
    p.props.pageBreakBefore = i > 0;
    d.body.push_back(doc::share_block(std::move(p)));
  }
  Chrome c(std::move(d));
  // The path counts blocks from zero, so {2} is the third paragraph and therefore page 3. The
  // total of 24 words is twelve paragraphs of two, "page" and its number.
  ASSERT_TRUE(c.app.run_command("caret.set", Json{{"pos", {{"story", "body"}, {"path", {2}}, {"off", 1}}}}));
  c.frame();
  EXPECT_TRUE(c.find("statusBar", "text", "Page 3 of 12"));
  EXPECT_TRUE(c.find("statusBar", "text", "24 words"));
}

TEST(StatusBar, WordCountIsCachedByRevision) {
  Chrome c;
  ASSERT_TRUE(c.app.run_command("text.insert", Json{{"text", "one two"}}));
  c.frame();
  ASSERT_TRUE(c.app.word_count_cache);
  const auto key = c.app.word_count_cache->first;
  // Moving the caret changes no revision: the cached total stays.
  ASSERT_TRUE(c.app.run_command("caret.docStart", Json::object()));
  // A value that counting "one two" could not give. Seeing "99 words" proves that the status bar
  // read the cache instead of counting again.
  c.app.word_count_cache->second = 99;
  c.frame();
  EXPECT_TRUE(c.find("statusBar", "text", "99 words"));
  // The caret was moved to the start, so the text becomes "zero one two". The new revision gives a
  // new key, and the planted 99 gives way to a real count of 3.
  ASSERT_TRUE(c.app.run_command("text.insert", Json{{"text", "zero "}}));
  c.frame();
  EXPECT_NE(c.app.word_count_cache->first, key);
  EXPECT_TRUE(c.find("statusBar", "text", "3 words"));
}

TEST(StatusBar, ZoomSliderAndViewButtons) {
  Chrome c;
  // The slider is logarithmic between 10 % and 500 %, both ways.
  const std::pair<double, float> marks[] = {{0.1, 0.0F}, {5.0, 1.0F}, {1.0, 0.5886F}, {0.05, 0.0F}, {9.0, 1.0F}};
  for (const auto& [fraction, position] : marks) EXPECT_NEAR(ui::chrome::zoom_slider_position(fraction), position, 1e-3);
  // The way back from the middle: 0.1 times the square root of 50 is 0.7071, which equals the
  // square root of 0.5.
  EXPECT_NEAR(ui::chrome::zoom_slider_fraction(0.5F), std::sqrt(0.5), 1e-6);

  const std::optional<Widget> slider = c.find("statusBar", "slider", "Zoom");
  ASSERT_TRUE(slider);
  EXPECT_EQ(slider->value, "100%");
  EXPECT_FLOAT_EQ(slider->rect.width(), 110);
  c.ran.clear();
  const float y = (slider->rect.top + slider->rect.bottom) / 2;
  // Press, drag and release go into separate frames, so the value can change in the first two; the
  // release stays at the last drag point and must send nothing.
  c.ctx.next_input.events = {ev::PointerMoved{Point{slider->rect.left + 20, y}},
                             ev::PointerButton{Point{slider->rect.left + 20, y}, ev::Button::Primary, true, 1, {}}};
  c.frame();
  c.ctx.next_input.events = {ev::PointerMoved{Point{slider->rect.right - 5, y}}};
  c.frame();
  c.ctx.next_input.events = {ev::PointerButton{Point{slider->rect.right - 5, y}, ev::Button::Primary, false, 1, {}}};
  c.frame();
  ASSERT_EQ(c.ran.size(), 2u);  // one per frame in which the value changed
  for (const auto& [id, params] : c.ran) {
    EXPECT_EQ(id, "view.zoom");
    // The zoom is sent as a whole percentage, not as the fraction the slider functions work with.
    ASSERT_TRUE(params["value"].is_number_integer()) << params;
    EXPECT_GE(params["value"].get<int>(), 10);
    EXPECT_LE(params["value"].get<int>(), 500);
  }

  // Exactly one view button is filled: print layout, then web layout, then read mode.
  const auto selected_views = [&c] {
    std::vector<std::string> out;
    for (const Widget& w : c.in_area("statusBar", "button")) {
      if (w.selected) out.push_back(w.hover);
    }
    return out;
  };
  EXPECT_EQ(selected_views(), std::vector<std::string>{"Print Layout"});
  ASSERT_TRUE(c.app.run_command("view.webLayout", Json::object()));
  c.frame();
  EXPECT_EQ(selected_views(), std::vector<std::string>{"Web Layout"});
  // Leaves web layout first, so that read mode is entered from print layout.
  ASSERT_TRUE(c.app.run_command("view.printLayout", Json::object()));
  ASSERT_TRUE(c.app.run_command("view.readMode", Json::object()));
  c.frame();
  EXPECT_EQ(selected_views(), std::vector<std::string>{"Read Mode"});
}

}  // namespace
