// The X11 id of the SDL window, kept apart from the rest of the window code because the X11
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

}  // namespace ui::toolkit
