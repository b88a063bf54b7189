// The ribbon's key tips and tab menus in the real program under a virtual X server, driven and
// read through the control channel: the tab badges of an Alt tap and of F10, a tab's letter,
// entries whose effect is read back from the saved document, and the Layout tab's Size menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/json_parse.h"
#include "controlled_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

// Each test starts its own program with open() and painted(), acts through control requests, then
// checks either the widgets now shown or the document after run() has saved it to a file that
// python() reads. The helpers that wait, badges_become() and widget(), return the last thing seen
// when time runs out, so the caller's own check has to report the failure. A fatal failure inside
// key(), run() or click() leaves only that helper; the test itself goes on.
class ControlWindowKeyTips : public control_test::ControlledProgram {
 protected:
  // One snapshot without waiting, in the order the program reports its widgets. Fits straight
  // after key(), which has already waited; elsewhere use badges_become().
  std::vector<std::string> badges(std::string_view area) {
    std::vector<std::string> out;
    const Json reply = ask("ui.widgets");
    for (const Json& w : reply["result"]["widgets"]) {
      if (w["kind"] == "keytip" && w["area"] == area) out.push_back(w["label"].get<std::string>());
    }
    return out;
  }
  // The badges of `area` once they equal `expected`, or the last ones seen when the wait ran out.
  std::vector<std::string> badges_become(std::string_view area, const std::vector<std::string>& expected) {
    std::vector<std::string> seen;
    // The result of the wait is dropped on purpose: `seen` holds the last reading, so the caller's
    // comparison prints the badges that were there instead of a bare false.
    eventually([&] { return (seen = badges(area)) == expected; });
    return seen;
  }
  // Presses and releases `name`, and waits until the frames after it have been drawn.
  void key(std::string_view name, Json mods = Json::object()) {
    mods["key"] = std::string(name);
    ASSERT_EQ(ask("ui.key", mods)["ok"], true);
    settled();
  }
  std::string tab() { return ask("ui.inspect")["result"]["ui"]["tab"].get<std::string>(); }
  void run(std::string_view command, Json params = Json::object()) {
    const Json reply = ask("engine.execute", Json{{"command", std::string(command)}, {"params", std::move(params)}});
    ASSERT_EQ(reply["ok"], true) << base::to_compact(reply);
  }
  Json widget(std::string_view kind, std::string_view hover, std::string_view label);
  void click(const Json& w);
  // Judges by the first button with that label. A button that is not shown gives false too, so
  // wait for it before taking false to mean unselected.
  bool selected(std::string_view label) {
    const Json reply = ask("ui.widgets");
    for (const Json& w : reply["result"]["widgets"]) {
      if (w["kind"] == "button" && w["label"] == label) return w["selected"] == true;
    }
    return false;
  }
  // The program text stands inside double quotes in the shell command, so it must hold no double
  // quote, `$` or backquote; Python strings in it use single quotes. The file becomes sys.argv[1].
  std::string python(const std::string& program, const fs::path& file) {
    return control_test::shell("/usr/bin/python3 -c \"" + program + "\" '" + file.string() + "'");
  }
};

// Compared as a whole vector, so the order counts as well as the letters.
const std::vector<std::string> kTabBadges = {"H", "N", "D", "L", "P", "R", "M", "S", "V"};

TEST_F(ControlWindowKeyTips, AltTapLettersAndF10) {
  open();
  painted();
  key("alt");
  EXPECT_EQ(badges_become("tabs", kTabBadges), kTabBadges);
  key("N");
  EXPECT_TRUE(badges("tabs").empty());
  const std::vector<std::string> controls = badges("ribbon");
  EXPECT_NE(std::find(controls.begin(), controls.end(), "P"), controls.end());
  // The check for "P" above also keeps this loop from passing on an empty list.
  for (const std::string& tip : controls) EXPECT_EQ(tip.size(), 1u) << tip;
  key("P");
  EXPECT_TRUE(badges_become("ribbon", {}).empty());
  const fs::path saved = config_ / "breaks.docx";
  run("file.save", Json{{"path", saved.string()}});
  // Counts the break elements of type "page" in the saved body. Exactly one shows that the letter
  // P ran its entry once.
  EXPECT_EQ(python("import docx,sys; d=docx.Document(sys.argv[1]); "
                   "print(sum(1 for b in d.element.body.iter() if b.tag.endswith('}br') and "
                   "b.get('{http://schemas.openxmlformats.org/wordprocessingml/2006/main}type')=='page'))",
                   saved),
            "1");

  // No badges are up at this point, so this shows that F10 with Shift does not raise them, while
  // plain F10 below does.
  key("F10", Json{{"shift", true}});
  EXPECT_TRUE(badges("tabs").empty());
  key("F10");
  EXPECT_EQ(badges_become("tabs", kTabBadges), kTabBadges);
  // A second F10 leaves the badges up rather than switching them off; Escape takes them down.
  key("F10");
  EXPECT_EQ(badges("tabs"), kTabBadges);
  key("Escape");
  EXPECT_TRUE(badges_become("tabs", {}).empty());
}

