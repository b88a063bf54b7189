/*
 * Starts the desktop program, runs its window and carries state from one run to the next. `run`
 * sets up logging, reads the command line, puts the saved geometry into the window options and
 * enters the window loop, which calls back into `create_app` for the document, the hooks and the
 * optional control server. `DesktopApp::logic` then drives the application and decides when the
 * window may close; `exit` writes the state that the next start reads. The clipboard and
 * new-window functions work by running other programs through `process`.
 */
#include "shell.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <span>
#include <string_view>

#include "base/atomic_file.h"
#include "base/log_target.h"
#include "base/memory.h"
#include "base/settings_folder.h"
#include "base/spdlog.h"
#include "control_server.h"
#include "engine/sample.h"
#include "formats/html_read.h"
#include "graphics.h"
#include "logging.h"
#include "print.h"
#include "process.h"
#include "render/picture.h"
#include "termination.h"
#include "ui/i18n/i18n.h"
#include "ui/panes/panes.h"
#include "wiring/services.h"

#ifndef HALCYON_BUILD_ID
// Stands in when the build defines no id; the version line then shows "(00000000)".
#define HALCYON_BUILD_ID "0000000000000000000000000000000000000000"
#endif

namespace halcyon_write {
namespace {

using ui::kMaxWindowPosition;
using ui::kDefaultWindowHeight;
using ui::kDefaultWindowWidth;
using ui::kMaxWindowSide;

// The comparison alone would let infinity through; values read from the saved state are checked
// with this before they size a window.
bool positive_finite(float v) { return std::isfinite(v) && v > 0; }

void log_warning(const std::string& text) {
  try {
    base::target_logger("halcyon_write")->warn("{}", text);
  } catch (...) {
  }
}

// Gives -1 for a character that is no hexadecimal digit, which callers test before they use the
// value.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<std::filesystem::path> parse_uri_list(std::string_view list) {
  std::vector<std::filesystem::path> out;
  while (!list.empty()) {
    const std::size_t end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with("file://")) continue;
    line.remove_prefix(7);
    // Removes 9 of the 10 characters, so the slash that starts the path stays.
    if (line.starts_with("localhost/")) line.remove_prefix(9);
    if (!line.starts_with('/')) continue;
    std::string path;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A "%" without two hexadecimal digits after it is copied as it stands, so "/100%" keeps its
      // sign.
      if (line[i] == '%' && i + 2 < line.size() && hex_value(line[i + 1]) >= 0 && hex_value(line[i + 2]) >= 0) {
        path.push_back(static_cast<char>(hex_value(line[i + 1]) * 16 + hex_value(line[i + 2])));
        i += 2;
      } else {
        path.push_back(line[i]);
      }
    }
    if (path.find('\0') != std::string::npos) continue;  // no file has such a name
    out.emplace_back(std::move(path));
  }
  return out;
}

std::string_view build_id() { return HALCYON_BUILD_ID; }

std::string version_line() {
  const ui::BrandInfo product;
  return std::string(product.name) + " " + std::string(product.version) + " (" + std::string(build_id().substr(0, 8)) +
         ")";
}

// Takes decimal digits with an optional leading "+". Five digits make at most 99999, which can't
// overflow `value`, and the last check then refuses 65536 and above. "0" is accepted.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The environment's port is read first and the command line is applied over it, so `--control`
// wins. Arguments that match no option are taken as files and keep their order.
LaunchArgs parse_command_line(const std::vector<std::string>& args, const char* env_port) {
  LaunchArgs out;
  if (env_port != nullptr) out.control_port = parse_port(env_port);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--sample") {
      out.sample = true;
    } else if (arg == "--new" && i + 1 < args.size()) {
      out.new_template = args[++i];
    } else if (arg == "--control") {
      // A missing or unusable number clears the port, even one that came from the environment.
      out.control_port = i + 1 < args.size() ? parse_port(args[++i]) : std::nullopt;
    } else if (arg == "--version") {
      out.version = true;
      // Later arguments are not looked at, as `run` just prints the version and ends.
      return out;
    } else {
      out.files.push_back(arg);
    }
  }
  return out;
}

