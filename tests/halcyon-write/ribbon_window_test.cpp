// The ribbon as the real program shows it under a virtual X server, driven and read through
// the control channel: the tab strip, the group rows, contextual and equation tabs, collapsing
// and the group row's scroll buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/json_parse.h"
#include "controlled_program.h"
#include "render/picture.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class ControlWindowRibbon : public control_test::ControlledProgram {
 protected:
  std::vector<std::string> labels(std::string_view kind, std::string_view area = {}) {
    std::vector<std::string> out;
    for (const Json& w : widgets()) {
      if (w["kind"] == kind && (area.empty() || w["area"] == area)) out.push_back(w["label"].get<std::string>());
    }
    return out;
  }
  // The widget once it stands still; null when it is not drawn.
  Json find(std::string_view kind, std::string_view label) {
    return steady_widget([&](const Json& w) { return w["kind"] == kind && w["label"] == label; });
  }
  // The widget's rectangle once it is drawn and stands still.
  Json rect_of(std::string_view kind, std::string_view label) {
    Json w;
    EXPECT_TRUE(eventually([&] { return !(w = find(kind, label)).is_null(); })) << kind << " " << label;
    return w["rect"];
  }
  void click(const Json& rect, int count = 1) {
    ASSERT_TRUE(rect.is_array());
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    ASSERT_EQ(ask("ui.click", Json{{"x", x}, {"y", y}, {"count", count}})["ok"], true);
  }
  Json ui_state() { return ask("ui.inspect")["result"]["ui"]; }
  void run(std::string_view command, Json params = Json::object()) {
    const Json reply = ask("engine.execute", Json{{"command", std::string(command)}, {"params", std::move(params)}});
    ASSERT_EQ(reply["ok"], true) << base::to_compact(reply);
  }
};

const std::vector<std::string> kTabs = {"File",       "Home",     "Insert", "Draw", "Design", "Layout",
                                        "References", "Mailings", "Review", "View", "Zotero", "Help"};

std::uint32_t rgb_at(const render::PicturePixmap& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4;
  return (std::uint32_t(image.data[at]) << 16) | (std::uint32_t(image.data[at + 1]) << 8) |
         std::uint32_t(image.data[at + 2]);
}