TEST_F(ControlWindowKeyTips, FontColourAndShadingEntriesUseTheRememberedColours) {
  open();
  painted();
  ASSERT_EQ(ask("ui.clickText", Json{{"x", 100}, {"y", 80}})["ok"], true);
  ASSERT_EQ(ask("ui.text", Json{{"text", "Key tips"}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["dirty"] == true; })) << "nothing typed";
  // The colours need something to act on: with all the text selected, they can be read back from
  // its first run and its paragraph.
  run("select.all");
  key("alt");
  key("H");
  key("N");
  // Running an entry ends the key tips, so the second entry starts again from Alt.
  key("alt");
  key("H");
  key("Z");
  EXPECT_TRUE(badges_become("ribbon", {}).empty());
  const fs::path saved = config_ / "coloured.docx";
  run("file.save", Json{{"path", saved.string()}});
  // Reads the first paragraph that has text: its first run's colour, then the fill of the
  // paragraph's own shading, not the run's.
  EXPECT_EQ(python("import docx,sys; p=[p for p in docx.Document(sys.argv[1]).paragraphs if p.text][0]; "
                   "print(p.text, p.runs[0].font.color.rgb, "
                   "p._p.pPr.find('{http://schemas.openxmlformats.org/wordprocessingml/2006/main}shd')"
                   ".get('{http://schemas.openxmlformats.org/wordprocessingml/2006/main}fill'))",
                   saved),
            "Key tips C00000 FFF2CC");
}

// The first widget of `kind` with that hover text and label (either empty: any), once it is
// drawn and stands still; null when the wait ran out.
Json ControlWindowKeyTips::widget(std::string_view kind, std::string_view hover, std::string_view label) {
  Json found;
  eventually([&] {
    // Assigned anew on each try, so a widget seen earlier is never returned after a timeout.
    found = steady_widget([&](const Json& w) {
      return w["kind"] == kind && (hover.empty() || w["hover"] == hover) && (label.empty() || w["label"] == label);
    });
    return !found.is_null();
  });
  return found;
}

void ControlWindowKeyTips::click(const Json& w) {
  ASSERT_TRUE(w["rect"].is_array()) << base::to_compact(w);
  const Json& r = w["rect"];
  // A rectangle is x, y, width, height and the click goes to its centre: [100, 40, 60, 20] is
  // clicked at (130, 50).
  ASSERT_EQ(ask("ui.click", Json{{"x", r[0].get<double>() + r[2].get<double>() / 2},
                                 {"y", r[1].get<double>() + r[3].get<double>() / 2}})["ok"],
            true);
}

TEST_F(ControlWindowKeyTips, LayoutSizeMenuListsThePaperSizesAndSetsThePage) {
  open();
  painted();
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "Layout"}})["ok"], true);
  click(widget("dropdown", "Size", ""));
  // Waits until the menu stands open, since the list below is taken from a single snapshot.
  ASSERT_TRUE(widget("menuItem", "", "A4   8.27\" \u00D7 11.69\"").is_object());
  std::vector<std::string> sizes;
  const Json reply = ask("ui.widgets");
  for (const Json& w : reply["result"]["widgets"]) {
    if (w["kind"] == "menuItem" && w["area"] == "popup") sizes.push_back(w["label"].get<std::string>());
  }
  // Fatal, because the checks below index into the list.
  ASSERT_EQ(sizes.size(), 12u);
  EXPECT_EQ(sizes.front(), "Letter   8.50\" \u00D7 11.00\"");
  // The envelope is 4.125 inches wide, so this also pins how the label rounds: 4.13 would fail.
  EXPECT_EQ(sizes[10], "Envelope #10   4.12\" \u00D7 9.50\"");
  EXPECT_EQ(sizes.back(), "Envelope DL   4.33\" \u00D7 8.66\"");
  click(widget("menuItem", "", "A4   8.27\" \u00D7 11.69\""));
  const fs::path saved = config_ / "a4.docx";
  // The click's effect is awaited before saving, or the file could still hold the old size.
  ASSERT_TRUE(eventually([&] { return ask("ui.inspect")["result"]["dirty"] == true; })) << "no paper size set";
  run("file.save", Json{{"path", saved.string()}});
  // The file keeps twentieths of a point: A4 is 11906 by 16838, which gives 595.3 and 841.9.
  EXPECT_EQ(python("import docx,sys; s=docx.Document(sys.argv[1]).sections[-1]; "
                   "print(round(s.page_width.pt, 2), round(s.page_height.pt, 2))",
                   saved),
            "595.3 841.9");
}

