/*
 * Drives a whole application in a headless window and checks the ribbon and its widgets by the
 * traces they leave: the widgets recorded in the last frame, the paint calls kept as text, and the
 * commands caught by a hook. Input is queued in next_input and takes effect with the next
 * run_frame, so a test queues events, runs a frame and then reads. A control tested on its own is
 * drawn by hand after that frame, reads the same input, and needs finish_frame when it has a
 * pop-up. Expected widths come from label lengths, as the headless measure gives each character
 * half the font size.
 */
#include "ui/ribbon/ribbon.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/sample.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/page_view/read_aloud.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/icons.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/widgets_kit.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Point;
using ui::toolkit::Rect;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;

// An application on a new document with a recorder of the commands its interface runs, and
// the headless window it draws in.
struct Fixture {
  // The hook captures this and writes to ran, so a Fixture must stay where it was built: a copy or
  // a move would leave the hook pointing at the old object. The language is set because the tests
  // find widgets by their label text, and it has to be set before the frames that draw those
  // labels.
  Fixture() : app(make_app()) {
    app.host.command_hook = [this](std::string_view id, const Json& params) { ran.emplace_back(id, params); };
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
    // A warm-up frame records no widgets, so the third frame is the first whose widget list a test
    // can read. With fewer frames here, each find right after construction would come back empty.
    frame();
    frame();  // the two warm-up frames
    frame();
  }
  // Static, so that a test can build the application without the three frames of the constructor
  // and watch the warm-up itself.
  static ui::App make_app() {
    return ui::App(engine::session::Session(engine::sample::handbook(), program_services()), ui::AppHost{});
  }
  void frame() { ctx.run_frame(app); }
  // Copies the matching widgets out of the last frame in the order they were recorded, which is
  // the order the list comparisons rely on. An empty area matches every area. The copies stay
  // valid after the next frame, but their rectangles then describe the old layout.
  std::vector<Widget> widgets(std::string_view kind, std::string_view area = {}) const {
    std::vector<Widget> out;
    for (const Widget& w : ctx.widgets()) {
      if (w.kind == kind && (area.empty() || w.area == area)) out.push_back(w);
    }
    return out;
  }
  std::vector<std::string> labels(std::string_view kind, std::string_view area = {}) const {
    std::vector<std::string> out;
    for (const Widget& w : widgets(kind, area)) out.push_back(w.label);
    return out;
  }
  // Returns the first widget with this kind and label, in any area, so a label used twice gives
  // the one recorded first. The label must match in full, including line breaks and the arrow of a
  // drop-down.
  std::optional<Widget> find(std::string_view kind, std::string_view label) const {
    for (const Widget& w : ctx.widgets()) {
      if (w.kind == kind && w.label == label) return w;
    }
    return std::nullopt;
  }
  // A click of `button` at the centre of `r` in the next frame (press and release).
  void click(const Rect& r, ev::Button button = ev::Button::Primary, std::uint8_t clicks = 1) {
    // All events go into one frame: a move to the centre, then a press and release for each click,
    // numbered from 1. With clicks = 2 that is press 1, release 1, press 2, release 2, which makes
    // the second pair a double click. The events are appended, so anything already queued is
    // handled first.
    const Point at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ctx.next_input.events.emplace_back(ev::PointerMoved{at});
    for (std::uint8_t i = 1; i <= clicks; ++i) {
      ctx.next_input.events.emplace_back(ev::PointerButton{at, button, true, i, {}});
      ctx.next_input.events.emplace_back(ev::PointerButton{at, button, false, i, {}});
    }
    frame();
    frame();  // the frame that shows the outcome
  }
  // Looks the widget up in the last frame, so the control must have been drawn there. A failed
  // ASSERT leaves only this helper: the failure is recorded, but the calling test goes on without
  // the click.
  void click_widget(std::string_view kind, std::string_view label, std::uint8_t clicks = 1) {
    const std::optional<Widget> w = find(kind, label);
    ASSERT_TRUE(w) << kind << " " << label;
    click(w->rect, ev::Button::Primary, clicks);
  }
  // Runs a command through the application rather than by a click, then draws one frame so that
  // the widget list shows the result. A command that is refused fails the test but, as in
  // click_widget, does not stop the caller.
  void execute(std::string_view id, Json params = Json::object()) {
    ASSERT_TRUE(app.run_command(id, std::move(params))) << id;
    frame();
  }

  ui::App app;
  HeadlessContext ctx;
  // Grows from the first frame on; a test that counts or expects none clears it just before the
  // action it checks.
  std::vector<std::pair<std::string, Json>> ran;
};

// The tabs that show with no table, equation or header in play, in strip order. Tests compare the
// entire list and append the contextual tabs to a copy, so a reordered or added tab must be
// changed here too.
const std::vector<std::string> kTabs = {"File",       "Home",     "Insert", "Draw", "Design", "Layout",
                                        "References", "Mailings", "Review", "View", "Zotero", "Help"};

TEST(RibbonTabs, StripListsTheTwelveTabsAndHomeShowsItsSevenGroups) {
  Fixture f;
  EXPECT_EQ(f.labels("tab", "tabs"), kTabs);
  EXPECT_EQ(f.labels("group", "ribbon"),
            (std::vector<std::string>{"Clipboard", "Font", "Paragraph", "Styles", "Editing", "Voice", "Editor"}));
  const std::vector<Widget> tabs = f.widgets("tab");
  // The width follows from the label at size 12.5: Home has 4 characters, so 4 * 6.25 + 18 = 43,
  // and Insert has 6, so 55.5. Only Home may be selected, which the comparison checks for every
  // tab, not just for Home.
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    EXPECT_EQ(tabs[i].selected, tabs[i].label == "Home") << tabs[i].label;
    // Label width + 18 wide, 30 high, 2 apart.
    EXPECT_FLOAT_EQ(tabs[i].rect.width(), static_cast<float>(tabs[i].label.size()) * 12.5F / 2 + 18);
    EXPECT_FLOAT_EQ(tabs[i].rect.height(), 30);
    if (i > 0) { EXPECT_FLOAT_EQ(tabs[i].rect.left - tabs[i - 1].rect.right, 2); }
  }
  // The active tab's underline: as wide as the tab less 16, 3 high, 2 above its bottom edge.
  const Rect home = tabs[1].rect;
  const auto& calls = f.ctx.recorded().calls;
  char underline[96];
  // The title bar is 38 high and the strip 30, so the tab ends at 68 and the line runs from 63 to
  // 66. Only the start of the call is compared, which leaves the colour open.
  std::snprintf(underline, sizeof underline, "rrect %.3f 63.000 %.3f 66.000 radius 2.000 ", home.left + 8, home.right - 8);
  EXPECT_NE(std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(underline); }),
            calls.end())
      << underline;
}

TEST(RibbonTabs, ClickingATabShowsItsRowAndFileOpensTheFileView) {
  Fixture f;
  f.click_widget("tab", "Insert");
  EXPECT_EQ(f.app.ui.tab, "Insert");
  EXPECT_EQ(f.labels("group", "ribbon"), (std::vector<std::string>{"Pages", "Tables", "Illustrations", "Links",
                                                                    "Comments", "Header & Footer", "Text", "Symbols"}));
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.back(), (std::pair<std::string, Json>{"ui.tab", Json{{"tab", "Insert"}}}));

  f.execute("ui.tab", Json{{"tab", "Mailings"}});
  EXPECT_EQ(f.labels("group", "ribbon")[2], "Write & Insert Fields");

  // File is no tab of its own: it raises the backstage flag and leaves the current tab alone, so
  // that closing the file view can return to Mailings.
  f.execute("ui.tab", Json{{"tab", "File"}});
  EXPECT_TRUE(f.app.ui.backstage);
  EXPECT_EQ(f.app.ui.tab, "Mailings");
  EXPECT_TRUE(f.widgets("tab").empty());  // the file view takes the window
}

