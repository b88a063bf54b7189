// The X11 id of the SDL window and the system move of the window, kept apart from the rest of the window code because the X11
// headers define macros (None, Status, Bool) that clash with our own names.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <optional>

namespace ui::toolkit {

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
