// The first window under a window manager on small screens: the window with the frame the
// manager puts around it inside the work area the manager reports, the status bar on screen;
// and on a screen 800 wide, the page's right edge within reach of the pointer.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "base/json_text.h"
#include "managed_program.h"

namespace {

using base::Json;
namespace fs = std::filesystem;

// x, y, width, height.
using Box = std::array<long, 4>;

class ManagedPlace : public control_test::ManagedProgram {
 protected:
  // The numbers of a property as xprop prints them ("NAME(CARDINAL) = 1, 2, 3").
  static std::vector<long> cardinals(const std::string& xprop) {
    std::vector<long> out;
    const std::size_t equals = xprop.find('=');
    if (equals == std::string::npos) return out;
    std::istringstream in(xprop.substr(equals + 1));
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::stol(item));
    return out;
  }
  // The work area of the first desktop, as the manager reports it.
  static Box work_area() {
    const std::vector<long> v = cardinals(control_test::shell("xprop -root _NET_WORKAREA"));
    return v.size() >= 4 ? Box{v[0], v[1], v[2], v[3]} : Box{};
  }
  // The window with its frame, once the manager has framed it and the window stands still.
  Box framed_window() {
    Box box{};
    Box last{-1, -1, -1, -1};
    EXPECT_TRUE(eventually([&] {
      const std::vector<long> frame = cardinals(control_test::shell("xprop -id " + window_ + " _NET_FRAME_EXTENTS"));
      const std::string info = control_test::shell("xwininfo -id " + window_);
      const auto number = [&](const std::string& label) {
        const std::size_t at = info.find(label);
        return at == std::string::npos ? -1L : std::stol(info.substr(at + label.size()));
      };
      if (frame.size() < 4) return false;
      const Box now{number("Absolute upper-left X:") - frame[0], number("Absolute upper-left Y:") - frame[2],
                    number("Width:") + frame[0] + frame[1], number("Height:") + frame[2] + frame[3]};
      const bool still = now == last;
      last = now;
      box = now;
      return still && ask("ui.inspect")["result"]["window"][1].get<double>() + frame[2] + frame[3] == box[3];
    }));
    return box;
  }
  void expect_inside(const Box& inner, const Box& outer) {
    EXPECT_GE(inner[0], outer[0]);
    EXPECT_GE(inner[1], outer[1]);
    EXPECT_LE(inner[0] + inner[2], outer[0] + outer[2]);
    EXPECT_LE(inner[1] + inner[3], outer[1] + outer[3]);
  }
  // Every widget of the status bar lies inside the window's drawing area.
  void expect_status_bar_shown() {
    const Json size = ask("ui.inspect")["result"]["window"];
    const std::vector<Json> bar = all("button", "statusBar");
    ASSERT_FALSE(bar.empty());
    for (const Json& w : bar) {
      EXPECT_LE(w["rect"][1].get<double>() + w["rect"][3].get<double>(), size[1].get<double>()) << w["label"];
    }
  }
  void check_first_window() {
    ASSERT_NO_FATAL_FAILURE(open_managed());
    const Box framed = framed_window();
    SCOPED_TRACE(base::to_compact(Json{framed[0], framed[1], framed[2], framed[3]}));
    expect_inside(framed, work_area());
    expect_status_bar_shown();
  }
};

class ManagedPlace1366 : public ManagedPlace {
 protected:
  static void SetUpTestSuite() { start_screen("1366x768x24"); }
};
class ManagedPlace1024 : public ManagedPlace {
 protected:
  static void SetUpTestSuite() { start_screen("1024x768x24"); }
};
// A manager that keeps room for panels at the top and the bottom: the work area is smaller
// than the screen.
class ManagedPlacePanels : public ManagedPlace {
 protected:
  static void SetUpTestSuite() {
    start_screen("1366x768x24",
                 R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>28</top><bottom>40</bottom><left>0</left><right>0</right></margins>
</openbox_config>
)");
  }
};

// A screen 800 wide: the window at its least width leaves the page (816 points at 100 %) wider
// than the view.
class ManagedNarrow : public ManagedPlace {
 protected:
  static void SetUpTestSuite() { start_screen("800x600x24"); }

  // How far the first page's right edge stands past the view's (less the vertical scroll bar's
  // room); at most 0 when it can be seen.
  double overhang() {
    Json seen = state();
    Json page = seen["pages"][0];
    Json view = seen["canvasRect"];
    if (!page.is_array() || !view.is_array()) return 1e9;
    return page[0].get<double>() + page[2].get<double>() - (view[0].get<double>() + view[2].get<double>() - 14);
  }
  double frame() { return ask("ui.widgets")["result"]["frame"].get<double>(); }
  // Waits until the program has drawn two frames more than now: a pointer event sent before has
  // been taken in a frame of its own.
  void two_frames() {
    const double now = frame();
    ASSERT_TRUE(eventually([&] { return frame() >= now + 2; }));
  }
  std::string at(double x, double y) {
    return "mousemove --window " + window_ + " " + std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
  }
};

TEST_F(ManagedNarrow, ThePagesRightEdgeIsWithinReachOfThePointer) {
  ASSERT_NO_FATAL_FAILURE(open_managed());
  ASSERT_GT(overhang(), 0) << "the page fits the view: nothing to reach";
  // Drags the horizontal scroll bar's thumb to `x`, a step a frame.
  const auto drag_thumb_to = [&](double x) {
    Json thumb;
    ASSERT_TRUE(eventually([&] { return (thumb = widget("scrollbar", "horizontal")).is_object(); }))
        << "no horizontal scroll bar";
    const auto [from, y] = centre(thumb["rect"]);
    xdotool(at(from, y) + " mousedown 1");
    ASSERT_NO_FATAL_FAILURE(two_frames());
    xdotool(at(x, y));
    ASSERT_NO_FATAL_FAILURE(two_frames());
    xdotool("mouseup 1");
  };
  const double right = state()["canvasRect"][0].get<double>() + state()["canvasRect"][2].get<double>();

  // The thumb dragged to the right end.
  ASSERT_NO_FATAL_FAILURE(drag_thumb_to(right));
  EXPECT_TRUE(eventually([&] { return overhang() <= 0; })) << overhang();

  // The wheel with Shift over the page, and a wheel's push to the right (X's button 7).
  for (const char* wheel : {"keydown shift click 5 keyup shift", "click 7"}) {
    SCOPED_TRACE(wheel);
    ASSERT_NO_FATAL_FAILURE(drag_thumb_to(0));
    ASSERT_TRUE(eventually([&] { return overhang() > 0; }));
    EXPECT_TRUE(eventually([&] {
      xdotool(at(400, 400) + " " + wheel);
      return overhang() <= 0;
    })) << overhang();
  }
}

TEST_F(ManagedPlace1366, FirstWindowAndItsFrameFitTheWorkArea) { check_first_window(); }
TEST_F(ManagedPlace1024, FirstWindowAndItsFrameFitTheWorkArea) { check_first_window(); }
TEST_F(ManagedPlacePanels, FirstWindowAndItsFrameFitTheWorkArea) {
  ASSERT_EQ(work_area(), (Box{0, 28, 1366, 700}));
  check_first_window();
}

}  // namespace