TEST(RibbonTabs, EveryTabRowHasItsGroupsAndUnknownTabsShowHome) {
  // The total below is the sum of these counts, so adding a group to a tab means changing its row
  // and the 81. File has no row at all, and tab_row gives an empty one rather than falling back to
  // Home.
  const std::pair<const char*, std::size_t> rows[] = {
      {"Home", 7},        {"Insert", 8},         {"Draw", 4},         {"Design", 3},          {"Layout", 3},
      {"References", 7},  {"Mailings", 5},       {"Review", 10},      {"View", 8},            {"Zotero", 3},
      {"Help", 2},        {"Table Design", 3},   {"Table Layout", 7}, {"Picture Format", 4},  {"Shape Format", 3},
      {"Equation", 4}};
  std::size_t total = 0;
  for (const auto& [tab, count] : rows) {
    EXPECT_EQ(ui::ribbon::tab_row(tab).size(), count) << tab;
    total += ui::ribbon::tab_row(tab).size();
  }
  EXPECT_EQ(total, 81u);
  EXPECT_TRUE(ui::ribbon::tab_row("File").empty());

  Fixture f;
  // The tab is written directly, past the ui.tab command, so it is the frame that has to correct
  // it. Nowhere has no row; Equation has one, but no equation is being edited, so it may not stay
  // active either.
  for (const char* tab : {"Nowhere", "Equation"}) {
    f.app.ui.tab = tab;
    f.frame();
    EXPECT_EQ(f.app.ui.tab, "Home") << tab;
    EXPECT_EQ(f.labels("group", "ribbon").front(), "Clipboard") << tab;
  }
}

TEST(RibbonTabs, TableTabsFollowTheCaretInACell) {
  Fixture f;
  f.execute("caret.docEnd", Json::object());
  f.execute("insert.table", Json{{"rows", 2}, {"cols", 2}});
  // A deeper focus path shows that the caret went into a cell. Without this check a caret left
  // outside the table would show up only as a puzzling difference in the tab list.
  ASSERT_GE(f.app.session.selection.focus.path.size(), 4u) << "the caret is in the new table";
  std::vector<std::string> expected = kTabs;
  expected.insert(expected.end(), {"Table Design", "Table Layout"});
  EXPECT_EQ(f.labels("tab", "tabs"), expected);

  f.execute("ui.tab", Json{{"tab", "Table Layout"}});
  EXPECT_EQ(f.labels("group", "ribbon").front(), "Table");
  // Moving the caret out of the table removes the tab that is active at that moment. The row must
  // then fall back to Home instead of staying on a tab the strip no longer lists.
  f.execute("caret.docStart", Json::object());
  EXPECT_EQ(f.app.ui.tab, "Home");
  EXPECT_EQ(f.labels("tab", "tabs"), kTabs);
}

TEST(RibbonTabs, EquationEditingTakesOverTheTabAndGivesItBack) {
  Fixture f;
  f.execute("ui.tab", Json{{"tab", "Insert"}});
  f.execute("insert.equation", Json::object());
  // The equation edit belongs to the session and the tab to the interface, so both are checked:
  // inserting starts the edit, and the frame run by execute then switches the tab to follow it.
  ASSERT_TRUE(f.app.session.equation_edit);
  EXPECT_EQ(f.app.ui.tab, "Equation");
  EXPECT_EQ(f.labels("tab", "tabs").back(), "Equation");
  EXPECT_EQ(f.labels("group", "ribbon"), (std::vector<std::string>{"Tools", "Symbols", "Structures", "Equation Options"}));
  f.execute("equation.exit", Json::object());
  EXPECT_EQ(f.app.ui.tab, "Insert");

  // A tab chosen during the edit is kept when it ends.
  f.execute("insert.equation", Json::object());
  // The second edit starts from Insert again, so ending on View can only come from the choice made
  // during the edit, not from the tab remembered at its start.
  EXPECT_EQ(f.app.ui.tab, "Equation");
  f.execute("ui.tab", Json{{"tab", "View"}});
  f.execute("equation.exit", Json::object());
  EXPECT_EQ(f.app.ui.tab, "View");
}

// While a header or footer is edited its tab shows and is active; its Options set the
// section's own first-page header, and leaving the header gives the tab it came from back.
TEST(RibbonTabs, HeaderAndFooterTabWhileAHeaderIsEdited) {
  Fixture f;
  f.execute("ui.tab", Json{{"tab", "Insert"}});
  f.execute("insert.editHeader", Json::object());
  f.frame();
  std::vector<std::string> expected = kTabs;
  expected.push_back("Header & Footer");
  EXPECT_EQ(f.labels("tab", "tabs"), expected);
  EXPECT_EQ(f.app.ui.tab, "Header & Footer");
  EXPECT_EQ(f.labels("group", "ribbon"), (std::vector<std::string>{"Header & Footer", "Navigation", "Options", "Close"}));

  // Asks the session for the section's setting instead of reading the checkbox, so the document
  // and the control are checked apart. A failed reply counts as false; the later check for true
  // shows that the command does answer.
  const auto title_page = [&] {
    const auto section = f.app.session.execute("layout.section", Json::object());
    return section && (*section)["titlePage"] == true;
  };
  ASSERT_FALSE(title_page());
  f.click_widget("checkbox", "Different First Page");
  EXPECT_TRUE(title_page());
  EXPECT_TRUE(f.find("checkbox", "Different First Page")->selected);
  f.click_widget("checkbox", "Different First Page");
  EXPECT_FALSE(title_page());

  // The label holds a line break because the large button draws it on two lines, and find compares
  // the label as it stands. The button must both move the focus back to the body and restore the
  // tab the edit began from.
  f.click_widget("button", "Close Header\nand Footer");
  EXPECT_TRUE(f.app.session.selection.focus.story.is_body());
  EXPECT_EQ(f.app.ui.tab, "Insert");
  EXPECT_EQ(f.labels("tab", "tabs"), kTabs);
}

TEST(RibbonTabs, DoubleClickCollapsesAndRestoresTheGroupRow) {
  Fixture f;
  f.click_widget("tab", "Home", 2);
  EXPECT_TRUE(f.app.ui.ribbon_collapsed);
  EXPECT_TRUE(f.widgets("group").empty());
  // Collapsed, only the 30-high strip lies between title bar and rulers, so the canvas starts at
  // 90. With the row shown the ribbon takes 122 instead of 30 and the canvas starts at 182, which
  // the end of the test checks.
  EXPECT_EQ(f.app.canvas.canvas_rect->top, 38 + 30 + 22);  // the rulers' band below the title bar and tab strip
  const auto& calls = f.ctx.recorded().calls;
  // Hiding the group widgets is not enough: nothing may be painted in this colour either, so a row
  // that lost its groups but kept its background would still fail.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.ends_with("#F9F9F9FF"); }), 0);
  f.click_widget("tab", "Home", 2);
  EXPECT_FALSE(f.app.ui.ribbon_collapsed);
  EXPECT_EQ(f.widgets("group").size(), 7u);
  EXPECT_EQ(f.app.canvas.canvas_rect->top, 38 + 122 + 22);
}

