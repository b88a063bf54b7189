// The desktop program's shell: the command line and environment, the settings file on disk,
// the window geometry restored at start, and `DesktopApp`, which the window's event loop
// drives every frame around the interface's `App`. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_dialogs.h"
#include "ui/shell/app.h"
#include "ui/shell/window.h"
#include "ui/toolkit/toolkit.h"

namespace halcyon_write {

// The 40-digit source revision the program was built from.
std::string_view build_id();

// "Halcyon Dovud 0.5.0.7 (" + the first 8 digits of the build id + ")".
std::string version_line();

// A port: an optional "+", decimal digits only, at most 65535.
std::optional<std::uint16_t> parse_port(std::string_view text);

// What start-up restored of the saved window geometry, kept for one check on the first frame
// with a sane monitor size.
struct PendingRecentre {
  enum class State : std::uint8_t { None, WithoutPosition, WithPosition };
  State state = State::None;
  std::array<float, 2> position{};
  bool monitor_valid = false;
  std::array<float, 2> monitor{};
  std::array<float, 2> size{};
  bool maximized = false;
};

struct LaunchArgs {
  std::vector<std::string> files;
  std::optional<std::uint16_t> control_port;
  bool sample = false;
  std::optional<std::string> new_template;  // "--new ID": a new document from that built-in template
  bool version = false;  // print the version line and end
  std::optional<PendingRecentre> restored;
};

// Reads the arguments after the program name, left to right; `env_port` is the value of
// HALCYON_WRITE_CONTROL_PORT (null when unset). The command line wins over the environment
// and the last "--control" wins; "--new" takes the next argument; "--version" ends the walk;
// anything else is a file.
LaunchArgs parse_command_line(const std::vector<std::string>& args, const char* env_port);

// The command line (after the program's name) of another run of the program that starts with
// what a window of its own is to show; parse_command_line reads it back.
std::vector<std::string> window_arguments(const ui::WindowStart& start);

// The saved geometry as window options and the record to check after the window exists; none
// when the geometry is unusable (its size not positive and finite).
std::optional<PendingRecentre> restore_geometry(const ui::UiState& state, ui::toolkit::WindowOptions& options);

// Where to move the window on the first frame with a monitor size: the restored window centred
// on the current monitor, when it was restored with a position, not maximized, and the saved
// monitor differs from the current one by more than 1 point.
std::optional<std::array<float, 2>> recentre_position(const PendingRecentre& pending, std::array<float, 2> monitor);

// "ui.json" in the settings folder; none without one.
std::optional<std::filesystem::path> ui_json_path();

// Reads and parses "ui.json"; none on any failure.
std::optional<ui::UiState> read_ui_state(const std::optional<std::filesystem::path>& path);

// Writes the state over "ui.json", creating the folder; failures are ignored.
void write_ui_state(const std::optional<std::filesystem::path>& path, const ui::UiState& state);

// The local paths of a text/uri-list: file URIs, percent-decoded; comments, lines of other
// schemes and URIs naming another host are skipped.
std::vector<std::filesystem::path> parse_uri_list(std::string_view list);

// What the clipboard holds besides text, read with xclip: its file list (text/uri-list, file
// URIs only), else its picture, else its RTF and HTML, else nothing.
ui::ClipboardContent read_clipboard();

// The interface state with the shell's pieces around it.
class DesktopApp : public ui::toolkit::WindowApp {
 public:
  DesktopApp(ui::App app, std::optional<PendingRecentre> pending, bool no_prefs,
             std::optional<std::filesystem::path> settings_folder);

  void raw_input(ui::toolkit::Context& ctx, ui::toolkit::RawInput& input) override;
  void logic(ui::toolkit::Context& ctx) override;
  void draw(ui::toolkit::Context& ctx) override;
  void exit() override;

  ui::App& app() { return app_; }
  void set_control_key_path(std::optional<std::filesystem::path> path) { control_key_path_ = std::move(path); }
  void set_native_dialogs(file_dialogs::NativeDialogs dialogs) { dialogs_.emplace(std::move(dialogs)); }
  // Set when the program was told to end and its unsaved work could be kept nowhere.
  void set_work_lost_flag(bool* flag) { work_lost_flag_ = flag; }

 private:
  void recentre_once(ui::toolkit::Context& ctx);

  ui::App app_;
  std::optional<PendingRecentre> pending_;
  bool no_prefs_ = false;
  std::optional<std::filesystem::path> settings_folder_;
  std::optional<std::filesystem::path> control_key_path_;
  std::optional<file_dialogs::NativeDialogs> dialogs_;
  bool framed_ = false;  // a frame has run
  bool* work_lost_flag_ = nullptr;
};

// Builds the document, session and `App`, restores the settings and opens the files.
// With a control port, starts the control server, whose connections wake the window through
// `waker`.
std::unique_ptr<DesktopApp> create_app(const engine::session::Services& services, LaunchArgs args,
                                       std::shared_ptr<ui::toolkit::Waker> waker = nullptr);

// The program: 0 on success, 1 with "Error: …" on standard error when the window cannot open,
// and 1 when it was told to end and could keep its unsaved work nowhere.
int run(const std::vector<std::string>& args);

}  // namespace halcyon_write
