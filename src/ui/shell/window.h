// The desktop window: an SDL window with an OpenGL 3.3 core context and the immediate-mode
// widget library, driving a `WindowApp` frame by frame. The loop sleeps until input arrives
// or the earliest requested repaint is due. SDL turns SIGINT and SIGTERM into a quit event,
// which reaches the app as a close request like a closed window. Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/failure.h"
#include "ui/shell/ui_state.h"
#include "ui/toolkit/toolkit.h"

namespace ui::toolkit {

struct WindowOptions {
  std::string title = "Halcyon Dovud";
  std::string app_id = "halcyon-write";  // the X11 window class
  std::array<float, 2> inner_size{kDefaultWindowWidth, kDefaultWindowHeight};
  std::array<float, 2> min_inner_size{kMinWindowWidth, kMinWindowHeight};
  std::optional<std::array<float, 2>> position;
  bool maximized = false;
  // Whether the chosen graphics back ends include OpenGL, the only one the window draws with.
  bool opengl = true;
  std::string backends_text = "GL";
};

// What the event loop calls on every frame, in this order, and once at the end.
class WindowApp {
 public:
  virtual ~WindowApp() = default;
  virtual void raw_input(Context& ctx, RawInput& input) = 0;
  virtual void logic(Context& ctx) = 0;
  virtual void draw(Context& ctx) = 0;
  virtual void exit() = 0;
};

// A window's inner rectangle: left, top, width and height in screen pixels.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// Where a window of `size` (at `position`, or centred without one) goes so that it lies inside
// `usable`, the screen's usable area: shrunk to it, though never below `min_size` as far as the
// area has room, and moved into it, its top-left corner first when it cannot fit.
WindowPlace fit_window(const WindowPlace& usable, std::array<float, 2> size,
                       std::optional<std::array<float, 2>> position, std::array<float, 2> min_size);

// Opens the window, builds the app with `create` and runs frames until the window closes.
// Fails with SDL's or OpenGL's error text when the window or its context cannot be made.
base::Status run_window(const WindowOptions& options,
                        const std::function<std::unique_ptr<WindowApp>(Context&)>& create);

}  // namespace ui::toolkit
