// The Define New Multilevel List dialog with real keys and clicks under a window manager, on a
// 1366 × 768 screen: Escape on an open drop-down closes the list alone, its text boxes select
// all and undo by their keys.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;

class DefineListWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }

  Json dialog() { return state()["dialog"]; }
  // A real click on the widget once it stands still.
  void click_widget(std::string_view kind, std::string_view label, std::string_view area) {
    Json w;
    ASSERT_TRUE(eventually([&] { return (w = find(kind, label, area)).is_object(); })) << kind << " " << label;
    real_click(w);
  }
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

TEST_F(DefineListWindow, TextBoxesSelectAllAndUndoByTheirKeys) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_NO_FATAL_FAILURE(click_page());
  ASSERT_NO_FATAL_FAILURE(open_dialog());
  const std::string before = level_text(0);
  ASSERT_NO_FATAL_FAILURE(click_widget("textbox", "mll_text", "dialog"));
  ASSERT_TRUE(eventually([&] { return find("textbox", "mll_text", "dialog")["selected"] == true; }));
  keys("End");
  keys_then_type("ctrl+a", "(%1)");
  EXPECT_TRUE(eventually([&] { return level_text(0) == "(%1)"; })) << level_text(0);
  // Each undo takes back one step: the four typed characters, then the replacing of the text.
  for (const std::string after : {"(%1", "(%", "(", ""}) {
    keys("ctrl+z");
    ASSERT_TRUE(eventually([&] { return level_text(0) == after; })) << level_text(0) << " for " << after;
  }
  keys("ctrl+z");
  EXPECT_TRUE(eventually([&] { return level_text(0) == before; })) << level_text(0) << " for " << before;
  // The font box, beside other controls on its row, does the same.
  ASSERT_NO_FATAL_FAILURE(click_widget("textbox", "mll_font", "dialog"));
  ASSERT_TRUE(eventually([&] { return find("textbox", "mll_font", "dialog")["selected"] == true; }));
  type("Arial");
  ASSERT_TRUE(eventually([&] { return dialog()["form"]["levels"][0]["font"] == "Arial"; }));
  keys_then_type("ctrl+a", "Calibri");
  EXPECT_TRUE(eventually([&] { return dialog()["form"]["levels"][0]["font"] == "Calibri"; }))
      << base::to_compact(dialog()["form"]["levels"][0]);
}

}  // namespace
