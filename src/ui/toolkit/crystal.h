// Painted details of the interface's look: the About box's emblem.
#pragma once

#include <cstdint>
#include <span>

#include "ui/toolkit/toolkit.h"

namespace ui::crystal {

inline constexpr float kAboutEmblemSide = 76;

// The program's picture in the 76 × 76-point square at `top_left`; the geometric emblem when
// the picture cannot be shown. The picture is decoded once per light/dark mode and the decision
// kept in the context's memory.
void about_emblem(toolkit::Context& ctx, toolkit::Point top_left);

// As about_emblem, with the given PNG bytes in place of the compiled-in picture.
void about_emblem_from(toolkit::Context& ctx, toolkit::Point top_left, std::span<const std::uint8_t> png);

// The Frost themes' highlight along the top edge of a dialog panel: a line 1 point wide from 8
// points inside the left edge to 8 points inside the right edge, 1 point below the top, in the
// palette's border colour. Nothing for other themes or with reduced transparency (before any
// preference was recorded, the Frost theme alone decides).
void top_edge_highlight(toolkit::Context& ctx, const toolkit::Rect& rect);

}  // namespace ui::crystal