// Changes `options` for the window about to open and returns what `recentre_once` needs once the
// monitor is known. Without a usable saved size it returns none, but the scaled default sizes set
// first still apply.
std::optional<PendingRecentre> restore_geometry(const ui::UiState& state, ui::toolkit::WindowOptions& options) {
  // The window's own sizes are in the interface's points: at a larger interface size a new
  // window opens as much larger, and none is smaller than its least size in those points (the
  // window layer keeps both inside the screen).
  const float scale = static_cast<float>(state.interface_size) / 100.0F;
  // An interface size of 150 gives a scale of 1.5. A scale of zero or less leaves the sizes in
  // `options` as they were.
  if (std::isfinite(scale) && scale > 0) {
    options.inner_size = {kDefaultWindowWidth * scale, kDefaultWindowHeight * scale};
    options.min_inner_size = {ui::kMinWindowWidth * scale, ui::kMinWindowHeight * scale};
  }
  if (!state.window) return std::nullopt;
  const ui::WindowGeometry& g = *state.window;
  if (!positive_finite(g.width) || !positive_finite(g.height)) return std::nullopt;
  PendingRecentre pending;
  // `std::clamp` needs its lower bound not to exceed the upper one. A large interface scale could
  // push the least size past `kMaxWindowSide`, so the lower bound is capped first.
  pending.size = {std::clamp(g.width, std::min(options.min_inner_size[0], kMaxWindowSide), kMaxWindowSide),
                  std::clamp(g.height, std::min(options.min_inner_size[1], kMaxWindowSide), kMaxWindowSide)};
  pending.maximized = g.maximized;
  pending.state = PendingRecentre::State::WithoutPosition;
  if (g.position) {
    const auto [x, y] = *g.position;
    // A position out of range is dropped on its own; the saved size and the maximized state are
    // still used.
    if (std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= kMaxWindowPosition && std::fabs(y) <= kMaxWindowPosition) {
      pending.state = PendingRecentre::State::WithPosition;
      pending.position = {x, y};
      options.position = pending.position;
    }
  }
  // Without a valid saved monitor size there is nothing to compare with later, and
  // `recentre_position` leaves the window where it is.
  if (g.monitor && positive_finite((*g.monitor)[0]) && positive_finite((*g.monitor)[1]) &&
      (*g.monitor)[0] <= kMaxWindowSide && (*g.monitor)[1] <= kMaxWindowSide) {
    pending.monitor_valid = true;
    pending.monitor = *g.monitor;
  }
  options.inner_size = pending.size;
  options.maximized = g.maximized;
  return pending;
}

// Centres the window when the monitor isn't the size it was at the last run. Saved on 2560 x 1440
// and opened on 1920 x 1080, a window of 1000 x 700 goes to ((1920 - 1000) / 2, (1080 - 700) / 2)
// = (460, 190). A window wider than the monitor would get a negative x and goes to 0 instead.
std::optional<std::array<float, 2>> recentre_position(const PendingRecentre& pending, std::array<float, 2> monitor) {
  if (pending.state != PendingRecentre::State::WithPosition || pending.maximized || !pending.monitor_valid) {
    return std::nullopt;
  }
  // A difference of up to one point counts as the same monitor, so rounding doesn't move the
  // window.
  if (std::hypot(pending.monitor[0] - monitor[0], pending.monitor[1] - monitor[1]) <= 1) return std::nullopt;
  return std::array<float, 2>{std::max(0.0F, (monitor[0] - pending.size[0]) / 2),
                              std::max(0.0F, (monitor[1] - pending.size[1]) / 2)};
}

std::optional<std::filesystem::path> ui_json_path() {
  const std::optional<std::filesystem::path> folder = base::settings_folder();
  if (!folder) return std::nullopt;
  return *folder / "ui.json";
}

// A missing, unreadable or malformed file gives none without a message, and the callers go on with
// their defaults.
std::optional<ui::UiState> read_ui_state(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  base::Result<ui::UiState> state = ui::load_ui_state(text);
  if (!state) return std::nullopt;
  return std::move(*state);
}

