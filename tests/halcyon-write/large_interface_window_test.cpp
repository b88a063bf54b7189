// A large screen (2560 x 1440) under a window manager, with the interface at 200 % and in
// Spanish: the window opens as large as that interface needs, inside the screen, with every
// ribbon tab and group in view; the Options page shows its appearance notes in English.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

class LargeInterfaceWindow : public control_test::ManagedProgram {
 protected:
  static void SetUpTestSuite() { start_screen("2560x1440x24"); }

  void open_at_double_size() {
    fs::create_directories(settings());
    std::ofstream(settings() / "ui.json") << R"({"interfaceSize": 200, "language": "es"})";
    ASSERT_NO_FATAL_FAILURE(open_managed());
  }
};

TEST_F(LargeInterfaceWindow, TheWindowFitsTheScreenWithTheWholeRibbon) {
  ASSERT_NO_FATAL_FAILURE(open_at_double_size());
  // The window's size in screen pixels, once a frame has taken it.
  Json window;
  ASSERT_TRUE(eventually([&] { return (window = state()["ui"]["window"]).is_object(); }));
  EXPECT_GT(window["width"].get<double>(), 2400) << base::to_compact(window);
  EXPECT_LE(window["width"].get<double>(), 2560) << base::to_compact(window);
  EXPECT_GT(window["height"].get<double>(), 1300) << base::to_compact(window);
  EXPECT_LE(window["height"].get<double>(), 1440) << base::to_compact(window);

  // Every tab in the strip, none in a "»" menu, and the Home tab's last group in view.
  Json help;
  ASSERT_TRUE(eventually([&] { return (help = find("tab", "Ayuda", "tabs")).is_object(); }));
  EXPECT_EQ(all("tab", "tabs").size(), 12u);
  EXPECT_TRUE(widget("dropdown", "Más pestañas", "tabs").is_null());
  const Json screen = state()["window"];
  const Json editor = widget("group", "Editor", "ribbon");
  ASSERT_TRUE(editor.is_object());
  EXPECT_LE(editor["rect"][0].get<double>() + editor["rect"][2].get<double>(), screen[0].get<double>());
}

TEST_F(LargeInterfaceWindow, OptionsShowsTheAppearanceNotesInEnglish) {
  ASSERT_NO_FATAL_FAILURE(open_at_double_size());
  ASSERT_EQ(ask("ui.backstage", Json{{"value", true}, {"page", "options"}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return find("textField", "Nombre de usuario:", "backstage").is_object(); }));
  EXPECT_TRUE(widget("heading", "Crystal accessibility", "backstage").is_object());
  EXPECT_TRUE(widget("checkbox", "Reduce transparency", "backstage").is_object());
  EXPECT_TRUE(widget("checkbox", "Reduce motion", "backstage").is_object());
  EXPECT_TRUE(widget("label", "Crystal surfaces are opaque in this release. Native backdrop blur is not enabled.",
                     "backstage")
                  .is_object());
  EXPECT_TRUE(widget("checkbox", "AutoSave documents you have saved in Halcyon Dovud", "backstage").is_object());
}

}  // namespace
