// The program's emblem as compiled-in PNG pictures: the window icon (256 × 256) and the About
// box's picture (1254 × 1254), both made by the build.
#pragma once

#include <cstdint>
#include <span>

namespace ui::program_icon {

std::span<const std::uint8_t> window_icon_png();
std::span<const std::uint8_t> about_icon_png();

}  // namespace ui::program_icon