// The clamp is checked first as a plain function, then through the arrows. The third case has a
// maximum below zero, where the answer must be 0; std::clamp may not be called that way, since its
// low bound must not exceed its high one.
TEST(RibbonScroll, NarrowWindowScrollsTheRowBy160AndClampsAtBothEnds) {
  struct Case {
    float target, max_offset, expected;
  };
  const Case clamps[] = {{100 - 160, 600, 0},   // from 100, left: to 0, not -60
                         {550 + 160, 600, 600},  // from m - 50, right: to m
                         {50, -20, 0}};          // the window was widened: the row fits
  for (const Case& c : clamps) EXPECT_EQ(ui::ribbon::clamp_scroll(c.target, c.max_offset), c.expected) << c.target;

  Fixture f;
  f.execute("ui.tab", Json{{"tab", "Review"}});
  EXPECT_FALSE(f.find("button", "\u203A"));  // all groups fit in 1440
  // The recording painter's text is narrower than the window's fonts: 400 here is 640 there.
  f.ctx.screen = Rect{0, 0, 400, 920};
  f.frame();
  const std::optional<Widget> right = f.find("button", "\u203A");
  ASSERT_TRUE(right);
  // With a 400-wide window this is 374 to 392 across and 72 to 156 down: 18 wide, 8 in from the
  // right edge, and starting where the groups start.
  EXPECT_EQ(right->rect, (Rect{400 - 8 - 18, 38 + 34, 400 - 8, 38 + 118}));
  EXPECT_EQ(right->hover, "Scroll ribbon right");
  EXPECT_FALSE(f.find("button", "\u2039"));
  const float first = f.widgets("group").front().rect.left;
  f.click(right->rect);
  EXPECT_FLOAT_EQ(f.widgets("group").front().rect.left, first - 160);
  ASSERT_TRUE(f.find("button", "\u2039"));
  // Twenty steps of 160 are more than the row needs. The arrow is looked up again each time
  // because it goes away at the end; from then on the click falls on the empty rectangle's centre,
  // (0, 0), and does not scroll.
  for (int i = 0; i < 20; ++i) f.click(f.find("button", "\u203A") ? f.find("button", "\u203A")->rect : Rect{});
  EXPECT_FALSE(f.find("button", "\u203A"));  // clamped at the end
  // A row too wide for its window closes its groups up: 4 on each side of their lines.
  const Widget last = f.widgets("group").back();
  // At the far end the last group stops at 384: 4 for its closed-up margin and 4 more lead to the
  // inner edge at 392. The tolerance allows for rounding in the summed float widths.
  EXPECT_NEAR(last.rect.right + 4 + 4, 400 - 8, 0.01);
  f.click(f.find("button", "\u2039")->rect);
  f.click(f.find("button", "\u2039")->rect);
  EXPECT_TRUE(f.find("button", "\u203A"));
}

TEST(RibbonScroll, LeftButtonFromOneHundredGoesToZero) {
  Fixture f;
  f.execute("ui.tab", Json{{"tab", "Review"}});
  f.ctx.screen = Rect{0, 0, 640, 920};
  f.frame();
  const float start = f.widgets("group").front().rect.left;
  // The offset as a drag of the scroll area would leave it.
  f.ctx.memory().set(ui::ribbon::kRowScrollId, ui::ribbon::RowScroll{100});
  f.frame();
  EXPECT_FLOAT_EQ(f.widgets("group").front().rect.left, start - 100);
  // One step left asks for 100 - 160 = -60, which is held at 0. The groups return to their first
  // place and the left arrow goes, since nothing is left on that side.
  f.click(f.find("button", "\u2039")->rect);
  EXPECT_FLOAT_EQ(f.widgets("group").front().rect.left, start);
  EXPECT_FALSE(f.find("button", "\u2039"));
}

TEST(RibbonGroups, LauncherRunsItsCommandOnPrimaryClicksOnly) {
  Fixture f;
  f.frame();  // the row fits itself to the window from what the first frame measured
  const std::optional<Widget> launcher = f.find("launcher", "Font settings");
  ASSERT_TRUE(launcher);
  EXPECT_EQ(launcher->group, "Font");
  // Cleared so that the empty list after the secondary and middle clicks is proof. The size of
  // exactly 1 later shows that a press and its release run the command once, not twice.
  f.ran.clear();
  f.click(launcher->rect, ev::Button::Secondary);
  f.click(launcher->rect, ev::Button::Middle);
  EXPECT_TRUE(f.ran.empty());
  f.click(launcher->rect);
  ASSERT_EQ(f.ran.size(), 1u);
  EXPECT_EQ(f.ran[0], (std::pair<std::string, Json>{"format.fontDialog", Json::object()}));

  f.execute("ui.tab", Json{{"tab", "Layout"}});
  f.frame();
  f.ran.clear();
  f.click(f.find("launcher", "Page Setup settings")->rect);
  ASSERT_EQ(f.ran.size(), 1u);
  EXPECT_EQ(f.ran[0].first, "layout.pageSetup");
}

// Checks the frame around the groups, not their contents: minimum width, top edge, gaps, caption,
// separator and launcher.
TEST(RibbonGroups, FrameGeometry) {
  Fixture f;
  const std::vector<Widget> groups = f.widgets("group");
  ASSERT_EQ(groups.size(), 7u);
  // The headless width of a caption, drawn at size 11. Font gives 4 * 5.5 = 22, so with its
  // launcher the group must be at least 44 wide.
  const auto caption_width = [](const std::string& s) { return static_cast<float>(s.size()) * 11 / 2; };
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const Widget& g = groups[i];
    // The first four Home groups, Clipboard to Styles, have a launcher and need 22 beside the
    // caption; the other three need 10. The index stands for the group, so a change in the order
    // of the groups changes this line too.
    const bool with_launcher = i < 4;
    // A group is as wide as its contents, at least its caption and launcher.
    EXPECT_GE(g.rect.width(), caption_width(g.label) + (with_launcher ? 22 : 10)) << g.label;
    // These two have contents wider than their captions, so their width must exceed the minimum.
    // Otherwise a layout that ignored the contents would pass the check above.
    if (g.label == "Font" || g.label == "Clipboard") { EXPECT_GT(g.rect.width(), caption_width(g.label) + 22); }
    EXPECT_EQ(g.rect.top, 38 + 34);  // below the title bar and the tab strip
    // The next group starts after the item spacing, 5, the separator and 6.
    if (i + 1 < groups.size()) { EXPECT_FLOAT_EQ(groups[i + 1].rect.left, g.rect.right + 8 + 5 + 6); }
  }
  const Widget& font = groups[1];
  const auto& calls = f.ctx.recorded().calls;
  const auto has = [&](const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.starts_with(prefix); });
  };
  char text[128];
  // The caption is centred at 38 + 34 + 74 = 146. The 34.0 makes the sum a double, which %.3f
  // needs: passing an int there is undefined behaviour.
  std::snprintf(text, sizeof text, "text %.3f,%.3f 1 1 11.000 ", (font.rect.left + font.rect.right) / 2, 38 + 34.0 + 74);
  EXPECT_TRUE(has(text)) << text;
  // The separator stands 13 right of the group, 8 of item spacing and 5 more; another 6 leads to
  // the next group, which makes the gap of 19 checked in the loop. It runs from 4 to 78 below the
  // row's top.
  const float sep = font.rect.right + 8 + 5;
  std::snprintf(text, sizeof text, "path open %.3f,76.000 %.3f,150.000 ", sep, sep);
  EXPECT_TRUE(has(text)) << text;
  const std::optional<Widget> launcher = f.find("launcher", "Font settings");
  ASSERT_TRUE(launcher);
  // A square of 11, whose middle lies (68.5 + 79.5) / 2 = 74 below the row's top, the same height
  // as the centre of the caption beside it.
  EXPECT_EQ(launcher->rect, (Rect{font.rect.right - 11.5F, 38 + 34 + 68.5F, font.rect.right - 0.5F, 38 + 34 + 79.5F}));
}