// Saving is done as well as it can be: without a path or a folder nothing is written, and a failed
// write isn't reported.
void write_ui_state(const std::optional<std::filesystem::path>& path, const ui::UiState& state) {
  if (!path) return;
  if (!base::create_private_folder(path->parent_path())) return;
  const std::string text = state.to_pretty_json();
  (void)base::write_file_atomic(*path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The result is read by `parse_command_line` in the new process, so the two must agree. "blank"
// needs no arguments, because a plain start already creates an empty document.
std::vector<std::string> window_arguments(const ui::WindowStart& start) {
  if (start.file) {
    // A file's name that begins with "-" is not taken for an option.
    const std::string file = start.file->string();
    return {file.starts_with('-') ? "./" + file : file};
  }
  if (start.template_id == "blank") return {};
  return {"--new", start.template_id};
}

// Opens a file or a new document in another run of this program, a window of its own; it gets
// no control port, which stays this window's.
base::Status open_window(const ui::WindowStart& start) {
  std::error_code failed;
  // The link names the running executable itself, so the new window doesn't depend on how this one
  // was started or on PATH.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return base::fail("could not start a new window: " + failed.message());
  // The new process would otherwise read the same port in `parse_command_line` and try to start a
  // control server on it.
  constexpr std::string_view kDropped[] = {"HALCYON_WRITE_CONTROL_PORT"};
  std::vector<std::string> argv{self.string()};
  for (std::string& argument : window_arguments(start)) argv.push_back(std::move(argument));
  return process::start_detached(self.string(), argv, kDropped);
}

namespace {

// One target of the clipboard as xclip reads it. The window goes on answering the clipboard's
// requests meanwhile: when this program owns the clipboard, xclip asks the window itself,
// which must not wait on it (xclip would be stopped at the time-out, and the window's late
// answer to it would end the program).
constexpr std::chrono::milliseconds kClipboardTimeout{1000};

std::optional<std::string> clipboard_target(const char* target) {
  // `std::launch::async` is needed: a deferred task would not start, `wait_for` would never report
  // it ready and the loop below would not end. The loop handles window events on this thread while
  // the worker waits for xclip.
  std::future<std::optional<std::string>> answer = std::async(std::launch::async, [target] {
    return process::capture_output({"xclip", "-selection", "clipboard", "-t", target, "-o"}, kClipboardTimeout);
  });
  while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) SDL_PumpEvents();
  return answer.get();
}

}  // namespace

// Asks which targets are offered and then takes the first kind that yields something: files, a
// picture, then RTF or HTML. A kind that is offered but can't be read falls through to the next.
// Plain text alone gives `ClipboardNothing`.
ui::ClipboardContent read_clipboard() {
  const std::optional<std::string> targets = clipboard_target("TARGETS");
  if (!targets) return ui::ClipboardNothing{};
  if (targets->find("text/uri-list") != std::string::npos) {
    if (const std::optional<std::string> list = clipboard_target("text/uri-list")) {
      std::vector<std::filesystem::path> files = parse_uri_list(*list);
      if (!files.empty()) return ui::ClipboardFiles{std::move(files)};
    }
  }
  // A picture: PNG first, as it keeps transparency as it is; then the other raster formats.
  const auto offered = [&](std::string_view target) {
    // A match counts just when it fills a whole line, so "image/png" isn't found inside a longer
    // target name. After a partial match the search goes on one character further.
    for (std::size_t at = targets->find(target); at != std::string::npos; at = targets->find(target, at + 1)) {
      const std::size_t end = at + target.size();
      if ((at == 0 || (*targets)[at - 1] == '\n') && (end == targets->size() || (*targets)[end] == '\n' || (*targets)[end] == '\r')) {
        return true;
      }
    }
    return false;
  };
  for (const char* target : {"image/png", "image/bmp", "image/jpeg", "image/gif", "image/webp", "image/tiff"}) {
    if (!offered(target)) continue;
    const std::optional<std::string> bytes = clipboard_target(target);
    if (!bytes || bytes->empty()) continue;
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    const bool png = std::string_view(target) == "image/png";
    std::optional<render::PicturePixmap> picture = png ? render::decode_png_straight(data) : render::decode_picture(data);
    if (!picture) continue;
    if (!png) {
      // The other decoders give premultiplied colours; the clipboard's picture is straight.
      for (std::size_t i = 0; i + 3 < picture->data.size(); i += 4) {
        const std::uint32_t alpha = picture->data[i + 3];
        // Alpha 255 needs no change, and alpha 0 would divide by zero.
        if (alpha == 0 || alpha == 255) continue;
        for (std::size_t c = 0; c < 3; ++c) {
          // Divides the alpha out again, rounding to nearest: a stored 64 at alpha 128 gives (64 *
          // 255 + 64) / 128 = 128. The limit of 255 catches a colour larger than its alpha, which
          // would not fit in a byte.
          picture->data[i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (picture->data[i + c] * 255 + alpha / 2) / alpha));
        }
      }
    }
    return ui::ClipboardPicture{picture->width, picture->height, std::move(picture->data)};
  }
  // Text in a rich form: RTF as word processors offer it, HTML as web browsers do.
  ui::ClipboardMarkup markup;
  // Gives an empty string both for a target that isn't offered and for one that can't be read. The
  // check against the list saves running xclip for nothing.
  const auto fetch = [&](const char* target) {
    std::optional<std::string> bytes;
    if (offered(target)) bytes = clipboard_target(target);
    return bytes.value_or(std::string());
  };
  for (const char* target : {"text/rtf", "application/rtf", "text/richtext"}) {
    if (!(markup.rtf = fetch(target)).empty()) break;
  }
  if (const std::string html = fetch("text/html"); !html.empty()) {
    markup.html = formats::html::decode_html_bytes(
        std::span(reinterpret_cast<const std::uint8_t*>(html.data()), html.size()));
  }
  if (markup.rtf.empty() && markup.html.empty()) return ui::ClipboardNothing{};
  // Records that plain text is offered beside the markup, without fetching it.
  markup.with_text = offered("UTF8_STRING") || offered("text/plain;charset=utf-8") || offered("text/plain") ||
                     offered("STRING");
  return markup;
}

