/*
 * Checks the floating formatting bar in two ways: place() as plain arithmetic on an anchor and an
 * area, and the drawn bar through a headless window. The window tests share one path: select text,
 * run frames, look up widgets by area, feed events into a frame, then read the commands collected
 * in ran. Widgets come from drawn frames, so a change to the app's state needs another frame()
 * before bar() or find() can show it. may_show() is asked directly and needs no frame.
 */
#include "ui/page_view/mini_toolbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "codecs/codecs.h"
#include "engine/sample.h"
#include "engine/session.h"
#include "recording_window.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/menus_bodies.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/widgets_kit.h"

namespace {

using base::Json;
using ui::toolkit::Point;
using ui::toolkit::Rect;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;
namespace mini = ui::mini_toolbar;

TEST(MiniToolbarPlace, AboveTheSelectionInsideTheArea) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::string name;
    Point anchor;
    Rect area;
    std::optional<Rect> want;
  };
  // The full bar is 542 x 30. In the first case the centre is 300 + 4 = 304, so left is 304 - 271
  // = 33, and the bottom is 400 - 8 = 392. At y = 20 the top would be 20 - 8 - 30 = -18, outside
  // the area, so the bar goes to 20 + 8 = 28. Side overflow shifts the bar without shrinking it:
  // 1000 - 542 = 458.
  const Case cases[] = {
      // Centred on anchor x + 4, 8 above the anchor.
      {"room above", {300, 400}, {0, 0, 1000, 800}, Rect{33, 362, 575, 392}},
      {"near the top: 8 below", {300, 20}, {0, 0, 1000, 800}, Rect{33, 28, 575, 58}},
      {"near the right edge", {990, 400}, {0, 0, 1000, 800}, Rect{458, 362, 1000, 392}},
      {"left of the area", {-50, 400}, {100, 0, 1000, 800}, Rect{100, 362, 642, 392}},
      {"narrow view: as wide as the view, 44 high", {200, 400}, {10, 0, 410, 800}, Rect{10, 348, 410, 392}},
      {"short view", {200, 10}, {0, 0, 1000, 20}, Rect{0, 0, 542, 20}},
      {"not a number", {nan, 400}, {0, 0, 1000, 800}, std::nullopt},
      {"empty area", {300, 400}, {0, 0, 0, 800}, std::nullopt},
      {"infinite area", {300, 400}, {0, 0, std::numeric_limits<float>::infinity(), 800}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Rect> got = mini::place(c.anchor, c.area);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    // Both sides are empty here, as the assertion above has just shown them equal, so there are no
    // edges to compare.
    if (!got) continue;
    EXPECT_FLOAT_EQ(got->left, c.want->left);
    EXPECT_FLOAT_EQ(got->top, c.want->top);
    EXPECT_FLOAT_EQ(got->right, c.want->right);
    EXPECT_FLOAT_EQ(got->bottom, c.want->bottom);
  }
}

// The handbook sample in a headless window.
struct Window : window_test::RecordingWindow {
  Window() : RecordingWindow(engine::sample::handbook()) {}
  std::vector<Widget> bar() const { return in_area("miniToolbar"); }
  // Hides the base class's find and fixes the area to the bar. The ribbon has widgets with the
  // same labels, so reaching those takes a qualified call to the base version.
  std::optional<Widget> find(std::string_view kind, std::string_view label) const {
    return RecordingWindow::find(kind, label, "miniToolbar");
  }
  static std::vector<ui::toolkit::Event> click(const Rect& r) { return click_at(r); }
  // Leaves a paragraph selected, the bar drawn and ran empty, so that a test sees only the
  // commands its own events cause. A failed ASSERT here returns from this helper only, and the
  // calling test runs on.
  void select_some_text() {
    ASSERT_TRUE(app.run_command("select.paragraph", Json::object()));
    frame();
    frame();
    ran.clear();
  }
};

