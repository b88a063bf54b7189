// The Frost themes' artwork behind the file view's navigation column: a compiled-in PNG,
// decoded once per run (at most 2,048 by 4,096 pixels) and painted under a dark wash with a
// thin outline. Any failure leaves the column's plain fill and logs one warning. Interface
// thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "base/failure.h"
#include "ui/toolkit/toolkit.h"

namespace ui::sidebar_art {

inline constexpr std::uint32_t kMaxWidth = 2048;
inline constexpr std::uint32_t kMaxHeight = 4096;

// The compiled-in artwork.
std::span<const std::uint8_t> artwork_png();

// The artwork decoded to straight RGBA, or why it cannot be used.
base::Result<toolkit::Image> decode_artwork(std::span<const std::uint8_t> png);

// Paints the artwork over `rect` when `frost` and not `reduce_transparency`; the load state is
// kept in the toolkit's memory. `png` replaces the compiled-in picture (tests). Returns whether
// the artwork was painted.
bool paint(toolkit::Context& ctx, const toolkit::Rect& rect, bool frost, bool reduce_transparency);
bool paint_with(toolkit::Context& ctx, const toolkit::Rect& rect, bool frost, bool reduce_transparency,
                std::span<const std::uint8_t> png);

}  // namespace ui::sidebar_art
