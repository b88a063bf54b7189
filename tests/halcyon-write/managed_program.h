// The real desktop program under a window manager (openbox) on its own virtual X server,
// driven as a user drives it: real key presses, typing and pointer clicks sent through the X
// server (xdotool), and read back through the control channel. One X server and window
// manager per test suite, on a screen of the suite's size.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <string_view>

#include "controlled_program.h"

namespace control_test {

class ManagedProgram : public ControlledProgram {
 protected:
  // The X server of `screen` ("WIDTHxHEIGHTxDEPTH") and openbox on it, with the openbox
  // configuration `rc` (its whole text) when one is given; for a suite's SetUpTestSuite.
  static void start_screen(const char* screen, std::string_view rc = {}) {
    dir_ = fs::temp_directory_path() / ("halcyon_managed_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    suite_failure_.clear();
    xvfb_ = xvfb_test::start_xvfb(screen);
    if (xvfb_ <= 0) {
      suite_failure_ = "Xvfb did not start";
      return;
    }
    fs::path config;
    if (!rc.empty()) {
      config = dir_ / "rc.xml";
      std::ofstream(config) << rc;
    }
    // The manager has taken the screen once it names its check window on the root and has
    // worked out the work area. One that ended before that is started again; what it said is
    // shown when it never got there.
    const fs::path log = dir_ / "openbox.txt";
    wm_ = start_openbox(config, log);
    bool missing = false;
    const bool managed = held_within_patience([&] {
      int status = 0;
      if (::waitpid(wm_, &status, WNOHANG) == wm_) {
        // 127: the program could not be run at all, and running it again will not help.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return missing = true;
        wm_ = start_openbox(config, log);
      }
      return shell("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos &&
             shell("xprop -root _NET_WORKAREA 2>/dev/null").find(" = ") != std::string::npos;
    });
    if (missing) {
      wm_ = 0;
      suite_failure_ = "openbox could not be run (scripts/setup --tests installs it)";
    } else if (!managed) {
      suite_failure_ = "openbox did not manage the screen: " + read_file(log);
    }
  }
  // Runs openbox on the suite's screen, with the configuration file when there is one; its
  // messages go to `log`.
  static pid_t start_openbox(const fs::path& config, const fs::path& log) {
    const pid_t wm = ::fork();
    if (wm == 0) {
      std::freopen(log.c_str(), "a", stderr);
      std::freopen("/dev/null", "w", stdout);
      if (config.empty()) {
        ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
      } else {
        ::execlp("openbox", "openbox", "--config-file", config.c_str(), static_cast<char*>(nullptr));
      }
      ::_exit(127);
    }
    return wm;
  }
  static void TearDownTestSuite() {
    if (wm_ > 0) {
      ::kill(wm_, SIGTERM);
      ::waitpid(wm_, nullptr, 0);
      wm_ = 0;
    }
    DesktopProgram::TearDownTestSuite();
  }

  // Starts the program and waits until its window is mapped and has the keyboard.
  void open_managed(const std::map<std::string, std::string>& environment = {}, const std::vector<std::string>& args = {}) {
    open(environment, args);
    ASSERT_TRUE(wait_for("the program's window to have the keyboard", [&] {
      window_ = shell("xdotool search --onlyvisible --pid " + std::to_string(program_) + " 2>/dev/null | head -1");
      return !window_.empty() && shell("xdotool getwindowfocus 2>/dev/null") == window_;
    }));
    (void)painted();
  }

  // Real key presses as xdotool names them ("ctrl+f", "Escape", "Tab"), and real typing.
  void keys(std::string_view names) { xdotool("key " + std::string(names)); }
  void type(std::string_view text) { xdotool("type --delay 20 '" + std::string(text) + "'"); }
  // Keys then typing in one go, as fast as a hand that knows where it is going.
  void keys_then_type(std::string_view names, std::string_view text) {
    xdotool("key " + std::string(names) + " type --delay 1 '" + std::string(text) + "'");
  }
  // A real primary click at a point of the window (window points; the interface is at 100 %).
  void real_click_at(double x, double y) {
    xdotool("mousemove --window " + window_ + " " + std::to_string(std::lround(x)) + " " +
            std::to_string(std::lround(y)) + " click 1");
  }
  void real_click(const Json& widget) {
    ASSERT_TRUE(widget.is_object()) << "no such widget";
    const auto [x, y] = centre(widget["rect"]);
    real_click_at(x, y);
  }
  std::string xdotool(const std::string& arguments) { return shell("xdotool " + arguments + " 2>&1"); }

  // The first widget of that kind and label (or hover text) in the area, as last drawn; null
  // when there is none.
  Json widget(std::string_view kind, std::string_view label, std::string_view area = {}) {
    for (const Json& w : widgets()) {
      if (w["kind"] == kind && (w["label"] == label || w["hover"] == label) && (area.empty() || w["area"] == area)) return w;
    }
    return Json();
  }
  Json state() { return ask("ui.inspect")["result"]; }
  // A real click on the first page, which then holds the keyboard.
  void click_page() {
    const Json pages = painted()["pages"];
    ASSERT_FALSE(pages.empty());
    const Json page = pages[0];
    real_click_at(page[0].get<double>() + page[2].get<double>() / 2, page[1].get<double>() + 120);
    ASSERT_TRUE(eventually([&] { return state()["focused"] == true; })) << "the page did not take the keyboard";
  }
  // The open dialog's form, null when none is open.
  Json dialog() { return state()["dialog"]; }
  // A real click on the widget once it stands still.
  void click_widget(std::string_view kind, std::string_view label, std::string_view area) {
    Json w;
    ASSERT_TRUE(eventually([&] { return (w = find(kind, label, area)).is_object(); })) << kind << " " << label;
    real_click(w);
  }
  // The document as document.inspect gives it, in one line.
  std::string inspected() { return base::to_compact(ask("document.inspect")["result"]); }
  // Clicks a widget once it stands still, then waits for `after`.
  template <class F>
  void real_click_then(std::string_view kind, std::string_view label, std::string_view area, F after) {
    ASSERT_NO_FATAL_FAILURE(click_widget(kind, label, area));
    ASSERT_TRUE(eventually(after)) << "after clicking " << label;
  }
  std::string document_text() {
    const Json text = ask("document.text")["result"]["text"];
    return text.is_string() ? text.get<std::string>() : std::string();
  }

  static inline pid_t wm_ = 0;
  std::string window_;
};

}  // namespace control_test
