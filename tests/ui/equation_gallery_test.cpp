/*
 * Checks the equation gallery twice over: first as plain data (symbol sets, hover texts, tile
 * sizes, paging and menu entries), then as a running ribbon tab. The tab tests share a fixture
 * that draws the app into a headless context, looks widgets up by kind and visible label, and
 * feeds pointer events back in. Commands the app runs are recorded through a host hook, so a click
 * is judged by the command id and parameters it sent. Input takes effect when a frame runs, which
 * is why clicks and direct state changes are followed by frames before the next lookup.
 */
#include "ui/ribbon/equation_gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/json_text.h"
#include "codecs/codecs.h"
#include "commands/insert/equation_gallery.h"
#include "engine/session.h"
#include "ui/i18n/i18n.h"
#include "ui/ribbon/menus.h"
#include "ui/shell/app.h"
#include "ui/toolkit/headless.h"
#include "ui/toolkit/ui_memory.h"
#include "program_services.h"

namespace {

using base::Json;
using ui::toolkit::HeadlessContext;
using ui::toolkit::Point;
using ui::toolkit::Rect;
using ui::toolkit::Widget;
namespace ev = ui::toolkit::event;
namespace ribbon = ui::ribbon;
namespace dialogs = ui::dialogs;

// The counts are exact, so adding or removing a symbol means changing this table too. Its order
// matters as well: the tab test further down picks sets by index, with 1 for Greek Letters, 6 for
// Scripts and 7 for Geometry.
TEST(EquationGalleryData, SymbolSetsHoverTextsTileSizesAndPaging) {
  const std::vector<std::pair<std::string_view, std::size_t>> sets = {
      {"Basic Math", 72}, {"Greek Letters", 54}, {"Letter-Like Symbols", 44}, {"Operators", 117},
      {"Arrows", 61},     {"Negated Relations", 42}, {"Scripts", 104},     {"Geometry", 25}};
  // Stops the test on a mismatch, because the loop below walks both lists with one index.
  ASSERT_EQ(ribbon::symbol_set_count(), sets.size());
  for (std::size_t i = 0; i < sets.size(); ++i) {
    EXPECT_EQ(ribbon::symbol_set_name(i), sets[i].first);
    EXPECT_EQ(ribbon::symbol_set(i).size(), sets[i].second) << sets[i].first;
  }
  EXPECT_EQ(ribbon::symbol_set(6).front(), "\U0001D49C");  // a whole four-byte character
  EXPECT_EQ(ribbon::symbol_set(99).size(), 25u);           // past the end: the last set

  // Hover text is the symbol, two spaces, then its backslash name if it has one. Otherwise the
  // code point follows in hex: four digits for U+2103, five for U+1D49C.
  EXPECT_EQ(dialogs::symbol_hover_text("\u03B1"), "\u03B1  \\alpha");
  EXPECT_EQ(dialogs::symbol_hover_text("\u221E"), "\u221E  \\infty");
  EXPECT_EQ(dialogs::symbol_hover_text("\u2103"), "\u2103  U+2103");
  EXPECT_EQ(dialogs::symbol_hover_text("\U0001D49C"), "\U0001D49C  U+1D49C");

  // Flattens the groups into label and size pairs, so a section can be found without knowing its
  // group.
  std::vector<std::pair<std::string, Point>> sizes;
  for (const auto& group : engine::cmd::equation::structure_groups()) {
    for (const auto& section : group.sections) sizes.emplace_back(section.label, dialogs::structure_tile_size(section));
  }
  // An unknown label gives a default Point rather than dereferencing end(), so a renamed section
  // shows up below as a size mismatch.
  const auto size_of = [&](std::string_view label) {
    const auto it = std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return s.first == label; });
    return it == sizes.end() ? Point{} : it->second;
  };
  EXPECT_EQ(size_of("Fraction"), (Point{60, 56}));
  EXPECT_EQ(size_of("Common Fractions"), (Point{158, 60}));
  EXPECT_EQ(size_of("Common Radicals"), (Point{158, 60}));

  // Paging up stops at the first symbol: 5 - 10 would fall below zero and gives 0, while 20 - 10
  // gives 10.
  EXPECT_EQ(dialogs::symbols_page_up(5, 10), 0u);
  EXPECT_EQ(dialogs::symbols_page_up(20, 10), 10u);
  // From symbol 0, a page holds 3 x 10 = 30 symbols. A set of 25 is therefore already shown in
  // full, while the 31st symbol of a larger set needs another page.
  EXPECT_FALSE(dialogs::symbols_can_page_down(0, 3, 10, 25));
  EXPECT_TRUE(dialogs::symbols_can_page_down(0, 3, 10, 31));
}