DesktopApp::DesktopApp(ui::App app, std::optional<PendingRecentre> pending, bool no_prefs,
                       std::optional<std::filesystem::path> settings_folder)
    : app_(std::move(app)),
      pending_(std::move(pending)),
      no_prefs_(no_prefs),
      settings_folder_(std::move(settings_folder)) {}

void DesktopApp::raw_input(ui::toolkit::Context&, ui::toolkit::RawInput& input) { app_.inject_input(input); }

// The order matters: the application's frame runs first, then the geometry is captured, and the
// ways to close come last, so they see what this frame changed in `session.dirty` and
// `close_window`.
void DesktopApp::logic(ui::toolkit::Context& ctx) {
  // A notice of start-up is shown for its time from the first frame, when there is a window.
  if (!framed_ && app_.notice) app_.notice->set_ms = app_.now_ms();
  framed_ = true;
  app_.frame(ctx);
  if (dialogs_) dialogs_->pump(ctx);
  const ui::toolkit::Rect screen = ctx.screen_rect();
  // Captured on each pass, as `exit` saves `app_.ui_state()` and doesn't ask the window again.
  app_.ui.window = ui::capture_geometry(app_.ui.window, ctx.window_info(), {screen.width(), screen.height()});
  recentre_once(ctx);
  // Told to end: the unsaved changes are kept without asking, then the window closes.
  if (termination::requested() && !app_.close_window) {
    ui::panes::settle_recovered_copy(app_);
    if (app_.session.dirty) {
      const base::Result<std::filesystem::path> kept = termination::keep_work(app_, settings_folder_);
      if (kept) ui::panes::recovered_work_kept(app_, *kept);
      // Said on standard error as well, whatever the log's filter: nobody may be at the window,
      // and a copy outside "Recovery" is not offered at the next start.
      const std::string said = kept ? "ended with unsaved changes: the work is kept in " + kept->string()
                                    : "ended with unsaved changes, which could not be kept: " + kept.error().text;
      log_warning(said);
      std::cerr << "halcyon-write: " << said << std::endl;
      if (!kept && work_lost_flag_ != nullptr) *work_lost_flag_ = true;
    }
    // Setting this skips the question about unsaved changes below and closes the window in this
    // same pass. It also keeps the block from running again.
    app_.close_window = true;
  }
  // A close asked for by the user with unsaved changes becomes the "file.close" command, and the
  // window stays. It closes once the application sets `close_window`.
  if (ctx.close_requested() && !app_.close_window && app_.session.dirty) {
    (void)app_.run_command("file.close", base::Json::object());
    ctx.cancel_close();
  }
  if (app_.close_window) ctx.close();
}

