// Diagnostic texts of the model records that page pictures depend on: the page view hashes
// them into each page's fingerprint to decide whether its cached picture still shows the
// page. Equal records give equal texts and records that differ in any field give different
// texts ("Rect { x: 1, y: 2.5, w: 3, h: 4 }"). Pure functions; any thread.
#pragma once

#include <string>

#include "doc/char_props.h"
#include "doc/color.h"
#include "doc/document.h"
#include "doc/effects.h"
#include "layout/result.h"

namespace ui::diagnostic {

std::string text(const layout::ItemRect& rect);
std::string text(const layout::ItemTransform& spin);  // "Spin { deg, flip_h, flip_v }"
std::string text(const doc::ShapeEffects& effects);
std::string text(const doc::Shadow& shadow);
std::string text(const doc::Glow& glow);
std::string text(const doc::Watermark& watermark);
std::string text(const doc::Rgb& rgb);
std::string text(const doc::Border& border);

// The style fingerprint text of the Styles gallery: the style sheet and the theme colours as
// the two-element array "[{sheet},[[r,g,b],…]]", keys in declared order, unset formatting
// left out. It changes whenever a style or a theme colour does.
std::string style_fingerprint_text(const doc::StyleSheet& styles, const std::vector<doc::Rgb>& theme_colors);

}  // namespace ui::diagnostic
