/*
 * Follows a start from the command line to the app: arguments and the environment's port become a
 * LaunchArgs, saved settings become a window's size and place, and create_app builds the app from
 * a LaunchArgs. Parsing, geometry, the version line and the clipboard's URI list are checked by
 * direct calls on literal input. One test runs the built program through a shell, and the last
 * builds the app in this process while holding the port it asks for. Those two work in temporary
 * folders named after the process id, which they clear before use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "program_services.h"
#include "shell.h"

namespace {

using halcyon_write::LaunchArgs;
using halcyon_write::PendingRecentre;

// The --control option outranks the environment even when its value is bad: "abc" with 6000 in the
// environment gives no port, not 6000. The word after --control is consumed as its value whatever
// it is, so "--control --sample" leaves sample false. When the option is repeated the last one
// wins, and unknown options stay in the list of files.
TEST(Launch, PortRulesAndArguments) {
  struct Case {
    std::vector<std::string> args;
    // A null pointer stands for an unset variable, which is a different input from the empty
    // string.
    const char* env;
    std::optional<std::uint16_t> port;
    std::vector<std::string> files;
    bool sample;
  };
  const Case cases[] = {
      {{}, "+8080", 8080, {}, false},
      {{}, "65535", 65535, {}, false},
      {{}, "65536", std::nullopt, {}, false},
      {{}, "-5", std::nullopt, {}, false},
      {{}, " 80", std::nullopt, {}, false},
      {{}, "", std::nullopt, {}, false},
      {{}, "+", std::nullopt, {}, false},
      {{}, "0080", 80, {}, false},
      {{"--control", "7000"}, "6000", 7000, {}, false},
      {{"--control", "abc"}, "6000", std::nullopt, {}, false},
      {{"--control"}, "6000", std::nullopt, {}, false},
      {{"--control", "--sample"}, nullptr, std::nullopt, {}, false},
      {{"--control", "1", "--control", "2"}, nullptr, 2, {}, false},
      {{"--control=7000", "-x", "--unknown", "a.docx"}, nullptr, std::nullopt,
       {"--control=7000", "-x", "--unknown", "a.docx"}, false},
      {{"--sample", "b.docx", "--SAMPLE"}, nullptr, std::nullopt, {"b.docx", "--SAMPLE"}, true},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    // The null check is needed because appending a null pointer to a std::string is undefined.
    SCOPED_TRACE(trace + "| env " + (c.env ? c.env : "(unset)"));
    const LaunchArgs got = halcyon_write::parse_command_line(c.args, c.env);
    EXPECT_EQ(got.control_port, c.port);
    EXPECT_EQ(got.files, c.files);
    EXPECT_EQ(got.sample, c.sample);
    EXPECT_FALSE(got.version);
  }
  const LaunchArgs version = halcyon_write::parse_command_line({"a.docx", "--version", "--sample"}, nullptr);
  EXPECT_TRUE(version.version);
  EXPECT_FALSE(version.sample);  // arguments after it are not looked at
}

// A window of its own starts another run with a command line that gives it its file or its new
// document, whatever the file is called.
TEST(Launch, AWindowOfItsOwnGetsItsFileOrNewDocument) {
  // Goes through both directions: window_arguments writes the command line and parse_command_line
  // reads it back. A file named "--sample" must come out as "./--sample", or the parser would take
  // it for the option; the template "blank" comes back as no template at all.
  struct Case {
    ui::WindowStart start;
    std::vector<std::string> files;
    std::optional<std::string> new_template;
  };
  const Case cases[] = {
      {{std::filesystem::path("/tmp/minutes.docx")}, {"/tmp/minutes.docx"}, std::nullopt},
      {{std::filesystem::path("--sample")}, {"./--sample"}, std::nullopt},
      {{std::nullopt, "blank"}, {}, std::nullopt},
      {{std::nullopt, "letter"}, {}, "letter"},
  };
  for (const Case& c : cases) {
    const LaunchArgs got = halcyon_write::parse_command_line(halcyon_write::window_arguments(c.start), nullptr);
    EXPECT_EQ(got.files, c.files);
    EXPECT_EQ(got.new_template, c.new_template);
    EXPECT_FALSE(got.sample);
  }
}

// restore_geometry fills the options in place and returns a PendingRecentre only when a usable
// window size was remembered. A width of 0 discards the whole remembered size, so the height of
// 900 is dropped too and the default 1440 x 920 is used.
TEST(Launch, RestoredGeometry) {
  const auto restore = [](const char* json, ui::toolkit::WindowOptions& options) {
    const base::Result<ui::UiState> state = ui::load_ui_state(json);
    EXPECT_TRUE(state.has_value()) << json;
    return halcyon_write::restore_geometry(state.value_or(ui::UiState{}), options);
  };
  ui::toolkit::WindowOptions zero;
  EXPECT_FALSE(restore(R"({"window": {"width": 0, "height": 900}})", zero).has_value());
  EXPECT_EQ(zero.inner_size, (std::array<float, 2>{1440, 920}));

  // At a larger interface size the sizes grow with it: a new window, and the least size a
  // remembered one is held to.
  ui::toolkit::WindowOptions large;
  EXPECT_FALSE(restore(R"({"interfaceSize": 200})", large).has_value());
  EXPECT_EQ(large.inner_size, (std::array<float, 2>{2880, 1840}));
  EXPECT_EQ(large.min_inner_size, (std::array<float, 2>{1520, 960}));
  ui::toolkit::WindowOptions small_at_large;
  // At 200 % the least size is 1520 x 960, so the width of 1000 is raised to 1520 while the height
  // of 2000 stays.
  ASSERT_TRUE(restore(R"({"interfaceSize": 200, "window": {"width": 1000, "height": 2000}})", small_at_large).has_value());
  EXPECT_EQ(small_at_large.inner_size, (std::array<float, 2>{1520, 2000}));

  ui::toolkit::WindowOptions wide;
  // Each side is clamped by itself: 100000 comes down to 16384 and 100 goes up to 480. One
  // coordinate out of range drops the whole position, although the 10 alone would do.
  const std::optional<PendingRecentre> w = restore(R"({"window": {"width": 100000, "height": 100, "position": [40000, 10]}})", wide);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(wide.inner_size, (std::array<float, 2>{16384, 480}));
  EXPECT_FALSE(wide.position.has_value());
  EXPECT_EQ(w->state, PendingRecentre::State::WithoutPosition);

  ui::toolkit::WindowOptions moved;
  const std::optional<PendingRecentre> m = restore(
      R"({"window": {"width": 1440, "height": 920, "position": [100, 50], "monitor": [1920, 1080]}})", moved);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(moved.position, (std::array<float, 2>{100, 50}));
  // The monitor differs from the remembered 1920 x 1080, so the window is centred: (2560 - 1440) /
  // 2 = 560 and (1440 - 920) / 2 = 260.
  EXPECT_EQ(halcyon_write::recentre_position(*m, {2560, 1440}), (std::array<float, 2>{560, 260}));
  EXPECT_EQ(halcyon_write::recentre_position(*m, {1920.5F, 1080.5F}), std::nullopt);  // within 1 point
  PendingRecentre maxed = *m;
  maxed.maximized = true;
  EXPECT_EQ(halcyon_write::recentre_position(maxed, {2560, 1440}), std::nullopt);
  PendingRecentre small_monitor = *m;
  // Centring would give (1000 - 1440) / 2 = -220 and (700 - 920) / 2 = -110; both are held at 0 so
  // that the window's top left corner stays on the screen.
  EXPECT_EQ(halcyon_write::recentre_position(small_monitor, {1000, 700}), (std::array<float, 2>{0, 0}));
}

TEST(Launch, VersionLine) {
  const std::string line = halcyon_write::version_line();
  // The text up to the bracket is 23 characters, followed by eight hex digits and the closing
  // bracket. The size is asserted because the loop below indexes up to character 30.
  ASSERT_EQ(line.size(), std::string("Halcyon Dovud 0.5.0.7 (").size() + 9);
  EXPECT_TRUE(line.starts_with("Halcyon Dovud 0.5.0.7 ("));
  EXPECT_TRUE(line.ends_with(")"));
  for (std::size_t i = 23; i < 31; ++i) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(line[i])) && !std::isupper(static_cast<unsigned char>(line[i])));
}

}  // namespace

namespace {

// Lines may end in CRLF, LF or nothing. An empty host and "localhost" both count as local; other
// hosts, other schemes, comments and names with an encoded NUL are skipped. "%2F" decodes to a
// real separator, while the invalid "%zz" is kept as it stands.
TEST(Clipboard, UriListGivesLocalFiles) {
  const std::string list =
      "# copied by a file manager\r\n"
      "file:///home/u/My%20Report.docx\r\n"
      "file://localhost/tmp/a%2Fb%zz.png\n"
      "https://example.com/x.docx\n"
      "file://otherhost/share/x.docx\n"
      "file:///tmp/bad%00name\n"
      "file:///tmp/last%41";
  EXPECT_EQ(halcyon_write::parse_uri_list(list),
            (std::vector<std::filesystem::path>{"/home/u/My Report.docx", "/tmp/a/b%zz.png", "/tmp/lastA"}));
  EXPECT_TRUE(halcyon_write::parse_uri_list("").empty());
}

}  // namespace

namespace {

TEST(Launch, VersionFromTheProgramTouchesNothing) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("halcyon_version_test_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  // DISPLAY is removed so that the run cannot depend on an X server. The echo puts the program's
  // exit status into the captured output, since pclose would report the status of the shell's last
  // command.
  const std::string command = "env -u DISPLAY XDG_CONFIG_HOME='" + home.string() + "' HOME='" + home.string() + "' " +
                              HALCYON_WRITE_PATH + " --version --sample; echo \"status $?\"";
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[256];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  // regex_match has to cover the whole output, so one extra line on standard output fails the
  // test.
  const std::regex expected("Halcyon Dovud 0\\.5\\.0\\.7 \\([0-9a-f]{8}\\)\nstatus 0\n");
  EXPECT_TRUE(std::regex_match(out, expected)) << out;
  EXPECT_TRUE(fs::is_empty(home));  // no settings or log folder
  fs::remove_all(home);
}

}  // namespace

namespace {

// A control port that another program holds: the program starts without the channel and says
// so in its window, with the reason, as the notice.
TEST(Launch, ControlPortTakenIsSaidInTheWindow) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("halcyon_taken_port_test_" + std::to_string(::getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still 0 here, so the kernel picks a free one; getsockname then reads back which it
  // was.
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(holder, 4), 0);
  ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::uint16_t port = ntohs(address.sin_port);
  ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  ::setenv("HALCYON_WRITE_NO_PREFS", "1", 1);
  LaunchArgs args;
  args.control_port = port;
  // The environment is process-wide, so it is set just around this call. The holder must stay open
  // until the call returns, or the port would be free to take.
  std::unique_ptr<halcyon_write::DesktopApp> desktop = halcyon_write::create_app(program_services(), std::move(args));
  ::unsetenv("HALCYON_WRITE_NO_PREFS");
  ::unsetenv("XDG_CONFIG_HOME");
  ::close(holder);
  // Asserted rather than expected, because the next check dereferences the notice.
  ASSERT_TRUE(desktop->app().notice);
  EXPECT_EQ(desktop->app().notice->text, "The control channel could not start: cannot listen on 127.0.0.1:" +
                                             std::to_string(port) + ": Address already in use");
  EXPECT_FALSE(desktop->app().control_rx);
  fs::remove_all(home);
}

}  // namespace