TEST(RibbonGroups, BodyIsAsWideAsItsContentOrItsMinimum) {
  Fixture f;
  struct Case {
    float content, caption;
    bool launcher;
    float width;
  };
  // The minimum is the caption plus 22 with a launcher or 10 without: 40 + 22 = 62 and 40 + 10 =
  // 50. The last two contents, 120 and 55, are above their minimum and are taken as they are.
  const Case cases[] = {{0, 40, true, 62}, {0, 40, false, 50}, {120, 40, true, 120}, {55, 40, false, 55}};
  for (const Case& c : cases) {
    // Catches the point handed to the contents, which must be the group's own origin: the caption
    // and the launcher may not shift it.
    Point seen;
    const float width = ui::ribbon::group_body(
        f.ctx, f.app, {30, 34}, c.caption, c.launcher, [&](ui::toolkit::Context&, ui::App&, Point at) {
          seen = at;
          return c.content;
        });
    EXPECT_EQ(width, c.width) << c.content << " " << c.launcher;
    EXPECT_EQ(seen, (Point{30, 34}));
  }
}

TEST(RibbonControls, ButtonAndDropDownGeometry) {
  Fixture f;
  HeadlessContext& ctx = f.ctx;
  // The fixture's frames have painted the whole window, so the list is emptied to let the text
  // checks below see only the controls drawn here. They all start at the same point and overlap,
  // which does not matter since only rectangles and paint calls are read.
  ctx.recorded().calls.clear();
  const auto width = [](std::string_view s, float size) { return static_cast<float>(s.size()) * size / 2; };
  struct Case {
    const char* what;
    Rect rect;
    Rect expected;
  };
  const Rect large = ui::ribbon::large_button(ctx, f.app, {10, 20}, "citation", "Insert\nCitation", "ui.closeDialog", Json::object(),
                                              false).rect;
  const Rect narrow = ui::ribbon::large_button(ctx, f.app, {10, 20}, "x", "A", "ui.closeDialog", Json::object(), false).rect;
  const Rect small = ui::ribbon::small_button(ctx, f.app, {10, 20}, "bold", std::nullopt, "Bold", "format.bold",
                                              Json::object(), false).rect;
  const Rect small_label = ui::ribbon::small_button(ctx, f.app, {10, 20}, "bold", "Bold", "Bold", "format.bold",
                                                    Json::object(), false).rect;
  const auto body = [](ui::toolkit::Context&, ui::App&, Point) { return Point{}; };
  const Rect dd_small = ui::ribbon::dropdown_button(ctx, f.app, {10, 20}, "x", std::nullopt, "Thickness", false, body).rect;
  const Rect dd_label = ui::ribbon::dropdown_button(ctx, f.app, {10, 20}, "x", "Colors", "Theme Colors", false, body).rect;
  const Rect dd_large = ui::ribbon::dropdown_button(ctx, f.app, {10, 20}, "x", std::nullopt, "Menu", true, body).rect;
  const Rect dd_toc =
      ui::ribbon::dropdown_button(ctx, f.app, {10, 20}, "toc", "Table of\nContents", "Table of Contents", true, body).rect;
  // A large control is 66 high and as wide as its longer line: Citation takes 8 * 5.75 = 46, plus
  // 12 is 58. It is never narrower than 44, which is why the label A ends at 54. Small controls
  // are 22 high, and their labels add to a fixed part for the icon and, in a drop-down, the arrow.
  const Case cases[] = {
      {"large button", large, {10, 20, 10 + width("Citation", 11.5F) + 12, 86}},
      {"narrow large button", narrow, {10, 20, 54, 86}},
      {"small button", small, {10, 20, 34, 42}},
      {"small button with label", small_label, {10, 20, 10 + width("Bold", 11.5F) + 30, 42}},
      {"small drop-down", dd_small, {10, 20, 44, 42}},
      {"small drop-down with label", dd_label, {10, 20, 10 + width("Colors", 11.5F) + 40, 42}},
      {"large drop-down without label", dd_large, {10, 20, 54, 86}},
      {"large drop-down", dd_toc, {10, 20, 10 + std::max(width("Contents", 11.5F) + 22, 44.0F), 86}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rect, c.expected) << c.what;

  const auto& calls = ctx.recorded().calls;
  const auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
  // Builds the full text call as the recording painter writes it, so position, size, colour and
  // words must all agree. The two label lines are centred and sit 43 and 56 below the top.
  const auto line = [](float cx, float y, const char* t) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "text %.3f,%.3f 1 0 11.500 0 #242424FF %s", cx, y, t);
    return std::string(buffer);
  };
  const float lcx = (large.left + large.right) / 2;
  EXPECT_TRUE(has(line(lcx, 20 + 43, "Insert"))) << line(lcx, 63, "Insert");
  EXPECT_TRUE(has(line(lcx, 20 + 56, "Citation")));
  const float tcx = (dd_toc.left + dd_toc.right) / 2;
  EXPECT_TRUE(has(line(tcx, 20 + 43, "Table of")));
  // The arrow is part of the last label line, not a separate drawing. Without a label it stands
  // alone on the first line, with its leading space still there.
  EXPECT_TRUE(has(line(tcx, 20 + 56, "Contents \u25BE")));
  EXPECT_TRUE(has(line((dd_large.left + dd_large.right) / 2, 20 + 43, " \u25BE")));
}

TEST(RibbonControls, TooltipsAndTheEnabledRule) {
  Fixture f;
  EXPECT_EQ(ui::ribbon::command_tooltip_lines(f.app, "Redo", "edit.redo").front(), "Redo (Ctrl+Y)");
  const std::vector<std::string> bold = ui::ribbon::command_tooltip_lines(f.app, "Bold", "format.bold");
  ASSERT_GE(bold.size(), 2u);
  EXPECT_EQ(bold[1], ui::i18n::tr_path(f.app.session.registry().find("format.bold")->group));
  // A command the registry does not know gets its bare label, with no shortcut or place. In the
  // call after it, the empty arguments likewise add nothing, and only the line for a disabled
  // command follows the name.
  EXPECT_EQ(ui::ribbon::command_tooltip_lines(f.app, "Odd", "no.such"), std::vector<std::string>{"Odd"});
  EXPECT_EQ(ui::ribbon::command_tooltip_body("Cut", "", "", false),
            (std::vector<std::string>{"Cut", "Not available right now"}));

  struct Case {
    const char* id;
    bool job;
    bool enabled;
  };
  // The interface's own commands are enabled as their rows say; an identifier no row names is not.
  const Case cases[] = {{"no.such", false, false},       {"ui.tab", false, true},   {"ui.zotero.refresh", false, true},
                        {"ui.zotero.refresh", true, false}, {"ui.tab", true, true}, {"ui.anything", false, false},
                        {"format.bold", false, true},     {"table.merge", false, false}};
  for (const Case& c : cases) {
    f.app.zotero_job_running = c.job;
    EXPECT_EQ(ui::ribbon::command_enabled(f.app, c.id), c.enabled) << c.id << " job " << c.job;
  }
  f.app.zotero_job_running = false;

  // A disabled control runs nothing when clicked.
  f.ran.clear();
  const auto draw = [&] {
    return ui::ribbon::small_button(f.ctx, f.app, {10, 300}, "x", "Merge", "Merge", "table.merge", Json::object(), false);
  };
  f.ctx.next_input.events = {ev::PointerButton{{20, 310}, ev::Button::Primary, true, 1, {}},
                             ev::PointerButton{{20, 310}, ev::Button::Primary, false, 1, {}}};
  f.frame();
  // The response still reports the click although the command is disabled; the control only
  // withholds the command. Code that acts on clicked by itself therefore has to test whether the
  // command is enabled.
  EXPECT_TRUE(draw().clicked);
  EXPECT_TRUE(f.ran.empty());
}