TEST(MiniToolbar, ShowsOverASelectionAndHidesForDialogsMenusDragsAndACaret) {
  Window w;
  EXPECT_TRUE(w.bar().empty()) << "a caret alone shows no bar";
  w.select_some_text();
  EXPECT_TRUE(mini::may_show(w.app));
  std::vector<std::string> tips;
  for (const Widget& b : w.bar()) {
    // Combos are left out because they are looked up by their own names below. The comparison is
    // on order as well as content.
    if (b.kind == "button" || b.kind == "split") tips.push_back(b.label);
  }
  EXPECT_EQ(tips, (std::vector<std::string>{"Bold", "Italic", "Underline", "Strikethrough", "Text Highlight Color",
                                            "Font Color", "Align Left", "Center", "Align Right", "Justify"}));
  ASSERT_TRUE(w.find("combo", "mini_font"));
  ASSERT_TRUE(w.find("combo", "mini_size"));

  // Each condition alone hides it.
  w.app.dialog = ui::Dialog::open("goto", w.app);
  ASSERT_TRUE(w.app.dialog);
  w.frame();
  EXPECT_TRUE(w.bar().empty()) << "dialog";
  w.app.dialog.reset();
  w.frame();
  EXPECT_FALSE(w.bar().empty());
  w.app.canvas.drag_selecting = true;
  // From here may_show() is asked without drawing a frame, so each flag is judged just as it was
  // set. Each one is put back before the next is set, otherwise a refusal could come from the
  // earlier flag.
  EXPECT_FALSE(mini::may_show(w.app));
  w.app.canvas.drag_selecting = false;
  w.app.canvas.context_menu_open = true;
  EXPECT_FALSE(mini::may_show(w.app));
  w.app.canvas.context_menu_open = false;
  w.app.ui.keytip_mode = 1;
  EXPECT_FALSE(mini::may_show(w.app));
  w.app.ui.keytip_mode = 0;
  w.app.ui.backstage = true;
  EXPECT_FALSE(mini::may_show(w.app));
  w.app.ui.backstage = false;
  // Proves that all the flags are back to normal, so the empty bar after the next step can only be
  // due to the collapsed selection.
  EXPECT_TRUE(mini::may_show(w.app));
  w.app.session.selection.anchor = w.app.session.selection.focus;
  w.frame();
  EXPECT_TRUE(w.bar().empty()) << "collapsed selection";
}

TEST(MiniToolbar, ButtonsApplyTheRememberedColoursAndTheSizeBoxParsesNumbers) {
  Window w;
  w.select_some_text();
  ASSERT_FALSE(w.bar().empty());
  // The union of all the bar's widget rectangles, grown from the first one. front() needs a
  // non-empty bar, which the assertion before it ensures.
  const Rect bar = [&] {
    Rect r = w.bar().front().rect;
    for (const Widget& b : w.bar())
      r = Rect{std::min(r.left, b.rect.left), std::min(r.top, b.rect.top), std::max(r.right, b.rect.right),
               std::max(r.bottom, b.rect.bottom)};
    return r;
  }();
  // The bar lies above the selection's first line, inside the page view.
  ASSERT_TRUE(w.app.canvas.selection_top_rect);
  EXPECT_LT(bar.bottom, w.app.canvas.selection_top_rect->top);

  w.frame(Window::click(w.find("split", "Font Color")->rect));
  EXPECT_EQ(w.ran, (std::vector<std::pair<std::string, Json>>{{"format.color", {{"color", "C00000"}}}}));
  // A click that fell through to the page would have placed a caret and collapsed the selection.
  EXPECT_FALSE(w.app.session.selection.is_collapsed()) << "the click stayed on the bar";
  w.ran.clear();

  // "13" is not in the list and still goes out as a number; "abc" sends nothing.
  for (const auto& [typed, want] :
       std::vector<std::pair<std::string, std::optional<Json>>>{{"13", Json{{"size", 13.0}}}, {"abc", std::nullopt}}) {
    SCOPED_TRACE(typed);
    const Rect box = w.find("combo", "mini_size")->rect;
    // Passes only the leftmost 30 units of the combo to click(), which keeps the press in the
    // box's left part whatever its full width.
    w.frame(Window::click(Rect{box.left, box.top, box.left + 30, box.bottom}));
    // The text and Enter go in separate frames, so the box has taken in the typed characters
    // before it is asked to commit them.
    w.frame({ev::Text{typed}});
    w.frame({ev::Key{"Enter", true, false, {}}});
    w.frame();
    std::vector<Json> sizes;
    for (const auto& [id, params] : w.ran) {
      // Filters by id so that other commands run along the way do not affect the count of size
      // changes.
      if (id == "format.size") sizes.push_back(params);
    }
    if (want) {
      ASSERT_EQ(sizes.size(), 1U);
      EXPECT_EQ(sizes.front(), *want);
    } else {
      EXPECT_TRUE(sizes.empty());
    }
    w.ran.clear();
  }
}