TEST_F(ControlWindowKeyTips, EquationTabInputFormatAndClose) {
  open();
  painted();
  ASSERT_EQ(ask("ui.tab", Json{{"tab", "Insert"}})["ok"], true);
  click(widget("button", "", "Equation"));
  // This button shows that the equation tools are drawn, so the tab's name can be read once
  // without waiting.
  ASSERT_TRUE(widget("button", "", "LaTeX").is_object());
  EXPECT_EQ(tab(), "Equation");
  click(widget("button", "", "LaTeX"));
  EXPECT_TRUE(eventually([&] { return selected("LaTeX"); }));
  EXPECT_FALSE(selected("Unicode"));
  EXPECT_TRUE(screenshot(config_ / "equation.png").has_value());
  click(widget("button", "", "Close Equation"));
  // Closing goes back to the tab that was chosen before the equation was inserted.
  EXPECT_TRUE(eventually([&] { return tab() == "Insert"; })) << tab();
  // The next key goes to the page.
  ASSERT_EQ(ask("ui.text", Json{{"text", "z"}})["ok"], true);
  std::string text;
  EXPECT_TRUE(eventually([&] { return (text = base::to_compact(ask("document.inspect"))).find("z") != std::string::npos; }))
      << text;
  // With HALCYON_KEEP_SHOT set to a path, the screenshot is copied there, replacing a file of that
  // name; unset, nothing happens.
  if (const char* keep = std::getenv("HALCYON_KEEP_SHOT")) fs::copy_file(config_ / "equation.png", keep, fs::copy_options::overwrite_existing);
}

// The table tabs have letters while the caret is in a table, and the Insert tab's Table
// drop-down shows the Table entry's letter.
TEST_F(ControlWindowKeyTips, TableTabsAndTheTableButtonHaveLetters) {
  open();
  painted();
  key("alt");
  key("N");
  Json table;
  ASSERT_TRUE(eventually([&] {
    table = steady_widget([](const Json& w) {
      return w["kind"] == "dropdown" && (w["label"] == "Add a Table" || w["hover"] == "Add a Table");
    });
    return table.is_object();
  }));
  // Tests the badge's top-left corner only; the left and top edges count as inside, the right and
  // bottom ones do not.
  const auto inside = [](const Json& rect, const Json& w) {
    const double x = w["rect"][0].get<double>(), y = w["rect"][1].get<double>();
    return x >= rect[0].get<double>() && x < rect[0].get<double>() + rect[2].get<double>() &&
           y >= rect[1].get<double>() && y < rect[1].get<double>() + rect[3].get<double>();
  };
  EXPECT_TRUE(eventually([&] {
    for (const Json& w : widgets()) {
      if (w["kind"] == "keytip" && w["area"] == "ribbon" && inside(table["rect"], w)) return true;
    }
    return false;
  })) << "no badge on the Table button";
  // Leaves the tips opened above, so that the next Alt starts afresh.
  key("escape");
  key("escape");
  run("insert.table", Json{{"rows", 2}, {"cols", 2}});
  // The table tabs come after the usual ones, so their letters are appended in that order.
  std::vector<std::string> expected = kTabBadges;
  expected.push_back("T");
  expected.push_back("Y");
  key("alt");
  EXPECT_EQ(badges_become("tabs", expected), expected);
  key("Y");
  EXPECT_TRUE(eventually([&] { return tab() == "Table Layout"; })) << tab();
  key("escape");
  key("alt");
  EXPECT_EQ(badges_become("tabs", expected), expected);
  key("T");
  EXPECT_TRUE(eventually([&] { return tab() == "Table Design"; })) << tab();
}

}  // namespace
