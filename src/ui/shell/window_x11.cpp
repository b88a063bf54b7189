// The X11 id of the SDL window, the system move of the window and what the window manager
// says of the window's frame and of the screen's work area, kept apart from the rest of the
// window code because the X11 headers define macros (None, Status, Bool) that clash with our
// own names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ui::toolkit {

namespace {

// The 32-bit cardinals of a window's property; empty when it is not set.
std::vector<long> cardinals(Display* display, Window window, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, name, False);
  std::vector<long> out;
  if (XGetWindowProperty(display, window, property, 0, 64, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_CARDINAL && format == 32 && data != nullptr) {
    const auto* values = reinterpret_cast<const long*>(data);  // 32-bit items come as longs
    out.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return out;
}

}  // namespace

std::optional<std::array<int, 4>> x11_frame_extents(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return std::nullopt;
  const std::vector<long> v = cardinals(wm.info.x11.display, wm.info.x11.window, "_NET_FRAME_EXTENTS");
  if (v.size() < 4) return std::nullopt;
  return std::array<int, 4>{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                            static_cast<int>(v[3])};
}

std::optional<std::array<int, 4>> x11_work_area(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return std::nullopt;
  Display* display = wm.info.x11.display;
  const Window root = DefaultRootWindow(display);
  const std::vector<long> areas = cardinals(display, root, "_NET_WORKAREA");
  const std::vector<long> desktop = cardinals(display, root, "_NET_CURRENT_DESKTOP");
  const std::size_t at = desktop.empty() || desktop[0] < 0 ? 0 : static_cast<std::size_t>(desktop[0]) * 4;
  if (areas.size() < at + 4 || areas[at + 2] <= 0 || areas[at + 3] <= 0) return std::nullopt;
  return std::array<int, 4>{static_cast<int>(areas[at]), static_cast<int>(areas[at + 1]), static_cast<int>(areas[at + 2]),
                            static_cast<int>(areas[at + 3])};
}

std::optional<std::uint64_t> x11_window_id(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return static_cast<std::uint64_t>(wm.info.x11.window);
}

// Asks the window manager to move the window with the pointer from the root point, the way a
// drag on its own title bar does; false where there is no X11 window.
bool x11_start_window_move(SDL_Window* window, int root_x, int root_y) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return false;
  Display* display = wm.info.x11.display;
  constexpr long kMove = 8;           // the move action of the window manager's move request
  constexpr long kPrimaryButton = 1;
  constexpr long kFromApplication = 1;
  XUngrabPointer(display, CurrentTime);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = wm.info.x11.window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = root_x;
  event.xclient.data.l[1] = root_y;
  event.xclient.data.l[2] = kMove;
  event.xclient.data.l[3] = kPrimaryButton;
  event.xclient.data.l[4] = kFromApplication;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return true;
}

}  // namespace ui::toolkit