TEST(MiniToolbar, ANarrowViewGetsABarAsWideAsTheViewWithAScrollingRow) {
  Window w;
  // A 480-wide screen is narrower than the bar's full 542, which forces the narrow layout. The
  // frame after it lays the page view out at the new width before the selection is made.
  w.ctx.screen = Rect{0, 0, 480, 900};
  w.frame();
  w.select_some_text();
  const std::optional<Widget> bar = w.find("toolbar", "Mini Toolbar");
  ASSERT_TRUE(bar);
  ASSERT_TRUE(w.app.canvas.canvas_rect);
  const Rect view = *w.app.canvas.canvas_rect;
  EXPECT_FLOAT_EQ(bar->rect.height(), 44);
  // The expected width is the part of the page view that lies on the screen, less 2. The view is
  // clipped to 0 and 480 first because its rectangle may reach past the screen.
  EXPECT_NEAR(bar->rect.width(), std::min(view.right, 480.0F) - std::max(view.left, 0.0F) - 2, 0.01);
  // The row runs past the bar's right edge until the wheel scrolls it.
  const std::optional<Widget> justify = w.find("button", "Justify");
  ASSERT_TRUE(justify);
  EXPECT_GT(justify->rect.right, bar->rect.right);
  const Point over{bar->rect.left + 20, bar->rect.top + 10};
  // The pointer is moved over the bar ahead of the wheel event in the same frame, so the wheel
  // acts on the row under it.
  w.frame({ev::PointerMoved{over}, ev::Wheel{Point{0, -10}, ev::WheelUnit::Line, {}}});
  w.frame();
  EXPECT_LE(w.find("button", "Justify")->rect.right, bar->rect.right);
  // The bar keeps the pointer from the page under it in this frame and the next.
  EXPECT_TRUE(ui::widgets::covered(w.ctx, over));
  // A point 40 units below the bar stays uncovered, so the bar blocks only its own surroundings
  // and not the whole page.
  EXPECT_FALSE(ui::widgets::covered(w.ctx, Point{bar->rect.left + 20, bar->rect.bottom + 40}));
}

TEST(MiniToolbar, ItsColourArrowsOpenTheirOwnMenusBelowTheBar) {
  Window w;
  w.select_some_text();
  for (const char* name : {"Font Color", "Text Highlight Color"}) {
    SCOPED_TRACE(name);
    const std::optional<Widget> arrow = w.find("arrow", name);
    ASSERT_TRUE(arrow);
    w.frame(Window::click(arrow->rect));
    w.frame();
    ASSERT_TRUE(w.find("arrow", name)->selected) << "the bar's arrow shows its menu open";
    EXPECT_FALSE(w.RecordingWindow::find("arrow", name, "ribbon")->selected) << "the ribbon's stays shut";
    const std::vector<Widget> items = w.in_area("popup", "menuItem");
    ASSERT_FALSE(items.empty());
    for (const Widget& item : items) EXPECT_GE(item.rect.top, arrow->rect.bottom) << item.label;
    // Closes this round's menu. If it stayed open, the popup items found in the next round could
    // belong to the wrong arrow.
    w.frame({ui::toolkit::event::Key{"Escape", true, false, {}}});
    w.frame();
  }
}

TEST(MiniToolbar, ColourMenusKeepTheirEntriesUntranslated) {
  Window w;
  const ui::menus::Menu highlight = mini::highlight_menu(w.app);
  EXPECT_FLOAT_EQ(highlight.min_width, 180);
  ASSERT_EQ(highlight.entries.size(), 17U);
  EXPECT_EQ(highlight.entries.front().grid, "mini_hl");
  EXPECT_EQ(highlight.entries.back().label, "No Color");
  EXPECT_FALSE(highlight.entries.back().translate);
  const ui::menus::Menu colours = mini::font_color_menu(w.app);
  EXPECT_FLOAT_EQ(colours.min_width, 180);
  EXPECT_FLOAT_EQ(colours.max_height, 280);
  EXPECT_EQ(colours.entries.front().label, "Automatic");
  EXPECT_FALSE(colours.entries.front().translate);
  EXPECT_EQ(colours.entries.front().params, (Json{{"color", "auto"}}));
  // "Automatic" and "No Color" leave the remembered colours alone.
  ui::menus::pick(w.app, colours.entries.front());
  // Both picks run on a fresh window where no colour was chosen before, so the values checked next
  // are the initial ones. An entry that stored its choice would replace C00000 or yellow.
  ui::menus::pick(w.app, highlight.entries.back());
  EXPECT_EQ(w.app.canvas.font_color, "C00000");
  EXPECT_EQ(w.app.canvas.highlight_color, "yellow");
}

}  // namespace