// Returns without using up `pending_` while the monitor's size is unknown, so a later frame tries
// again.
void DesktopApp::recentre_once(ui::toolkit::Context& ctx) {
  if (!pending_) return;
  const std::optional<std::array<float, 2>> monitor = ctx.window_info().monitor_size;
  if (!monitor || !positive_finite((*monitor)[0]) || !positive_finite((*monitor)[1])) return;
  // Emptied before the decision, so the window is moved at most once and the user's own moves
  // afterwards stand.
  const PendingRecentre pending = *std::exchange(pending_, std::nullopt);
  if (const std::optional<std::array<float, 2>> at = recentre_position(pending, *monitor)) {
    ctx.set_outer_position((*at)[0], (*at)[1]);
  }
}

void DesktopApp::draw(ui::toolkit::Context& ctx) {
  app_.draw(ctx);
  if (dialogs_) dialogs_->pump(ctx);
}

void DesktopApp::exit() {
  // A recovered document saved since the last frame lets its copy go.
  ui::panes::settle_recovered_copy(app_);
  // `no_prefs_` stops the writing here just as it stops the reading in `create_app`, so such a run
  // leaves the saved state as it was.
  if (!no_prefs_ && settings_folder_) write_ui_state(*settings_folder_ / "ui.json", app_.ui_state());
  if (control_key_path_) {
    std::error_code ignored;
    std::filesystem::remove(*control_key_path_, ignored);
  }
}

// Builds the application in a fixed order: the saved interface state, the control server, the new
// document or the named files, and the notices last. Failures of these steps are logged or shown,
// and the window opens regardless.
std::unique_ptr<DesktopApp> create_app(const engine::session::Services& services, LaunchArgs args,
                                       std::shared_ptr<ui::toolkit::Waker> waker) {
  // The variable's presence decides; even an empty value turns the saved preferences off.
  const bool no_prefs = std::getenv("HALCYON_WRITE_NO_PREFS") != nullptr;
  const std::optional<std::filesystem::path> folder = base::settings_folder();
  doc::Document document = args.sample ? engine::sample::handbook() : doc::Document::create();
  engine::session::Session session(std::move(document), services);
  ui::AppHost host;
  host.product.build_id = build_id();
  if (folder) host.templates_folder = *folder / "Templates";
  host.clipboard_hook = read_clipboard;
  host.print_hook = print::setup();
  host.window_hook = open_window;
  auto [dialog_host, native_dialogs] =
      file_dialogs::NativeDialogs::create(waker, std::string(host.product.name), services.codecs);
  host.dialogs = std::move(dialog_host);
  ui::App app(std::move(session), std::move(host));
  if (!no_prefs && folder) {
    if (std::optional<ui::UiState> state = read_ui_state(*folder / "ui.json")) app.restore_ui_state(std::move(*state));
  }
  std::optional<std::filesystem::path> key_path;
  std::optional<std::string> control_problem;
  if (args.control_port) {
    base::Result<control_server::ControlServer> server = control_server::start(*args.control_port, folder, waker);
    // A server that did start can report a problem too, so both cases fill `control_problem`,
    // which is shown after the files are opened.
    control_problem = server ? server->problem : std::optional(server.error().text);
    if (server) {
      app.control_rx = std::move(server->requests);
      key_path = std::move(server->key_path);
    }
  }
  if (args.new_template) {
    if (const ui::UiResult made = app.run_app_command("file.new", base::Json{{"template", *args.new_template}}); !made) {
      log_warning(made.error().text);
    }
  }
  // A file that can't be opened doesn't keep the ones after it from being tried.
  for (const std::string& file : args.files) {
    const ui::UiResult opened = app.run_command("file.open", base::Json{{"path", file}});
    if (!opened) {
      // Said in the window as well: the file named on the command line is not what it shows.
      const std::string problem = file + ": " + opened.error().text;
      log_warning(problem);
      app.set_notice(problem);
    }
  }
  // Said in the window too, last: whoever asked for the channel looks there, not at the log.
  if (control_problem) {
    app.set_notice(
        ui::i18n::fill(ui::i18n::tr("The control channel could not start: {error}"), {{"error", *control_problem}}));
  }
  // What the last run kept when it was told to end is offered back.
  if (folder) app.recovered = ui::panes::kept_copies(*folder / "Recovery");
  // `app` is moved into the window's object here, so whatever is set on it directly has to come
  // before this line.
  auto desktop = std::make_unique<DesktopApp>(std::move(app), std::move(args.restored), no_prefs, folder);
  desktop->set_control_key_path(std::move(key_path));
  desktop->set_native_dialogs(std::move(native_dialogs));
  return desktop;
}