TEST(RibbonControls, TooltipShowsAfterThePointerRests) {
  Fixture f;
  const std::optional<Widget> launcher = f.find("launcher", "Font settings");
  ASSERT_TRUE(launcher);
  const Point over{launcher->rect.left + 2, launcher->rect.top + 2};
  // Repeats a move to the same point at a given time and looks for painted text, as the tooltip is
  // drawn and not recorded under its own label. The pointer arrives at 1.0; after 0.3 nothing
  // shows and after 0.6 it does, so the move to the same place does not restart the wait.
  const auto shows = [&](double time) {
    f.ctx.next_input.time = time;
    f.ctx.next_input.events = {ev::PointerMoved{over}};
    f.frame();
    const auto& calls = f.ctx.recorded().calls;
    return std::any_of(calls.begin(), calls.end(),
                       [](const std::string& c) { return c.starts_with("text ") && c.ends_with(" Font settings"); });
  };
  EXPECT_FALSE(shows(1.0));
  EXPECT_FALSE(shows(1.3));
  EXPECT_TRUE(shows(1.6));
}

TEST(RibbonControls, SelectedStateOutlineIsHalfTheAccentInLinearLight) {
  const ui::theme::InterfacePalette light = ui::theme::InterfacePalette::light();
  const ui::toolkit::Color half = ui::ribbon::half_accent(light.accent);
  EXPECT_EQ(half, ui::icons::linear_multiply(light.accent, 0.5F));
  // The multiplication takes the alpha down as well, so the outline lets its background through.
  // Because sRGB is not linear, half the light is stored as more than half the number, which
  // separates this from simply halving the bytes.
  EXPECT_LT(half.a, 255);
  EXPECT_GT(half.b, light.accent.b / 2);  // sRGB encoding: more than half of the stored value
}

TEST(RibbonControls, SplitButtonArrowOpensTheMenuAndTheMainPartRuns) {
  Fixture f;
  // Counts how often the menu's body is called, which is how the test can tell an open menu from a
  // closed one without reading the paint calls.
  int body_runs = 0;
  const auto draw = [&] {
    return ui::ribbon::split_colour_button(
        f.ctx, f.app, {10, 300}, "shading", "Shading", "ui.closeDialog", Json{{"color", "FFF2CC"}}, false,
        ui::toolkit::Color{255, 242, 204, 255},
        [&](ui::toolkit::Context& c, ui::App&, Point at) {
          ++body_runs;
          ui::widgets::menu_entry(c, at, 100, "No Color", "", true, false);
          return Point{100, 22};
        });
  };
  // The frame takes in the events, and draw afterwards lets the button see them. Each step must
  // keep the order press_release, draw, finish_frame, because the menu's body is run by the last
  // of these.
  const auto press_release = [&](Point at) {
    f.ctx.next_input.events = {ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                               ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
    f.frame();
  };
  // The button stands over the page view, whose own clicks place the caret: count only what
  // the button runs.
  const auto shading = [&] {
    std::vector<std::pair<std::string, Json>> runs;
    for (const auto& r : f.ran) {
      if (r.first == "ui.closeDialog") runs.push_back(r);
    }
    return runs;
  };
  // Both points are half-way down the button, which runs from 300 to 322. x = 39 lies in the arrow
  // part, 34 to 45, and x = 20 in the main part, 10 to 34.
  const Point arrow_at{10 + 24 + 5, 311};
  const Point main_at{20, 311};
  f.ran.clear();
  press_release(arrow_at);
  auto [main, arrow] = draw();
  EXPECT_EQ(main.rect, (Rect{10, 300, 34, 322}));
  EXPECT_EQ(arrow.rect, (Rect{34, 300, 45, 322}));  // no gap between the parts
  EXPECT_TRUE(arrow.clicked);
  ui::widgets::finish_frame(f.ctx);
  EXPECT_EQ(body_runs, 1);  // the menu shows in the frame it opened
  EXPECT_TRUE(shading().empty());

  // The count stays at 1 because the second press closes the menu before its body would run again.
  // A menu that closed and reopened in the same frame would make it 2.
  press_release(arrow_at);  // the arrow again closes it
  draw();
  ui::widgets::finish_frame(f.ctx);
  EXPECT_EQ(body_runs, 1);
  EXPECT_TRUE(shading().empty());

  press_release(main_at);
  draw();
  ui::widgets::finish_frame(f.ctx);
  EXPECT_EQ(body_runs, 1);  // the main part opens nothing
  ASSERT_EQ(shading().size(), 1u);
  EXPECT_EQ(shading()[0], (std::pair<std::string, Json>{"ui.closeDialog", Json{{"color", "FFF2CC"}}}));
}

TEST(Widgets, SubmenusStayOpenUntilAPickClosesTheWholeChain) {
  Fixture f;
  int picks = 0;
  // Draws one frame with the drop-down by hand on top. The paint calls of the application are
  // dropped before the drop-down is drawn, so painted sees only the button and its menus. The
  // button's rectangle is returned because the points to press are worked out from it.
  const auto draw = [&](std::vector<ui::toolkit::Event> events) {
    f.ctx.next_input.events = std::move(events);
    f.frame();
    f.ctx.recorded().calls.clear();
    const auto body = [&](ui::toolkit::Context& c, ui::App&, Point at) {
      ui::widgets::menu_entry(c, at, 150, "First", "", true, false);
      ui::widgets::submenu_entry(c, {at.x, at.y + 22}, 150, "More", [&](ui::toolkit::Context& sc, Point sat) {
        if (ui::widgets::menu_entry(sc, sat, 120, "Deep", "", true, false)) {
          ++picks;
          ui::widgets::close_innermost(sc);
        }
        return Point{120, 22};
      });
      // The size the body took: two entries 22 high and 150 wide. The submenu's body returns its
      // own size in the same way.
      return Point{150, 44};
    };
    const ui::widgets::Response r =
        ui::ribbon::dropdown_button(f.ctx, f.app, {10, 300}, "x", "Menu", "Menu", false, body);
    ui::widgets::finish_frame(f.ctx);
    return r.rect;
  };
  const auto press = [](Point at) {
    return std::vector<ui::toolkit::Event>{ev::PointerMoved{at}, ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                                           ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
  };
  const auto painted = [&](std::string_view label) {
    const auto& calls = f.ctx.recorded().calls;
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.starts_with("text ") && c.ends_with(" " + std::string(label)); });
  };
  const Rect button = draw({});
  draw(press({button.left + 5, button.top + 5}));
  EXPECT_TRUE(painted("First"));
  // The menu lies at the button's bottom left, its entries 6 inside.
  const Point more{button.left + 6 + 10, button.bottom + 6 + 22 + 11};
  draw(press(more));
  EXPECT_TRUE(painted("Deep"));
  draw(press({more.x, more.y - 22}));  // a press in the menu closes the submenu only
  // The press takes effect in the menus only after they have been drawn, so an empty frame is
  // needed before looking at what is left. The same holds after the pick below.
  draw({});
  EXPECT_FALSE(painted("Deep"));
  EXPECT_TRUE(painted("First"));
  draw(press(more));
  EXPECT_TRUE(painted("Deep"));
  // Deep lies beside More: right of the menu's entry, 6 inside its own pop-up.
  draw(press({button.left + 6 + 150 + 6 + 10, more.y}));
  EXPECT_EQ(picks, 1);
  draw({});
  // The body closed only the innermost pop-up by name, yet the outer menu is gone too: a pick
  // inside a submenu ends the whole chain, unlike the press on First before.
  EXPECT_FALSE(painted("First"));
  EXPECT_FALSE(painted("Deep"));
}