TEST(EquationGalleryData, ConvertAndJustificationMenus) {
  const ui::App app(engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{});
  std::vector<std::string> rows;
  // Label and parameters are joined into one string per row, so a single comparison covers the
  // order, the wording and what the command receives.
  for (const auto& e : ribbon::equation_convert_menu(app).entries) {
    rows.push_back(e.label + " " + base::to_compact(e.params));
    EXPECT_EQ(e.enabled, ui::menus::Enabled::Always);
    EXPECT_TRUE(e.action);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{R"(Current - Professional {"all":false,"to":"professional"})",
                                            R"(Current - Linear {"all":false,"to":"linear"})",
                                            R"(All - Professional {"all":true,"to":"professional"})",
                                            R"(All - Linear {"all":true,"to":"linear"})"}));
  rows.clear();
  for (const auto& e : ribbon::equation_justify_menu(app).entries) {
    rows.push_back(e.label + " " + base::to_compact(e.params));
    EXPECT_FALSE(e.action);  // no page focus asked for
  }
  EXPECT_EQ(rows, (std::vector<std::string>{R"(Left {"jc":"left"})", R"(Right {"jc":"right"})",
                                            R"(Centered {"jc":"center"})", R"(Centered as Group {"jc":"centerGroup"})"}));
}

// Holds one app, the headless context that draws it and the log of commands it ran. The hook
// captures this, so a Fixture has to stay where it was built and must not be copied or moved.
struct Fixture {
  Fixture() : app(make_app()) {
    app.host.command_hook = [this](std::string_view id, const Json& params) { ran.emplace_back(id, params); };
    // Set before the first frame, because find() compares the labels as drawn.
    ui::i18n::set_active_language(ui::i18n::LANGUAGES[0]);
    for (int i = 0; i < 3; ++i) frame();
  }
  // Static because it runs in the initializer list, before the members it would otherwise reach
  // exist.
  static ui::App make_app() {
    return ui::App(engine::session::Session(doc::Document::create(), program_services()), ui::AppHost{});
  }
  void frame() { ctx.run_frame(app); }
  // Returns a copy of the first widget whose kind and label both match exactly, so the caller's
  // result does not depend on the context's list staying unchanged through later frames.
  std::optional<Widget> find(std::string_view kind, std::string_view label) const {
    for (const Widget& w : ctx.widgets()) {
      if (w.kind == kind && w.label == label) return w;
    }
    return std::nullopt;
  }
  // Clicks the middle of the widget as last laid out. Move, press and release go into one frame,
  // and a second frame draws the outcome. A missing widget ends this helper but not the calling
  // test, so callers check the effect themselves.
  void click(std::string_view kind, std::string_view label) {
    const std::optional<Widget> w = find(kind, label);
    ASSERT_TRUE(w) << kind << " " << label;
    const Point at{(w->rect.left + w->rect.right) / 2, (w->rect.top + w->rect.bottom) / 2};
    ctx.next_input.events.emplace_back(ev::PointerMoved{at});
    ctx.next_input.events.emplace_back(ev::PointerButton{at, ev::Button::Primary, true, 1, {}});
    ctx.next_input.events.emplace_back(ev::PointerButton{at, ev::Button::Primary, false, 1, {}});
    frame();
    frame();
  }
  // A button that is not on screen counts as not selected, the same as one that is drawn
  // unselected.
  bool selected(std::string_view label) const {
    const std::optional<Widget> w = find("button", label);
    return w && w->selected;
  }
  HeadlessContext ctx;
  ui::App app;
  // Commands in the order they ran, so back() is the latest. Tests clear it before the step they
  // want to judge.
  std::vector<std::pair<std::string, Json>> ran;
};

