// The system's light or dark mode, read from the desktop settings portal
// ("org.freedesktop.appearance" "color-scheme") over the session bus and followed through its
// change signal. Without a session bus or a portal the mode is unknown. Interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace ui::system_appearance {

// The portal's colour scheme value: 1 prefers dark, 2 prefers light, anything else is unknown.
std::optional<bool> dark_from_color_scheme(std::uint32_t value);

class Watcher {
 public:
  Watcher();
  ~Watcher();
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  // Handles change signals that arrived since the last call; never blocks.
  void poll();
  std::optional<bool> dark() const { return dark_; }

 private:
  struct Bus;
  std::unique_ptr<Bus> bus_;
  std::optional<bool> dark_;
};

}  // namespace ui::system_appearance