TEST(Widgets, PopupsOpenWhereTheyFitInsideTheWindow) {
  const Rect screen{0, 0, 1000, 700};
  struct Case {
    const char* name;
    Rect anchor;
    Point size;
    bool beside;
    Point want;
  };
  // A pop-up opens below if it fits, else above, else as low as the window allows, but never above
  // the top. In the second case 622 + 300 passes 700, so it goes to 600 - 300 = 300; in the third
  // neither side has 500, so 700 - 500 = 200. A menu is pushed in from the right edge, while a
  // submenu changes sides: 950 + 150 passes 1000, so it goes to 800 - 150 = 650.
  const Case cases[] = {
      {"below its opener", {100, 100, 180, 122}, {200, 300}, false, {100, 122}},
      {"above it near the bottom", {100, 600, 180, 622}, {200, 300}, false, {100, 300}},
      {"room on neither side: up from the bottom", {100, 300, 180, 322}, {200, 500}, false, {100, 200}},
      {"taller than the window: from its top", {100, 300, 180, 322}, {200, 900}, false, {100, 0}},
      {"in from the right edge", {900, 100, 980, 122}, {200, 100}, false, {800, 122}},
      {"a submenu right of its entry", {100, 100, 250, 122}, {150, 100}, true, {250, 100}},
      {"a submenu left of it at the right edge", {800, 100, 950, 122}, {150, 100}, true, {650, 100}},
      {"a submenu moved up from the bottom", {100, 650, 250, 672}, {150, 100}, true, {250, 600}},
  };
  for (const Case& c : cases) {
    const Point at = ui::widgets::place_popup(c.anchor, c.size, c.beside, screen);
    EXPECT_EQ(at.x, c.want.x) << c.name;
    EXPECT_EQ(at.y, c.want.y) << c.name;
  }
}

TEST(Widgets, ADropDownAtTheWindowsFootOpensAboveItsButton) {
  Fixture f;
  const auto body = [](ui::toolkit::Context& c, ui::App&, Point at) {
    for (int i = 0; i < 10; ++i) {
      ui::widgets::menu_entry(c, Point{at.x, at.y + 22.0F * static_cast<float>(i)}, 150, "Entry " + std::to_string(i), "",
                              true, false);
    }
    return Point{150, 220};
  };
  // The button starts 40 above the bottom and is 22 high, which leaves 18 below it. Ten entries
  // need 220, so the menu can only open upwards.
  const float bottom = f.ctx.screen_rect().bottom;
  const auto frame = [&](std::vector<ui::toolkit::Event> events) {
    f.ctx.next_input.events = std::move(events);
    f.frame();
    f.ctx.recorded().calls.clear();
    const ui::widgets::Response r =
        ui::ribbon::dropdown_button(f.ctx, f.app, {10, bottom - 40}, "x", "Menu", "Menu", false, body);
    ui::widgets::finish_frame(f.ctx);
    return r.rect;
  };
  const Rect button = frame({});
  const Point on{button.left + 5, button.top + 5};
  frame({ev::PointerMoved{on}, ev::PointerButton{on, ev::Button::Primary, true, 1, {}},
         ev::PointerButton{on, ev::Button::Primary, false, 1, {}}});
  // Its first frame measures it unseen, under an empty clip.
  const auto& first = f.ctx.recorded().calls;
  // The clip has no width and no height, at the button's bottom left corner. The size is not known
  // before the body has run once, so the placed menu shows only in the frame after this one.
  EXPECT_NE(std::find(first.begin(), first.end(), fmt::format("clip {} {} {} {}", button.left, button.bottom,
                                                               button.left, button.bottom)),
            first.end());
  frame({});
  // Where an entry's label was painted: the middle of its row.
  const auto label_y = [&](std::string_view label) {
    for (const std::string& call : f.ctx.recorded().calls) {
      if (!call.starts_with("text ") || !call.ends_with(" " + std::string(label))) continue;
      // The call reads text x,y and so on, so the number after the first comma is y; stof stops at
      // the space behind it. If the label is missing, the failure is recorded first, so the -1
      // returned cannot let the test pass.
      return std::stof(call.substr(call.find(',') + 1));
    }
    ADD_FAILURE() << label << " was not painted";
    return -1.0F;
  };
  // Entries are 22 high and y is their middle, so adding 11 gives the bottom edge of the last one
  // and taking off 11 the top edge of the first.
  EXPECT_LT(label_y("Entry 9") + 11, button.top);  // every entry above the button, inside the window
  EXPECT_GT(label_y("Entry 0") - 11, 0);
}

TEST(Widgets, ColourGridTintsAndSwatchTooltip) {
  using ui::widgets::Rgb;
  struct Case {
    Rgb colour;
    float factor;
    std::uint8_t expected;
  };
  // A positive factor moves a channel towards 255 and a negative one towards 0: 0 + 255 * 0.8 =
  // 204 and 255 * 0.75 = 191.25, stored as 191. The fraction is dropped, as 127.5 gives 127. Black
  // cannot get darker, white cannot get lighter, and 0 changes nothing. Only the red channel is
  // compared.
  const Case cases[] = {{{0, 0, 0}, 0.8F, 204},       {{0, 0, 0}, 0.6F, 153},        {{0, 0, 0}, 0.4F, 102},
                        {{0, 0, 0}, -0.25F, 0},       {{0, 0, 0}, -0.5F, 0},         {{255, 255, 255}, -0.25F, 191},
                        {{255, 255, 255}, -0.5F, 127}, {{255, 255, 255}, 0.8F, 255}, {{68, 114, 196}, 0, 68}};
  for (const Case& c : cases) {
    EXPECT_EQ(ui::widgets::tint(c.colour, c.factor).r, c.expected) << int(c.colour.r) << " by " << c.factor;
  }
  // The number holds red in its lowest byte and blue in its highest, so the text reverses the
  // bytes: 0x804020 is shown as #204080.
  EXPECT_EQ(ui::widgets::swatch_tooltip(0x0000FF), "#FF0000");
  EXPECT_EQ(ui::widgets::swatch_tooltip(0x804020), "#204080");

  // The grid: theme columns in the order 1, 0, 3, 2, 4 ..., a click picks the tinted colour.
  Fixture f;
  std::vector<Rgb> theme = {{0, 0, 0}, {255, 255, 255}, {68, 84, 106}, {231, 230, 230}};
  f.frame();
  auto [none, size] = ui::widgets::colour_grid(f.ctx, {100, 300}, theme);
  EXPECT_FALSE(none);
  // Column 1 shows slot 0 (black); its 0.8 row is the second row, below the 6-point gap.
  const Point at{100 + 18 + 7, 300 + 18 + 15 + 6 + 7};
  f.ctx.next_input.events = {ev::PointerButton{at, ev::Button::Primary, true, 1, {}},
                             ev::PointerButton{at, ev::Button::Primary, false, 1, {}}};
  f.frame();
  // Black tinted by 0.8 is 204 in each channel, which is CC in hexadecimal. The picked colour
  // comes back without the # that the tooltip has.
  EXPECT_EQ(ui::widgets::colour_grid(f.ctx, {100, 300}, theme).first, "CCCCCC");
}