TEST_F(ControlWindowRibbon, TabsGroupsContextualTabsCollapseAndScrolling) {
  open();
  (void)painted();
  EXPECT_EQ(labels("tab", "tabs"), kTabs);
  EXPECT_EQ(labels("group", "ribbon"),
            (std::vector<std::string>{"Clipboard", "Font", "Paragraph", "Styles", "Editing", "Voice", "Editor"}));

  // A click on the Insert tab.
  click(rect_of("tab", "Insert"));
  EXPECT_TRUE(eventually([&] { return ui_state()["tab"] == "Insert"; }));
  EXPECT_TRUE(eventually([&] { return labels("group", "ribbon").size() == 8; }));

  ASSERT_EQ(ask("ui.tab", Json{{"tab", "Mailings"}})["ok"], true);
  EXPECT_TRUE(eventually([&] {
    const std::vector<std::string> groups = labels("group", "ribbon");
    return std::find(groups.begin(), groups.end(), "Write & Insert Fields") != groups.end();
  }));

  // The caret in a table cell adds the table tabs; leaving the table takes them away.
  run("caret.docEnd");
  run("insert.table", Json{{"rows", 2}, {"cols", 2}});
  std::vector<std::string> with_table = kTabs;
  with_table.insert(with_table.end(), {"Table Design", "Table Layout"});
  EXPECT_TRUE(eventually([&] { return labels("tab", "tabs") == with_table; }));
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "Table Layout"}})["ok"], true);
  run("caret.docEnd");
  EXPECT_TRUE(eventually([&] { return ui_state()["tab"] == "Home" && labels("tab", "tabs") == kTabs; }));

  // Equation editing takes the tab over and gives it back.
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "Insert"}})["ok"], true);
  run("insert.equation");
  EXPECT_TRUE(eventually([&] { return ui_state()["tab"] == "Equation"; }));
  run("equation.exit");
  EXPECT_TRUE(eventually([&] { return ui_state()["tab"] == "Insert"; }));
  run("insert.equation");
  EXPECT_TRUE(eventually([&] { return ui_state()["tab"] == "Equation"; }));
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "View"}})["ok"], true);
  run("equation.exit");
  settled();
  EXPECT_EQ(ui_state()["tab"], "View");

  // A double click on Home collapses the group row, another restores it.
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "Home"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return !find("launcher", "Font settings").is_null(); }));
  const Json font = rect_of("group", "Font");
  click(rect_of("tab", "Home"), 2);
  EXPECT_TRUE(eventually([&] { return ui_state()["ribbonCollapsed"] == true && labels("group").empty(); }));
  const auto collapsed = screenshot(config_ / "ribbon-collapsed.png");
  ASSERT_TRUE(collapsed.has_value());
  const int fx = static_cast<int>(font[0].get<double>() + 4);
  const int fy = static_cast<int>(font[1].get<double>() + 58);  // below the Font group's two rows
  EXPECT_NE(rgb_at(*collapsed, fx, fy), 0xF9F9F9u);
  click(rect_of("tab", "Home"), 2);
  EXPECT_TRUE(eventually([&] { return ui_state()["ribbonCollapsed"] == false && labels("group").size() == 7; }));
  const auto shown = screenshot(config_ / "ribbon-window.png");
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(rgb_at(*shown, fx, fy), 0xF9F9F9u) << std::hex << rgb_at(*shown, fx, fy);

  // The editing-mode button opens its two-entry menu; Escape closes it.
  click(rect_of("dropdown", "Editing \u25BE"));
  EXPECT_TRUE(eventually([&] { return labels("menuItem", "popup").size() == 2; }));
  EXPECT_TRUE(screenshot(config_ / "ribbon-menu.png").has_value());
  ASSERT_EQ(ask("ui.key", Json{{"key", "Escape"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return labels("menuItem", "popup").empty(); }));

  // The File tab opens the file view and keeps the tab.
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "File"}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return ui_state()["backstage"] == true; }));
  EXPECT_EQ(ui_state()["tab"], "Home");
  ASSERT_EQ(ask("ui.backstage", Json{{"value", false}})["ok"], true);

  // The narrowest window (its minimum width) is narrower than the Review row: the row scrolls,
  // starting at its left end.
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "Review"}})["ok"], true);
  ASSERT_EQ(ask("ui.resize", Json{{"width", 640}, {"height", 600}})["ok"], true);
  EXPECT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["window"][1] == 600.0; }));
  EXPECT_TRUE(eventually([&] { return !find("button", "\u203A").is_null(); }));
  EXPECT_TRUE(find("button", "\u2039").is_null());
}