TEST(EquationTab, ToolColumnsGalleriesAndClose) {
  Fixture f;
  ASSERT_TRUE(f.app.run_command("ui.tab", Json{{"tab", "Insert"}}));
  f.frame();
  f.frame();  // the row fits itself to the window from what the first frame measured
  ASSERT_TRUE(f.find("button", "Equation"));  // the Insert tab's split button
  f.click("button", "Equation");
  ASSERT_TRUE(f.app.session.equation_edit);
  // Either the pending request or the focus itself will do, as click() has already run two frames
  // by now.
  EXPECT_TRUE(f.app.canvas.canvas_focus_request || f.app.canvas.canvas_focused);
  f.frame();
  EXPECT_EQ(f.app.ui.tab, "Equation");
  EXPECT_TRUE(f.selected("Unicode"));
  EXPECT_FALSE(f.selected("LaTeX"));
  // The two input formats exclude each other, so both buttons are checked after each switch.
  f.click("button", "LaTeX");
  EXPECT_TRUE(f.app.session.equation_latex);
  EXPECT_TRUE(f.selected("LaTeX"));
  EXPECT_FALSE(f.selected("Unicode"));
  f.click("button", "Unicode");
  EXPECT_TRUE(f.selected("Unicode"));
  EXPECT_FALSE(f.selected("LaTeX"));

  // The structure gallery of fractions and the built-in equations.
  f.click("gallery", "Fraction");
  ASSERT_TRUE(f.find("text", "Common Fractions"));
  // Drops what opening the tab and the gallery recorded, leaving the pick as the source of what
  // follows.
  f.ran.clear();
  f.click("menuItem", "Stacked Fraction");
  // Has to be an ASSERT: back() on an empty vector is undefined.
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.back().first, "equation.insertStructure");
  EXPECT_EQ(f.ran.back().second, (Json{{"id", "frac.stacked"}}));
  EXPECT_FALSE(f.find("text", "Common Fractions"));  // the popup closed

  // Symbols of "Scripts" outside the Basic Multilingual Plane are sent whole.
  ui::ui_memory::set_index(f.ctx, ribbon::kSymbolSetId, 6);
  // The index was written straight into UI memory, so the symbols of the new set have no
  // rectangles to click until a frame has drawn them.
  f.frame();
  f.ran.clear();
  f.click("symbol", "\U0001D49C");
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.back().second, (Json{{"char", "\U0001D49C"}}));
  EXPECT_TRUE(f.app.canvas.canvas_focus_request || f.app.canvas.canvas_focused);
  // Geometry: ▼ and ▲ disabled from the start.
  ui::ui_memory::set_index(f.ctx, ribbon::kSymbolSetId, 7);
  f.frame();
  EXPECT_FALSE(f.find("button", "\u25BC")->enabled);
  EXPECT_FALSE(f.find("button", "\u25B2")->enabled);

  // "…" opens all the sets; a name shows that set from its first symbol and closes the popup.
  ui::ui_memory::set_index(f.ctx, ribbon::kSymbolStartId, 10);
  // The start index was put at 10 just before, so the 0 expected after the pick is a real reset
  // and not a leftover.
  f.click("button", "…");
  ASSERT_TRUE(f.find("menuItem", "Greek Letters"));
  // Set 7 is still the current one, and the list marks it.
  EXPECT_TRUE(f.find("menuItem", "Geometry")->selected);
  f.click("menuItem", "Greek Letters");
  EXPECT_EQ(ui::ui_memory::get_index(f.ctx, ribbon::kSymbolSetId), 1u);
  EXPECT_EQ(ui::ui_memory::get_index(f.ctx, ribbon::kSymbolStartId), 0u);
  EXPECT_FALSE(f.find("menuItem", "Geometry"));
  EXPECT_TRUE(f.find("symbol", "α"));

  // A pick in a gallery pop-up does not reach the page under it: the new equation of the
  // empty paragraph is still a display equation. Inline makes it one of the line.
  EXPECT_TRUE(f.selected("Display"));
  EXPECT_FALSE(f.selected("Inline"));
  f.click("button", "Inline");
  EXPECT_FALSE(dialogs::equation_placement_state(f.app).display);
  EXPECT_FALSE(f.selected("Display"));
  EXPECT_TRUE(f.selected("Inline"));
  // Convert gives the page the keyboard back; Justification does not.
  f.app.canvas.canvas_focus_request = false;
  // Justification goes first with the flag cleared. Convert raises the flag, so in the other order
  // the EXPECT_FALSE would see Convert's request.
  ui::menus::pick(f.app, ribbon::equation_justify_menu(f.app).entries[0]);
  EXPECT_FALSE(f.app.canvas.canvas_focus_request);
  ui::menus::pick(f.app, ribbon::equation_convert_menu(f.app).entries[1]);
  EXPECT_TRUE(f.app.canvas.canvas_focus_request);
  EXPECT_EQ(f.ran.back().first, "equation.convert");
  f.frame();

  f.ran.clear();
  f.click("button", "Close Equation");
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.back().first, "equation.exit");
  EXPECT_FALSE(f.app.session.equation_edit);
  EXPECT_EQ(f.app.ui.tab, "Insert");  // the tab before the equation
}

// Covers placement with no equation present, where both flags read false, and a built-in equation
// picked from a gallery too long for its pop-up.
TEST(EquationTab, BuiltInGalleryAndPlacementWithoutAnEquation) {
  Fixture f;
  EXPECT_EQ(dialogs::equation_placement_state(f.app).display, false);
  EXPECT_EQ(dialogs::equation_placement_state(f.app).numbered, false);
  ASSERT_TRUE(f.app.run_command("insert.equation", Json::object()));
  // run_command does not draw, unlike click(), so the tab is given its frames by hand before the
  // gallery is looked up.
  f.frame();
  f.frame();
  f.click("gallery", "Equation");
  // The last tile is below the scrolled area's bottom: wheel down over it first.
  const std::optional<Widget> header = f.find("text", "Built-In");
  ASSERT_TRUE(header);
  // A point 100 right of and 200 below the header's corner, so that the wheel event lands over the
  // scrolled tiles.
  const Point over{header->rect.left + 100, header->rect.top + 200};
  f.ctx.next_input.events.emplace_back(ev::PointerMoved{over});
  f.ctx.next_input.events.emplace_back(ev::Wheel{Point{0, -100}, ev::WheelUnit::Line, {}});
  f.frame();
  f.frame();
  // The set-up ran "insert.equation" as well. Without this, a leftover entry with the same id
  // could stand in for the pick.
  f.ran.clear();
  f.click("menuItem", "Bayes' rule");
  ASSERT_FALSE(f.ran.empty());
  EXPECT_EQ(f.ran.back().first, "insert.equation");
  EXPECT_EQ(f.ran.back().second, (Json{{"builtin", "bayes"}}));
}

}  // namespace