TEST(Widgets, RankingPutsEqualNamesFirstThenPrefixesThenContaining) {
  const std::vector<std::string> names = {"Arial", "Garamond", "AR", "Calibri"};
  struct Case {
    const char* query;
    std::vector<std::size_t> expected;
  };
  // The results are positions in names, not names. For ar, AR is equal once case is ignored, Arial
  // starts with it and Garamond contains it, giving 2, 0, 1. Spaces around the query are dropped,
  // and an empty query keeps the whole list in its own order.
  const Case cases[] = {{"ar", {2, 0, 1}}, {"  AR ", {2, 0, 1}}, {"", {0, 1, 2, 3}}, {"zz", {}}, {"ibr", {3}}};
  for (const Case& c : cases) EXPECT_EQ(ui::widgets::rank_matches(c.query, names), c.expected) << c.query;
  // Full Unicode lower-casing.
  EXPECT_EQ(ui::widgets::rank_matches("stra\u00DFe", {"STRASSE", "Stra\u00DFe"}), (std::vector<std::size_t>{1}));
  EXPECT_EQ(ui::widgets::rank_matches("\u00E9", {"\u00C9cole"}), (std::vector<std::size_t>{0}));
}

TEST(Widgets, LongListLaysOutOnlyItsVisibleRows) {
  const float stride = 24 + 3;
  // The range is half open: last is the row after the final visible one. 420 / 27 is 15.6, so rows
  // 0 to 15 are laid out and last is 16.
  const ui::widgets::RowRange top = ui::widgets::visible_rows(0, ui::widgets::kListMaxHeight, stride, 100);
  EXPECT_EQ(top.first, 0u);
  EXPECT_EQ(top.last, 16u);  // ceil(420 / 27)
  // The offset 1355 lies inside row 50, so that row is cut at the top and still counts. With a cut
  // row at each end, a height of 420 can touch at most 17 rows.
  const ui::widgets::RowRange middle = ui::widgets::visible_rows(27 * 50 + 5, 420, stride, 100);
  EXPECT_EQ(middle.first, 50u);
  EXPECT_LE(middle.last - middle.first, 17u);
  // This offset is past the end of the list, and the range must still stop at the number of rows.
  // With no rows at all, last is 0, so nothing is read.
  const ui::widgets::RowRange end = ui::widgets::visible_rows(27 * 100, 420, stride, 100);
  EXPECT_EQ(end.last, 100u);
  EXPECT_EQ(ui::widgets::visible_rows(0, 420, stride, 0).last, 0u);
}

TEST(Widgets, NumberAndSpeedLabels) {
  // No Fixture is built here, so the test sets the language itself instead of depending on one an
  // earlier test left active.
  ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
  const std::pair<double, const char*> speeds[] = {{0.5, "0.50\u00D7"}, {1.0, "1.00\u00D7"}, {1.05, "1.05\u00D7"},
                                                   {3.0, "3.00\u00D7"}, {0.75, "0.75\u00D7"}};
  // Speeds keep two decimals in all cases, while the numbers below drop trailing zeros: 1.0
  // becomes 1.00 but 6.0 becomes 6.
  for (const auto& [speed, text] : speeds) EXPECT_EQ(ui::read_aloud::speed_value_text(speed), text);
  const std::pair<double, const char*> numbers[] = {{0.5, "0.5 pt"}, {6.0, "6 pt"}, {2.25, "2.25 pt"}, {1.15, "1.15 pt"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(ui::ribbon::number_label(value, "pt"), text);
}

TEST(WidgetReadOut, AFrameThatDrawsNothingListsNothing) {
  ui::App app = Fixture::make_app();
  HeadlessContext ctx;
  ctx.run_frame(app);  // a warm-up frame draws nothing
  EXPECT_TRUE(ctx.widgets().empty());
  ctx.run_frame(app);
  ctx.run_frame(app);
  EXPECT_FALSE(ctx.widgets().empty());
}

TEST(WidgetReadOut, RecordsKindLabelRectAreaAndSelection) {
  Fixture f;
  const std::optional<Widget> home = f.find("tab", "Home");
  ASSERT_TRUE(home);
  EXPECT_EQ(home->area, "tabs");
  EXPECT_TRUE(home->selected);
  EXPECT_TRUE(home->enabled);
  const std::optional<Widget> share = f.find("button", "Share");
  ASSERT_TRUE(share);
  EXPECT_EQ(share->hover, "Export a copy to share (PDF, Word document)");
  EXPECT_EQ(share->rect.height(), 24);
  EXPECT_EQ(share->rect.right, 1440 - 10);
  const std::optional<Widget> editing = f.find("dropdown", "Editing \u25BE");
  ASSERT_TRUE(editing);
  // The editing-mode menu lists its two entries in the pop-up area under its opener's label.
  f.click(editing->rect);
  const std::vector<Widget> entries = f.widgets("menuItem", "popup");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].group, "Editing \u25BE");
  EXPECT_TRUE(entries[0].selected);
  EXPECT_FALSE(entries[1].selected);
  // Cleared so that the last command recorded must come from the entry and not from opening the
  // menu.
  f.ran.clear();
  f.click(entries[1].rect);
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.back(), (std::pair<std::string, Json>{"review.trackChanges", Json{{"value", true}}}));
  EXPECT_TRUE(f.widgets("menuItem", "popup").empty());  // the entry closed the menu
  EXPECT_TRUE(f.find("dropdown", "Reviewing \u25BE"));
}

// The icons the ribbon's tables name: the frame and tab strip, the drop-downs and the split
// colour buttons. The group contents add their own rows.
TEST(Icons, EveryIconTheRibbonTablesNameIsInTheCatalogue) {
  // This list is kept by hand and is not read from the tables, so an icon newly named in one of
  // them is checked only once it is added here.
  const char* const names[] = {
      "launcher",   "dropdown", "share",  "pencil",  "comment",     "replace",       "justify",     "styles",
      "shapeEffects", "thickness", "colors", "fonts", "markup",     "toc",           "borders",     "deleteTable",
      "autofit",    "picture",  "paste",  "interfaceTheme", "pageColor", "pageNumber", "table",      "mailMerge",
      "recipients", "group",    "rotate", "shading", "fontcolor"};
  for (const char* name : names) EXPECT_TRUE(ui::icons::is_known_icon(name)) << name;
}