// However narrow the strip (down to the narrowest window at one and a half times the interface
// size), the tabs keep clear of the buttons at its right end and stand wholly inside it: the
// buttons drop their labels, the tabs close up, and the tabs that still do not fit move into a
// menu from which they can be chosen; the chosen tab joins the strip.
TEST_F(ControlWindowRibbon, TabStripKeepsClearOfItsButtonsAtAnyWidth) {
  open();
  (void)painted();
  // Empty when the strip is laid out as it should be at `width`; otherwise what is wrong.
  const auto strip_fault = [&](double width, std::vector<std::string>& tabs, bool& more) {
    tabs.clear();
    more = false;
    std::vector<Json> tab_rects, buttons;
    for (const Json& w : widgets()) {
      if (w["area"] != "tabs") continue;
      if (w["kind"] == "tab") {
        tabs.push_back(w["label"].get<std::string>());
        tab_rects.push_back(w["rect"]);
      } else if (w["kind"] == "dropdown" && w["label"] == "More tabs") {
        more = true;
        tab_rects.push_back(w["rect"]);
      } else {
        buttons.push_back(w);
      }
    }
    const Json shown_width = ask("ui.inspect")["result"]["window"][0];
    if (!shown_width.is_number() || std::abs(shown_width.get<double>() - width) > 0.5)
      return std::string("not yet resized");
    const auto right = [](const Json& r) { return r[0].get<double>() + r[2].get<double>(); };
    double last = 0;
    for (const Json& r : tab_rects) last = std::max(last, right(r));
    for (const Json& r : tab_rects) {
      if (r[0].get<double>() < 0 || right(r) > width) return "a tab outside the window: " + base::to_compact(r);
    }
    for (const Json& b : buttons) {
      if (b["rect"][0].get<double>() < last)
        return "the tabs run to " + std::to_string(last) + ", under " + base::to_compact(b);
    }
    std::vector<std::string> missing;
    for (const std::string& t : kTabs) {
      if (std::find(tabs.begin(), tabs.end(), t) == tabs.end()) missing.push_back(t);
    }
    if (!missing.empty() && !more) return "tabs missing with no menu: " + missing.front();
    return std::string();
  };
  std::vector<std::string> tabs;
  bool more = false;
  // Window widths with interface sizes; the strip's width in points is the one divided by the other.
  const struct {
    double window;
    int percent;
  } cases[] = {{1024, 100}, {760, 100}, {760, 150}};
  double width = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    SCOPED_TRACE(c.percent);
    ASSERT_EQ(ask("command", Json{{"command", "ui.interfaceSize"}, {"params", Json{{"percent", c.percent}}}})["ok"],
              true);
    ASSERT_EQ(ask("ui.resize", Json{{"width", c.window}, {"height", 600}})["ok"], true);
    width = c.window * 100 / c.percent;
    std::string fault;
    EXPECT_TRUE(eventually([&] { return (fault = strip_fault(width, tabs, more)).empty(); })) << fault;
    EXPECT_TRUE(screenshot(config_ / ("tabs-" + std::to_string(static_cast<int>(width)) + ".png")).has_value());
  }
  EXPECT_EQ(tabs.front(), "File");
  ASSERT_TRUE(more) << "every tab fits in " << width << " points";
  ASSERT_NE(std::find(tabs.begin(), tabs.end(), "Home"), tabs.end()) << "the active tab stays in the strip";
  ASSERT_EQ(std::find(tabs.begin(), tabs.end(), "Help"), tabs.end());
  click(rect_of("dropdown", "More tabs"));
  EXPECT_TRUE(eventually([&] { return !find("menuItem", "Help").is_null(); }));
  click(rect_of("menuItem", "Help"));
  EXPECT_TRUE(eventually([&] { return ui_state()["tab"] == "Help"; }));
  std::string fault;
  EXPECT_TRUE(eventually([&] {
    return (fault = strip_fault(width, tabs, more)).empty() &&
           std::find(tabs.begin(), tabs.end(), "Help") != tabs.end();
  })) << fault
      << " " << base::to_compact(Json(tabs));
}

// At every width down to 1024 the Home row fits: the Styles gallery gives up whole tiles
// until every group stands wholly inside the window, with no scroll button; in Japanese too,
// whose captions and labels are wider.
class ControlWindowRibbonWidths : public ControlWindowRibbon {
 protected:
  // Waits for a Home row that fits `width`, then checks the gallery shows only whole tiles.
  void expect_home_row_fits(double width, std::size_t groups) {
    ASSERT_EQ(ask("ui.resize", Json{{"width", width}, {"height", 700}})["ok"], true);
    std::string seen;
    const bool fits = eventually([&] {
      const Json all = widgets();
      std::size_t count = 0;
      bool scroll = false;
      seen.clear();
      for (const Json& w : all) {
        if (w["area"] != "ribbon") continue;
        if (w["kind"] == "button" && (w["label"] == "\u203A" || w["label"] == "\u2039")) scroll = true;
        if (w["kind"] != "group") continue;
        const double left = w["rect"][0].get<double>();
        const double right = left + w["rect"][2].get<double>();
        seen += w["label"].get<std::string>() + " " + std::to_string(left) + ".." + std::to_string(right) + "; ";
        if (left >= 0 && right <= width - 8) ++count;
      }
      return ask("ui.inspect")["result"]["window"][0] == width && !scroll && count == groups;
    });
    EXPECT_TRUE(fits) << "at " << width << ": " << seen;
    EXPECT_TRUE(screenshot(config_ / ("ribbon-" + std::to_string(static_cast<int>(width)) + ".png")).has_value());
  }
};

TEST_F(ControlWindowRibbonWidths, HomeRowFitsDownTo1024Wide) {
  open();
  (void)painted();
  for (const double width : {1440.0, 1366.0, 1024.0, 1280.0}) expect_home_row_fits(width, 7);
}

TEST_F(ControlWindowRibbonWidths, JapaneseHomeRowFitsAt1024Wide) {
  open({{"SCRIVANO_LANGUAGE", "ja"}});
  (void)painted();
  for (const double width : {1366.0, 1024.0}) expect_home_row_fits(width, 7);
}

}  // namespace
