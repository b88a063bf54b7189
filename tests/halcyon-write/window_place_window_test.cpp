// Where the window opens on a small screen (1366 x 768, no window manager): inside the screen's
// usable area, whether it starts fresh or from a remembered place that no longer fits, and
// after a resize through the control channel.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "base/json_parse.h"
#include "base/json_text.h"
#include "controlled_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

constexpr double kScreenWidth = 1366;
constexpr double kScreenHeight = 768;

class ControlWindowPlace : public control_test::ControlledProgram {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("halcyon_place_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    suite_failure_.clear();
    xvfb_ = xvfb_test::start_xvfb("1366x768x24");
    if (xvfb_ <= 0) suite_failure_ = "Xvfb did not start";
  }
  // The window's remembered place once a frame has captured it: x, y, width, height.
  std::array<double, 4> place() {
    std::array<double, 4> out{};
    EXPECT_TRUE(eventually([&] {
      const Json window = ask("ui.inspect")["result"]["ui"]["window"];
      if (!window.is_object() || !window["position"].is_array()) return false;
      out = {window["position"][0].get<double>(), window["position"][1].get<double>(), window["width"].get<double>(),
             window["height"].get<double>()};
      return true;
    }));
    return out;
  }
  void expect_on_screen(const std::array<double, 4>& at, std::string_view when) {
    EXPECT_GE(at[0], 0) << when;
    EXPECT_GE(at[1], 0) << when;
    EXPECT_LE(at[0] + at[2], kScreenWidth) << when;
    EXPECT_LE(at[1] + at[3], kScreenHeight) << when;
    EXPECT_GE(at[2], 760) << when;
    EXPECT_GE(at[3], 480) << when;
  }
};

TEST_F(ControlWindowPlace, FirstWindowFitsTheScreen) {
  open();
  (void)painted();
  const std::array<double, 4> at = place();
  expect_on_screen(at, "first start");
  EXPECT_EQ(at[2], kScreenWidth);  // the default 1440 x 920 shrinks to the screen
  EXPECT_EQ(at[3], kScreenHeight);
  const Json window = ask("ui.inspect")["result"]["window"];
  EXPECT_EQ(window[0].get<double>(), kScreenWidth);
  EXPECT_EQ(window[1].get<double>(), kScreenHeight);
}

TEST_F(ControlWindowPlace, RememberedPlaceIsClampedAndResizingKeepsTheWindowOnScreen) {
  fs::create_directories(settings());
  std::ofstream(settings() / "ui.json")
      << R"({"window": {"position": [-60, -40], "width": 1200, "height": 700, "maximized": false,)"
      << R"( "monitor": [1366, 768]}})";
  open();
  (void)painted();
  std::array<double, 4> at = place();
  expect_on_screen(at, "remembered at (-60, -40)");
  EXPECT_EQ(at[2], 1200);
  EXPECT_EQ(at[3], 700);
  EXPECT_EQ(at[0], 0);
  EXPECT_EQ(at[1], 0);

  ASSERT_EQ(ask("ui.resize", Json{{"width", 1600}, {"height", 1000}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return place()[2] != 1200; }));
  expect_on_screen(place(), "after growing past the screen");

  ASSERT_EQ(ask("ui.resize", Json{{"width", 900}, {"height", 600}})["ok"], true);
  ASSERT_TRUE(eventually([&] { return place()[2] == 900 && place()[3] == 600; }));
  expect_on_screen(place(), "after shrinking");
}

}  // namespace