TEST(Widgets, AnimatedVisualsBlendTowardsHoverAndPress) {
  Fixture f;
  const ui::theme::InterfacePalette palette = ui::theme::InterfacePalette::light();
  // A response made by hand, with no widget drawn for it, so its state can be set freely. At rest
  // the fill must be fully transparent.
  ui::widgets::Response r;
  r.id = 42;
  EXPECT_EQ(ui::widgets::animated_visuals(f.ctx, r, false).fill.a, 0);  // at rest: transparent
  r.hovered = true;
  r.held = true;
  // The time is part of the input and reaches the context only through the frame below. At 10 the
  // blend has run its course, so the fill can be compared with the exact pressed colour rather
  // than one on the way to it.
  f.ctx.next_input.time = 10;  // long after: fully pressed
  f.frame();
  EXPECT_EQ(ui::widgets::animated_visuals(f.ctx, r, false).fill, palette.pressed);
  const ui::widgets::Response b =
      ui::widgets::icon_button(f.ctx, {5, 5}, "bold", "Bold");
  EXPECT_EQ(b.rect, (Rect{5, 5, 27, 27}));
}

}  // namespace

namespace {

ui::toolkit::Event key(const char* name) { return ev::Key{name, true, false, {}}; }
// The point lies inside the combo that frame_with draws at (100, 300), so moving the combo means
// moving this too. A click is press(true) followed by press(false).
ui::toolkit::Event press(bool down) { return ev::PointerButton{{110, 310}, ev::Button::Primary, down, 1, {}}; }

// A searchable combo drawn once per frame at (100, 300), 150 wide, over the given names.
struct ComboFixture : Fixture {
  // The Home row draws the ribbon's own font and size boxes; a row without them keeps their
  // memory apart from the combo under test.
  ComboFixture() {
    app.ui.tab = "Help";
    frame();
  }
  // Hands the events to one frame, then draws only the combo and returns its choice, or nothing if
  // none was made. search decides both the combo's id and whether it offers matches, so a test
  // must pass the same value in each call to stay with the same combo.
  std::optional<std::string> frame_with(std::vector<ui::toolkit::Event> events, bool search = true) {
    ctx.next_input.events = std::move(events);
    frame();
    ctx.recorded().calls.clear();
    // The current value is fixed at Calibri and is not updated by a choice. That is why the field
    // reads Calibri again after another name has been chosen.
    std::optional<std::string> chosen =
        ui::widgets::search_combo(ctx, {100, 300}, search ? "font" : "size", 150, "Calibri", names, nullptr, search);
    ui::widgets::finish_frame(ctx);
    return chosen;
  }
  // Counts the painted texts that end in the given words. A count of 1 shows that a name is in the
  // list or in the field but not in both, as the combo's calls are the only ones kept.
  std::size_t painted(std::string_view text) {
    const auto& calls = ctx.recorded().calls;
    return static_cast<std::size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
      return c.starts_with("text ") && c.ends_with(" " + std::string(text));
    }));
  }
  std::vector<std::string> names = {"Arial", "Calibri", "Cambria", "Candara", "Garamond"};
};

TEST(SearchCombo, TypingOpensMatchesDownTwiceAndEnterChooses) {
  ComboFixture f;
  EXPECT_FALSE(f.frame_with({press(true), press(false)}));
  EXPECT_EQ(f.painted("Calibri"), 1u);  // the field shows the current value; no list
  EXPECT_FALSE(f.frame_with({ev::Text{"a"}}));
  // The list: Arial starts with "a", the others contain it; the field shows the typed text.
  for (const char* name : {"Arial", "Calibri", "Cambria", "Candara", "Garamond"}) EXPECT_EQ(f.painted(name), 1u) << name;
  EXPECT_EQ(f.painted("a"), 1u);
  // Both keys are handled in the one frame. The matches are ordered Arial, Calibri, Cambria,
  // Candara, Garamond and the highlight starts on Arial, so two steps down reach Cambria.
  EXPECT_FALSE(f.frame_with({key("ArrowDown"), key("ArrowDown")}));
  EXPECT_EQ(f.frame_with({key("Enter")}), "Cambria");
  EXPECT_FALSE(f.frame_with({}));
  EXPECT_EQ(f.painted("Calibri"), 1u);  // back to the current value
  EXPECT_EQ(f.painted("Arial"), 0u);
}

TEST(SearchCombo, EscapeClosesTheListAndKeepsTheText) {
  ComboFixture f;
  f.frame_with({press(true), press(false)});
  f.frame_with({ev::Text{"ca"}});
  EXPECT_EQ(f.painted("Cambria"), 1u);
  // Escape takes away the list but not the focus or the text. The empty frame after it paints the
  // closed state, and the later Enter returns ca instead of the best match, Calibri.
  EXPECT_FALSE(f.frame_with({key("Escape")}));
  EXPECT_FALSE(f.frame_with({}));
  EXPECT_EQ(f.painted("ca"), 1u);
  EXPECT_EQ(f.painted("Cambria"), 0u);
  // Enter now returns the typed text as it stands.
  EXPECT_EQ(f.frame_with({key("Enter")}), "ca");
}

TEST(SearchCombo, TheSizeBoxNeverOpensAMatchList) {
  ComboFixture f;
  f.names = {"8", "9", "10", "11", "12"};
  f.frame_with({press(true), press(false)}, false);
  // With matches on offer, 1 would list 10, 11 and 12. The first character typed replaces the
  // value shown, and the next is added to it, so 3 and Enter give 13, a size that is not in the
  // list.
  EXPECT_FALSE(f.frame_with({ev::Text{"1"}}, false));
  EXPECT_EQ(f.painted("10"), 0u);
  EXPECT_EQ(f.painted("11"), 0u);
  EXPECT_EQ(f.frame_with({ev::Text{"3"}, key("Enter")}, false), "13");
}

TEST(SearchCombo, ALongListIs420HighAndDrawsOnlyItsVisibleRows) {
  Fixture f;
  std::vector<std::string> items;
  for (int i = 0; i < 100; ++i) items.push_back("Font " + std::to_string(i));
  int rows = 0;
  // Stands in for the drawing of a row and counts the calls, so rows is the number of rows laid
  // out. Each is 24 high and the next begins 3 further down, which makes the step of 27.
  const ui::widgets::RowPainter preview = [&](ui::toolkit::Painter&, const Rect& r, std::string_view) {
    EXPECT_FLOAT_EQ(r.height(), 24);
    ++rows;
  };
  const ui::widgets::ScrollListResult list =
      ui::widgets::scroll_list(f.ctx, {0, 200}, 150, items, false, 0, false, "Font 3", std::nullopt, preview);
  EXPECT_FLOAT_EQ(list.size.y, 420);
  EXPECT_EQ(rows, 16);  // ceil(420 / 27), not 100
  // Scrolled to a highlighted row far down, the rows around it are drawn.
  rows = 0;
  const ui::widgets::ScrollListResult down = ui::widgets::scroll_list(
      f.ctx, {0, 200}, 150, items, true, 80, true, "", ui::widgets::ListScroll{0, 420}, preview);
  // Row 80 starts at 27 * 80 = 2160 and ends at 2184. The list scrolls just far enough to bring
  // that end to the bottom of the view: 2184 - 420 = 1764. Starting from offset 0, it does not go
  // on to centre the row.
  EXPECT_FLOAT_EQ(down.scroll.offset, 27 * 80 + 24 - 420);
  EXPECT_LE(rows, 17);
}

}  // namespace
