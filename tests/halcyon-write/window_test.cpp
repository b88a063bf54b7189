// The real program in a window on its own virtual X server: title, first page, close handling
// and the settings file. One X server per fixture; one program at a time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "controlled_program.h"
#include "desktop_program.h"
#include "ui/shell/window.h"
#include "ui/toolkit/ui_memory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using control_test::shell;

class Window : public control_test::DesktopProgram {
 protected:
  static void SetUpTestSuite() {
    DesktopProgram::SetUpTestSuite();
    display_ = std::getenv("DISPLAY");
    report_ = dir_ / "Report.docx";
    if (shell(std::string(SCRIVANO_CLI_PATH) + " run --template sample --save '" + report_.string() + "' >/dev/null; echo $?") !=
        "0") {
      suite_failure_ = "scrivano-cli could not write the sample report";
    }
  }

  // The program without a control port; HALCYON_WRITE_NO_PREFS set when `no_prefs`.
  void start(const std::vector<std::string>& args, bool no_prefs = false) {
    program_ = ::fork();
    if (program_ == 0) {
      ::setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
      // In sanitizer builds the system's GL driver and D-Bus keep memory past exit, which the
      // leak checker would report as the program's.
      std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
      ::setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
      if (no_prefs) ::setenv("HALCYON_WRITE_NO_PREFS", "1", 1);
      std::freopen((config_ / "stderr.txt").c_str(), "w", stderr);
      std::freopen("/dev/null", "w", stdout);
      std::vector<char*> argv{const_cast<char*>(HALCYON_WRITE_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(HALCYON_WRITE_PATH, argv.data());
      ::_exit(127);
    }
  }

  // The program's window, once its title reads `title`; empty when the wait ran out.
  std::string wait_for_window(const std::string& title) {
    std::string id;
    control_test::wait_for("a window titled " + title, [&] {
      id = shell("xdotool search --pid " + std::to_string(program_) + " 2>/dev/null | head -1");
      return !id.empty() && shell("xdotool getwindowname " + id + " 2>/dev/null") == title;
    });
    return shell("xdotool getwindowname " + id + " 2>/dev/null") == title ? id : "";
  }

  fs::path ui_json() const { return config_ / "Halcyon Dovud" / "ui.json"; }

  static inline std::string display_;
  static inline fs::path report_;
};

TEST_F(Window, ShowsTheFirstPageAndSavesSettingsOnTerminate) {
  start({report_.string()});
  const std::string id = wait_for_window("Report - Halcyon Dovud");
  ASSERT_FALSE(id.empty()) << read_file(config_ / "stderr.txt");
  EXPECT_NE(shell("xdotool getwindowgeometry " + id).find("Geometry: 1440x920"), std::string::npos);

  // The window's page against the command line's rendering of the same page: the sheet stands
  // 18 points below the canvas under the title bar (38), the ribbon (30 + 92 high) and the
  // rulers' band (22), centred in the canvas width less 14 points, 816 pixels wide, and seen
  // down to the status bar (26 high).
  const fs::path shot = config_ / "shot.png";
  const fs::path page = config_ / "page.png";
  ASSERT_EQ(shell(std::string(SCRIVANO_CLI_PATH) + " render '" + report_.string() + "' '" + page.string() +
                  "' --page 1 --scale 1.3333334 >/dev/null; echo $?"),
            "0");
  const std::string width = shell("identify -format '%w' '" + page.string() + "'");
  EXPECT_TRUE(width == "816" || width == "817") << width;
  const fs::path window_crop = config_ / "window_page.png";
  const fs::path render_crop = config_ / "render_page.png";
  ASSERT_EQ(shell("convert '" + page.string() + "' -background white -flatten -crop 816x694+0+0 +repage '" +
                  render_crop.string() + "'; echo $?"),
            "0");
  // The window draws the page in frames of its own: screenshots until one shows it. The window
  // adds what only the screen shows: spelling marks and the table gridlines.
  std::string rmse;
  control_test::wait_for("the window to show the page as the command line renders it", [&] {
    if (shell("import -window " + id + " '" + shot.string() + "'; echo $?") != "0") return false;
    if (shell("convert '" + shot.string() + "' -crop 816x694+316+200 +repage '" + window_crop.string() + "'; echo $?") != "0") {
      return false;
    }
    rmse = shell("compare -metric RMSE '" + window_crop.string() + "' '" + render_crop.string() + "' null: 2>&1");
    const std::size_t open = rmse.find('(');
    return open != std::string::npos && std::stod(rmse.substr(open + 1)) < 0.035;
  });
  const std::size_t open = rmse.find('(');
  ASSERT_NE(open, std::string::npos) << rmse;
  EXPECT_LT(std::stod(rmse.substr(open + 1)), 0.035) << rmse;
  // Grey around the sheet.
  EXPECT_EQ(shell("convert '" + shot.string() + "' -crop 1x1+100+400 -format '%[hex:p{0,0}]' info:"), "E6E6E6");

  ::kill(program_, SIGTERM);
  EXPECT_EQ(wait_exit(), 0);
  const std::string settings = read_file(ui_json());
  EXPECT_NE(settings.find("\"width\": 1440.0"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"height\": 920.0"), std::string::npos);
  EXPECT_NE(settings.find("\"readAloudRate\": 1.0"), std::string::npos);
  EXPECT_NE(settings.find(report_.string()), std::string::npos);
  EXPECT_TRUE(settings.starts_with("{\n  \"tab\": \"Home\","));
  EXPECT_TRUE(settings.ends_with("\n}"));
}

TEST_F(Window, NewDocumentAndNoPrefs) {
  fs::create_directories(config_ / "Halcyon Dovud");
  const std::string planted = R"({"interfaceSize": 150, "theme": "dark"})";
  std::ofstream(ui_json()) << planted;
  start({"--bogus-option"}, /*no_prefs=*/true);
  ASSERT_FALSE(wait_for_window("Document1 - Halcyon Dovud").empty()) << read_file(config_ / "stderr.txt");
  ::kill(program_, SIGTERM);
  EXPECT_EQ(wait_exit(), 0);
  EXPECT_EQ(read_file(ui_json()), planted);  // neither read nor written
  // The unknown option was opened as a file, and its failure logged.
  EXPECT_NE(read_file(config_ / "stderr.txt").find("--bogus-option: "), std::string::npos);
}

// The program with a control port, so that a test can wait for what its window shows.
class ControlledWindow : public control_test::ControlledProgram {};

TEST_F(ControlledWindow, CloseWithUnsavedChangesAsksFirst) {
  // A template opens as a new, unsaved document.
  const fs::path dotx = config_ / "Form.dotx";
  ASSERT_EQ(shell(std::string(SCRIVANO_CLI_PATH) + " run --template sample --save '" + dotx.string() +
                  "' >/dev/null; echo $?"),
            "0");
  open({}, {dotx.string()});
  (void)painted();
  const std::string title = "The Open Studio Handbook \xE2\x80\x94 Copy \xE2\x80\xA2 - Halcyon Dovud";
  std::string id;
  ASSERT_TRUE(control_test::wait_for("a window titled " + title, [&] {
    id = shell("xdotool search --pid " + std::to_string(program_) + " 2>/dev/null | head -1");
    return !id.empty() && shell("xdotool getwindowname " + id + " 2>/dev/null") == title;
  })) << shell("xdotool getwindowname " + id);
  settled();
  const fs::path before = config_ / "before.png";
  ASSERT_EQ(shell("import -window " + id + " '" + before.string() + "'; echo $?"), "0");
  ASSERT_EQ(close_prompt_buttons().size(), 3u) << "a close with unsaved changes asks first";
  int status = 0;
  ASSERT_EQ(::waitpid(program_, &status, WNOHANG), 0) << "a close with unsaved changes must not end the program";
  // The prompt paints no backdrop: the window around it stays as it was.
  settled();
  const fs::path after = config_ / "after.png";
  ASSERT_EQ(shell("import -window " + id + " '" + after.string() + "'; echo $?"), "0");
  const std::string corner_before = shell("convert '" + before.string() + "' -crop 1x1+100+400 -format '%[hex:p{0,0}]' info:");
  const std::string corner_after = shell("convert '" + after.string() + "' -crop 1x1+100+400 -format '%[hex:p{0,0}]' info:");
  EXPECT_EQ(corner_before, "E6E6E6");
  EXPECT_EQ(corner_after, corner_before);
  EXPECT_FALSE(fs::exists(settings() / "ui.json"));
}

// Clicks sent through the X server reach the frame's input with their click counts, so a
// double and a triple click count as such; a screenshot comes back as input of a later frame.
struct ClickCounts {
  int presses = 0;
  int doubles = 0;
  int triples = 0;
  std::uint64_t shot_tag = 0;
  std::array<std::uint32_t, 2> shot_size{};
  std::array<std::uint8_t, 4> shot_pixel{};
};

class ClickRecorder : public ui::toolkit::WindowApp {
 public:
  explicit ClickRecorder(ClickCounts& counts) : counts_(counts) {}
  void raw_input(ui::toolkit::Context&, ui::toolkit::RawInput&) override {}
  void logic(ui::toolkit::Context& ctx) override {
    using ui::toolkit::event::Button;
    if (ui::ui_input::clicked(ctx, Button::Primary)) ++counts_.presses;
    if (ui::ui_input::double_clicked(ctx, Button::Primary)) ++counts_.doubles;
    if (ui::ui_input::triple_clicked(ctx, Button::Primary)) ++counts_.triples;
    for (const ui::toolkit::Event& e : ctx.input().events) {
      if (const auto* shot = std::get_if<ui::toolkit::event::Screenshot>(&e)) {
        counts_.shot_tag = shot->user_data;
        counts_.shot_size = {shot->image->width, shot->image->height};
        const std::size_t at = (std::size_t{10} * shot->image->width + 10) * 4;
        for (std::size_t i = 0; i < 4 && at + i < shot->image->rgba.size(); ++i) counts_.shot_pixel[i] = shot->image->rgba[at + i];
      }
    }
    if (!started) {
      started = std::chrono::steady_clock::now();
      ctx.screenshot(7);
    }
    ++frames_;
    if ((counts_.triples > 0 && counts_.shot_tag != 0) || std::chrono::steady_clock::now() - *started > control_test::kPatience) {
      ctx.close();
    }
    ctx.request_repaint_after(100);
  }
  // The title tells the clicker what the window has seen: "ready" once frames have been
  // presented (a window that has just been mapped may not take pointer input for a few frames
  // yet), then the presses counted.
  void draw(ui::toolkit::Context& ctx) override {
    const bool ready = counts_.shot_tag != 0 && frames_ > 5;
    ctx.set_title(ready ? "Click test ready, " + std::to_string(counts_.presses) + " presses" : "Click test");
    ctx.painter().fill_rect(ctx.screen_rect(), {40, 80, 120, 255});
  }
  void exit() override {}

  std::optional<std::chrono::steady_clock::time_point> started;

 private:
  ClickCounts& counts_;
  int frames_ = 0;
};

TEST_F(Window, DoubleAndTripleClicksCount) {
  ClickCounts counts;
  // The window runs in a child that ends with _exit: the system's GL driver keeps memory past
  // exit, which a sanitizer build's leak checker would otherwise report.
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ui::toolkit::WindowOptions options;
    options.title = "Click test";
    options.inner_size = {800, 600};
    ClickCounts seen;
    const base::Status ran = ui::toolkit::run_window(
        options, [&](ui::toolkit::Context&) -> std::unique_ptr<ui::toolkit::WindowApp> {
          return std::make_unique<ClickRecorder>(seen);
        });
    const bool ok = ran.has_value();
    (void)!::write(fds[1], &ok, sizeof ok);
    (void)!::write(fds[1], &seen, sizeof seen);
    ::_exit(0);
  }
  ::close(fds[1]);
  // Waits for the window's title to read `title`; its id, empty when the wait ran out.
  const auto window_titled = [child](const std::string& title) {
    std::string id;
    const bool seen = control_test::wait_for("the click window titled " + title, [&] {
      id = shell("xdotool search --onlyvisible --pid " + std::to_string(child) + " 2>/dev/null | head -1");
      return !id.empty() && shell("xdotool getwindowname " + id + " 2>/dev/null") == title;
    });
    return seen ? id : "";
  };
  std::thread clicker([&] {
    const std::string id = window_titled("Click test ready, 0 presses");
    if (id.empty()) return;
    shell("xdotool mousemove --window " + id + " 200 200 click --delay 80 --repeat 2 1");
    // The triple click far from the double one (beyond the double-click radius), so that it
    // counts from one however late its clicks are taken.
    if (window_titled("Click test ready, 2 presses").empty()) return;
    shell("xdotool mousemove --window " + id + " 400 400 click --delay 80 --repeat 3 1");
  });
  bool ran = false;
  const bool got = ::read(fds[0], &ran, sizeof ran) == sizeof ran && ::read(fds[0], &counts, sizeof counts) == sizeof counts;
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  clicker.join();
  ASSERT_TRUE(got && ran);
  // Presses: 1 and 2 of the double click, 1, 2 and 3 of the triple click.
  EXPECT_EQ(counts.presses, 5);
  EXPECT_EQ(counts.doubles, 2);
  EXPECT_EQ(counts.triples, 1);
  // The presented frame came back in a later frame's input, tagged with its request.
  EXPECT_EQ(counts.shot_tag, 7u);
  EXPECT_EQ(counts.shot_size, (std::array<std::uint32_t, 2>{800, 600}));
  EXPECT_EQ(counts.shot_pixel, (std::array<std::uint8_t, 4>{40, 80, 120, 255}));
}

}  // namespace