// Returns 0 after a normal end or `--version`, and 1 when the window could not run or unsaved work
// was lost.
int run(const std::vector<std::string>& args) {
  // Page pictures and their textures go back to the system when they are dropped.
  base::map_large_blocks_apart();
  // Comes before the other steps so that their messages have a logger; lines wait in its buffer
  // until the file is opened below. The result is null when a logger was installed already, hence
  // the check further down.
  logging::Logger* logger = logging::Logger::install();
  logging::install_failure_hook();
  LaunchArgs launch = parse_command_line(args, std::getenv("HALCYON_WRITE_CONTROL_PORT"));
  // Answered before the settings folder, the log file or a window is touched.
  if (launch.version) {
    std::cout << version_line() << '\n';
    return 0;
  }
  const bool no_prefs = std::getenv("HALCYON_WRITE_NO_PREFS") != nullptr;
  const std::optional<std::filesystem::path> folder = base::settings_folder();
  if (logger != nullptr) {
    if (no_prefs || !folder) {
      logger->disable_file();
    } else if (base::Result<std::filesystem::path> opened = logger->open_file(*folder / "logs"); opened) {
      const ui::BrandInfo product;
      try {
        base::target_logger("halcyon_write")
            ->info("{} {} ({}), log file {}", product.name, product.version, build_id(), opened->string());
      } catch (...) {
      }
    } else {
      log_warning("no log file: " + opened.error().text);
    }
  }
  // Every format, page service and command the window, its commands and the control server reach.
  const engine::session::Services services = wiring::make_services();

  ui::toolkit::WindowOptions options;
  const char* backends = std::getenv(graphics::kOverrideVariable);
  // Whether the variable is set is passed apart from its parsed value, so an unset variable can be
  // told from one that parses to 0.
  graphics::choose_renderer(options, backends != nullptr, backends != nullptr ? graphics::parse_backends(backends) : 0);
  if (!no_prefs) {
    // The geometry is needed before the window exists. `create_app` reads the same file again for
    // the rest of the interface state.
    if (const std::optional<ui::UiState> state = read_ui_state(ui_json_path())) {
      launch.restored = restore_geometry(*state, options);
    }
  }
  // This flag, `launch` and `services` belong to this function and the callback refers to them, so
  // they must stay alive until `run_window` returns.
  bool work_lost = false;
  const base::Status ran = ui::toolkit::run_window(
      options, [&launch, &services, &work_lost](ui::toolkit::Context& ctx) -> std::unique_ptr<ui::toolkit::WindowApp> {
        // `launch` is moved out here, so the callback can build the application just once.
        std::unique_ptr<DesktopApp> app = create_app(services, std::move(launch), ctx.waker());
        app->set_work_lost_flag(&work_lost);
        termination::install_handler();  // after the window layer's own
        return app;
      });
  if (!ran) {
    std::cerr << "Error: " << ran.error().text << '\n';
    return 1;
  }
  // Told to end with unsaved work that could be kept nowhere: not a success.
  return work_lost ? 1 : 0;
}

}  // namespace halcyon_write
