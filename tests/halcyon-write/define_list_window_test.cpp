// The Define New Multilevel List dialog with real keys and clicks under a window manager, on a
// 1366 × 768 screen: Escape on an open drop-down closes the list alone, its text boxes select
// all by their keys, and at every level the dialog stays inside the window.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class DefineListWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  void open_dialog() {
    ASSERT_EQ(ask("ui.dialog", Json{{"name", "defineList"}})["result"], (Json{{"dialog", "defineList"}}));
    ASSERT_TRUE(eventually([&] { return find("dialog", "Define New Multilevel List").is_object(); }));
  }
  std::string level_text(std::size_t level) {
    const Json text = dialog()["form"]["levels"][level]["text"];
    return text.is_string() ? text.get<std::string>() : std::string("(none)");
  }
};

TEST_F(DefineListWindow, EscapeClosesAnOpenDropDownAndThenTheDialog) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(open_dialog());
  for (const char* combo : {"mll_style", "mll_follow"}) {
    SCOPED_TRACE(combo);
    ASSERT_NO_FATAL_FAILURE(click_widget("combo", combo, "dialog"));
    ASSERT_TRUE(eventually([&] { return !all("option", "dialog").empty(); })) << "the list did not drop down";
    keys("Escape");
    ASSERT_TRUE(eventually([&] { return all("option", "dialog").empty(); })) << "the list stayed open";
    EXPECT_EQ(dialog()["dialog"], "defineList") << "Escape closed the dialog";
    EXPECT_TRUE(find("dialog", "Define New Multilevel List").is_object());
  }
  keys("Escape");
  EXPECT_TRUE(eventually([&] { return dialog().is_null(); })) << base::to_compact(dialog());
}

TEST_F(DefineListWindow, TextBoxesSelectAllByTheirKeys) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(open_dialog());
  const std::string before = level_text(0);
  ASSERT_NO_FATAL_FAILURE(click_widget("textbox", "mll_text", "dialog"));
  ASSERT_TRUE(eventually([&] { return find("textbox", "mll_text", "dialog")["selected"] == true; }));
  // A move, the select-all and the typing in one quick burst, as a hand that knows the keys.
  xdotool("key --delay 0 End ctrl+a type --delay 1 '(%1)'");
  EXPECT_TRUE(eventually([&] { return level_text(0) == "(%1)"; })) << level_text(0) << " after " << before;
  // The font box, beside other controls on its row, does the same.
  ASSERT_NO_FATAL_FAILURE(click_widget("textbox", "mll_font", "dialog"));
  ASSERT_TRUE(eventually([&] { return find("textbox", "mll_font", "dialog")["selected"] == true; }));
  type("Arial");
  ASSERT_TRUE(eventually([&] { return dialog()["form"]["levels"][0]["font"] == "Arial"; }));
  keys_then_type("ctrl+a", "Calibri");
  EXPECT_TRUE(eventually([&] { return dialog()["form"]["levels"][0]["font"] == "Calibri"; }))
      << base::to_compact(dialog()["form"]["levels"][0]);
  // Ctrl+Z right after a move undoes the last letter typed.
  xdotool("key --delay 0 Home ctrl+z");
  EXPECT_TRUE(eventually([&] { return dialog()["form"]["levels"][0]["font"] == "Calibr"; }))
      << base::to_compact(dialog()["form"]["levels"][0]);
}

// At every level the dialog stands inside the window; in a window lower than the dialog it is
// cut to the window and scrolls, and the wheel brings its OK button into view.
TEST_F(DefineListWindow, TheDialogStaysInsideTheWindowAtEveryLevel) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(open_dialog());
  // The program window's height, as the window manager gives it.
  const std::string geometry = xdotool("getwindowgeometry --shell " + window_);
  const std::size_t at = geometry.find("HEIGHT=");
  ASSERT_NE(at, std::string::npos) << geometry;
  const double height = std::stod(geometry.substr(at + 7));
  const auto inside = [height](const Json& rect) {
    return rect[1].get<double>() >= 0 && rect[1].get<double>() + rect[3].get<double>() <= height;
  };
  for (const std::string level : {"1", "2", "5", "9"}) {
    SCOPED_TRACE("level " + level);
    ASSERT_NO_FATAL_FAILURE(click_widget("selectable", level, "dialog"));
    const std::size_t index = static_cast<std::size_t>(std::stoi(level) - 1);
    ASSERT_TRUE(eventually([&] { return dialog()["form"]["level"] == index; })) << base::to_compact(dialog()["form"]["level"]);
    Json window;
    EXPECT_TRUE(eventually([&] {
      window = find("dialog", "Define New Multilevel List");
      return window.is_object() && inside(window["rect"]);
    })) << base::to_compact(window);
  }
  // In a window lower than the dialog, the dialog is cut to the window and scrolls: its OK
  // button is reached by the wheel over it.
  ASSERT_EQ(ask("ui.resize", Json{{"width", 1200}, {"height", 560}})["ok"], true);
  Json window;
  ASSERT_TRUE(eventually([&] {
    window = find("dialog", "Define New Multilevel List");
    return window.is_object() && window["rect"][1].get<double>() >= 0 &&
           window["rect"][1].get<double>() + window["rect"][3].get<double>() <= 560;
  })) << base::to_compact(window);
  const auto [x, y] = centre(window["rect"]);
  const auto ok_shown = [&] {
    const Json ok = widget("button", "OK", "dialog");
    const double bottom = window["rect"][1].get<double>() + window["rect"][3].get<double>();
    return ok.is_object() && ok["rect"][1].get<double>() + ok["rect"][3].get<double>() <= bottom;
  };
  EXPECT_TRUE(eventually([&] {
    if (ok_shown()) return true;
    xdotool("mousemove --window " + window_ + " " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y)) +
            " click 5");
    return ok_shown();
  })) << base::to_compact(widget("button", "OK", "dialog"));
}

// A list defined in the dialog is the one it shows when opened again from a paragraph of that
// list, also from the next paragraph the list went on to.
TEST_F(DefineListWindow, OpensAgainOnTheListInUse) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  type("Scope");
  ASSERT_TRUE(eventually([&] { return document_text() == "Scope"; }));
  ASSERT_NO_FATAL_FAILURE(open_dialog());
  ASSERT_NO_FATAL_FAILURE(click_widget("textbox", "mll_text", "dialog"));
  ASSERT_TRUE(eventually([&] { return find("textbox", "mll_text", "dialog")["selected"] == true; }));
  keys_then_type("ctrl+a", "(%1)");
  ASSERT_TRUE(eventually([&] { return level_text(0) == "(%1)"; })) << level_text(0);
  keys("Return");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  ASSERT_NO_FATAL_FAILURE(open_dialog());
  EXPECT_EQ(level_text(0), "(%1)");
  keys("Escape");
  ASSERT_TRUE(eventually([&] { return dialog().is_null(); }));
  keys("End Return");
  type("Terms");
  ASSERT_TRUE(eventually([&] { return document_text() == "Scope\nTerms"; })) << document_text();
  ASSERT_NO_FATAL_FAILURE(open_dialog());
  EXPECT_EQ(level_text(0), "(%1)");
}

}  // namespace
